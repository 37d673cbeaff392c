#include "WindowFocusReturn.h"

#include "KeyboardOwner.h"
#include "KeyboardSteps.h"
#include "NoFocusActivationFilter.h"
#include "TVNCustomAttention.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window that may hold the keyboard: not a menu, tip or window that asks for none.
bool KeyboardWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
           && type != Qt::SplashScreen && !widget->testAttribute(Qt::WA_ShowWithoutActivating)
           && !(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// The loading window is modal but takes no keyboard: it is passed over.
bool TakesKeyboard(const QWidget* window, const QWidget* closed)
{
    return window != nullptr && window != closed && window->isVisible() && !window->isMinimized()
           && KeyboardWindow(window);
}

// The client takes a window that is no longer shown for the one with the keyboard: keys typed
// go to it and are lost.
bool KeyboardWithHiddenWindow()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    const QWidget* active = QApplication::activeWindow();
    return (focus != nullptr && !focus->isVisible()) || (active != nullptr && !active->isVisible());
}

} // namespace

WindowFocusReturn::WindowFocusReturn(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_main(mainWindow)
    , m_activationFilter(std::make_unique<SysPort::NoFocusActivationFilter>())
{
    qApp->installEventFilter(this);
    // The windows shown before the event loop first runs are the program's start, which the user
    // asked for: the window manager decides on their keyboard as for any program it starts.
    QTimer::singleShot(0, this, [this] { m_launching = false; });
}

WindowFocusReturn::~WindowFocusReturn() = default;

bool WindowFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress
         || type == QEvent::KeyRelease)
        && event->spontaneous() && watched->isWidgetType())
        NoteUserInput();
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        TVNCustomAttention::Arrived(window);
        RestoreOwners(window);
        return QObject::eventFilter(watched, event);
    }
    // A click on a window shown aside: the user came to it.
    if (type == QEvent::MouseButtonPress && watched->isWidgetType() && event->spontaneous()) {
        QWidget* top = static_cast<QWidget*>(watched)->window();
        if (TVNCustomAttention::IsAside(top))
            TVNCustomAttention::ComeTo(top);
        return QObject::eventFilter(watched, event);
    }
    if ((type != QEvent::Hide && type != QEvent::Show) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType kind = widget->windowType();
    if (!widget->isWindow() || event->spontaneous() || kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::Desktop)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::Show) {
        // The window manager minimizes a window along with its owner, and the state outlives the
        // window's close: shown again so, it would take the owner, shown by now, off the screen.
        if ((widget->windowState() & Qt::WindowMinimized) && widget != m_main) {
            const QWidget* owner = widget->parentWidget() != nullptr ? widget->parentWidget()->window() : nullptr;
            if (owner == nullptr || !owner->isMinimized())
                widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        }
        if (!KeyboardWindow(widget))
            return QObject::eventFilter(watched, event);
        // A window shown (again) takes the keyboard, its focus widget with it, unless a modal
        // window stands before it, or another program has the keyboard: then it stays aside and
        // asks for attention (it was not the user who opened it there).
        if (!m_launching && !TVNCustomAttention::PrepareShow(widget))
            return QObject::eventFilter(watched, event);
        const QPointer<QWidget> shown = widget;
        SysPort::KeyboardSteps::Later(this, 0, [this, shown] { GiveKeyboard(shown, 0, false); });
        return QObject::eventFilter(watched, event);
    }
    if (widget == m_main)
        return QObject::eventFilter(watched, event);
    // Only the window that had the keyboard hands it on, or a modal one that kept it from the
    // others (a window shown meanwhile asked for it in vain), or when the client still takes a
    // hidden window for the keyboard's holder (looked at once the hiding is over).
    const bool hadKeyboard = QApplication::activeWindow() == widget
                             || (widget->windowHandle() != nullptr && QGuiApplication::focusWindow() == widget->windowHandle())
                             || widget->isModal();
    QWidget* parent = widget->parentWidget();
    const QPointer<QWidget> opener = parent != nullptr ? parent->window() : nullptr;
    const QPointer<QWidget> closed = widget;
    // Closed by the user's click or key in the client (a box's OK, Return on it): the user is at
    // the client and goes on typing there, whatever the window manager says by the time the
    // client asks for the keyboard. It may have handed the keyboard to another program on losing
    // the window, or not yet have said that the click brought it to the client.
    const bool owed = m_handlingUserInput;
    // After the hiding is over: the window system (or the window manager) may give it on itself.
    SysPort::KeyboardSteps::Later(this, 0, [this, closed, opener, hadKeyboard, owed] {
        if (hadKeyboard || owed || KeyboardWithHiddenWindow())
            ReturnFocus(closed, opener, owed);
    });
    return QObject::eventFilter(watched, event);
}

void WindowFocusReturn::NoteUserInput()
{
    m_handlingUserInput = true;
    if (m_inputEndPosted)
        return;
    m_inputEndPosted = true;
    // Runs once the input is handled: back in an event loop.
    QTimer::singleShot(0, this, [this] {
        m_handlingUserInput = false;
        m_inputEndPosted = false;
    });
}

void WindowFocusReturn::RestoreOwners(QWidget* window)
{
    if (!window->isWindow() || window->windowModality() == Qt::NonModal)
        return;
    QList<QWidget*> owners;
    for (QWidget* owner = window->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
        owner = owner->window();
        owners << owner;
    }
    if (window->windowModality() == Qt::ApplicationModal && !m_main.isNull() && !owners.contains(m_main.data()))
        owners << m_main.data();
    for (QWidget* owner : owners) {
        if (!owner->isVisible() || !owner->isMinimized())
            continue;
        // Asked of the window manager itself too: Qt maps the window for the new state, which
        // does nothing where the window manager keeps a minimized window mapped.
        SysPort::KeyboardOwner::ShowMinimized(owner->windowHandle());
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    }
}

void WindowFocusReturn::ReturnFocus(const QPointer<QWidget>& closed, const QPointer<QWidget>& opener, bool owed)
{
    // The user types into another program: the keyboard is not ours to hand on.
    if (!owed && !TVNCustomAttention::ClientInUse())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != closed.data() && active->isVisible() && !KeyboardWithHiddenWindow())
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
    GiveKeyboard(target, 0, owed);
}

void WindowFocusReturn::GiveKeyboard(const QPointer<QWidget>& window, int attempt, bool owed)
{
    if (window.isNull() || !window->isVisible() || window->isMinimized() || TVNCustomAttention::IsAside(window))
        return;
    const bool inUse = TVNCustomAttention::ClientInUse();
    if (!owed && !inUse)
        return; // taken over by another program meanwhile: it keeps the keyboard
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window.data() && modal->isVisible())
        return; // the modal window keeps it
    QWindow* handle = window->windowHandle();
    const bool hasIt = QApplication::activeWindow() == window.data()
                       && (handle == nullptr || QGuiApplication::focusWindow() == handle);
    if (hasIt)
        return;
    if (attempt == 0) {
        window->activateWindow();
    } else if (owed && !inUse) {
        // The window manager gave the keyboard to another program as the window closed and kept it
        // there at the client's request: the user's own request, as a click on the window.
        SysPort::KeyboardOwner::ActivateForUser(handle);
        return;
    } else if (KeyboardWithHiddenWindow() || QApplication::activeWindow() == nullptr) {
        // The window manager took the window for focused already and said nothing: the client
        // learns it here.
        QApplication::setActiveWindow(window.data());
    }
    if (attempt < 1)
        SysPort::KeyboardSteps::Later(this, 150, [this, window, owed] { GiveKeyboard(window, 1, owed); });
}
