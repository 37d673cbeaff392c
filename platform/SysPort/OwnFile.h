#pragma once

#include "SysPortExport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct group;
struct passwd;

namespace SysPort {

// What stands at the path of one of the client's own files, found without opening it (opening a
// named pipe waits for a writer for good, a device gives what it likes), and the files the client
// refused to read or could not write, for the user to be told.
// Links are followed as the kernel does in a shared folder: a link in a sticky folder that others
// may write is followed only when it is the follower's own or the folder owner's; any other is
// refused, whatever the follower's rights (root too).
// Folders are trusted before anything in them is looked at, as a careful server trusts a user's
// key folder: from the root through the top the client was given (a data root's base, the
// simulated cameras' folder; AddTop) down to the file, every folder, link and the file itself must be the user's
// own or root's, and no folder may be written by others unless it is sticky (as /tmp: nobody can
// take another's entry there); a folder its group may write counts as open to others unless the
// group holds this user alone. Anything below a top reached through a link is held to the same.
// The path is walked one part at a time from the folder's descriptor, links read as the kernel
// resolves them (a relative one from its own folder, ".." from where it really is), so that what
// is checked is what is opened.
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
        Untrusted,    // a folder on the way, or the file, is another user's or open to others (why)
        ReadOnly,     // a regular file without the owner's right to write: left as it is
    };
    struct State
    {
        Kind kind = Missing;
        // Where the chain of links ends (path itself without a link); for ForeignLink the link.
        QString at;
        // The path was a symbolic link.
        bool linked = false;
        int errorNumber = 0;
        // Untrusted: why, in English (Reason).
        QString why;
        // The mode of what is there (Regular, ReadOnly).
        unsigned mode = 0;
    };

    // What stands at path, its folders checked from the top; never opens it.
    static State Check(const QString& path);
    // A file to be replaced as a whole: as Check, a regular file its owner may not write being
    // ReadOnly (it is left as it is).
    static State CheckWrite(const QString& path);

    // Opens path for flags (open(2)'s: O_RDONLY, O_RDWR | O_CREAT, O_WRONLY | O_APPEND, ...)
    // after the folders on the way were trusted, part by part from their descriptors: never
    // waits (O_NONBLOCK), never follows a link the rule refuses, and gives a descriptor only for
    // a regular file (O_TRUNC is done once that is known). A file made is the owner's only
    // (0600). -1 when refused, with state and the reason (Reason's words or the system's).
    static int Open(const QString& path, int flags, QString* reason, State* state = nullptr);
    // Open for Qt's file: file's name opened as Open does, with flags from mode (WriteOnly
    // without Append truncates, as QFile does), the descriptor handed to file (closed with it).
    // False with the reason, file closed.
    static bool OpenFile(QFile* file, QIODevice::OpenMode mode, QString* reason);
    // The folder at path, trusted as above, made with its missing parents (each the owner's only,
    // 0700) when make. A descriptor of the folder (O_PATH), -1 with the reason.
    static int OpenFolder(const QString& path, bool make, QString* reason);

    // Where a write of a file lands, found once: the folder that holds it (its descriptor, O_PATH),
    // the file's name there and what stood there at the look. Writes made through it (openat,
    // renameat, unlinkat: SaveFile, Open) act in the folder that was checked, whatever another
    // user moves or swaps on the way since. Copies share the descriptor, closed with the last.
    struct Place
    {
        std::shared_ptr<const int> folder;
        QByteArray name;
        // What stood at the name (at: the file's path, links followed).
        State state;
        // The file is held to the rule (below a top or a folder the user chose).
        bool checked = false;
        int Folder() const { return folder ? *folder : -1; }
        bool Valid() const { return Folder() >= 0; }
        // The folder's path as it was walked.
        QString FolderPath() const;
    };
    // The place of path, its folders trusted from the top as Check trusts them (a link at the end
    // followed as the rule allows; the folders on the way made, the owner's only, when make). False
    // with the reason (Reason's words, the system's for a missing folder) when refused; what stands
    // there is in place->state either way (a folder or a pipe there is found, not refused).
    static bool Locate(const QString& path, Place* place, QString* reason, bool make = false);
    // What stands at the place's name in its folder now, held to the rule as at the look: Missing,
    // Regular (mode set), Untrusted for another user's file below a chosen folder or a top, or
    // what else is there. A link where the look found none is Unreachable (EAGAIN): it changed.
    static State LookAgain(const Place& place);

    // Gives this user's own folder or regular file at path the mode (its permission bits),
    // through a descriptor of what the walk checked, never by name: a link in its place, or
    // anything swapped in meanwhile, is left as it is. False with the reason (Reason's words or
    // the system's) when refused or impossible.
    static bool SetMode(const QString& path, unsigned mode, QString* reason = nullptr);

    // A folder the client was given (by the environment): it, what lies below it and every
    // folder above it up to the root are held to the rule above, as strict-modes checks hold a
    // key folder (a parent another user may write lets that user put another top in its place).
    static void AddTop(const QString& top);
    // A folder the user chose for what the client saves (the pictures): what the client makes
    // below it is held to the rule (another user's link or folder there is refused); the folder
    // itself and its parents are the user's choice, looked at only for their links.
    static void AddChosen(const QString& folder);
    // What stands at path with every folder from the root down held to the rule, as though path
    // were a top: whether anybody else can move or replace what is there (why).
    static State CheckAsTop(const QString& path);
    static QStringList Tops();
    // Whose an entry is, as the rule sees it: tests name another user for a file of their own,
    // to check the refusal whoever runs them. Empty: the system's answer.
    using OwnerSeam = std::function<unsigned(const QString& path, unsigned owner)>;
    static void SetOwnerSeam(const OwnerSeam& seam);
    // Whether a group holds a user besides this one (root aside), as the rule sees it: a folder
    // that group may write is open to others. Tests name a group shared, whoever runs them.
    // Empty: the system's answer (the group's members, and who has it as primary group).
    using GroupSeam = std::function<bool(unsigned group)>;
    static void SetGroupSeam(const GroupSeam& seam);
    // The system's answer comes from the user database: a group whose members or whose users
    // cannot be learnt whole (an entry too large for any buffer, a lookup that fails, a database
    // that does not list this user) counts as shared. A group is looked up once, on a thread of
    // its own; a look waits for it a few seconds at most and counts the group shared meanwhile.
    // Tests give the database's calls (getgrgid_r, getpwuid_r, setpwent, getpwent_r, endpwent);
    // empty functions: the system's. Forgets what was looked up.
    struct UserDatabase
    {
        std::function<int(unsigned gid, struct group* entry, char* buffer, size_t size, struct group** found)> group;
        std::function<int(unsigned uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found)> user;
        std::function<void()> rewind;
        std::function<int(struct passwd* entry, char* buffer, size_t size, struct passwd** found)> next;
        std::function<void()> close;
    };
    static void SetUserDatabase(const UserDatabase& database);
    static bool GroupShared(unsigned group);
    // Called with the path a walk has just looked at, before anything is opened or changed
    // there: tests put something else in its place, to check that what is acted on is what was
    // looked at. Empty: nothing.
    using LookedSeam = std::function<void(const QString& path)>;
    static void SetLookedSeam(const LookedSeam& seam);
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

    // Keeps what a damaged file of the client's held (bytes) beside it as
    // "<path>.damaged-yyyyMMdd-HHmmss-zzz", the owner's only, before a fresh one takes its place.
    // Bytes kept there before are not kept again: that copy's name, with *earlier set. Gives the
    // name kept, empty with the reason when it could not be written (a read-only folder named so).
    static QString KeepAside(const QString& path, const QByteArray& bytes, QString* reason = nullptr, bool* earlier = nullptr);
    // The copy beside path that holds bytes, empty when none does.
    static QString KeptBefore(const QString& path, const QByteArray& bytes);
    static QString KeptName(const QString& path);

    // A file the client did not read or could not write: said in the log at once and to the user
    // at the start (or as soon as the window can). Notes not taken yet hold one entry per path and
    // action, with the latest reason.
    // What a note is about: one of the client's own files, the user's pictures being saved
    // (path: the folder they go to; said once for each cause, by the saver), a damaged file of
    // the client's kept aside (reason: the name it is kept under), or the folder crash reports
    // cannot be written to; or the folder the user chose for pictures, which others can change
    // (reason: why; said once when saving there starts).
    // A damaged file that could not be kept aside (reason: why) is left as it is.
    enum Subject { OwnFiles, Pictures, KeptAside, CrashReports, PicturesExposed, NotKeptAside };
    struct Note
    {
        QString path;
        QString reason;  // English; translated as it is shown
        bool write = false;
        Subject subject = OwnFiles;
    };
    static void Refused(const QString& path, const QString& reason, bool write, Subject subject = OwnFiles);
    // The notes made since the last call, in their order.
    static QList<Note> TakeNotes();
    // Called (from any thread) when a note is made; one listener, set by the window.
    static void SetNoteListener(void (*listener)());
};

} // namespace SysPort
