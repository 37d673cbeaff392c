#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QStandardPaths>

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

QString Paths::UserDataRoot()
{
    QString root = overrideRoot("user");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/"
               + kAppFolder;
    root = QDir::cleanPath(root);
    MakePrivateDir(root);
    return root;
}

QString Paths::ProgramDataRoot()
{
    QString root = overrideRoot("program");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/"
               + kAppFolder;
    root = QDir::cleanPath(root);
    MakePrivateDir(root);
    return root;
}

} // namespace SysPort
