#pragma once

#include <QtCore/QFuture>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The runs of one kind of camera work of an owner (a window, a monitor cell), each on a plain
// thread of its own, without anything on the GUI thread waiting for one:
// - Start asks the running run to end and starts the next, whose thread first waits there for the
//   previous one (the camera sees the runs in order, and that join hands over what it did to race
//   checkers), so a run the camera holds never holds the GUI thread.
// - A run may hold a window up (a loading window its starter showed): windowDown takes it down when
//   the run ends, whoever waited for it; a run that replaces one still under way takes that one's
//   windows over, so they stay while the replaced run still holds the camera.
// - An owner that goes hands its last run over: it ends on its own and is joined then; the
//   client's end waits for it within its bound (YdWorkerStop).
// The body gets the run's stop flag and touches nothing of the owner that may go.
// Owner's (GUI) thread only, but for the body.
class YdWorkerChain
{
public:
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    YdWorkerChain();
    // A run still under way is handed over (not asked to end: AskStop first for that).
    ~YdWorkerChain();
    YdWorkerChain(const YdWorkerChain&) = delete;
    YdWorkerChain& operator=(const YdWorkerChain&) = delete;

    // Starts body (carrying the write ticket current now); windowDown runs on the run's thread at
    // its end. The future is finished once the body has returned (or was skipped, asked to end
    // before it began).
    QFuture<void> Start(Body body, std::function<void()> windowDown = nullptr);
    // Starts body after the runs before it, which go on: none is asked to end or skipped, and
    // each takes its own windows down at its own end. For an owner whose camera work is a
    // sequence (reads, writes, runs) that the camera must see whole and in order.
    QFuture<void> Append(Body body, std::function<void()> windowDown = nullptr);
    // The last run is asked to end (its body looks at the flag between its camera calls).
    void AskStop();
    // The last run (and so every one before it) has not ended yet.
    bool Running() const;
    // A run was started and its thread not joined yet (it may have ended).
    bool Alive() const { return m_thread.joinable(); }
    QFuture<void> Future() const;
    // Waits up to ms for the last run's end (a short, bounded wait); true and joined when ended.
    bool WaitEnded(int ms);

    // Runs handed over by owners that went, not ended yet (tests).
    static int HandedOverRunning();

    struct Run;

private:
    QFuture<void> Launch(Body body, std::function<void()> windowDown, bool replace);

    std::shared_ptr<Run> m_run;
    std::thread m_thread;
};
