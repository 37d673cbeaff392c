#include "ModuleReaders.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include "FormatOutputTypes.h"
#include "IYdDeviceControl.h"
#include "YdUtilInteface.h"

namespace {

const char kCondition[] = "SINGLE_if_sub_status";

// The module a key reads: "12 coderecog.Content", or a result-output path "<12 coderecog.Content%s>".
int SourceOfKey(const QString& key)
{
    static const QRegularExpression first(QStringLiteral("^\\s*<?(\\d+) "));
    const QRegularExpressionMatch m = first.match(key);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int BoundSource(IYdDeviceControl* camera, int moduleId, const QString& feature, int number)
{
    QJsonObject json;
    if (!camera->GetSubStatusJson(moduleId, feature.toUtf8().constData(), number, &json))
        return -1;
    return SourceOfKey(YdUtilInteface::ParseSubscriptionData(json));
}

QList<MODULE_INFO> Flat(const QList<MODULE_INFO>& tree)
{
    QList<MODULE_INFO> out;
    for (const MODULE_INFO& m : tree) {
        out.append(m);
        out += Flat(m.subModules);
    }
    return out;
}

} // namespace

QList<int> ModuleReaders::Gone(IYdDeviceControl* camera, int id)
{
    QList<int> gone{id};
    if (camera == nullptr)
        return gone;
    for (const MODULE_INFO& m : Flat(camera->GetModuleTree()))
        if (m.nModuleID == id)
            for (const MODULE_INFO& child : Flat(m.subModules))
                gone.append(child.nModuleID);
    return gone;
}

QString ModuleReaders::Name(IYdDeviceControl* camera, int id, bool english)
{
    if (camera == nullptr)
        return QString::number(id);
    MODULE_INFO module;
    for (const MODULE_INFO& m : Flat(camera->GetModuleTree()))
        if (m.nModuleID == id)
            module = m;
    if (module.nModuleID < 0)
        return QString::number(id);
    bool protocol = false;
    for (const COMM_MODULE_TYPE_INFO& type : camera->GetSupportedCommModules())
        protocol = protocol || type.strInfo[0] == module.strModuleName;
    QString name = protocol ? QString() : module.strReserved;
    if (name.isEmpty()) {
        QMap<QString, QStringList> names;
        camera->GetModuleNameMap(&names);
        name = names.value(module.strModuleName).value(english ? 0 : 1);
    }
    if (name.isEmpty())
        name = english || module.strChName.isEmpty() ? module.strEnName : module.strChName;
    if (name.isEmpty())
        name = module.strModuleName;
    return name + (protocol ? QString() : QStringLiteral(" ")) + QString::number(id);
}

QStringList ModuleReaders::Lines(IYdDeviceControl* camera, const QList<int>& ids, bool english)
{
    QStringList lines;
    if (camera == nullptr)
        return lines;
    QList<int> gone;
    for (int id : ids)
        gone += Gone(camera, id);
    auto sourceName = [&](int source) { return Name(camera, source, english); };
    // Bound parameters of the modules that stay: branch conditions and every linked parameter.
    for (const MODULE_INFO& m : Flat(camera->GetModuleTree())) {
        if (gone.contains(m.nModuleID))
            continue;
        if (m.strModuleName == QLatin1String("ifmodule")) {
            const int source = BoundSource(camera, m.nModuleID, QString::fromLatin1(kCondition), 1);
            if (gone.contains(source))
                lines.append(tr("The condition of %1 reads %2.").arg(Name(camera, m.nModuleID, english), sourceName(source)));
        }
        QJsonObject desc;
        if (!camera->GetModuleParamDesc(m.nModuleID, &desc))
            continue;
        for (const QJsonValue& v : desc.value(QStringLiteral("Params")).toArray()) {
            const QJsonObject p = v.toObject();
            // a branch's condition is named above as such
            if (p.value(QStringLiteral("Kind")).toString() != QLatin1String("sub_param")
                || p.value(QStringLiteral("Name")).toString() == QLatin1String(kCondition))
                continue;
            const int source = BoundSource(camera, m.nModuleID, p.value(QStringLiteral("Name")).toString(),
                                           p.value(QStringLiteral("Number")).toInt(1));
            if (!gone.contains(source))
                continue;
            QString label = p.value(english ? QStringLiteral("LabelEN") : QStringLiteral("LabelCN")).toString();
            if (label.isEmpty())
                label = p.value(QStringLiteral("Name")).toString();
            lines.append(tr("%1 of %2 reads %3.").arg(label, Name(camera, m.nModuleID, english), sourceName(source)));
        }
    }
    // Rows of the result output.
    FormatOutputData format;
    if (camera->GetOutputEditConfig(&format)) {
        auto row = [&](const FormatDataItem& item) {
            // a custom text row holds the user's text, not a key
            const int source = item.kind == 0 ? SourceOfKey(item.path) : -1;
            if (gone.contains(source))
                lines.append(tr("The result output row %1 reads %2.")
                                 .arg(english ? item.displayTextEng : item.displayText, sourceName(source)));
        };
        for (const FormatDataItem& item : format.dataItems)
            row(item);
        for (const FormatArrayItem& array : format.arrayItems)
            for (const FormatDataItem& item : array.elements)
                row(item);
    }
    // Items of the custom logic.
    const int logic = camera->FindModuleByType("logic");
    int type = 0;
    QVector<QStringList> items;
    if (logic >= 0 && camera->GetCustomLogicConfig(logic, &type, &items))
        for (const QStringList& item : items) {
            const int source = SourceOfKey(item.value(2));
            if (gone.contains(source))
                lines.append(tr("An item of the custom logic reads %1.").arg(sourceName(source)));
        }
    lines.removeDuplicates();
    return lines;
}

QString ModuleReaders::Question(IYdDeviceControl* camera, int id, bool english)
{
    const QStringList lines = Lines(camera, {id}, english);
    if (lines.isEmpty())
        return QString();
    return tr("Deleting %1 empties what reads it:").arg(Name(camera, id, english)) + QLatin1Char('\n')
           + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + tr("Delete it all the same?");
}

void ModuleReaders::ForgetInConditions(const QList<int>& gone)
{
    BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
    if (map == nullptr)
        return;
    for (int id : gone)
        map->remove(id);
    for (auto it = map->begin(); it != map->end(); ++it)
        if (gone.contains(SourceOfKey(it->strSubStatus)))
            it->strSubStatus.clear();
}
