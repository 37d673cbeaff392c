#include "YdWorkerChain.h"

#include <QtCore/QFutureInterface>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

#include "YdWorkerStop.h"
#include "YdWriteTicket.h"

struct YdWorkerChain::Run
{
    std::atomic<bool> stop{false};
    QFutureInterface<void> done;
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;      // under mutex
    bool superseded = false; // under mutex: the next run takes the windows down
    // What takes the run's windows down (and those of the runs it replaced), at its end.
    std::vector<std::function<void()>> windowsDown; // under mutex
};

namespace {

// Runs of owners that went. Made once and never freed: a run still in a camera call when the
// process ends must not meet a destroyed list (a joinable std::thread's destructor aborts).
class HandedRuns
{
public:
    static HandedRuns& Instance()
    {
        static HandedRuns* const runs = new HandedRuns;
        return *runs;
    }

    // GUI thread.
    void Add(std::thread thread, std::shared_ptr<YdWorkerChain::Run> run)
    {
        if (!m_registered) {
            m_registered = true;
            // The client's end asks them to end and waits for them within its bound.
            YdWorkerStop::Add(this, [this] { AskAll(); }, [this] { return Running() > 0; });
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.push_back(Entry{std::move(thread), std::move(run)});
    }
    // Joins the runs that have ended (at once) and counts the others.
    int Running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int running = 0;
        for (auto it = m_runs.begin(); it != m_runs.end();) {
            bool ended = false;
            {
                std::lock_guard<std::mutex> runLock(it->run->mutex);
                ended = it->run->ended;
            }
            if (ended) {
                it->thread.join();
                it = m_runs.erase(it);
            } else {
                ++running;
                ++it;
            }
        }
        return running;
    }

private:
    struct Entry
    {
        std::thread thread;
        std::shared_ptr<YdWorkerChain::Run> run;
    };
    void AskAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry& entry : m_runs)
            entry.run->stop = true;
    }

    std::mutex m_mutex;
    std::list<Entry> m_runs;
    bool m_registered = false;
};

void EndRun(YdWorkerChain::Run& run)
{
    run.done.reportFinished();
    std::vector<std::function<void()>> down;
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        run.ended = true;
        if (!run.superseded)
            down.swap(run.windowsDown);
    }
    run.endedChanged.notify_all();
    for (const std::function<void()>& takeDown : down)
        takeDown();
}

} // namespace

YdWorkerChain::YdWorkerChain() = default;

YdWorkerChain::~YdWorkerChain()
{
    if (!m_thread.joinable())
        return;
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(m_run->mutex);
        ended = m_run->ended;
    }
    if (ended)
        m_thread.join();
    else
        HandedRuns::Instance().Add(std::move(m_thread), m_run);
}

QFuture<void> YdWorkerChain::Start(Body body, std::function<void()> windowDown)
{
    return Launch(std::move(body), std::move(windowDown), true);
}

QFuture<void> YdWorkerChain::Append(Body body, std::function<void()> windowDown)
{
    return Launch(std::move(body), std::move(windowDown), false);
}

QFuture<void> YdWorkerChain::Launch(Body body, std::function<void()> windowDown, bool replace)
{
    auto run = std::make_shared<Run>();
    run->done.reportStarted();
    if (windowDown)
        run->windowsDown.push_back(std::move(windowDown));
    if (replace && m_run != nullptr) {
        m_run->stop = true;
        std::lock_guard<std::mutex> lock(m_run->mutex);
        if (!m_run->ended) {
            // Its windows stay up while this run waits for it, and go with this one.
            m_run->superseded = true;
            for (std::function<void()>& takeDown : m_run->windowsDown)
                run->windowsDown.push_back(std::move(takeDown));
            m_run->windowsDown.clear();
        }
    }
    std::thread previous = std::move(m_thread);
    auto work = YdWriteTicket::Carried([run, body = std::move(body)] {
        if (!run->stop && body)
            body(run->stop);
    });
    m_thread = std::thread([run, work = std::move(work), previous = std::move(previous)]() mutable {
        // The previous run ends first (asked to), on this thread: the camera sees the runs in order.
        if (previous.joinable())
            previous.join();
        work();
        EndRun(*run);
    });
    m_run = run;
    return run->done.future();
}

void YdWorkerChain::AskStop()
{
    if (m_run != nullptr)
        m_run->stop = true;
}

bool YdWorkerChain::Running() const
{
    if (m_run == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_run->mutex);
    return !m_run->ended;
}

QFuture<void> YdWorkerChain::Future() const
{
    if (m_run == nullptr) {
        QFutureInterface<void> none;
        none.reportStarted();
        none.reportFinished();
        return none.future();
    }
    return m_run->done.future();
}

bool YdWorkerChain::WaitEnded(int ms)
{
    if (m_run == nullptr)
        return true;
    {
        std::unique_lock<std::mutex> lock(m_run->mutex);
        if (!m_run->endedChanged.wait_for(lock, std::chrono::milliseconds(qMax(0, ms)), [this] { return m_run->ended; }))
            return false;
    }
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

int YdWorkerChain::HandedOverRunning()
{
    return HandedRuns::Instance().Running();
}
