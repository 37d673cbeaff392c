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
    return done ? kept : QString();
}
