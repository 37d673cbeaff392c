#pragma once

#include "SysPortExport.h"

#include <QPoint>

#include <functional>

class QWindow;

namespace SysPort {

// Qt drops the window manager's close (Alt+F4, a taskbar's close) and the clicks for a window that
// a modal window blocks before any event of the application sees them: the main window's close
// button under a dialog does nothing, whatever the client would make of it. Here they are told to
// a listener first (Qt still drops them after). On X only; elsewhere nothing is told. GUI thread.
class SYSPORT_EXPORT BlockedWindowInput
{
public:
    enum class Kind { Close, LeftRelease };
    // `at` is the place of a release in the window (device independent); none for a close.
    using Listener = std::function<void(QWindow* window, Kind kind, QPoint at)>;

    // One listener for the application; an empty one stops the telling.
    static void SetListener(Listener listener);

    // A modal window of the client blocks `window` (the rule Qt applies to its input).
    static bool IsBlocked(const QWindow* window);
};

} // namespace SysPort
