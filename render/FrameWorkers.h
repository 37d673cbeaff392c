#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for the frame path's side-by-side work (a frame and its masks decoding at
// once), so no thread is started per frame. RunAll runs the first job on the calling thread and
// the others on the workers, and returns when all are done; a caller that waits runs the queued
// jobs of its own call meanwhile (never another caller's, which may need a lock the caller holds),
// so jobs may themselves call RunAll. Any thread.
class FrameWorkers
{
public:
    static FrameWorkers& Instance();
    // The cores this process may run on.
    static unsigned HeldCores();
    void RunAll(std::vector<std::function<void()>>& jobs);

    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;
    ~FrameWorkers();

private:
    struct Batch
    {
        int remaining = 0;
    };
    struct Job
    {
        std::function<void()>* fn = nullptr;
        Batch* batch = nullptr;
    };

    FrameWorkers();
    void Work();
    bool Queued(const Batch& batch) const;  // lock held
    // Runs one queued job (of that batch only, when one is given); false when there is none.
    // Called with the lock held.
    bool RunOne(std::unique_lock<std::mutex>& lock, const Batch* only = nullptr);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job queued, or the workers stop
    std::condition_variable m_done;  // a job of some batch finished
    std::deque<Job> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};
