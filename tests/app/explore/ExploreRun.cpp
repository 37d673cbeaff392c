/*
 * Runs a seeded walk as a chain of lives. Each life is a new child process of this same program,
 * started with --life, which walks steps first to last-1 and then ends the way PlanLife drew from
 * the seed. Prepare builds the shared private folder, test files, simulated cameras and
 * environment once, and Run then loops RunLife, whose return value is the next life's first step.
 * RunLife reads the child's output line by line and acts on '@' lines: steps, windows, visits, the
 * ending and failures. It also enforces end and silence limits, then asks ExploreFindings and the
 * crash-report scan whether the life went wrong. Visit counts, windows seen and failure counts
 * build up across lives in members.
 */
#include "ExploreRun.h"

#include "ExploreDisplay.h"
#include "ExploreFindings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/types.h>

namespace {

// QXK_EXPLORE_SLOWDOWN: how many times slower the build runs (a sanitizer build, as the suite's
// timeouts assume), applied to every limit of the walk.
qint64 Slowdown()
{
    // An unset or unreadable variable gives 0, and anything below 2 means no slowdown.
    const int factor = qEnvironmentVariableIntValue("QXK_EXPLORE_SLOWDOWN");
    return factor > 1 ? factor : 1;
}

// How long an ending may take, and how long a life may stay silent before the parent gives up
// on it (the life's own watchdog reports a silent event loop after 20 s).
const qint64 kEndMs = 15000 * Slowdown();
// The "exit" ending gets four times the normal end limit, for example 180 s instead of 45 s at
// slowdown 3. These constants are set once at start-up, so later changes to the variable have no
// effect.
const qint64 kExitClosingMs = 60000 * Slowdown();
const qint64 kSilentMs = 90000 * Slowdown();

// The sanitizer checks each life's memory for leaks as it ends.
bool LeakCheckOn()
{
#if defined(__SANITIZE_ADDRESS__)
    // With AddressSanitizer built in, the leak check counts as on unless ASAN_OPTIONS turns it
    // off. Without it, the check is always off.
    return !qEnvironmentVariable("ASAN_OPTIONS").contains(QLatin1String("detect_leaks=0"));
#else
    return false;
#endif
}

void Print(const QString& line)
{
    // Flushed at once so that each line shows up as the walk prints it, even when output goes to a
    // pipe.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

quint64 LifeSeed(quint64 seed, int life)
{
    // Mixes the walk's seed and the life index into one value. Each life's plan then depends only
    // on these two, not on how many draws earlier lives made.
    quint64 z = (seed + 0x51ED27ull) * 0x9E3779B97F4A7C15ull + quint64(life) * 0xD1B54A32D192ED03ull;
    z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
    return z ^ (z >> 32);
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only if the whole array was written, so an empty array counts as written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString Tail(const QByteArray& text, int lines)
{
    QList<QByteArray> all = text.split('\n');
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    QStringList out;
    for (int i = qMax(0, all.size() - lines); i < all.size(); ++i)
        out << QString::fromLocal8Bit(all.at(i));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// The caller's environment is captured here, before Prepare adds its own switches, so replay
// commands carry only what the caller set.
ExploreRun::ExploreRun(quint64 seed, int steps)
    : m_seed(seed), m_steps(steps), m_callerEnv(QProcessEnvironment::systemEnvironment())
{
}

ExploreRun::~ExploreRun() = default;

ExploreRun::Life ExploreRun::PlanLife(int index, int first) const
{
    std::mt19937_64 rng(LifeSeed(m_seed, index));
    Life life;
    life.first = first;
    // last is exclusive, so a life walks 10 to 99 steps, capped at m_steps. From first 0 with a
    // draw of 37, last is 47; with m_steps 30 it is 30.
    life.last = qMin(m_steps, first + 10 + int(rng() % 90));
    // The draws come in a fixed order (length, then ending, then kill delay), so reordering them
    // would change every seed's walk.
    const int way = int(rng() % 100);
    // A draw of 0-24 gives term, 25-44 int, 45-59 display, 60-74 kill and 75-99 exit.
    life.ending = way < 25 ? QStringLiteral("term") : way < 45 ? QStringLiteral("int")
                : way < 60 ? QStringLiteral("display") : way < 75 ? QStringLiteral("kill") : QStringLiteral("exit");
    // A power cut comes at once or while the last steps still work.
    life.killDelayMs = int(rng() % 4) * 150;
    return life;
}

bool ExploreRun::Prepare()
{
    // The test environment gave this process a folder of its own (HOME, data, settings), which
    // every life shares and which goes when the explorer ends.
    m_root = qEnvironmentVariable("QXK_TEST_ROOT");
    // Without this folder nothing is prepared and Run returns 1.
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir()) {
        Print(QStringLiteral("explore: no private folder"));
        return false;
    }
    QDir root(m_root);
    m_findings.reset(new ExploreFindings(m_root));
    m_files = root.filePath(QStringLiteral("files"));
    const QString tools = root.filePath(QStringLiteral("tools"));
    // The relative names resolve inside the root. A failure here returns false without printing
    // anything.
    if (!root.mkpath(m_files) || !root.mkpath(QStringLiteral("sim")) || !root.mkpath(tools))
        return false;
    WriteTestFiles();
    const QString world = root.filePath(QStringLiteral("cameras.json"));
    WriteCameraWorld(world);
    // Nothing opens a browser or another program for the manual and the folders it shows.
    const QString opener = QDir(tools).filePath(QStringLiteral("xdg-open"));
    WriteFile(opener, "#!/bin/sh\nexit 0\n");
    // setPermissions sets the whole mode, leaving the stub readable and runnable by its owner
    // only.
    QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    m_env = QProcessEnvironment::systemEnvironment();
    // The tools folder goes first on PATH, so the stub xdg-open is found before any installed one.
    m_env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + m_env.value(QStringLiteral("PATH")));
    // As the client's launcher sets it: the virtual camera's plug-in beside the program.
    m_env.insert(QStringLiteral("WKTAppPlugin"), QCoreApplication::applicationDirPath() + QStringLiteral("/wkt"));
    // Every variable set here is in ReplayCommand's own list, so none of them reach a replay
    // command.
    m_env.insert(QStringLiteral("YDSIM_DATA"), root.filePath(QStringLiteral("sim")));
    m_env.insert(QStringLiteral("YDSIM_CONFIG"), world);
    m_env.insert(QStringLiteral("YDSIM_TIME_SCALE"), QStringLiteral("0.1"));
    m_env.insert(QStringLiteral("YDSIM_FPS"), QStringLiteral("5"));
    m_env.insert(QStringLiteral("QXK_TEST"), QStringLiteral("1"));
    // Lives run offscreen, and RunLife switches only display lives to xcb.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("QXK_EXPLORE_VISITS"), root.filePath(QStringLiteral("visits")));
    m_env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    return true;
}

void ExploreRun::WriteTestFiles() const
{
    QDir dir(m_files);
    // Each picture is fixed by its size and seed, so every walk sees the same files. The modulo
    // keeps the ellipse centres inside even a 1×1 image.
    auto picture = [](int w, int h, int seed) {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor::fromHsv(seed * 40 % 360, 160, 220));
        g.setColorAt(1, Qt::black);
        p.fillRect(image.rect(), g);
        p.setBrush(Qt::white);
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(QPoint((i * 97 + seed * 31) % w, (i * 53 + seed * 17) % h), w / 12, h / 12);
        return image;
    };
    picture(640, 480, 1).save(dir.filePath(QStringLiteral("parts.png")));
    picture(640, 480, 2).save(dir.filePath(QStringLiteral("bottle.jpg")));
    picture(1280, 960, 3).save(dir.filePath(QStringLiteral("large.bmp")));
    picture(2592, 1944, 4).save(dir.filePath(QStringLiteral("huge.jpg")));
    picture(64, 48, 5).convertToFormat(QImage::Format_Grayscale8).save(dir.filePath(QStringLiteral("tiny-gray.png")));
    picture(1, 1, 6).save(dir.filePath(QStringLiteral("one-pixel.png")));
    // These files are written byte for byte with WriteFile rather than encoded through QImage, so
    // their contents, including the empty ones, are exactly as given.
    WriteFile(dir.filePath(QStringLiteral("damaged.jpg")), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, '\x5A'));
    WriteFile(dir.filePath(QStringLiteral("empty.png")), QByteArray());
    WriteFile(dir.filePath(QStringLiteral("firmware.bin")), "YDSIMFW:SIM-C100:2.1.0\n");
    WriteFile(dir.filePath(QStringLiteral("firmware-other-model.bin")), "YDSIMFW:SIM-L10:9.9.9\n");
    WriteFile(dir.filePath(QStringLiteral("firmware-C200.bin")), "YDSIMFW:SIM-C200:2.2.0\n");
    WriteFile(dir.filePath(QStringLiteral("firmware-R50.dav")), "YDSIMFW:SIM-R50:3.0.1\n");
    WriteFile(dir.filePath(QStringLiteral("firmware-damaged.bin")), QByteArray("\x7f" "ELF\x02\x01", 6) + QByteArray(900, '\x13'));
    WriteFile(dir.filePath(QStringLiteral("firmware-empty.bin")), QByteArray());
    WriteFile(dir.filePath(QStringLiteral("SIM0000001.key")), "YDSIMKEY:SIM0000001\n");
    WriteFile(dir.filePath(QStringLiteral("SIM0000003.key")), "YDSIMKEY:SIM0000003\n");
    WriteFile(dir.filePath(QStringLiteral("wrong.key")), "YDSIMKEY:NOBODY\n");
    WriteFile(dir.filePath(QStringLiteral("damaged.otsln")), QByteArray(5000, '\x01'));
    WriteFile(dir.filePath(QStringLiteral("damaged-settings.bin")), QByteArray("PK\x03\x04", 4) + QByteArray(700, 'q'));
}

