#pragma once

#include "SysPortExport.h"

namespace SysPort {

// Qt's X11 platform ends the process with exit() from inside the event loop when the display
// goes away (the virtual display killed, the X session ended). exit() then runs the static
// destructors and unloads the plug-ins under a still living application object, whose widgets
// they delete: a crash. While armed, such an exit runs the given last work and ends the process
// at once with the status exit() was called with; the program's own return from main disarms it
// first. Only the last work set counts; it runs at most once.
class SYSPORT_EXPORT InnerExitGuard
{
public:
    using LastWork = void (*)(int status);
    static void Arm(LastWork lastWork);
    // Armed for the start, before the plug-ins are loaded: exit() is left as it is (its handlers
    // registered later would run first), and only EndNow ends the process with the last work. A
    // later Arm takes exit() over.
    static void ArmForStart(LastWork lastWork);
    static void Disarm();
    // While armed: the last work, then the process ends at once with status; else nothing. For
    // the moment an inner exit is known to come, before exit() runs the handlers registered
    // after Arm (they run before its own).
    static void EndNow(int status);
    static bool IsArmed();
};

} // namespace SysPort
