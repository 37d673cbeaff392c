#pragma once

// A camera that is late: a call of the client's thread is held in the camera, and the client waits
// for it under its waiting window; what runs meanwhile on that thread (a timer, a queued signal,
// a window opened by a handler) finds the camera busy: its reads of that camera are not made.
// While() holds a GetRuntimeInfo, runs the body inside that wait, then lets the call come back;
// the call is never left: While returns once the camera has answered it.

#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <functional>

#include "IYdDeviceControl.h"
#include "YdCameraWait.h"
#include "YdSimWorld.h"

class LateCamera
{
public:
    LateCamera(IYdDeviceControl* camera, const QString& serial)
        : m_camera(camera)
        , m_hold(QStringLiteral("GetRuntimeInfo@") + serial)
    {
    }
    ~LateCamera() { YdSimWorld::Instance().HoldCalls(m_hold, false); }
    LateCamera(const LateCamera&) = delete;
    LateCamera& operator=(const LateCamera&) = delete;

    // True when the body ran inside the client's wait for the held call, and the call came back
    // with the camera's answer once it was let go.
    bool While(const std::function<void()>& body)
    {
        if (m_camera == nullptr)
            return false;
        bool ran = false;
        QTimer inside;
        inside.setInterval(20);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            if (ran || !YdCameraWait::Waits(m_camera->GetDeviceKey()) || YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetRuntimeInfo")) < 1)
                return;
            ran = true;
            inside.stop();
            body();
            YdSimWorld::Instance().HoldCalls(m_hold, false);
        });
        // Let go at the latest after 20 s: a body that never runs fails the row, never hangs it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { YdSimWorld::Instance().HoldCalls(m_hold, false); });
        YdSimWorld::Instance().HoldCalls(m_hold, true);
        inside.start();
        guard.start(20000);
        DEVICE_RUNTIME_INFO info;
        const bool answered = m_camera->GetRuntimeInfo(&info);
        return ran && answered;
    }

private:
    IYdDeviceControl* m_camera;
    QString m_hold;
};
