#pragma once

#include "SysPortExport.h"

#include <QString>
#include <QStringList>

namespace SysPort {

// The two data roots. QXK_DATA_DIR, when set, holds both (user/ and program/) so a test or a
// demo can run against a scratch folder. Resolved at every call; made private (0700) when it is
// created there, else left at the mode its owner gave it.
class SYSPORT_EXPORT Paths
{
public:
    static QString UserDataRoot();
    static QString ProgramDataRoot();
    // Creates the folder with its parents and restricts it to the owner; false when impossible.
    static bool MakePrivateDir(const QString& path);

    // Restricts this user's entries to their owner: folders lose the group's and others' rights,
    // and so do files (a 0644 file becomes 0600). A folder's contents are restricted with it
    // when recursive. Symbolic links are not followed; entries of other users are left alone.
    // Gives how many entries were changed.
    static int MakePrivate(const QStringList& paths, bool recursive);

    // Closes, once per data root, what an earlier version of the client left open in it: the
    // client's own files there (names, folders whose contents are all its own). A mark in the
    // root says it was done; later starts look at nothing else, so their cost does not grow with
    // what the user keeps in the root (saved pictures, exports). names: patterns ("*" for any
    // text) of entries of root; a folder is closed with its contents, and so is root itself
    // (not its other contents). Gives whether it ran now.
    static bool MakeOwnFilesPrivateOnce(const QString& root, const QStringList& names);
    static QString PrivateOnceMarkName();

    // Removes what writes of the client's own files (fileNames) that were cut short (a kill, a
    // crash, a power cut between writing and renaming) left in folder: only names with the
    // client's mark (SaveFile::IsLeftoverOf), never a copy the user made, whatever its name. A
    // leftover that a client running now may still be writing is never removed: a temporary
    // file only once nobody has written it for staleSecs (a save takes milliseconds), a lock
    // file only once the process that took it is gone. Only this user's regular files are
    // removed. A file of fileNames that is a symbolic link has its leftovers beside its target,
    // where they are looked for too. Gives the names removed (with their folders when elsewhere).
    static QStringList RemoveSaveLeftovers(const QString& folder, const QStringList& fileNames, int staleSecs = 60);
};

} // namespace SysPort
