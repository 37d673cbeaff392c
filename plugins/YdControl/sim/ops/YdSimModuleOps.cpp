/*
 * Edits and queries the module tree of the camera's loaded scheme: creating, deleting, moving and
 * naming modules, binding a module's feature to another module's published parameter, and listing
 * what a module may read. The ordering rule lives in MayReference: a module may read only a module
 * earlier in the list. Modules with ids 2 to 5 and protocol modules may read anything, and
 * anything may read a protocol. Changes that move or remove modules end in FixBindings, which
 * drops bindings that break the rule and resets the bound feature to "null". Public methods lock
 * the camera mutex, work on cam->loaded and set modified when they change it.
 */
#include "YdSimModuleOps.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <cstring>

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"
#include "ops/YdSimOutputConfig.h"
#include "ops/YdSimParamDescription.h"

namespace {

bool IsOutputOrProtocol(const YdSimModule& m)
{
    // Ids 2 to 5, together with protocol types, are exempt from the order rule in MayReference.
    return (m.id >= 2 && m.id <= 5) || YdSimCatalog::IsProtocolType(m.type);
}

// Filters a published-parameter tree; empty when nothing matches.
QJsonArray Filter(const QJsonArray& params, const QString& filter)
{
    QJsonArray out;
    for (const QJsonValue& v : params) {
        QJsonObject o = v.toObject();
        const QString type = o.value("PubNameType").toString();
        // A group survives only with the leaves that pass the filter; a group whose leaves all
        // fail disappears with its whole subtree.
        if (o.contains("SubObject")) {
            const QJsonArray sub = Filter(o.value("SubObject").toArray(), filter);
            if (!sub.isEmpty()) {
                o.insert("SubObject", sub);
                out.append(o);
            }
            continue;
        }
        bool keep = false;
        // FILTER_NULL keeps every leaf, "status" keeps only the status-string leaf, and any other
        // filter keeps the leaves whose PubNameType equals it.
        if (filter == QLatin1String("FILTER_NULL"))
            keep = true;
        else if (filter == QLatin1String("status"))
            keep = o.value("PubName").toString() == QLatin1String("SINGLE_param_status_string");
        else
            keep = type == filter;
        if (keep)
            out.append(o);
    }
    return out;
}

}

YdSimModuleOps::YdSimModuleOps(YdSimSession& session) : m_session(session) {}

MODULE_INFO YdSimModuleOps::Info(const YdSimScheme& s, int moduleId)
{
    MODULE_INFO info;
    const YdSimModule* m = s.Module(moduleId);
    // A missing module yields a default MODULE_INFO; GetModuleInfo treats a negative nModuleID in
    // the result as not found.
    if (m == nullptr)
        return info;
    const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(m->type);
    // Unknown types fall back to the type name for both display names and to attribute 0.
    info.nAttribute = t != nullptr ? t->attribute : 0;
    info.nModuleID = m->id;
    info.nParentID = m->parentId;
    info.strModuleName = m->type;
    info.strEnName = t != nullptr ? t->en : m->type;
    info.strChName = t != nullptr ? t->cn : m->type;
    info.strReserved = m->customName;
    // Only an ifmodule lists sub-modules, built recursively from the modules whose parentId is its
    // id.
    if (m->type == QLatin1String("ifmodule"))
        for (const YdSimModule& c : s.modules)
            if (c.parentId == m->id)
                info.subModules.append(Info(s, c.id));
    return info;
}

