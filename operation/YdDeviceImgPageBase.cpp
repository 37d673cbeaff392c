/*
 * Runs a page that lists images kept on a camera, in two kinds, the saved images and the Imported
 * test images. The kinds differ in the camera feature names they read, their operation codes and
 * which filters show. Search copies the filters into m_searchParams; the list view runs the query
 * and reports back the total, which drives paging, and the end of each page, which gives the
 * page's names. Selection has two modes. Per page, the list view's selection is kept in
 * m_selectedImgNameList. Under "Select All", a separate names thread fetches every matching name
 * into m_allImgSelectMap, and clicks on a page then flip entries in that map. Delete and export
 * run on the operate thread, and their end refreshes the page.
 */
#include "YdDeviceImgPageBase.h"

#include <QDir>
#include <QHBoxLayout>
#include <QRegExpValidator>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <new>

#include "IYdDeviceControl.h"
#include "ImgListView.h"
#include "ImgRecordStore.h"
#include "ImgUpdateThread.h"
#include "QebLog.h"
#include "TVNCustom.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdImgOperateThread.h"
#include "YdWorkHold.h"
#include "YdImgPreviewWidget.h"
#include "ComboWidthFit.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "YdWriteTicket.h"
#include "YdWindowTickets.h"

namespace {
// The Extend button's arrow: down while the period row is collapsed, up while it is shown.
const char* const kArrowDown = ":/Client/VextraClient/icon_arrow_down_normal.png";
const char* const kArrowUp = ":/Client/VextraClient/icon_arrow_up_normal.png";

// 32 high, at least 66 wide; wider when the styled text (or its translation) needs it, however
// narrow the page gets (so after its style)
void FitButton(QPushButton* button)
{
    // For example, a hint width of 50 gives 66, and a hint width of 90 stays 90; the height is
    // always 32.
    button->setFixedSize(qMax(66, button->sizeHint().width()), 32);
}
}

YdDeviceImgPageBase::YdDeviceImgPageBase(QWidget* parent, int selectionMode, int kind)
    : QWidget(parent)
    , m_nKind(kind)
    , m_nSelectionMode(selectionMode)
{
    // A failed Init throws, so a caller never gets a half-built page.
    if (!Init())
        throw std::bad_alloc();
}

YdDeviceImgPageBase::~YdDeviceImgPageBase()
{
    // A delete or export the camera holds goes on without the page, however the page goes.
    YdWorkHold::HandOver(this);
    // The names worker fills its store while it runs: one the camera holds keeps it until its end,
    // an idle one goes before the store.
    if (m_pNameQueryThread != nullptr)
        m_pNameQueryThread->CancelRestart();
    ImgRecordStore* store = m_pNameStore;
    // HandOver gives true when it takes the thread; the store is then deleted by the callback,
    // captured by value because the member is cleared below. Otherwise the thread is deleted
    // first, then the store it fills.
    if (!YdWorkHold::HandOver(m_pNameQueryThread, [store] { delete store; })) {
        delete m_pNameQueryThread;
        delete m_pNameStore;
    }
    m_pNameQueryThread = nullptr;
    m_pNameStore = nullptr;
}

const char* YdDeviceImgPageBase::Feature(int which) const
{
    // The row is the kind (Imported uses row 1, every other kind row 0). The column is which: 0 is
    // the format filter, 1 is the result or run-status filter, 2 is the page sizes. which must be
    // 0 to 2.
    static const char* const names[2][3] = {{"SaveImageType", "SaveImageResultType", "SaveImagePageNumber"},
                                            {"TestImageType", "TestImageRunStatus", "TestImagePageNumber"}};
    return names[m_nKind == Imported ? 1 : 0][which];
}

bool YdDeviceImgPageBase::Init()
{
    // On any failure the main layout is deleted; it is null if InitLayout never ran. The filter
    // entries are read only after success, because they fill the combos built here.
    if (!InitUI() || !InitLayout() || !InitConnections()) {
        delete m_pMainLayout;
        m_pMainLayout = nullptr;
        return false;
    }
    InitFilterEntries();
    return true;
}

