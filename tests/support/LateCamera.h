#pragma once

// A camera that is late: one call of the client's thread is held in the camera past the client's
// wait for it, so the client's calls to that camera made meanwhile fail at once, as they do while
// a busy camera or a slow network holds an earlier answer. With GetRuntimeInfo (the default) this
// makes that call itself; with another operation the code under test makes it. Answer() lets the
// held call come back and waits until the camera answers the client again; the hold goes at the
// latest with this.

#include <QtCore/QString>
#include <QtTest/QTest>

#include "IYdDeviceControl.h"
#include "YdBoundedCall.h"
#include "YdSimWorld.h"

class LateCamera
{
public:
    // The held call is `operation`, of the camera with that serial only; the client waits boundMs.
    LateCamera(IYdDeviceControl* camera, const QString& serial, const QString& operation = QStringLiteral("GetRuntimeInfo"),
               int boundMs = 200)
        : m_camera(camera)
        , m_hold(operation + QLatin1Char('@') + serial)
    {
        YdBoundedCall::SetBoundMs(boundMs);
        YdSimWorld::Instance().HoldCalls(m_hold, true);
        if (operation != QLatin1String("GetRuntimeInfo") || camera == nullptr)
            return;
        DEVICE_RUNTIME_INFO info;
        // Not answered within the bound: it stays in the camera, and the client knows it.
        m_late = !camera->GetRuntimeInfo(&info);
    }
    ~LateCamera()
    {
        YdSimWorld::Instance().HoldCalls(m_hold, false);
        YdBoundedCall::SetBoundMs(0);
    }
    LateCamera(const LateCamera&) = delete;
    LateCamera& operator=(const LateCamera&) = delete;

    // The client's call of GetRuntimeInfo was left in the camera.
    bool IsLate() const { return m_late; }
    // The held call comes back; true once the camera answers the client's calls again.
    bool Answer(int timeoutMs = 10000)
    {
        YdSimWorld::Instance().HoldCalls(m_hold, false);
        return QTest::qWaitFor(
            [this] { return !m_camera->GetCurrentSchemeName().isEmpty(); },
            timeoutMs);
    }

private:
    IYdDeviceControl* m_camera;
    QString m_hold;
    bool m_late = false;
};
