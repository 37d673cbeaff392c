/*
 * Keeps one end deadline for the whole process and stops the client's workers within a bounded
 * wait. Stop collects the running QThreads under the application object and the parentless
 * top-level widgets, interrupts them, calls every added ask, then waits on each thread in steps of
 * at most 20 ms and polls each added running callback, giving the stop signals' watch a chance to
 * end the process between steps. BeginEnd sets the shared deadline once and EndLeftMs reads what
 * remains of it, while WaitInDestructor counts waits that happen outside an end.
 */
#include "YdWorkerStop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <map>

#include "StopSignals.h"
#include "YdCoreLog.h"

namespace {
struct Added
{
    std::function<void()> ask;
    std::function<bool()> running;
};

// Set by Stop and never cleared; from then on WaitInDestructor no longer logs or counts a thread
// that still runs.
std::atomic<bool> g_ending{false};
std::atomic<int> g_unhandedWaits{0};
// The end's deadline in steady milliseconds; 0 before the end.
std::atomic<qint64> g_endDeadlineMs{0};

// A steady clock, so a change of the wall clock does not move the deadline.
qint64 SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Unlocked, so the GUI thread only; a second Add for the same owner replaces its entry.
std::map<const void*, Added>& AddedWorkers()
{
    static std::map<const void*, Added> workers;
    return workers;
}

// A part of the wait up to the deadline, short enough to look at the stop signals between.
QDeadlineTimer Step(const QDeadlineTimer& deadline)
{
    // Forever gives -1 and so steps of 20 ms; 55 ms left gives 20, 7 ms left gives 7, and an
    // expired deadline gives 0.
    const qint64 left = deadline.remainingTime();
    return QDeadlineTimer(left < 0 ? 20 : qMin<qint64>(20, left));
}

QList<QPointer<QThread>> RunningThreads()
{
    QList<QObject*> roots;
    if (QCoreApplication* app = QCoreApplication::instance())
        roots << app;
    // topLevelWidgets needs a QApplication, so a plain QCoreApplication searches only its own
    // children.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A top-level widget with a parent widget is found among that parent's children.
            if (top->parent() == nullptr)
                roots << top;
        }
    }
    QList<QPointer<QThread>> threads;
    for (QObject* root : roots) {
        for (QThread* thread : root->findChildren<QThread*>()) {
            // The calling thread is skipped, because waiting on itself would never end.
            if (thread != QThread::currentThread() && thread->isRunning())
                threads << thread;
        }
    }
    return threads;
}
} // namespace

void YdWorkerStop::BeginEnd()
{
    qint64 none = 0;
    // Only the first call replaces 0; a start at 1000 ms steady time gives a deadline of 8000.
    g_endDeadlineMs.compare_exchange_strong(none, SteadyNowMs() + kWaitLimitMs);
}

bool YdWorkerStop::Ending()
{
    return g_endDeadlineMs.load() != 0;
}

void YdWorkerStop::EndOver()
{
    g_endDeadlineMs.store(0);
}

int YdWorkerStop::EndLeftMs()
{
    const qint64 deadline = g_endDeadlineMs.load();
    if (deadline == 0)
        return kWaitLimitMs;
    // With a deadline of 8000, a now of 5000 leaves 3000, and a now of 9000 is clamped to 0.
    return int(qBound<qint64>(0, deadline - SteadyNowMs(), kWaitLimitMs));
}

void YdWorkerStop::Add(const void* owner, std::function<void()> ask, std::function<bool()> running)
{
    AddedWorkers()[owner] = Added{std::move(ask), std::move(running)};
}

void YdWorkerStop::Remove(const void* owner)
{
    AddedWorkers().erase(owner);
}

bool YdWorkerStop::Stop(int limitMs)
{
    // A negative limit becomes 0, a deadline already expired, so each wait takes one step.
    const QDeadlineTimer deadline(qMax(0, limitMs));
    g_ending = true;
    const QList<QPointer<QThread>> threads = RunningThreads();
    for (const QPointer<QThread>& thread : threads)
        thread->requestInterruption();
    for (auto& entry : AddedWorkers()) {
        if (entry.second.ask)
            entry.second.ask();
    }
    bool allEnded = true;
    for (const QPointer<QThread>& thread : threads) {
        // Waiting runs no events, so none of them is deleted meanwhile; in steps, so that a
        // second stop signal ends the process at once.
        while (thread != nullptr && !thread->wait(Step(deadline))) {
            SysPort::StopSignals::EndNow();
            if (deadline.hasExpired()) {
                allEnded = false;
                break;
            }
        }
    }
    // After the deadline each remaining worker is still checked once, then left running with the
    // result false.
    for (auto& entry : AddedWorkers()) {
        while (entry.second.running && entry.second.running()) {
            SysPort::StopSignals::EndNow();
            if (deadline.hasExpired()) {
                allEnded = false;
                break;
            }
            QThread::msleep(5);
        }
    }
    return allEnded;
}

bool YdWorkerStop::WaitFor(QThread& thread, unsigned long timeoutMs)
{
    // ULONG_MAX, the default, waits without bound, as QThread::wait does.
    const QDeadlineTimer deadline = timeoutMs == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                           : QDeadlineTimer(qint64(timeoutMs));
    while (!thread.wait(Step(deadline))) {
        SysPort::StopSignals::EndNow();
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

void YdWorkerStop::WaitInDestructor(QThread& thread, const char* worker)
{
    if (thread.isRunning() && !g_ending.load()) {
        ++g_unhandedWaits;
        YD_CORE_LOG(5, "YdWorkerStop::WaitInDestructor",
                    "%s deleted while it runs: its owner went without handing it over; waiting for its end",
                    worker != nullptr ? worker : "a worker");
        // Also where Qt's messages go (a test's output).
        qWarning("%s deleted while it runs: its owner went without handing it over",
                 worker != nullptr ? worker : "a worker");
    }
    // Unbounded, so only the stop signals' watch can cut this wait short.
    WaitFor(thread);
}

int YdWorkerStop::UnhandedWaits()
{
    return g_unhandedWaits.load();
}

int YdWorkerStop::Running()
{
    int count = RunningThreads().size();
    for (auto& entry : AddedWorkers()) {
        if (entry.second.running && entry.second.running())
            ++count;
    }
    return count;
}
