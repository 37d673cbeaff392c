#pragma once

// Simulated cameras logged in through the client's control manager as the multi-camera window
// logs them in, and what the simulator recorded of the calls made on them.

#include <QString>

#include "IYdDeviceControl.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace MultiCameraSim {

inline bool HasPlugin()
{
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index)) {
            device->StopRun();
            device->Logout();
        }
        manager->RemoveDevice(index);
        YdUtilInteface::SetCameraRunState(index, CAMERA_RUN_STATE());
    }
}

// A rebuilt world with fast operations, the kit's records cleared.
inline void Reset(int division)
{
    TVNCustomTest::Reset();
    LogoutAll();
    YdSimWorld::Instance().Reset();
    YdSimClock::SetTimeScale(0.05);
    YdUtilInteface::SetWindowDivision(division);
}

inline IYdDeviceControl* Login(int index)
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    // as the login worker does: a session once the camera took the login
    IYdDeviceControl* device = YdControlManager::Instance()->CreateDevice(&record, false);
    char user[16] = "Admin";
    char password[17] = "admin123";
    if (device == nullptr || !device->Login(user, password, false))
        return nullptr;
    YdControlManager::Instance()->ConfirmSession(index);
    return device;
}

inline QString Serial(int index)
{
    return QStringLiteral("SIM%1").arg(index, 7, 10, QChar('0'));
}

// Arguments of the last call of that operation ("set" / "null" for the registrations).
inline QString LastCall(int index, const QString& operation)
{
    QString last;
    for (const auto& call : YdSimWorld::Instance().CallLog(Serial(index)))
        if (call.operation == operation)
            last = call.arguments;
    return last;
}

inline int CountCalls(int index, const QString& operation)
{
    int n = 0;
    for (const auto& call : YdSimWorld::Instance().CallLog(Serial(index)))
        n += call.operation == operation ? 1 : 0;
    return n;
}

// Whether the client listens to the camera's messages (the client's side of the control object
// itself always does: it counts the camera's switches by its inputs).
inline bool Listens(int index)
{
    auto* gated = dynamic_cast<YdGatedDeviceControl*>(YdControlManager::Instance()->GetDevice(index));
    return gated != nullptr && gated->ClientListens();
}

inline bool Bound(int index)
{
    return LastCall(index, QStringLiteral("RegisterResultCallback")) == QLatin1String("set") && Listens(index);
}

} // namespace MultiCameraSim
