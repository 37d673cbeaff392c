#include "OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

OwnFile::State OwnFile::Check(const QString& path)
{
    State state;
    QString at = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QByteArray name = QFile::encodeName(at);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0) {
            state.at = at;
            state.kind = errno == ENOENT ? Missing : Unreachable;
            state.errorNumber = errno == ENOENT ? 0 : errno;
            return state;
        }
        if (!S_ISLNK(info.st_mode)) {
            state.at = at;
            state.kind = kindOf(info.st_mode);
            return state;
        }
        state.linked = true;
        // The kernel's rule for shared folders: in a sticky folder others may write, a link is
        // followed only when it is the follower's or the folder owner's (else anyone could point
        // the client's writes at the user's other files).
        const QString folder = QFileInfo(at).absolutePath();
        struct stat parent {};
        if (::stat(QFile::encodeName(folder).constData(), &parent) == 0 && (parent.st_mode & S_ISVTX)
            && (parent.st_mode & S_IWOTH) && info.st_uid != ::geteuid() && info.st_uid != parent.st_uid) {
            state.at = at;
            state.kind = ForeignLink;
            return state;
        }
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            state.at = at;
            state.kind = Unreachable;
            state.errorNumber = n < 0 ? errno : ENAMETOOLONG;
            return state;
        }
        target.truncate(int(n));
        // As the system follows a link: a relative target counts from the link's folder.
        const QString next = QFile::decodeName(target);
        at = QDir::isAbsolutePath(next) ? QDir::cleanPath(next) : QDir::cleanPath(QDir(folder).filePath(next));
    }
    state.at = path;
    state.kind = LinkLoop;
    state.errorNumber = ELOOP;
    return state;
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
    const State state = Check(path);
    if (state.kind == Missing) {
        if (missing != nullptr)
            *missing = true;
        return true;
    }
    if (state.kind != Regular) {
        *reason = Reason(path, state);
        return false;
    }
    // Opened where the check found it, without waiting: what was put there since the check is
    // looked at again before a byte is read.
    const int fd = ::open(QFile::encodeName(state.at).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *reason = systemReason(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        State now = state;
        now.kind = kindOf(info.st_mode);
        *reason = Reason(path, now);
        ::close(fd);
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

void OwnFile::Refused(const QString& path, const QString& reason, bool write)
{
    void (*listener)() = nullptr;
    {
        QMutexLocker lock(&g_notesLock);
        bool known = false;
        for (Note& note : g_notes) {
            if (note.path == path && note.write == write) {
                note.reason = reason;
                known = true;
            }
        }
        if (!known)
            g_notes.append(Note{path, reason, write});
        listener = g_listener;
    }
    qWarning("%s %s: %s", write ? "Could not write" : "Did not read", qUtf8Printable(path), qUtf8Printable(reason));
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
