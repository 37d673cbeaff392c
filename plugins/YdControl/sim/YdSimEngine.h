#pragma once

#include <QtCore/QtGlobal>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "YdSimExport.h"

// A camera's engine thread: runs timed tasks in due order, one at a time, holding no lock while
// a task runs. Asynchronous operations, rediscovery, scheme switching and frame production of a
// camera all run here. Started on the first task. The engine may be destroyed from inside one of
// its own tasks (the thread then ends after that task).
class YDSIM_EXPORT YdSimEngine
{
public:
    YdSimEngine();
    ~YdSimEngine();
    YdSimEngine(const YdSimEngine&) = delete;
    YdSimEngine& operator=(const YdSimEngine&) = delete;

    // Runs fn after delayMs real milliseconds (callers scale durations with YdSimClock::Scaled).
    // Returns an id for Cancel; 0 after Stop.
    quint64 Schedule(qint64 delayMs, std::function<void()> fn);
    void Cancel(quint64 id);
    // Drops pending tasks and ends the thread; waits for a running task unless called from it.
    void Stop();
    bool IsEngineThread() const;

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable cv;
        std::multimap<qint64, std::pair<quint64, std::function<void()>>> tasks;   // due ms -> (id, task)
        quint64 nextId = 1;
        bool stopping = false;
        std::thread::id threadId;
    };
    static void Loop(std::shared_ptr<State> st);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
    std::mutex m_threadMutex;
};