bool YdDeviceImgPageBase::InitUI()
{
    QFont labelFont(QStringLiteral("Microsoft YaHei"));
    labelFont.setPixelSize(14);
    auto makeLabel = [&](const QString& text) {
        auto* label = new TVNCustomLabel(text, this);
        label->setFixedHeight(32);
        label->setFont(labelFont);
        label->cSetFontColor(QStringLiteral("#666666"), 0, QStringList());
        return label;
    };
    m_pTimePeriodLabel = makeLabel(tr("Time Period"));
    m_pTimePeriodLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTimePeriodLabel->hide();
    m_pCalendar = new TVNCustomCalendar(this, 3);
    m_pCalendar->setFixedSize(380, 32);
    // The default period is the last day, up to now.
    m_pCalendar->cSetStartDateTime(QDateTime::currentDateTime().addDays(-1));
    m_pCalendar->cSetEndDateTime(QDateTime::currentDateTime());
    // These are the same bounds StartSearch uses when the period row is collapsed.
    m_pCalendar->cSetDateTimeSelectRange(QDateTime(QDate(1970, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    m_pCalendar->cSetDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_pCalendar->hide();
    m_pFormatLabel = makeLabel(tr("Format"));
    // Imported pages give the format and name labels a width of 60.
    if (m_nKind == Imported)
        m_pFormatLabel->setFixedSize(60, 32);
    m_pImgTypeCombo = new TVNCustomComboBox(this, 2, false);
    m_pImgTypeCombo->setFixedSize(kFilterComboWidth, 32);
    m_pStateTypeLabel = makeLabel(tr("Image State Type"));
    m_pResultTypeCombo = new TVNCustomComboBox(this, 2, false);
    m_pResultTypeCombo->setFixedSize(kFilterComboWidth, 32);
    if (m_nKind == Imported) {
        m_pStateTypeLabel->hide();
        m_pResultTypeCombo->hide();
    }
    m_pNameLabel = makeLabel(tr("Name"));
    m_pNameLabel->setFixedSize(m_nKind == Imported ? 60 : 50, 32);
    m_pNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pKeywordEdit = new TVNCustomLineEdit(this, 2);
    m_pKeywordEdit->setPlaceholderText(tr("Keywords"));
    // Narrower in the import dialog than on the page: the buttons beside it keep their names.
    m_pKeywordEdit->setFixedHeight(32);
    m_pKeywordEdit->setMinimumWidth(80);
    m_pKeywordEdit->setMaximumWidth(380);
    m_pKeywordEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pKeywordEdit->setMaxLength(127);
    // The validator accepts 1 to 64 characters from the listed set; the edit's own cap is 127.
    m_pKeywordEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9_.!@#^\\-_=+,]{1,64}"), Qt::CaseSensitive), this));
    m_pFilterSeparator = new TVNCustomLineWidget(this, 1);
    m_pFilterSeparator->cSetBackgroundColor(QStringLiteral("#D1CFCF"), 0, QStringList());
    m_pFilterSeparator->setFixedHeight(1);
    m_pSearchBtn = new TVNCustomPushButton(tr("Search"), this, 1);
    m_pSearchBtn->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    FitButton(m_pSearchBtn);
    m_pExtendBtn = new TVNCustomPushButton(tr("Extend"), this, 1);
    m_pExtendBtn->setFixedHeight(32);
    m_pExtendBtn->cSetStyleSelector(QStringLiteral("OT_Btn_WhiteBakground"));
    m_pExtendBtn->cSetIcon(QString::fromLatin1(kArrowDown), 0);
    m_pExtendBtn->cSetIconAlign(Qt::AlignRight);
    m_pExtendBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pImgListView = new ImgListView(this, m_nKind, m_nSelectionMode);
    // As wide as the rows above it; narrower on a small desktop (the rows above set the page's
    // width there).
    // 394 high at most; lower where the page has less room (the period's line shown), so the
    // paging bar stays under it and the page within the dialog.
    m_pImgListView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pImgListView->setMinimumHeight(200);
    m_pImgListView->setMaximumHeight(394);
    m_pImgListView->setMinimumWidth(360);
    m_pNameStore = new ImgRecordStore;
    // The names thread fills m_pNameStore for the Select All query, against the camera of this
    // window.
    m_pNameQueryThread = new ImgUpdateThread(m_nKind, m_pNameStore, this, YdWindowTickets::CameraOf(this));
    m_pNameQueryThread->SetCreateRecords(false);
    m_pPagingCtrl = new TVNCustomPagingCtrl(this);
    if (m_nKind == Imported)
        m_pPagingCtrl->hide();
    // Called here because it sets up m_pPagingCtrl, created just above.
    InitPageSizes();
    m_pSelectAllCheck = new TVNCustomCheckBox(tr("Select All"), this, 1);
    m_pSelectAllCheck->setFixedHeight(32);
    // Both selection checks stay disabled until StartSearch enables them.
    m_pSelectAllCheck->setEnabled(false);
    m_pCheckSeparator = new TVNCustomLineWidget(this, 0);
    m_pCheckSeparator->cSetBackgroundColor(QStringLiteral("#D1D1D1"), 0, QStringList());
    m_pCheckSeparator->setFixedSize(1, 20);
    m_pCurPageAllCheck = new TVNCustomCheckBox(tr("Select Current Page All"), this, 1);
    m_pCurPageAllCheck->setFixedHeight(32);
    m_pCurPageAllCheck->setEnabled(false);
    m_pSelectedCountLabel = new TVNCustomLabel(this);
    m_pSelectedCountLabel->setFixedHeight(32);
    // Shows the zero count at once.
    UpdateSelectedCountLabel();
    m_pDeleteBtn = new TVNCustomPushButton(tr("Delete"), this, 1);
    m_pDeleteBtn->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
    FitButton(m_pDeleteBtn);
    m_pDeleteBtn->setEnabled(false);
    m_pExportBtn = new TVNCustomPushButton(tr("Export"), this, 1);
    m_pExportBtn->cSetStyleSelector(QStringLiteral("OT_Btn_White_Sub"));
    FitButton(m_pExportBtn);
    m_pExportBtn->setEnabled(false);
    // The camera of the window the page is in, whatever becomes current while it is up.
    m_pImgOperateThread = new YdImgOperateThread(this, YdWindowTickets::CameraOf(this));
    YdWorkHold::MarkWork(m_pImgOperateThread);
    m_pPreviewWidget = new YdImgPreviewWidget(this);
    m_pPreviewWidget->hide();
    return true;
}

bool YdDeviceImgPageBase::ReadEnum(const char* feature, EnumEntryList* entries) const
{
    IYdDeviceControl* device = YdWindowTickets::DeviceOf(this);
    // The list is zeroed first, so without a device or on a failed read the count is 0.
    std::memset(entries, 0, sizeof(EnumEntryList));
    return device != nullptr && device->GetEnumEntries(feature, entries);
}

void YdDeviceImgPageBase::InitPageSizes()
{
    QList<int> sizes;
    auto entries = std::make_unique<EnumEntryList>();
    if (ReadEnum(Feature(2), entries.get())) {
        // At most kMaxEntries values are read, whatever count the camera gives. kAllImagesPageSize
        // is skipped because QueryAllImgNames uses it: a camera offering 20, 50 and that value
        // gives {20, 50}.
        for (quint32 i = 0; i < qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries); ++i)
            if (entries->nValues[i] != kAllImagesPageSize)
                sizes << int(entries->nValues[i]);
    }
    // a camera offering no usable size gets the usual ones
    if (sizes.isEmpty())
        sizes = {10, 20, 30, 40, 50};
    m_pPagingCtrl->setPageSizes(sizes);
    m_pPagingCtrl->setPageSizeIndex(0);
    m_pPagingCtrl->setCurrentPage(1);
    // The first size is the page size. The control stays hidden until OnSigImgTotalNumChanged
    // reports a total.
    m_nPageSize = sizes.first();
    m_nCurPage = 1;
    m_pPagingCtrl->hide();
}

void YdDeviceImgPageBase::InitFilterEntries()
{
    auto entries = std::make_unique<EnumEntryList>();
    TVNCustomComboBox* combos[2] = {m_pImgTypeCombo, m_pResultTypeCombo};
    // which 0 fills the format combo and 1 fills the result combo. A failed read leaves that combo
    // empty. Each entry's data is the camera's value.
    for (int which = 0; which < 2; ++which) {
        if (!ReadEnum(Feature(which), entries.get()))
            continue;
        for (quint32 i = 0; i < qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries); ++i) {
            // The camera's symbols are shown as they are (JPG, OK, NG), but "All" is a word.
            const QString symbol = QString::fromUtf8(entries->szSymbolic[i]);
            combos[which]->addItem(symbol == QLatin1String("All") ? tr("All") : symbol,
                                   QVariant(uint(entries->nValues[i])));
        }
        // An empty combo gets index -1, so its currentData gives 0 in StartSearch.
        combos[which]->setCurrentIndex(combos[which]->count() > 0 ? 0 : -1);
        // The camera names the entries: one longer than the usual ones widens the box.
        ComboWidthFit::Apply(combos[which], kFilterComboWidth);
    }
}

bool YdDeviceImgPageBase::InitLayout()
{
    const bool imported = m_nKind == Imported;
    m_pFormatRowLayout = new QHBoxLayout;
    m_pFormatRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pFormatRowLayout->setSpacing(0);
    m_pFormatRowLayout->addWidget(m_pFormatLabel);
    m_pFormatRowLayout->addSpacing(8);
    m_pFormatRowLayout->addWidget(m_pImgTypeCombo);
    m_pFormatRowLayout->addStretch();

    // The period is a widget of its own, so Extend shows or hides the label and the calendar
    // together; both are shown here because the row's visibility now rules them.
    m_pPeriodRow = new QWidget(this);
    auto* periodLayout = new QHBoxLayout(m_pPeriodRow);
    periodLayout->setContentsMargins(0, 12, 0, 0);
    periodLayout->setSpacing(0);
    periodLayout->addWidget(m_pTimePeriodLabel);
    periodLayout->addSpacing(8);
    periodLayout->addWidget(m_pCalendar);
    periodLayout->addStretch();
    m_pTimePeriodLabel->show();
    m_pCalendar->show();
    m_pPeriodRow->setVisible(m_bExtended);

    m_pFilterRowLayout = new QHBoxLayout;
    m_pFilterRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pFilterRowLayout->setSpacing(0);
    m_pFilterRowLayout->addWidget(m_pStateTypeLabel);
    // The state label and the result combo are hidden on Imported pages, so their gaps are 0 too.
    m_pFilterRowLayout->addSpacing(imported ? 0 : 8);
    m_pFilterRowLayout->addWidget(m_pResultTypeCombo);
    m_pFilterRowLayout->addSpacing(imported ? 0 : 20);
    m_pFilterRowLayout->addWidget(m_pNameLabel);
    m_pFilterRowLayout->addSpacing(8);
    // The keyword edit takes the row's spare width, within its limits.
    m_pFilterRowLayout->addWidget(m_pKeywordEdit, 1);
    m_pFilterRowLayout->addStretch();
    m_pFilterRowLayout->addSpacing(12);
    m_pFilterRowLayout->addWidget(m_pSearchBtn);
    m_pFilterRowLayout->addSpacing(8);
    m_pFilterRowLayout->addWidget(m_pExtendBtn);

    m_pOperateRowLayout = new QHBoxLayout;
    m_pOperateRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pOperateRowLayout->setSpacing(0);
    m_pOperateRowLayout->addWidget(m_pSelectAllCheck);
    m_pOperateRowLayout->addSpacing(12);
    m_pOperateRowLayout->addWidget(m_pCheckSeparator);
    m_pOperateRowLayout->addSpacing(12);
    m_pOperateRowLayout->addWidget(m_pCurPageAllCheck);
    m_pOperateRowLayout->addSpacing(12);
    m_pOperateRowLayout->addWidget(m_pSelectedCountLabel);
    m_pOperateRowLayout->addStretch();
    m_pOperateRowLayout->addWidget(m_pDeleteBtn);
    m_pOperateRowLayout->addSpacing(12);
    m_pOperateRowLayout->addWidget(m_pExportBtn);

    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->setContentsMargins(24, 16, 24, 12);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->addLayout(m_pFilterRowLayout);
    m_pMainLayout->addSpacing(12);
    m_pMainLayout->addLayout(m_pFormatRowLayout);
    m_pMainLayout->addWidget(m_pPeriodRow);
    m_pMainLayout->addSpacing(10);
    m_pMainLayout->addWidget(m_pFilterSeparator);
    m_pMainLayout->addSpacing(10);
    m_pMainLayout->addLayout(m_pOperateRowLayout);
    m_pMainLayout->addSpacing(16);
    m_pMainLayout->addWidget(m_pImgListView);
    m_pMainLayout->addSpacing(12);
    m_pMainLayout->addWidget(m_pPagingCtrl);
    return true;
}

bool YdDeviceImgPageBase::InitConnections()
{
    using P = YdDeviceImgPageBase;
    // Every connection must succeed; the first failure ends the chain, and Init reports it.
    return connect(m_pPagingCtrl, &TVNCustomPagingCtrl::currentChange, this, &P::OnCurrentPageChange)
        && connect(m_pPagingCtrl, &TVNCustomPagingCtrl::pageNumberChange, this, &P::OnPageNumberChange)
        && connect(m_pImgListView, &ImgListView::SigSelectChange, this, &P::OnImgListSelectChanged)
        && connect(m_pImgListView, &ImgListView::SigDoubleClicked, this, &P::OnImgListViewDoubleClicked)
        && connect(m_pImgListView, &ImgListView::SigImgTotalNumChanged, this, &P::OnSigImgTotalNumChanged)
        && connect(m_pImgListView, &ImgListView::SigImgUpdateFinished, this, &P::OnSigImgUpdateFinished)
        && connect(m_pImgListView, &ImgListView::SigItemClicked, this, &P::OnImgViewItemClicked)
        && connect(m_pNameQueryThread, &ImgUpdateThread::SigEndThread, this, &P::onEndGetImgDataThread)
        && connect(m_pSelectAllCheck, &QCheckBox::stateChanged, this, &P::OnSelectAllStateChanged)
        && connect(m_pCurPageAllCheck, &QCheckBox::stateChanged, this, &P::OnSelectCurPageAllStateChanged)
        && connect(m_pSearchBtn, &QPushButton::clicked, this, &P::OnSearchBtnClicked)
        && connect(m_pDeleteBtn, &QPushButton::clicked, this, &P::OnDeleteBtnClicked)
        && connect(m_pExportBtn, &QPushButton::clicked, this, &P::OnExportBtnClicked)
        && connect(m_pImgOperateThread, &YdImgOperateThread::SigImgOperateThreadEnd, this, &P::OnSigImgOperateThreadEnd)
        && connect(m_pExtendBtn, &QPushButton::clicked, this, &P::OnBtnExtendClicked)
        && connect(m_pImgOperateThread, &YdImgOperateThread::SigDeleteImageNum, this, &P::OnSigDeleteImageNum);
}

QStringList YdDeviceImgPageBase::GetAllSelectedImages() const
{
    QStringList names;
    // The map is ordered by key, so the names come in name order; unticked entries are left out.
    for (auto it = m_allImgSelectMap.constBegin(); it != m_allImgSelectMap.constEnd(); ++it)
        if (it.value())
            names << it.key();
    return names;
}

QStringList YdDeviceImgPageBase::GetSelectedImages() const
{
    // Under Select All, the map across all pages; otherwise the shown page's selection.
    return m_bSelectAll ? GetAllSelectedImages() : m_selectedImgNameList;
}

void YdDeviceImgPageBase::HideOperationControls()
{
    m_pDeleteBtn->hide();
    m_pExportBtn->hide();
    // In single selection, the bulk selection controls and the count are hidden too.
    if (m_nSelectionMode == 1) {
        m_pSelectAllCheck->hide();
        m_pCheckSeparator->hide();
        m_pCurPageAllCheck->hide();
        m_pSelectedCountLabel->hide();
    }
}

void YdDeviceImgPageBase::RefreshDeviceImg(bool bShowNoData, bool bFirstPage)
{
    if (!m_pImgListView)
        return;
    m_bShowNoDataPrompt = bShowNoData;
    // a delete that emptied the last page goes one page back
    if (m_pImgListView->GetImgCount() == m_nDeletedImageNum && m_nCurPage == m_pPagingCtrl->pageCount())
        --m_nCurPage;
    m_nDeletedImageNum = 0;
    // A page below 1, such as 0 after emptying the only page, becomes 1.
    if (m_nCurPage < 1 || bFirstPage)
        m_nCurPage = 1;
    m_selectedImgNameList.clear();
    m_searchParams.nPageNo = m_nCurPage;
    m_searchParams.nPageSize = m_nPageSize;
    QEB_LOG_Format(1, "QX-Kavrin", "<%d>\t<%s>,Search DeviceImg Page %d PageSize %d ImgType %d Keyword %s",
                   __LINE__, "YdDeviceImgWidget::RefreshDeviceImg", m_nCurPage, m_nPageSize,
                   m_searchParams.nImageType, m_searchParams.strKeyword.toLocal8Bit().constData());
    m_pImgListView->SearchImg(&m_searchParams);
}

void YdDeviceImgPageBase::OnCurrentPageChange(int nCurPage, int nPrePage)
{
    m_nCurPage = nCurPage;
    // m_nCurPage is already updated, but a previous page past the count is logged and not
    // refreshed.
    if (nPrePage > m_pPagingCtrl->pageCount()) {
        QEB_LOG_Format(1, "QX-Kavrin", "<%d>\t<%s>,PrePage > PageCount", __LINE__,
                       "YdDeviceImgWidget::OnCurrentPageChange");
        return;
    }
    m_selectedImgNameList.clear();
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
    // Under Select All the check follows the map instead, through ApplyAllSelectionToPage.
    if (!m_bSelectAll && m_pCurPageAllCheck->isChecked())
        m_pCurPageAllCheck->setCheckState(Qt::Unchecked);
    RefreshDeviceImg(true, false);
}

void YdDeviceImgPageBase::OnPageNumberChange(int nPageNumber)
{
    // Unchecking fires OnSelectAllStateChanged, which clears the map before the page size changes.
    if (m_bSelectAll)
        m_pSelectAllCheck->setChecked(false);
    // The signal's argument is the new page size.
    m_nPageSize = nPageNumber;
    RefreshDeviceImg(true, false);
}

void YdDeviceImgPageBase::OnImgListViewDoubleClicked(const QPixmap& clickedPixmap)
{
    // The name is remembered so that deleting this image also closes its preview.
    m_previewName = m_pImgListView->DoubleClickedName();
    PlacePreview();
    m_pPreviewWidget->ShowPreview(clickedPixmap);
    m_pPreviewWidget->raise();
    m_pPreviewWidget->show();
    m_pPreviewWidget->setFocus();
}

void YdDeviceImgPageBase::PlacePreview()
{
    // From the list's top down to the page's bottom margin: the selection count and the buttons
    // above it stay in view, the paging row under the list is covered while the picture shows.
    const QRect list = m_pImgListView->geometry();
    const int margin = m_pMainLayout != nullptr ? m_pMainLayout->contentsMargins().bottom() : 0;
    // For example: a list from y 100 to 494, with contents bottom 620 and margin 12, gives bottom
    // 608 and an area 509 high. The preview is capped by kPreviewWidth and kPreviewHeight and
    // centred across the list.
    const int bottom = qMax(list.bottom(), contentsRect().bottom() - margin);
    const QRect area(list.left(), list.top(), list.width(), bottom - list.top() + 1);
    const QSize size(qMin(kPreviewWidth, area.width()), qMin(kPreviewHeight, area.height()));
    m_pPreviewWidget->setFixedSize(size);
    m_pPreviewWidget->move(area.left() + (area.width() - size.width()) / 2, area.top());
}

void YdDeviceImgPageBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the shown preview placed as the page resizes.
    if (m_pPreviewWidget != nullptr && m_pPreviewWidget->isVisible())
        PlacePreview();
}

