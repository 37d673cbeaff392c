#pragma once

#include "SysPortExport.h"

namespace SysPort {

// Whether another program holds the keyboard, as the window manager says (the active window of
// the display). A window the client shows by itself at the end of work must not take the keyboard
// from a program the user types into. GUI thread only.
class SYSPORT_EXPORT KeyboardOwner
{
public:
    // True when the display's active window is a window of another program. False when it is one
    // of this process's windows, when there is none (a window of ours just closed), when it is
    // already gone, and off X (other platforms keep the keyboard in the application).
    static bool OtherProgramHasIt();
};

} // namespace SysPort
