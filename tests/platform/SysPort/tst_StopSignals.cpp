#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

// A program told to stop whose ending does not complete (a worker that never ends, a GUI thread
// stuck in a call, a display gone under it) still ends within its limit, and a second stop
// signal ends it at once; such an end says so in its exit status (3) and in its log. Once the
// program's own end is over, the watch leaves it alone however long its tear-down takes.
namespace {

constexpr int kCutShort = 3;

struct Probe
{
    QTemporaryDir dir;
    QProcess process;

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool start(int limitMs, const QString& way, const QString& display = QString())
    {
        if (!dir.isValid())
            return false;
        if (!display.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            process.setProcessEnvironment(env);
        }
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sysport_endprobe"),
                      {QString::number(limitMs), dir.path(), way});
        return process.waitForStarted(30000) && process.waitForReadyRead(30000)
            && process.readAll().contains("ready");
    }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// A virtual display of this test's own, on a free number.
struct Display
{
    QProcess server;
    QString name;

    bool start()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(30000))
            return false;
        QByteArray number;
        for (QDeadlineTimer deadline(30000); !number.contains('\n') && !deadline.hasExpired();) {
            server.waitForReadyRead(200);
            number += server.readAllStandardOutput();
        }
        name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return number.contains('\n');
    }
    ~Display()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(10000);
        }
    }
};

} // namespace

class tst_StopSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsWithinItsLimit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");   // 0: none
        QTest::addColumn<int>("atMostMs");
        QTest::newRow("one TERM") << "answers" << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
        QTest::newRow("one INT") << "answers" << 3000 << int(SIGINT) << 0 << 3000 + 2000;
        QTest::newRow("one HUP") << "answers" << 3000 << int(SIGHUP) << 0 << 3000 + 2000;
        // Far sooner than the limit.
        QTest::newRow("TERM, then a second TERM") << "answers" << 120000 << int(SIGTERM) << int(SIGTERM) << 30000;
        QTest::newRow("INT, then TERM") << "answers" << 120000 << int(SIGINT) << int(SIGTERM) << 30000;
        QTest::newRow("HUP, then INT") << "answers" << 120000 << int(SIGHUP) << int(SIGINT) << 30000;
        QTest::newRow("TERM, the GUI thread stuck") << "stuck" << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
        QTest::newRow("HUP, the GUI thread stuck, then TERM")
            << "stuck" << 120000 << int(SIGHUP) << int(SIGTERM) << 30000;
        // The last work (saves, the log written out) is given its time; one that does not end in
        // it ends with the watch's note all the same.
        QTest::newRow("TERM, a slow last work") << "slowwork" << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
        QTest::newRow("TERM, a last work that never ends") << "stuckwork" << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
        QTest::newRow("TERM, a last work that noted the end, then never ends")
            << "notedwork" << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
    }
    void endsWithinItsLimit()
    {
        QFETCH(QString, way);
        QFETCH(int, limitMs);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, atMostMs);
        Probe probe;
        QVERIFY2(probe.start(limitMs, way), "the probe is up");
        QElapsedTimer clock;
        clock.start();
        probe.signal(first);
        if (second != 0) {
            // Still running: the first stop alone does not end it before its limit.
            QVERIFY(!probe.process.waitForFinished(500));
            probe.signal(second);
        }
        QVERIFY2(probe.process.waitForFinished(atMostMs + 30000), "the probe did not end");
        const qint64 took = clock.elapsed();
        QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.process.exitCode(), kCutShort);
        QVERIFY2(took <= atMostMs, qPrintable(QString::number(took)));
        if (way == QLatin1String("answers") || way == QLatin1String("slowwork")) {
            // The event loop runs: the GUI thread did the last work, whole.
            QCOMPARE(probe.read("marker"), QByteArray("gui"));
            QVERIFY2(!QFileInfo::exists(probe.path("log")), probe.read("log").constData());
        } else if (way == QLatin1String("notedwork")) {
            // Noted once, by the last work.
            QVERIFY(!QFileInfo::exists(probe.path("marker")));
            QVERIFY2(!QFileInfo::exists(probe.path("log")), probe.read("log").constData());
        } else {
            // Nothing ran on the stuck thread, or its last work did not end: the watch noted the
            // end in the log by itself.
            QVERIFY(!QFileInfo::exists(probe.path("marker")));
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                                       "the end was cut short\\n$"))
                         .match(QString::fromUtf8(probe.read("log")))
                         .hasMatch(),
                     probe.read("log").constData());
        }
    }

    // The display goes away while the GUI thread is stuck and cannot learn of it: the watch's own
    // connection does, and the process ends within the limit.
    void endsWithinItsLimitAfterTheDisplay()
    {
        Display display;
        QVERIFY2(display.start(), "Xvfb started (scripts/install-deps.sh installs it)");
        Probe probe;
        QVERIFY2(probe.start(3000, QStringLiteral("display"), display.name), "the probe is up");
        QElapsedTimer clock;
        clock.start();
        display.server.terminate();
        QVERIFY2(probe.process.waitForFinished(3000 + 30000), "the probe did not end");
        const qint64 took = clock.elapsed();
        QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.process.exitCode(), kCutShort);
        QVERIFY2(took <= 3000 + 2000, qPrintable(QString::number(took)));
        QVERIFY2(probe.read("log").contains("the end was cut short"), probe.read("log").constData());
    }

    // A stop ends the program in order, and its tear-down takes longer than the limit (a slow
    // machine, a sanitizer's exit): the watch touches nothing of it.
    void leavesAnOrderlyEndAlone()
    {
        // Seconds for the event loop to end; the limit's last two are kept for the last work.
        const int limitMs = 5000;
        Probe probe;
        QVERIFY2(probe.start(limitMs, QStringLiteral("orderly")), "the probe is up");
        probe.signal(SIGTERM);
        QVERIFY2(probe.process.waitForFinished(limitMs + 30000), "the probe did not end");
        QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.process.exitCode(), 0);
        QCOMPARE(probe.read("tail"), QByteArray("done"));
        QVERIFY(!QFileInfo::exists(probe.path("marker")));
        QVERIFY(!QFileInfo::exists(probe.path("log")));
    }
};

QTEST_GUILESS_MAIN(tst_StopSignals)
#include "tst_StopSignals.moc"
