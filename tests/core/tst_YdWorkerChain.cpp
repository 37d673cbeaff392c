#include <QtTest/QtTest>

#include <atomic>
#include <mutex>
#include <vector>

#include "YdWorkerChain.h"

// Runs of one owner against a "camera" the test holds: the next run waits for the held one on its
// own thread, never in Start; the held run's window stays up until the run that replaced it ends;
// an owner that goes leaves its held run to end on its own.
class tst_YdWorkerChain : public QObject
{
    Q_OBJECT

    std::atomic<bool> m_answer{false};
    std::atomic<int> m_inside{0}; // runs inside the held call
    std::mutex m_mutex;
    std::vector<QString> m_done;    // under m_mutex
    std::vector<QString> m_windows; // under m_mutex: windows taken down

    void Note(std::vector<QString>& list, const QString& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        list.push_back(what);
    }
    std::vector<QString> Read(const std::vector<QString>& list)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return list;
    }
    // A run whose camera call lasts until the test lets the camera answer.
    YdWorkerChain::Body HeldRun(const QString& name)
    {
        return [this, name](const std::atomic<bool>&) {
            ++m_inside;
            while (!m_answer)
                QThread::msleep(2);
            Note(m_done, name);
        };
    }
    std::function<void()> Window(const QString& name)
    {
        return [this, name] { Note(m_windows, name); };
    }

private slots:
    void init()
    {
        m_answer = false;
        m_inside = 0;
        m_done.clear();
        m_windows.clear();
    }

    void nextRunFollowsTheHeldOne()
    {
        YdWorkerChain chain;
        const QFuture<void> first = chain.Start(HeldRun(QStringLiteral("first")), Window(QStringLiteral("first")));
        QVERIFY(QTest::qWaitFor([this] { return m_inside == 1; }, 5000));
        QElapsedTimer took;
        took.start();
        const QFuture<void> second = chain.Start(
            [this](const std::atomic<bool>& stop) {
                // Not asked to end: it is the last run.
                Note(m_done, stop ? QStringLiteral("second, stopped") : QStringLiteral("second"));
            },
            Window(QStringLiteral("second")));
        QVERIFY2(took.elapsed() < 500, "Start waited for the held run");
        QTest::qWait(100);
        QVERIFY(first.isRunning() && second.isRunning() && chain.Running());
        QVERIFY(Read(m_done).empty());
        // The held run's window stays: the run that replaced it has taken it over.
        QVERIFY(Read(m_windows).empty());
        m_answer = true;
        QVERIFY(QTest::qWaitFor([&] { return second.isFinished(); }, 5000));
        QVERIFY(first.isFinished());
        QCOMPARE(Read(m_done), (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(QTest::qWaitFor([&] { return Read(m_windows).size() == 2; }, 5000));
        QVERIFY(!chain.Running());
        QVERIFY(chain.WaitEnded(0));
        QVERIFY(!chain.Alive());
    }

    void goneOwnerLeavesItsHeldRun()
    {
        QFuture<void> run;
        QElapsedTimer took;
        {
            YdWorkerChain chain;
            run = chain.Start(HeldRun(QStringLiteral("held")), Window(QStringLiteral("held")));
            QVERIFY(!chain.WaitEnded(50));
            took.start();
        }
        QVERIFY2(took.elapsed() < 500, "the owner's end waited for its held run");
        QCOMPARE(YdWorkerChain::HandedOverRunning(), 1);
        m_answer = true;
        QVERIFY(QTest::qWaitFor([&] { return YdWorkerChain::HandedOverRunning() == 0; }, 5000));
        QVERIFY(run.isFinished());
        QCOMPARE(Read(m_windows), std::vector<QString>{QStringLiteral("held")});
    }
};

QTEST_GUILESS_MAIN(tst_YdWorkerChain)
#include "tst_YdWorkerChain.moc"
