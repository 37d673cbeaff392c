#pragma once

#include <QtCore/QByteArray>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "YdControlTypes.h"
#include "YdSimExport.h"
#include "YdSimFramePayload.h"

// The event thread of one control object: delivers result, message and exception callbacks in
// the order they were posted. Rules:
// - one slot per kind; registering replaces it; after Register* returns (off the event thread)
//   the old callback is not running and will not be called again;
// - no lock is held while a callback runs, so callbacks may call back into the object;
// - every result is delivered, in order; only pictures coalesce: a frame still waiting when a
//   newer one arrives loses its picture and masks and is delivered with its result alone
//   (pData null, nDataLen 0), so one picture at most waits. Bound: when kMaxWaitingResults
//   results wait, the oldest goes (counted); messages and exceptions are never dropped;
// - posts are dropped while inactive (object not logged in) and frames while paused.
class YDSIM_EXPORT YdSimEventDispatcher
{
public:
    explicit YdSimEventDispatcher(int deviceIndex);
    ~YdSimEventDispatcher();
    YdSimEventDispatcher(const YdSimEventDispatcher&) = delete;
    YdSimEventDispatcher& operator=(const YdSimEventDispatcher&) = delete;

    void RegisterResult(YdResultCallback fn, void* user);
    void RegisterMessage(YdMessageCallback fn, void* user);
    void RegisterException(YdExceptionCallback fn, void* user);
    bool HasResultCallback() const;

    void SetDeviceIndex(int index);
    void SetActive(bool active);
    bool IsActive() const;
    void SetPaused(bool paused);
    bool IsPaused() const;

    void PostMessage(const QByteArray& text);
    void PostException(int msgType);
    void PostFrame(std::shared_ptr<const YdSimFramePayload> frame);

    bool IsEventThread() const;
    // Pictures replaced by a newer frame before their callback ran (their results still went).
    quint64 DroppedFrames() const;
    // Results lost because kMaxWaitingResults already waited (a callback slower than the frame
    // rate for that long).
    quint64 DroppedResults() const;
    enum { kMaxWaitingResults = 128 };
    // Unregisters everything and ends the thread. Off the event thread it waits for a running
    // callback and joins; on it, it returns at once and the thread ends after the current callback.
    void Close();
    // Waits until nothing is queued and no callback runs (tests); false on timeout.
    bool WaitIdle(int timeoutMs);

private:
    struct Event
    {
        enum Kind { Result, Message, Exception } kind = Message;
        QByteArray text;
        int msgType = 0;
        std::shared_ptr<const YdSimFramePayload> frame;
    };
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable cv;
        std::deque<Event> queue;
        YdResultCallback resultFn = nullptr;
        void* resultUser = nullptr;
        YdMessageCallback messageFn = nullptr;
        void* messageUser = nullptr;
        YdExceptionCallback exceptionFn = nullptr;
        void* exceptionUser = nullptr;
        int deviceIndex = -1;
        bool active = false;
        bool paused = false;
        bool closed = false;
        bool running = false;        // a callback is being called
        quint64 callsStarted = 0;    // callbacks called so far; a waiter waits for its own number only
        quint64 callsFinished = 0;
        quint64 droppedFrames = 0;
        quint64 droppedResults = 0;
        std::thread::id threadId;
    };
    static void Loop(std::shared_ptr<State> st);
    void EnsureThread();                     // m_state->mutex held
    void WaitNotRunning(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
