/*
 * Reads the cursor's pixel and the primary screen's geometry from Qt's GUI application, asking the
 * test hooks first. Without a QGuiApplication or a screen, each read falls back to black or an
 * empty rectangle.
 */
#include "Screen.h"

#include "ScreenNotifier.h"
#include "SysPortTest.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace SysPort {

QColor Screen::PixelAtCursor()
{
    if (auto source = Test::PixelSource())
        return source(QCursor::pos());
    // A plain QCoreApplication has no screens to read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QColor(0, 0, 0);
    const QPoint pos = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return QColor(0, 0, 0);
    // grabWindow takes coordinates within the screen. A cursor at (2000,100) on a screen starting
    // at (1920,0) gives (80,100).
    const QPoint local = pos - screen->geometry().topLeft();
    const QPixmap px = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    if (px.isNull())
        return QColor(0, 0, 0);
    const QImage img = px.toImage();
    if (img.isNull() || img.width() < 1 || img.height() < 1)
        return QColor(0, 0, 0);
    const QColor c = img.pixelColor(0, 0);
    // The colour is rebuilt from red, green and blue only, dropping alpha.
    return QColor(c.red(), c.green(), c.blue());
}

QRect Screen::AvailableGeometry()
{
    QRect available;
    if (Test::ScreenOverride(nullptr, &available))
        return available;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QRect Screen::PrimaryGeometry()
{
    QRect primary;
    if (Test::ScreenOverride(&primary, nullptr))
        return primary;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

ScreenNotifier* Screen::Notifier()
{
    // QPointer turns null when the application deletes the notifier, so a later application gets a
    // new one.
    static QPointer<ScreenNotifier> notifier;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (!notifier)
        notifier = new ScreenNotifier(app);
    return notifier;
}

} // namespace SysPort
