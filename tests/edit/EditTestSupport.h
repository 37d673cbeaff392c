#pragma once

// Shared by the editing tests: simulated camera 1 logged in under a role, the messages seen on
// the bus, and answers for the tool box's type picker.

#include <QCoreApplication>
#include <QListWidget>
#include <QResource>
#include <QVector>

#include "IYdDeviceControl.h"
#include "IYdListen.h"
#include "IYdToolBoxInterface.h"
#include "TVNCustom.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace EditTest {

inline const QString kSerial = QStringLiteral("SIM0000001");

inline IYdToolBoxInterface* Box() { return YdUtilInteface::GetToolBoxInterface(); }

// Test mode, the shipped look and the plug-ins; false when the simulated cameras are missing.
inline bool Start()
{
    TVNCustomTest::Enable();
    if (YdControlManager::Instance()->GetPlugin() == nullptr)
        return false;
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    return Box() != nullptr;
}

// Logs camera 1 in as role and makes it current, with the tool box on it. A Technician first
// gets rights (written by the Administrator, as Role Management does).
inline IYdDeviceControl* Login(const QString& role, const QString& rights = QString())
{
    YdSimWorld::Instance().Reset();
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(1);
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager->CreateDevice(&record);
    if (camera == nullptr || !camera->Login("Admin", "admin123", false))
        return nullptr;
    if (role != QLatin1String("Admin")) {
        if (role == QLatin1String("Technician")) {
            if (!camera->SetStringValue("OtDeviceTechnicianAuthority", rights)
                || !camera->ExecuteCommand("CommandSetRoleManagement"))
                return nullptr;
        }
        camera->Logout();
        manager->RemoveDevice(1);
        camera = manager->CreateDevice(&record);
        char user[16] = {};
        qstrncpy(user, role.toUtf8().constData(), sizeof user);
        const QByteArray hex = YdUtilInteface::EncryptString(QStringLiteral("oper1234")).toLatin1();
        const QByteArray tech = YdUtilInteface::EncryptString(QStringLiteral("tech1234")).toLatin1();
        if (camera == nullptr
            || !camera->Login(user, (role == QLatin1String("Technician") ? tech : hex).constData(), true))
            return nullptr;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);
    YdUtilInteface::SetCurrentModuleID(-1);
    Box()->SetDevice(camera);
    return camera;
}

inline void Logout()
{
    Box()->Reset();
    Box()->SetDevice(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    YdControlManager* manager = YdControlManager::Instance();
    if (IYdDeviceControl* camera = manager->GetDevice(1))
        camera->Logout();
    manager->RemoveDevice(1);
    YdUtilInteface::SetCurrentCameraIndex(-1);
    YdUtilInteface::SetCurrentModuleID(-1);
    YdUtilInteface::GetBranchConditionMap()->clear();
}

// Messages broadcast while it lives; for message 29 also the bool it pointed to (-1: none).
struct BusRecorder : IYdListen
{
    struct Entry
    {
        int id;
        int flag;
    };
    QVector<Entry> entries;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int id, void* param) override
    {
        const bool runRequest = id == YD_MSG_REQ_RUN_BASE_IMAGE || id == YD_MSG_REQ_RUN_CAMERA_IMAGE;
        entries.append({id, runRequest && param != nullptr ? int(*static_cast<bool*>(param)) : -1});
    }
    // "29:1", "30:-1", ... of the run requests only.
    QStringList RunRequests() const
    {
        QStringList out;
        for (const Entry& e : entries)
            if (e.id == YD_MSG_REQ_RUN_BASE_IMAGE || e.id == YD_MSG_REQ_RUN_CAMERA_IMAGE)
                out.append(QStringLiteral("%1:%2").arg(e.id).arg(e.flag));
        return out;
    }
    int Count(int id) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.id == id ? 1 : 0;
        return n;
    }
};

// Answers the tool box's type picker with type (cancels when the type is not offered).
inline void ChooseTool(const QString& type)
{
    TVNCustomTest::PushExecAnswer([type](TVNCustomMainWindow* w) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("lstToolTypes"));
        if (list == nullptr)
            return 0;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == type) {
                list->setCurrentRow(i);
                w->cOnOKClicked();
                return 1;
            }
        return 0;
    });
}

// Types of the camera's top-level tools in run order.
inline QStringList CameraToolTypes()
{
    QStringList t;
    for (const YdToolBox::BaseToolInfo& tool : Box()->GetToolList(1))
        t.append(tool.strToolType);
    return t;
}

inline int ToolIdOfType(const QString& type)
{
    for (const YdToolBox::BaseToolInfo& tool : Box()->GetToolList(1))
        if (tool.strToolType == type)
            return tool.nToolID;
    return -1;
}

} // namespace EditTest
