#include "YdCameraEnd.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "IYdDeviceControl.h"
#include "WKTPluginInterface.h"
#include "YdCameraPutBack.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdUtilInteface.h"
#include "YdWorkerStop.h"

namespace {
// The virtual camera's index (its plug-in runs it in this process).
constexpr int kVirtualCameraIndex = 9999;

// The page's wait for the frames on their way, and whose it is. Held while it runs: its owner
// goes only after.
std::mutex g_quietMutex;
const void* g_quietOwner = nullptr;
YdCameraEnd::FramesQuiet g_quiet;
} // namespace

void YdCameraEnd::SetFramesQuiet(const void* owner, FramesQuiet quiet)
{
    std::lock_guard<std::mutex> lock(g_quietMutex);
    g_quietOwner = owner;
    g_quiet = std::move(quiet);
}

void YdCameraEnd::ClearFramesQuiet(const void* owner)
{
    std::lock_guard<std::mutex> lock(g_quietMutex);
    if (g_quietOwner != owner)
        return;
    g_quietOwner = nullptr;
    g_quiet = nullptr;
}

struct YdCameraEnd::State
{
    mutable std::mutex mutex;
    std::condition_variable changed;
    QList<int> started;
    QList<int> ended;
    // Cleared when the object goes: a thread that ends later tells nobody.
    YdCameraEnd* owner = nullptr;

    bool Running() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ended.size() < started.size();
    }
};

YdCameraEnd::YdCameraEnd(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

YdCameraEnd::~YdCameraEnd()
{
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->owner = nullptr;
        running = m_state->ended.size() < m_state->started.size();
    }
    // A thread still in a camera stays a worker of the end (its state lives with the entry).
    if (!running)
        YdWorkerStop::Remove(m_state.get());
}

void YdCameraEnd::Start(const QList<int>& cameras)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->started += cameras;
    }
    std::shared_ptr<State> state = m_state;
    YdWorkerStop::Add(state.get(), nullptr, [state] { return state->Running(); });
    for (int camera : cameras)
        std::thread(&YdCameraEnd::Run, m_state, camera).detach();
    if (cameras.isEmpty())
        emit SigAllEnded();
}

bool YdCameraEnd::Wait(const QDeadlineTimer& until)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const auto done = [this] { return m_state->ended.size() >= m_state->started.size(); };
    while (!done()) {
        const qint64 left = until.remainingTime();
        if (left == 0)
            return false;
        if (left < 0)
            m_state->changed.wait(lock);
        else
            m_state->changed.wait_for(lock, std::chrono::milliseconds(left));
    }
    return true;
}

bool YdCameraEnd::AllEnded() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->ended.size() >= m_state->started.size();
}

QList<int> YdCameraEnd::Ended() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->ended;
}

QList<int> YdCameraEnd::Unended() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    QList<int> left;
    for (int camera : m_state->started) {
        if (!m_state->ended.contains(camera))
            left << camera;
    }
    return left;
}

bool YdCameraEnd::LogOut(int cameraIndex, IYdDeviceControl* camera, bool fullFrames)
{
    if (camera == nullptr) {
        // No session is left to put back or log out.
        YdCameraPutBack::Take(cameraIndex);
        return true;
    }
    YdCameraPutBack::PutBack(cameraIndex, camera);
    // The monitor may have asked for reduced frames.
    if (fullFrames)
        camera->SetReduceImage(false);
    const bool loggedOut = camera->Logout();
    if (!loggedOut)
        YD_CORE_LOG(5, "YdCameraEnd::LogOut", "Logout of camera %d failed", cameraIndex);
    if (cameraIndex == kVirtualCameraIndex) {
        if (WKTPluginInterface* virtualCamera = YdUtilInteface::GetWKTPluginInterface())
            virtualCamera->StopVirtualDevice();
    }
    return loggedOut;
}

void YdCameraEnd::Run(std::shared_ptr<State> state, int cameraIndex)
{
    // Off the client's thread, and only here from now on: nothing else reaches the camera after
    // its Logout (a frame of it still on its way, say).
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager != nullptr ? manager->TakeForEnd(cameraIndex) : nullptr;
    if (camera != nullptr) {
        // No more of its results come to the client (waits for one under way), and what came
        // before is done with.
        camera->RegisterResultCallback(nullptr, nullptr);
        std::lock_guard<std::mutex> lock(g_quietMutex);
        if (g_quiet)
            g_quiet();
    }
    LogOut(cameraIndex, camera, true);
    if (manager != nullptr)
        manager->EndOver(cameraIndex);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ended << cameraIndex;
    const bool all = state->ended.size() >= state->started.size();
    // Posted under the lock the owner's destructor takes: never to an object gone.
    if (YdCameraEnd* owner = state->owner) {
        emit owner->SigCameraEnded(cameraIndex);
        if (all)
            emit owner->SigAllEnded();
    }
    state->changed.notify_all();
}
