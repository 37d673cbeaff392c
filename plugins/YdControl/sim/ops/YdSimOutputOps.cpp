/*
 * Implements the output family of control calls on the session's camera: the logic module's result
 * type, the enable flags of save-image, format and I/O modules, completion checks, the failure
 * prompt, the format table, custom result logic and the list of published parameters that can be
 * output. Calls check their pointers and arguments first, then hold the camera mutex while they
 * read or change the loaded scheme, and set the camera's modified flag after a write. Failures are
 * reported through YdSimOps::Fail with an error code and a subject, and its result is returned.
 * Scheme-level settings are stored and read through YdSimOutputConfig.
 */
#include "YdSimOutputOps.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimOutputConfig.h"
#include "YdSimResultBuilder.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

namespace {

// Module types whose enable flag is reached through Get/SetModuleBoolParam.
QString BoolKeyOf(const QString& module)
{
    // Only these three module types have an enable flag here; any other type gives an empty key,
    // which the bool getters and setters reject.
    if (module == QLatin1String("saveimage"))
        return QStringLiteral("saveimage_enable");
    if (module == QLatin1String("format"))
        return QStringLiteral("FormatEnable");
    if (module == QLatin1String("iomodule"))
        return QStringLiteral("iomodule_enable");
    return QString();
}

// Recurses into groups: a group keeps only its matching leaves and is dropped when none match.
// "FILTER_NULL" keeps every leaf, "status" keeps only the leaf named SINGLE_param_status_string,
// and any other filter is compared with the leaf's PubNameType.
QJsonArray FilterParams(const QJsonArray& params, const QString& filter)
{
    QJsonArray out;
    for (const QJsonValue& v : params) {
        QJsonObject o = v.toObject();
        if (o.contains("SubObject")) {
            const QJsonArray sub = FilterParams(o.value("SubObject").toArray(), filter);
            if (!sub.isEmpty()) {
                o.insert("SubObject", sub);
                out.append(o);
            }
            continue;
        }
        const bool keep = filter == QLatin1String("FILTER_NULL")
                          || (filter == QLatin1String("status") ? o.value("PubName").toString() == QLatin1String("SINGLE_param_status_string")
                                                                 : o.value("PubNameType").toString() == filter);
        if (keep)
            out.append(o);
    }
    return out;
}

qint64 LogicValue(const YdSimScheme& s)
{
    // The value stored in the scheme's own values, falling back to the catalog's default for
    // LogicType when the scheme has none.
    return s.values.value(QStringLiteral("LogicType"), YdSimCatalog::SchemeFeatures().value(QStringLiteral("LogicType")).defaultValue)
        .toLongLong();
}

}

YdSimOutputOps::YdSimOutputOps(YdSimSession& session) : m_session(session) {}

YdSimOutputOps::~YdSimOutputOps() = default;

void YdSimOutputOps::Close() {}

bool YdSimOutputOps::GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    // Only the LogicType key of the logic module is served; any other pair fails as not found
    // before the camera is locked.
    if (module != QLatin1String("logic") || key != QLatin1String("LogicType"))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("%1 %2").arg(YdSimError::Shown(module), YdSimError::Shown(key)));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (cam->loaded.FirstOfType(module) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(YdSimError::Shown(module)));
    *out = EnumValueInfo();
    out->nCurValue = quint32(LogicValue(cam->loaded));
    const YdSimFeatureDef def = YdSimCatalog::SchemeFeatures().value(QStringLiteral("LogicType"));
    for (const YdSimEnumEntry& e : def.entries)
        out->nSupportValue[out->nSupportedNum++] = e.value;
    return true;
}

