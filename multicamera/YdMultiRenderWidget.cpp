/*
 * Keeps a grid of camera cells in step with the base square's own cells. m_cells records which
 * widget sits at each index, and m_renders holds one render per camera id, made on first request
 * by GetRender and parented to the grid. Every placement goes through SetCellWidget, which takes
 * the widget and any occupant out of their old places, unbinding them, and binds the widget last.
 * Every removal goes through RemoveCellWidget and TakeOut, which unbind before the widget leaves.
 * A division change empties the whole record, so cameras must be placed again afterwards, and
 * absent-camera placeholders are deleted on removal rather than kept.
 */
#include "YdMultiRenderWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QEvent>
#include <QMimeData>

#include "YdMultiAbsentCell.h"
#include "YdMultiOneRender.h"
#include "YdUtilInteface.h"

YdMultiRenderWidget::YdMultiRenderWidget(QWidget* parent)
    : TVNCustomMultiSquare(parent)
{
    cSetStyleSelector(QStringLiteral("OT_MultiClient"));
    // Before the division: the first placeholder already carries its text.
    m_text = tr("No camera.");
    // SetWindowDivision returns early when the value equals m_division, which starts at 0, so a
    // stored division of 0 leaves the grid unbuilt here.
    SetWindowDivision(YdUtilInteface::GetWindowDivision());
    setShowBackgroundRect(false);
    setAcceptDrops(true);
}

YdMultiRenderWidget::~YdMultiRenderWidget()
{
    // No camera may call into a cell that is about to go.
    for (YdMultiOneRender* render : m_renders)
        render->BindCamera(false);
}

// Only renders take a camera binding; absent cells and other widgets are passed over, so callers
// can unbind whatever a cell holds without checking its type.
void YdMultiRenderWidget::Bind(QWidget* widget, bool bind)
{
    if (auto* render = qobject_cast<YdMultiOneRender*>(widget))
        render->BindCamera(bind);
}

void YdMultiRenderWidget::SetWindowDivision(int nDivision)
{
    // An unchanged division keeps the current placements and bindings, since going on would take
    // out every placed camera.
    if (nDivision == m_division)
        return;
    m_division = nDivision;
    beginResetFrame();
    // Each placed widget is unbound and taken out inside the reset, so no render keeps getting
    // frames for a cell that is discarded; renders stay in m_renders for reuse.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        Bind(it.value(), false);
        TakeOut(it.key(), it.value());
    }
    m_cells.clear();
    m_lastPlaced = nullptr;
    int rows = 1;
    int columns = 1;
    // Every division shares this picture except 1, which has its own; an unlisted value such as 3
    // falls to default and gives a 1 by 1 grid with the shared picture.
    m_picture = QStringLiteral(":/Client/MultiCamera/icon_camera_not.png");
    switch (nDivision) {
    case 1:
        m_picture = QStringLiteral(":/Client/MultiCamera/icon_camera_not_one.png");
        break;
    case 2:
        columns = 2;
        break;
    case 4:
        rows = columns = 2;
        break;
    case 6:
        rows = 2;
        columns = 3;
        break;
    case 9:
        rows = columns = 3;
        break;
    default:
        break;
    }
    setRowAndColumn(rows, columns);
    endResetFrame(true);
    setBackgroundInfo(m_picture, m_text);
    // Absent cells are made as the grid's direct children, so this also reaches any still waiting
    // for deleteLater from the loop above.
    for (YdMultiAbsentCell* cell : findChildren<YdMultiAbsentCell*>(QString(), Qt::FindDirectChildrenOnly))
        cell->SetPicture(m_picture);
    setAllCellWidgetVisible(true);
}

void YdMultiRenderWidget::TakeOut(const CeilIndex& index, QWidget* widget)
{
    // The kit's cell is cleared first; then an absent cell is discarded and any other widget is
    // kept hidden under the grid.
    removeCentralWidget(index);
    // A cell of a camera that is not logged in is made again whenever it is shown.
    if (qobject_cast<YdMultiAbsentCell*>(widget) != nullptr) {
        widget->hide();
        widget->deleteLater();
        return;
    }
    if (widget != nullptr) {
        // The kit lets go of the widget; it stays the grid's until the grid deletes it.
        widget->setParent(this);
        widget->hide();
    }
}

