#include "WindowFocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool TakesKeyboard(const QWidget* window, const QWidget* closed)
{
    return window != nullptr && window != closed && window->isVisible() && !window->isMinimized();
}

} // namespace

WindowFocusReturn::WindowFocusReturn(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_main(mainWindow)
{
    qApp->installEventFilter(this);
}

bool WindowFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || widget == m_main || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return QObject::eventFilter(watched, event);
    // Only the window that had the keyboard hands it on.
    const bool hadKeyboard = QApplication::activeWindow() == widget
                             || (widget->windowHandle() != nullptr && QGuiApplication::focusWindow() == widget->windowHandle());
    if (!hadKeyboard)
        return QObject::eventFilter(watched, event);
    QWidget* parent = widget->parentWidget();
    const QPointer<QWidget> opener = parent != nullptr ? parent->window() : nullptr;
    const QPointer<QWidget> closed = widget;
    // After the hiding is over: the window system (or the window manager) may give it on itself.
    QTimer::singleShot(0, this, [this, closed, opener] { ReturnFocus(closed, opener); });
    return QObject::eventFilter(watched, event);
}

void WindowFocusReturn::ReturnFocus(const QPointer<QWidget>& closed, const QPointer<QWidget>& opener)
{
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != closed.data() && active->isVisible())
        return;
    // Shown again meanwhile: it keeps the keyboard.
    if (!closed.isNull() && closed->isVisible())
        return;
    QWidget* target = QApplication::activeModalWidget();
    if (!TakesKeyboard(target, closed.data()))
        target = opener.data();
    if (!TakesKeyboard(target, closed.data()))
        target = m_main.data();
    if (!TakesKeyboard(target, closed.data()))
        return;
    target->activateWindow();
}
