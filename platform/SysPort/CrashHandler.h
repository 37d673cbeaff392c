#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// On a fatal signal writes a text report "<dir>/<app>_<version>_<yyyyMMddhhmmss>.DMP" (local
// time) with the signal, process, thread and a backtrace, then lets the process die by the
// same signal.
class SYSPORT_EXPORT CrashHandler
{
public:
    static bool Install(const QString& dumpDir, const QString& appName, const QString& version);
    static bool IsInstalled();
    // "<dir>/<app>_<version>_" as prepared by Install (empty before).
    static QString PathPrefix();
    // A crash that follows from the display's loss (the window system's library on a connection
    // that is gone) is no fault of the program: when lost() says the display has gone (it says
    // so itself; system calls only) the process ends with status, without a report.
    using DisplayLost = bool (*)();
    static void EndQuietlyAfter(DisplayLost lost, int status);
};

} // namespace SysPort
