#include "ImgListView.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "YdWorkHold.h"
#include "ImgListViewItemDelegate.h"
#include "ImgListViewModel.h"
#include "ImgRecordStore.h"
#include "ImgUpdateThread.h"
#include "TVNCustom.h"
#include "YdWindowTickets.h"

ImgListView::ImgListView(QWidget* parent, int nType, int selectionMode)
    : QListView(parent)
    , m_pModel(nullptr)
    , m_pStore(new ImgRecordStore)
    , m_pWorker(nullptr)
{
    m_pModel = new ImgListViewModel(m_pStore, this);
    // The images of the camera of the window the list is in, whatever becomes current meanwhile.
    m_pWorker = new ImgUpdateThread(nType, m_pStore, this, YdWindowTickets::CameraOf(this));
    setModel(m_pModel);
    setDragEnabled(false);
    setMovement(QListView::Static);
    setAcceptDrops(false);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(174, 112));
    setGridSize(QSize(186, 124));
    setContentsMargins(0, 0, 0, 0);
    setUniformItemSizes(true);
    setItemDelegate(new ImgListViewItemDelegate(this));
    setSelectionMode(QAbstractItemView::SelectionMode(selectionMode));
    verticalScrollBar()->setStyleSheet(
        TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_GrayWhite_OT.qss")));
    setStyleSheet(QStringLiteral("QListView{border:0px;}"));
    setMouseTracking(true);
    connect(m_pWorker, &ImgUpdateThread::SigEndThread, this, &ImgListView::onEndUpdateThread);
    connect(m_pWorker, &ImgUpdateThread::SigImgTotalNumChanged, this, &ImgListView::SigImgTotalNumChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ImgListView::onSelectChange);
    connect(this, &QAbstractItemView::doubleClicked, this, &ImgListView::onDoubleClicked);
    connect(this, &QAbstractItemView::clicked, this, &ImgListView::onClicked);
}

ImgListView::~ImgListView()
{
    m_pModel->DetachStore();
    m_pWorker->CancelRestart();
    // A query the camera holds keeps its pass, and the store it fills, beyond the list: nothing
    // waits for it here.
    ImgRecordStore* store = m_pStore;
    if (YdWorkHold::HandOver(m_pWorker, [store] { delete store; }))
        return;
    delete m_pWorker;
    delete m_pStore;
}

void ImgListView::onClearImg()
{
    // Empty at once; a search the camera still holds is asked to end, what it brings is dropped
    // and the store is emptied at its end. Nothing here waits for the camera.
    m_pModel->HideRecords();
    m_pWorker->StopWhenEnded([this] { m_pModel->ClearRecords(); });
}

void ImgListView::SearchImg(const IMAGE_SEARCH_PARAMS* params)
{
    if (params == nullptr || params->nPageNo < 1) {
        onClearImg();
        return;
    }
    // A search the camera still holds is asked to end and this one follows its end: the list is
    // cleared and the query set only then, as the pass fills both.
    const IMAGE_SEARCH_PARAMS query = *params;
    m_pWorker->RestartWhenEnded([this, query] {
        m_pModel->ClearRecords();
        m_pWorker->SetSearchParams(&query);
    });
}

void ImgListView::SetSelectAll(bool bSelectAll)
{
    m_bSelectAll = bSelectAll;
    if (bSelectAll)
        selectAll();
    else
        clearSelection();
}

void ImgListView::SetImgSelectState(const QMap<QString, bool>& states)
{
    QItemSelectionModel* selection = selectionModel();
    disconnect(selection, &QItemSelectionModel::selectionChanged, this, &ImgListView::onSelectChange);
    for (int row = 0; row < m_pStore->WindowCount(); ++row) {
        const IMAGE_RECORD* record = m_pStore->RecordAt(row);
        if (record == nullptr || !states.contains(record->strName))
            continue;
        selection->select(m_pModel->index(row, 0), states.value(record->strName) ? QItemSelectionModel::Select
                                                                                  : QItemSelectionModel::Deselect);
    }
    connect(selection, &QItemSelectionModel::selectionChanged, this, &ImgListView::onSelectChange);
}

QStringList ImgListView::GetAllImgNames() const
{
    QStringList names;
    for (int row = 0; row < m_pStore->WindowCount(); ++row)
        if (const IMAGE_RECORD* record = m_pStore->RecordAt(row))
            names << record->strName;
    return names;
}

int ImgListView::GetImgCount() const
{
    return m_pStore->WindowCount();
}

void ImgListView::onEndUpdateThread(int, bool bResult, QString strError)
{
    // The end of a pass a newer search replaces: that search reports its own.
    if (m_pWorker->RestartPending())
        return;
    if (bResult) {
        const QModelIndex current = currentIndex();
        const IMAGE_RECORD* currentRecord = ImgListViewItemDelegate::RecordOf(current);
        const int column = current.column();
        m_pModel->PublishRecords();
        const int row = currentRecord ? m_pStore->RowOf(currentRecord) : -1;
        if (row >= 0)
            setCurrentIndex(m_pModel->index(row, column));
        if (m_bSelectAll)
            selectAll();
    }
    emit SigImgUpdateFinished(bResult, strError);
}

void ImgListView::onSelectChange(const QItemSelection&, const QItemSelection&)
{
    QStringList names;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (const IMAGE_RECORD* record = ImgListViewItemDelegate::RecordOf(index))
            names << record->strName;
    emit SigSelectChange(names);
}

void ImgListView::mousePressEvent(QMouseEvent* event)
{
    if (selectionModel() != nullptr)
        m_beforePress = selectionModel()->selection();
    QListView::mousePressEvent(event);
}

void ImgListView::onDoubleClicked(const QModelIndex& index)
{
    const IMAGE_RECORD* record = ImgListViewItemDelegate::RecordOf(index);
    if (record == nullptr)
        return;
    // The first click of the double click toggled the image: a preview leaves the selection as it was.
    if (QItemSelectionModel* selection = selectionModel()) {
        const bool wasSelected = m_beforePress.contains(index);
        if (selection->isSelected(index) != wasSelected) {
            selection->select(m_beforePress, QItemSelectionModel::ClearAndSelect);
            emit SigItemClicked(record->strName, wasSelected);
        }
    }
    m_doubleClickedName = record->strName;
    emit SigDoubleClicked(QPixmap::fromImage(record->thumbnail));
}

void ImgListView::onClicked(const QModelIndex& index)
{
    const IMAGE_RECORD* record = ImgListViewItemDelegate::RecordOf(index);
    if (record && selectionModel())
        emit SigItemClicked(record->strName, selectionModel()->isSelected(index));
}

void ImgListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pModel->rowCount() > 0) {
        QWidget::mouseMoveEvent(event);
        const IMAGE_RECORD* record = ImgListViewItemDelegate::RecordOf(indexAt(event->pos()));
        setToolTip(record ? record->strName : QString());
    } else {
        setToolTip(QString());
    }
}