void YdMultiRenderWidget::SetCellWidget(const CeilIndex& index, QWidget* widget)
{
    // Null and indices outside the current division are ignored; a 4-cell grid ignores an index
    // taken from a 9-cell layout.
    if (widget == nullptr || !ceilIndexs().contains(index))
        return;
    QWidget* current = m_cells.value(index, nullptr);
    // Placing the same widget again skips removal and reinsertion and only rebinds it.
    if (current != widget) {
        // A cell pushed out of its place must stop receiving frames before anything else.
        if (current != nullptr)
            RemoveCellWidget(current);
        // The widget may already sit at another index; taking it out there first keeps each widget
        // at no more than one index of m_cells.
        RemoveCellWidget(widget);
        m_cells.insert(index, widget);
        m_lastPlaced = widget;
        setCentralWidget(index, widget, 2);
    }
    // Bound even when it was already in place, so a render unbound by DetachAllRenders gets its
    // camera back by being set again.
    Bind(widget, true);
}

void YdMultiRenderWidget::RemoveCellWidget(QWidget* widget)
{
    if (widget == nullptr)
        return;
    // Search by value; SetCellWidget keeps each widget at one index, so the first match is the
    // only one.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (it.value() != widget)
            continue;
        const CeilIndex index = it.key();
        Bind(widget, false);
        // The loop returns right after, because erase has made the iterator invalid.
        m_cells.erase(it);
        TakeOut(index, widget);
        if (m_lastPlaced == widget)
            m_lastPlaced = nullptr;
        return;
    }
}

void YdMultiRenderWidget::SetCellCamera(const CeilIndex& index, int nCameraID)
{
    // A negative id yields null, which SetCellWidget ignores, leaving the cell as it was.
    SetCellWidget(index, GetRender(nCameraID));
}

void YdMultiRenderWidget::SetCellCameraMap(const QMap<CeilIndex, int>& layout)
{
    // Walks the grid's own indices, so layout entries outside the current division are dropped and
    // placed cells missing from the layout are emptied.
    for (const CeilIndex& index : ceilIndexs()) {
        if (layout.contains(index))
            SetCellWidget(index, GetRender(layout.value(index)));
        else if (QWidget* widget = m_cells.value(index, nullptr))
            RemoveCellWidget(widget);
    }
}

void YdMultiRenderWidget::GetCellCameraMap(QMap<CeilIndex, int>* out) const
{
    if (out == nullptr)
        return;
    // Only render cells are reported; placeholders and empty cells leave no entry, and entries
    // already in out are kept or overwritten, never cleared.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (auto* render = qobject_cast<YdMultiOneRender*>(it.value()))
            out->insert(it.key(), render->GetCameraID());
    }
}

YdMultiOneRender* YdMultiRenderWidget::GetRender(int nCameraID)
{
    if (nCameraID < 0)
        return nullptr;
    if (YdMultiOneRender* render = m_renders.value(nCameraID, nullptr))
        return render;
    auto* render = new YdMultiOneRender(nCameraID, this);
    render->hide();
    m_renders.insert(nCameraID, render);
    // The render's edit request is relayed as the grid's own signal.
    connect(render, &YdMultiOneRender::SigEditCamera, this, &YdMultiRenderWidget::SigEditCamera);
    return render;
}

QWidget* YdMultiRenderWidget::FindRender(int nCameraID) const
{
    return m_renders.value(nCameraID, nullptr);
}

void YdMultiRenderWidget::DeleteRender(int nCameraID)
{
    YdMultiOneRender* render = m_renders.value(nCameraID, nullptr);
    if (render == nullptr)
        return;
    // Unbinds the render and takes it out of its cell, if it is placed, before it leaves
    // m_renders.
    RemoveCellWidget(render);
    if (m_lastPlaced == render)
        m_lastPlaced = nullptr;
    m_renders.remove(nCameraID);
    // The cell's own click (Edit, Switch) may be what ended its camera's login: it is freed once
    // that click is over.
    render->Retire();
}

void YdMultiRenderWidget::KeepCameras(const QList<int>& cameraIDs)
{
    QList<int> gone;
    // Ids are gathered first because DeleteRender erases from m_cells, which this loop walks.
    for (QWidget* widget : m_cells) {
        auto* render = qobject_cast<YdMultiOneRender*>(widget);
        if (render != nullptr && !cameraIDs.contains(render->GetCameraID()))
            gone << render->GetCameraID();
    }
    for (int id : gone)
        DeleteRender(id);
    const int division = YdUtilInteface::GetWindowDivision();
    // A stored division of 0 becomes 1; if the division is unchanged, the early return keeps the
    // remaining placements.
    SetWindowDivision(division != 0 ? division : 1);
}

