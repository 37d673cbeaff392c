#pragma once

// A logged-in simulated camera that has inspected at least one frame, as the run-data export
// needs it: the current camera, with its latest result counted through a result callback.

#include <QByteArray>
#include <QString>
#include <QtTest/QtTest>
#include <atomic>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"

namespace SimExportCamera {

inline std::atomic<int>& Frames()
{
    static std::atomic<int> frames{0};
    return frames;
}

inline void OnResult(const FrameInfo*, const SOLUTION_RESULT* result, const void*, void*)
{
    if (result && !result->strSchemeName.isEmpty())
        ++Frames();
}

// Logs camera `index` in as Administrator; null when the plug-in or the login fails.
inline IYdDeviceControl* Login(int index)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (!manager->GetPlugin())
        return nullptr;
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* camera = manager->CreateDevice(&record);
    char user[16] = "Admin";
    if (!camera || !camera->Login(user, "admin123", false))
        return nullptr;
    return camera;
}

// Makes the camera current and waits for one inspected frame.
inline bool InspectOnce(IYdDeviceControl* camera, int index)
{
    YdUtilInteface::SetCurrentCameraIndex(index);
    camera->RegisterResultCallback(&OnResult, nullptr);
    const int before = Frames();
    if (!camera->RunOnce())
        return false;
    QElapsedTimer t;
    t.start();
    while (Frames() == before && t.elapsed() < 10000)
        QTest::qWait(20);
    return Frames() > before;
}

inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* camera = manager->GetDevice(index)) {
            camera->RegisterResultCallback(nullptr, nullptr);
            camera->Logout();
        }
        manager->RemoveDevice(index);
    }
    YdUtilInteface::SetCurrentCameraIndex(-1);
}

// The run message of the camera key, as the run page sends it.
inline void Send(int messageId, const QString& key)
{
    QByteArray bytes = key.toLocal8Bit();
    YdListenManager::Instance()->Broadcast(messageId, bytes.data());
}

} // namespace SimExportCamera
