#pragma once

// Logging the simulated cameras in and out the way the login worker does.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "TVNCustomTest.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace SimCameras {

// Test mode, English texts and the application folder as the working folder; false (the test
// should skip) when the simulated cameras are not part of the build.
inline bool StartClientTest()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    TVNCustomTest::Enable();
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

// Logs camera `index` in under `role` ("Admin", "Technician", "Maintain", "Operator") with its
// factory password. As the login worker does, the session counts once the camera took the login:
// the windows' tickets know the camera from then on.
inline bool Login(int index, const QString& role)
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager->CreateDevice(&record, false);
    if (camera == nullptr)
        return false;
    char user[16] = {};
    qstrncpy(user, role.toUtf8().constData(), sizeof user);
    bool done = false;
    if (role == QLatin1String("Admin")) {
        done = camera->Login(user, "admin123", false);
    } else {
        const QString password = role == QLatin1String("Maintain")   ? QStringLiteral("main1234")
                                 : role == QLatin1String("Operator") ? QStringLiteral("oper1234")
                                                                     : QStringLiteral("tech1234");
        const QByteArray hex = YdUtilInteface::EncryptString(password).toLatin1();
        done = camera->Login(user, hex.constData(), true);
    }
    if (done)
        manager->ConfirmSession(index);
    return done;
}

// Whether a window of the client listens to camera `index`'s messages (the client's side of the
// control object itself always does: it counts the camera's switches by its inputs).
inline bool ClientListens(int index)
{
    auto* gated = dynamic_cast<YdGatedDeviceControl*>(YdControlManager::Instance()->GetDevice(index));
    return gated != nullptr && gated->ClientListens();
}

// Logs every camera out, forgets its control object and leaves no current camera.
inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* camera = manager->GetDevice(index))
            camera->Logout();
        manager->RemoveDevice(index);
    }
    YdUtilInteface::SetCurrentCameraIndex(-1);
}

} // namespace SimCameras
