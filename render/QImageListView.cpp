#include "QImageListView.h"

#include "YdWorkHold.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "IYdDeviceControl.h"
#include "QImageListViewData.h"
#include "QImageListViewItem.h"
#include "QImageListViewItemDelegate.h"
#include "QImageListViewModel.h"
#include "QImageUpdateThread.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdWindowTickets.h"

namespace {
constexpr int kHalfCell = QImageListViewItemDelegate::kCellWidth / 2;
}

QImageListView::QImageListView(QWidget* parent)
    : QListView(parent)
    , TVNCustomQssHelper(this)
{
    m_store = new QImageListViewData;
    m_model = new QImageListViewModel(m_store, this);
    MakeWorker();
    setModel(m_model);
    setViewMode(QListView::IconMode);
    const QSize cell(QImageListViewItemDelegate::kCellWidth, QImageListViewItemDelegate::kCellHeight);
    setIconSize(cell);
    setGridSize(cell);
    setSpacing(0);
    setMovement(QListView::Snap);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setItemDelegate(new QImageListViewItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWrapping(false);
    setFlow(QListView::LeftToRight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setStyleSheet(
        TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss")));
    QColor bg = TVNCustom::getDataBaseColor(QStringLiteral("Color_ImgManager_ListView_Bg")).color();
    if (TVNCustom::getDataBaseColor(QStringLiteral("Color_ImgManager_ListView_Bg")).style() == Qt::NoBrush)
        bg = QColor(0x25, 0x27, 0x2B);
    setStyleSheet(QStringLiteral("QListView{background-color:%1;}").arg(bg.name()));
    setProperty("StyleSelector", QStringLiteral("OT_Default"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // the close icon shows under the mouse
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &QImageListView::onSelectChange);
}

QImageListView::~QImageListView()
{
    m_model->DetachStore();
    m_thread->CancelRestart();
    // A load the camera holds keeps its pass, and the store it fills, beyond the list: nothing
    // waits for it here.
    QImageListViewData* store = m_store;
    if (!YdWorkHold::HandOver(m_thread, [store] { delete store; })) {
        delete m_thread;
        delete m_store;
    }
    m_thread = nullptr;
    m_store = nullptr;
}

void QImageListView::MakeWorker()
{
    m_thread = new QImageUpdateThread(m_store, this);
    connect(m_thread, &QImageUpdateThread::SigEndThread, this, &QImageListView::onEndUpdateThread);
    connect(m_thread, &QImageUpdateThread::SigImgTotalNumChanged, this, &QImageListView::SigImgTotalNumChanged);
}

QImageUpdateThread* QImageListView::HeldLoad() const
{
    return m_heldLoad;
}

bool QImageListView::LoadUnderWay() const
{
    return m_thread->isRunning() || m_heldLoad != nullptr;
}

void QImageListView::LetGoOfLoad(bool reload)
{
    if (!m_thread->isRunning())
        return;
    QImageUpdateThread* held = m_thread;
    QImageListViewData* heldStore = m_store;
    held->CancelRestart();
    // What it still says (its end, its total) is for nobody; its loading window goes with it.
    disconnect(held, nullptr, this, nullptr);
    const int current = currentIndex().row();
    m_store = new QImageListViewData;
    m_store->CopyShownFrom(*heldStore);
    m_model->SetStore(m_store);
    MakeWorker();
    // The strip still shows the camera the held load was for.
    m_thread->BindCamera(held->CameraIndex());
    if (YdWorkHold::HandOver(held, [heldStore] { delete heldStore; })) {
        m_heldLoad = held;
        m_reloadAfterHeld = reload;
        // Queued by name: the ending thread then reads nothing of the object that goes at its end.
        connect(held, &QThread::finished, this, &QImageListView::OnHeldLoadEnded, Qt::QueuedConnection);
    } else {
        // It ended in between: nothing to wait for. The new load starts after the caller's change
        // (its start empties the strip, which it then fills as the camera has it).
        delete held;
        delete heldStore;
        if (reload)
            QMetaObject::invokeMethod(this, &QImageListView::ReloadImages, Qt::QueuedConnection);
    }
    if (current >= 0 && current < m_store->Count())
        SetCurrentRow(current);
}

void QImageListView::OnHeldLoadEnded()
{
    if (m_heldLoad != nullptr && m_heldLoad->isRunning())
        return;
    m_heldLoad = nullptr;
    if (m_reloadAfterHeld)
        ReloadImages();
}

void QImageListView::RestoreCurrent(int row)
{
    if (row >= 0 && row < m_store->Count()) {
        emit SigCurrentItemIndexChanged(row);
        SetCurrentRow(row);
    }
}

void QImageListView::AddTestImage(const QString& name, const QImage& image)
{
    LetGoOfLoad(true);
    const QImageListViewItem* current = m_store->ItemAt(currentIndex().row());
    m_model->AddTestImage(name, image);
    // the current image keeps its place whatever the reset did to the selection
    RestoreCurrent(m_store->RowOf(current));
}

void QImageListView::ClearImages()
{
    // The camera has no test image now: what a load still under way brings is stale.
    LetGoOfLoad(false);
    m_reloadAfterHeld = false;
    m_model->ClearItems();
    m_thread->ClearCache();
}

void QImageListView::ReloadImages()
{
    // One load at a time: this one follows the end of the load let go of.
    if (m_heldLoad != nullptr) {
        m_reloadAfterHeld = true;
        return;
    }
    m_reloadAfterHeld = false;
    // A load the camera still holds is asked to end and this one follows its end: the list is
    // cleared only then, as the load fills it.
    // The strip shows the camera shown now, whatever becomes current before the load starts.
    const int camera = YdWindowTickets::CameraOf(this);
    m_thread->RestartWhenEnded([this, camera] {
        m_thread->BindCamera(camera);
        m_model->ClearItems();
        m_thread->ClearCache();
    });
}

void QImageListView::RemoveImage(int row)
{
    LetGoOfLoad(true);
    m_model->RemoveItem(row);
}

QString QImageListView::GetImageName(int row) const
{
    return m_model->GetItemName(row);
}

bool QImageListView::ContainsImage(const QString& name) const
{
    for (int i = 0; i < m_store->Count(); ++i)
        if (m_store->ItemAt(i)->name == name)
            return true;
    return false;
}

void QImageListView::SetImageState(int row, int state)
{
    const int current = currentIndex().row();
    m_model->SetItemState(row, state);
    if (current >= 0)
        SetCurrentRow(current);
}

void QImageListView::SetCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

int QImageListView::ImageCount() const
{
    return m_store->Count();
}

int QImageListView::ImageState(int row) const
{
    const QImageListViewItem* item = m_store->ItemAt(row);
    return item ? item->state : -1;
}

bool QImageListView::HasThumbnail(int row) const
{
    const QImageListViewItem* item = m_store->ItemAt(row);
    return item && !item->thumbnail.isNull();
}

void QImageListView::onEndUpdateThread()
{
    // The end of a load a newer one replaces: that one reports its own.
    if (m_thread->RestartPending())
        return;
    const QImageListViewItem* current = m_store->ItemAt(currentIndex().row());
    m_model->Refresh();
    const int row = m_store->RowOf(current);
    if (row >= 0)
        SetCurrentRow(row);
}

void QImageListView::onSelectChange(const QItemSelection&, const QItemSelection&)
{
    QStringList names;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        names.append(m_model->GetItemName(index.row()));
    emit SigSelectChange(names);
}

QRect QImageListView::CloseArea(const QModelIndex& index) const
{
    const QRect r = visualRect(index);
    return QRect(QPoint(r.right() - 26, r.top() + 3), QPoint(r.right() - 3, r.top() + 26));
}

void QImageListView::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_pressPoint = event->pos();
    const QModelIndex index = indexAt(m_pressPoint);
    if (QImageListViewItem* item = m_store->ItemAt(index.row())) {
        item->closeHover = CloseArea(index).contains(m_pressPoint);
        viewport()->update();
    }
}

void QImageListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        viewport()->update();
        return;
    }
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_nDragCol = indexAt(m_pressPoint).row();
    m_dragStartCurrent = currentIndex().row();
    QImageListViewItem* item = m_store->ItemAt(m_nDragCol);
    if (item == nullptr)
        return;
    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << qint64(item->id);
    }
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), payload);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QSize cell(QImageListViewItemDelegate::kCellWidth, QImageListViewItemDelegate::kCellHeight);
    drag->setPixmap(item->Pixmap().scaled(cell, Qt::IgnoreAspectRatio));
    drag->setHotSpot(QPoint(cell.width() / 2, cell.height() / 2));
    drag->exec(Qt::MoveAction);
}

