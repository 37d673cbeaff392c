#include "KeyboardOwner.h"

#include "KeyboardSteps.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <unistd.h>

namespace {

const char kAside[] = "qxkShownAside";
// Set when the mark took the keyboard from a window that otherwise takes it.
const char kAsideNoFocus[] = "qxkAsideNoFocus";
// The other program's window that had the keyboard as the window was marked.
const char kAsideFront[] = "qxkAsideFront";

void KeepFrontOnTop(QWindow* window);

// Gives an aside window the keyboard back once it is on the screen, aside still. Taking it was for
// the mapping and for Qt's request for a modal window's keyboard, sent as the map is done: kept
// on for the wait, the window manager could give the window no keyboard when the user comes back
// another way than by a click on it (a click on the window below, Alt+Tab, the taskbar, the other
// program closed), and with it none to the window it belongs to.
class MappedWatch : public QObject
{
public:
    explicit MappedWatch(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        watched->removeEventFilter(this);
        // After Qt's handling of the map, which sent that request.
        const QPointer<QWindow> window = static_cast<QWindow*>(watched);
        SysPort::KeyboardSteps::Later(this, 0, [this, window] {
            if (window != nullptr && window->property(kAsideNoFocus).toBool()) {
                window->setProperty(kAsideNoFocus, false);
                window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
            }
            if (window != nullptr)
                KeepFrontOnTop(window);
            deleteLater();
        });
        return false;
    }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name, int length)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(length), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The display the application's windows are on, through Qt's own connection: the one Qt was
// started on (its -display), whatever DISPLAY says. Only requests with their replies go through it
// here; its events stay Qt's.
struct DisplayLink
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t changeState = XCB_ATOM_NONE;
    xcb_atom_t restack = XCB_ATOM_NONE;

    // Looked up again for another application object (the connection goes with it).
    void Attach(xcb_connection_t* qtConnection, xcb_window_t rootWindow)
    {
        if (qtConnection == connection)
            return;
        connection = qtConnection;
        root = rootWindow;
        activeWindow = XCB_ATOM_NONE;
        pid = XCB_ATOM_NONE;
        changeState = XCB_ATOM_NONE;
        restack = XCB_ATOM_NONE;
        if (connection == nullptr || xcb_connection_has_error(connection) != 0)
            return;
        static const char active[] = "_NET_ACTIVE_WINDOW";
        static const char pidName[] = "_NET_WM_PID";
        activeWindow = Atom(connection, active, sizeof(active) - 1);
        pid = Atom(connection, pidName, sizeof(pidName) - 1);
        static const char changeStateName[] = "WM_CHANGE_STATE";
        changeState = Atom(connection, changeStateName, sizeof(changeStateName) - 1);
        static const char restackName[] = "_NET_RESTACK_WINDOW";
        restack = Atom(connection, restackName, sizeof(restackName) - 1);
    }

    // The window on top of the others, as a pager asks the window manager for it.
    void Raise(xcb_window_t window) const
    {
        if (restack == XCB_ATOM_NONE)
            return;
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = restack;
        event.data.data32[0] = 2;               // from a pager
        event.data.data32[1] = XCB_WINDOW_NONE; // no sibling
        event.data.data32[2] = XCB_STACK_MODE_ABOVE;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    bool Usable() const
    {
        return connection != nullptr && xcb_connection_has_error(connection) == 0 && root != 0
               && activeWindow != XCB_ATOM_NONE;
    }

    // The window property as one 32-bit value; false when the window or the property is not there.
    bool Read(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t* value) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr);
        const bool found = reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
        if (found)
            *value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return found;
    }

    void Activate(xcb_window_t window, uint32_t time) const
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = activeWindow;
        event.data.data32[0] = 2; // from a pager: the user's request
        event.data.data32[1] = time;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    // The window's state as the window manager is to set it (1: normal, 3: iconic).
    void ChangeState(xcb_window_t window, uint32_t state) const
    {
        if (changeState == XCB_ATOM_NONE)
            return;
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = changeState;
        event.data.data32[0] = state;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    bool Exists(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool there = reply != nullptr;
        free(reply);
        return there;
    }
};

DisplayLink* Link()
{
    if (!QX11Info::isPlatformX11())
        return nullptr;
    static DisplayLink display;
    display.Attach(QX11Info::connection(), xcb_window_t(QX11Info::appRootWindow()));
    return display.Usable() ? &display : nullptr;
}

// The display's active window, 0 for none.
uint32_t ActiveWindow(const DisplayLink& display)
{
    uint32_t active = 0;
    if (!display.Read(display.root, display.activeWindow, XCB_ATOM_WINDOW, &active))
        return 0;
    return active;
}

// Qt asks the window manager to activate a modal window as it maps, also one shown aside; a window
// manager that takes every such request for the user's raises the window, and with a modal one the
// windows it stands over, over the program the user types into, which keeps the keyboard hidden.
// That program goes back on top, where it still has the keyboard: the client's windows lie under
// it as before.
void KeepFrontOnTop(QWindow* window)
{
    const uint32_t front = window->property(kAsideFront).toUInt();
    DisplayLink* link = Link();
    if (front == 0 || link == nullptr || !window->property(kAside).toBool() || ActiveWindow(*link) != front)
        return;
    link->Raise(front);
}

} // namespace

namespace SysPort {

bool KeyboardOwner::OtherProgramHasIt()
{
    DisplayLink* link = Link();
    if (link == nullptr)
        return false;
    const DisplayLink& display = *link;
    uint32_t active = 0;
    if (!display.Read(display.root, display.activeWindow, XCB_ATOM_WINDOW, &active) || active == 0)
        return false;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->winId() == active)
            return false;
    }
    // A window of ours Qt no longer lists (closed a moment ago) still carries our process id.
    uint32_t pid = 0;
    if (display.Read(active, display.pid, XCB_ATOM_CARDINAL, &pid))
        return pid != uint32_t(::getpid());
    return display.Exists(active);
}

void KeyboardOwner::SetAside(QWindow* window, bool aside)
{
    if (window == nullptr || IsAside(window) == aside)
        return;
    window->setProperty(kAside, aside);
    DisplayLink* link = aside ? Link() : nullptr;
    window->setProperty(kAsideFront, link != nullptr && OtherProgramHasIt() ? ActiveWindow(*link) : 0u);
    // Only for a mapping still to come.
    if (aside && !(window->flags() & Qt::WindowDoesNotAcceptFocus) && !window->isExposed()) {
        window->setProperty(kAsideNoFocus, true);
        window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        new MappedWatch(window);
    } else if (!aside && window->property(kAsideNoFocus).toBool()) {
        window->setProperty(kAsideNoFocus, false);
        window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
}

bool KeyboardOwner::IsAside(const QWindow* window)
{
    return window != nullptr && window->property(kAside).toBool();
}

void KeyboardOwner::ActivateForUser(const QWindow* window)
{
    DisplayLink* link = Link();
    if (link != nullptr && window != nullptr && window->handle() != nullptr)
        link->Activate(xcb_window_t(window->winId()), XCB_CURRENT_TIME);
}

void KeyboardOwner::ShowMinimized(const QWindow* window)
{
    DisplayLink* link = Link();
    if (link != nullptr && window != nullptr && window->handle() != nullptr)
        link->ChangeState(xcb_window_t(window->winId()), 1);
}

void KeyboardOwner::ReleaseAll()
{
    for (QWindow* window : QGuiApplication::allWindows())
        SetAside(window, false);
}

} // namespace SysPort
