#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include "FrameWorkers.h"

// The frame path's shared workers: every job runs once, nested calls finish, and a caller never
// runs another caller's job (which might need a lock the caller holds).
class tst_FrameWorkers : public QObject
{
    Q_OBJECT

private slots:
    void everyJobRunsOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one, on the caller") << 1;
        QTest::newRow("more than the workers") << 17;
    }
    void everyJobRunsOnce()
    {
        QFETCH(int, count);
        std::vector<std::atomic<int>> runs(size_t(qMax(count, 1)));
        std::vector<std::function<void()>> jobs;
        for (int i = 0; i < count; ++i)
            jobs.emplace_back([&runs, i] { ++runs[size_t(i)]; });
        FrameWorkers::Instance().RunAll(jobs);
        for (int i = 0; i < count; ++i)
            QCOMPARE(runs[size_t(i)].load(), 1);
    }

    // Jobs that call RunAll themselves, from more callers than there are workers.
    void nestedCallsFromManyThreadsFinish()
    {
        std::atomic<int> leaves{0};
        auto frame = [&leaves] {
            std::vector<std::function<void()>> outer;
            for (int i = 0; i < 3; ++i)
                outer.emplace_back([&leaves] {
                    std::vector<std::function<void()>> inner(3, [&leaves] { ++leaves; });
                    FrameWorkers::Instance().RunAll(inner);
                });
            FrameWorkers::Instance().RunAll(outer);
        };
        std::vector<std::thread> callers;
        for (int t = 0; t < 9; ++t)
            callers.emplace_back([&frame] {
                for (int k = 0; k < 20; ++k)
                    frame();
            });
        for (std::thread& t : callers)
            t.join();
        QCOMPARE(leaves.load(), 9 * 20 * 3 * 3);
    }

    // Callers holding one lock while they wait (as the mask cache does): each helps only with its
    // own jobs, so none ends up in a job of another that needs the lock it holds.
    void callersHoldingALockDoNotRunEachOthersJobs()
    {
        std::mutex shared;
        std::atomic<int> done{0};
        auto caller = [&] {
            for (int k = 0; k < 50; ++k) {
                std::lock_guard<std::mutex> lock(shared);
                std::vector<std::function<void()>> jobs(4, [&done] { ++done; });
                FrameWorkers::Instance().RunAll(jobs);
            }
        };
        std::thread a(caller), b(caller);
        a.join();
        b.join();
        QCOMPARE(done.load(), 2 * 50 * 4);
    }
};

QTEST_GUILESS_MAIN(tst_FrameWorkers)
#include "tst_frameworkers.moc"