void YdDeviceImgPageBase::OnImgListSelectChanged(const QStringList& selectedImgNameList)
{
    m_selectedImgNameList = selectedImgNameList;
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
}

void YdDeviceImgPageBase::OnImgViewItemClicked(const QString& strImgName, bool bSelect)
{
    // Outside Select All, OnImgListSelectChanged carries the selection.
    if (!m_bSelectAll)
        return;
    // Names not yet in the map, for example before the names query ends, are ignored.
    if (m_allImgSelectMap.contains(strImgName))
        m_allImgSelectMap[strImgName] = bSelect;
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
    UpdateCurPageAllCheckState();
}

void YdDeviceImgPageBase::OnSelectAllStateChanged(int state)
{
    m_bSelectAll = state > 0;
    for (auto it = m_allImgSelectMap.begin(); it != m_allImgSelectMap.end(); ++it)
        it.value() = m_bSelectAll;
    // This fires OnSelectCurPageAllStateChanged, which sets this page's names in the map and in
    // the list view.
    m_pCurPageAllCheck->setChecked(m_bSelectAll);
    // Turning on with an empty map starts the names query, whose end fills the map. In every other
    // case the map is applied to the shown page.
    if (!m_bSelectAll || !m_allImgSelectMap.isEmpty())
        ApplyAllSelectionToPage();
    else
        QueryAllImgNames();
    if (!m_bSelectAll) {
        m_pImgListView->SetSelectAll(false);
        m_selectedImgNameList.clear();
    }
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
}

