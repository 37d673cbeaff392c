// Ping through a program started without a shell; only loopback addresses are used.
#include "Ping.h"
#include "SysPortTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <thread>

using SysPort::Ping;
namespace SPT = SysPort::Test;

class tst_Ping : public QObject
{
    Q_OBJECT
private:
    static QString fakePing() { return QCoreApplication::applicationDirPath() + "/sysport_fakeping"; }

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("QXK_TEST"))
            qputenv("QXK_TEST", "1");
    }

    void init()
    {
        SPT::Reset();
        Ping::SetResolver(nullptr);
    }

    void realPingOfLoopback()
    {
        const Ping::Result r = Ping::Run("127.0.0.1", 2000);
        QVERIFY2(r != Ping::ToolMissing, "no ping program on this machine (scripts/install-deps.sh installs it)");
        if (r != Ping::Reachable) {
            // A sandbox without raw or datagram ICMP sockets cannot ping at all.
            QProcess probe;
            probe.setProcessChannelMode(QProcess::MergedChannels);
            probe.start(QStandardPaths::findExecutable("ping"), {"-n", "-c", "1", "-W", "1", "127.0.0.1"});
            probe.waitForFinished(5000);
            const QByteArray out = probe.readAll();
            if (out.contains("not permitted") || out.contains("socket"))
                QSKIP(out.constData());
        }
        QCOMPARE(r, Ping::Reachable);
    }

    void malformedAddressStartsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("command appended") << "1.2.3.4;rm -rf /";
        QTest::newRow("option") << "-f";
        QTest::newRow("empty") << "";
        QTest::newRow("three fields") << "127.0.0";
        QTest::newRow("octet over 255") << "127.0.0.256";
        QTest::newRow("host name") << "localhost";
        QTest::newRow("spaces") << " 127.0.0.1";
        QTest::newRow("IPv6") << "::1";
        QTest::newRow("four-digit field") << "127.0.0.0001";
        QTest::newRow("trailing line feed") << "127.0.0.1\n";
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("127.0.0.\xd9\xa1");
    }

    void malformedAddressStartsNothing()
    {
        QFETCH(QString, address);
        SPT::SetPingProgram(fakePing());
        const int before = SPT::PingProcessesStarted();
        QCOMPARE(Ping::Run(address, 1000), Ping::InvalidAddress);
        QCOMPARE(SPT::PingProcessesStarted(), before);
        QVERIFY(!Ping::IsValidAddress(address));
    }

    void judgedByExitCodeWithArgumentsAsList()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("args.txt");
        qputenv("FAKEPING_LOG", log.toUtf8());
        SPT::SetPingProgram(fakePing());
        const int before = SPT::PingProcessesStarted();
        // The fake answers at once by its exit code; the long limit only keeps a slow start on a
        // loaded machine (or under a sanitizer) from being taken for no reply.
        QCOMPARE(Ping::Run("127.0.0.1", 20000), Ping::Reachable);
        QCOMPARE(Ping::Run("127.0.0.2", 20000), Ping::NoReply);
        QCOMPARE(SPT::PingProcessesStarted(), before + 2);
        qunsetenv("FAKEPING_LOG");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args, QStringList({"-n", "-c", "1", "-W", "20", "127.0.0.1",
                                    "-n", "-c", "1", "-W", "20", "127.0.0.2"}));
    }

    // ping reads "010" as octal 8: it gets the address the check accepted, in plain decimal.
    void leadingZerosArePingedAsTheCheckedAddress()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("args.txt");
        qputenv("FAKEPING_LOG", log.toUtf8());
        SPT::SetPingProgram(fakePing());
        QCOMPARE(Ping::Run("127.000.000.001", 20000), Ping::Reachable);
        QCOMPARE(Ping::Run("127.0.0.08", 20000), Ping::NoReply);
        qunsetenv("FAKEPING_LOG");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args.size(), 12);
        QCOMPARE(args.at(5), QString("127.0.0.1"));
        QCOMPARE(args.at(11), QString("127.0.0.8"));
    }

    void timeoutKillsAHangingProgram()
    {
        SPT::SetPingProgram(fakePing());
        QElapsedTimer t;
        t.start();
        QCOMPARE(Ping::Run("127.0.0.3", 1000), Ping::NoReply);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }

    void cancelEndsQuickly()
    {
        SPT::SetPingProgram(fakePing());
        std::atomic<bool> cancel{false};
        const int started = SPT::PingProcessesStarted();
        // A plain thread, joined before its result is read (visible to race checkers).
        Ping::Result result = Ping::Reachable;
        std::thread run([&cancel, &result] { result = Ping::Run("127.0.0.3", 30000, &cancel); });
        // A failed check returns early: the run is still cancelled and joined.
        const auto stop = qScopeGuard([&] {
            cancel = true;
            if (run.joinable())
                run.join();
        });
        QTRY_VERIFY(SPT::PingProcessesStarted() > started);
        QTest::qWait(150); // let the program start and the wait loop begin
        QElapsedTimer t;
        t.start();
        cancel = true;
        run.join();
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed()))); // far below the 30 s wait
        QCOMPARE(result, Ping::Cancelled);
        // Already cancelled: nothing is started.
        const int before = SPT::PingProcessesStarted();
        QCOMPARE(Ping::Run("127.0.0.1", 1000, &cancel), Ping::Cancelled);
        QCOMPARE(SPT::PingProcessesStarted(), before);
    }

    void resolverAnswersWithoutAProcess()
    {
        SPT::SetPingProgram(fakePing());
        QStringList asked;
        Ping::SetResolver([&asked](const QString& ip) {
            asked << ip;
            return ip == "127.0.0.7" ? 1 : 0;
        });
        const int before = SPT::PingProcessesStarted();
        QCOMPARE(Ping::Run("127.0.0.7"), Ping::Reachable);
        QCOMPARE(Ping::Run("127.0.0.8"), Ping::NoReply);
        QCOMPARE(Ping::Run("127.0.0.x"), Ping::InvalidAddress);
        QCOMPARE(asked, QStringList({"127.0.0.7", "127.0.0.8"}));
        QCOMPARE(SPT::PingProcessesStarted(), before);
        Ping::SetResolver(nullptr);
    }

    void testRunsNeverLeaveLoopback()
    {
        // QXK_TEST is set for every test: the real ping program is not started for other nets.
        QVERIFY(qEnvironmentVariableIsSet("QXK_TEST"));
        const int before = SPT::PingProcessesStarted();
        QCOMPARE(Ping::Run("192.0.2.1", 1000), Ping::NoReply);
        QCOMPARE(SPT::PingProcessesStarted(), before);
    }
};

QTEST_GUILESS_MAIN(tst_Ping)
#include "tst_Ping.moc"
