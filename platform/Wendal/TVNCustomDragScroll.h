#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QAbstractScrollArea;

// Scrolls a scroll area while something is dragged near an edge of its view, so that a drop
// target beyond that edge (a cell of a preview larger than a small desktop) can be reached.
// Drag events go to the widgets under the pointer: it watches those inside the area's view.
class TVNCustomDragScroll : public QObject
{
    Q_OBJECT

public:
    explicit TVNCustomDragScroll(QAbstractScrollArea* area);
    ~TVNCustomDragScroll() override;

    // How near an edge the pointer scrolls (pixels of the view), and how far a step goes.
    static constexpr int kEdge = 28;
    static constexpr int kStep = 16;
    static constexpr int kIntervalMs = 30;

    // Where the area scrolls for a pointer at `pos` of a view of `size`: -1, 0 or 1 per axis.
    static QPoint Direction(const QPoint& pos, const QSize& size);
    bool IsScrolling() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStep();

    QPointer<QAbstractScrollArea> m_area;
    QPoint m_direction;
    QTimer m_timer;
};
