#pragma once

#include <QtCore/QThread>

#include <climits>
#include <mutex>

// Orders everything a QThread's run() did before whatever its owner does once QThread::wait()
// has returned (reading results, destroying the object), also for race checkers: Qt's own
// hand-over inside wait() is invisible to them, a standard mutex is not.
// run() holds a Scope for its whole body; the owner waits through Wait().
class YdThreadEndGate
{
public:
    class Scope
    {
    public:
        explicit Scope(YdThreadEndGate& gate)
            : m_gate(gate)
        {
        }
        ~Scope() { m_gate.Cross(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        YdThreadEndGate& m_gate;
    };

    // QThread::wait() plus the ordering; true when the thread has ended.
    bool Wait(QThread& thread, unsigned long timeoutMs = ULONG_MAX)
    {
        const bool ended = thread.wait(timeoutMs);
        if (ended)
            Cross();
        return ended;
    }

private:
    void Cross() { std::lock_guard<std::mutex> lock(m_mutex); }

    std::mutex m_mutex;
};
