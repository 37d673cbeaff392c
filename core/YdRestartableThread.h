#pragma once

#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <mutex>

#include "YdThreadHandOver.h"
#include "YdWriteTicket.h"

// A worker that runs one pass per start and is started again for every new query: a new start
// first asks the running pass to end (it looks at IsStopped() between its steps) and waits for
// it. run() holds a YdThreadHandOver::Scope of HandOver() for its whole body, so what a pass
// leaves reaches the next one and the owner in an order race checkers can follow. A subclass
// calls StopInDestructor in its destructor: the pass uses the subclass's members.
// RestartWhenEnded is the start for a new query on the GUI thread: a pass the camera holds is
// asked to end and the new one follows its end, so nothing there waits for the camera;
// StopWhenEnded is the same without a new pass (a list emptied under a held pass).
class YdRestartableThread : public QThread
{
public:
    explicit YdRestartableThread(QObject* parent = nullptr)
        : QThread(parent)
    {
        // Queued (the end is said on the worker thread): the pass has reached its last step.
        QObject::connect(this, &QThread::finished, this, [this] {
            ++m_endsSeen;
            // Not after an interruption: the client ends.
            if (!m_restartPending || isInterruptionRequested())
                return;
            m_restartPending = false;
            const std::function<void()> prepare = std::move(m_prepare);
            m_prepare = nullptr;
            // At once (the pass is at its end), and what it left is handed over before prepare.
            m_handOver.Wait(*this);
            if (prepare)
                prepare();
            if (m_startAfter)
                Restart();
        });
    }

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
        ++m_starts;
        ++m_pass;
        // the pass carries the ticket of what started it
        YdWriteTicket::CarryInto(this);
        start(QThread::InheritPriority);
    }
    // A new pass, after prepare (clearing what the passes fill, setting the query): at once when no
    // pass runs, else once the running pass, asked to end now, has ended. The last call's prepare
    // is the one made. Owner's thread only.
    void RestartWhenEnded(std::function<void()> prepare) { AfterEnd(std::move(prepare), true); }
    // No new pass: the running one is asked to end and what it still reports is stale; afterEnd
    // (emptying what the passes fill) runs at once when no pass runs, else once the running pass
    // has ended. A restart asked for meanwhile takes its place. Owner's thread only.
    void StopWhenEnded(std::function<void()> afterEnd) { AfterEnd(std::move(afterEnd), false); }
    // The running pass is asked to end and something follows its end (a new pass, or only the
    // emptying of StopWhenEnded): what that pass reports is for nobody.
    bool RestartPending() const { return m_restartPending; }
    // The owner goes: no pass follows the running one (its prepare would reach the owner).
    void CancelRestart()
    {
        m_restartPending = false;
        m_prepare = nullptr;
    }
    // The pass has ended (its finished came): waits for the thread's own end, which no camera
    // call holds, with the hand-over of what the pass left.
    void WaitForItsEnd() { m_handOver.Wait(*this); }
    // Number of the pass the last Restart started (0 before the first): what a pass reports
    // carries it, so the owner can drop what a replaced pass still sends.
    quint64 CurrentPass() const { return m_pass.load(); }

protected:
    YdThreadHandOver& HandOver() { return m_handOver; }
    // The subclass's destructor: the running pass is asked to end and waited for. Its owner hands
    // a pass the camera holds over instead (YdWorkHold::HandOver), so this waits only for an
    // ended thread or within the client's end.
    void StopInDestructor(const char* worker)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        quit();
        m_handOver.WaitInDestructor(*this, worker);
    }

private:
    void AfterEnd(std::function<void()> prepare, bool start)
    {
        if (!isRunning() || m_endsSeen == m_starts) {
            m_restartPending = false;
            m_prepare = nullptr;
            // No pass runs, or the last one is at its end: at once.
            m_handOver.Wait(*this);
            if (prepare)
                prepare();
            if (start)
                Restart();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        // What the replaced pass still reports is stale from now on.
        ++m_pass;
        m_prepare = std::move(prepare);
        m_startAfter = start;
        m_restartPending = true;
    }

private:
    std::mutex m_mutex; // the stop flag
    bool m_stop = false;
    YdThreadHandOver m_handOver;
    std::atomic<quint64> m_pass{0};
    // Owner's thread: passes started and ends arrived (equal: the last pass has reached its last
    // step); a restart follows the running pass's end.
    quint64 m_starts = 0;
    quint64 m_endsSeen = 0;
    bool m_restartPending = false;
    bool m_startAfter = true; // a new pass follows the pending end (else only its prepare)
    std::function<void()> m_prepare;
};
