/*
 * Sets up a simulated camera for render tests and grabs the first frame it delivers. LoginCurrent
 * builds the device, logs in and makes it current. RunOnce points the result callback at a
 * stack-local Capture, starts one run and polls until a frame lands. LogoutAll tears down every
 * device. Capture's mutex is shared between the camera's callback thread and the polling thread.
 */
#pragma once

// Logs a simulated camera in as the login worker does and makes it the current one; runs it
// once and copies what its result callback delivered.

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <mutex>

#include "IYdDeviceControl.h"
#include "ResultFrame.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

namespace SimCamera {

inline IYdDeviceControl* LoginCurrent(int index = 1)
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    if (camera == nullptr || !camera->Login("Admin", "admin123", false))
        return nullptr;
    YdUtilInteface::SetCurrentCameraIndex(index);
    return camera;
}

inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* camera = manager->GetDevice(index)) {
            // The callback is cleared before stopping, so no later result reaches a Capture that
            // may no longer exist.
            camera->RegisterResultCallback(nullptr, nullptr);
            camera->StopRun();
            camera->Logout();
        }
        manager->RemoveDevice(index);
    }
    YdUtilInteface::SetCurrentCameraIndex(-1);
}

struct Capture
{
    std::mutex mutex;
    int camera = 1;
    QList<ResultFrame> frames;
    QList<SOLUTION_RESULT> results;

    static void OnResult(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* mask, void* user)
    {
        auto* c = static_cast<Capture*>(user);
        ResultFrame f;
        // The frame is converted outside the lock; only the appends are guarded.
        f.FromCallback(c->camera, frame, result, mask);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->frames.append(f);
        c->results.append(*result);
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
};

// One run of the camera; the frame as the image view receives it.
inline bool RunOnce(IYdDeviceControl* camera, ResultFrame* out, int cameraIndex = 1)
{
    Capture capture;
    capture.camera = cameraIndex;
    camera->RegisterResultCallback(&Capture::OnResult, &capture);
    const bool ran = camera->RunOnce();
    QElapsedTimer t;
    t.start();
    // Polls every 5 ms, stopping when a frame arrives, at once if RunOnce failed, or after 10 s.
    while (ran && capture.Count() == 0 && t.elapsed() < 10000)
        QThread::msleep(5);
    // The callback is unregistered before capture, a stack local, goes out of scope.
    camera->RegisterResultCallback(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(capture.mutex);
    // On a timeout or failed run, out is left untouched.
    if (capture.frames.isEmpty())
        return false;
    *out = capture.frames.first();
    return true;
}

} // namespace SimCamera
