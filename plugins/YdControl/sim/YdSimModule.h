#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// One module of a scheme. Feature values of module scope live here (defaults come from the
// catalogue until written).
struct YdSimModule
{
    int id = -1;
    QString type;
    int parentId = -1;           // branch ("ifmodule") containing it; -1 top level
    QString customName;
    QHash<QString, QVariant> values;

    QJsonObject ToJson() const;
    static YdSimModule FromJson(const QJsonObject& o);
};
