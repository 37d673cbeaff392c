#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "StopSignals.h"
#include "StopSignalsRelay.h"

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

int SignalNamed(const QString& name)
{
    return name == QLatin1String("TERM") ? SIGTERM : name == QLatin1String("INT") ? SIGINT : SIGHUP;
}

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
        QTest::newRow("Ctrl+C, then a second Ctrl+C") << "answers" << 120000 << int(SIGINT) << int(SIGINT) << 30000;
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
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer's own work at _exit (its last reports) takes about a second, which the
        // watch counts against the last work's time: the whole last work cannot be told apart
        // from one that outlasted it here.
        if (way == QLatin1String("slowwork"))
            QSKIP("The sanitizer's end of the process takes the last work's time.");
#endif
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
        // The terminal heard that it ends, and why the end was cut short.
        const QByteArray said = probe.process.readAllStandardError();
        QVERIFY2(said.startsWith("probe: ending\n"), said.constData());
        QVERIFY2(said.contains(second != 0 ? "probe: cut short, second stop\n" : "probe: cut short, time ran out\n"),
                 said.constData());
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

    // The watch's note of an end cut short never waits on what stands at the log's place, and
    // follows no link there: the end comes within the limit all the same, nothing is written
    // through the link, and a regular file of the user's still takes the note.
    void noteWaitsOnNoFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a named pipe") << "fifo";
        QTest::newRow("a link to a file elsewhere") << "link";
        QTest::newRow("a file written by others") << "shared";
    }
    void noteWaitsOnNoFile()
    {
        QFETCH(QString, what);
        Probe probe;
        QVERIFY(probe.dir.isValid());
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString target = elsewhere.filePath(QStringLiteral("other.log"));
        if (what == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(probe.path("log")).constData(), 0600), 0);
        } else if (what == QLatin1String("link")) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("kept\n");
            other.close();
            QVERIFY(QFile::link(target, probe.path("log")));
        } else {
            QFile shared(probe.path("log"));
            QVERIFY(shared.open(QIODevice::WriteOnly));
            shared.close();
            QCOMPARE(::chmod(QFile::encodeName(probe.path("log")).constData(), 0666), 0);
        }
        QVERIFY2(probe.start(3000, QStringLiteral("stuck")), "the probe is up");
        QElapsedTimer clock;
        clock.start();
        probe.signal(SIGTERM);
        QVERIFY2(probe.process.waitForFinished(3000 + 30000), "the probe did not end: its note waits on the log");
        QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.process.exitCode(), kCutShort);
        QVERIFY2(clock.elapsed() <= 3000 + 2000, qPrintable(QString::number(clock.elapsed())));
        if (what == QLatin1String("link")) {
            QFile other(target);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("kept\n"));
        } else if (what == QLatin1String("shared")) {
            QCOMPARE(QFileInfo(probe.path("log")).size(), qint64(0));
        }
    }

    // The same stop passed on twice at once by one sender (`script` passes a TERM on twice,
    // 22 ms apart) is one stop; another signal, another sender, or the same one said again once
    // a person could have seen the first (a second Ctrl+C) is a second one. Steps: a signal this
    // process raises (its handler runs before raise returns), "other:" a signal sent by another
    // process, "later" a wait until a repeat no longer counts as the same stop. The launcher (this
    // process stands in for it) passes on what it received, judged as if it had come here:
    // "via:<signal>:<sender>[:<ms>]" from program A or B, or typed in its terminal (from the
    // kernel), received by the launcher now or <ms> after a moment a second before the row began.
    void takesAStopSaidAgainOnce_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("stops");
        QTest::newRow("TERM twice at once") << QStringList{"TERM", "TERM"} << QList<int>{SIGTERM};
        QTest::newRow("INT three times at once") << QStringList{"INT", "INT", "INT"} << QList<int>{SIGINT};
        QTest::newRow("HUP twice at once") << QStringList{"HUP", "HUP"} << QList<int>{SIGHUP};
        QTest::newRow("TERM, then INT at once") << QStringList{"TERM", "INT"} << QList<int>{SIGTERM, SIGINT};
        QTest::newRow("TERM, INT, TERM at once") << QStringList{"TERM", "INT", "TERM"}
                                                << QList<int>{SIGTERM, SIGINT, SIGTERM};
        QTest::newRow("TERM, then TERM from another process")
            << QStringList{"TERM", "other:TERM"} << QList<int>{SIGTERM, SIGTERM};
        QTest::newRow("Ctrl+C, a second Ctrl+C later") << QStringList{"INT", "later", "INT"}
                                                       << QList<int>{SIGINT, SIGINT};
        QTest::newRow("TERM, TERM again later") << QStringList{"TERM", "later", "TERM"}
                                                << QList<int>{SIGTERM, SIGTERM};
        // Repeats closer together than the repeat time each, past it from the first: the burst
        // does not stretch, the last is a second stop.
        QTest::newRow("INT every two thirds of the repeat time")
            << QStringList{"INT", "soon", "INT", "soon", "INT"} << QList<int>{SIGINT, SIGINT};
        // Passed on by the launcher: the same rules for what it received.
        QTest::newRow("INT twice from one program, passed on")
            << QStringList{"via:INT:A", "via:INT:A"} << QList<int>{SIGINT};
        QTest::newRow("TERM passed on twice by one program, passed on")
            << QStringList{"via:TERM:A", "via:TERM:A"} << QList<int>{SIGTERM};
        QTest::newRow("INT from two programs, passed on")
            << QStringList{"via:INT:A", "via:INT:B"} << QList<int>{SIGINT, SIGINT};
        QTest::newRow("Ctrl+C typed twice, passed on")
            << QStringList{"via:INT:typed", "via:INT:typed"} << QList<int>{SIGINT, SIGINT};
        QTest::newRow("INT, then HUP from one program, passed on")
            << QStringList{"via:INT:A", "via:HUP:A"} << QList<int>{SIGINT, SIGHUP};
        QTest::newRow("INT from one program, passed on again later")
            << QStringList{"via:INT:A", "later", "via:INT:A"} << QList<int>{SIGINT, SIGINT};
        // When the launcher received them counts, not when they came here.
        QTest::newRow("INT twice from one program 0.1 s apart, the second passed on late")
            << QStringList{"via:INT:A:0", "later", "via:INT:A:100"} << QList<int>{SIGINT};
        QTest::newRow("INT twice from one program 0.5 s apart, passed on at once")
            << QStringList{"via:INT:A:0", "via:INT:A:500"} << QList<int>{SIGINT, SIGINT};
    }
    void takesAStopSaidAgainOnce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, stops);
        SysPort::StopSignals* stop = SysPort::StopSignals::Install();
        QVERIFY(stop != nullptr);
        SysPort::StopSignals::TakeRelayedFrom(::getpid());
        QSignalSpy spy(stop, &SysPort::StopSignals::SigStop);
        // The moment the launcher's times count from: past, as every time it passes on.
        const long long viaFromMs = StopSignalsRelay::NowMs() - 1000;
        auto waitPastRepeat = [this] {
            while (m_lastSignal.isValid() && !m_lastSignal.hasExpired(SysPort::StopSignals::kRepeatMs + 50))
                QTest::qWait(20);
        };
        // Not a repeat of the previous row's last signal.
        waitPastRepeat();
        QString last;
        for (const QString& step : steps) {
            if (step == QLatin1String("later")) {
                waitPastRepeat();
                continue;
            }
            if (step == QLatin1String("soon")) {
                // The time between the signals is what the row is about: no state to wait for.
                QThread::msleep(SysPort::StopSignals::kRepeatMs * 2 / 3);
                continue;
            }
            if (step.startsWith(QLatin1String("via:"))) {
                const QStringList parts = step.split(QLatin1Char(':'));
                last = parts.at(1);
                StopSignalsRelay::Received received;
                received.code = parts.at(2) == QLatin1String("typed") ? SI_KERNEL : SI_USER;
                // Ids no process here has.
                received.sender = parts.at(2) == QLatin1String("typed") ? 0 : parts.at(2) == QLatin1String("A") ? 4000001 : 4000002;
                received.atMs = parts.size() > 3 ? viaFromMs + parts.at(3).toInt() : StopSignalsRelay::NowMs();
                // Sent by the main thread to its own process: the main thread takes it before
                // sigqueue returns.
                QCOMPARE(::sigqueue(::getpid(), SignalNamed(last), StopSignalsRelay::Pack(received)), 0);
            } else if (step.startsWith(QLatin1String("other:"))) {
                last = step.mid(6);
                const int before = spy.count();
                QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                                           {QStringLiteral("-c"), QStringLiteral("kill -s %1 %2").arg(last).arg(::getpid())}),
                         0);
                // In before the next step is raised.
                QTRY_VERIFY2_WITH_TIMEOUT(spy.count() > before, "the other process's signal taken", 30000);
            } else {
                last = step;
                ::raise(SignalNamed(step));
            }
            m_lastSignal.start();
        }
        // A different signal closes the row: once it is in, every signal before it is.
        const int closing = SignalNamed(last) == SIGHUP ? SIGINT : SIGHUP;
        ::raise(closing);
        m_lastSignal.start();
        QTRY_VERIFY2_WITH_TIMEOUT(!spy.isEmpty() && spy.last().at(0).toInt() == closing, "the closing signal taken", 30000);
        QList<int> taken;
        for (int i = 0; i + 1 < spy.count(); ++i)
            taken << spy.at(i).at(0).toInt();
        QCOMPARE(taken, stops);
    }

    // A person's Ctrl+C, Ctrl+C in the terminal (each from the kernel, one per key press): the
    // second ends the program at once, however soon after the first, and the terminal says so.
    void typedCtrlCTwiceIsASecondStop()
    {
        // The second key press within the repeat time of the first: the same signal from the same
        // sender then, which only its coming from the terminal makes a stop of its own. A try
        // whose second key came later (a loaded machine) shows nothing, and is made again.
        for (int attempt = 1;; ++attempt) {
            qint64 apartMs = 0;
            typeCtrlCTwice(&apartMs);
            if (QTest::currentTestFailed() || apartMs < SysPort::StopSignals::kRepeatMs - 50)
                return;
            if (attempt == 10)
                QFAIL(qPrintable(QStringLiteral("the second Ctrl+C never came within %1 ms of the first (last %2 ms)")
                                     .arg(SysPort::StopSignals::kRepeatMs - 50)
                                     .arg(apartMs)));
        }
    }

    // The display goes away while the GUI thread is stuck and cannot learn of it: the watch's own
    // connection does, and the process ends within the limit.
    // The display gone begins the end, but nobody gave a stop: the stop signal that follows (the
    // HUP of a launcher killed together with its display) is a first stop, the one after it a
    // second stop.
    void aStopAfterTheDisplayIsAFirstStop_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("stops");
        QTest::newRow("one HUP: the limit ends it") << 3000 << 1;
        QTest::newRow("HUP, then TERM: the second stop ends it") << 120000 << 2;
    }
    void aStopAfterTheDisplayIsAFirstStop()
    {
        QFETCH(int, limitMs);
        QFETCH(int, stops);
        Display display;
        QVERIFY2(display.start(), "Xvfb started (scripts/install-deps.sh installs it)");
        Probe probe;
        QVERIFY2(probe.start(limitMs, QStringLiteral("display"), display.name), "the probe is up");
        QElapsedTimer clock;
        clock.start();
        display.server.terminate();
        QByteArray said;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         probe.process.waitForReadyRead(20);
                         said += probe.process.readAllStandardError();
                         return said.contains("probe: display gone\n");
                     },
                     30000),
                 said.constData());
        probe.signal(SIGHUP);
        if (stops == 2) {
            // Still running: the first stop alone does not end it before its limit.
            QVERIFY(!probe.process.waitForFinished(500));
            probe.signal(SIGTERM);
        }
        QVERIFY2(probe.process.waitForFinished(30000), "the probe did not end");
        said += probe.process.readAllStandardError();
        QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.process.exitCode(), kCutShort);
        QCOMPARE(said, stops == 1 ? QByteArray("probe: display gone\nprobe: cut short, time ran out\n")
                                  : QByteArray("probe: display gone\nprobe: cut short, second stop\n"));
        if (stops == 1)
            QVERIFY2(clock.elapsed() >= limitMs - 2000, qPrintable(QString::number(clock.elapsed())));
    }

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
        const QByteArray said = probe.process.readAllStandardError();
        QCOMPARE(said, QByteArray("probe: display gone\nprobe: cut short, time ran out\n"));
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

