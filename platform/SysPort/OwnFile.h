#pragma once

#include "SysPortExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace SysPort {

// What stands at the path of one of the client's own files, found without opening it (opening a
// named pipe waits for a writer for good, a device gives what it likes), and the files the client
// refused to read or could not write, for the user to be told.
// Links are followed as the kernel does in a shared folder: a link in a sticky folder that others
// may write is followed only when it is the follower's own or the folder owner's; any other is
// refused, whatever the follower's rights (root too).
class SYSPORT_EXPORT OwnFile
{
public:
    enum Kind {
        Missing,      // nothing there, also at the end of a link (a write makes it)
        Regular,
        Folder,
        NamedPipe,
        Device,
        Socket,
        Other,
        LinkLoop,     // a loop of links, or a chain too long
        ForeignLink,  // a link of another user in a shared folder: not followed
        Unreachable,  // the system refused to look (errorNumber)
    };
    struct State
    {
        Kind kind = Missing;
        // Where the chain of links ends (path itself without a link); for ForeignLink the link.
        QString at;
        // The path was a symbolic link.
        bool linked = false;
        int errorNumber = 0;
    };

    static State Check(const QString& path);
    // Missing or a regular file: something the client may read, write or make.
    static bool Usable(const State& state) { return state.kind == Missing || state.kind == Regular; }
    // Why a path that is not Usable is not read or written, in English words the user's language
    // gets when it is shown (FailureText); empty when Usable.
    static QString Reason(const QString& path, const State& state);
    static QString Reason(const QString& path) { return Reason(path, Check(path)); }

    // Reads the whole file at path, never blocking on what is no regular file: false with the
    // reason (Reason's words, or the system's), bytes empty. A missing file is read as empty
    // with *missing set (when given).
    static bool Read(const QString& path, QByteArray* bytes, QString* reason, bool* missing = nullptr);

    // A file the client did not read or could not write: said in the log at once and to the user
    // at the start (or as soon as the window can). Notes not taken yet hold one entry per path and
    // action, with the latest reason.
    struct Note
    {
        QString path;
        QString reason;  // English; translated as it is shown
        bool write = false;
    };
    static void Refused(const QString& path, const QString& reason, bool write);
    // The notes made since the last call, in their order.
    static QList<Note> TakeNotes();
    // Called (from any thread) when a note is made; one listener, set by the window.
    static void SetNoteListener(void (*listener)());
};

} // namespace SysPort
