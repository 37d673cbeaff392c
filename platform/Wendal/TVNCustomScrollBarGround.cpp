#include "TVNCustomScrollBarGround.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

const char* const kProperty = "kitGround";

QString GroundOf(const QWidget* bar)
{
    return TVNCustomScrollBarGround::isDarkGround(bar) ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

void TVNCustomScrollBarGround::install()
{
    static TVNCustomScrollBarGround* filter = nullptr;
    if (filter != nullptr || qApp == nullptr)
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
    // Polish comes to a widget after its ancestors' (their backgrounds are known) and before the
    // style reads its rules; a bar shown again under a new parent is looked at once more.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::ParentChange) && watched->isWidgetType()) {
        if (auto* bar = qobject_cast<QScrollBar*>(watched)) {
            const QString ground = GroundOf(bar);
            if (bar->property(kProperty).toString() != ground) {
                bar->setProperty(kProperty, ground);
                if (event->type() != QEvent::Polish) {
                    bar->style()->unpolish(bar);
                    bar->style()->polish(bar);
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
