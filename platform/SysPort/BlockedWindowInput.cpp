/*
 * Watches the X connection for the window manager's close requests and for left-button releases,
 * and passes those aimed at a window that a modal one blocks to a single listener. SetListener
 * builds a Filter, which looks up the protocol atoms and the input extension's opcode once. Only a
 * Filter that got both atoms is installed; it is kept in the static Installed slot and dropped
 * when the application object goes. Each event maps its X window id back to a QWindow through
 * ClientWindow, and Tell asks IsBlocked at that moment before calling the listener; the filter
 * never consumes an event.
 */
#include "BlockedWindowInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    // A failed request leaves a null reply and yields XCB_ATOM_NONE, which makes the Filter
    // unusable.
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

QWindow* ClientWindow(uint32_t id)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        // Windows without a native handle are skipped, because asking winId() of them would create
        // a platform window instead of just comparing ids.
        if (window->handle() != nullptr && window->winId() == id)
            return window;
    }
    return nullptr;
}

class Filter : public QAbstractNativeEventFilter
{
public:
    explicit Filter(SysPort::BlockedWindowInput::Listener listener) : m_listener(std::move(listener))
    {
        xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
        // Off X, or on a broken connection, both atoms stay XCB_ATOM_NONE and SetListener discards
        // this filter.
        if (connection == nullptr || xcb_connection_has_error(connection) != 0)
            return;
        m_protocols = InternAtom(connection, "WM_PROTOCOLS");
        m_delete = InternAtom(connection, "WM_DELETE_WINDOW");
        static const char input[] = "XInputExtension";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof(input) - 1, input), nullptr);
        if (reply != nullptr && reply->present)
            m_input = reply->major_opcode;
        free(reply);
    }

    bool Usable() const { return m_protocols != XCB_ATOM_NONE && m_delete != XCB_ATOM_NONE; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by another client, which is how window managers send
        // WM_PROTOCOLS messages; masking it lets those count too.
        const uint8_t kind = event->response_type & ~0x80;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // Only a 32-bit WM_PROTOCOLS message whose first word is WM_DELETE_WINDOW counts as a
            // close; other protocol messages pass untouched.
            if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_delete)
                return false;
            Tell(ClientWindow(request->window), SysPort::BlockedWindowInput::Kind::Close, QPoint());
        } else if (kind == XCB_BUTTON_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(event);
            // Button 1 only, and presses are ignored, so a click is told once, at its release.
            if (release->detail == 1)
                TellRelease(ClientWindow(release->event));
        } else if (kind == XCB_GE_GENERIC && m_input != 0) {
            // The input extension's release (Qt asks for those where the server has them): the
            // extension's event type, the button and the window at their fixed places.
            const auto* generic = reinterpret_cast<const uint8_t*>(event);
            uint16_t type = 0;
            uint32_t button = 0;
            uint32_t window = 0;
            std::memcpy(&type, generic + 8, sizeof type);
            std::memcpy(&button, generic + 16, sizeof button);
            std::memcpy(&window, generic + 24, sizeof window);
            if (generic[1] == m_input && type == kInputButtonRelease && button == 1)
                TellRelease(ClientWindow(window));
        }
        // Always false: Qt goes on with the event exactly as it would without the filter.
        return false;
    }

private:
    static constexpr uint16_t kInputButtonRelease = 5;

    // Where the pointer is, as the release has just come: the place of the click in the window.
    void TellRelease(QWindow* window)
    {
        // The cursor is read when the event is handled rather than taken from the event, then
        // mapped into the window's coordinates.
        if (window != nullptr)
            Tell(window, SysPort::BlockedWindowInput::Kind::LeftRelease, window->mapFromGlobal(QCursor::pos(window->screen())));
    }

    void Tell(QWindow* window, SysPort::BlockedWindowInput::Kind kind, QPoint at)
    {
        // Blocking is judged at delivery, so a release that arrives after the modal window has
        // closed is not told.
        if (window != nullptr && m_listener && SysPort::BlockedWindowInput::IsBlocked(window))
            m_listener(window, kind, at);
    }

    SysPort::BlockedWindowInput::Listener m_listener;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_delete = XCB_ATOM_NONE;
    uint8_t m_input = 0; // the input extension's opcode; 0 without it
};

std::unique_ptr<Filter>& Installed()
{
    static std::unique_ptr<Filter> filter;
    return filter;
}

} // namespace

namespace SysPort {

void BlockedWindowInput::SetListener(Listener listener)
{
    std::unique_ptr<Filter>& filter = Installed();
    // The old filter is taken out of Qt before it is destroyed, so Qt never holds a pointer to a
    // freed filter.
    if (filter != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(filter.get());
    filter.reset();
    if (!listener || QCoreApplication::instance() == nullptr)
        return;
    auto made = std::make_unique<Filter>(std::move(listener));
    // Off X the filter has no atoms; it is dropped and nothing is installed.
    if (!made->Usable())
        return;
    filter = std::move(made);
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    // Gone with the application: the filter must not outlive it installed.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { Installed().reset(); });
}

bool BlockedWindowInput::IsBlocked(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (window == nullptr || modal == nullptr || !modal->isVisible())
        return false;
    // A window the modal one is, or that stands over it (its boxes, its own dialogs), is free.
    int steps = 0;
    // This walks up the transient parents, and the 32-step cap ends the walk even if the parents
    // form a loop. For example, a message box whose parent is the modal dialog reaches the dialog
    // and stays free.
    for (const QWindow* w = window; w != nullptr && steps < 32; w = w->transientParent(), ++steps) {
        if (w == modal)
            return false;
    }
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    // Window-modal: it blocks the windows it stands over.
    steps = 0;
    // For example, take a window-modal dialog D over main window M. For M, the walk from D's
    // parent meets M, so M is blocked, while an unrelated top-level window is not.
    for (const QWindow* o = modal->transientParent(); o != nullptr && steps < 32; o = o->transientParent(), ++steps) {
        if (o == window)
            return true;
    }
    return false;
}

} // namespace SysPort
