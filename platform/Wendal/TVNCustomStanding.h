#pragma once

class QWidget;

// Where the client's boxes, notices, questions and loading windows stand: over the window they
// speak for. That is the client's topmost modal window, unless the window the caller named stands
// over that one: a box about work of the main window's, shown while Camera Settings is open,
// stands over Camera Settings, which it holds up. With no modal window up: the named window (its
// nearest shown owner), else the window the user works in, else the main window, else another
// shown window of the client (the monitor while the main window is hidden).
//
// The window manager is told that window as the owner (it keeps the window over it, raises it
// with it, never lays it under it), and while the window is shown the owner is chosen again when
// it hides or goes: the one it stood over, else by the same rule. A window following the client's
// shows (a loading window) is also chosen again when another window of the client shows (the
// dialog its work is for, shown after it, or the main window back from the monitor), and raised
// again after the user clicked or came back to a window of the client: not being modal, a window
// manager may leave it where it lay when it raises the window under it. GUI thread only.
class TVNCustomStanding
{
public:
    // The window `window` is to stand over now; `named` is the window its caller gave (may be
    // null). Null when the client shows no window it could stand over.
    static QWidget* OwnerFor(const QWidget* window, QWidget* named = nullptr);

    // Makes `window` (a box, dialog or loading window as it shows: from its show event, before
    // its native window maps) stand over the window the rule gives, and keeps it so until it
    // hides. Returns that window.
    static QWidget* Apply(QWidget* window, QWidget* named = nullptr, bool followShows = false);

    // The window it stands over; null for none.
    static QWidget* Owner(const QWidget* window);
};
