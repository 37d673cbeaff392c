/*
 * Gathers screen additions, removals, primary-screen changes and each screen's geometry changes
 * into one SigGeometryChanged signal. Screens present at construction are watched at once, and
 * later ones as they are added.
 */
#include "ScreenNotifier.h"

#include <QGuiApplication>
#include <QScreen>

namespace SysPort {

ScreenNotifier::ScreenNotifier(QObject* parent) : QObject(parent)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application nothing is connected, and the signal never fires.
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, &ScreenNotifier::OnScreenAdded);
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenNotifier::SigGeometryChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenNotifier::SigGeometryChanged);
    for (QScreen* s : QGuiApplication::screens())
        WatchScreen(s);
}

void ScreenNotifier::OnScreenAdded(QScreen* screen)
{
    WatchScreen(screen);
    emit SigGeometryChanged();
}

void ScreenNotifier::WatchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenNotifier::SigGeometryChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenNotifier::SigGeometryChanged);
}

} // namespace SysPort