void YdSimModuleOps::MoveTool(YdSimScheme& s, int moduleId, int delta)
{
    const YdSimModule* m = s.Module(moduleId);
    // Only tool modules move; a delta of 0 or an unknown id leaves the scheme unchanged.
    if (m == nullptr || !YdSimCatalog::IsToolType(m->type) || delta == 0)
        return;
    const int parent = m->parentId;
    // Blocks of the sibling list: a tool with its children.
    QVector<QVector<YdSimModule>> blocks;
    QVector<YdSimModule> before, after;
    int first = -1, last = -1;
    for (int i = 0; i < s.modules.size(); ++i) {
        const YdSimModule& x = s.modules.at(i);
        const bool sibling = YdSimCatalog::IsToolType(x.type) && x.parentId == parent;
        // At top level, each module with a parent is attached to the block before it and travels
        // with it; nested tools move singly among their siblings.
        const bool childOfSibling = parent < 0 && x.parentId >= 0;
        if (sibling) {
            if (first < 0)
                first = i;
            // For example, top-level tools A, B (with a child C following it) and D give blocks
            // [A], [B, C], [D]; moving D by -1 rebuilds the list as A, D, B, C.
            blocks.append({x});
            last = i;
        } else if (childOfSibling && !blocks.isEmpty()) {
            blocks.last().append(x);
            last = i;
        }
    }
    if (blocks.isEmpty())
        return;
    // Modules before the first block member and after the last one keep their places.
    before = s.modules.mid(0, first);
    after = s.modules.mid(last + 1);
    int from = -1;
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks.at(i).first().id == moduleId)
            from = i;
    // The target is clamped: with three blocks, moving the last by +5 keeps it last, and moving
    // the first by -2 keeps it first.
    const int to = qBound(0, from + delta, blocks.size() - 1);
    auto block = blocks.takeAt(from);
    blocks.insert(to, block);
    QVector<YdSimModule> rebuilt = before;
    for (const auto& b : blocks)
        rebuilt += b;
    rebuilt += after;
    s.modules = rebuilt;
    // The new order can put a source after its reader, and those bindings are dropped here.
    FixBindings(s);
}

QString YdSimModuleOps::ShownName(const YdSimScheme& s, int moduleId)
{
    const MODULE_INFO info = Info(s, moduleId);
    const QString name = !info.strReserved.isEmpty() ? info.strReserved : info.strEnName;
    // A custom name takes precedence over the English name, then the id follows: custom "Left
    // edge" on module 12 shows "Left edge 12", and with neither name only "12".
    return name.isEmpty() ? QString::number(moduleId) : name + QLatin1Char(' ') + QString::number(moduleId);
}

QString YdSimModuleOps::MoveRefusal(const YdSimScheme& s, int moduleId, int delta)
{
    // Tries the move on a copy and reports the first binding that the move would turn from allowed
    // to forbidden. An empty result means the move breaks none; s itself is not changed.
    YdSimScheme after = s;
    const QVector<YdSimBinding> bindings = s.bindings;
    MoveTool(after, moduleId, delta);
    for (const YdSimBinding& b : bindings) {
        if (!MayReference(s, b.moduleId, b.sourceModuleId) || MayReference(after, b.moduleId, b.sourceModuleId))
            continue;
        const YdSimModule* m = s.Module(b.moduleId);
        // A reader that is an ifmodule is named as its condition.
        const QString what = m != nullptr && m->type == QLatin1String("ifmodule") ? QStringLiteral("The condition of %1")
                                                                                    : QStringLiteral("%1");
        return QStringLiteral("%1 reads %2, which would then not run before it.")
            .arg(what.arg(ShownName(s, b.moduleId)), ShownName(s, b.sourceModuleId));
    }
    return QString();
}

void YdSimModuleOps::RemoveModule(YdSimScheme& s, int moduleId)
{
    QVector<int> gone;
    QMap<int, QString> goneTypes;
    // Walks backwards so that remove(i) does not shift entries not yet visited. It removes the
    // module and its direct children, which is the whole subtree because CreateIn never puts an
    // ifmodule inside another.
    for (int i = s.modules.size() - 1; i >= 0; --i)
        if (s.modules.at(i).id == moduleId || s.modules.at(i).parentId == moduleId) {
            gone.append(s.modules.at(i).id);
            goneTypes.insert(s.modules.at(i).id, s.modules.at(i).type);
            s.modules.remove(i);
        }
    FixBindings(s);
    // nothing may keep reading a module that is gone: also not a reference written as text alone
    // (the IO settings' output value is written so, without a binding). A text is a reference only
    // where it names an output of the module; "11 pcs.box" typed as a match text stays.
    for (YdSimModule& m : s.modules)
        for (auto it = m.values.begin(); it != m.values.end(); ++it) {
            if (!YdSimParamDescription::IsReference(m.type, it.key()))
                continue;
            QString type;
            QString path;
            const int source = YdSimOutputConfig::KeyModuleId(it.value().toString(), &type, &path);
            // The text is cleared only when its parsed id was removed, its type matches the
            // removed module's type, and its path is published for that type.
            if (gone.contains(source) && goneTypes.value(source) == type
                && !YdSimCatalog::PublishedType(type, path).isEmpty())
                it.value() = QStringLiteral("null");
        }
    // Output-configuration entries of the removed ids are dropped as well.
    YdSimOutputConfig::ForgetModules(s, gone);
}

