#include "YdSimExtensionOps.h"

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "ops/YdSimModuleOps.h"

namespace {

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
    for (const YdSimModule& m : cam->loaded.modules)
        if (m.parentId < 0)
            out.append(YdSimModuleOps::Info(cam->loaded, m.id));
    return out;
}

QList<COMM_MODULE_TYPE_INFO> YdSimExtensionOps::GetSupportedToolModules()
{
    QList<COMM_MODULE_TYPE_INFO> out;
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
    YdSimModule copy = *m;
    copy.id = s.nextToolId++;
    // after the tool (and after a branch's children)
    int at = s.IndexOf(moduleId) + 1;
    while (at < s.modules.size() && s.modules.at(at).parentId == moduleId)
        ++at;
    s.modules.insert(at, copy);
    cam->modified = true;
    return YdSimModuleOps::Info(s, copy.id);
}

bool YdSimExtensionOps::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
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
