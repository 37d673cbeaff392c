/*
 * Auto-scrolls a scroll area during a drag. An application-wide event filter follows drag events
 * over widgets inside the area's viewport and turns the pointer position into a -1/0/1 direction
 * per axis. A repeating timer then steps the scroll bars. Scrolling stops on leave or drop, when
 * the pointer is away from the edges, or when no bar can move further.
 */
#include "TVNCustomDragScroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragMoveEvent>
#include <QScrollBar>

TVNCustomDragScroll::TVNCustomDragScroll(QAbstractScrollArea* area)
    : QObject(area)
    , m_area(area)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TVNCustomDragScroll::OnStep);
    // The drop targets inside the view take the drag events (they accept drops, the view does
    // not): the application's filter sees them all.
    qApp->installEventFilter(this);
}

TVNCustomDragScroll::~TVNCustomDragScroll()
{
    qApp->removeEventFilter(this);
}

QPoint TVNCustomDragScroll::Direction(const QPoint& pos, const QSize& size)
{
    const auto along = [](int at, int length) {
        // a view too small for two edges has none
        if (length <= 2 * kEdge)
            return 0;
        // With kEdge 28 and a length of 200: 0..27 gives -1, 28..171 gives 0, and 172..199 gives
        // 1. A length of 56 or less always gives 0.
        return at < kEdge ? -1 : at >= length - kEdge ? 1 : 0;
    };
    return QPoint(along(pos.x(), size.width()), along(pos.y(), size.height()));
}

bool TVNCustomDragScroll::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragMove && type != QEvent::DragEnter && type != QEvent::DragLeave && type != QEvent::Drop)
        return false;
    // The area is held by a QPointer, so once the area is deleted the filter ignores everything.
    if (m_area == nullptr || !watched->isWidgetType())
        return false;
    QWidget* view = m_area->viewport();
    auto* widget = static_cast<QWidget*>(watched);
    // Only drags over the viewport itself or its descendants count.
    if (widget != view && !view->isAncestorOf(widget))
        return false;
    if (type == QEvent::DragLeave || type == QEvent::Drop) {
        m_timer.stop();
        // It returns false on every path, so the drop targets still receive and handle every drag
        // event.
        return false;
    }
    // The position is mapped into viewport coordinates so the edge test can use the view's size.
    const QPoint pos = widget->mapTo(view, static_cast<QDropEvent*>(event)->pos());
    m_direction = Direction(pos, view->size());
    if (m_direction.isNull())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
    return false;
}

void TVNCustomDragScroll::OnStep()
{
    if (m_area == nullptr) {
        m_timer.stop();
        return;
    }
    bool moved = false;
    const auto step = [&moved](QScrollBar* bar, int direction) {
        if (direction == 0 || bar == nullptr)
            return;
        const int before = bar->value();
        bar->setValue(before + direction * kStep);
        // Records whether either bar's value actually changed after setValue clamped it to the
        // bar's range.
        moved = moved || bar->value() != before;
    };
    step(m_area->horizontalScrollBar(), m_direction.x());
    step(m_area->verticalScrollBar(), m_direction.y());
    // at the end in every direction asked
    if (!moved)
        m_timer.stop();
}