void QImageListView::mouseReleaseEvent(QMouseEvent* event)
{
    if ((event->pos() - m_pressPoint).manhattanLength() > 5)
        return;
    const QModelIndex index = indexAt(event->pos());
    setCurrentIndex(index);
    const int row = m_store->ItemAt(index.row()) ? index.row() : -1;
    if (row >= 0 && CloseArea(index).contains(event->pos()))
        emit SigDeleteItem(row);
    else
        emit SigMouseClicked(row);
}

void QImageListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() != this)
        return;
    m_dragging = true;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QImageListView::DropMarkerAt(const QPoint& p, int* row, int* marker) const
{
    const int n = m_store->Count();
    const int a = indexAt(p).row();
    const int s = indexAt(p + QPoint(kHalfCell, 0)).row();
    if (a < 0) {
        *row = n - 1;
        *marker = 2;
    } else if (s >= 0 && s != a) {
        *row = s;
        *marker = 1;
    } else if (s < 0 && a == n - 1) {
        *row = a;
        *marker = 2;
    } else {
        *row = a;
        *marker = 1;
    }
}

int QImageListView::InsertPositionAt(const QPoint& p, const QPoint& pressPoint) const
{
    const int n = m_store->Count();
    if (p.x() < kHalfCell)
        return 1;
    int target = indexAt(p - QPoint(kHalfCell, 0)).row();
    if (target == -1)
        target = n - 1;
    else if (p.x() < pressPoint.x())
        target += 1;
    target = qMin(target, n - 1);
    return target + 1;
}

void QImageListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this)
        return;
    const QPoint p = event->pos();
    int row = -1;
    int marker = 0;
    DropMarkerAt(p, &row, &marker);
    if (row != m_markedRow || row == m_store->Count() - 1) {
        m_model->SetDropMarker(row, marker);
        m_markedRow = row;
        viewport()->update();
    }
    m_prevDropTarget = m_dropTarget;
    m_InsertCol = InsertPositionAt(p, m_pressPoint);
    m_dropTarget = p.x() < kHalfCell ? -1 : m_InsertCol - 1;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void QImageListView::ClearDropMarkers()
{
    m_markedRow = -1;
    m_model->SetDropMarker(-1, 0);
    viewport()->update();
}

void QImageListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_prevDropTarget = m_dropTarget;
    m_dropTarget = -2;
    m_dragging = false;
    m_InsertCol = -1;
    ClearDropMarkers();
    event->accept();
}

void QImageListView::dropEvent(QDropEvent* event)
{
    if (event->source() != this)
        return;
    m_dragging = false;
    m_prevDropTarget = m_dropTarget;
    m_dropTarget = -2;
    ClearDropMarkers();
    MoveDraggedImage(m_nDragCol, m_InsertCol, m_dragStartCurrent);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool QImageListView::MoveDraggedImage(int dragRow, int insertPos, int dragStartCurrentRow)
{
    static const char* kFunction = "QImageListView::dropEvent";
    const int n = m_store->Count();
    if (insertPos == dragRow + 1 || insertPos < 1 || dragRow < 0 || dragRow >= n)
        return false;
    // The camera moves by position: while a load runs the rows are not yet the camera's.
    if (LoadUnderWay()) {
        YD_CORE_LOG(3, kFunction, "Nothing moved while the test images load.");
        return false;
    }
    // The images are those of the camera the strip was loaded for: none once it is gone.
    const int camera = m_thread->CameraIndex() >= 0 ? m_thread->CameraIndex() : YdWindowTickets::CameraOf(this);
    IYdDeviceControl* device = camera >= 0 ? YdControlManager::Instance()->GetDevice(camera) : nullptr;
    if (device == nullptr)
        return false;
    if (!device->MoveTestImage(dragRow + 1, insertPos)) {
        YD_CORE_LOG(5, kFunction, "Change image position failed. m_nDragCol = %d, m_InsertCol = %d.", dragRow,
                    insertPos);
        // said after the drop: Qt's drag code returns into the view
        TVNCustomMessageBox::errorLater(this, tr("Change image position failed."), tr("Prompt"));
        return false;
    }
    // the image that was current stays current at its new row
    const int currentRow = dragStartCurrentRow == dragRow ? dragRow : currentIndex().row();
    const QImageListViewItem* current = m_store->ItemAt(currentRow);
    m_model->MoveItem(dragRow, insertPos - 1);
    RestoreCurrent(m_store->RowOf(current));
    return true;
}