bool YdSimModuleOps::MayReference(const YdSimScheme& s, int moduleId, int sourceId)
{
    const YdSimModule* m = s.Module(moduleId);
    const YdSimModule* src = s.Module(sourceId);
    // A binding that names a missing module is never allowed, which lets FixBindings remove it.
    if (m == nullptr || src == nullptr)
        return false;
    if (IsOutputOrProtocol(*m))
        return true;
    // A protocol's received string is there before any tool runs: a branch may judge it.
    if (YdSimCatalog::IsProtocolType(src->type))
        return true;
    // Otherwise the source must come earlier in the module list: a module at index 8 may read one
    // at index 6 but not one at index 9.
    return s.IndexOf(sourceId) < s.IndexOf(moduleId);
}

void YdSimModuleOps::FixBindings(YdSimScheme& s)
{
    // Walks backwards so that removing entry i keeps the lower entries in place.
    for (int i = s.bindings.size() - 1; i >= 0; --i) {
        const YdSimBinding b = s.bindings.at(i);
        const bool bound = s.Module(b.moduleId) != nullptr;
        if (bound && MayReference(s, b.moduleId, b.sourceModuleId))
            continue;
        s.bindings.remove(i);
        // The reader's feature, under its plain name, reads "null" again once its binding is gone;
        // a missing reader is skipped.
        if (YdSimModule* m = s.Module(b.moduleId))
            m->values.insert(YdSimParamDescription::PlainName(b.feature, b.moduleId), QStringLiteral("null"));
    }
}

QJsonObject YdSimModuleOps::ParamDesc(const YdSimModule& m) { return YdSimParamDescription::Describe(m); }

bool YdSimModuleOps::SetCurrentModule(int moduleId)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // The id is checked against the loaded scheme and is then kept per session, not per camera.
    if (moduleId < 0 || cam->loaded.Module(moduleId) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    m_session.currentModule = moduleId;
    return true;
}

int YdSimModuleOps::GetCurrentModule() { return m_session.currentModule.load(); }

MODULE_INFO YdSimModuleOps::GetModuleInfo(int moduleId)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    MODULE_INFO info = Info(cam->loaded, moduleId);
    // The failure is recorded, but the empty info is still returned.
    if (info.nModuleID < 0)
        YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    return info;
}

MODULE_INFO YdSimModuleOps::GetModuleIdByName(const QString& typeName)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // Only the first module of the type is reported, even if the scheme holds several.
    const YdSimModule* m = cam->loaded.FirstOfType(typeName);
    if (m == nullptr) {
        YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, typeName);
        return MODULE_INFO();
    }
    return Info(cam->loaded, m->id);
}

int YdSimModuleOps::FindModuleByType(const char* typeName)
{
    const QString type = YdSimOps::ReadText(typeName, 64);
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* m = cam->loaded.FirstOfType(type);
    if (m == nullptr) {
        YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, type);
        // -1 signals not found, alongside the recorded error.
        return -1;
    }
    return m->id;
}

bool YdSimModuleOps::ModuleExists(const MODULE_INFO& module)
{
    if (module.nModuleID < 0)
        return false;
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* m = cam->loaded.Module(module.nModuleID);
    // Both id and type must match, so an id now held by a module of another type does not count.
    return m != nullptr && m->type == module.strModuleName;
}