void YdDeviceImgPageBase::OnSelectCurPageAllStateChanged(int state)
{
    // Under Select All, the shown page's names follow the check in the map.
    if (m_bSelectAll)
        for (const QString& name : qAsConst(m_curPageImgNameList))
            if (m_allImgSelectMap.contains(name))
                m_allImgSelectMap[name] = state > 0;
    m_pImgListView->SetSelectAll(state > 0);
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
}

void YdDeviceImgPageBase::QueryAllImgNames()
{
    if (!m_bSelectAll || !m_pNameQueryThread)
        return;
    // A copy of the last search from page 1 with the reserved size, so one query covers every
    // matching name.
    IMAGE_SEARCH_PARAMS all = m_searchParams;
    all.nPageNo = 1;
    all.nPageSize = kAllImagesPageSize;
    // A query the camera still holds is asked to end and this one follows its end.
    m_pNameQueryThread->RestartWhenEnded([this, all] {
        m_pNameQueryThread->ClearData();
        m_pNameQueryThread->SetSearchParams(&all);
    });
}

void YdDeviceImgPageBase::onEndGetImgDataThread(int, bool bResult, QString strError)
{
    // The end of a query a newer one replaces: that one reports its own.
    if (!m_bSelectAll || !m_pNameQueryThread || m_pNameQueryThread->RestartPending())
        return;
    m_allImgSelectMap.clear();
    // Every returned name starts selected, and the count follows.
    for (const QString& name : m_pNameQueryThread->GetPageImgNames())
        m_allImgSelectMap.insert(name, true);
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
    // a failed names query must not look like an empty selection
    if (!bResult)
        TVNCustomMessageBox::error(this, strError, tr("Prompt"), 1, QString());
}

