/*
 * Delivers a camera's result, message and exception events to client callbacks on one lazily
 * started event thread. The Post methods append events to a shared queue under the state mutex.
 * The loop pops them in order and calls the registered function with the lock released. Counters
 * of started and finished calls let a registration wait for the call in progress. Queued results
 * are bounded: a new frame strips the picture from the newest waiting one, and the oldest result
 * is dropped once the limit is reached.
 */
#include "YdSimEventDispatcher.h"

#include "YdSimWorld.h"

#include <chrono>
#include <pthread.h>

namespace {
// Default mask header passed to the result callback when a frame carries no mask record, so the
// mask pointer is never null.
const YdMaskHeader kNoMasks;
}

YdSimEventDispatcher::YdSimEventDispatcher(int deviceIndex) : m_state(std::make_shared<State>())
{
    m_state->deviceIndex = deviceIndex;
}

YdSimEventDispatcher::~YdSimEventDispatcher() { Close(); }

void YdSimEventDispatcher::WaitNotRunning(std::unique_lock<std::mutex>& lock)
{
    if (m_state->threadId == std::this_thread::get_id())
        return;   // from inside a callback: the old one is not called again after this one
    if (!m_state->running)
        return;
    // Wait for the call running now, not for "no call running": frames that keep coming would
    // otherwise hold the caller for as long as they come.
    const quint64 current = m_state->callsStarted;
    // Example: with callsStarted at 5 and callsFinished at 4, this waits only until callsFinished
    // reaches 5, even if call 6 starts in the meantime.
    m_state->cv.wait(lock, [this, current] { return m_state->callsFinished >= current; });
}

void YdSimEventDispatcher::RegisterResult(YdResultCallback fn, void* user)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The new callback is stored before waiting, so every call that starts after this point uses
    // it. Once WaitNotRunning returns, the previous function and user pointer are no longer in
    // use, unless the registration came from inside a callback.
    m_state->resultFn = fn;
    m_state->resultUser = user;
    // Clearing the callback with nullptr leaves the paused flag as it was.
    if (fn != nullptr)
        m_state->paused = false;   // a registration resumes a paused stream
    WaitNotRunning(lock);
}

void YdSimEventDispatcher::RegisterMessage(YdMessageCallback fn, void* user)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->messageFn = fn;
    m_state->messageUser = user;
    WaitNotRunning(lock);
}

void YdSimEventDispatcher::RegisterException(YdExceptionCallback fn, void* user)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->exceptionFn = fn;
    m_state->exceptionUser = user;
    WaitNotRunning(lock);
}

bool YdSimEventDispatcher::HasResultCallback() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->resultFn != nullptr;
}

void YdSimEventDispatcher::SetDeviceIndex(int index)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->deviceIndex = index;
}

void YdSimEventDispatcher::SetActive(bool active)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->active = active;
    // Deactivating drops queued events of every kind, and the Post methods refuse new ones until
    // the dispatcher is active again.
    if (!active) {
        // queued events of the ended session are not delivered
        m_state->queue.clear();
    }
}

bool YdSimEventDispatcher::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->active;
}

void YdSimEventDispatcher::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->paused = paused;
    // Pausing drops only queued results, so messages and exceptions still get delivered.
    if (paused) {
        for (auto it = m_state->queue.begin(); it != m_state->queue.end();)
            it = it->kind == Event::Result ? m_state->queue.erase(it) : it + 1;
    }
}

bool YdSimEventDispatcher::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->paused;
}

void YdSimEventDispatcher::EnsureThread()
{
    // Always called by the Post methods with the state mutex held, so threadId is set under the
    // same lock that IsEventThread and WaitNotRunning read it with. Once closed, no new thread is
    // started.
    if (!m_thread.joinable() && !m_state->closed) {
        m_thread = std::thread(&YdSimEventDispatcher::Loop, m_state);
        m_state->threadId = m_thread.get_id();
    }
}

