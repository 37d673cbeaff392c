/*
 * Keeps one cell widget per grid index in m_cells, each holding a camera index, key and name; the
 * dialog fills them with SetCellCameras and reads them back with GetCellCameras and
 * GetAbsentCameras. SetWindowDivision creates a cell widget the first time its index appears and
 * reuses it after that; cells left outside a smaller grid are reset and hidden, not deleted.
 * Cameras dragged from the device tree arrive as an index and a name, and ExchangeCells swaps two
 * cells. A cell with index -1 and a non-empty key stands for a bound camera that is not logged in,
 * and drops, swaps and logins keep that form.
 */
#include "YdMultiFrameLayout.h"

#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>

#include "CFrameLayoutOneWidget.h"
#include "YdDeviceTree.h"

YdMultiFrameLayout::YdMultiFrameLayout(QWidget* parent)
    : TVNCustomMultiSquare(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    setShowBackgroundRect(false);
    setPaintCurrentFrame(false);
    cSetStyleSelector(QStringLiteral("OT_MultiCameraMng"));
}

// Gives rows first, then columns. For example, 6 gives 2 x 3 and 9 gives 3 x 3. Any other value, 1
// included, gives a single cell.
QPair<int, int> YdMultiFrameLayout::RowsAndColumns(int nDivision)
{
    switch (nDivision) {
    case 2:
        return {1, 2};
    case 4:
        return {2, 2};
    case 6:
        return {2, 3};
    case 9:
        return {3, 3};
    default:
        return {1, 1};
    }
}

void YdMultiFrameLayout::SetWindowDivision(int nDivision)
{
    // Setting the same division again returns here, so the cells keep their cameras.
    if (nDivision == m_division)
        return;
    m_division = nDivision;
    const QPair<int, int> grid = RowsAndColumns(nDivision);
    // The grid's size changes between begin and end; the cells are placed only after that, once
    // ceilIndexs() lists the new grid.
    beginResetFrame();
    setRowAndColumn(grid.first, grid.second);
    endResetFrame(true);
    const QList<CeilIndex> indexes = ceilIndexs();
    for (const CeilIndex& index : indexes) {
        CFrameLayoutOneWidget* cell = m_cells.value(index);
        if (cell == nullptr) {
            cell = new CFrameLayoutOneWidget(this);
            m_cells.insert(index, cell);
        }
        // Every cell in the new grid starts empty, including one reused from an earlier grid.
        cell->Reset();
        cell->SetWindowDivision(nDivision);
        setCentralWidget(index, cell, 2);
    }
    // Cells outside the new grid must not bring a camera back when the grid grows again.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (!indexes.contains(it.key())) {
            it.value()->Reset();
            it.value()->hide();
        }
    }
    setAllCellWidgetVisible(true);
}

void YdMultiFrameLayout::SetCellCameras(const QMap<CeilIndex, CELL_CAMERA_INFO>& cells)
{
    // Goes through the existing cell widgets. An index in cells that has no widget is ignored, and
    // a widget whose index is not in cells is emptied.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        auto found = cells.find(it.key());
        if (found == cells.end()) {
            it.value()->Reset();
            continue;
        }
        // An index of -1 with a key makes the cell hold the camera as absent. With an empty key,
        // the -1 is set like any other index.
        if (found->nCameraID == -1 && !found->strCameraKey.isEmpty()) {
            it.value()->SetAbsentCamera(found->strCameraKey, found->strCameraName);
            continue;
        }
        it.value()->SetCameraID(found->nCameraID);
        it.value()->SetCameraKey(found->strCameraKey);
        it.value()->SetCameraName(found->strCameraName);
    }
}

void YdMultiFrameLayout::GetCellCameras(QMap<CeilIndex, int>* out) const
{
    if (out == nullptr)
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // Only cells whose index is not -1 are reported. The caller's map is added to, not
        // cleared.
        if (it.value()->GetCameraID() != -1)
            out->insert(it.key(), it.value()->GetCameraID());
    }
}

void YdMultiFrameLayout::GetAbsentCameras(QMap<CeilIndex, QString>* out) const
{
    if (out == nullptr)
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value()->HoldsAbsentCamera())
            out->insert(it.key(), it.value()->GetCameraKey());
    }
}

void YdMultiFrameLayout::KeepCameraAsAbsent(int nCameraID, const QString& key)
{
    // Without this check, index -1 would match the first empty cell.
    if (nCameraID == -1)
        return;
    for (CFrameLayoutOneWidget* cell : qAsConst(m_cells)) {
        if (cell->GetCameraID() == nCameraID) {
            // An empty key has nothing to keep the cell by, so the cell is emptied instead.
            if (key.isEmpty())
                cell->Reset();
            else
                cell->SetAbsentCamera(key, cell->GetCameraName());
            return;
        }
    }
}

