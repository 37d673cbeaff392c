/*
 * Chooses the folder a file dialog opens in: the requested path when it leads to a usable folder,
 * else the remembered folder, documents, then home. Start, Remember and Forget share one
 * mutex-guarded remembered folder.
 */
#include "FileDialogFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace SysPort {

namespace {

struct Last
{
    QMutex lock;
    QString folder;
};

Last& last()
{
    static Last l;
    return l;
}

bool InProgramFolder(const QString& folder)
{
    if (QCoreApplication::instance() == nullptr)
        return false;
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    // The added slash keeps a sibling such as "/opt/app2" from counting as inside "/opt/app".
    return folder == program || folder.startsWith(program + QLatin1Char('/'));
}

// The folder a path names (itself when it is one, else the one it lies in), empty when that does
// not exist or is the program's.
QString UsableFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.isAbsolute())
        return QString();
    // A file's path gives its folder: "/home/u/a.txt" yields "/home/u".
    const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    if (!QFileInfo(folder).isDir() || InProgramFolder(folder))
        return QString();
    return folder;
}

} // namespace

QString FileDialogFolder::Start(const QString& requested)
{
    // The request is returned as given, so a named file still reaches the dialog.
    if (!UsableFolder(requested).isEmpty())
        return requested;
    QString remembered;
    {
        // Only the copy is made under the lock; the checks below run without it.
        QMutexLocker l(&last().lock);
        remembered = last().folder;
    }
    for (const QString& candidate :
         {remembered, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()}) {
        const QString folder = UsableFolder(candidate);
        if (!folder.isEmpty())
            return folder;
    }
    // Home is returned even when it failed the checks.
    return QDir::homePath();
}

void FileDialogFolder::Remember(const QString& chosen)
{
    const QString folder = UsableFolder(chosen);
    // An unusable choice leaves the earlier remembered folder in place.
    if (folder.isEmpty())
        return;
    QMutexLocker l(&last().lock);
    last().folder = folder;
}

void FileDialogFolder::Forget()
{
    QMutexLocker l(&last().lock);
    last().folder.clear();
}

} // namespace SysPort
