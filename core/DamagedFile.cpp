#include "DamagedFile.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

#include "OwnFile.h"

#include <sys/stat.h>
#include <unistd.h>

QString DamagedFile::KeptName(const QString& path)
{
    return SysPort::OwnFile::KeptName(path);
}

QString DamagedFile::Keep(const QString& path, bool move, QString* reason)
{
    QString why;
    if (reason == nullptr)
        reason = &why;
    // Only a regular file is kept: a copy of a named pipe would wait for good, one of a device
    // would be what the device gives. Moved is only a file of the client's own, never a link (the
    // user's way of keeping the file elsewhere) or another user's file. The file copied is the
    // one opened through its trusted folders (OwnFile), not a name looked up again.
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    if (state.kind != SysPort::OwnFile::Regular) {
        *reason = SysPort::OwnFile::Reason(path, state);
        return QString();
    }
    if (move) {
        struct stat info {};
        if (state.linked || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
            return QString();
        // In a trusted folder nobody else can put anything in the file's place meanwhile.
        const QString kept = KeptName(path);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0)
            return QString();
        SysPort::OwnFile::SetMode(kept, 0600);
        return kept;
    }
    QByteArray bytes;
    if (!SysPort::OwnFile::Read(path, &bytes, reason))
        return QString();
    // The copy is the owner's only; it holds what the file held.
    return SysPort::OwnFile::KeepAside(path, bytes, reason);
}