void YdDeviceImgPageBase::ApplyAllSelectionToPage()
{
    if (!m_pImgListView)
        return;
    QMap<QString, bool> states;
    // Names missing from the map show unselected.
    for (const QString& name : qAsConst(m_curPageImgNameList))
        states.insert(name, m_allImgSelectMap.value(name, false));
    m_pImgListView->SetImgSelectState(states);
    UpdateCurPageAllCheckState();
}

void YdDeviceImgPageBase::UpdateCurPageAllCheckState()
{
    if (!m_bSelectAll)
        return;
    bool all = true;
    // An empty page leaves all true, so the check shows ticked.
    for (const QString& name : qAsConst(m_curPageImgNameList))
        all = all && m_allImgSelectMap.value(name, false);
    // Disconnected so that setting the check does not rerun OnSelectCurPageAllStateChanged, which
    // would rewrite the map and the list.
    disconnect(m_pCurPageAllCheck, &QCheckBox::stateChanged, this, &YdDeviceImgPageBase::OnSelectCurPageAllStateChanged);
    m_pCurPageAllCheck->setChecked(all);
    connect(m_pCurPageAllCheck, &QCheckBox::stateChanged, this, &YdDeviceImgPageBase::OnSelectCurPageAllStateChanged);
}

void YdDeviceImgPageBase::UpdateSelectedCountLabel()
{
    const QString text = tr("%1 Selected");
    const int p = text.indexOf(QLatin1String("%1"));
    // A translation without %1 leaves the label as it is.
    if (p < 0)
        return;
    // For example, "%1 Selected" with 5 gives an empty part, a blue "5", then " Selected".
    const QString n = QString::number(GetSelectedImages().size());
    // The words after the number too: the English text has them only there.
    m_pSelectedCountLabel->setText(YdUtilInteface::MakeRichTextSpan(text.left(p), QStringLiteral("#4C4C4C"), 14)
                                   + YdUtilInteface::MakeRichTextSpan(n, QStringLiteral("#447FE2"), 14)
                                   + YdUtilInteface::MakeRichTextSpan(text.mid(p + 2), QStringLiteral("#4C4C4C"), 14));
}

