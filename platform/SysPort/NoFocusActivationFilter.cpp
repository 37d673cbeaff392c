#include "NoFocusActivationFilter.h"

#include "KeyboardOwner.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

QWindow* OurWindow(uint32_t id)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->winId() == id)
            return window;
    }
    return nullptr;
}

// The window-modal window over `window` (a window it belongs to, at any depth), which is to have
// the keyboard the window manager gives `window`. Qt passes the keyboard of a window blocked by an
// application-modal window on to that one, but takes the owner of a window-modal one for the
// window that blocks it and keeps the keyboard there, where Return and Escape answer nothing.
QWindow* WindowModalOver(const QWindow* window)
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (window == nullptr || modal == nullptr || modal == window || modal->modality() != Qt::WindowModal
        || !modal->isVisible() || (modal->flags() & Qt::WindowDoesNotAcceptFocus))
        return nullptr;
    for (const QWindow* owner = modal; owner != nullptr;) {
        const QWindow* next = owner->parent() != nullptr ? owner->parent() : owner->transientParent();
        if (next == window)
            return modal;
        owner = next;
    }
    return nullptr;
}

} // namespace

namespace SysPort {

NoFocusActivationFilter::NoFocusActivationFilter()
{
    // The atom of the display Qt is on, asked on its own connection.
    xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    if (reply != nullptr)
        m_activeWindowAtom = reply->atom;
    free(reply);
    if (m_activeWindowAtom != XCB_ATOM_NONE)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

NoFocusActivationFilter::~NoFocusActivationFilter()
{
    if (m_activeWindowAtom != XCB_ATOM_NONE && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool NoFocusActivationFilter::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & ~0x80;
    if (kind == XCB_FOCUS_IN) {
        // The keyboard came to a window of the client (the user came back to it): before Qt hands
        // it to the modal window, the windows shown aside may take it again.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if ((focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
            || focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT
            || focus->detail == XCB_NOTIFY_DETAIL_NONE)
            return false;
        KeyboardOwner::ReleaseAll();
        // Given to a window under a window-modal one (a click on it, the window manager's choice):
        // it goes on to the modal window, as the user's.
        if (QWindow* modal = WindowModalOver(OurWindow(focus->event))) {
            KeyboardOwner::ActivateForUser(modal);
            return true;
        }
        return false;
    }
    if (kind != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->type != m_activeWindowAtom)
        return false;
    // A window aside may take the keyboard once it is on the screen, but the request Qt made as it
    // mapped it is no more the keyboard's arrival than for a window that takes none; nor is Qt's
    // request for a window clicked under a window-modal one (the window manager gives the keyboard
    // where it gives it, and the client follows its word).
    const QWindow* window = OurWindow(request->window);
    return window != nullptr
           && ((window->flags() & Qt::WindowDoesNotAcceptFocus) != 0 || KeyboardOwner::IsAside(window)
               || WindowModalOver(window) != nullptr);
}

} // namespace SysPort
