/*
 * A fixed-size dialog: a "Select All" box above a list of CfgSelectItemWidget rows, one per tool.
 * SetItems builds the rows and keeps each row's first check state in its user data.
 * GetChangedSelection compares that stored state with the current one, and cOnOKClicked sends only
 * those differences to the tool box. An event filter on the list's viewport keeps every row as
 * wide as the viewport. The dialog listens on the bus and closes itself when the current camera
 * logs out.
 */
#include "CfgResultShowDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <new>

#include "CfgSelectItemWidget.h"
#include "IYdToolBoxInterface.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"

namespace {
const char kScrollBarSheet[] =
    "QScrollBar:vertical{ border:none;background: transparent;width:15px;margin: 0 0 0 0; padding-left:5px; "
    "border-radius: 2px;}                 QScrollBar::handle:vertical{ width:10px;border-radius:2px;height:77px;"
    "border: none;background:#D1CFCF ;}                 QScrollBar::add-line:vertical{height: 0px;background: "
    "none}                 QScrollBar::sub-line:vertical{height: 0px;background: none}                 "
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: none;width: 0px;height: 0px;}";
}

CfgResultShowDialog::CfgResultShowDialog(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("CfgResultShowDialog"));
    Init();
}

// Pairs with the AddListener call in Init.
CfgResultShowDialog::~CfgResultShowDialog() { YdListenManager::Instance()->RemoveListener(this); }

bool CfgResultShowDialog::Init()
{
    setFixedSize(418, 486);
    if (TVNCustomTitleBar* title = cTitleBar()) {
        title->cSetTitleControls(4);
        title->cSetAttributeValue(QStringLiteral("LeftIconMargin"), QStringLiteral("20"));
        title->cSetAttributeValue(QStringLiteral("RightIconMargin"), QStringLiteral("20"));
        title->setFixedHeight(40);
        title->cSetFontSize(14);
    }
    cSetTitleText(tr("Result Display"));
    cSetButtons(3);

    // The allocations use nothrow; if any fails, Init returns false before the layout is built.
    m_selectAll = new (std::nothrow) TVNCustomCheckBox(this, 1);
    m_list = new (std::nothrow) TVNCustomListWidget(this);
    auto* body = new (std::nothrow) TVNCustomWidget(this);
    if (m_selectAll == nullptr || m_list == nullptr || body == nullptr)
        return false;
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    m_selectAll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_selectAll->setFixedHeight(24);
    m_selectAll->cSetFontSize(14);
    m_selectAll->cSetFontColor(QStringLiteral("#4C4C4C"));
    m_selectAll->setText(tr("Select All"));

    m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionRectVisible(false);
    m_list->setSpacing(4);
    m_list->setStyleSheet(QStringLiteral("QListWidget{ background: transparent; border: none; }"));
    m_list->setFixedSize(362, 304);
    // The scroll bar rules are appended to the sheet set just above; calling setStyleSheet with
    // them alone would drop the transparent background.
    m_list->setStyleSheet(m_list->styleSheet() + QString::fromLatin1(kScrollBarSheet));
    // The rows are as wide as the list shows them, beside its scroll bar when there is one.
    m_list->viewport()->installEventFilter(this);

    auto* selectRow = new QHBoxLayout;
    selectRow->setContentsMargins(19, 0, 0, 0);
    selectRow->setSpacing(0);
    selectRow->addWidget(m_selectAll);
    selectRow->addStretch();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(29, 27, 28, 0);
    column->setSpacing(6);
    column->addLayout(selectRow);
    column->addWidget(m_list);
    column->addStretch();
    body->cSetBackgroundColor(QStringLiteral("#F0F0F0"));
    body->setAttribute(Qt::WA_StyledBackground);
    cSetCentralWidget(body);

    // Every row's check state follows the box through OnSelectAll; OnItemSelected updates the box
    // in the other direction.
    connect(m_selectAll, &TVNCustomCheckBox::sigStateChanged, this, &CfgResultShowDialog::OnSelectAll);
    YdListenManager::Instance()->AddListener(this, 1);
    return true;
}

CfgSelectItemWidget* CfgResultShowDialog::Row(int index) const
{
    return m_list != nullptr ? qobject_cast<CfgSelectItemWidget*>(m_list->itemWidget(m_list->item(index))) : nullptr;
}