void YdDeviceImgPageBase::SetDelAndExportBtnState()
{
    // Delete and export both follow whether anything is selected.
    const bool any = !GetSelectedImages().isEmpty();
    m_pDeleteBtn->setEnabled(any);
    m_pExportBtn->setEnabled(any);
}

void YdDeviceImgPageBase::OnSearchBtnClicked()
{
    StartSearch(true);
}

void YdDeviceImgPageBase::ListImages()
{
    StartSearch(false);
}

// Every search starts on page 1, with the selection cleared and Select All unchecked. promptNoData
// is true for the Search button and false for the first listing, so only a Search says "No data".
void YdDeviceImgPageBase::StartSearch(bool promptNoData)
{
    m_nCurPage = 1;
    m_pPagingCtrl->setCurrentPage(1);
    // With the period row collapsed, the full range is searched.
    m_searchParams.dtStart = m_bExtended ? m_pCalendar->cGetStartDateTime() : QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    m_searchParams.dtEnd = m_bExtended ? m_pCalendar->cGetEndDateTime() : QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    m_searchParams.nImageType = m_pImgTypeCombo->currentData().toInt();
    m_searchParams.nResultType = m_pResultTypeCombo->currentData().toInt();
    m_searchParams.strKeyword = m_pKeywordEdit->text();
    m_selectedImgNameList.clear();
    m_curPageImgNameList.clear();
    m_allImgSelectMap.clear();
    m_pSelectAllCheck->setEnabled(true);
    m_pCurPageAllCheck->setEnabled(true);
    m_pSelectAllCheck->setChecked(false);
    UpdateSelectedCountLabel();
    SetDelAndExportBtnState();
    RefreshDeviceImg(promptNoData, false);
}

