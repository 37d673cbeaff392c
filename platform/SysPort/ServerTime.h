#pragma once

#include "SysPortExport.h"

namespace SysPort {

// The display server's clock (X: milliseconds, as its input events are stamped), asked of it now;
// 0 where there is none to ask. GUI thread only.
class SYSPORT_EXPORT ServerTime
{
public:
    static unsigned long Now();
    // `stamp` (an input event's) comes before `since` on the server's clock, which wraps.
    static bool Before(unsigned long stamp, unsigned long since);
};

} // namespace SysPort
