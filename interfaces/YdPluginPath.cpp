#include "YdPluginPath.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPluginLoader>

namespace Yd {

QString PluginFilePath(const QString& baseName)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + baseName;
}

QObject* LoadPluginFile(const QString& filePath, const char* iid)
{
    if (iid == nullptr || filePath.isEmpty())
        return nullptr;
    QPluginLoader loader(filePath);
    // Check the id in the metadata first: a foreign library is never initialised. A root with
    // more than one interface lists the others under MetaData/"Interfaces".
    const QJsonObject meta = loader.metaData();
    const QLatin1String wanted(iid);
    const bool declared = meta.value(QStringLiteral("IID")).toString() == wanted
        || meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Interfaces"))
               .toArray().contains(QJsonValue(QString(wanted)));
    if (!declared)
        return nullptr;
    QObject* root = loader.instance();
    if (root == nullptr || root->qt_metacast(iid) == nullptr)
        return nullptr;
    return root;
}

QObject* LoadPlugin(const QString& baseName, const char* iid)
{
    return LoadPluginFile(PluginFilePath(baseName), iid);
}

}
