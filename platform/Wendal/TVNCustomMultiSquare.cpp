/*
 * Divides the widget into a grid of rows by columns and keeps at most one widget per cell in
 * m_cells, placed by cellRect. A left press on a cell, or on its widget through the event filter,
 * makes it current. Dragging a cell that holds a widget starts a QDrag carrying "row,col" under
 * kCellMime, and dropping it on another cell swaps the two through ExchangeCells. FollowDrag and
 * EndFollowDrag move the current cell under a drag of another format and restore it afterwards.
 * Nested beginResetFrame and endResetFrame calls hold back painting and layout until the outermost
 * one ends.
 */
#include "TVNCustomMultiSquare.h"

#include "TVNCustom.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Each cell is shrunk by kGap/2 on every side, so neighbouring cells are kGap pixels apart; hit
// tests widen cells by kGap so points in a gap still find a cell.
constexpr int kGap = 2;

// Row 1, column 2 is encoded as "1,2".
QByteArray encodeCell(const TVNCustomMultiSquare::CeilIndex& i)
{
    return QByteArray::number(i.row) + ',' + QByteArray::number(i.col);
}

// Anything but two integer parts gives an invalid index; for example, "1,x" or "1,2,3" is invalid.
TVNCustomMultiSquare::CeilIndex decodeCell(const QByteArray& data)
{
    const QList<QByteArray> parts = data.split(',');
    if (parts.size() != 2)
        return {};
    bool ok1 = false, ok2 = false;
    const int r = parts.at(0).toInt(&ok1);
    const int c = parts.at(1).toInt(&ok2);
    return ok1 && ok2 ? TVNCustomMultiSquare::CeilIndex(r, c) : TVNCustomMultiSquare::CeilIndex();
}

// A NoBrush from the colour database counts as unset, so the fallback is used.
QColor dbColor(const char* key, const QColor& fallback)
{
    const QBrush b = TVNCustom::getDataBaseColor(QString::fromLatin1(key));
    return b.style() == Qt::NoBrush ? fallback : b.color();
}
} // namespace

TVNCustomMultiSquare::TVNCustomMultiSquare(QWidget* parent, int style) : TVNCustomWidget(parent, style)
{
    // Registered so CeilIndex can be carried by queued signal connections.
    qRegisterMetaType<TVNCustomMultiSquare::CeilIndex>();
    setAcceptDrops(true);
}

void TVNCustomMultiSquare::beginResetFrame()
{
    // Frames nest; each begin needs a matching endResetFrame before updates are enabled again.
    ++m_resetDepth;
    setUpdatesEnabled(false);
}

void TVNCustomMultiSquare::endResetFrame(bool relayoutNow)
{
    // Surplus end calls stay at zero rather than going negative.
    if (m_resetDepth > 0)
        --m_resetDepth;
    if (m_resetDepth == 0) {
        setUpdatesEnabled(true);
        // Relayout happens only on request, but the last frame always repaints.
        if (relayoutNow)
            relayout();
        update();
    }
}

void TVNCustomMultiSquare::setRowAndColumn(int rows, int columns)
{
    // Both counts are kept at least 1, so cellRect never divides by zero.
    m_rows = qMax(1, rows);
    m_cols = qMax(1, columns);
    // Widgets of cells that no longer exist are hidden, not deleted: the owner takes them back.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if ((it.key().row >= m_rows || it.key().col >= m_cols) && it.value())
            it.value()->hide();
    }
    // A current cell outside the new grid is cleared by direct assignment, so
    // SigCurrentIndexChanged is not emitted for it.
    if (m_current.isValid() && (m_current.row >= m_rows || m_current.col >= m_cols))
        m_current = CeilIndex();
    // Inside a reset frame, layout and repaint wait for endResetFrame.
    if (m_resetDepth == 0) {
        relayout();
        update();
    }
}

// Row-major order; 2 by 2 gives (0,0), (0,1), (1,0), (1,1).
QList<TVNCustomMultiSquare::CeilIndex> TVNCustomMultiSquare::ceilIndexs() const
{
    QList<CeilIndex> out;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            out << CeilIndex(r, c);
    return out;
}

QRect TVNCustomMultiSquare::cellRect(const CeilIndex& index) const
{
    if (!index.isValid() || index.row >= m_rows || index.col >= m_cols)
        return QRect();
    const QRect area = contentsRect();
    const int w = area.width();
    const int h = area.height();
    // Edges come from integer division, so the remainder spreads across cells; a width of 100 with
    // 3 columns gives edges at 0, 33, 66 and 100.
    const int x0 = area.left() + w * index.col / m_cols;
    const int x1 = area.left() + w * (index.col + 1) / m_cols;
    const int y0 = area.top() + h * index.row / m_rows;
    const int y1 = area.top() + h * (index.row + 1) / m_rows;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
}

