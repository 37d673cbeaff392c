#pragma once

#include <QTextStream>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

// Logs a simulated camera in as Admin, as the login window does, and makes it the current one;
// null (with the reason on out) when that fails.
inline IYdDeviceControl* LoginDemoCamera(int index, QTextStream& out)
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    YdControlManager::Instance()->LoadPlugin();
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    char user[16] = "Admin";
    if (camera == nullptr || !camera->Login(user, "admin123", false)) {
        out << "Camera " << index << " could not be logged in (is the device-control plug-in beside this program?).\n";
        return nullptr;
    }
    YdUtilInteface::SetCurrentCameraIndex(index);
    return camera;
}

inline void LogoutDemoCamera(IYdDeviceControl* camera, int index)
{
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(index);
}
