/*
 * Converts between the camera's scheme-switch JSON and SCHEME_SWITCH_CONTROL_INFO rows. ParseRows
 * reads "solutionlist" and "data" into rows, Assignments and InactiveAssignments pull summaries
 * out, and BuildJson writes the rows back as a reply-shaped document. "--" stands for no scheme in
 * the rows and becomes an empty name on the way out.
 */
#include "SchemeSwitchConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {
const QLatin1String kNone("--");
}

bool SchemeSwitchConfig::ParseRows(const QJsonObject& reply, QList<SCHEME_SWITCH_CONTROL_INFO>* rows)
{
    if (rows == nullptr || reply.isEmpty())
        return false;
    const QJsonValue solutions = reply.value(QStringLiteral("solutionlist"));
    if (!solutions.isArray())
        return false;
    QMap<int, QString> names;
    // Entries that are not objects are skipped without failing the parse.
    for (const QJsonValue& v : solutions.toArray()) {
        if (!v.isObject())
            continue;
        const QString name = v.toObject().value(QStringLiteral("Name")).toString();
        if (name.isEmpty())
            return false;
        // Keys count accepted names, not array positions: [{Name:"A"}, 5, {Name:"B"}] gives
        // {0:"A", 1:"B"}, so the keys stay 0..n-1 as BuildJson expects.
        names.insert(names.size(), name);
    }
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isArray())
        return false;
    QList<SCHEME_SWITCH_CONTROL_INFO> parsed;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        SCHEME_SWITCH_CONTROL_INFO row;
        row.SwitchLineCfg = o.value(QStringLiteral("SwitchLineCfg")).toString();
        // A row with no pattern fails the whole parse, while an empty Name is kept as an
        // unassigned row.
        if (row.SwitchLineCfg.isEmpty())
            return false;
        row.Name = o.value(QStringLiteral("Name")).toString();
        row.SolutionList = names;
        parsed.append(row);
    }
    *rows = parsed;
    return true;
}

QMap<QString, QString> SchemeSwitchConfig::Assignments(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows)
{
    QMap<QString, QString> out;
    // Rows that share a pattern overwrite one another, and the last one read wins.
    for (const SCHEME_SWITCH_CONTROL_INFO& row : rows) {
        if (!row.Name.isEmpty() && row.Name != kNone)
            out.insert(row.SwitchLineCfg, row.Name);
    }
    return out;
}

QStringList SchemeSwitchConfig::InactiveAssignments(const QJsonObject& reply)
{
    QStringList out;
    // A missing "inactivelist" reads as an empty array; entries that are not objects yield empty
    // fields and are dropped.
    for (const QJsonValue& v : reply.value(QStringLiteral("inactivelist")).toArray()) {
        const QString name = v.toObject().value(QStringLiteral("Name")).toString();
        const QString pattern = v.toObject().value(QStringLiteral("SwitchLineCfg")).toString();
        if (!name.isEmpty() && !pattern.isEmpty())
            out.append(QStringLiteral("%1\u00A0(%2)").arg(name, pattern));   // never broken apart
    }
    return out;
}

QString SchemeSwitchConfig::BuildJson(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows)
{
    if (rows.isEmpty() || rows.first().SolutionList.isEmpty())
        return QString();
    QJsonArray data;
    for (const SCHEME_SWITCH_CONTROL_INFO& row : rows)
        data.append(QJsonObject{{QStringLiteral("Name"), row.Name == kNone ? QString() : row.Name},
                                {QStringLiteral("SwitchLineCfg"), row.SwitchLineCfg}});
    const QMap<int, QString>& names = rows.first().SolutionList;
    QJsonArray solutions;
    // Looking names up by index 0..size-1 relies on the contiguous keys that ParseRows gives.
    for (int j = 0; j < names.size(); ++j)
        solutions.append(QJsonObject{{QStringLiteral("Name"), names.value(j)}});
    const QJsonObject root{{QStringLiteral("status"), QStringLiteral("Success")},
                           {QStringLiteral("desc"), QStringLiteral("get solution di list success")},
                           {QStringLiteral("data"), data},
                           {QStringLiteral("solutionlist"), solutions}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}
