#include <QtTest>

#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>

#include "Ping.h"
#include "QPingThread.h"
#include "SysPortTest.h"

namespace {

// Exposes the thread body so a test can enter it while a run is in progress.
class OpenPingThread : public QPingThread
{
public:
    using QPingThread::run;
};

// A stand-in for ping: prints what a real one prints without a reply, then exits as told.
QString writeFakePing(const QTemporaryDir& dir, const QString& body)
{
    const QString path = dir.filePath(QStringLiteral("fakeping"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Counts the end signals where they are sent, on the worker thread (a QSignalSpy there would be
// written by two threads).
class EndCount
{
public:
    explicit EndCount(QPingThread& thread)
        : m_connection(QObject::connect(&thread, &QPingThread::SigEndThread, [this]() { ++m_count; }))
    {
    }
    ~EndCount() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    std::atomic<int> m_count{0};
    QMetaObject::Connection m_connection;
};

// The end signal may come before a QSignalSpy::wait would start listening; the thread's own
// end is waited for instead (the signal is its last act).
bool pingOnce(QPingThread& thread, const QString& address)
{
    EndCount spy(thread);
    thread.SetIP(address);
    thread.start();
    if (!thread.wait(15000))
        return false;
    return spy.count() == 1 && thread.GetPingResult();
}

} // namespace

class tst_QPingThread : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        SysPort::Test::Reset();
        SysPort::Ping::SetResolver(nullptr);
    }

    void loopbackAnswers()
    {
        QPingThread thread;
        QVERIFY(!thread.GetPingResult());
        QVERIFY(pingOnce(thread, QStringLiteral("127.0.0.1")));
        // The object is reusable.
        QVERIFY(pingOnce(thread, QStringLiteral("127.0.0.1")));
    }

    // Only a reply counts: a summary line with "ms" in it is no answer.
    void exitCodeDecides_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("answered");
        QTest::newRow("no reply, summary mentions ms")
            << "echo '1 packets transmitted, 0 received, 100% packet loss, time 0ms'; exit 1" << false;
        QTest::newRow("reply") << "echo '64 bytes from 127.0.0.1: time=0.05 ms'; exit 0" << true;
        QTest::newRow("reply without any ms text") << "exit 0" << true;
        QTest::newRow("error exit") << "exit 2" << false;
    }
    void exitCodeDecides()
    {
        QFETCH(QString, script);
        QFETCH(bool, answered);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SysPort::Test::SetPingProgram(writeFakePing(dir, script));
        QPingThread thread;
        EndCount spy(thread);
        thread.SetIP(QStringLiteral("127.0.0.1"));
        thread.start();
        QVERIFY(thread.wait(15000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(thread.GetPingResult(), answered);
    }

    // Anything but a dotted quad is refused before a process starts, so no text ever reaches a
    // command line.
    void invalidAddressStartsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("command appended") << "127.0.0.1;rm -rf /";
        QTest::newRow("option") << "-f";
        QTest::newRow("empty") << "";
        QTest::newRow("octet out of range") << "127.0.0.256";
        QTest::newRow("host name") << "localhost";
        QTest::newRow("three fields") << "127.0.1";
    }
    void invalidAddressStartsNothing()
    {
        QFETCH(QString, address);
        const int started = SysPort::Test::PingProcessesStarted();
        QPingThread thread;
        QVERIFY(!pingOnce(thread, address));
        QCOMPARE(SysPort::Test::PingProcessesStarted(), started);
    }

    void runWhileBusyReturnsAtOnce()
    {
        QSemaphore entered, gate;
        SysPort::Ping::SetResolver([&](const QString&) {
            entered.release();
            gate.acquire();
            return 1;
        });
        OpenPingThread thread;
        EndCount spy(thread);
        thread.SetIP(QStringLiteral("127.0.0.1"));
        thread.start();
        QVERIFY(entered.tryAcquire(1, 10000));

        thread.run(); // a second run while the first is still waiting for its reply
        QCOMPARE(spy.count(), 0);
        QCOMPARE(entered.available(), 0);
        thread.start(); // starting a running thread does nothing either

        gate.release();
        QVERIFY(thread.wait(10000));
        QCOMPARE(spy.count(), 1);
        QVERIFY(thread.GetPingResult());
    }

    // Closing the IP editor mid-run must neither abort the process nor wait out the timeout.
    void destructionCancelsARunningPing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SysPort::Test::SetPingProgram(writeFakePing(dir, QStringLiteral("exec sleep 30")));
        const int started = SysPort::Test::PingProcessesStarted();
        QElapsedTimer clock;
        {
            QPingThread thread;
            thread.SetIP(QStringLiteral("127.0.0.1"));
            thread.start();
            QTRY_VERIFY_WITH_TIMEOUT(SysPort::Test::PingProcessesStarted() > started, 10000);
            clock.start();
        }
        // Left alone the request ends at its own limit, 3 s after the process started; a cancel
        // ends it within a few 100 ms slices.
        QVERIFY2(clock.elapsed() < 2900, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(tst_QPingThread)
#include "tst_QPingThread.moc"