bool YdSimOutputOps::SetLogicParam(const QString& module, const QString& key, int value)
{
    if (module != QLatin1String("logic") || key != QLatin1String("LogicType"))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("%1 %2").arg(YdSimError::Shown(module), YdSimError::Shown(key)));
    const YdSimFeatureDef def = YdSimCatalog::SchemeFeatures().value(QStringLiteral("LogicType"));
    // The value must be one of the catalog's LogicType entries; a negative value is rejected
    // before the cast to quint32 could wrap it.
    if (value < 0 || def.Entry(quint32(value)) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, key);
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (cam->loaded.FirstOfType(module) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(YdSimError::Shown(module)));
    // Stored in the scheme-wide values, which is where LogicValue reads it, not in the logic
    // module's own values.
    cam->loaded.values.insert(key, qint64(value));
    cam->modified = true;
    return true;
}

bool YdSimOutputOps::GetModuleBoolParam(const QString& module, const QString& key, bool* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    // The key must be exactly the enable key of that module type, e.g. "format" with
    // "FormatEnable".
    if (BoolKeyOf(module).isEmpty() || BoolKeyOf(module) != key)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("%1 %2").arg(YdSimError::Shown(module), YdSimError::Shown(key)));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* m = cam->loaded.FirstOfType(module);
    if (m == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(YdSimError::Shown(module)));
    *out = YdSimResultBuilder::ModuleValue(*m, key).toBool();
    return true;
}

bool YdSimOutputOps::SetModuleBoolParam(const QString& module, const QString& key, bool* value)
{
    if (value == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    if (BoolKeyOf(module).isEmpty() || BoolKeyOf(module) != key)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("%1 %2").arg(YdSimError::Shown(module), YdSimError::Shown(key)));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* found = cam->loaded.FirstOfType(module);
    if (found == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(YdSimError::Shown(module)));
    // FirstOfType gives a const record, so the module is looked up again by id to get one whose
    // values can be changed.
    cam->loaded.Module(found->id)->values.insert(key, *value);
    cam->modified = true;
    return true;
}

