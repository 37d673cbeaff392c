#include <QtTest/QtTest>

#include <atomic>

#include "YdRestartableThread.h"

namespace {

// A pass that works until it is told to stop (or 10 s pass), counting what it did.
class Worker : public YdRestartableThread
{
public:
    ~Worker() override { SetStopFlag(true); }
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    int lastPass = 0; // written by the pass, read by the owner after the hand-over

protected:
    void run() override
    {
        const YdThreadHandOver::Scope ended(HandOver());
        if (IsStopped())
            return;
        const int pass = ++started;
        QElapsedTimer t;
        t.start();
        while (!IsStopped() && t.elapsed() < 10000)
            msleep(1);
        lastPass = pass;
        ++finished;
    }
};

} // namespace

// The worker started again for every new query: a new start ends the running pass first; a set
// stop flag keeps a start from doing anything until a restart clears it.
class tst_YdRestartableThread : public QObject
{
    Q_OBJECT

private slots:
    void restartEndsTheRunningPass()
    {
        Worker w;
        w.Restart();
        QTRY_COMPARE(w.started.load(), 1);
        w.Restart();
        QCOMPARE(w.finished.load(), 1); // the first pass ended before the second began
        QCOMPARE(w.lastPass, 1);
        QTRY_COMPARE(w.started.load(), 2);
        QVERIFY(w.isRunning());
        w.SetStopFlag(true);
        QVERIFY(!w.isRunning());
        QCOMPARE(w.lastPass, 2);
    }

    void stopFlagHoldsUntilRestart()
    {
        Worker w;
        w.SetStopFlag(true);
        w.start();
        QVERIFY(w.wait(5000));
        QCOMPARE(w.started.load(), 0);
        QVERIFY(w.IsStopped());
        w.Restart();
        QVERIFY(!w.IsStopped());
        QTRY_COMPARE(w.started.load(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_YdRestartableThread)
#include "tst_YdRestartableThread.moc"
