#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "YdSimExport.h"
#include "YdSimFeatureDef.h"
#include "YdSimScheme.h"

// Everything fixed about the simulated cameras: module types, feature definitions, the name map,
// published parameters and the built-in schemes. Pure functions over constant tables.
class YDSIM_EXPORT YdSimCatalog
{
public:
    struct ModuleType
    {
        QString type;
        QString en;
        QString cn;
        QString group;           // "system", "tool", "protocol"
        int judgeType = 0;       // MODULE_STATISTICS type of a tool
        QString valueType;       // "int" / "FLOAT" for similarity tools
        int attribute = 0;       // MODULE_INFO.nAttribute
    };

    static const QVector<ModuleType>& ModuleTypes();
    static const ModuleType* FindType(const QString& type);
    static bool IsSystemType(const QString& type);
    static bool IsToolType(const QString& type);
    static bool IsProtocolType(const QString& type);
    // System module id of a system type (0..5), -1 otherwise.
    static int SystemModuleId(const QString& type);

    // Device features of a camera of that model type.
    static const QHash<QString, YdSimFeatureDef>& DeviceFeatures(int modelType);
    static const QHash<QString, YdSimFeatureDef>& SchemeFeatures();
    // Features of a module of that type (tools include the move command pair).
    static const QHash<QString, YdSimFeatureDef>& ModuleFeatures(const QString& type);

    // OK-range feature prefix of a tool type ("ImageCount", "CodeRecog", "Blob", ...).
    static QString LimitPrefix(const QString& type);

    // Published parameters of a module type: [{"PubName","PubNameType"[,"SubObject"]}].
    static QJsonArray PublishedParams(const QString& type);
    // Type of a dotted published path ("Result.Count" -> "int"), empty when absent.
    static QString PublishedType(const QString& type, const QString& path);

    // Key -> [English, Chinese, "", ""].
    static const QMap<QString, QStringList>& NameMap();

    // A scheme holding the system modules of that model type only.
    static YdSimScheme NewScheme(const QString& name, int modelType);
    // "Bottle_Cap", "Label_Check", "Count_Parts".
    static QStringList BuiltInSchemeNames();
    static YdSimScheme BuiltInScheme(const QString& name, int modelType);
    // Appends a module of that type to the scheme (top level or into a branch); its id.
    static int AddModule(YdSimScheme& scheme, const QString& type, int parentId = -1, int position = 0);

    // A plain JPEG picture of the camera size (no text: usable without a GUI application).
    static QByteArray MakeJpeg(int width, int height, int seed);
    // The picture the built-in schemes were set up on (their base image as delivered).
    static const QByteArray& FactoryBaseImage();
};
