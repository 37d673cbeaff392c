#include "FolderLock.h"

#include "OwnFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SysPort {

FolderLock::FolderLock(const QString& folder)
    : m_folder(folder)
{
}

FolderLock::~FolderLock() { Release(); }

QString FolderLock::FileName() { return QStringLiteral(".in-use"); }

bool FolderLock::Acquire()
{
    if (m_fd >= 0)
        return true;
    m_heldElsewhere = false;
    if (m_folder.isEmpty())
        return false;
    // Opened through its trusted folders: another user's link named like the lock is not followed.
    const QString path = QDir(m_folder).filePath(FileName());
    QString reason;
    OwnFile::State state;
    const int fd = OwnFile::Open(path, O_RDWR | O_CREAT, &reason, &state);
    if (fd < 0) {
        // What the rule refused is said; a folder without the right to write is said by the
        // writes that fail in it.
        if (state.kind != OwnFile::Unreachable && state.kind != OwnFile::Missing)
            OwnFile::Refused(path, reason, true);
        return false;
    }
    int rc = 0;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    // The holder's process id, for whoever looks at the folder.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // Only a note: the lock is what counts.
    }
    m_fd = fd;
    return true;
}

void FolderLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace SysPort
