/*
 * Writes a file through a temporary file in the target's folder, then moves it into place. open
 * either takes a place found before or locates the path, refuses targets Refusal rejects, and
 * creates a fresh hidden name relative to the folder's descriptor before handing that descriptor
 * to QFile. Commit and CommitNew both go through Finish, which looks at the target again, flushes
 * and syncs, then renames over it or links beside it. Cancel and the destructor remove the
 * temporary file. m_temporary is non-empty only while that file exists, and m_committed blocks any
 * further open or Cancel.
 */
#include "SaveFile.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SysPort {

namespace {
// The default mark, also used by Mark, TemporaryTemplate and IsLeftoverOf, so these names and the
// leftover pattern agree.
const char kMark[] = ".qxk-saving-";
}

// An empty mark falls back to kMark; m_target stays empty, so Target resolves the path afresh
// until open runs.
SaveFile::SaveFile(const QString& path, const QByteArray& mark)
    : m_path(path)
    , m_mark(mark.isEmpty() ? QByteArray(kMark) : mark)
{
}

// The place is already located, so open looks again instead of locating, and Target answers for
// this place from the start.
SaveFile::SaveFile(const OwnFile::Place& place)
    : m_path(place.state.at)
    , m_target(place.state.at)
    , m_place(place)
    , m_mark(kMark)
{
}

QString SaveFile::Resolved(const QString& path)
{
    const OwnFile::State state = OwnFile::Check(path);
    // For the kinds listed, or when no end was found, the caller gets the path back unchanged
    // rather than an empty one.
    if (state.kind == OwnFile::ForeignLink || state.kind == OwnFile::LinkLoop || state.kind == OwnFile::Untrusted
        || state.kind == OwnFile::Unreachable || state.at.isEmpty())
        return path;
    return state.at;
}

bool SaveFile::IsDanglingLink(const QString& path)
{
    const OwnFile::State state = OwnFile::Check(path);
    return state.linked && state.kind == OwnFile::Missing;
}

QString SaveFile::Refusal(const OwnFile::State& state)
{
    OwnFile::State judged = state;
    // Only the owner's write bit is checked here; a regular file without it counts as read-only
    // before Usable judges it.
    if (judged.kind == OwnFile::Regular && !(judged.mode & S_IWUSR))
        judged.kind = OwnFile::ReadOnly;
    if (OwnFile::Usable(judged))
        return QString();
    const QString reason = OwnFile::Reason(state.at, judged);
    // An empty reason from OwnFile becomes a fixed message, so a refusal never leaves errorString
    // empty.
    return reason.isEmpty() ? QStringLiteral("Not a regular file") : reason;
}

void SaveFile::Fail(const QString& reason)
{
    setErrorString(reason);
}

bool SaveFile::open(OpenMode flags)
{
    // One SaveFile writes once: it will not open again while open or after a commit.
    if (isOpen() || m_committed)
        return false;
    OwnFile::State now;
    if (m_place.Valid()) {
        now = OwnFile::LookAgain(m_place);
    } else {
        QString why;
        if (!OwnFile::Locate(m_path, &m_place, &why)) {
            Fail(why);
            return false;
        }
        now = m_place.state;
    }
    // In both branches m_target follows the place's recorded end, not the fresh look in now.
    m_target = m_place.state.at;
    const QString refusal = Refusal(now);
    if (!refusal.isEmpty()) {
        Fail(refusal);
        return false;
    }
    // Made in the folder looked at, under a name nothing stood at: never over another's file,
    // never through a link.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    int fd = -1;
    QByteArray name;
    // Only EEXIST retries, up to 100 names. For a place named "a.txt" with the default mark, a
    // name is ".a.txt.qxk-saving-" plus 6 letters drawn from 62.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = '.' + m_place.name + m_mark;
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
        // O_CREAT with O_EXCL and O_NOFOLLOW fails on anything already at the name, a link
        // included, instead of opening it; 0600 keeps it to the owner.
        fd = ::openat(m_place.Folder(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST) {
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (fd < 0) {
        Fail(QString::fromLocal8Bit(std::strerror(EEXIST)));
        return false;
    }
    m_temporary = name;
    setFileName(m_place.FolderPath() + QLatin1Char('/') + QFile::decodeName(name));
    // The reason is taken before Fail and the cleanup, and the file is removed again, so a failed
    // open leaves nothing behind.
    if (!QFile::open(fd, flags, QFileDevice::AutoCloseHandle)) {
        const QString reason = errorString();
        ::close(fd);
        ::unlinkat(m_place.Folder(), m_temporary.constData(), 0);
        m_temporary.clear();
        Fail(reason);
        return false;
    }
    return true;
}

SaveFile::~SaveFile()
{
    if (!m_committed)
        Cancel();
}

QString SaveFile::Target() const
{
    // Looked at once, by the open: before it, where a write would land now.
    return m_target.isEmpty() ? Resolved(m_path) : m_target;
}

QString SaveFile::Mark() { return QLatin1String(kMark); }

QString SaveFile::TemporaryTemplate(const QString& path)
{
    const QFileInfo info(path);
    // For example, "/home/u/a.txt" gives "/home/u/.a.txt.qxk-saving-XXXXXX".
    return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + Mark() + QStringLiteral("XXXXXX"));
}

bool SaveFile::IsLeftoverOf(const QString& name, const QString& fileName)
{
    // Anchored, so the whole name must match, e.g. ".a.txt.qxk-saving-aB3x9Z", optionally followed
    // by ".lock" or a second six-character part.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1Char('.') + fileName + Mark())
        + QStringLiteral("[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6}|\\.lock)?")));
    return pattern.match(name).hasMatch();
}

