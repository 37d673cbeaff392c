#include "DamagedFile.h"

#include <QDateTime>
#include <QFile>

QString DamagedFile::KeptName(const QString& path)
{
    return path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QString DamagedFile::Keep(const QString& path, bool move)
{
    const QString kept = KeptName(path);
    const bool done = move ? QFile::rename(path, kept) : QFile::copy(path, kept);
    if (!done)
        return QString();
    // A copy takes the mode of a file an earlier version left open; it holds what the file held.
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return kept;
}