void YdSimEventDispatcher::PostMessage(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // An event with nobody to receive it is dropped here instead of being queued.
    if (m_state->closed || !m_state->active || m_state->messageFn == nullptr)
        return;
    Event e;
    e.kind = Event::Message;
    e.text = text;
    m_state->queue.push_back(std::move(e));
    EnsureThread();
    m_state->cv.notify_all();
}

void YdSimEventDispatcher::PostException(int msgType)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->closed || !m_state->active || m_state->exceptionFn == nullptr)
        return;
    Event e;
    e.kind = Event::Exception;
    e.msgType = msgType;
    m_state->queue.push_back(std::move(e));
    EnsureThread();
    m_state->cv.notify_all();
}

// The result of a frame without its picture: what a waiting frame keeps when a newer one comes.
static std::shared_ptr<const YdSimFramePayload> ResultOnly(const YdSimFramePayload& frame)
{
    // Copies the info and the result, then clears the picture pointer and length, so the callback
    // receives a frame with no image data.
    auto p = std::make_shared<YdSimFramePayload>();
    p->info = frame.info;
    p->info.pData = nullptr;
    p->info.nDataLen = 0;
    p->result = frame.result;
    return p;
}

void YdSimEventDispatcher::PostFrame(std::shared_ptr<const YdSimFramePayload> frame)
{
    // released outside the lock
    std::shared_ptr<const YdSimFramePayload> dropped;
    std::shared_ptr<const YdSimFramePayload> stripped;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Frames refused here, including a null frame, are not counted in droppedFrames or
    // droppedResults.
    if (m_state->closed || !m_state->active || m_state->paused || m_state->resultFn == nullptr || !frame)
        return;
    int waiting = 0;
    auto oldest = m_state->queue.end();
    Event* newest = nullptr;
    // Counts the queued results and remembers the first and last of them, stepping over messages
    // and exceptions in between.
    for (auto it = m_state->queue.begin(); it != m_state->queue.end(); ++it) {
        if (it->kind != Event::Result)
            continue;
        if (waiting++ == 0)
            oldest = it;
        newest = &*it;
    }
    // Only the newest waiting frame can still hold a picture: it goes, its result stays.
    if (newest != nullptr && newest->frame->info.pData != nullptr) {
        // The stripped payload is moved into a local, so its picture is freed only after the lock
        // is released.
        stripped = std::move(newest->frame);
        newest->frame = ResultOnly(*stripped);
        ++m_state->droppedFrames;
    }
    // Trace with the limit already reached: the newest result loses its picture, the oldest is
    // erased and counted, and after the push the number of queued results is back at the limit.
    if (waiting >= kMaxWaitingResults) {
        dropped = std::move(oldest->frame);
        m_state->queue.erase(oldest);
        ++m_state->droppedResults;
    }
    Event e;
    e.kind = Event::Result;
    e.frame = std::move(frame);
    m_state->queue.push_back(std::move(e));
    EnsureThread();
    m_state->cv.notify_all();
}

quint64 YdSimEventDispatcher::DroppedFrames() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->droppedFrames;
}

quint64 YdSimEventDispatcher::DroppedResults() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->droppedResults;
}

bool YdSimEventDispatcher::IsEventThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->threadId == std::this_thread::get_id();
}

void YdSimEventDispatcher::Close()
{
    std::thread t;
    std::deque<Event> dropped;
    bool own = false;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->closed = true;
        m_state->active = false;
        m_state->resultFn = nullptr;
        m_state->messageFn = nullptr;
        m_state->exceptionFn = nullptr;
        m_state->resultUser = m_state->messageUser = m_state->exceptionUser = nullptr;
        dropped.swap(m_state->queue);
        m_state->cv.notify_all();
        own = m_state->threadId == std::this_thread::get_id();
        t = std::move(m_thread);
    }
    // Payloads of the discarded events are freed here, after the lock is released.
    dropped.clear();
    if (!t.joinable())
        return;
    // Closing from inside a callback cannot join its own thread. The detached thread sees closed
    // when it next checks and exits, still holding its State.
    if (own)
        t.detach();
    else
        t.join();
}

