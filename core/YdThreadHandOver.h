#pragma once

#include <QtCore/QThread>

#include <climits>
#include <mutex>

#include "YdWorkerStop.h"

// Hands what a QThread's run() did over to the thread that owns the object, in a way race checkers
// can follow: Qt's own hand-over (QThread::wait, the event queue of a queued signal) is invisible
// to them, a standard mutex is not.
// - run() holds a Scope for its whole body: it takes over what an earlier run left and hands its
//   own work on; the owner waits through Wait() before it reads results or destroys the object.
// - Arguments of custom types sent to another thread are sent inside Send() and read only after
//   Receive() (a slot taking them by reference).
class YdThreadHandOver
{
public:
    class Scope
    {
    public:
        explicit Scope(YdThreadHandOver& handOver)
            : m_handOver(handOver)
        {
            m_handOver.Cross();
        }
        ~Scope() { m_handOver.Cross(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        YdThreadHandOver& m_handOver;
    };

    // QThread::wait() (YdWorkerStop::WaitFor) plus the hand-over; true when the thread has ended.
    bool Wait(QThread& thread, unsigned long timeoutMs = ULONG_MAX)
    {
        const bool ended = YdWorkerStop::WaitFor(thread, timeoutMs);
        if (ended)
            Cross();
        return ended;
    }

    // The wait of a worker's destructor (YdWorkerStop::WaitInDestructor) plus the hand-over.
    void WaitInDestructor(QThread& thread, const char* worker)
    {
        YdWorkerStop::WaitInDestructor(thread, worker);
        Cross();
    }

    template <typename Emit>
    void Send(Emit&& emitSignal)
    {
        // Held across the emit: a queued receiver cannot see the arguments before this unlocks.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        emitSignal();
    }
    void Receive() { Cross(); }

private:
    // Recursive: a direct connection receives inside Send() on the same thread.
    void Cross() { std::lock_guard<std::recursive_mutex> lock(m_mutex); }

    std::recursive_mutex m_mutex;
};
