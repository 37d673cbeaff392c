#pragma once

// Logs the benchmark into simulated camera `index` as Admin and makes it the current camera, as
// the run page expects it; null (with a line printed) when that fails.

#include <cstdio>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

inline IYdDeviceControl* LoginBenchCamera(int index)
{
    YdControlManager::Instance()->LoadPlugin();
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    char user[16] = "Admin";
    char password[17] = "admin123";
    if (camera == nullptr || !camera->Login(user, password, false)) {
        std::printf("The simulated camera could not be logged in.\n");
        return nullptr;
    }
    YdUtilInteface::SetCurrentCameraIndex(index);
    YdUtilInteface::SetViewState(0);
    return camera;
}
