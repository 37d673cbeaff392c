/*
 * Operations on the protocol modules of the session camera's loaded scheme. The listing methods
 * read the scheme or the catalog. The enable getter and setter take the camera mutex, then Find
 * checks that the id names a protocol module and that the feature text is exactly "<type>_enable"
 * before the value is read or written.
 */
#include "YdSimProtocolOps.h"

#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimOps.h"
#include "YdSimResultBuilder.h"
#include "YdSimSession.h"
#include "ops/YdSimModuleOps.h"

YdSimProtocolOps::YdSimProtocolOps(YdSimSession& session) : m_session(session) {}

YdSimProtocolOps::~YdSimProtocolOps() = default;

// Holds no state of its own to stop.
void YdSimProtocolOps::Close() {}

QList<MODULE_INFO> YdSimProtocolOps::GetCommModuleList()
{
    QList<MODULE_INFO> out;
    auto cam = m_session.Camera();
    // Held while the module list is walked, so the scheme cannot change underneath.
    std::lock_guard<std::mutex> lock(cam->mutex);
    for (const YdSimModule& m : cam->loaded.modules)
        if (YdSimCatalog::IsProtocolType(m.type))
            out.append(YdSimModuleOps::Info(cam->loaded, m.id));
    return out;
}

QList<COMM_MODULE_TYPE_INFO> YdSimProtocolOps::GetSupportedCommModules()
{
    QList<COMM_MODULE_TYPE_INFO> out;
    // Only catalog types in the "protocol" group are listed, with type name, English name and
    // Chinese name in strInfo 0 to 2. The camera is not locked here.
    for (const YdSimCatalog::ModuleType& t : YdSimCatalog::ModuleTypes()) {
        if (t.group != QLatin1String("protocol"))
            continue;
        COMM_MODULE_TYPE_INFO info;
        info.strInfo[0] = t.type;
        info.strInfo[1] = t.en;
        info.strInfo[2] = t.cn;
        out.append(info);
    }
    return out;
}

// Call with the camera mutex held, since *module points into the scheme. An unknown or
// non-protocol id fails with NOT_FOUND; any other feature text fails with FEATURE_NOT_FOUND.
bool YdSimProtocolOps::Find(YdSimScheme& s, int moduleId, const char* feature, YdSimModule** module)
{
    YdSimModule* m = s.Module(moduleId);
    if (m == nullptr || !YdSimCatalog::IsProtocolType(m->type))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Protocol module %1").arg(moduleId));
    const QString f = YdSimOps::ReadText(feature, 64);
    if (f != m->type + QStringLiteral("_enable"))
        return YdSimOps::Fail(m_session, YdSimError::FEATURE_NOT_FOUND, f);
    *module = m;
    return true;
}

bool YdSimProtocolOps::GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled)
{
    if (enabled == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("value"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimModule* m = nullptr;
    if (!Find(cam->loaded, moduleId, feature, &m))
        return false;
    *enabled = YdSimResultBuilder::ModuleValue(*m, m->type + QStringLiteral("_enable")).toBool();
    return true;
}

bool YdSimProtocolOps::SetCommProtocolEnable(int moduleId, const char* feature, bool enabled)
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    YdSimModule* m = nullptr;
    if (!Find(cam->loaded, moduleId, feature, &m))
        return false;
    // Overwrites the stored value, and marks the camera's scheme as changed.
    m->values.insert(m->type + QStringLiteral("_enable"), enabled);
    cam->modified = true;
    return true;
}
