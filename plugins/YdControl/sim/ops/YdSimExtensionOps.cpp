/*
 * Handles a session's tool-module calls on the scheme currently loaded in its camera. It lists
 * top-level modules, lists catalogue tool types, and creates or copies tool modules together with
 * their bindings. Calls that read or change the scheme hold the camera mutex. Errors are reported
 * through YdSimOps::Fail, and the call then returns an empty MODULE_INFO or Fail's result.
 */
#include "YdSimExtensionOps.h"

#include <QtCore/QHash>

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "ops/YdSimModuleOps.h"

namespace {

// judgeType 1 to 4 name a group, and any other value falls back to "Logic".
QString GroupOf(const YdSimCatalog::ModuleType& t)
{
    switch (t.judgeType) {
    case 1: return QStringLiteral("Presence");
    case 2: return QStringLiteral("Count");
    case 3: return QStringLiteral("Recognition");
    case 4: return QStringLiteral("Measure");
    default: return QStringLiteral("Logic");
    }
}

}

YdSimExtensionOps::YdSimExtensionOps(YdSimSession& session) : m_session(session) {}

YdSimExtensionOps::~YdSimExtensionOps() = default;

void YdSimExtensionOps::Close() {}

QList<MODULE_INFO> YdSimExtensionOps::GetModuleTree()
{
    QList<MODULE_INFO> out;
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // Top-level modules are those with a negative parentId.
    for (const YdSimModule& m : cam->loaded.modules)
        if (m.parentId < 0)
            out.append(YdSimModuleOps::Info(cam->loaded, m.id));
    return out;
}

QList<COMM_MODULE_TYPE_INFO> YdSimExtensionOps::GetSupportedToolModules()
{
    QList<COMM_MODULE_TYPE_INFO> out;
    // Only catalogue types whose group is "tool" are listed. Their four strInfo slots hold type,
    // en, cn and the group in that order.
    for (const YdSimCatalog::ModuleType& t : YdSimCatalog::ModuleTypes()) {
        if (t.group != QLatin1String("tool"))
            continue;
        COMM_MODULE_TYPE_INFO info;
        info.strInfo[0] = t.type;
        info.strInfo[1] = t.en;
        info.strInfo[2] = t.cn;
        info.strInfo[3] = GroupOf(t);
        out.append(info);
    }
    return out;
}

MODULE_INFO YdSimExtensionOps::CreateModuleIn(const QString& typeName, int parentId, int position)
{
    // The type is checked before CreateIn takes over the camera and its lock.
    if (!YdSimCatalog::IsToolType(typeName)) {
        YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("tool type %1").arg(typeName));
        return MODULE_INFO();
    }
    return YdSimModuleOps::CreateIn(m_session, typeName, parentId, position);
}

MODULE_INFO YdSimExtensionOps::CopyModule(int moduleId)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimScheme& s = cam->loaded;
    const YdSimModule* m = s.Module(moduleId);
    if (m == nullptr) {
        YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
        return MODULE_INFO();
    }
    if (!YdSimCatalog::IsToolType(m->type)) {
        YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("only tools can be copied"));
        return MODULE_INFO();
    }
    // A branch comes with its children and the bindings inside the copied group; the copy goes
    // after the tool (and after a branch's children).
    QHash<int, int> newIds;
    QVector<YdSimModule> copies;
    int at = s.IndexOf(moduleId);
    // Children are expected to follow their branch directly, so copying stops at the first later
    // module not parented to it. For modules [A(5), B(parent 5), C(parent 5), D], A, B and C are
    // copied.
    for (int i = at; i < s.modules.size() && (i == at || s.modules.at(i).parentId == moduleId); ++i) {
        YdSimModule copy = s.modules.at(i);
        newIds.insert(copy.id, s.nextToolId);
        copy.id = s.nextToolId++;
        copies.append(copy);
    }
    const int copyId = newIds.value(moduleId);
    // Children are re-parented to the copy, while the copied tool itself keeps its original
    // parent.
    for (int i = 1; i < copies.size(); ++i)
        copies[i].parentId = copyId;
    at += copies.size();
    for (int i = 0; i < copies.size(); ++i)
        s.modules.insert(at + i, copies.at(i));
    // Bindings are iterated over a snapshot because the loop appends to s.bindings.
    const QVector<YdSimBinding> bindings = s.bindings;
    for (YdSimBinding b : bindings) {
        if (!newIds.contains(b.moduleId))
            continue;
        b.moduleId = newIds.value(b.moduleId);
        // A source outside the copied group stays shared by the original and the copy.
        if (newIds.contains(b.sourceModuleId)) {
            // bound inside the group: the copy refers to the copied source, also in its key text
            b.sourceModuleId = newIds.value(b.sourceModuleId);
            const YdSimModule* src = s.Module(b.sourceModuleId);
            if (YdSimModule* bound = s.Module(b.moduleId))
                bound->values.insert(b.feature, QStringLiteral("%1 %2.%3").arg(b.sourceModuleId).arg(src->type, b.sourcePath));
        }
        s.bindings.append(b);
    }
    // Marks the loaded scheme as changed since it was last saved.
    cam->modified = true;
    return YdSimModuleOps::Info(s, copyId);
}

bool YdSimExtensionOps::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
    // The output pointer is checked before the camera lock is taken.
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("output"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    const YdSimModule* m = cam->loaded.Module(moduleId);
    if (m == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Module %1").arg(moduleId));
    *out = YdSimModuleOps::ParamDesc(*m);
    return true;
}