bool YdSimEventDispatcher::WaitIdle(int timeoutMs)
{
    // Returns false if, after timeoutMs, the queue is still non-empty or a call is still running.
    // A result held by a test keeps it waiting, because the result stays queued.
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return m_state->queue.empty() && !m_state->running; });
}

void YdSimEventDispatcher::Loop(std::shared_ptr<State> st)
{
    // the callbacks run here: the client's work, not the camera's
    pthread_setname_np(pthread_self(), "ydsim-events");
    std::unique_lock<std::mutex> lock(st->mutex);
    for (;;) {
        // Wakes on a new event or on Close. A close with events still queued ends the loop without
        // delivering them.
        st->cv.wait(lock, [&] { return st->closed || !st->queue.empty(); });
        if (st->closed)
            break;
        if (st->queue.front().kind == Event::Result) {
            // A test may hold the event thread before a result (HoldCalls("ResultCallback")): a
            // slow machine's event thread that has not reached the frame yet. The frame stays
            // queued meanwhile (WaitIdle waits for it); a close ends the wait.
            bool released = false;
            // Polls the hold in 10 ms slices with the lock released, so Close and the Post methods
            // are not blocked while a test holds the thread.
            while (!released && !st->closed) {
                lock.unlock();
                released = YdSimWorld::Instance().WaitWhileHeldFor("ResultCallback", 10);
                lock.lock();
            }
            if (st->closed)
                break;
            // While the lock was released, SetActive(false) or SetPaused(true) may have emptied
            // the queue. The loop then goes back to waiting.
            if (st->queue.empty())
                continue;
        }
        Event e = std::move(st->queue.front());
        st->queue.pop_front();
        // Read under the lock at delivery time, so a SetDeviceIndex made before delivery changes
        // the index that message and exception callbacks receive.
        const int index = st->deviceIndex;
        switch (e.kind) {
        case Event::Result: {
            YdResultCallback fn = st->resultFn;
            void* user = st->resultUser;
            // A result that reaches this point while paused or with no callback is discarded
            // without counting as a started call.
            if (fn == nullptr || st->paused)
                break;
            // running and callsStarted change under the lock before it is released, which
            // WaitNotRunning and WaitIdle rely on.
            st->running = true;
            ++st->callsStarted;
            lock.unlock();
            const YdSimFramePayload* f = e.frame.get();
            const void* masks = f->maskRecord.isEmpty() ? static_cast<const void*>(&kNoMasks)
                                                        : static_cast<const void*>(f->maskRecord.constData());
            fn(&f->info, &f->result, masks, user);
            lock.lock();
            break;
        }
        case Event::Message: {
            YdMessageCallback fn = st->messageFn;
            void* user = st->messageUser;
            if (fn == nullptr)
                break;
            st->running = true;
            ++st->callsStarted;
            lock.unlock();
            fn(e.text.constData(), index, user);
            lock.lock();
            break;
        }
        case Event::Exception: {
            YdExceptionCallback fn = st->exceptionFn;
            void* user = st->exceptionUser;
            if (fn == nullptr)
                break;
            st->running = true;
            ++st->callsStarted;
            lock.unlock();
            fn(e.msgType, index, user);
            lock.lock();
            break;
        }
        }
        // callsFinished advances only for calls that actually ran, so it equals callsStarted
        // whenever the thread is between events.
        if (st->running)
            ++st->callsFinished;
        st->running = false;
        // payloads are released outside the lock
        if (e.frame) {
            // The lock is released while the frame payload is freed, so Post and wait calls are
            // not held up by it.
            lock.unlock();
            e.frame.reset();
            lock.lock();
        }
        // Wakes WaitIdle and WaitNotRunning after each event, whether or not a callback ran.
        st->cv.notify_all();
    }
    // On exit the running flag is cleared and waiters are woken, so no WaitIdle or registration
    // stays blocked on a call that will never finish.
    st->running = false;
    st->cv.notify_all();
}
