#pragma once

// Shared by the image-view demos: a simulated camera logged in as the client does it, and its
// frames handed to a view on the GUI thread.

#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QScreen>

#include <atomic>

#include "IYdDeviceControl.h"
#include "ResultFrame.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

struct DemoFeed
{
    YfRenderWidget* view = nullptr;
    int camera = 1;
    std::atomic<int> frames{0}; // frames shown

    // Plug-in callback thread: decode once, build the mask, hand the frame to the GUI thread.
    static void OnResult(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* mask, void* user)
    {
        auto* feed = static_cast<DemoFeed*>(user);
        ResultFrame f;
        if (!f.FromCallback(feed->camera, frame, result, mask))
            return;
        QMetaObject::invokeMethod(
            feed->view, [feed, f] { feed->view->UpdateImage(f.image, f.mask, f.result); ++feed->frames; },
            Qt::QueuedConnection);
    }

    // The camera of `camera`, logged in and made the current one; null (with a warning) otherwise.
    IYdDeviceControl* Login()
    {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(camera);
        YdControlManager::Instance()->LoadPlugin();
        IYdDeviceControl* device = YdControlManager::Instance()->CreateDevice(&record);
        char user[16] = "Admin";
        char password[17] = "admin123";
        if (device == nullptr || !device->Login(user, password, false)) {
            qWarning("The simulated camera %d could not be logged in (%s).", camera,
                     device ? qPrintable(device->GetLastErrorText()) : "no device-control plug-in");
            return nullptr;
        }
        YdUtilInteface::SetCurrentCameraIndex(camera);
        return device;
    }

    // Arguments [camera index] [screenshot path]: the camera logged in, the run page's view state.
    IYdDeviceControl* Start(const QStringList& args, QString* shot)
    {
        camera = args.size() > 1 ? args.at(1).toInt() : 1;
        *shot = args.size() > 2 ? args.at(2) : QString();
        IYdDeviceControl* device = Login();
        YdUtilInteface::SetViewState(0);
        YdUtilInteface::SetCurrentModuleID(-2);
        return device;
    }

    // A main-window view filling the window, shown at most of the screen's size.
    void ShowView(QMainWindow* window, const QString& title)
    {
        window->setWindowTitle(title);
        view = new YfRenderWidget(0, window, false);
        window->setCentralWidget(view);
        window->resize(QGuiApplication::primaryScreen()->availableSize() * 0.85);
        window->show();
    }

    void Logout(IYdDeviceControl* device)
    {
        device->StopRun();
        device->RegisterResultCallback(nullptr, nullptr);
        device->Logout();
        YdControlManager::Instance()->RemoveDevice(camera);
    }
};
