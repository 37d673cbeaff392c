#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include "YdSimExport.h"
#include "YdSimModule.h"

// A parameter binding: (module, feature, slot) -> published parameter of a source module.
struct YdSimBinding
{
    int moduleId = -1;
    QString feature;
    int slot = 0;
    int sourceModuleId = -1;
    QString sourcePath;          // "Result.Count"
};

// A scheme (inspection program) with value semantics: copying copies everything.
struct YDSIM_EXPORT YdSimScheme
{
    QString name;
    QDateTime created;
    QVector<YdSimModule> modules;        // run order: system 0-5, tools (branch children after their branch), protocols
    QHash<QString, QVariant> values;     // scheme-level features
    QVector<YdSimBinding> bindings;
    QString baseImageName;
    QByteArray baseImage;                // JPEG
    bool switchComm = false;             // a received string equal to switchString switches to it
    bool switchDi = false;               // IO levels matching switchPattern switch to it
    QString switchString;
    QString switchRetString;
    QString switchPattern;               // IO pattern, "" none
    int nextToolId = 10;
    int nextProtocolId = 200;
    // State of other operation families (format table, result logic, ...), stored as they like.
    QJsonObject ext;

    YdSimModule* Module(int id);
    const YdSimModule* Module(int id) const;
    int IndexOf(int id) const;
    const YdSimModule* FirstOfType(const QString& type) const;
    // Position of a module in run order (-1 unknown).
    int RunPosition(int id) const { return IndexOf(id); }

    QJsonObject ToJson(bool withBaseImage = true) const;
    static YdSimScheme FromJson(const QJsonObject& o);
};