void ExploreRun::WriteCameraWorld(const QString& path) const
{
    // The built-in set and six more cameras, so that the monitor can show nine.
    QJsonArray nics;
    nics.append(QJsonObject{{"name", "eth0"}, {"description", "Simulated Ethernet 0"}, {"ip", "127.1.1.10"},
                            {"prefix", 24}, {"gateway", "127.1.1.1"}});
    nics.append(QJsonObject{{"name", "eth1"}, {"description", "Simulated Ethernet 1"}, {"ip", "127.2.0.10"},
                            {"prefix", 16}, {"gateway", "127.2.0.1"}});
    nics.append(QJsonObject{{"name", "lo"}, {"description", "Loopback"}, {"ip", "127.0.0.1"}, {"prefix", 24}});
    QJsonArray cameras;
    // The lambda returns the camera's position in the array, so entries can be changed after they
    // are added.
    auto camera = [&](int index, const char* serial, const char* model, int type, const QString& ip, int prefix,
                      int nic) {
        QJsonObject o{{"index", index}, {"serial", serial}, {"model", model}, {"modelType", type}, {"ip", ip},
                      {"prefix", prefix}, {"nic", nic}};
        cameras.append(o);
        return cameras.size() - 1;
    };
    camera(1, "SIM0000001", "SIM-C100", 1, "127.1.1.101", 24, 1);
    const int second = camera(2, "SIM0000002", "SIM-C200", 1, "127.1.1.102", 24, 1);
    camera(3, "SIM0000003", "SIM-L10", 2, "127.2.0.21", 16, 2);
    camera(4, "SIM0000004", "SIM-R50", 6, "127.9.0.5", 16, 1);
    const int remote = camera(5, "SIM0000005", "SIM-C100", 1, "127.3.0.20", 16, 1);
    for (int i = 6; i <= 11; ++i)
        camera(i, QStringLiteral("SIM00000%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(),
               i % 2 ? "SIM-C200" : "SIM-C100", 1, QStringLiteral("127.1.1.%1").arg(100 + i), 24, 1);
    // at() hands back a copy, so each change is made on the copy and written back with replace().
    QJsonObject o = cameras.at(second).toObject();
    o.insert("dhcp", true);
    o.insert("userId", "Station_B");
    cameras.replace(second, o);
    o = cameras.at(remote).toObject();
    o.insert("remoteOnly", true);
    cameras.replace(remote, o);
    WriteFile(path, QJsonDocument(QJsonObject{{"nics", nics}, {"cameras", cameras}}).toJson());
}

QStringList ExploreRun::NewCrashReports()
{
    QStringList found;
    // m_reports remembers every report seen, so each is blamed only on the life after which it
    // first appeared. Full paths are returned so the report can be opened.
    QDirIterator it(m_root, QStringList{QStringLiteral("*.DMP")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!m_reports.contains(path)) {
            m_reports.insert(path);
            found << path;
        }
    }
    return found;
}

void ExploreRun::WriteVisits() const
{
    QByteArray text;
    for (auto it = m_visits.cbegin(); it != m_visits.cend(); ++it)
        text += QByteArray::number(it.value()) + '\t' + it.key().toUtf8() + '\n';
    WriteFile(QDir(m_root).filePath(QStringLiteral("visits")), text);
}

void ExploreRun::Fail(int step, const QString& what, const QString& detail)
{
    ++m_failures;
    // Any ASAN_OPTIONS at all puts --asan in the replay command, unlike LeakCheckOn, which looks
    // inside the value.
    const bool asan = qEnvironmentVariableIsSet("ASAN_OPTIONS");
    Print(QStringLiteral("FAIL at step %1: %2").arg(step).arg(what));
    if (!detail.isEmpty())
        Print(detail);
    Print(QStringLiteral("replay: ") + ExploreFindings::ReplayCommand(m_seed, step + 1, asan, m_callerEnv));
}

int ExploreRun::RunLife(int index, const Life& life)
{
    // The last step is printed as last-1 because last is exclusive.
    Print(QStringLiteral("life %1: steps %2-%3, ends by %4").arg(index).arg(life.first).arg(life.last - 1).arg(life.ending));
    QProcessEnvironment env = m_env;
    QProcess xvfb;
    QString ending = life.ending;
    if (ending == QLatin1String("display")) {
        // A display life that gets no Xvfb ends by term instead, and the child receives and is
        // judged by that new ending.
        const QString display = ExploreDisplay::Start(&xvfb, qEnvironmentVariable("QXK_EXPLORE_DISPLAYS"));
        if (display.isEmpty()) {
            Print(QStringLiteral("  no virtual display (Xvfb): this life ends by TERM instead"));
            ending = QStringLiteral("term");
        } else {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
    }
    // Written before each start so the child can read earlier lives' visit counts through
    // QXK_EXPLORE_VISITS, which points at this file.
    WriteVisits();
    QProcess child;
    child.setProcessEnvironment(env);
    // The arguments match the seven-argument --life form that ExploreMain dispatches on.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--life"), QString::number(m_seed), QString::number(life.first),
                 QString::number(life.last), ending, m_files});
    // lastStep starts one before first, so a life that prints no step still moves the walk on by
    // at least one step.
    int lastStep = life.first - 1;
    if (!child.waitForStarted(10000)) {
        Fail(life.first, QStringLiteral("the client did not start"), child.errorString());
        // Returning first+1 lets Run go on past a client that would not start instead of retrying
        // the same step forever.
        return life.first + 1;
    }
    QByteArray out;
    QByteArray err;
    QString failure;
    QString failureDetail;
    int failureStep = -1;
    bool ended = false;
    bool aborted = false;
    bool exitPath = false;
    // The client ends because a step of the walk asked for it (before the life's last step).
    bool askedEnd = false;
    QElapsedTimer clock;
    clock.start();
    qint64 endBy = -1;
    qint64 killAt = -1;
    qint64 lastOutput = 0;
    // Keeps the first failure. SIGABRT leaves a crash report, and if the child is still alive
    // after 8 s it is killed. The aborted flag stops EndingFault from judging the abort's own
    // signal.
    auto abortChild = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        aborted = true;
        // The crash report of the abort shows where the client stands.
        ::kill(pid_t(child.processId()), SIGABRT);
        if (!child.waitForFinished(8000)) {
            child.kill();
            child.waitForFinished(5000);
        }
    };
    auto handleLine = [&](const QString& line) {
        // Any line, even one that is not understood, resets the silence clock.
        lastOutput = clock.elapsed();
        if (line == QLatin1String("@exit-path")) {
            exitPath = true;
        } else if (line.startsWith(QLatin1String("@visit "))) {
            ++m_visits[line.mid(7)];
        } else if (line.startsWith(QLatin1String("@window "))) {
            m_windows.insert(line.mid(8));
        } else if (line.startsWith(QLatin1String("@step "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // The word after "@step" is the step number. A missing or non-numeric word gives 0.
            lastStep = parts.value(1).toInt();
            const int open = line.indexOf(QLatin1Char('['));
            const int close = line.indexOf(QLatin1Char(']'), open);
            // A bracketed window name counts only when '[' is past the first character and a ']'
            // follows it.
            if (open > 0 && close > open)
                m_windows.insert(line.mid(open + 1, close - open - 1));
            Print(QStringLiteral("  ") + line.mid(6));
        } else if (line.startsWith(QLatin1String("@end "))) {
            ended = true;
            // The walk's last step began the client's end: nothing more is sent into it.
            if (line.startsWith(QLatin1String("@end self"))) {
                ending = QStringLiteral("self");
                Print(QStringLiteral("  -- the walk's last step ended the client: its end is waited for ") + line.mid(10));
            } else {
                Print(QStringLiteral("  -- end by %1").arg(ending));
            }
            // The end deadline starts when the walk announces the end, with the longer limit for
            // "exit".
            endBy = clock.elapsed() + (ending == QLatin1String("exit") ? kExitClosingMs : kEndMs);
            // The "self" and "exit" endings send nothing, because the client ends itself; "kill"
            // only schedules the SIGKILL after killDelayMs.
            if (ending == QLatin1String("term"))
                ::kill(pid_t(child.processId()), SIGTERM);
            else if (ending == QLatin1String("int"))
                ::kill(pid_t(child.processId()), SIGINT);
            else if (ending == QLatin1String("display"))
                xvfb.terminate();
            else if (ending == QLatin1String("kill"))
                killAt = clock.elapsed() + life.killDelayMs;
        } else if (line.startsWith(QLatin1String("@asked-end "))) {
            askedEnd = true;
        } else if (line.startsWith(QLatin1String("@exit "))) {
            Print(QStringLiteral("  -- ") + line.mid(6));
            if (line.startsWith(QLatin1String("@exit close-main")) || line.startsWith(QLatin1String("@exit answer")))
                endBy = qMin(endBy, clock.elapsed() + kEndMs);
        } else if (line.startsWith(QLatin1String("@fail "))) {
            Print(QStringLiteral("  !! ") + line.mid(6));
            // Only the first failure and the step last announced before it are kept.
            if (failure.isEmpty()) {
                failure = line.mid(6);
                failureStep = lastStep;
            }
        } else {
            Print(QStringLiteral("  | ") + line);
        }
    };
    auto drain = [&] {
        out += child.readAllStandardOutput();
        err += child.readAllStandardError();
        int nl;
        // A partial line stays in out until its newline arrives.
        while ((nl = out.indexOf('\n')) >= 0) {
            handleLine(QString::fromUtf8(out.left(nl)));
            out.remove(0, nl + 1);
        }
    };
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        drain();
        // Checked again after draining so that a child that has just finished is not killed or
        // aborted.
        if (child.state() == QProcess::NotRunning)
            break;
        // killAt is reset after the signal, so the power is cut only once.
        if (killAt >= 0 && clock.elapsed() >= killAt) {
            ::kill(pid_t(child.processId()), SIGKILL);
            killAt = -1;
        }
        if (endBy >= 0 && clock.elapsed() > endBy) {
            abortChild(QStringLiteral("the client did not end within %1 s of the %2")
                           .arg(kEndMs / 1000)
                           .arg(ending == QLatin1String("self") ? QStringLiteral("end the walk began") : ending));
            break;
        }
        // The silence limit applies only before the end, after which endBy governs.
        if (!ended && clock.elapsed() - lastOutput > kSilentMs) {
            abortChild(QStringLiteral("the client said nothing for %1 s").arg(kSilentMs / 1000));
            break;
        }
    }
    child.waitForFinished(5000);
    drain();
    // Output left without a final newline is handled as one last line.
    if (!out.isEmpty())
        handleLine(QString::fromUtf8(out));
    // Stops an Xvfb still running, such as one a display life never got to end.
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000))
            xvfb.kill();
        xvfb.waitForFinished(2000);
    }

    const bool killed = ending == QLatin1String("kill") && ended;
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    const int code = child.exitCode();
    // An aborted life keeps its abort reason, because its SIGABRT would otherwise be judged as a
    // crash.
    if (failure.isEmpty() && !aborted)
        failure = ExploreFindings::EndingFault(ending, ended, crashed, code, askedEnd);
    // Both scans run after every life, even one that already failed, so their memory stays in step
    // and each finding is blamed on the life after which it appeared.
    const QStringList cutShort = m_findings->NewCutShortLines();
    if (!cutShort.isEmpty()) {
        if (failure.isEmpty())
            failure = QStringLiteral("the client cut its ending short");
        failureDetail += QStringLiteral("--- the client's log:\n") + cutShort.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    const QStringList damaged = m_findings->NewDamagedFiles();
    if (!damaged.isEmpty()) {
        if (failure.isEmpty())
            failure = QStringLiteral("the client found damaged what the last life left (it ended by %1)")
                          .arg(m_lastEnding.isEmpty() ? QStringLiteral("nothing") : m_lastEnding);
        failureDetail += QStringLiteral("--- kept aside as damaged:\n") + damaged.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    m_lastEnding = ending;
    if (killed)
        Print(QStringLiteral("  -- the power was cut"));
    else if (!ended && !crashed && code == 0 && askedEnd)
        Print(QStringLiteral("  -- the walk closed the client"));
    // Lives are counted only when the leak check is on, so the closing summary compares like with
    // like.
    if (LeakCheckOn()) {
        ++m_leakLives;
        const QString missed = ExploreFindings::LeakCheckMissed(ending, ended, crashed, code, exitPath);
        if (missed.isEmpty())
            ++m_leakChecked;
        else
            Print(QStringLiteral("  -- ") + missed);
    }
    const QString sanitizer = ExploreFindings::SanitizerReport(err);
    if (!sanitizer.isEmpty()) {
        if (failure.isEmpty())
            failure = QStringLiteral("sanitizer report");
        failureDetail += sanitizer + QLatin1Char('\n');
    }
    for (const QString& report : NewCrashReports()) {
        if (failure.isEmpty())
            failure = QStringLiteral("crash report %1").arg(QFileInfo(report).fileName());
        QFile f(report);
        if (f.open(QIODevice::ReadOnly))
            failureDetail += QStringLiteral("--- %1\n%2\n").arg(QFileInfo(report).fileName(), QString::fromLocal8Bit(f.read(20000)));
    }
    if (!failure.isEmpty()) {
        // The tail of the error output is added only when no sanitizer report already shows it.
        if (sanitizer.isEmpty() && !err.isEmpty())
            failureDetail += QStringLiteral("--- the client's error output, last lines:\n") + Tail(err, 40);
        // A failure the life said names the step it came after; others the life's last step.
        const int at = failureStep >= 0 ? failureStep : lastStep;
        // A failure before any step would name first-1, so it is raised to the life's first step.
        Fail(at < life.first ? life.first : at, failure, failureDetail.trimmed());
    }
    // An ended life hands on its last. Otherwise the walk resumes after the last step seen: first
    // 20 with step 34 seen gives 35, and with no step seen gives 21.
    return ended ? life.last : qMax(lastStep + 1, life.first + 1);
}

int ExploreRun::Run()
{
    if (!Prepare())
        return 1;
    int step = 0;
    // Each RunLife returns a step past the one it was given, so the loop always ends.
    for (int life = 0; step < m_steps; ++life)
        step = RunLife(life, PlanLife(life, step));
    QStringList windows = m_windows.values();
    windows.sort();
    Print(QStringLiteral("windows visited: ") + windows.join(QStringLiteral(", ")));
    // Window names are compared by class only, so any object name of a dialog counts as a visit.
    const QStringList missing = ExploreFindings::NotVisited(m_windows);
    Print(QStringLiteral("dialogs not visited (%1 of %2): %3")
              .arg(missing.size())
              .arg(ExploreFindings::DialogClasses().size())
              .arg(missing.isEmpty() ? QStringLiteral("none") : missing.join(QStringLiteral(", "))));
    if (LeakCheckOn())
        Print(QStringLiteral("leak check: after %1 of %2 lives").arg(m_leakChecked).arg(m_leakLives));
    Print(QStringLiteral("explore: seed %1, %2 steps, %3 windows visited, %4 failures")
              .arg(m_seed).arg(qMin(step, m_steps)).arg(m_windows.size()).arg(m_failures));
    // Any failure in any life makes the explorer exit with 1, as a failed Prepare does.
    return m_failures == 0 ? 0 : 1;
}
