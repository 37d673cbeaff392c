#pragma once

// Drives the client from a thread of its own, as a person at the display does: it looks at the
// windows on the GUI thread and clicks and types through the X server (xdotool), while the GUI
// thread runs the client's event loops, the modal ones among them. For the tests under a window
// manager (WindowManagerDisplay).

#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <QtX11Extras/QX11Info>

#include <functional>
#include <vector>

#include <cstdlib>
#include <xcb/xcb.h>

#include "KeyboardSteps.h"

class Hand
{
public:
    explicit Hand(QString display) : m_display(std::move(display)) {}

    // Runs on the GUI thread.
    template <typename Look>
    static auto OnGui(Look look) -> decltype(look())
    {
        decltype(look()) result{};
        QMetaObject::invokeMethod(qApp, [&] { result = look(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    // Runs `act` on the GUI thread.
    static void Do(const std::function<void()>& act) { QMetaObject::invokeMethod(qApp, act, Qt::BlockingQueuedConnection); }

    // True once `done` (looked at on the GUI thread) holds; false after the time, the failure
    // naming what was waited for and what `seen` tells of what came instead.
    bool WaitFor(const std::function<bool()>& done, const QString& what, int timeoutMs = 30000,
                 const std::function<QString()>& seen = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (!OnGui(done)) {
            if (clock.elapsed() > timeoutMs) {
                Fail(QStringLiteral("waited %1 ms for %2%3")
                         .arg(timeoutMs)
                         .arg(what, seen ? QStringLiteral(" (%1)").arg(OnGui(seen)) : QString()));
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    // A click where `where` (looked at on the GUI thread) finds a place, once it finds one.
    bool ClickAt(const std::function<bool(QPoint*)>& where, const QString& what, int button = 1)
    {
        QPoint at;
        if (!WaitFor([&] { return where(&at); }, what + QStringLiteral(" shown")))
            return false;
        // The window it is in settles first: the client and the window manager have handed the
        // keyboard on (a click at once lands while they still do, which no person meets). Looked at
        // again after it.
        return Settled(QStringLiteral("before the click on %1").arg(what))
               && WaitFor([&] { return where(&at); }, what + QStringLiteral(" shown"))
               && Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QString::number(button)});
    }

    // A click on the middle of the widget, once it is shown in a window the display shows.
    bool Click(const std::function<QWidget*()>& find, const QString& what, int button = 1)
    {
        return ClickAt(
            [&](QPoint* at) {
                QWidget* w = find();
                if (w == nullptr || !w->isVisible() || !w->isEnabled() || !Exposed(w))
                    return false;
                *at = w->mapToGlobal(w->rect().center());
                return true;
            },
            what, button);
    }

    // Waits until the display has its keyboard on the window of the widget `find` gives: the
    // window manager has handed it there, as a user sees by the window in front.
    bool DisplayKeyboardOn(const std::function<QWidget*()>& find, const QString& what, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const WId id = OnGui([&] {
                QWidget* w = find();
                return w != nullptr && w->isVisible() && Exposed(w) ? w->window()->effectiveWinId() : WId(0);
            });
            QByteArray focused;
            if (id != 0 && Xdo({QStringLiteral("getwindowfocus")}, &focused) && focused.trimmed().toULongLong() == id)
                return true;
            if (clock.elapsed() > timeoutMs) {
                Fail(QStringLiteral("waited %1 ms for %2 to have the display's keyboard").arg(timeoutMs).arg(what));
                return false;
            }
            QThread::msleep(20);
        }
    }

    // The widget's window is on the screen.
    static bool Exposed(const QWidget* w)
    {
        const QWindow* handle = w != nullptr && w->window() != nullptr ? w->window()->windowHandle() : nullptr;
        return handle != nullptr && handle->isExposed();
    }

    bool Type(const QString& text)
    {
        return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    bool Key(const QString& key) { return Xdo({QStringLiteral("key"), key}); }

    bool Xdo(const QStringList& arguments, QByteArray* output = nullptr)
    {
        return Run(QStringLiteral("xdotool"), arguments, output);
    }

    // Another program on the display (xdotool, xprop, xev's window): its output, or a failure.
    bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(env);
        tool.start(program, arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            tool.kill();
            tool.waitForFinished(5000);
            Fail(QStringLiteral("%1 %2 failed: %3")
                     .arg(program, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAllStandardError())));
            return false;
        }
        if (output != nullptr)
            *output = tool.readAllStandardOutput();
        return true;
    }

    // A message to the window manager about `window`, as a taskbar or pager sends it (to the
    // display's root window); handled in order with every request sent to it before.
    bool AskWindowManager(WId window, const char* message, const std::vector<uint32_t>& data)
    {
        return OwnConnection([&](xcb_connection_t* connection, xcb_window_t root) {
            const xcb_atom_t atom = Atom(connection, message);
            if (atom == XCB_ATOM_NONE) {
                Fail(QStringLiteral("no atom %1").arg(QLatin1String(message)));
                return false;
            }
            Send(connection, root, xcb_window_t(window), atom, data);
            // Sent before the steps go on: a request answered has passed every request before it.
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            return true;
        });
    }

    // The window manager's word on the display's active window (the root's _NET_ACTIVE_WINDOW) set
    // to `window`, as a window manager busy elsewhere still says the window it focused before:
    // it sets it again with its next change of the keyboard.
    bool SayActiveWindow(const QByteArray& window)
    {
        bool ok = false;
        const uint32_t id = window.trimmed().toUInt(&ok);
        if (!ok) {
            Fail(QStringLiteral("no window id in \"%1\"").arg(QString::fromLatin1(window)));
            return false;
        }
        return OwnConnection([&](xcb_connection_t* connection, xcb_window_t root) {
            const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
            if (active == XCB_ATOM_NONE) {
                Fail(QStringLiteral("no atom _NET_ACTIVE_WINDOW"));
                return false;
            }
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &id);
            // Set before the steps go on.
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            return true;
        });
    }

    // What the client and the window manager were to do about a change is done: the client has
    // no keyboard hand-over left to run and has sent what it asked of the display, and the window
    // manager has handled it (and every request before it). Then once more for the client, for
    // what the window manager's answer gave it to do.
    bool Settled(const QString& when)
    {
        const auto clientDone = [] {
            if (SysPort::KeyboardSteps::Pending() != 0)
                return false;
            // A request answered on the client's connection: every one before it is at the display.
            if (xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr)
                free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            return true;
        };
        return WaitFor(clientDone, QStringLiteral("the client's keyboard hand-over done %1").arg(when))
               && WindowManagerRoundTrip(when)
               && WaitFor(clientDone, QStringLiteral("the client's keyboard hand-over done %1").arg(when));
    }

    // The window manager has handled every request sent to it before: it has told a fresh window
    // of the test's own (never mapped) the frame it would give it, asked after them. The window
    // manager handles its requests in order.
    bool WindowManagerRoundTrip(const QString& when)
    {
        return OwnConnection([&](xcb_connection_t* connection, xcb_window_t root) {
            const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
            const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
            if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) {
                Fail(QStringLiteral("no atoms for the frame extents"));
                return false;
            }
            const xcb_window_t probe = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
            Send(connection, root, probe, request, {});
            QElapsedTimer clock;
            clock.start();
            bool told = false;
            while (!told && clock.elapsed() < 30000) {
                xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    connection, xcb_get_property(connection, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
                told = reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16;
                free(reply);
                if (!told)
                    QThread::msleep(10);
            }
            xcb_destroy_window(connection, probe);
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            if (!told)
                Fail(QStringLiteral("waited 30000 ms for the window manager to handle the requests sent %1").arg(when));
            return told;
        });
    }

    QString Failure() const { return m_failure; }
    void SetRound(int round, int rounds)
    {
        m_round = round;
        m_rounds = rounds;
    }

    // The first failure is kept, with where the client and the window manager have the keyboard.
    void Fail(const QString& what)
    {
        if (!m_failure.isEmpty())
            return;
        // Kept while the look below runs its tools (a failure of theirs does not take its place).
        m_failure = what;
        QByteArray focused;
        const bool known = Xdo({QStringLiteral("getwindowfocus")}, &focused);
        const WId id = focused.trimmed().toULongLong();
        const QString holder = OnGui([id] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->internalWinId() == id)
                    return QLatin1String(w->metaObject()->className()) + (w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
            return QStringLiteral("window 0x%1, none of the client's").arg(id, 0, 16);
        });
        const QString round = m_round > 0 ? QStringLiteral("round %1 of %2: ").arg(m_round).arg(m_rounds) : QString();
        m_failure = QStringLiteral("%1%2; %3; the window manager's focus: %4")
                        .arg(round, what, OnGui(&KeyboardState), known ? holder : QStringLiteral("unknown"));
    }

    QString Display() const { return m_display; }

private:
    // Where the client has the keyboard.
    static QString KeyboardState()
    {
        auto name = [](const QWidget* w) {
            if (w == nullptr)
                return QStringLiteral("none");
            return QStringLiteral("%1%2").arg(QLatin1String(w->metaObject()->className()),
                                              w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        };
        const QWindow* focus = QGuiApplication::focusWindow();
        return QStringLiteral("the client's active window: %1, its focus window: %2, its focus widget: %3")
            .arg(name(QApplication::activeWindow()),
                 focus == nullptr ? QStringLiteral("none")
                                  : focus->objectName() + (focus->isVisible() ? QString() : QStringLiteral(" (hidden)")),
                 name(QApplication::focusWidget()));
    }

    // `use` on a connection of the test's own to the display, closed after it.
    bool OwnConnection(const std::function<bool(xcb_connection_t*, xcb_window_t)>& use)
    {
        xcb_connection_t* connection = xcb_connect(m_display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            Fail(QStringLiteral("no connection of its own to %1").arg(m_display));
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const bool done = use(connection, screen->root);
        xcb_disconnect(connection);
        return done;
    }

    static xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    static void Send(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                     const std::vector<uint32_t>& data)
    {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        for (size_t i = 0; i < data.size() && i < 5; ++i)
            message.data.data32[i] = data[i];
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }

    QString m_display;
    QString m_failure;
    int m_round = 0;
    int m_rounds = 0;
};
