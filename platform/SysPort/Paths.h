#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// The two data roots. QXK_DATA_DIR, when set, holds both (user/ and program/) so a test or a
// demo can run against a scratch folder. Resolved, created and kept at 0700 at every call.
class SYSPORT_EXPORT Paths
{
public:
    static QString UserDataRoot();
    static QString ProgramDataRoot();
    // Creates the folder with its parents and restricts it to the owner; false when impossible.
    static bool MakePrivateDir(const QString& path);
    // MakePrivateDir for a folder that belongs to the program (a data root): found wider, it is
    // restricted to the owner too. A symbolic link or another user's folder is left alone.
    static bool MakeOwnPrivateDir(const QString& path);
};

} // namespace SysPort
