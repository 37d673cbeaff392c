#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// On a fatal signal writes a text report "<dir>/<app>_<version>_<yyyyMMddhhmmss>.DMP" (local
// time) with the signal, process, thread and a backtrace, then lets the process die by the
// same signal. The folder is trusted as the client's own (OwnFile) when the handler is installed
// and the report made in that folder only (never through a link put there later); when it is
// refused or the report cannot be made there, the report goes to standard error, saying where
// it could not be written.
class SYSPORT_EXPORT CrashHandler
{
public:
    // True when the handler is installed; refusal: why the folder cannot take reports (empty
    // when it can).
    static bool Install(const QString& dumpDir, const QString& appName, const QString& version, QString* refusal = nullptr);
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