void YdMultiRenderWidget::DetachAllRenders(int handedBack)
{
    for (QWidget* widget : m_cells) {
        auto* render = qobject_cast<YdMultiOneRender*>(widget);
        // The check on -1 keeps the default argument from matching any cell.
        if (render != nullptr && render->GetCameraID() == handedBack && handedBack != -1)
            render->BindCamera(false, true);
        else
            Bind(widget, false);
    }
}

void YdMultiRenderWidget::SetAbsentCamera(const CeilIndex& index, const QString& key, const QString& name,
                                          const QString& reason)
{
    // A placed render wins over a placeholder, and the index must belong to the current division.
    if (!ceilIndexs().contains(index) || qobject_cast<YdMultiOneRender*>(m_cells.value(index, nullptr)) != nullptr)
        return;
    YdMultiAbsentCell* cell = FindAbsentCell(index);
    // The same key at the same index reuses the placeholder and only updates its text; another key
    // replaces it, and TakeOut deletes the old one.
    if (cell == nullptr || cell->GetCameraKey() != key) {
        cell = new YdMultiAbsentCell(key, this);
        cell->SetPicture(m_picture);
        SetCellWidget(index, cell);
        cell->show();
    }
    cell->SetCameraName(name);
    cell->SetReason(reason);
}

void YdMultiRenderWidget::ClearAbsentCameras()
{
    // Collected first because RemoveCellWidget erases from m_cells while the loop walks it.
    QList<QWidget*> absent;
    for (QWidget* widget : m_cells) {
        if (qobject_cast<YdMultiAbsentCell*>(widget) != nullptr)
            absent << widget;
    }
    for (QWidget* widget : absent)
        RemoveCellWidget(widget);
}

YdMultiAbsentCell* YdMultiRenderWidget::FindAbsentCell(const CeilIndex& index) const
{
    return qobject_cast<YdMultiAbsentCell*>(m_cells.value(index, nullptr));
}

void YdMultiRenderWidget::RefreshAllRenders()
{
    for (QWidget* widget : m_cells) {
        if (auto* render = qobject_cast<YdMultiOneRender*>(widget))
            render->RefreshDisplay();
    }
}

void YdMultiRenderWidget::ExchangeCells(const CeilIndex& from, const CeilIndex& to)
{
    if (!from.isValid() || !to.isValid() || from == to)
        return;
    // The kit moves the two widgets; the grid follows with its own record.
    TVNCustomMultiSquare::ExchangeCells(from, to);
    // Both are read before either is removed. For example, a render at A swapped with an empty B
    // ends with only B recorded, holding the render.
    QWidget* a = m_cells.value(from, nullptr);
    QWidget* b = m_cells.value(to, nullptr);
    m_cells.remove(from);
    m_cells.remove(to);
    if (b != nullptr)
        m_cells.insert(from, b);
    if (a != nullptr)
        m_cells.insert(to, a);
}

bool YdMultiRenderWidget::CanExchangeCells()
{
    return true;
}

bool YdMultiRenderWidget::doBeforeCheckCellMousePress()
{
    return true;
}

void YdMultiRenderWidget::doMouseDoubleClick() {}

void YdMultiRenderWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Camera drags are accepted anywhere on the grid; other formats go to the kit.
    if (event->mimeData() != nullptr && event->mimeData()->hasFormat(QLatin1String(kCameraMime))) {
        event->accept();
        return;
    }
    TVNCustomMultiSquare::dragEnterEvent(event);
}

void YdMultiRenderWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!FollowDrag(event, QLatin1String(kCameraMime)))
        TVNCustomMultiSquare::dragMoveEvent(event);
}

void YdMultiRenderWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    TVNCustomMultiSquare::dragLeaveEvent(event);
}

void YdMultiRenderWidget::dropEvent(QDropEvent* event)
{
    TVNCustomMultiSquare::dropEvent(event);
}

void YdMultiRenderWidget::mousePressEvent(QMouseEvent* event)
{
    // Skips the kit's press handling by calling QWidget's directly.
    QWidget::mousePressEvent(event);
}

void YdMultiRenderWidget::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void YdMultiRenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted and left unhandled, so no menu appears and the event does not go on to the parent.
    event->accept();
}

void YdMultiRenderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the grid's background text is retranslated here; existing absent cells are not
        // touched.
        m_text = tr("No camera.");
        setBackgroundInfo(m_picture, m_text);
    }
    TVNCustomMultiSquare::changeEvent(event);
}

bool YdMultiRenderWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // A resize of any watched object lays the grid out again at the grid's own current size,
        // with both old and new size set to it.
        QResizeEvent relayout(size(), size());
        TVNCustomMultiSquare::resizeEvent(&relayout);
    } else if (event->type() == QEvent::KeyPress) {
        QWidget::keyPressEvent(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}
