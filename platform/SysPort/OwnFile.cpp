#include "OwnFile.h"

#include "SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMap>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <deque>
#include <system_error>
#include <thread>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SysPort {

namespace {
// Never destroyed: a file may be refused while the process ends (the log store's last write).
QMutex& g_notesLock = *new QMutex;
QList<OwnFile::Note>& g_notes = *new QList<OwnFile::Note>;   // guarded by g_notesLock
void (*g_listener)() = nullptr;                              // guarded by g_notesLock

OwnFile::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return OwnFile::Regular;
    if (S_ISDIR(mode))
        return OwnFile::Folder;
    if (S_ISFIFO(mode))
        return OwnFile::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return OwnFile::Device;
    if (S_ISSOCK(mode))
        return OwnFile::Socket;
    return OwnFile::Other;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

namespace {
QMutex& g_rulesLock = *new QMutex;
QStringList& g_tops = *new QStringList;                           // guarded by g_rulesLock
QStringList& g_chosen = *new QStringList;                         // guarded by g_rulesLock
OwnFile::OwnerSeam& g_ownerSeam = *new OwnFile::OwnerSeam;        // guarded by g_rulesLock
OwnFile::GroupSeam& g_groupSeam = *new OwnFile::GroupSeam;        // guarded by g_rulesLock
OwnFile::LookedSeam& g_lookedSeam = *new OwnFile::LookedSeam;     // guarded by g_rulesLock
OwnFile::UserDatabase& g_userDatabase = *new OwnFile::UserDatabase;  // guarded by g_groupsLock
// Standard locks here: the lookup thread hands its answer over through them, and the thread checker
// sees these (it does not see inside Qt's).
std::mutex& g_groupsLock = *new std::mutex;
std::condition_variable& g_groupsKnown = *new std::condition_variable;
// Per group: true when it holds another user, absent while not known. Looked up once a group
// (the user database does not change under a running client in a way that matters here).
QMap<unsigned, bool>& g_groups = *new QMap<unsigned, bool>;       // guarded by g_groupsLock
QSet<unsigned>& g_groupsAsked = *new QSet<unsigned>;              // guarded by g_groupsLock
QSet<unsigned>& g_groupsSlow = *new QSet<unsigned>;               // guarded by g_groupsLock
quint64 g_groupsGeneration = 0;                                   // guarded by g_groupsLock
// Listing the user database is one stream per process: one listing at a time.
std::mutex& g_listingLock = *new std::mutex;

// How long a look waits for a group's members: the database may be a network's, and the look may
// be made on the window's thread. A group not known by then counts as shared for that look.
const int kGroupWaitMs = 3000;
// The largest buffer a single entry is given (a group of many thousand members fits).
const size_t kMaxEntryBuffer = size_t(16) << 20;

OwnFile::UserDatabase systemDatabase()
{
    OwnFile::UserDatabase db;
    db.group = [](unsigned gid, struct group* entry, char* buffer, size_t size, struct group** found) {
        return ::getgrgid_r(gid_t(gid), entry, buffer, size, found);
    };
    db.user = [](unsigned uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
        return ::getpwuid_r(uid_t(uid), entry, buffer, size, found);
    };
    db.rewind = [] { ::setpwent(); };
    db.next = [](struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
        return ::getpwent_r(entry, buffer, size, found);
    };
    db.close = [] { ::endpwent(); };
    return db;
}

// Calls lookup with a buffer grown while the answer is ERANGE; the answer's error number.
template<typename Lookup>
int withBuffer(std::vector<char>* buffer, Lookup lookup)
{
    for (;;) {
        const int error = lookup(buffer->data(), buffer->size());
        if (error != ERANGE)
            return error;
        if (buffer->size() >= kMaxEntryBuffer)
            return ERANGE;
        buffer->resize(buffer->size() * 4);
    }
}

// Whether the group holds a user other than me and root: a member named in the group, or a user
// whose primary group it is. Whatever could not be learnt counts as shared: a lookup that fails
// (an entry too large, the database unreachable, no such group) and a listing of the users that
// is not whole (a network database that lists nobody, or not this user).
bool lookUpGroup(const OwnFile::UserDatabase& db, unsigned group, unsigned me)
{
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (withBuffer(&buffer, [&](char* at, size_t size) { return db.user(me, &pw, at, size, &found); }) != 0 || found == nullptr)
        return true;
    const QByteArray myName(found->pw_name);
    struct group gr {};
    struct group* grFound = nullptr;
    std::vector<char> grBuffer(65536);
    if (withBuffer(&grBuffer, [&](char* at, size_t size) { return db.group(group, &gr, at, size, &grFound); }) != 0
        || grFound == nullptr)
        return true;
    for (char** member = grFound->gr_mem; member != nullptr && *member != nullptr; ++member) {
        const QByteArray name(*member);
        if (name != myName && name != "root")
            return true;
    }
    std::lock_guard<std::mutex> listing(g_listingLock);
    bool others = false;
    bool meListed = false;
    bool whole = true;
    db.rewind();
    while (!others) {
        struct passwd entry {};
        struct passwd* next = nullptr;
        const int error = withBuffer(&buffer, [&](char* at, size_t size) { return db.next(&entry, at, size, &next); });
        if (error != 0 || next == nullptr) {
            whole = error == 0 || error == ENOENT;
            break;
        }
        meListed = meListed || next->pw_uid == me;
        others = next->pw_gid == group && next->pw_uid != me && next->pw_uid != 0;
    }
    db.close();
    return others || !whole || !meListed;
}

bool groupHoldsOthers(gid_t group, uid_t me)
{
    std::unique_lock<std::mutex> lock(g_groupsLock);
    const unsigned key = unsigned(group);
    if (!g_groups.contains(key) && !g_groupsAsked.contains(key)) {
        // Looked up on a thread of its own, so that the look waits a bounded time.
        g_groupsAsked.insert(key);
        const OwnFile::UserDatabase db = g_userDatabase.group ? g_userDatabase : systemDatabase();
        const quint64 generation = g_groupsGeneration;
        try {
            std::thread([db, key, me, generation] {
                const bool others = lookUpGroup(db, key, unsigned(me));
                std::lock_guard<std::mutex> done(g_groupsLock);
                if (generation != g_groupsGeneration)
                    return;
                g_groups.insert(key, others);
                g_groupsAsked.remove(key);
                g_groupsSlow.remove(key);
                g_groupsKnown.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to look it up on: not known, so shared; a later look tries again.
            g_groupsAsked.remove(key);
            return true;
        }
    }
    // A group that kept one look waiting keeps no other: shared until its answer comes.
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(g_groupsSlow.contains(key) ? 0 : kGroupWaitMs);
    if (!g_groupsKnown.wait_until(lock, deadline, [key] { return g_groups.contains(key); })) {
        g_groupsSlow.insert(key);
        return true;
    }
    return g_groups.value(key);
}

const int kMaxLinks = 40;

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { const int fd = m_fd; m_fd = -1; return fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QString joined(const QString& folder, const QByteArray& name)
{
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + QFile::decodeName(name);
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

struct Part
{
    QByteArray name;
    bool checked;   // below a top: held to the rule
    bool last;      // the file itself (or what stands for it after a link)
};

void pushParts(std::deque<Part>* todo, const QByteArray& path, bool checked, bool last)
{
    const QList<QByteArray> names = path.split('/');
    std::deque<Part> parts;
    for (const QByteArray& name : names) {
        if (!name.isEmpty() && name != ".")
            parts.push_back(Part{name, checked, false});
    }
    if (!parts.empty())
        parts.back().last = last;
    todo->insert(todo->begin(), parts.begin(), parts.end());
}

// Where a walk ended: the folder holding the last part (a descriptor), its name there, and what
// stands there (exists false: nothing yet).
struct Walked
{
    Fd folder;
    QByteArray name;
    struct stat info {};
    bool exists = false;
    bool checked = false;
};

struct Rule
{
    uid_t me = ::geteuid();
    OwnFile::OwnerSeam seam;
    OwnFile::GroupSeam groupSeam;
    OwnFile::LookedSeam looked;
    // A folder open to others: they may write it, or a group holding another user may, and it is
    // not sticky (where nobody can move another's entry).
    bool openToOthers(const struct stat& info) const
    {
        if (!S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX))
            return false;
        if (info.st_mode & S_IWOTH)
            return true;
        if (!(info.st_mode & S_IWGRP))
            return false;
        return groupSeam ? groupSeam(unsigned(info.st_gid)) : groupHoldsOthers(info.st_gid, me);
    }
    unsigned owner(const QString& path, const struct stat& info) const
    {
        return seam ? seam(path, unsigned(info.st_uid)) : unsigned(info.st_uid);
    }
    bool trusted(unsigned owner) const { return owner == unsigned(me) || owner == 0; }
};

bool untrusted(OwnFile::State* state, const QString& at, const QString& why)
{
    state->kind = OwnFile::Untrusted;
    state->at = at;
    state->why = why;
    return false;
}

bool failed(OwnFile::State* state, const QString& at, OwnFile::Kind kind, int error)
{
    state->kind = kind;
    state->at = at;
    state->errorNumber = error;
    return false;
}

// Walks path from the root, one part at a time from the folder's descriptor. The last part is
// followed when it is a link (the rule allowing), never opened. make: missing folders on the way
// are made, the owner's only.
// The depth of the highest folder of folders that holds absolute (itself too when within), -1
// when none does.
int depthIn(const QString& absolute, const QStringList& folders, bool within)
{
    int found = -1;
    for (const QString& folder : folders) {
        const bool below = absolute.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
        if (below || (within && absolute == folder)) {
            const int depth = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
            found = found < 0 ? depth : qMin(found, depth);
        }
    }
    return found;
}

bool walk(const QString& path, bool make, Walked* out, OwnFile::State* state, bool asTop = false)
{
    Rule rule;
    QStringList tops;
    QStringList chosen;
    {
        QMutexLocker lock(&g_rulesLock);
        rule.seam = g_ownerSeam;
        rule.groupSeam = g_groupSeam;
        rule.looked = g_lookedSeam;
        tops = g_tops;
        chosen = g_chosen;
    }
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    // Below a top every folder from the root down is held to the rule, the top's parents too: a
    // parent another user may write lets that user move the top away and put another in its place.
    const bool underTop = asTop || depthIn(absolute, tops, true) > 0;
    std::deque<Part> todo;
    pushParts(&todo, QFile::encodeName(absolute), underTop, true);
    // Below a folder the user chose, what the client makes there is held to the rule; the folder
    // itself and its parents are the user's choice.
    const int chosenDepth = underTop ? -1 : depthIn(absolute, chosen, false);
    for (int i = chosenDepth; i >= 0 && i < int(todo.size()); ++i)
        todo[size_t(i)].checked = true;

    Fd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return failed(state, QStringLiteral("/"), OwnFile::Unreachable, errno);
    QString text = QStringLiteral("/");
    struct stat folderInfo {};
    if (::fstat(folder.get(), &folderInfo) != 0)
        return failed(state, text, OwnFile::Unreachable, errno);
    if (underTop) {
        if (!rule.trusted(rule.owner(text, folderInfo)))
            return untrusted(state, text, QStringLiteral("The folder %1 is another user's").arg(text));
        if (rule.openToOthers(folderInfo))
            return untrusted(state, text, QStringLiteral("Others may write the folder %1").arg(text));
    }
    int links = 0;
    while (!todo.empty()) {
        const Part part = todo.front();
        todo.pop_front();
        if (part.name == "..") {
            // As the kernel does: the parent of where the walk really is.
            Fd up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (up.get() < 0 || ::fstat(up.get(), &folderInfo) != 0)
                return failed(state, text, OwnFile::Unreachable, errno);
            folder.reset(up.release());
            text = parentOf(text);
            if (part.last)
                return failed(state, text, OwnFile::Folder, 0);
            continue;
        }
        const QString at = joined(text, part.name);
        Fd entry(::openat(folder.get(), part.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (entry.get() < 0 || ::fstat(entry.get(), &info) != 0) {
            const int error = errno;
            if (error != ENOENT)
                return failed(state, at, OwnFile::Unreachable, error);
            if (part.last) {
                out->folder.reset(folder.release());
                out->name = part.name;
                out->exists = false;
                out->checked = part.checked;
                state->at = at;
                state->kind = OwnFile::Missing;
                if (rule.looked)
                    rule.looked(at);
                return true;
            }
            if (!make) {
                // Where the file would be: the rest of the path below the missing folder.
                QString rest = at;
                for (const Part& below : todo)
                    rest = below.name == ".." ? parentOf(rest) : joined(rest, below.name);
                state->at = rest;
                state->kind = OwnFile::Missing;
                return false;
            }
            if (::mkdirat(folder.get(), part.name.constData(), 0700) != 0 && errno != EEXIST)
                return failed(state, at, OwnFile::Unreachable, errno);
            todo.push_front(part);
            continue;
        }
        const unsigned owner = rule.owner(at, info);
        if (S_ISLNK(info.st_mode)) {
            // The kernel's rule for shared folders: in a sticky folder others may write, a link
            // is followed only when it is the follower's or the folder owner's.
            const unsigned folderOwner = rule.owner(text, folderInfo);
            if ((folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH) && owner != unsigned(rule.me)
                && owner != folderOwner)
                return failed(state, at, OwnFile::ForeignLink, 0);
            if (part.checked && !rule.trusted(owner))
                return untrusted(state, at, QStringLiteral("The link %1 is another user's, which is not followed").arg(at));
            if (++links > kMaxLinks)
                return failed(state, absolute, OwnFile::LinkLoop, ELOOP);
            QByteArray target(4096, '\0');
            const ssize_t n = ::readlinkat(entry.get(), "", target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size())
                return failed(state, at, OwnFile::Unreachable, n < 0 ? errno : ENAMETOOLONG);
            target.truncate(int(n));
            if (part.last)
                state->linked = true;
            if (target.startsWith('/')) {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.get() < 0 || ::fstat(folder.get(), &folderInfo) != 0)
                    return failed(state, at, OwnFile::Unreachable, errno);
                text = QStringLiteral("/");
            }
            // What a link below a top names is held to the rule, wherever it is.
            pushParts(&todo, target, part.checked, part.last);
            if (part.last && todo.empty())
                return failed(state, text, OwnFile::Folder, 0);
            continue;
        }
        if (part.checked) {
            if (!rule.trusted(owner))
                return untrusted(state, at, S_ISDIR(info.st_mode) ? QStringLiteral("The folder %1 is another user's").arg(at)
                                                                 : QStringLiteral("The file is another user's"));
            if (rule.openToOthers(info))
                return untrusted(state, at, QStringLiteral("Others may write the folder %1").arg(at));
        }
        if (part.last) {
            out->folder.reset(folder.release());
            out->name = part.name;
            out->info = info;
            out->exists = true;
            out->checked = part.checked;
            state->at = at;
            state->kind = kindOf(info.st_mode);
            state->mode = unsigned(info.st_mode);
            if (rule.looked)
                rule.looked(at);
            return true;
        }
        if (!S_ISDIR(info.st_mode))
            return failed(state, at, OwnFile::Unreachable, ENOTDIR);
        Fd next(::openat(folder.get(), part.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat nextInfo {};
        if (next.get() < 0 || ::fstat(next.get(), &nextInfo) != 0)
            return failed(state, at, OwnFile::Unreachable, errno);
        if (nextInfo.st_dev != info.st_dev || nextInfo.st_ino != info.st_ino) {
            // Changed between the look and the step: looked at again.
            todo.push_front(part);
            if (++links > kMaxLinks)
                return failed(state, at, OwnFile::Unreachable, EAGAIN);
            continue;
        }
        folder.reset(next.release());
        folderInfo = nextInfo;
        text = at;
    }
    // The path named the root itself.
    return failed(state, text, OwnFile::Folder, 0);
}
} // namespace

OwnFile::State OwnFile::Check(const QString& path)
{
    State state;
    Walked walked;
    walk(path, false, &walked, &state);
    return state;
}

OwnFile::State OwnFile::CheckWrite(const QString& path)
{
    State state = Check(path);
    if (state.kind == Regular && !(state.mode & S_IWUSR))
        state.kind = ReadOnly;
    return state;
}

int OwnFile::Open(const QString& path, int flags, QString* reason, State* stateOut)
{
    State state;
    Walked walked;
    const bool create = flags & O_CREAT;
    auto refuse = [&](const State& at) {
        if (reason != nullptr)
            *reason = at.kind == Missing ? systemReason(ENOENT) : Reason(path, at);
        if (stateOut != nullptr)
            *stateOut = at;
        return -1;
    };
    const bool truncate = flags & O_TRUNC;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        state = State();
        // The folders a file is made in are made with it (the owner's only).
        if (!walk(path, create, &walked, &state) || (!walked.exists && !create))
            return refuse(state);
        if (walked.exists && !S_ISREG(walked.info.st_mode))
            return refuse(state);
        // A file the walk found missing is made here and nowhere else: what another user put in
        // its place meanwhile (in a folder others may write) is not opened but looked at again.
        const int exclusive = walked.exists ? 0 : O_EXCL;
        fd = ::openat(walked.folder.get(), walked.name.constData(),
                      (flags & ~O_TRUNC) | exclusive | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && exclusive != 0 && errno == EEXIST && attempt < 3)
            continue;
        break;
    }
    if (fd < 0) {
        state.kind = errno == ELOOP ? LinkLoop : Unreachable;
        state.errorNumber = errno;
        return refuse(state);
    }
    // What was put there since the look is looked at again before a byte moves.
    struct stat info {};
    Rule rule;
    {
        QMutexLocker lock(&g_rulesLock);
        rule.seam = g_ownerSeam;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || (walked.exists && (info.st_dev != walked.info.st_dev || info.st_ino != walked.info.st_ino))) {
        ::close(fd);
        state.kind = S_ISREG(info.st_mode) ? Unreachable : kindOf(info.st_mode);
        state.errorNumber = EAGAIN;
        return refuse(state);
    }
    if (walked.checked && !rule.trusted(rule.owner(state.at, info))) {
        ::close(fd);
        untrusted(&state, state.at, QStringLiteral("The file is another user's"));
        return refuse(state);
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        state.kind = Unreachable;
        state.errorNumber = error;
        return refuse(state);
    }
    // A regular file never waits; the rest of the client writes it as any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    state.kind = Regular;
    state.mode = unsigned(info.st_mode);
    if (stateOut != nullptr)
        *stateOut = state;
    return fd;
}

bool OwnFile::OpenFile(QFile* file, QIODevice::OpenMode mode, QString* reason)
{
    int flags = O_RDONLY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags = O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags = O_WRONLY | O_CREAT;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if ((mode & QIODevice::Truncate) || ((mode & QIODevice::WriteOnly) && !(mode & QIODevice::ReadOnly)))
        flags |= O_TRUNC;
    QString why;
    const int fd = Open(file->fileName(), flags, &why);
    if (fd < 0) {
        if (reason != nullptr)
            *reason = why;
        return false;
    }
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (reason != nullptr)
            *reason = file->errorString();
        ::close(fd);
        return false;
    }
    return true;
}

int OwnFile::OpenFolder(const QString& path, bool make, QString* reason)
{
    State state;
    Walked walked;
    if (!walk(path, make, &walked, &state) || (!walked.exists && !make)) {
        if (reason != nullptr)
            *reason = state.kind == Missing ? systemReason(ENOENT) : Reason(path, state);
        return -1;
    }
    if (!walked.exists && ::mkdirat(walked.folder.get(), walked.name.constData(), 0700) != 0 && errno != EEXIST) {
        if (reason != nullptr)
            *reason = systemReason(errno);
        return -1;
    }
    const int fd = ::openat(walked.folder.get(), walked.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (reason != nullptr)
            *reason = systemReason(errno == ELOOP ? ENOTDIR : errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (walked.exists && (info.st_dev != walked.info.st_dev || info.st_ino != walked.info.st_ino)) {
        ::close(fd);
        if (reason != nullptr)
            *reason = systemReason(EAGAIN);
        return -1;
    }
    return fd;
}

QString OwnFile::Place::FolderPath() const
{
    return parentOf(state.at);
}

bool OwnFile::Locate(const QString& path, Place* place, QString* reason, bool make)
{
    *place = Place();
    Walked walked;
    const bool found = walk(path, make, &walked, &place->state);
    if (!found) {
        if (reason != nullptr)
            *reason = place->state.kind == Missing ? systemReason(ENOENT) : Reason(path, place->state);
        return false;
    }
    const int fd = walked.folder.release();
    place->folder = std::shared_ptr<const int>(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
    place->name = walked.name;
    place->checked = walked.checked;
    return true;
}

OwnFile::State OwnFile::LookAgain(const Place& place)
{
    State state;
    state.at = place.state.at;
    state.linked = place.state.linked;
    if (!place.Valid()) {
        state.kind = Unreachable;
        state.errorNumber = EBADF;
        return state;
    }
    struct stat info {};
    if (::fstatat(place.Folder(), place.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        state.kind = errno == ENOENT ? Missing : Unreachable;
        state.errorNumber = errno == ENOENT ? 0 : errno;
        return state;
    }
    if (S_ISLNK(info.st_mode)) {
        state.kind = Unreachable;
        state.errorNumber = EAGAIN;
        return state;
    }
    state.kind = kindOf(info.st_mode);
    state.mode = unsigned(info.st_mode);
    if (place.checked) {
        Rule rule;
        {
            QMutexLocker lock(&g_rulesLock);
            rule.seam = g_ownerSeam;
            rule.groupSeam = g_groupSeam;
        }
        if (!rule.trusted(rule.owner(state.at, info)))
            untrusted(&state, state.at, S_ISDIR(info.st_mode) ? QStringLiteral("The folder %1 is another user's").arg(state.at)
                                                              : QStringLiteral("The file is another user's"));
    }
    return state;
}

bool OwnFile::SetMode(const QString& path, unsigned mode, QString* reason)
{
    State state;
    Walked walked;
    const auto refuse = [&](const QString& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    if (!walk(path, false, &walked, &state) || !walked.exists)
        return refuse(state.kind == Missing ? systemReason(ENOENT) : Reason(path, state));
    // The path itself is never followed: a link is the user's way of keeping a file elsewhere.
    if (state.linked)
        return refuse(systemReason(ELOOP));
    if (!S_ISREG(walked.info.st_mode) && !S_ISDIR(walked.info.st_mode))
        return refuse(Reason(path, state));
    Rule rule;
    {
        QMutexLocker lock(&g_rulesLock);
        rule.seam = g_ownerSeam;
    }
    if (rule.owner(state.at, walked.info) != unsigned(rule.me))
        return refuse(QStringLiteral("The file is another user's"));
    // Opened for reading where the owner may read it (fchmod needs a real descriptor); else a
    // descriptor of the entry itself, changed through its /proc name, which names that entry
    // and nothing put in its place since.
    Fd fd(::openat(walked.folder.get(), walked.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    bool pathOnly = false;
    if (fd.get() < 0 && errno == EACCES) {
        fd.reset(::openat(walked.folder.get(), walked.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        pathOnly = true;
    }
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return refuse(systemReason(errno == ELOOP ? EAGAIN : errno));
    if (info.st_dev != walked.info.st_dev || info.st_ino != walked.info.st_ino)
        return refuse(systemReason(EAGAIN));
    const mode_t bits = mode_t(mode) & 07777;
    const int done = pathOnly ? ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(fd.get())).constData(), bits)
                              : ::fchmod(fd.get(), bits);
    if (done != 0)
        return refuse(systemReason(errno));
    return true;
}

void OwnFile::AddTop(const QString& top)
{
    if (top.isEmpty())
        return;
    const QString clean = QDir::cleanPath(QDir(top).absolutePath());
    if (clean == QLatin1String("/"))
        return;
    QMutexLocker lock(&g_rulesLock);
    if (!g_tops.contains(clean))
        g_tops.append(clean);
}

void OwnFile::AddChosen(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == QLatin1String("/"))
        return;
    QMutexLocker lock(&g_rulesLock);
    if (!g_chosen.contains(clean))
        g_chosen.append(clean);
}

OwnFile::State OwnFile::CheckAsTop(const QString& path)
{
    State state;
    Walked walked;
    walk(path, false, &walked, &state, true);
    return state;
}

QStringList OwnFile::Tops()
{
    QMutexLocker lock(&g_rulesLock);
    return g_tops;
}

void OwnFile::SetOwnerSeam(const OwnerSeam& seam)
{
    QMutexLocker lock(&g_rulesLock);
    g_ownerSeam = seam;
}

void OwnFile::SetLookedSeam(const LookedSeam& seam)
{
    QMutexLocker lock(&g_rulesLock);
    g_lookedSeam = seam;
}

void OwnFile::SetGroupSeam(const GroupSeam& seam)
{
    QMutexLocker lock(&g_rulesLock);
    g_groupSeam = seam;
}

void OwnFile::SetUserDatabase(const UserDatabase& database)
{
    std::lock_guard<std::mutex> lock(g_groupsLock);
    g_userDatabase = database;
    g_groups.clear();
    g_groupsAsked.clear();
    g_groupsSlow.clear();
    ++g_groupsGeneration;
}

bool OwnFile::GroupShared(unsigned group)
{
    GroupSeam seam;
    {
        QMutexLocker lock(&g_rulesLock);
        seam = g_groupSeam;
    }
    return seam ? seam(group) : groupHoldsOthers(gid_t(group), ::geteuid());
}

QString OwnFile::Reason(const QString& path, const State& state)
{
    Q_UNUSED(path)
    switch (state.kind) {
    case Missing:
    case Regular:
        return QString();
    case Folder:
        return systemReason(EISDIR);
    case LinkLoop:
        return systemReason(ELOOP);
    case Unreachable:
        return systemReason(state.errorNumber);
    case ForeignLink:
        return QStringLiteral("A link of another user in a folder others may write, which is not followed");
    case Untrusted:
        return state.why;
    case ReadOnly:
        return QStringLiteral("A read-only file, left as it is");
    default:
        break;
    }
    if (state.linked)
        return QStringLiteral("Not a regular file but a link to %1").arg(state.at);
    switch (state.kind) {
    case NamedPipe:
        return QStringLiteral("Not a regular file but a named pipe");
    case Device:
        return QStringLiteral("Not a regular file but a device");
    case Socket:
        return QStringLiteral("Not a regular file but a socket");
    default:
        return QStringLiteral("Not a regular file");
    }
}

bool OwnFile::Read(const QString& path, QByteArray* bytes, QString* reason, bool* missing)
{
    bytes->clear();
    if (missing != nullptr)
        *missing = false;
    State state;
    QString why;
    const int fd = Open(path, O_RDONLY, &why, &state);
    if (fd < 0) {
        if (state.kind == Missing) {
            if (missing != nullptr)
                *missing = true;
            return true;
        }
        *reason = why;
        return false;
    }
    QFile file;
    bool ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (ok) {
        *bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
        if (!ok) {
            *reason = file.errorString();
            bytes->clear();
        }
    } else {
        *reason = file.errorString();
        ::close(fd);
    }
    return ok;
}

QString OwnFile::KeptName(const QString& path)
{
    return path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QString OwnFile::KeptBefore(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden)) {
        const QString kept = folder.filePath(name);
        if (QFileInfo(kept).size() != bytes.size())
            continue;
        QByteArray held;
        QString why;
        if (Read(kept, &held, &why) && held == bytes)
            return kept;
    }
    return QString();
}

QString OwnFile::KeepAside(const QString& path, const QByteArray& bytes, QString* reason, bool* earlier)
{
    if (earlier != nullptr)
        *earlier = false;
    // The same damaged bytes are kept once, whatever number of starts finds them again (a file
    // that cannot be replaced stays as it is).
    const QString before = KeptBefore(path, bytes);
    if (!before.isEmpty()) {
        if (earlier != nullptr)
            *earlier = true;
        return before;
    }
    const QString kept = KeptName(path);
    SaveFile file(kept);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.Commit()) {
        if (reason != nullptr) {
            const QString folder = QFileInfo(path).absolutePath();
            // The system's words for a folder the user may not write say nothing of the folder.
            if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
                *reason = QStringLiteral("The folder %1 is read-only").arg(folder);
            else
                *reason = file.errorString().isEmpty() ? systemReason(EIO) : file.errorString();
        }
        file.Cancel();
        return QString();
    }
    return kept;
}

void OwnFile::Refused(const QString& path, const QString& reason, bool write, Subject subject)
{
    void (*listener)() = nullptr;
    {
        QMutexLocker lock(&g_notesLock);
        bool known = false;
        for (Note& note : g_notes) {
            if (note.path == path && note.write == write && note.subject == subject) {
                note.reason = reason;
                known = true;
            }
        }
        if (!known)
            g_notes.append(Note{path, reason, write, subject});
        listener = g_listener;
    }
    qWarning("%s %s: %s",
             subject == Pictures          ? "Could not save pictures in"
             : subject == PicturesExposed ? "Another user can change the pictures saved in"
             : subject == KeptAside       ? "Kept aside the damaged"
             : subject == NotKeptAside    ? "Could not keep aside the damaged"
             : write                ? "Could not write"
                                    : "Did not read",
             qUtf8Printable(path), qUtf8Printable(reason));
    if (listener != nullptr)
        listener();
}

QList<OwnFile::Note> OwnFile::TakeNotes()
{
    QMutexLocker lock(&g_notesLock);
    QList<Note> notes;
    notes.swap(g_notes);
    return notes;
}

void OwnFile::SetNoteListener(void (*listener)())
{
    QMutexLocker lock(&g_notesLock);
    g_listener = listener;
}

} // namespace SysPort
