#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// The two data roots. QXK_DATA_DIR, when set, holds both (user/ and program/) so a test or a
// demo can run against a scratch folder. Resolved and created (0700) at every call.
class SYSPORT_EXPORT Paths
{
public:
    static QString UserDataRoot();
    static QString ProgramDataRoot();
    // Creates the folder with its parents and restricts it to the owner; false when impossible.
    static bool MakePrivateDir(const QString& path);
};

} // namespace SysPort