void TVNCustomMultiSquare::setCentralWidget(const CeilIndex& index, QWidget* widget, int state)
{
    if (!index.isValid())
        return;
    // A different widget already in the cell is hidden but keeps its parent; its owner takes it
    // back.
    QPointer<QWidget> old = m_cells.value(index);
    if (old && old != widget)
        old->hide();
    // A null widget just empties the cell.
    if (!widget) {
        m_cells.remove(index);
        return;
    }
    // A widget lives in one cell only.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.value() == widget && !(it.key() == index))
            it = m_cells.erase(it);
        else
            ++it;
    }
    m_cells.insert(index, widget);
    widget->setParent(this);
    widget->setProperty("cellState", state);
    // The filter forwards presses on the widget so the cell can be selected and dragged.
    widget->installEventFilter(this);
    widget->setGeometry(cellRect(index));
    // A cell beyond the current grid keeps its widget hidden until the grid grows.
    widget->setVisible(index.row < m_rows && index.col < m_cols);
}

QWidget* TVNCustomMultiSquare::centralWidget(const CeilIndex& index) const
{
    return m_cells.value(index).data();
}

QWidget* TVNCustomMultiSquare::removeCentralWidget(const CeilIndex& index)
{
    // The widget is unparented and returned, so the caller owns it afterwards.
    QPointer<QWidget> w = m_cells.take(index);
    if (!w)
        return nullptr;
    w->removeEventFilter(this);
    w->hide();
    w->setParent(nullptr);
    update();
    return w.data();
}

void TVNCustomMultiSquare::setAllCellWidgetVisible(bool visible)
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it.value())
            it.value()->setVisible(visible && it.key().row < m_rows && it.key().col < m_cols);
}

TVNCustomMultiSquare::CeilIndex TVNCustomMultiSquare::indexAtLocal(const QPoint& pos) const
{
    if (!contentsRect().contains(pos))
        return {};
    // The first cell in row-major order whose widened rectangle holds the point wins.
    for (const CeilIndex& i : ceilIndexs()) {
        const QRect r = cellRect(i).adjusted(-kGap, -kGap, kGap, kGap);
        if (r.contains(pos))
            return i;
    }
    return {};
}

TVNCustomMultiSquare::CeilIndex TVNCustomMultiSquare::indexOf(const QPoint& globalPos) const
{
    return indexAtLocal(mapFromGlobal(globalPos));
}

void TVNCustomMultiSquare::setCurrentIndex(const CeilIndex& index)
{
    // An out-of-range index clears the selection; the signal is emitted only on an actual change.
    const CeilIndex valid = index.isValid() && index.row < m_rows && index.col < m_cols ? index : CeilIndex();
    if (valid == m_current)
        return;
    m_current = valid;
    update();
    emit SigCurrentIndexChanged(m_current);
}

void TVNCustomMultiSquare::setShowBackgroundRect(bool show)
{
    m_showBackground = show;
    update();
}

void TVNCustomMultiSquare::setPaintCurrentFrame(bool paint)
{
    m_paintCurrent = paint;
    update();
}

void TVNCustomMultiSquare::setBackgroundInfo(const QString& picture, const QString& text)
{
    m_bgPicture = picture;
    m_bgText = text;
    update();
}

bool TVNCustomMultiSquare::doBeforeCheckCellMousePress()
{
    // Returning false makes mousePressEvent skip recording the press and selecting.
    return true;
}

void TVNCustomMultiSquare::doMouseDoubleClick() {}

bool TVNCustomMultiSquare::CanExchangeCells()
{
    return true;
}

void TVNCustomMultiSquare::ExchangeCells(const CeilIndex& from, const CeilIndex& to)
{
    // Both entries are taken first, so a swap with an empty cell simply moves the widget.
    QPointer<QWidget> a = m_cells.take(from);
    QPointer<QWidget> b = m_cells.take(to);
    if (a) {
        m_cells.insert(to, a);
        a->setGeometry(cellRect(to));
    }
    if (b) {
        m_cells.insert(from, b);
        b->setGeometry(cellRect(from));
    }
    // Only a current cell at the source follows the move.
    if (m_current == from)
        setCurrentIndex(to);
    update();
}

bool TVNCustomMultiSquare::handleCellDrop(const QMimeData* data, const QPoint& localPos)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kCellMime)))
        return false;
    const CeilIndex from = decodeCell(data->data(QString::fromLatin1(kCellMime)));
    const CeilIndex to = indexAtLocal(localPos);
    // The source must lie inside the grid, and dropping a cell on itself is refused.
    if (!from.isValid() || !to.isValid() || from == to || from.row >= m_rows || from.col >= m_cols)
        return false;
    if (!CanExchangeCells())
        return false;
    ExchangeCells(from, to);
    return true;
}

void TVNCustomMultiSquare::relayout()
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it.value())
            it.value()->setGeometry(cellRect(it.key()));
}

void TVNCustomMultiSquare::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    relayout();
}