void CfgResultShowDialog::SetItems(const QList<RESULT_DISPLAY_ITEM>& items)
{
    if (m_list == nullptr || m_selectAll == nullptr)
        return;
    int checked = 0;
    for (const RESULT_DISPLAY_ITEM& item : items) {
        // A failed allocation stops the whole fill. A row whose signal can't be connected is
        // dropped, but the loop goes on with the next item.
        auto* row = new (std::nothrow) CfgSelectItemWidget(this);
        if (row == nullptr)
            break;
        if (!connect(row, &CfgSelectItemWidget::SigSelected, this, &CfgResultShowDialog::OnItemSelected)) {
            delete row;
            continue;
        }
        row->SetItem(item);
        // The first check state is kept here for GetChangedSelection to compare against.
        row->cSetUserData(QVariant(item.bChecked));
        auto* listItem = new QListWidgetItem(m_list);
        // The width is provisional; FitRows corrects it once the scroll bar's presence is known.
        listItem->setSizeHint(QSize(RowWidth(), 56));
        m_list->setItemWidget(listItem, row);
        if (item.bChecked)
            ++checked;
    }
    // The box is checked only when every item starts checked. An empty list, or a dropped row,
    // leaves it as it was.
    if (checked > 0 && checked == items.size())
        m_selectAll->setChecked(true);
    FitRows();
}

int CfgResultShowDialog::RowWidth() const
{
    // The spacing is taken off on both sides, and the result never falls below 1. For example, a
    // 347-pixel viewport gives rows 339 wide.
    return qMax(1, m_list->viewport()->width() - 2 * m_list->spacing());
}

void CfgResultShowDialog::FitRows()
{
    if (m_list == nullptr)
        return;
    // Whether the scroll bar shows follows from the rows' heights: settle it first.
    m_list->doItemsLayout();
    const int width = RowWidth();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // Only hints that differ are set, so a resize caused by this pass finds nothing left to
        // change.
        if (item->sizeHint().width() != width)
            item->setSizeHint(QSize(width, item->sizeHint().height()));
    }
}

bool CfgResultShowDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_list != nullptr && watched == m_list->viewport() && event->type() == QEvent::Resize)
        FitRows();
    return TVNCustomMainWindow::eventFilter(watched, event);
}

// A nonzero state checks every row. SetChecked changes the rows silently, so OnItemSelected
// doesn't run once per row.
void CfgResultShowDialog::OnSelectAll(int nState)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (CfgSelectItemWidget* row = Row(i))
            row->SetChecked(nState != 0);
}

void CfgResultShowDialog::OnItemSelected(int)
{
    bool all = true;
    // The loop stops at the first unchecked row.
    for (int i = 0; i < m_list->count() && all; ++i)
        if (CfgSelectItemWidget* row = Row(i))
            all = row->GetItem().bChecked;
    // Reflect the rows without letting "Select All" set them in turn.
    if (disconnect(m_selectAll, &TVNCustomCheckBox::sigStateChanged, this, &CfgResultShowDialog::OnSelectAll)) {
        m_selectAll->setChecked(all);
        connect(m_selectAll, &TVNCustomCheckBox::sigStateChanged, this, &CfgResultShowDialog::OnSelectAll);
    }
}

QMap<int, bool> CfgResultShowDialog::GetChangedSelection() const
{
    QMap<int, bool> changes;
    if (m_list == nullptr)
        return changes;
    for (int i = 0; i < m_list->count(); ++i) {
        CfgSelectItemWidget* row = Row(i);
        if (row == nullptr)
            continue;
        const RESULT_DISPLAY_ITEM item = row->GetItem();
        // Rows are keyed by tool id; if two rows share an id, the later row's state wins.
        if (row->cUserData().toBool() != item.bChecked)
            changes.insert(item.nToolID, item.bChecked);
    }
    return changes;
}

void CfgResultShowDialog::cOnOKClicked()
{
    const QMap<int, bool> changes = GetChangedSelection();
    IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
    // If the tool box refuses the changes, an error is shown and the dialog stays open; otherwise
    // the change is broadcast and the dialog closes through the base class.
    if (!changes.isEmpty() && box != nullptr && !box->SetResultDisplay(changes)) {
        TVNCustomMessageBox::error(this, tr("Configuring result display failed."), tr("Prompt"), 1, QString());
        return;
    }
    if (!changes.isEmpty())
        YdListenManager::Instance()->Broadcast(YD_MSG_RESULT_DISPLAY_CHANGED);
    TVNCustomMainWindow::cOnOKClicked();
}

void CfgResultShowDialog::notify(int messageId, void*)
{
    // The rows belong to the camera that just logged out, so the dialog closes.
    if (messageId == YD_MSG_CURRENT_CAMERA_LOGGED_OUT)
        close();
}

void CfgResultShowDialog::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The title is set in code rather than from a UI form, so it has to be translated again here.
    if (event->type() == QEvent::LanguageChange)
        cSetTitleText(tr("Result Display"));
}
