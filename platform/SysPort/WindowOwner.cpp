#include "WindowOwner.h"

#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

namespace SysPort {

void WindowOwner::Set(QWindow* window, QWindow* owner)
{
    if (window == nullptr || owner == window)
        return;
    if (owner != nullptr && !owner->isTopLevel())
        owner = nullptr;
    if (window->transientParent() != owner)
        window->setTransientParent(owner);
    // Mapped already: Qt would say it at the next mapping only. Through Qt's own connection, in
    // order with what Qt sent for the window before.
    if (!QX11Info::isPlatformX11() || window->handle() == nullptr || !window->isVisible() || owner == nullptr
        || owner->handle() == nullptr)
        return;
    xcb_connection_t* connection = QX11Info::connection();
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return;
    const xcb_window_t id = xcb_window_t(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_flush(connection);
}

} // namespace SysPort
