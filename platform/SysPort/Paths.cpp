#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QStandardPaths>

#include <unistd.h>

namespace SysPort {

namespace {
const char* const kAppFolder = "QX-Kavrin";

QString overrideRoot(const char* sub)
{
    const QString base = QString::fromLocal8Bit(qgetenv("QXK_DATA_DIR"));
    if (base.isEmpty())
        return {};
    return QDir::cleanPath(base + "/" + QLatin1String(sub));
}
} // namespace

bool Paths::MakePrivateDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Only the folders made here become private; an existing folder keeps the mode its owner chose.
    QStringList missing;
    for (QString dir = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(dir);
         dir = QFileInfo(dir).absolutePath()) {
        missing.prepend(dir);
        if (QFileInfo(dir).absolutePath() == dir)
            break;
    }
    if (!QDir().mkpath(path))
        return false;
    bool ok = true;
    for (const QString& dir : missing)
        ok = QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) && ok;
    return ok && QFileInfo(path).isDir();
}

bool Paths::MakeOwnPrivateDir(const QString& path)
{
    if (!MakePrivateDir(path))
        return false;
    const QFileInfo info(path);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                                            | QFileDevice::ExeOther;
    if (info.isSymLink() || info.ownerId() != ::getuid() || (info.permissions() & others) == 0)
        return true;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString Paths::UserDataRoot()
{
    QString root = overrideRoot("user");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/"
               + kAppFolder;
    root = QDir::cleanPath(root);
    MakeOwnPrivateDir(root);
    return root;
}

QString Paths::ProgramDataRoot()
{
    QString root = overrideRoot("program");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/"
               + kAppFolder;
    root = QDir::cleanPath(root);
    MakeOwnPrivateDir(root);
    return root;
}

} // namespace SysPort
