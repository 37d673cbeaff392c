#pragma once

#include <QtCore/QThread>

#include <atomic>
#include <mutex>

#include "YdThreadHandOver.h"
#include "YdWriteTicket.h"

// A worker that runs one pass per start and is started again for every new query: a new start
// first asks the running pass to end (it looks at IsStopped() between its steps) and waits for
// it. run() holds a YdThreadHandOver::Scope of HandOver() for its whole body, so what a pass
// leaves reaches the next one and the owner in an order race checkers can follow. A subclass
// calls SetStopFlag(true) in its destructor: the pass uses the subclass's members.
class YdRestartableThread : public QThread
{
public:
    explicit YdRestartableThread(QObject* parent = nullptr) : QThread(parent) {}

    // true: the running pass is asked to end and waited for; the flag stays set (a start then
    // does nothing) until SetStopFlag(false) or Restart().
    void SetStopFlag(bool stop)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = stop;
        }
        if (!stop)
            return;
        quit();
        m_handOver.Wait(*this);
    }
    // Also true once the pass was interrupted (the client ending).
    bool IsStopped()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return true;
        }
        return isInterruptionRequested();
    }
    // Stops a running pass, then starts a new one.
    void Restart()
    {
        if (isRunning())
            SetStopFlag(true);
        SetStopFlag(false);
        ++m_pass;
        // the pass carries the ticket of what started it
        YdWriteTicket::CarryInto(this);
        start(QThread::InheritPriority);
    }
    // Number of the pass the last Restart started (0 before the first): what a pass reports
    // carries it, so the owner can drop what a replaced pass still sends.
    quint64 CurrentPass() const { return m_pass.load(); }

protected:
    YdThreadHandOver& HandOver() { return m_handOver; }

private:
    std::mutex m_mutex; // the stop flag
    bool m_stop = false;
    YdThreadHandOver m_handOver;
    std::atomic<quint64> m_pass{0};
};