bool YdSimOutputOps::IsModuleFinished(const QString& module, bool* finished)
{
    if (finished == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimScheme& s = cam->loaded;
    const YdSimModule* m = s.FirstOfType(module);
    if (m == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(YdSimError::Shown(module)));
    // The logic module counts as unfinished only when the stored type is 3 and no custom logic
    // items exist; the format module needs at least one row.
    if (module == QLatin1String("logic")) {
        *finished = !(LogicValue(s) == 3 && YdSimOutputConfig::CustomLogicItems(s).isEmpty());
    } else if (module == QLatin1String("format")) {
        *finished = YdSimOutputConfig::FormatRows(s) >= 1;
    } else if (module == QLatin1String("iomodule") || module == QLatin1String("saveimage")) {
        const QString enable = BoolKeyOf(module);
        bool written = false;
        // The module also needs some value other than its enable flag: values holding only
        // "iomodule_enable" leave written false, so the module is unfinished even when enabled.
        for (auto it = m->values.constBegin(); it != m->values.constEnd(); ++it)
            written = written || it.key() != enable;
        *finished = YdSimResultBuilder::ModuleValue(*m, enable).toBool() && written;
    } else {
        *finished = true;
    }
    return true;
}

bool YdSimOutputOps::GetNGOutputConfig(bool* enable, QString* text)
{
    // Both outputs are required even though NgOutput itself accepts null pointers.
    if (enable == nullptr || text == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimOutputConfig::NgOutput(cam->loaded, enable, text);
    return true;
}

bool YdSimOutputOps::SetNGOutputConfig(bool enable, const QString& text)
{
    // \z: "$" would also match before a final line break
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9_.!@#^\\-=+,]{0,15}\\z"));
    // Up to 15 characters from the listed set: "NG-1" passes, "NG 1" fails on the space, and 16
    // characters fail. Empty text is allowed only while the prompt is disabled.
    if (!allowed.match(text).hasMatch() || (enable && text.isEmpty()))
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the failure prompt"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimOutputConfig::SetNgOutput(cam->loaded, enable, text);
    cam->modified = true;
    return true;
}

bool YdSimOutputOps::GetOutputEditConfig(FormatOutputData* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    *out = YdSimOutputConfig::Format(cam->loaded);
    return true;
}

bool YdSimOutputOps::SetOutputEditConfig(const FormatOutputData* data)
{
    if (data == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    // one key space 0..n-1 across both maps
    QSet<int> keys;
    // Keys cannot repeat inside one map, so a duplicate can only appear across the two maps.
    for (int k : data->dataItems.keys())
        keys.insert(k);
    for (int k : data->arrayItems.keys()) {
        if (keys.contains(k))
            return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("row %1 given twice").arg(k));
        keys.insert(k);
    }
    // With n distinct keys, requiring each of 0..n-1 means the keys are exactly 0..n-1: {0, 1, 3}
    // fails with row 2 missing, and {-1, 0, 1} fails the same way.
    for (int i = 0; i < keys.size(); ++i)
        if (!keys.contains(i))
            return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("row %1 missing").arg(i));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // The checked table replaces the stored one as a whole.
    YdSimOutputConfig::SetFormat(cam->loaded, *data);
    cam->modified = true;
    return true;
}

bool YdSimOutputOps::GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (logicType == nullptr || items == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* m = cam->loaded.Module(moduleId);
    // The id must name a logic module, though the logic settings returned are held once for the
    // whole scheme.
    if (m == nullptr || m->type != QLatin1String("logic"))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Logic module %1").arg(moduleId));
    *logicType = YdSimOutputConfig::CustomLogicType(cam->loaded);
    *items = YdSimOutputConfig::CustomLogicItems(cam->loaded);
    return true;
}

bool YdSimOutputOps::SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (logicType == nullptr || items == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    // Type 0 cannot be set through this call; only 1 to 4 are accepted.
    if (*logicType < 1 || *logicType > 4)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the logic type"));
    // At most 32 items; an empty list passes these checks.
    if (items->size() > 32)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the number of items"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimScheme& s = cam->loaded;
    const YdSimModule* m = s.Module(moduleId);
    if (m == nullptr || m->type != QLatin1String("logic"))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Logic module %1").arg(moduleId));
    // Every item is checked before anything is stored, so one bad item leaves the stored logic
    // untouched. An item needs a third entry that parses, names an existing module of that type,
    // and a path the catalog publishes as "int".
    for (const QStringList& item : *items) {
        QString type, path;
        const QString key = item.value(2);
        const int id = YdSimOutputConfig::KeyModuleId(key, &type, &path);
        const YdSimModule* src = id >= 0 ? s.Module(id) : nullptr;
        if (item.size() < 3 || src == nullptr || src->type != type || YdSimCatalog::PublishedType(type, path) != QLatin1String("int"))
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Parameter %1").arg(YdSimError::Shown(key)));
    }
    YdSimOutputConfig::SetCustomLogic(s, *logicType, *items);
    cam->modified = true;
    return true;
}

// The number and the last string argument are not read.
bool YdSimOutputOps::GetOutputParamJson(const QString& typeFilter, int, const QString&, QJsonObject* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    QJsonArray data;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        // "COMMUNICATION" lists protocol modules with their string parameters; any other filter
        // lists tool modules with parameters matching that filter.
        const bool comm = typeFilter == QLatin1String("COMMUNICATION");
        for (const YdSimModule& m : cam->loaded.modules) {
            const bool wanted = comm ? YdSimCatalog::IsProtocolType(m.type) : YdSimCatalog::IsToolType(m.type);
            if (!wanted)
                continue;
            const QJsonArray params = FilterParams(YdSimCatalog::PublishedParams(m.type), comm ? QStringLiteral("string") : typeFilter);
            // Modules with no matching parameter are left out of the list.
            if (!params.isEmpty())
                data.append(QJsonObject{{"ModuleID", m.id}, {"ModuleName", m.type}, {"SubObject", params}});
        }
    }
    *out = QJsonObject{{"data", data}};
    // When the world reports a corruption for this camera and call, the list is replaced by the
    // string "broken"; the call still returns true.
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetOutputParamJson")))
        *out = QJsonObject{{"data", QStringLiteral("broken")}};
    return true;
}
