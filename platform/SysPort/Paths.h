#pragma once

#include "SysPortExport.h"

#include <QString>
#include <QStringList>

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

    // Restricts everything of this user under root (root too) to its owner: folders lose the
    // group's and others' rights, and so do files (a 0644 file becomes 0600). Symbolic links are
    // not followed; entries of other users are left alone. Gives how many entries were changed.
    static int MakeContentsPrivate(const QString& root);

    // Removes what writes that replace a file in one step left in folder when they were
    // interrupted (a kill, a crash, a power cut between writing and renaming). templates name the
    // leftovers: "XXXXXX" stands for the six random letters or digits of a temporary name, "*"
    // for any text. A leftover that a client running now may still be writing is never removed:
    // a temporary file only once nobody has written it for staleSecs (a save takes
    // milliseconds), a lock file ("*.lock") only once the process that took it is gone. Only
    // this user's regular files are removed. Gives the names removed.
    static QStringList RemoveWriteLeftovers(const QString& folder, const QStringList& templates, int staleSecs = 60);
};

} // namespace SysPort
