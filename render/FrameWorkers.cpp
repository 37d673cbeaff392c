/*
 * Keeps a small pool of worker threads, started by the lazily built single instance, that share
 * one job queue guarded by m_mutex. RunAll queues every job but the first with a pointer to a
 * Batch on its own stack, wakes the workers through m_wake, runs the first job itself, then runs
 * or waits for the rest. RunOne is where a queued job is taken off: it runs the job with the lock
 * released, then decrements the batch count under the lock and signals m_done.
 */
#include "FrameWorkers.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

FrameWorkers& FrameWorkers::Instance()
{
    static FrameWorkers workers;
    return workers;
}

unsigned FrameWorkers::HeldCores()
{
    // hardware_concurrency may return 0, hence the floor of 1; the affinity count only ever lowers
    // the result, so it stays at least 1.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        cores = std::min(cores, unsigned(CPU_COUNT(&set)));
    return cores;
}

FrameWorkers::FrameWorkers()
{
    // The cores this process may run on, not those of the machine: held to two, more workers
    // only take turns with the ones doing the work.
    const unsigned cores = HeldCores();
    // One core is left for the caller, which runs a job itself: 8 held cores give min(4, 7) = 4
    // workers, 3 give 2, and 1 gives max(1, 0) = 1.
    const unsigned count = std::min(4u, std::max(1u, cores - 1));
    for (unsigned i = 0; i < count; ++i)
        m_threads.emplace_back([this] { Work(); });
}

FrameWorkers::~FrameWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that a worker between its predicate check and its wait cannot miss
        // the wake-up.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

bool FrameWorkers::RunOne(std::unique_lock<std::mutex>& lock, const Batch* only)
{
    auto it = m_queue.begin();
    // With no batch given the front job is taken; with one, only that batch's jobs are taken,
    // never another caller's.
    while (it != m_queue.end() && only != nullptr && it->batch != only)
        ++it;
    if (it == m_queue.end())
        return false;
    const Job job = *it;
    m_queue.erase(it);
    // The job runs unlocked so other workers and callers can take jobs meanwhile, and so a job may
    // call RunAll itself.
    lock.unlock();
    (*job.fn)();
    lock.lock();
    --job.batch->remaining;
    m_done.notify_all();
    return true;
}

void FrameWorkers::Work()
{
    pthread_setname_np(pthread_self(), "frame-work");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Stop is checked first, so jobs still queued at that point are left unrun.
        if (m_stop)
            return;
        RunOne(lock);
    }
}

bool FrameWorkers::Queued(const Batch& batch) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const Job& j) { return j.batch == &batch; });
}

void FrameWorkers::RunAll(std::vector<std::function<void()>>& jobs)
{
    if (jobs.empty())
        return;
    Batch batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first job is run here, not queued: 3 jobs give remaining = 2 and two queue entries.
        batch.remaining = int(jobs.size()) - 1;
        for (size_t i = 1; i < jobs.size(); ++i)
            m_queue.push_back(Job{&jobs[i], &batch});
    }
    if (jobs.size() > 1)
        m_wake.notify_all();
    jobs[0]();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The Batch and the job vector stay alive until this loop has seen remaining reach 0, because
    // queued entries point into both.
    while (batch.remaining > 0) {
        // help instead of only waiting: the workers may all be inside jobs that wait themselves
        if (!RunOne(lock, &batch))
            m_done.wait(lock, [&] { return batch.remaining == 0 || Queued(batch); });
    }
}
