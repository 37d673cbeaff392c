#pragma once

// A person's mouse on the main window's image view: drags, clicks and the shape menu, at image
// fractions.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QtTest>

#include "PLXRenderWidget.h"
#include "TVNCustomTest.h"

namespace ImageViewMouse {

inline void Drag(PLXRenderWidget* w, QPointF from, QPointF to)
{
    const QPoint a = w->MapImageToWidget(from), b = w->MapImageToWidget(to);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, a);
    for (int i = 1; i <= 4; ++i) {
        const QPoint p = a + (b - a) * i / 4;
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, b);
}

inline void Click(PLXRenderWidget* w, QPointF at)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->MapImageToWidget(at));
}

// A polygon: a click on each corner, a double-click on the last one.
inline void Polygon(PLXRenderWidget* w, const QVector<QPointF>& corners)
{
    for (const QPointF& c : corners)
        Click(w, c);
    // what a window gets from the second click of a double-click: the double-click, then a release
    const QPoint p = w->MapImageToWidget(corners.last());
    QMouseEvent twice(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &twice);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

// Hovers the shape at `at` and picks "Delete" in the view's shape menu.
inline void DeleteShapeAt(QWidget* view, PLXRenderWidget* w, QPointF at)
{
    const QPoint p = w->MapImageToWidget(at);
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    TVNCustomTest::PushMenuAnswer(QStringLiteral("Delete"));
    const QPoint inView = w->mapTo(view, p);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, inView, view->mapToGlobal(inView));
    QApplication::sendEvent(view, &menu);
}

} // namespace ImageViewMouse
