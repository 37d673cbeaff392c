#pragma once

#include "SysPortExport.h"

class QWindow;

namespace SysPort {

// The window another one stands over (the window manager's "transient for"): kept over it, raised
// with it, never under it. Qt tells the window manager only as the window maps; a window already
// on the screen whose owner goes (a dialog closed under a box) is told here at once, so that it
// does not lie free under the client's other windows. GUI thread only.
class SYSPORT_EXPORT WindowOwner
{
public:
    // Sets `owner` (null: none of the client's) as the window `window` stands over.
    static void Set(QWindow* window, QWindow* owner);
};

} // namespace SysPort
