#include "TVNCustomScrollBarGround.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {

const char* const kProperty = "kitGround";

} // namespace

void TVNCustomScrollBarGround::install()
{
    // Gone with its application: a later one (a test's) gets a filter of its own.
    static QPointer<TVNCustomScrollBarGround> filter;
    if (!filter.isNull() || qApp == nullptr)
        return;
    filter = new TVNCustomScrollBarGround(qApp);
    qApp->installEventFilter(filter);
}

bool TVNCustomScrollBarGround::isDarkGround(const QWidget* widget)
{
    const QColor plain = QApplication::palette().color(QPalette::Window);
    for (const QWidget* w = widget != nullptr ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
        // A style sheet's background is in the widget's palette once it is polished; a styled
        // widget that keeps the plain palette only drew a border or a corner.
        const QColor ground = w->palette().color(w->backgroundRole());
        const bool paints = w->autoFillBackground() || (w->testAttribute(Qt::WA_StyledBackground) && ground != plain);
        if ((paints && ground.alpha() > 0) || w->isWindow())
            return ground.alpha() > 0 && ground.lightnessF() < 0.4;
    }
    return false;
}

bool TVNCustomScrollBarGround::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::ParentChange && type != QEvent::StyleChange)
        return QObject::eventFilter(watched, event);
    auto* bar = watched->isWidgetType() ? qobject_cast<QScrollBar*>(watched) : nullptr;
    if (bar == nullptr)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::StyleChange) {
        // A new application style sheet polishes the widgets in no set order: the ground is
        // read once the bar's ancestors have theirs.
        const QPointer<QScrollBar> later(bar);
        QTimer::singleShot(0, this, [later] {
            if (!later.isNull())
                Mark(later, true);
        });
    } else {
        // Before the style reads the bar's rules (Polish), or once its window stands (Show).
        Mark(bar, type != QEvent::Polish);
    }
    return QObject::eventFilter(watched, event);
}

void TVNCustomScrollBarGround::Mark(QScrollBar* bar, bool repolish)
{
    const QString ground = isDarkGround(bar) ? QStringLiteral("dark") : QStringLiteral("light");
    if (bar->property(kProperty).toString() == ground)
        return;
    bar->setProperty(kProperty, ground);
    if (repolish) {
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
        bar->update();
    }
}
