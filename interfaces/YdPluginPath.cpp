/*
 * Finds plug-in libraries beside the executable and loads them with QPluginLoader. A root instance
 * is returned only when it answers the requested interface id. The four-argument LoadPluginFile
 * does the work: it checks the id in the library's metadata before instantiating anything, then
 * checks the instance with qt_metacast. The other overloads only build the path or drop the
 * reported file and reason.
 */
#include "YdPluginPath.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPluginLoader>

namespace Yd {

// Example: with the executable in "/opt/app", base name "Foo" gives "/opt/app/Foo"; prefix and
// suffix are left to the loader.
QString PluginFilePath(const QString& baseName)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + baseName;
}

// The file and reason reports go to locals and are discarded.
QObject* LoadPluginFile(const QString& filePath, const char* iid)
{
    QString file;
    QString why;
    return LoadPluginFile(filePath, iid, &file, &why);
}

QObject* LoadPluginFile(const QString& filePath, const char* iid, QString* file, QString* why)
{
    file->clear();
    why->clear();
    // A null id or an empty path fails at once, with both reports left empty.
    if (iid == nullptr || filePath.isEmpty())
        return nullptr;
    QPluginLoader loader(filePath);
    // Where the library is looked for: its name as the loader resolves it.
    const QFileInfo given(filePath);
    *file = given.dir().filePath(QStringLiteral("lib") + given.fileName() + QStringLiteral(".so"));
    // Example: "/opt/app/Foo" is first guessed as "/opt/app/libFoo.so"; the loader's own resolved
    // name replaces the guess when it has one.
    if (!loader.fileName().isEmpty())
        *file = loader.fileName();
    // The file counts as missing only when neither that name nor the path as given exists.
    if (!QFileInfo::exists(*file) && !QFileInfo::exists(filePath)) {
        *why = QStringLiteral("the file is missing");
        return nullptr;
    }
    // Check the id in the metadata first: a foreign library is never initialised. A root with
    // more than one interface lists the others under MetaData/"Interfaces".
    const QJsonObject meta = loader.metaData();
    const QLatin1String wanted(iid);
    const bool declared = meta.value(QStringLiteral("IID")).toString() == wanted
        || meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Interfaces"))
               .toArray().contains(QJsonValue(QString(wanted)));
    // Empty metadata means the library could not be read at all, so the loader's error string
    // becomes the reason.
    if (!declared) {
        *why = meta.isEmpty() ? loader.errorString() : QStringLiteral("it is another kind of plug-in");
        return nullptr;
    }
    QObject* root = loader.instance();
    // A root that does not cast to the id is refused even though its metadata declared it.
    if (root == nullptr || root->qt_metacast(iid) == nullptr) {
        *why = root == nullptr ? loader.errorString() : QStringLiteral("it is another kind of plug-in");
        return nullptr;
    }
    return root;
}

QObject* LoadPlugin(const QString& baseName, const char* iid)
{
    return LoadPluginFile(PluginFilePath(baseName), iid);
}

}
