#include "DamagedFile.h"

#include <QDateTime>
#include <QFile>

#include "OwnFile.h"

#include <sys/stat.h>
#include <unistd.h>

QString DamagedFile::KeptName(const QString& path)
{
    return path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QString DamagedFile::Keep(const QString& path, bool move)
{
    // Only a regular file is kept: a copy of a named pipe would wait for good, one of a device
    // would be what the device gives. Moved is only a file of the client's own, never a link (the
    // user's way of keeping the file elsewhere) or another user's file.
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    if (state.kind != SysPort::OwnFile::Regular)
        return QString();
    if (move) {
        struct stat info {};
        if (state.linked || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
            return QString();
    }
    const QString kept = KeptName(path);
    const bool done = move ? QFile::rename(path, kept) : QFile::copy(path, kept);
    if (!done)
        return QString();
    // A copy takes the mode of a file an earlier version left open; it holds what the file held.
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return kept;
}