private:
    // Ctrl+C typed in the probe's terminal, and again as soon as it said that it ends; apartMs is
    // the time between the two key presses.
    void typeCtrlCTwice(qint64* apartMs)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray probe = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/sysport_endprobe"));
        const QByteArray folder = QFile::encodeName(dir.path());
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        QVERIFY(child >= 0);
        if (child == 0) {
            ::execl(probe.constData(), probe.constData(), "120000", folder.constData(), "answers", nullptr);
            ::_exit(127);
        }
        QByteArray said;
        auto saidLine = [&](const QByteArray& line) {
            pollfd readable = {terminal, POLLIN, 0};
            while (!said.contains(line) && ::poll(&readable, 1, 50) > 0) {
                char bytes[512];
                const ssize_t count = ::read(terminal, bytes, sizeof bytes);
                if (count <= 0)
                    break;
                said.append(bytes, int(count));
            }
            return said.contains(line);
        };
        int status = -1;
        auto ended = [&] { return ::waitpid(child, &status, WNOHANG) == child; };
        const auto cleanUp = qScopeGuard([&] {
            if (status == -1) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
            }
            ::close(terminal);
        });
        QVERIFY2(QTest::qWaitFor([&] { return saidLine("ready"); }, 30000), said.constData());
        QElapsedTimer apart;
        QCOMPARE(::write(terminal, "\x03", 1), ssize_t(1));
        apart.start();
        QVERIFY2(QTest::qWaitFor([&] { return saidLine("probe: ending"); }, 30000), said.constData());
        QCOMPARE(::write(terminal, "\x03", 1), ssize_t(1));
        *apartMs = apart.elapsed();
        QVERIFY2(QTest::qWaitFor([&] { return saidLine("probe: cut short, second stop") && ended(); }, 30000),
                 qPrintable(QStringLiteral("the second Ctrl+C did not end the program; the terminal: ") + said));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), kCutShort);
    }

    QElapsedTimer m_lastSignal;   // since this process last raised or was sent a stop signal
};

QTEST_GUILESS_MAIN(tst_StopSignals)
#include "tst_StopSignals.moc"
