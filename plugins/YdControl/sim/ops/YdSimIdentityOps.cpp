/*
 * Binds a control session to a simulated camera and answers identity queries about it. Init looks
 * the camera up in the world and moves the session's registration from the old camera to the new
 * one. It then copies the camera's index to the session and its dispatcher. The getters read the
 * bound camera's fields under the camera's mutex.
 */
#include "YdSimIdentityOps.h"

#include "YdSimCamera.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

YdSimIdentityOps::YdSimIdentityOps(YdSimSession& session) : m_session(session) {}

bool YdSimIdentityOps::Init(const QEB_STRUCT_DEVICE_INFO* record)
{
    if (record == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    YdSimWorld& world = YdSimWorld::Instance();
    // By index, then by serial, then by IP.
    std::shared_ptr<YdSimCamera> cam = world.CameraByIndex(record->index());
    // An empty serial or a zero IP skips that fallback, so a record whose index matches nothing
    // can end as not found without trying them.
    if (!cam && !record->serial().isEmpty())
        cam = world.CameraBySerial(record->serial());
    if (!cam && record->ip() != 0)
        cam = world.CameraByIp(record->ip());
    std::shared_ptr<YdSimCamera> old = m_session.Camera();
    // Rebinding to the same camera, or to none when none was bound, changes nothing and reports
    // success.
    if (cam == old)
        return true;
    // The old camera forgets the session before the new one learns it. When no camera is found,
    // the session is left unbound before the failure is reported.
    if (old)
        old->RemoveSession(&m_session);
    m_session.SetCamera(cam);
    if (cam)
        cam->AddSession(m_session.shared_from_this());
    if (!cam)
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Camera"));
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        index = cam->index;
    }
    // The index is read under the camera lock but written to the session and dispatcher outside
    // it.
    m_session.deviceIndex = index;
    m_session.dispatcher.SetDeviceIndex(index);
    return true;
}

QString YdSimIdentityOps::GetDeviceKey()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->serial;
}

QString YdSimIdentityOps::GetDisplayName()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    if (!cam->userId.isEmpty())
        return cam->userId;
    // With no user ID, model "X" and serial "S1" give "X (S1)".
    return QStringLiteral("%1 (%2)").arg(cam->model, cam->serial);
}

int YdSimIdentityOps::GetDeviceModelType()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->modelType;
}

bool YdSimIdentityOps::IsVirtualDevice()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->isVirtual;
}

bool YdSimIdentityOps::GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    *out = YdSimWorld::Instance().RecordOf(*cam);
    return true;
}
