#pragma once

#include "SysPortExport.h"

#include <functional>

class QObject;

namespace SysPort {

// The steps by which the client hands the keyboard on (to a window shown, back from a window
// closed, to a window the user came to) run a moment later on the event loop: after the window
// system has had its say. Each is counted until it has run or its context is gone, so that one
// can tell when the client has nothing of the kind left to do. GUI thread only.
class SYSPORT_EXPORT KeyboardSteps
{
public:
    // Runs `step` after `delayMs` on the event loop, unless `context` is destroyed first.
    static void Later(QObject* context, int delayMs, std::function<void()> step);
    // The steps scheduled and not yet run (nor dropped with their context).
    static int Pending();
};

} // namespace SysPort
