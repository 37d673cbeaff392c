#include "Paths.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace SysPort {

namespace {
const char* const kAppFolder = "QX-Kavrin";

QString overrideRoot(const char* sub)
{
    const QString base = QString::fromLocal8Bit(qgetenv("QXK_DATA_DIR"));
    if (base.isEmpty())
        return {};
    // The folder named is the top the client's folders are trusted from.
    OwnFile::AddTop(base);
    return QDir::cleanPath(base + "/" + QLatin1String(sub));
}

QString standardRoot(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    OwnFile::AddTop(base);
    return base + "/" + kAppFolder;
}
// A lock file names the process that holds it (process id, program, host, one a line): it is
// stale when that process is gone from this host. One that names nobody is stale once old.
bool lockIsStale(const QString& path, bool old)
{
    QString reason;
    const int fd = OwnFile::Open(path, O_RDONLY, &reason);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return old;
    const QByteArray host = lines.value(2).trimmed();
    char ours[256] = {};
    if (!host.isEmpty() && (::gethostname(ours, sizeof ours - 1) != 0 || host != QByteArray(ours)))
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The path is the user's own folder or file, its folders trusted, itself no link: its mode may
// be changed.
bool ownAndTrusted(const QString& path)
{
    const OwnFile::State state = OwnFile::Check(path);
    return (state.kind == OwnFile::Folder || state.kind == OwnFile::Regular) && !state.linked;
}
} // namespace

int Paths::MakePrivate(const QStringList& roots, bool recursive)
{
    QStringList paths;
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        // Nothing is changed below a folder that is not trusted, nor through a link.
        if (!ownAndTrusted(root))
            continue;
        paths << root;
        const QFileInfo info(root);
        if (!recursive || info.isSymLink() || !info.isDir())
            continue;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    int changed = 0;
    for (const QString& path : qAsConst(paths)) {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) == 0)
            continue;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            continue;
        // Changed through a descriptor of what the walk checked: nothing put in its place since.
        if (OwnFile::SetMode(path, unsigned(info.st_mode & 07700)))
            ++changed;
    }
    return changed;
}

QString Paths::PrivateOnceMarkName() { return QStringLiteral(".own-files-private"); }

bool Paths::MakeOwnFilesPrivateOnce(const QString& root, const QStringList& names)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return false;
    const QString mark = QDir(root).filePath(PrivateOnceMarkName());
    if (QFileInfo::exists(mark))
        return false;
    const QDir dir(root);
    QStringList paths;
    for (const QString& name : dir.entryList(names, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        paths << dir.filePath(name);
    MakePrivate(paths, true);
    // The root with them, not what else it holds: an earlier version left it open as well.
    if (!QFileInfo(root).isSymLink())
        MakePrivate({root}, false);
    SaveFile file(mark);
    if (file.open()) {
        file.write("The client's own files in this folder were made readable by their owner only.\n");
        file.Commit();
    }
    return true;
}

QStringList Paths::RemoveSaveLeftovers(const QString& folder, const QStringList& fileNames, int staleSecs)
{
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-staleSecs);
    QStringList removed;
    // Nothing is removed from a folder that is not trusted.
    if (OwnFile::Check(folder).kind != OwnFile::Folder)
        return removed;
    const QDir dir(folder);
    // A file kept elsewhere through a symbolic link is written beside its target: what a write
    // of it left is there, named after the target.
    QList<QPair<QDir, QStringList>> places{{dir, fileNames}};
    for (const QString& fileName : fileNames) {
        const QString path = dir.filePath(fileName);
        const QString target = SaveFile::Resolved(path);
        if (target == path)
            continue;
        const QFileInfo at(target);
        places.append({at.dir(), {at.fileName()}});
    }
    for (const auto& place : qAsConst(places)) {
        const bool here = place.first == dir;
        if (!here && OwnFile::Check(place.first.path()).kind != OwnFile::Folder)
            continue;
        for (const QString& name : place.first.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            bool matches = false;
            for (const QString& fileName : place.second)
                matches = matches || SaveFile::IsLeftoverOf(name, fileName);
            if (!matches)
                continue;
            const QString path = place.first.filePath(name);
            struct stat info {};
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
                || info.st_uid != ::getuid())
                continue;
            const bool old = QDateTime::fromSecsSinceEpoch(info.st_mtime, Qt::UTC) < staleBefore;
            const bool stale = name.endsWith(QLatin1String(".lock")) ? lockIsStale(path, old) : old;
            if (stale && QFile::remove(path) && !removed.contains(here ? name : path))
                removed.append(here ? name : path);
        }
    }
    return removed;
}

bool Paths::MakePrivateDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Only the folders made here become private; an existing folder keeps the mode its owner
    // chose. Each is trusted before anything is made in it (OwnFile).
    const int fd = OwnFile::OpenFolder(path, true, nullptr);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString Paths::UserDataRoot()
{
    QString root = overrideRoot("user");
    if (root.isEmpty())
        root = standardRoot(QStandardPaths::GenericDataLocation);
    root = QDir::cleanPath(root);
    MakePrivateDir(root);
    return root;
}

QString Paths::ProgramDataRoot()
{
    QString root = overrideRoot("program");
    if (root.isEmpty())
        root = standardRoot(QStandardPaths::GenericConfigLocation);
    root = QDir::cleanPath(root);
    MakePrivateDir(root);
    return root;
}

} // namespace SysPort
