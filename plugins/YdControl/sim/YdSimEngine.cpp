/*
 * Implements the engine as a lazily started worker thread that drains a time-ordered multimap of
 * tasks kept in a shared State. Schedule and Stop take m_threadMutex before the state mutex, in
 * that order, so creating and taking the thread never race. The loop holds its own State
 * reference, so it can finish its last task after the engine is gone.
 */
#include "YdSimEngine.h"

#include "YdSimClock.h"

#include <pthread.h>

YdSimEngine::YdSimEngine() : m_state(std::make_shared<State>()) {}

YdSimEngine::~YdSimEngine() { Stop(); }

quint64 YdSimEngine::Schedule(qint64 delayMs, std::function<void()> fn)
{
    std::lock_guard<std::mutex> tl(m_threadMutex);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stopping)
        return 0;
    if (!m_thread.joinable()) {
        m_thread = std::thread(&YdSimEngine::Loop, m_state);
        m_state->threadId = m_thread.get_id();
    }
    const quint64 id = m_state->nextId++;
    // A negative delay is clamped to zero. Tasks with the same due time run in the order they were
    // scheduled, because the multimap inserts equal keys after the existing ones.
    m_state->tasks.emplace(YdSimClock::NowMs() + qMax<qint64>(0, delayMs), std::make_pair(id, std::move(fn)));
    m_state->cv.notify_all();
    return id;
}

// Does nothing for an unknown id or for a task the loop has already taken out, so a task that is
// running is not interrupted.
void YdSimEngine::Cancel(quint64 id)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (auto it = m_state->tasks.begin(); it != m_state->tasks.end(); ++it) {
        if (it->second.first == id) {
            m_state->tasks.erase(it);
            return;
        }
    }
}

void YdSimEngine::Stop()
{
    std::thread t;
    std::multimap<qint64, std::pair<quint64, std::function<void()>>> dropped;
    {
        std::lock_guard<std::mutex> tl(m_threadMutex);
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
        m_state->cv.notify_all();
        t = std::move(m_thread);
    }
    dropped.clear();   // task captures are released outside the lock
    if (!t.joinable())
        return;
    // A thread cannot join itself, so when Stop runs inside a task the thread is detached and ends
    // once that task returns.
    if (t.get_id() == std::this_thread::get_id())
        t.detach();
    else
        t.join();
}

bool YdSimEngine::IsEngineThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->threadId == std::this_thread::get_id();
}

void YdSimEngine::Loop(std::shared_ptr<State> st)
{
    // named, so that a profile or a benchmark tells the camera's work from the client's
    pthread_setname_np(pthread_self(), "ydsim-engine");
    std::unique_lock<std::mutex> lock(st->mutex);
    while (!st->stopping) {
        if (st->tasks.empty()) {
            st->cv.wait(lock);
            continue;
        }
        const qint64 now = YdSimClock::NowMs();
        auto first = st->tasks.begin();
        if (first->first > now) {
            st->cv.wait_for(lock, std::chrono::milliseconds(first->first - now));
            continue;
        }
        // The task is moved out and erased before the lock is released. It may then call Schedule,
        // Cancel or Stop on this engine without deadlocking.
        std::function<void()> fn = std::move(first->second.second);
        st->tasks.erase(first);
        lock.unlock();
        fn();
        fn = nullptr;
        lock.lock();
    }
}
