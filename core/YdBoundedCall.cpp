#include "YdBoundedCall.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "YdCoreLog.h"
#include "YdWorkerStop.h"

namespace {
// A camera answers the client's reads in milliseconds; seconds mean it does not answer.
constexpr int kDefaultBoundMs = 3000;
std::atomic<int> g_boundMs{kDefaultBoundMs};

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

struct YdBoundedCall::State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> work; // handed over, not yet taken by the thread
    QByteArray what;            // the call in the camera now (for the log)
    QByteArray key;
    qint64 startedMs = 0;
    bool busy = false;  // a work was handed over and has not come back
    bool late = false;  // its caller stopped waiting for it
    bool stop = false;  // the thread is asked to end
    bool ended = false; // the thread has left its loop
};

YdBoundedCall::YdBoundedCall(const QString& key) : m_key(key), m_state(std::make_shared<State>())
{
    m_state->key = key.toUtf8();
}

YdBoundedCall::~YdBoundedCall()
{
    if (m_registered)
        YdWorkerStop::Remove(this);
    bool inCall = false;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        inCall = m_state->busy;
    }
    m_state->changed.notify_all();
    if (!m_thread.joinable())
        return;
    // An idle thread ends at once; one still in the camera ends when the camera answers, touching
    // only its own state then.
    if (inCall)
        m_thread.detach();
    else
        m_thread.join();
}

int YdBoundedCall::BoundMs() { return g_boundMs.load(); }

void YdBoundedCall::SetBoundMs(int ms) { g_boundMs.store(ms > 0 ? ms : kDefaultBoundMs); }

bool YdBoundedCall::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->busy;
}

YdBoundedCall::Outcome YdBoundedCall::Run(std::function<void()> work, const char* what)
{
    if (!m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->stop || m_state->ended) {
                work();
                return Answered;
            }
        }
        m_thread = std::thread(&YdBoundedCall::Loop, m_state);
        std::shared_ptr<State> state = m_state;
        YdWorkerStop::Add(
            this,
            [state] {
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    state->stop = true;
                }
                state->changed.notify_all();
            },
            [state] {
                std::lock_guard<std::mutex> lock(state->mutex);
                return state->busy && !state->ended;
            });
        m_registered = true;
    }
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The client ends: its own bound holds for what it still asks of the cameras.
    if (m_state->stop || m_state->ended) {
        lock.unlock();
        work();
        return Answered;
    }
    if (m_state->busy)
        return StillWaiting;
    m_state->work = std::move(work);
    m_state->what = what;
    m_state->busy = true;
    m_state->late = false;
    m_state->startedMs = SteadyMs();
    m_state->changed.notify_all();
    const int boundMs = BoundMs();
    if (m_state->changed.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return !m_state->busy; }))
        return Answered;
    m_state->late = true;
    YD_CORE_LOG(3, "YdBoundedCall::Run", "%s to %s not answered within %d ms: the client goes on without its reply",
                what, m_state->key.constData(), boundMs);
    return NotAnswered;
}

void YdBoundedCall::Loop(std::shared_ptr<State> state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&state] { return state->stop || state->work; });
        if (!state->work) {
            state->ended = true;
            state->changed.notify_all();
            return;
        }
        std::function<void()> work = std::move(state->work);
        state->work = nullptr;
        lock.unlock();
        work();
        // What it held goes before the caller hears of the end.
        work = nullptr;
        lock.lock();
        state->busy = false;
        if (state->late) {
            state->late = false;
            YD_CORE_LOG(3, "YdBoundedCall::Loop", "%s to %s answered after %lld ms, past its bound",
                        state->what.constData(), state->key.constData(), SteadyMs() - state->startedMs);
        }
        state->changed.notify_all();
    }
}