MODULE_INFO YdSimModuleOps::CreateIn(YdSimSession& session, const QString& type, int parentId, int position)
{
    auto cam = session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimScheme& s = cam->loaded;
    if (YdSimCatalog::FindType(type) == nullptr) {
        YdSimOps::Fail(session, YdSimError::INVALID_PARAM, QStringLiteral("module type %1").arg(type));
        return MODULE_INFO();
    }
    const int sysId = YdSimCatalog::SystemModuleId(type);
    if (sysId >= 0) {
        // saveimage is refused on model types 2 and 3 before the duplicate check.
        if (type == QLatin1String("saveimage") && (cam->modelType == 2 || cam->modelType == 3)) {
            YdSimOps::Fail(session, YdSimError::NOT_SUPPORTED);
            return MODULE_INFO();
        }
        // Each system type may exist only once.
        if (s.FirstOfType(type) != nullptr) {
            YdSimOps::Fail(session, YdSimError::NAME_EXISTS, type);
            return MODULE_INFO();
        }
        // system modules keep their fixed ids and order
        YdSimModule m;
        m.id = sysId;
        m.type = type;
        int at = 0;
        // The module goes after the leading system modules with lower ids: with 0, 1 and 3
        // present, a type with id 2 goes between 1 and 3.
        while (at < s.modules.size() && s.modules.at(at).id < sysId && YdSimCatalog::IsSystemType(s.modules.at(at).type))
            ++at;
        s.modules.insert(at, m);
        cam->modified = true;
        return Info(s, sysId);
    }
    int parent = parentId;
    if (parent == 0)
        parent = -1;   // 0 addresses the top level
    // Nesting is allowed only under an ifmodule, never an ifmodule inside one, and only for tool
    // types; the failure message shows parentId as given.
    if (parent >= 0) {
        const YdSimModule* p = s.Module(parent);
        if (p == nullptr || p->type != QLatin1String("ifmodule") || type == QLatin1String("ifmodule")
            || !YdSimCatalog::IsToolType(type)) {
            YdSimOps::Fail(session, YdSimError::INVALID_PARAM, QStringLiteral("parent module %1").arg(parentId));
            return MODULE_INFO();
        }
    }
    // Negative positions become 0, and AddModule chooses the new id.
    const int id = YdSimCatalog::AddModule(s, type, parent, qMax(0, position));
    cam->modified = true;
    return Info(s, id);
}

MODULE_INFO YdSimModuleOps::CreateModule(const QString& typeName, int position) { return CreateIn(m_session, typeName, -1, position); }

bool YdSimModuleOps::DeleteModule(int moduleId)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // Ids 0 to 5 are the fixed system ids and are refused with a plain message.
    if (moduleId >= 0 && moduleId <= 5)
        return YdSimOps::FailText(m_session, YdSimError::INVALID_PARAM, QStringLiteral("System modules cannot be deleted."));
    if (cam->loaded.Module(moduleId) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    RemoveModule(cam->loaded, moduleId);
    cam->modified = true;
    // The session's current module is cleared when it was the deleted one.
    if (m_session.currentModule.load() == moduleId)
        m_session.currentModule = -1;
    return true;
}

bool YdSimModuleOps::RefreshModules() { return true; }

bool YdSimModuleOps::GetModuleNameMap(QMap<QString, QStringList>* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    *out = YdSimCatalog::NameMap();
    return true;
}

bool YdSimModuleOps::GetModuleParamJson(const QString& filter, int, int moduleId, QJsonObject* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    QJsonArray data;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        const YdSimScheme& s = cam->loaded;
        if (s.Module(moduleId) == nullptr)
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
        // COMMUNICATION lists the string parameters of every protocol module, whatever the
        // target's position. Other filters list only the tools the target may read under
        // MayReference, never the target itself; the second argument is not used.
        const bool comm = filter == QLatin1String("COMMUNICATION");
        for (const YdSimModule& m : s.modules) {
            QJsonArray params;
            if (comm) {
                if (!YdSimCatalog::IsProtocolType(m.type))
                    continue;
                params = Filter(YdSimCatalog::PublishedParams(m.type), QStringLiteral("string"));
            } else {
                if (!YdSimCatalog::IsToolType(m.type) || m.id == moduleId || !MayReference(s, moduleId, m.id))
                    continue;
                params = Filter(YdSimCatalog::PublishedParams(m.type), filter);
            }
            // Modules with nothing left after filtering are omitted from data.
            if (params.isEmpty())
                continue;
            data.append(QJsonObject{{"ModuleID", m.id}, {"ModuleName", m.type}, {"SubObject", params}});
        }
    }
    *out = QJsonObject{{"data", data}};
    // An injected corruption replaces the array with a string, for tests of the client's parsing;
    // TakeCorrupt consumes it.
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetModuleParamJson")))
        *out = QJsonObject{{"data", QStringLiteral("broken")}};
    return true;
}