void YdDeviceImgPageBase::OnSigImgTotalNumChanged(int nImgTotalNum)
{
    qDebug("ImgTotalNumChanged %d", nImgTotalNum);
    // A zero total hides the paging; the prompt shows only when the refresh asked for it.
    if (nImgTotalNum >= 1) {
        m_pPagingCtrl->setTotalCount(nImgTotalNum);
        m_pPagingCtrl->show();
    } else {
        m_pPagingCtrl->hide();
        if (m_bShowNoDataPrompt)
            TVNCustomMessageBox::information(this, tr("No data."), tr("Prompt"), 1, QString());
    }
}

void YdDeviceImgPageBase::OnSigImgUpdateFinished(bool bSuc, QString strErr)
{
    if (bSuc) {
        // The page's names are taken only after a successful update; under Select All, the map is
        // then applied to them.
        m_curPageImgNameList = m_pImgListView->GetAllImgNames();
        if (m_bSelectAll)
            ApplyAllSelectionToPage();
    } else {
        TVNCustomMessageBox::error(this, strErr, tr("Prompt"), 1, QString());
    }
}

void YdDeviceImgPageBase::OnDeleteBtnClicked()
{
    // The question names the count: the user sees what goes, not only that something does.
    const QStringList names = GetSelectedImages();
    QString question;
    if (m_nKind == Imported)
        question = names.size() == 1 ? tr("Delete the selected test image?")
                                     : tr("Delete the %1 selected test images?").arg(names.size());
    else
        question = names.size() == 1 ? tr("Delete the selected saved image?")
                                     : tr("Delete the %1 selected saved images?").arg(names.size());
    // The pictures are the camera's asked about: another camera or login meanwhile keeps its own.
    YdAnswerGuard asked(this, m_pImgOperateThread->CameraIndex(), YdAnswerTarget::Camera);
    if (TVNCustomMessageBox::ask(this, question, tr("Prompt"), 3, QString(), false) != 1 || asked.Device() == nullptr)
        return;
    // The operation codes are 3 and 4 for Imported pages (delete, export) and 1 and 2 otherwise;
    // OnSigImgOperateThreadEnd matches the same values.
    m_pImgOperateThread->SetOperateType(m_nKind == Imported ? 3 : 1);
    m_pImgOperateThread->SetImageNames(names);
    // Compared with the preview's name when the delete ends.
    m_deletingNames = names;
    YdWriteTicket::CarryInto(m_pImgOperateThread);
    m_pImgOperateThread->start(QThread::InheritPriority);
}

