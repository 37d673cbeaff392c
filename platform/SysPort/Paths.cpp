#include "Paths.h"

#include <QDir>
#include <QFile>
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
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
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