bool YdSimModuleOps::GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    // a binding answers under the plain and the qualified ("M200.x") name alike
    const QString name = YdSimParamDescription::PlainName(YdSimOps::ReadText(feature, 256), moduleId);
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimScheme& s = cam->loaded;
    if (s.Module(moduleId) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    for (const YdSimBinding& b : s.bindings) {
        // The lookup key is the module, the plain feature name and the slot number; the first
        // match answers.
        if (b.moduleId == moduleId && b.feature == name && b.slot == number) {
            const YdSimModule* src = s.Module(b.sourceModuleId);
            *out = QJsonObject{{"status", "Success"},
                               {"data", QJsonObject{{"PubModuleID", b.sourceModuleId},
                                                    {"PubModuleName", src != nullptr ? src->type : QString()},
                                                    {"PubParamName", b.sourcePath}}}};
            return true;
        }
    }
    return YdSimOps::FailText(m_session, YdSimError::NOT_FOUND, QStringLiteral("No binding."));
}

bool YdSimModuleOps::SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath)
{
    const QString name = YdSimParamDescription::PlainName(YdSimOps::ReadText(feature, 256), moduleId);
    const QString path = YdSimOps::ReadText(sourcePath, 256);
    // Negative slot numbers and empty feature names are refused.
    if (number < 0 || name.isEmpty())
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("binding"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimScheme& s = cam->loaded;
    if (s.Module(moduleId) == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    const YdSimModule* src = s.Module(sourceModuleId);
    // The path must be published by the source's type; otherwise the error is not found, with the
    // path shown.
    if (src == nullptr || YdSimCatalog::PublishedType(src->type, path).isEmpty())
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Parameter %1").arg(YdSimError::Shown(path)));
    // A source the module may not read in order is out of range, so a new binding never breaks the
    // order rule.
    if (!MayReference(s, moduleId, sourceModuleId))
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("source module %1").arg(sourceModuleId));
    // Any earlier binding of the same module, feature and slot is replaced, keeping one binding
    // per combination.
    for (int i = s.bindings.size() - 1; i >= 0; --i)
        if (s.bindings.at(i).moduleId == moduleId && s.bindings.at(i).feature == name && s.bindings.at(i).slot == number)
            s.bindings.remove(i);
    // Source 12 of type T with path P gives "12 T.P".
    const QString key = QStringLiteral("%1 %2.%3").arg(sourceModuleId).arg(src->type, path);
    YdSimBinding b;
    b.moduleId = moduleId;
    b.feature = name;
    b.slot = number;
    b.sourceModuleId = sourceModuleId;
    b.sourcePath = path;
    s.bindings.append(b);
    // The string feature of the same name reads the key, as after the caller's own raw write:
    // a page that shows the feature shows the binding, and a cleared binding reads "null" again.
    if (YdSimModule* m = s.Module(moduleId)) {
        const auto& defs = YdSimCatalog::ModuleFeatures(m->type);
        const auto def = defs.constFind(name);
        // Only a string-typed feature of exactly that name receives the key text; features of
        // other types keep their value.
        if (def != defs.constEnd() && def.value().type == YdSimFeatureDef::String)
            m->values.insert(name, key);
    }
    cam->modified = true;
    return true;
}

bool YdSimModuleOps::SetModuleCustomName(int moduleId, char* name64)
{
    if (name64 == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("name"));
    // The name is cut to at most 63 bytes of UTF-8, so the 64-byte buffer keeps a terminating
    // zero.
    const QByteArray accepted = YdSimOps::CutUtf8(YdSimOps::ReadText(name64, 64), 63);
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        YdSimModule* m = cam->loaded.Module(moduleId);
        if (m == nullptr)
            return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
        m->customName = QString::fromUtf8(accepted);
        cam->modified = true;
    }
    // The buffer is zeroed and given back the accepted text, so the caller sees any cut.
    std::memset(name64, 0, 64);
    std::memcpy(name64, accepted.constData(), size_t(accepted.size()));
    return true;
}

bool YdSimModuleOps::GetModuleEditInfo(QString* out, const QString&)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // Describes the session's current module; the second argument is not used.
    const YdSimModule* m = cam->loaded.Module(m_session.currentModule.load());
    if (m == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Current module"));
    *out = QString::fromUtf8(QJsonDocument(ParamDesc(*m)).toJson(QJsonDocument::Compact));
    return true;
}
