#pragma once

// How a simulated camera runs, read on the camera's side (also once the client has logged it
// out): its run mode, its test-image mode, its counters and the position correction's mode,
// and the calls it took.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>

#include "YdControlTypes.h"
#include "YdSimCamera.h"
#include "ops/YdSimRunState.h"
#include "YdSimWorld.h"

namespace CameraRunState {

struct State
{
    int runMode = -2; // YdSimRunState::RunMode(); -2: no such camera
    bool imageMode = false;
    qint64 total = 0;
    qint64 ng = 0;
    qint64 externAlgoRunMode = 0;

    QString Text(bool withCounters = true) const
    {
        QString text = QStringLiteral("run mode %1, test-image mode %2, ExternAlgoRunMode %3")
                           .arg(runMode)
                           .arg(imageMode ? 1 : 0)
                           .arg(externAlgoRunMode);
        if (withCounters)
            text += QStringLiteral(", Total %1 NG %2").arg(total).arg(ng);
        return text;
    }
};

inline State Of(const QString& serial)
{
    State state;
    const std::shared_ptr<YdSimCamera> camera = YdSimWorld::Instance().CameraBySerial(serial);
    if (!camera)
        return state;
    auto run = camera->Ext<YdSimRunState>();
    state.runMode = run->RunMode();
    state.imageMode = run->ImageMode();
    DEVICE_RUNTIME_INFO info;
    run->FillRuntime(&info);
    state.total = qint64(info.nTotalNum);
    state.ng = qint64(info.nNGNum);
    std::lock_guard<std::mutex> lock(camera->mutex);
    state.externAlgoRunMode = camera->loaded.values.value(QStringLiteral("ExternAlgoRunMode")).toLongLong();
    return state;
}

// The camera's calls in order, "Operation" each.
inline QStringList Calls(const QString& serial)
{
    QStringList calls;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(serial))
        calls << call.operation;
    return calls;
}

// The calls after the last Logout (empty when it was the last one), or "no Logout". The control
// object's reads of its own record (its key, name, model) reach no camera and are left out.
inline QStringList CallsAfterLogout(const QString& serial)
{
    static const QStringList kOwnRecord = {QStringLiteral("GetDeviceKey"), QStringLiteral("GetDisplayName"),
                                           QStringLiteral("GetDeviceModelType"), QStringLiteral("IsVirtualDevice"),
                                           QStringLiteral("GetDeviceInfo")};
    const QStringList calls = Calls(serial);
    const int logout = calls.lastIndexOf(QStringLiteral("Logout"));
    if (logout < 0)
        return {QStringLiteral("no Logout")};
    QStringList after;
    for (const QString& call : calls.mid(logout + 1))
        if (!kOwnRecord.contains(call))
            after << call;
    return after;
}

} // namespace CameraRunState
