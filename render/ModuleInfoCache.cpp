#include "ModuleInfoCache.h"

#include "IYdDeviceControl.h"
#include "YdAnswerTarget.h"
#include "YdGatedDeviceControl.h"

namespace {
// The gate keeps the key it was made with: asked per module of every frame, the camera's own
// answer would be a call into it each time.
QString KeyOf(IYdDeviceControl* device)
{
    if (const auto* gated = dynamic_cast<const YdGatedDeviceControl*>(device))
        return gated->Key();
    return device->GetDeviceKey();
}
} // namespace

ModuleInfoCache& ModuleInfoCache::Instance()
{
    static ModuleInfoCache cache;
    return cache;
}

MODULE_INFO ModuleInfoCache::Info(IYdDeviceControl* device, int moduleId, const QString& frameType)
{
    if (device == nullptr || moduleId < 0)
        return MODULE_INFO();
    const QString key = KeyOf(device);
    // No identity to keep it under (a stand-in object): asked every time.
    if (key.isEmpty())
        return device->GetModuleInfo(moduleId);
    // Taken before the read: a login or load meanwhile leaves what it reads unkept.
    const YdAnswerTarget::Counts counts = YdAnswerTarget::CountsOf(key);
    quint64 forgotten = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Camera& camera = m_cameras[key];
        if (camera.device != device || camera.login != counts.login || camera.load != counts.load
            || camera.forgotten != m_forgotten) {
            camera.modules.clear();
            camera.device = device;
            camera.login = counts.login;
            camera.load = counts.load;
            camera.forgotten = m_forgotten;
        }
        const auto kept = camera.modules.constFind(moduleId);
        if (kept != camera.modules.constEnd()
            && (frameType.isEmpty() || kept->info.strModuleName == frameType || kept->askedFor == frameType))
            return kept->info;
        forgotten = m_forgotten;
    }
    // Outside the lock: the read may wait for this camera, the other cameras' frames do not.
    const MODULE_INFO info = device->GetModuleInfo(moduleId);
    if (info.nModuleID != moduleId)
        return info;
    std::lock_guard<std::mutex> lock(m_mutex);
    Camera& camera = m_cameras[key];
    if (camera.device == device && camera.login == counts.login && camera.load == counts.load
        && camera.forgotten == forgotten && m_forgotten == forgotten)
        camera.modules.insert(moduleId, Kept{info, frameType});
    return info;
}

void ModuleInfoCache::ForgetAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_forgotten;
    m_cameras.clear();
}
