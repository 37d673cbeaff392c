#include "TVNCustomAttention.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#ifdef WENDAL_HAVE_SYSPORT
#include "KeyboardOwner.h"
#include "KeyboardSteps.h"
#endif

namespace {

// Read by Qt's X platform when it maps the window: a user time of 0, so the window manager gives
// it no keyboard at its appearance.
const char kWithoutActivating[] = "_q_showWithoutActivating";

// A step of the keyboard's hand-over, counted where the platform layer counts them.
void Later(QObject* context, int delayMs, std::function<void()> step)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::KeyboardSteps::Later(context, delayMs, std::move(step));
#else
    QTimer::singleShot(delayMs, context, std::move(step));
#endif
}

void SetAside(QWidget* window, bool aside)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::KeyboardOwner::SetAside(window->windowHandle(), aside);
#else
    Q_UNUSED(window);
    Q_UNUSED(aside);
#endif
}

} // namespace

bool TVNCustomAttention::ClientInUse()
{
#ifdef WENDAL_HAVE_SYSPORT
    return !SysPort::KeyboardOwner::OtherProgramHasIt();
#else
    return true;
#endif
}

bool TVNCustomAttention::PrepareShow(QWidget* window)
{
    if (window == nullptr)
        return false;
    if (ClientInUse()) {
        if (IsAside(window))
            SetAside(window, false);
        return true;
    }
    window->winId(); // the native window, to carry the marks before it maps
    SetAside(window, true);
    QWindow* handle = window->windowHandle();
    const bool ownRule = window->testAttribute(Qt::WA_ShowWithoutActivating);
    if (handle != nullptr && !ownRule)
        handle->setProperty(kWithoutActivating, true);
    const QPointer<QWidget> shown = window;
    Later(window, 0, [shown, ownRule] {
        if (shown.isNull())
            return;
        // Only the mapping was to go without the keyboard: a later request (the user's) is honoured.
        if (QWindow* h = shown->windowHandle(); h != nullptr && !ownRule)
            h->setProperty(kWithoutActivating, false);
        if (shown->isVisible() && IsAside(shown))
            QApplication::alert(shown);
    });
    return false;
}

bool TVNCustomAttention::IsAside(const QWidget* window)
{
#ifdef WENDAL_HAVE_SYSPORT
    return window != nullptr && SysPort::KeyboardOwner::IsAside(window->windowHandle());
#else
    Q_UNUSED(window);
    return false;
#endif
}

void TVNCustomAttention::Arrived(QWidget* window)
{
    if (IsAside(window))
        SetAside(window, false);
}

void TVNCustomAttention::ComeTo(QWidget* window)
{
#ifdef WENDAL_HAVE_SYSPORT
    if (!IsAside(window))
        return;
    SysPort::KeyboardOwner::ReleaseAll();
    // Asked once the window says it takes the keyboard again (sent on Qt's own connection when
    // its events are next handled), and once more where the window manager was slower.
    const QPointer<QWidget> clicked = window;
    for (int delayMs : {0, 250}) {
        SysPort::KeyboardSteps::Later(window, delayMs, [clicked] {
            if (clicked && clicked->isVisible() && !clicked->isActiveWindow() && !IsAside(clicked))
                SysPort::KeyboardOwner::ActivateForUser(clicked->windowHandle());
        });
    }
#else
    Q_UNUSED(window);
#endif
}

bool TVNCustomAttention::TakeKeyboard(QWidget* window)
{
    if (window == nullptr)
        return false;
    if (IsAside(window) || !ClientInUse()) {
        QApplication::alert(window);
        return false;
    }
    window->raise();
    window->activateWindow();
    return true;
}