void TVNCustomMultiSquare::paintEvent(QPaintEvent* event)
{
    TVNCustomWidget::paintEvent(event);
    QPainter p(this);
    const QColor cellBg = dbColor("Color_MultiSquare_Cell_Bg", QColor(0x1B, 0x1E, 0x24));
    const QColor current = dbColor("Color_MultiSquare_Current", QColor(0xF7, 0x69, 0x00));
    const QColor textColor = dbColor("Color_MultiSquare_Text", QColor(0x8A, 0x91, 0x9C));
    for (const CeilIndex& i : ceilIndexs()) {
        const QRect r = cellRect(i);
        if (m_showBackground)
            p.fillRect(r, cellBg);
        // The placeholder is drawn only in empty cells: the picture, at most half the cell, sits
        // above the centre with the text 8 pixels below it; without a picture the text is centred.
        if (!m_cells.value(i) && (!m_bgPicture.isEmpty() || !m_bgText.isEmpty())) {
            const QPixmap pm(m_bgPicture);
            int y = r.center().y();
            if (!pm.isNull()) {
                const QSize s = pm.size().boundedTo(r.size() / 2);
                p.drawPixmap(QRect(QPoint(r.center().x() - s.width() / 2, y - s.height()), s), pm);
                y += 8;
            }
            p.setPen(textColor);
            p.drawText(QRect(r.left(), y - (pm.isNull() ? 10 : 0), r.width(), 20), Qt::AlignCenter, m_bgText);
        }
    }
    if (m_paintCurrent && m_current.isValid()) {
        p.setPen(QPen(current, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-pixel pen stays inside the cell.
        p.drawRect(cellRect(m_current).adjusted(1, 1, -1, -1));
    }
}

void TVNCustomMultiSquare::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && doBeforeCheckCellMousePress()) {
        // Press position and cell are kept for the drag threshold in mouseMoveEvent.
        m_pressPos = event->pos();
        m_pressIndex = indexAtLocal(event->pos());
        if (m_pressIndex.isValid())
            setCurrentIndex(m_pressIndex);
    }
    TVNCustomWidget::mousePressEvent(event);
}

void TVNCustomMultiSquare::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts only from a cell holding a widget, after moving at least the platform's
    // start-drag distance.
    if ((event->buttons() & Qt::LeftButton) && m_pressIndex.isValid() && m_cells.value(m_pressIndex)
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance() && CanExchangeCells()) {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kCellMime), encodeCell(m_pressIndex));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Cleared before drag->exec, which runs its own event loop, so later moves do not start a
        // second drag.
        m_pressIndex = CeilIndex();
        drag->exec(Qt::MoveAction);
        return;
    }
    TVNCustomWidget::mouseMoveEvent(event);
}

void TVNCustomMultiSquare::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CeilIndex i = indexAtLocal(event->pos());
    if (i.isValid()) {
        setCurrentIndex(i);
        doMouseDoubleClick();
    }
    TVNCustomWidget::mouseDoubleClickEvent(event);
}

bool TVNCustomMultiSquare::eventFilter(QObject* watched, QEvent* event)
{
    // Presses on a cell's widget select the cell and may start a cell drag.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->parentWidget() == this) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The position is mapped from the child to this widget, so indexAtLocal sees grid
            // coordinates.
            QMouseEvent mapped(me->type(), w->mapTo(this, me->pos()), me->windowPos(), me->screenPos(), me->button(),
                               me->buttons(), me->modifiers());
            if (event->type() == QEvent::MouseButtonPress)
                mousePressEvent(&mapped);
            else if (event->type() == QEvent::MouseMove)
                mouseMoveEvent(&mapped);
            else
                mouseDoubleClickEvent(&mapped);
        }
    }
    // The event is passed on rather than consumed, so the cell's widget still receives it.
    return TVNCustomWidget::eventFilter(watched, event);
}

void TVNCustomMultiSquare::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kCellMime)))
        event->acceptProposedAction();
    else
        TVNCustomWidget::dragEnterEvent(event);
}

void TVNCustomMultiSquare::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kCellMime)))
        event->acceptProposedAction();
    else
        TVNCustomWidget::dragMoveEvent(event);
}

// For drags of another format, the cell under the cursor becomes current (none outside cells), and
// the current cell from before the first followed move is kept; false leaves the event to the
// caller.
bool TVNCustomMultiSquare::FollowDrag(QDragMoveEvent* event, const QString& format)
{
    if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(format))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!m_followingDrag) {
        m_followingDrag = true;
        m_beforeDrag = m_current;
    }
    const CeilIndex index = indexAtLocal(event->pos());
    if (index != currentIndex())
        setCurrentIndex(index);
    return true;
}

// Restores the current cell saved by the first FollowDrag call; it does nothing when no drag is
// being followed.
void TVNCustomMultiSquare::EndFollowDrag()
{
    if (!m_followingDrag)
        return;
    m_followingDrag = false;
    setCurrentIndex(m_beforeDrag);
}

void TVNCustomMultiSquare::dragLeaveEvent(QDragLeaveEvent* event)
{
    EndFollowDrag();
    TVNCustomWidget::dragLeaveEvent(event);
}

void TVNCustomMultiSquare::dropEvent(QDropEvent* event)
{
    // Following ends before the drop, so the restored current cell is what a cell swap then moves.
    EndFollowDrag();
    if (event->mimeData()->hasFormat(QString::fromLatin1(kCellMime))) {
        if (handleCellDrop(event->mimeData(), event->pos()))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    TVNCustomWidget::dropEvent(event);
}
