#include "YdBoundedCall.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "StopSignals.h"
#include "YdCameraWait.h"
#include "YdCoreLog.h"
#include "YdWorkerStop.h"

namespace {
// A camera answers the client's calls in milliseconds: a call not back by then is shown waited for.
constexpr int kDefaultGraceMs = 200;
std::atomic<int> g_graceMs{kDefaultGraceMs};

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

struct YdBoundedCall::State
{
    struct Job
    {
        quint64 seq;
        std::function<void()> work;
        const char* what; // a name of static lifetime
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue; // handed over, not yet taken by the thread
    quint64 handed = 0;    // the last job handed over
    quint64 done = 0;      // the last job come back (they come back in order)
    QByteArray key;
    int looping = 0;    // waits of the client's thread in an event loop for this camera
    bool stop = false;  // the thread is asked to end once the queue is empty
    bool ended = false; // the thread has left its loop

    bool Busy() const { return done < handed; }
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
        inCall = m_state->Busy();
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

int YdBoundedCall::GraceMs() { return g_graceMs.load(); }

void YdBoundedCall::SetGraceMs(int ms) { g_graceMs.store(ms > 0 ? ms : kDefaultGraceMs); }

bool YdBoundedCall::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->Busy();
}

void YdBoundedCall::Start()
{
    m_thread = std::thread(&YdBoundedCall::Loop, m_state);
    std::shared_ptr<State> state = m_state;
    // A call that does not come back is a worker that does not end: the end is cut short.
    YdWorkerStop::Add(this, nullptr, [state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->Busy() && !state->ended;
    });
    m_registered = true;
}

YdBoundedCall::Outcome YdBoundedCall::Run(std::function<void()> work, const char* what, bool read)
{
    if (!m_thread.joinable())
        Start();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const bool busy = m_state->Busy();
    const bool ending = YdWorkerStop::Ending();
    // Behind a call that has not come back: a read waits for nothing (a poll skips its tick), and
    // during the end nothing waits behind it.
    if (busy && (read || ending))
        return NotMade;
    if (busy && YdCameraWait::Depth() >= kMaxDepth)
        return Refused;
    const quint64 seq = ++m_state->handed;
    m_state->queue.push_back(State::Job{seq, std::move(work), what});
    m_state->changed.notify_all();
    if (ending)
        return WaitEnding(lock, seq);
    // Queued behind a call waited for under the waiting window: waited for there too.
    if (!busy) {
        const int graceMs = GraceMs();
        if (m_state->changed.wait_for(lock, std::chrono::milliseconds(graceMs),
                                      [this, seq] { return m_state->done >= seq; }))
            return Answered;
        YD_CORE_LOG(3, "YdBoundedCall::Run", "%s to %s not answered within %d ms: waited for under the waiting window",
                    what, m_state->key.constData(), graceMs);
    }
    return WaitLooping(lock, seq);
}

YdBoundedCall::Outcome YdBoundedCall::WaitLooping(std::unique_lock<std::mutex>& lock, quint64 seq)
{
    ++m_state->looping;
    lock.unlock();
    std::shared_ptr<State> state = m_state;
    const YdCameraWait::Outcome outcome = YdCameraWait::Wait(m_key, [state, seq] {
        std::lock_guard<std::mutex> guard(state->mutex);
        return state->done >= seq;
    });
    lock.lock();
    --m_state->looping;
    if (outcome == YdCameraWait::Answered)
        return Answered;
    YD_CORE_LOG(3, "YdBoundedCall::Run", "the wait for %s was let go (the camera went away or the client ends); its "
                "call runs on", m_state->key.constData());
    return NotAnswered;
}

YdBoundedCall::Outcome YdBoundedCall::WaitEnding(std::unique_lock<std::mutex>& lock, quint64 seq)
{
    // Runs no events: the end goes on from where it is, within its deadline, in steps short
    // enough to end at once on a second stop.
    for (;;) {
        const int left = YdWorkerStop::EndLeftMs();
        if (m_state->changed.wait_for(lock, std::chrono::milliseconds(qBound(1, left, 20)),
                                      [this, seq] { return m_state->done >= seq; }))
            return Answered;
        if (left <= 20) {
            YD_CORE_LOG(3, "YdBoundedCall::Run", "%s not answered by the end's deadline; its call runs on",
                        m_state->key.constData());
            return NotAnswered;
        }
        lock.unlock();
        SysPort::StopSignals::EndNow();
        lock.lock();
    }
}

void YdBoundedCall::Loop(std::shared_ptr<State> state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&state] { return state->stop || !state->queue.empty(); });
        if (state->queue.empty()) {
            state->ended = true;
            state->changed.notify_all();
            return;
        }
        State::Job job = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        const qint64 startedMs = SteadyMs();
        job.work();
        // What it held goes before the caller hears of the end.
        job.work = nullptr;
        const qint64 tookMs = SteadyMs() - startedMs;
        lock.lock();
        state->done = job.seq;
        if (tookMs >= g_graceMs.load())
            YD_CORE_LOG(3, "YdBoundedCall::Loop", "%s to %s answered after %lld ms", job.what,
                        state->key.constData(), tookMs);
        state->changed.notify_all();
        if (state->looping > 0)
            YdCameraWait::Wake();
    }
}