bool SaveFile::Commit()
{
    return Finish(true, nullptr);
}

bool SaveFile::CommitNew(bool* existed)
{
    return Finish(false, existed);
}

bool SaveFile::Finish(bool replace, bool* existed)
{
    // Cleared first, so every failure path that does not set it reports false.
    if (existed != nullptr)
        *existed = false;
    if (!isOpen() || m_temporary.isEmpty()) {
        // An error left by an earlier failure, such as a refused open, is kept rather than
        // replaced by EBADF.
        if (errorString().isEmpty() || error() == NoError)
            Fail(QString::fromLocal8Bit(std::strerror(EBADF)));
        return false;
    }
    // Looked at again in its folder: what was put there since the open (a folder, a pipe, a link,
    // another user's file) is not replaced.
    const OwnFile::State now = OwnFile::LookAgain(m_place);
    // For CommitNew, anything at the name stops the write, but existed is true only when it is a
    // regular file.
    if (!replace && now.kind != OwnFile::Missing) {
        Cancel();
        if (existed != nullptr)
            *existed = now.kind == OwnFile::Regular;
        Fail(QString::fromLocal8Bit(std::strerror(EEXIST)));
        return false;
    }
    const QString refusal = Refusal(now);
    if (!refusal.isEmpty()) {
        Cancel();
        Fail(refusal);
        return false;
    }
    // The data is flushed and synced before the name changes, so the target is swapped only once
    // the bytes are on disk.
    if (!flush()) {
        const QString reason = errorString();
        Cancel();
        Fail(reason);
        return false;
    }
    if (::fsync(handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Cancel();
        Fail(reason);
        return false;
    }
    close();
    const int folder = m_place.Folder();
    int done = 0;
    if (replace) {
        done = ::renameat(folder, m_temporary.constData(), folder, m_place.name.constData());
    } else {
        // A link, not a rename: a file made meanwhile by another writer is kept.
        done = ::linkat(folder, m_temporary.constData(), folder, m_place.name.constData(), 0);
        if (done != 0 && errno == EEXIST && existed != nullptr)
            *existed = true;
    }
    // Saved at once, because the unlinkat below may overwrite errno.
    const int failure = errno;
    // After linkat the temporary name is a second name of the same file and is removed either way;
    // after a failed rename the temporary file is dropped.
    if (done != 0 || !replace) {
        ::unlinkat(folder, m_temporary.constData(), 0);
        m_temporary.clear();
        if (done != 0) {
            Fail(QString::fromLocal8Bit(std::strerror(failure)));
            return false;
        }
    }
    m_temporary.clear();
    // Marks the write as done, so the destructor skips Cancel and open refuses.
    m_committed = true;
    return true;
}

void SaveFile::Cancel()
{
    if (isOpen())
        close();
    // Removal goes through the folder's descriptor, and only when a place is known.
    if (!m_temporary.isEmpty() && m_place.Valid())
        ::unlinkat(m_place.Folder(), m_temporary.constData(), 0);
    m_temporary.clear();
}

} // namespace SysPort