void YdDeviceImgPageBase::OnSigDeleteImageNum(int nDeletedImageNum)
{
    m_nDeletedImageNum = nDeletedImageNum;
}

void YdDeviceImgPageBase::OnExportBtnClicked()
{
    // The first export opens in a folder of the user's (the dialog's own choice), never among the
    // client's data.
    const QString folder =
        TVNCustom::getExistingDirectory(this, tr("Export Image"), m_strLastExportDir, QFileDialog::ShowDirsOnly);
    // Cancelling the dialog starts nothing.
    if (folder.isEmpty())
        return;
    m_strExportDir = folder;
    m_pImgOperateThread->SetOperateType(m_nKind == Imported ? 4 : 2);
    m_pImgOperateThread->SetImageNames(GetSelectedImages());
    m_pImgOperateThread->SetExportFolder(folder);
    YdWriteTicket::CarryInto(m_pImgOperateThread);
    m_pImgOperateThread->start(QThread::InheritPriority);
    // The next export dialog opens in this folder.
    m_strLastExportDir = folder;
}

void YdDeviceImgPageBase::OnSigImgOperateThreadEnd(int nThreadType, bool bResult, QString strError)
{
    const bool imported = m_nKind == Imported;
    const int deleteType = imported ? 3 : 1;
    const int exportType = imported ? 4 : 2;
    if (nThreadType == deleteType) {
        // A preview of a deleted image would show a picture the camera no longer has.
        if (!m_previewName.isEmpty() && m_deletingNames.contains(m_previewName)) {
            m_pPreviewWidget->ShowPreview(QPixmap());
            m_pPreviewWidget->hide();
            m_previewName.clear();
        }
        m_deletingNames.clear();
        m_selectedImgNameList.clear();
        m_curPageImgNameList.clear();
        m_allImgSelectMap.clear();
        UpdateSelectedCountLabel();
        SetDelAndExportBtnState();
        // If Select All was on, the refresh goes to the first page.
        const bool wasAll = m_pSelectAllCheck->isChecked();
        if (wasAll)
            m_pSelectAllCheck->setCheckState(Qt::Unchecked);
        if (m_pCurPageAllCheck->isChecked())
            m_pCurPageAllCheck->setCheckState(Qt::Unchecked);
        RefreshDeviceImg(false, wasAll);
        // Deleting test images tells other views to reload them.
        if (imported)
            YdListenManager::Instance()->Broadcast(YD_MSG_RELOAD_TEST_IMAGES, nullptr);
        if (!bResult) {
            const QString failed = imported ? tr("Deleting imported image(s) failed.") : tr("Deleting acquired image(s) failed.");
            // The thread's own text is preferred; the generic one is used when it is empty.
            TVNCustomMessageBox::error(this, strError.isEmpty() ? failed : strError, tr("Prompt"), 1, QString());
        }
    } else if (nThreadType == exportType) {
        if (bResult) {
            // On success, the third argument is joined to the export folder to form the path
            // shown.
            const QString path = QDir::toNativeSeparators(m_strExportDir + QLatin1Char('/') + strError);
            TVNCustomSaveDoneHintDlg dlg(this, QString(), QString());
            dlg.SetMsgText(imported ? tr("Exporting imported image(s) succeed.") : tr("Exporting acquired image(s) succeed."),
                           path, false);
            dlg.exec();
        } else {
            const QString failed = imported ? tr("Exporting imported image(s) failed.") : tr("Exporting acquired image(s) failed.");
            TVNCustomMessageBox::error(this, strError.isEmpty() ? failed : strError, tr("Prompt"), 1, QString());
        }
    }
}

void YdDeviceImgPageBase::OnBtnExtendClicked()
{
    // Flips the period row, and the button's text and arrow with it.
    m_bExtended = !m_bExtended;
    m_pPeriodRow->setVisible(m_bExtended);
    m_pExtendBtn->setText(m_bExtended ? tr("Pick up") : tr("Extend"));
    m_pExtendBtn->cSetIcon(QString::fromLatin1(m_bExtended ? kArrowUp : kArrowDown), 0);
    m_pExtendBtn->cSetIconAlign(Qt::AlignRight);
}