bool YdMultiFrameLayout::TakeKeptCell(int nCameraID, const QString& key, const QString& name)
{
    if (nCameraID == -1 || key.isEmpty())
        return false;
    // A camera already shown in a cell does not take a second one.
    for (CFrameLayoutOneWidget* cell : qAsConst(m_cells)) {
        if (cell->GetCameraID() == nCameraID)
            return false;
    }
    for (CFrameLayoutOneWidget* cell : qAsConst(m_cells)) {
        if (cell->HoldsAbsentCamera() && cell->GetCameraKey() == key) {
            cell->SetCameraID(nCameraID);
            cell->SetCameraKey(key);
            // An empty name keeps the name the absent cell already shows.
            cell->SetCameraName(name.isEmpty() ? cell->GetCameraName() : name);
            return true;
        }
    }
    return false;
}

void YdMultiFrameLayout::ClearCamera(int nCameraID)
{
    for (CFrameLayoutOneWidget* cell : qAsConst(m_cells)) {
        if (cell->GetCameraID() == nCameraID) {
            cell->Reset();
            return;
        }
    }
}

void YdMultiFrameLayout::ExchangeCells(const CeilIndex& from, const CeilIndex& to)
{
    // An index with no widget gives nullptr here, and the guard below then rejects it.
    CFrameLayoutOneWidget* first = m_cells.value(from);
    CFrameLayoutOneWidget* second = m_cells.value(to);
    if (!from.isValid() || !to.isValid() || from == to || first == nullptr || second == nullptr)
        return;
    // Both cells are read before either is written, because place() on the first would overwrite
    // what the second has to receive.
    const int firstId = first->GetCameraID();
    const QString firstName = first->GetCameraName();
    const QString firstKey = first->GetCameraKey();
    const int secondId = second->GetCameraID();
    const QString secondName = second->GetCameraName();
    const QString secondKey = second->GetCameraKey();
    // A kept (not logged-in) camera moves with its key.
    auto place = [](CFrameLayoutOneWidget* cell, int id, const QString& name, const QString& key) {
        if (id == -1 && !key.isEmpty()) {
            cell->SetAbsentCamera(key, name);
            return;
        }
        cell->SetCameraID(id);
        cell->SetCameraKey(key);
        cell->SetCameraName(name);
    };
    place(first, secondId, secondName, secondKey);
    place(second, firstId, firstName, firstKey);
}

void YdMultiFrameLayout::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting the device tree's format here is what lets the move and drop events follow.
    if (event->mimeData()->hasFormat(QString::fromLatin1(YdDeviceTree::DragFormat())))
        event->accept();
    else
        TVNCustomMultiSquare::dragEnterEvent(event);
}

void YdMultiFrameLayout::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FollowDrag(event, QString::fromLatin1(YdDeviceTree::DragFormat())))
        TVNCustomMultiSquare::dragMoveEvent(event);
    // Runs on both paths, so the highlight follows the cell under the cursor.
    ShowDropTarget();
}

void YdMultiFrameLayout::dragLeaveEvent(QDragLeaveEvent* event)
{
    TVNCustomMultiSquare::dragLeaveEvent(event);
    ShowDropTarget();
}

void YdMultiFrameLayout::ShowDropTarget()
{
    // When no drag is being followed, the target is an invalid index that matches no cell, so
    // every highlight goes off.
    const CeilIndex target = IsFollowingDrag() ? currentIndex() : CeilIndex();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        it.value()->SetHighlighted(it.key() == target);
}

void YdMultiFrameLayout::dropEvent(QDropEvent* event)
{
    // Followed drag and highlight end first, so every return below leaves no cell framed.
    EndFollowDrag();
    ShowDropTarget();
    const QString format = QString::fromLatin1(YdDeviceTree::DragFormat());
    if (!event->mimeData()->hasFormat(format)) {
        TVNCustomMultiSquare::dropEvent(event);
        return;
    }
    // indexOf works in global coordinates, hence the mapping from the event's widget position.
    const CeilIndex index = indexOf(mapToGlobal(event->pos()));
    if (!index.isValid()) {
        event->ignore();
        return;
    }
    QByteArray payload = event->mimeData()->data(format);
    QDataStream stream(&payload, QIODevice::ReadOnly);
    qint32 cameraId = -1;
    QString name;
    // The payload holds a qint32 camera index followed by the name, in that order.
    stream >> cameraId >> name;
    CFrameLayoutOneWidget* target = m_cells.value(index);
    // Dropping a camera on the cell that already holds it changes nothing.
    if (target != nullptr && target->GetCameraID() == cameraId) {
        event->ignore();
        return;
    }
    // A camera sits in one cell at most: dropping it elsewhere moves it.
    ClearCamera(cameraId);
    if (target != nullptr) {
        target->SetCameraID(cameraId);
        target->SetCameraName(name);
    }
    event->acceptProposedAction();
}

void YdMultiFrameLayout::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The cells are retranslated before the base class handles the event.
        for (CFrameLayoutOneWidget* cell : qAsConst(m_cells))
            cell->Retranslate();
    }
    TVNCustomMultiSquare::changeEvent(event);
}
