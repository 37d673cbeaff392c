#pragma once

#include <QObject>

class QScrollBar;
class QWidget;

// Tells each scroll bar of the application what it stands on: the property kitGround is "dark"
// on a dark page or dialog and "light" elsewhere, so that the kit's scroll-bar rules draw a dark
// track there instead of a pale one. The ground is the background of the nearest ancestor, in
// the bar's window, that paints one from a style sheet or fills it; the window's own otherwise.
// A bar with a style sheet of its own keeps its look.
class TVNCustomScrollBarGround : public QObject
{
    Q_OBJECT
public:
    // Watches the application's scroll bars from now on (once; later calls do nothing).
    static void install();
    // Whether the ground under `widget` (its ancestors up to its window) is dark.
    static bool isDarkGround(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void Mark(QScrollBar* bar, bool repolish);
};
