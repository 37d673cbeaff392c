#pragma once

// Shared by the multi-camera tests: the client's pictures and test mode, a clean slate between
// tests, and logins through the camera list the way the window's own path runs them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QResource>
#include <QThread>

#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "QLocalCfg.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdLoginTypes.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace MultiTestSupport {

// Once per program; false when the simulated cameras are not part of the build.
inline bool PrepareClient()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
    TVNCustomTest::Enable();
    TVNCustomTest::UseFixedFont();
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->Logout();
        manager->RemoveDevice(index);
    }
    YdUtilInteface::SetCurrentCameraIndex(-1);
}

// Before each test: no camera, the factory world, empty login store and settings.
inline void FreshState()
{
    LogoutAll();
    TVNCustomTest::Reset();
    YdSimWorld::Instance().Reset();
    QFile::remove(LocalLoginInfo::FilePath());
    LocalLoginInfo::DestroyInstance();
    LocalLoginInfo::GetInstance()->LoadLoginInfo();
    QLocalCfg::DestroyInstance();
    QFile::remove(QLocalCfg::CfgFilePath());
    YdUtilInteface::SetWindowDivision(0);
}

inline QEB_STRUCT_DEVICE_INFO Record(int index)
{
    QEB_STRUCT_DEVICE_INFO record;
    YdSimWorld::Instance().GetDeviceRecord(index, &record);
    return record;
}

// A login request with the factory password of the role (1 Admin, 2 Technician, 4 Operator).
inline CAMERA_LOGIN_PARAMS Request(int index, int role = 1)
{
    CAMERA_LOGIN_PARAMS params;
    params.bRemember = true;
    params.nLoginRole = role;
    params.stDeviceInfo = Record(index);
    params.strPassword = role == 1 ? QStringLiteral("admin123")
        : role == 2               ? QStringLiteral("tech1234")
                                  : QStringLiteral("oper1234");
    return params;
}

// Serial numbers of the built-in simulated cameras (also while one is offline and unlisted).
inline QString Serial(int index)
{
    return QStringLiteral("SIM%1").arg(index, 7, 10, QLatin1Char('0'));
}

// Names of the operations a camera received since its log was cleared, with their arguments;
// offGuiOnly keeps those of the monitor's workers: the cells register their callbacks themselves
// (on the GUI thread, the result callback of a bind on the cell's worker once it read the camera).
inline QStringList Calls(int index, const QStringList& operations, bool offGuiOnly = false)
{
    const quint64 gui = quint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    QStringList out;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(Serial(index))) {
        if (offGuiOnly && call.threadId == gui)
            continue;
        if (offGuiOnly && call.operation == QLatin1String("RegisterResultCallback") && call.arguments == QLatin1String("set"))
            continue;
        if (operations.contains(call.operation))
            out << (call.arguments.isEmpty() ? call.operation : call.operation + "(" + call.arguments + ")");
    }
    return out;
}

} // namespace MultiTestSupport
