#include <QtTest>

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

// The launcher as a user starts it without a display (./run.sh on a machine without a screen):
// it brings up a virtual display of its own and the client on it. Every way a user ends the
// client ends it without a crash: no crash report, no death by a signal, the display gone after
// the client, and a terminal that shows only the launcher's own lines.
namespace {

enum class Way { CtrlC, CtrlCTwice, KillClient, KillLauncher, HupClient, HupLauncher, DisplayGone, CloseWindow,
                 PipeClient, PipeLauncher, IntTwiceOneSender, IntTwoSenders, TermTwiceOneSender };

// The client's lines on the terminal about its end.
const char kEndingLine[] = "QX-Kavrin is ending: it logs the cameras out and writes its settings, within 10 s. "
                           "A second Ctrl+C ends it at once.";
const char kSecondStopLine[] = "QX-Kavrin: the end was cut short by a second stop (exit status 3).";
const char kTimeRanOutLine[] = "QX-Kavrin: the end was cut short: its time ran out (exit status 3).";

// The launcher as a terminal runs it: the leader of a session of its own, whose controlling
// terminal (and standard input) is a pseudo-terminal of the test's, so that a Ctrl+C typed there
// comes from the kernel to its foreground process group, the launcher.
class InTerminal : public QProcess
{
public:
    QByteArray terminalName;   // none: a process as QProcess starts it

protected:
    void setupChildProcess() override
    {
        if (terminalName.isEmpty())
            return;
        ::setsid();
        // A session leader without a terminal takes the first it opens for its own.
        const int fd = ::open(terminalName.constData(), O_RDWR);
        if (fd > STDIN_FILENO) {
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        }
    }
};

struct Run
{
    QTemporaryDir dir;
    InTerminal launcher;
    int terminal = -1;   // the pseudo-terminal's side the test types into
    QByteArray out;
    QByteArray err;
    qint64 clientPid = 0;
    qint64 displayPid = 0;
    QString display;

    // A row that failed half-way leaves nothing running: the launcher's process group (setsid
    // made it its own), the client and the virtual display go with it.
    ~Run()
    {
        if (launcher.state() != QProcess::NotRunning) {
            const qint64 group = launcher.processId();
            if (group > 0)
                ::kill(-pid_t(group), SIGKILL);
        }
        // Also once the launcher is gone (killed by the row): what it left must not outlive the row.
        for (qint64 pid : {clientPid, displayPid})
            if (pid > 0 && ::kill(pid_t(pid), 0) == 0)
                ::kill(pid_t(pid), SIGKILL);
        if (launcher.state() != QProcess::NotRunning)
            launcher.waitForFinished(10000);
        if (terminal >= 0)
            ::close(terminal);
    }

    // The launcher's terminal, opened for it; false when there is none to be had.
    bool openTerminal()
    {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
            return false;
        const char* name = ::ptsname(terminal);
        launcher.terminalName = name != nullptr ? QByteArray(name) : QByteArray();
        return !launcher.terminalName.isEmpty();
    }
    // A key typed in the launcher's terminal.
    bool type(const char* key) { return ::write(terminal, key, ::strlen(key)) == ssize_t(::strlen(key)); }

    QString dataDir() const { return dir.path() + QStringLiteral("/data"); }
    QString readyShot() const { return dir.path() + QStringLiteral("/up.png"); }
    // What the launcher's kills said when they found no process (into /dev/null, unseen but
    // written): the startup file bash reads for a script puts a kill of its own in front of the
    // builtin, which writes the complaints here instead.
    QString killWatch() const { return dir.path() + QStringLiteral("/kill-watch.sh"); }
    QString failedKills() const { return dir.path() + QStringLiteral("/failed-kills"); }
    bool writeKillWatch() const
    {
        QFile file(killWatch());
        return file.open(QIODevice::WriteOnly)
            && file.write("kill() { builtin kill \"$@\" 2>>'" + QFile::encodeName(failedKills()) + "'; }\n") > 0;
    }
    void read()
    {
        out += launcher.readAllStandardOutput();
        err += launcher.readAllStandardError();
    }
};

QString launcherPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QX-Kavrin.sh");
}

// A client's environment of its own in `folder` (home, data, temporary files) on `display`.
QProcessEnvironment clientEnvironment(const QString& folder, const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("TMPDIR"), folder);
    env.insert(QStringLiteral("QXK_DATA_DIR"), folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("YDSIM_DATA"), folder + QStringLiteral("/sim"));
    return env;
}

bool alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// A PATH like the caller's, less the programs named: the tools a fresh machine lacks.
QString pathWithout(const QTemporaryDir& dir, const QStringList& missing)
{
    const QString bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            if (!missing.contains(file.fileName()) && !QFileInfo::exists(bin + QLatin1Char('/') + file.fileName()))
                QFile::link(file.absoluteFilePath(), bin + QLatin1Char('/') + file.fileName());
        }
    }
    return bin;
}

// The launcher's child process of that name (its virtual display), 0 when there is none.
qint64 childNamed(qint64 parent, const QByteArray& name)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('(');
        const int close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest.at(1).toLongLong() == parent)
            return entry.toLongLong();
    }
    return 0;
}

QStringList crashReports(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.DMP")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// xdotool on the client's display; false when it failed.
bool xdo(const Run& run, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), run.display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = tool.readAllStandardOutput();
    return true;
}

// A virtual display of the test's own, on a free number (Xvfb picks it); extra arguments for
// the server (an authorization file).
struct OwnDisplay
{
    QProcess server;
    QString name;

    bool start(const QStringList& extra = {})
    {
        server.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")}
                                                 + extra);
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
    void stop()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(10000);
        }
    }
    ~OwnDisplay()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(10000);
        }
    }
};

// A display number no server uses (no socket, no lock), from 990 on; 0 when none is free.
int freeDisplayNumber()
{
    for (int number = 990; number < 1000; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return number;
    }
    return 0;
}

// A display that is there for the client's first look at it and gone for every connection after
// it: the first connection to its socket is passed on to a real server, each later one is closed
// at once, as a server killed right after the client's look.
class GoneAfterOneLook : public QObject
{
public:
    QLocalServer server;
    QString serverSocket;

    bool listen(int number, const QString& realDisplay)
    {
        serverSocket = QStringLiteral("/tmp/.X11-unix/X") + realDisplay.mid(1);
        connect(&server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = server.nextPendingConnection()) {
                if (m_connections++ > 0) {
                    client->abort();
                    client->deleteLater();
                    continue;
                }
                auto* real = new QLocalSocket(client);
                real->connectToServer(serverSocket);
                connect(client, &QLocalSocket::readyRead, real, [client, real] { real->write(client->readAll()); });
                connect(real, &QLocalSocket::readyRead, client, [client, real] { client->write(real->readAll()); });
                connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            }
        });
        return server.listen(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
    }
    int connections() const { return m_connections; }

private:
    int m_connections = 0;
};

// An authorization file as the X server reads it (-auth): one entry with a cookie the client
// does not have, so that the server refuses it.
bool writeServerCookie(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto field = [&file](const QByteArray& bytes) {
        const char size[2] = {char(bytes.size() >> 8), char(bytes.size() & 0xff)};
        file.write(size, 2);
        file.write(bytes);
    };
    const char family[2] = {char(0x01), char(0x00)};   // FamilyLocal
    file.write(family, 2);
    field(QSysInfo::machineHostName().toLatin1());
    field("0");
    field("MIT-MAGIC-COOKIE-1");
    field(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    return file.flush();
}

} // namespace

class tst_Launcher : public QObject
{
    Q_OBJECT

    // A display of the test's own for the rows that start the client on one.
    std::unique_ptr<OwnDisplay> m_display;

private:
    // Starts the launcher in a terminal of its own (as a user runs it from one) with
    // its own home and data.
    static bool launch(Run& run, const QStringList& missingTools = {}, const QString& extraTools = QString(),
                       const QStringList& extraEnvironment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        // Without XDG_RUNTIME_DIR Qt makes a runtime folder in the temporary folder: this run's.
        env.insert(QStringLiteral("TMPDIR"), run.dir.path());
        env.insert(QStringLiteral("HOME"), run.dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("QXK_DATA_DIR"), run.dataDir());
        env.insert(QStringLiteral("YDSIM_DATA"), run.dir.path() + QStringLiteral("/sim"));
        env.insert(QStringLiteral("QXK_SCREENSHOT"), run.readyShot());
        if (!run.writeKillWatch())
            return false;
        env.insert(QStringLiteral("BASH_ENV"), run.killWatch());
        if (!missingTools.isEmpty())
            env.insert(QStringLiteral("PATH"), pathWithout(run.dir, missingTools));
        if (!extraTools.isEmpty())
            env.insert(QStringLiteral("PATH"), extraTools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        for (const QString& setting : extraEnvironment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QDir().mkpath(run.dir.path() + QStringLiteral("/home"));
        run.launcher.setProcessEnvironment(env);
        if (!run.openTerminal())
            return false;
        run.launcher.start(launcherPath(), QStringList());
        return run.launcher.waitForStarted(30000);
    }

    // Launched, and waited for until the client shows its first window.
    static bool start(Run& run, const QStringList& missingTools = {}, const QString& extraTools = QString(),
                      const QStringList& extraEnvironment = {})
    {
        if (!launch(run, missingTools, extraTools, extraEnvironment))
            return false;
        static const QRegularExpression stopLine(QStringLiteral("kill (\\d+) "));
        static const QRegularExpression displayName(QStringLiteral("virtual display (:\\d+) "));
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && run.launcher.state() == QProcess::Running) {
            run.launcher.waitForReadyRead(200);
            run.read();
            const QRegularExpressionMatch pid = stopLine.match(QString::fromLocal8Bit(run.out));
            const QRegularExpressionMatch name = displayName.match(QString::fromLocal8Bit(run.out));
            if (pid.hasMatch() && name.hasMatch() && QFileInfo(run.readyShot()).size() > 0) {
                run.clientPid = pid.captured(1).toLongLong();
                run.display = name.captured(1);
                run.displayPid = childNamed(run.launcher.processId(), "Xvfb");
                return run.displayPid > 0;
            }
        }
        return false;
    }

    static bool finish(Run& run)
    {
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && run.launcher.state() != QProcess::NotRunning) {
            run.launcher.waitForFinished(200);
            run.read();
        }
        run.read();
        return run.launcher.state() == QProcess::NotRunning;
    }

    // Logs the first simulated camera in through the login dialog the client opens at start
    // (centred on the launcher's 1920 x 1080 display) as a user does: the camera in the list,
    // the Administrator's password, Enter. Done when the dialog has closed; a loaded machine may
    // still be filling the panel when a click comes, so a try that leaves the dialog open is
    // made again.
    static bool logIn(Run& run)
    {
        auto dialogClosed = [&run] {
            QByteArray ids;
            return xdo(run, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                             QStringLiteral("QX-Kavrin")},
                       &ids)
                && ids.trimmed().split('\n').size() == 1;
        };
        const QList<QStringList> steps = {
            {QStringLiteral("mousemove"), QStringLiteral("775"), QStringLiteral("352"), QStringLiteral("click"),
             QStringLiteral("1")},
            {QStringLiteral("mousemove"), QStringLiteral("1155"), QStringLiteral("630"), QStringLiteral("click"),
             QStringLiteral("1")},
            {QStringLiteral("key"), QStringLiteral("ctrl+a")},
            {QStringLiteral("type"), QStringLiteral("admin123")},
            {QStringLiteral("key"), QStringLiteral("Return")}};
        for (QDeadlineTimer deadline(120000); !deadline.hasExpired();) {
            for (const QStringList& step : steps) {
                if (!xdo(run, step))
                    return false;
            }
            if (QTest::qWaitFor(dialogClosed, 30000))
                return true;
        }
        QTest::qFail("the login dialog did not close after the camera, the password and Enter", __FILE__, __LINE__);
        return false;
    }

    // Where the client's visible windows are.
    static QList<QRect> windowRects(Run& run)
    {
        QList<QRect> rects;
        QByteArray ids;
        if (!xdo(run, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                       QStringLiteral("QX-Kavrin")},
                 &ids))
            return rects;
        for (const QByteArray& id : ids.split('\n')) {
            QByteArray shape;
            if (id.trimmed().isEmpty()
                || !xdo(run, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(id)},
                        &shape))
                continue;
            QMap<QByteArray, int> v;
            for (const QByteArray& line : shape.split('\n'))
                if (line.contains('='))
                    v[line.left(line.indexOf('='))] = line.mid(line.indexOf('=') + 1).toInt();
            rects << QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"));
        }
        return rects;
    }
    static QList<QSize> windowSizes(Run& run)
    {
        QList<QSize> sizes;
        for (const QRect& r : windowRects(run))
            sizes << r.size();
        return sizes;
    }

    // Edit, Save As, a new name, OK, as a user does on the logged-in main window (1366 x 768 in
    // the middle of the display); done when "Progress for Saving As" shows.
    static bool startSaveAs(Run& run)
    {
        // The name dialog: a window narrower than 600 px and at least 150 px high (a tool tip is
        // lower, the main window and Project Management are wider).
        auto nameDialogShown = [&run] {
            for (const QRect& r : windowRects(run))
                if (r.width() < 600 && r.height() >= 150)
                    return true;
            return false;
        };
        // A wide window other than the main one: Project Management, opened by a Save As click
        // that met the run page's Project button before the edit page was up.
        auto strayWindow = [&run] {
            const QList<QRect> rects = windowRects(run);
            QRect main;
            for (const QRect& r : rects)
                if (r.width() * r.height() > main.width() * main.height())
                    main = r;
            for (const QRect& r : rects)
                if (r != main && r.width() >= 600)
                    return r;
            return QRect();
        };
        // Edit and Save As again while a click met a page still being set up (on the edit page
        // the Edit button's place is a spin box, where a click changes nothing).
        bool named = false;
        for (QDeadlineTimer deadline(90000); !named && !deadline.hasExpired();) {
            xdo(run, {QStringLiteral("mousemove"), QStringLiteral("679"), QStringLiteral("369"), QStringLiteral("click"),
                      QStringLiteral("1")});
            // The edit page's loading window (180 x 126) gone: a click while it holds the window
            // is not acted on (tried again below all the same).
            static_cast<void>(QTest::qWaitFor([&run] { return !windowSizes(run).contains(QSize(180, 126)); }, 10000));
            xdo(run, {QStringLiteral("mousemove"), QStringLiteral("534"), QStringLiteral("185"), QStringLiteral("click"),
                      QStringLiteral("1")});
            static_cast<void>(QTest::qWaitFor([&] { return nameDialogShown() || !strayWindow().isEmpty(); }, 5000));
            const QRect stray = strayWindow();
            if (!stray.isEmpty()) {   // closed by its x, and tried again
                xdo(run, {QStringLiteral("mousemove"), QString::number(stray.right() - 22),
                          QString::number(stray.top() + 20), QStringLiteral("click"), QStringLiteral("1")});
                static_cast<void>(QTest::qWaitFor([&] { return strayWindow().isEmpty(); }, 5000));
                continue;
            }
            named = nameDialogShown();
        }
        if (!named) {
            QTest::qFail("the Save As name dialog did not open after Edit and Save As", __FILE__, __LINE__);
            return false;
        }
        // Its name is selected and replaced.
        if (!xdo(run, {QStringLiteral("type"), QStringLiteral("Copy_A")})
            || !xdo(run, {QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
        // The progress dialog (350 x 96) stays: the camera's operation is held under way.
        if (QTest::qWaitFor([&run] { return windowSizes(run).contains(QSize(350, 96)); }, 60000))
            return true;
        QString seen;
        for (const QSize& size : windowSizes(run))
            seen += QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
        QTest::qFail(qPrintable(QStringLiteral("no \"Progress for Saving As\" after the name and Enter; windows:") + seen),
                     __FILE__, __LINE__);
        return false;
    }

    // The launcher ended with `exitCode`, by no signal, without a crash report or a crash in
    // its terminal, and the client is gone.
    static void EndedCleanly(Run& run, int exitCode)
    {
        QVERIFY2(finish(run), "the launcher did not end");
        const QString said = QString::fromLocal8Bit(run.out + run.err);
        QCOMPARE(run.launcher.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.launcher.exitCode() == exitCode, qPrintable(QString::number(run.launcher.exitCode()) + said));
        QVERIFY2(crashReports(run.dataDir()).isEmpty(), qPrintable(crashReports(run.dataDir()).join(' ')));
        QVERIFY(!said.contains(QStringLiteral("Segmentation fault")));
        QVERIFY(!alive(run.clientPid));
        // It asks after its client and display without kills that find them gone.
        QFile failed(run.failedKills());
        QVERIFY2(!failed.exists() || failed.size() == 0,
                 failed.open(QIODevice::ReadOnly) ? failed.readAll().constData() : "unreadable");
    }

    // The main window's close button, the right end of its title bar, clicked as a user does.
    static bool clickClose(Run& run)
    {
        // The largest window is the main window (the login dialog over it is smaller).
        QRect best;
        for (const QRect& r : windowRects(run))
            if (r.width() * r.height() > best.width() * best.height())
                best = r;
        if (best.isEmpty())
            return false;
        const QPoint close(best.right() - 20, best.top() + 28);
        return xdo(run, {QStringLiteral("mousemove"), QString::number(close.x()), QString::number(close.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
    }

    static void end(Run& run, Way way)
    {
        const pid_t launcher = pid_t(run.launcher.processId());
        // Until the client has said that it ends: it has taken the first stop.
        auto saidItEnds = [&run] {
            return QTest::qWaitFor(
                [&run] {
                    run.launcher.waitForReadyRead(20);
                    run.read();
                    return run.err.contains(kEndingLine);
                },
                30000);
        };
        switch (way) {
        case Way::CtrlC: // the terminal sends INT to its foreground process group
            QVERIFY(run.type("\x03"));
            break;
        case Way::CtrlCTwice: // a second one as soon as the first has been answered
            QVERIFY(run.type("\x03"));
            QVERIFY2(saidItEnds(), "the client said that it ends");
            QVERIFY(run.type("\x03"));
            break;
        // A program that passes a stop on twice (`script` passes its TERM on twice, 22 ms apart),
        // or says an INT twice: one stop. The time between the two is what the rows are about.
        case Way::IntTwiceOneSender:
            ::kill(launcher, SIGINT);
            QThread::msleep(100);
            ::kill(launcher, SIGINT);
            break;
        case Way::TermTwiceOneSender:
            ::kill(launcher, SIGTERM);
            QThread::msleep(22);
            ::kill(launcher, SIGTERM);
            break;
        case Way::IntTwoSenders: // this test, then another program
            ::kill(launcher, SIGINT);
            QVERIFY2(saidItEnds(), "the client said that it ends");
            QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -s INT \"$0\""),
                                                              QString::number(launcher)}),
                     0);
            break;
        case Way::KillClient:
            ::kill(pid_t(run.clientPid), SIGTERM);
            break;
        case Way::KillLauncher:
            ::kill(pid_t(run.launcher.processId()), SIGTERM);
            break;
        case Way::HupClient: // its desktop session ends
            ::kill(pid_t(run.clientPid), SIGHUP);
            break;
        case Way::HupLauncher: // its terminal closed
            ::kill(pid_t(run.launcher.processId()), SIGHUP);
            break;
        case Way::DisplayGone:
            ::kill(pid_t(run.displayPid), SIGTERM);
            break;
        // SIGPIPE, as a write to a peer that has gone raises it (the display's connection, a
        // socket, a terminal's pipe), then the user's kill: the SIGPIPE ends nothing.
        case Way::PipeClient:
            ::kill(pid_t(run.clientPid), SIGPIPE);
            ::kill(pid_t(run.clientPid), SIGTERM);
            break;
        case Way::PipeLauncher:
            ::kill(pid_t(run.launcher.processId()), SIGPIPE);
            ::kill(pid_t(run.launcher.processId()), SIGTERM);
            break;
        case Way::CloseWindow:
            // The login dialog first (Escape), then the window's close button.
            QVERIFY(xdo(run, {QStringLiteral("key"), QStringLiteral("Escape")}));
            // Again while the click found the dialog still closing.
            bool closed = false;
            for (QDeadlineTimer deadline(60000); !closed && !deadline.hasExpired();) {
                clickClose(run);
                closed = QTest::qWaitFor([&run] { return !alive(run.clientPid); }, 3000);
            }
            QVERIFY(closed);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        // Every row runs wherever the suite runs (./test.sh installs the tools): a missing tool
        // fails, it does not skip the rows that need it.
        for (const char* tool : {"Xvfb", "setsid", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it).")
                                    .arg(QLatin1String(tool))));
        QVERIFY(QFileInfo(launcherPath()).isExecutable());
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/QX-Kavrin")).isExecutable());
    }

    void endsWithoutCrash_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("hang"); // a camera call that never answers (YDSIM_HANG)
        QTest::newRow("Ctrl+C in the terminal") << int(Way::CtrlC) << false << 0 << QString();
        // The second Ctrl+C, at once: the end cut short. The camera's logout never answers, so
        // the end is still under way when the second comes, however quick or slow the machine.
        QTest::newRow("Ctrl+C, Ctrl+C in the terminal") << int(Way::CtrlCTwice) << true << 3 << QStringLiteral("Logout");
        QTest::newRow("kill of the client") << int(Way::KillClient) << false << 0 << QString();
        QTest::newRow("kill of the launcher") << int(Way::KillLauncher) << false << 0 << QString();
        QTest::newRow("HUP to the client") << int(Way::HupClient) << false << 0 << QString();
        QTest::newRow("HUP to the launcher") << int(Way::HupLauncher) << false << 0 << QString();
        // Qt ends the program with status 1 when its display breaks.
        QTest::newRow("the display goes away") << int(Way::DisplayGone) << false << 1 << QString();
        QTest::newRow("the window's close button") << int(Way::CloseWindow) << false << 0 << QString();
        // A camera's pages loaded (the editing-step plug-ins with their widgets).
        QTest::newRow("Ctrl+C, logged in") << int(Way::CtrlC) << true << 0 << QString();
        QTest::newRow("the display goes away, logged in") << int(Way::DisplayGone) << true << 1 << QString();
        QTest::newRow("a broken pipe, then kill of the client") << int(Way::PipeClient) << true << 0 << QString();
        QTest::newRow("a broken pipe, then kill of the launcher") << int(Way::PipeLauncher) << false << 0 << QString();
        // The same stop from one program, said twice within 0.3 s: the client ends in order (its
        // cameras logged out). From two programs, the second cuts the end short.
        QTest::newRow("INT twice from one program, logged in") << int(Way::IntTwiceOneSender) << true << 0 << QString();
        QTest::newRow("TERM passed on twice by one program") << int(Way::TermTwiceOneSender) << false << 0 << QString();
        QTest::newRow("INT from two programs") << int(Way::IntTwoSenders) << true << 3 << QStringLiteral("Logout");
    }
    void endsWithoutCrash()
    {
        QFETCH(int, way);
        QFETCH(bool, loggedIn);
        QFETCH(int, exitCode);
        QFETCH(QString, hang);
        Run run;
        QVERIFY(run.dir.isValid());
        QVERIFY2(start(run, {}, QString(),
                       hang.isEmpty() ? QStringList() : QStringList{QStringLiteral("YDSIM_HANG=") + hang}),
                 run.out + run.err);
        QVERIFY(alive(run.clientPid));
        QVERIFY(alive(run.displayPid));
        if (loggedIn)
            QVERIFY(logIn(run));

        end(run, Way(way));
        if (QTest::currentTestFailed())
            return;
        EndedCleanly(run, exitCode);
        if (QTest::currentTestFailed())
            return;
        const QString said = QString::fromLocal8Bit(run.out + run.err);
        // The display ends after the client, by the launcher's hand.
        QTRY_VERIFY_WITH_TIMEOUT(!alive(run.displayPid), 30000);
        // The settings were written at the end.
        QVERIFY(!QDir(run.dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

        // The terminal: the launcher's lines, and nothing of Qt's or the client's own chatter
        // (the XDG_RUNTIME_DIR warning of a start as root, debug lines).
        const QStringList lines = QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3 && lines.first().startsWith(QStringLiteral("No display found")), qPrintable(said));
        for (const QString& line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("No display found")) || line.startsWith(QStringLiteral("  "))
                         || line.startsWith(QStringLiteral("   ")),
                     qPrintable(line));
        // Its standard error: the client's lines about its end, each once, and nothing else.
        QStringList expected;
        switch (Way(way)) {
        case Way::DisplayGone:
            expected << QStringLiteral("QX-Kavrin: the display %1 went away; the client writes its settings and ends.")
                            .arg(run.display);
            break;
        case Way::CloseWindow:
            break;
        case Way::CtrlCTwice:
        case Way::IntTwoSenders:
            expected << QString::fromLatin1(kEndingLine) << QString::fromLatin1(kSecondStopLine);
            break;
        default:
            expected << QString::fromLatin1(kEndingLine);
        }
        QCOMPARE(QString::fromLocal8Bit(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    // Ending while a camera operation is under way (its worker polls the camera) leaves no crash.
    void endsDuringSaveAsWithoutCrash_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the display goes away") << int(Way::DisplayGone) << 1;
        QTest::newRow("kill of the client") << int(Way::KillClient) << 0;
        QTest::newRow("Ctrl+C in the terminal") << int(Way::CtrlC) << 0;
    }
    void endsDuringSaveAsWithoutCrash()
    {
        QFETCH(int, way);
        QFETCH(int, exitCode);
        Run run;
        QVERIFY(run.dir.isValid());
        QVERIFY2(start(run, {}, QString(), {QStringLiteral("YDSIM_STALL_ASYNC=1")}), run.out + run.err);
        QVERIFY2(logIn(run), "the login dialog closed");
        QVERIFY2(startSaveAs(run), "the Save As progress dialog");

        end(run, Way(way));
        EndedCleanly(run, exitCode);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!alive(run.displayPid), 30000);
    }

    // The window waits on a camera that never answers (IO Settings > Project Switch > Enable,
    // the camera's call held for good) when the client is ended: the display gone (the window
    // never learns of it) or a stop it cannot follow. It ends all the same within 10 s, with the
    // status of an end cut short, which it notes in its log; the launcher passes the status on.
    void endsWhileTheWindowWaitsOnACamera_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("the display goes away") << int(Way::DisplayGone);
        QTest::newRow("kill of the client") << int(Way::KillClient);
        QTest::newRow("HUP to the launcher") << int(Way::HupLauncher);
    }
    void endsWhileTheWindowWaitsOnACamera()
    {
        QFETCH(int, way);
        Run run;
        QVERIFY(run.dir.isValid());
        QVERIFY2(start(run, {}, QString(), {QStringLiteral("YDSIM_HANG=SetSwitchConfig")}), run.out + run.err);
        QVERIFY2(logIn(run), "the login dialog closed");
        // On the main window (1366 x 768 in the middle of the display): IO Settings, then its
        // Project Switch page (the dialog is 860 x 600), then Enable, whose loading dialog
        // (180 x 126) shows right before the camera's call.
        auto shown = [&run](const QSize& size) {
            return QTest::qWaitFor([&run, size] { return windowSizes(run).contains(size); }, 5000);
        };
        bool settingsShown = false;
        for (QDeadlineTimer deadline(60000); !settingsShown && !deadline.hasExpired();) {
            xdo(run, {QStringLiteral("mousemove"), QStringLiteral("966"), QStringLiteral("185"), QStringLiteral("click"),
                      QStringLiteral("1")});
            settingsShown = shown(QSize(860, 600));
        }
        QVERIFY2(settingsShown, "IO Settings opened");
        bool waiting = false;
        for (QDeadlineTimer deadline(60000); !waiting && !deadline.hasExpired();) {
            xdo(run, {QStringLiteral("mousemove"), QStringLiteral("585"), QStringLiteral("340"), QStringLiteral("click"),
                      QStringLiteral("1")});
            xdo(run, {QStringLiteral("mousemove"), QStringLiteral("780"), QStringLiteral("653"), QStringLiteral("click"),
                      QStringLiteral("1")});
            waiting = shown(QSize(180, 126));
        }
        QVERIFY2(waiting, "the loading dialog of Project Switch > Enable");

        QElapsedTimer clock;
        clock.start();
        end(run, Way(way));
        // The launcher's end too: it waits for nothing more once the client has ended.
        QVERIFY2(finish(run), "the launcher did not end");
        const qint64 took = clock.elapsed();
        QVERIFY2(took <= 10000, qPrintable(QString::number(took)));
        QVERIFY(!alive(run.clientPid));
        QCOMPARE(run.launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.launcher.exitCode(), 3);
        // The terminal heard why.
        QVERIFY2(run.err.contains(kTimeRanOutLine), run.err.constData());
        QVERIFY2(crashReports(run.dataDir()).isEmpty(), qPrintable(crashReports(run.dataDir()).join(' ')));
        QFile log(run.dataDir() + QStringLiteral("/user/Log/QX-Kavrin.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("the end was cut short"));
        QTRY_VERIFY_WITH_TIMEOUT(!alive(run.displayPid), 30000);
    }

    // The launcher killed for good (KILL, no stop passed on): its virtual display goes with it,
    // and the client ends too, in order (no crash, its settings written), leaving its folders free.
    // A stop at any moment of the start ends in order, or is said: while the launcher waits for
    // its virtual display (a display server that never says its number stands in for a slow one)
    // the launcher ends with its display and says so; right after the notice, while the client
    // starts, the client holds the stop until it can end in order, and then ends so. A KILL of
    // the launcher while it waits leaves nothing behind, the display included.
    void stopWhileItStarts_data()
    {
        QTest::addColumn<bool>("displayUp");
        QTest::addColumn<int>("signalNumber");   // 0: Ctrl+C typed in the terminal
        for (bool up : {false, true}) {
            const char* moment = up ? "right after the notice" : "while the display comes up";
            QTest::addRow("Ctrl+C %s", moment) << up << 0;
            QTest::addRow("INT %s", moment) << up << int(SIGINT);
            QTest::addRow("TERM %s", moment) << up << int(SIGTERM);
            QTest::addRow("HUP %s", moment) << up << int(SIGHUP);
        }
        QTest::newRow("KILL while the display comes up") << false << int(SIGKILL);
    }
    void stopWhileItStarts()
    {
        QFETCH(bool, displayUp);
        QFETCH(int, signalNumber);
        Run run;
        QVERIFY(run.dir.isValid());
        const QString standIn = run.dir.path() + QStringLiteral("/stand-in");
        if (!displayUp) {
            QVERIFY(QDir().mkpath(standIn));
            QFile server(standIn + QStringLiteral("/Xvfb"));
            QVERIFY(server.open(QIODevice::WriteOnly));
            server.write("#!/bin/sh\nexec sleep 600\n");
            server.close();
            QVERIFY(server.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QStringList before = QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY(launch(run, {}, displayUp ? QString() : standIn));
        const pid_t launcher = pid_t(run.launcher.processId());
        if (displayUp) {
            static const QRegularExpression stopLine(QStringLiteral("kill (\\d+) "));
            QVERIFY2(QTest::qWaitFor(
                         [&run] {
                             run.launcher.waitForReadyRead(5);
                             run.read();
                             return stopLine.match(QString::fromLocal8Bit(run.out)).hasMatch()
                                 || run.launcher.state() == QProcess::NotRunning;
                         },
                         120000),
                     "the launcher's notice");
            run.clientPid = stopLine.match(QString::fromLocal8Bit(run.out)).captured(1).toLongLong();
            QVERIFY2(run.clientPid > 0, run.out + run.err);
            run.displayPid = childNamed(launcher, "Xvfb");
        } else {
            QVERIFY2(QTest::qWaitFor([&run, launcher] { return (run.displayPid = childNamed(launcher, "sleep")) > 0; },
                                     60000),
                     "the launcher waiting for its display");
        }
        if (signalNumber == 0)
            QVERIFY(run.type("\x03"));
        else
            ::kill(launcher, signalNumber);
        if (signalNumber == SIGKILL) {
            QVERIFY(finish(run));
            QVERIFY2(QTest::qWaitFor([&run] { return !alive(run.displayPid); }, 30000), "the display ended");
            QStringList left = QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& entry : before + QStringList{QStringLiteral("kill-watch.sh"), QStringLiteral("home"),
                                                             QStringLiteral("stand-in")})
                left.removeAll(entry);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
            return;
        }
        EndedCleanly(run, 0);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(QTest::qWaitFor([&run] { return !alive(run.displayPid); }, 30000), "the display ended");
        const QStringList said = QString::fromLocal8Bit(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (displayUp) {
            QCOMPARE(said, QStringList{QString::fromLatin1(kEndingLine)});
            // Its settings were written as it ended.
            QVERIFY(QFileInfo(run.dataDir() + QStringLiteral("/program/LocalConfig.ini")).size() > 0);
        } else {
            QCOMPARE(said, QStringList{QStringLiteral("QX-Kavrin: stopped before the client started; nothing was changed.")});
            QVERIFY2(run.out.isEmpty(), run.out.constData());
        }
    }

    // Started on a display (the launcher makes way for the client), the client holds a stop that
    // comes while it starts (from its first line on) until it can end in order, and then ends so.
    void stopWhileTheClientStartsOnADisplay()
    {
        OwnDisplay display;
        QVERIFY2(display.start(), "Xvfb started");
        Run run;
        QVERIFY(run.dir.isValid());
        QProcessEnvironment env = clientEnvironment(run.dir.path(), display.name);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        run.launcher.setProcessEnvironment(env);
        run.launcher.start(launcherPath(), QStringList());
        QVERIFY(run.launcher.waitForStarted(30000));
        run.clientPid = run.launcher.processId();
        // The client's own first line has run (the launcher's script made way for it): the stops
        // are held (the mask the kernel shows).
        auto holdsStops = [&run] {
            const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(run.clientPid)).symLinkTarget();
            if (!program.endsWith(QStringLiteral("/QX-Kavrin")))
                return false;
            QFile status(QStringLiteral("/proc/%1/status").arg(run.clientPid));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("SigBlk:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
            return false;
        };
        QVERIFY2(QTest::qWaitFor(holdsStops, 60000), "the client holding the stops as it starts");
        ::kill(pid_t(run.clientPid), SIGTERM);
        EndedCleanly(run, 0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QString::fromLocal8Bit(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList{QString::fromLatin1(kEndingLine)});
    }

    // Started on a display of its own (the launcher makes way for the client), a TERM at any
    // moment of the first second ends in order: the stop is held from the launcher's first line
    // (the script's, across its exec, while the client loads its libraries) until the client can
    // end in order, which it then does (status 0, its one line about its end). Started without
    // XDG_RUNTIME_DIR, it leaves nothing in the temporary folder.
    void stopAtEveryMomentOfTheStartOnADisplay_data()
    {
        QTest::addColumn<int>("afterMs");
        for (int ms = 100; ms <= 1000; ms += 100)
            QTest::addRow("TERM %d ms after the launch", ms) << ms;
    }
    void stopAtEveryMomentOfTheStartOnADisplay()
    {
        QFETCH(int, afterMs);
        if (!m_display) {
            m_display = std::make_unique<OwnDisplay>();
            QVERIFY2(m_display->start(), "Xvfb started");
        }
        Run run;
        QVERIFY(run.dir.isValid());
        QProcessEnvironment env = clientEnvironment(run.dir.path(), m_display->name);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        run.launcher.setProcessEnvironment(env);
        run.launcher.start(launcherPath(), QStringList());
        QVERIFY(run.launcher.waitForStarted(30000));
        run.clientPid = run.launcher.processId();
        // The moment of the stop is what the row is about, whatever the launch reached by then.
        QThread::msleep(static_cast<unsigned long>(afterMs));
        ::kill(pid_t(run.clientPid), SIGTERM);
        EndedCleanly(run, 0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QString::fromLocal8Bit(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList{QString::fromLatin1(kEndingLine)});
        // The temporary folder is the row's own (TMPDIR): Qt's runtime folder is not there.
        QCOMPARE(QDir(run.dir.path()).entryList({QStringLiteral("runtime-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // Its HUP and its display's loss come at once: one end, never "cut short by a second stop",
    // and the log says what happened. A few runs: the two come in either order.
    void endsWithItsLauncherKilled_data()
    {
        QTest::addColumn<bool>("loggedIn");
        for (int i = 1; i <= 3; ++i)
            QTest::addRow("run %d", i) << false;
        QTest::newRow("logged in") << true;
    }
    void endsWithItsLauncherKilled()
    {
        QFETCH(bool, loggedIn);
        Run run;
        QVERIFY(run.dir.isValid());
        QVERIFY2(start(run), run.out + run.err);
        if (loggedIn)
            QVERIFY(logIn(run));
        const QString settings = run.dataDir() + QStringLiteral("/program/LocalConfig.ini");
        QFile::remove(settings);
        ::kill(pid_t(run.launcher.processId()), SIGKILL);
        QVERIFY2(QTest::qWaitFor([&run] { return !alive(run.displayPid); }, 30000), "the virtual display did not end");
        QVERIFY2(QTest::qWaitFor([&run] { return !alive(run.clientPid); }, 30000), "the client did not end");
        // The client's standard error is the launcher's: read once the client is gone.
        QVERIFY(finish(run));
        QVERIFY2(crashReports(run.dataDir()).isEmpty(), qPrintable(crashReports(run.dataDir()).join(' ')));
        // Its settings were written as it ended.
        QVERIFY2(QFileInfo(settings).size() > 0, qPrintable(settings));
        // Nobody gave a second stop, and the end was not cut short.
        QVERIFY2(!run.err.contains(kSecondStopLine) && !run.err.contains(kTimeRanOutLine), run.err.constData());
        QFile log(run.dataDir() + QStringLiteral("/user/Log/QX-Kavrin.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY2(!logged.contains("the end was cut short"), logged.right(2000).constData());
        // The display's loss, when the terminal heard of it, is in the log too.
        if (run.err.contains("went away"))
            QVERIFY2(logged.contains("the display went away"), logged.right(2000).constData());
        // Its folders are free: the locks a next start takes are to be had.
        for (const QString& folder : {run.dataDir() + QStringLiteral("/program"), run.dataDir() + QStringLiteral("/user")}) {
            QFile lock(folder + QStringLiteral("/.in-use"));
            QVERIFY2(lock.open(QIODevice::ReadWrite), qPrintable(lock.fileName()));
            QVERIFY2(::flock(lock.handle(), LOCK_EX | LOCK_NB) == 0, qPrintable(lock.fileName()));
        }
    }

    // DISPLAY names a display no server answers on: the client says so and ends with a lost
    // display's status, where Qt would abort.
    void saysADisplayCannotBeOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A display number nothing listens on.
        int number = 990;
        while (number < 1000 && (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                                 || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))))
            ++number;
        QVERIFY(number < 1000);
        QProcess launcher;
        QProcessEnvironment env = clientEnvironment(dir.path(), QStringLiteral(":%1").arg(number));
        launcher.setProcessEnvironment(env);
        launcher.start(launcherPath(), QStringList());
        QVERIFY(launcher.waitForFinished(60000));
        const QByteArray err = launcher.readAllStandardError();
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 1);
        QCOMPARE(err.trimmed(), QStringLiteral("QX-Kavrin: the display :%1 cannot be opened (no X server answers there).")
                                    .arg(number)
                                    .toLatin1());
    }

    // A server that answers but refuses the client (it lacks the server's cookie) is said as
    // such, with the server's reason, not as a display nobody answers on.
    void saysADisplayRefusesTheClient()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cookies = dir.filePath(QStringLiteral("server-auth"));
        QVERIFY(writeServerCookie(cookies));
        OwnDisplay display;
        QVERIFY2(display.start({QStringLiteral("-auth"), cookies}), "Xvfb started");
        QProcess launcher;
        QProcessEnvironment env = clientEnvironment(dir.path(), display.name);
        // No cookie of the client's own.
        env.insert(QStringLiteral("XAUTHORITY"), dir.filePath(QStringLiteral("no-cookies")));
        launcher.setProcessEnvironment(env);
        launcher.start(launcherPath(), QStringList());
        QVERIFY(launcher.waitForFinished(60000));
        const QByteArray err = launcher.readAllStandardError();
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 1);
        const QRegularExpression said(QStringLiteral("^QX-Kavrin: the display %1 cannot be opened: its X server refused "
                                                     "the connection \\(.+\\)\\.$")
                                          .arg(QRegularExpression::escape(display.name)));
        QVERIFY2(said.match(QString::fromLocal8Bit(err.trimmed())).hasMatch(), err.constData());
    }

    // "-display :N" with DISPLAY unset: the client goes to :N, and the launcher brings up no
    // virtual display of its own nor tells the user to look at one.
    void goesToTheDisplayNamedOnItsCommandLine()
    {
        OwnDisplay display;
        QVERIFY2(display.start(), "Xvfb started");
        Run run;
        QVERIFY(run.dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("TMPDIR"), run.dir.path());
        env.insert(QStringLiteral("HOME"), run.dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("QXK_DATA_DIR"), run.dataDir());
        env.insert(QStringLiteral("YDSIM_DATA"), run.dir.path() + QStringLiteral("/sim"));
        QDir().mkpath(run.dir.path() + QStringLiteral("/home"));
        run.launcher.setProcessEnvironment(env);
        run.launcher.start(launcherPath(), {QStringLiteral("-display"), display.name});
        QVERIFY(run.launcher.waitForStarted(30000));
        run.display = display.name;
        // Its windows come up on :N.
        auto shown = [&run] {
            QByteArray ids;
            return xdo(run, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                             QStringLiteral("QX-Kavrin")},
                       &ids)
                && !ids.trimmed().isEmpty();
        };
        QVERIFY2(QTest::qWaitFor(shown, 120000), "no window of the client on the display named");
        // The launcher made way for the client: it is the client's process.
        run.clientPid = run.launcher.processId();
        QCOMPARE(childNamed(run.clientPid, "Xvfb"), qint64(0));
        ::kill(pid_t(run.clientPid), SIGTERM);
        QVERIFY(finish(run));
        QCOMPARE(run.launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.launcher.exitCode(), 0);
        QVERIFY2(!run.out.contains("virtual display") && !run.out.contains("No display found"), run.out.constData());
    }

    // The display lost at any moment of the start ends the client with its own line and a lost
    // display's status, never Qt's abort ("could not connect to display ... Reinstalling the
    // application may fix this problem") or a crash: right after the client's first look at it
    // (before Qt connects), and at times during the start (ms after the launch).
    void endsWithItsOwnLineWhenTheDisplayGoesDuringTheStart_data()
    {
        QTest::addColumn<int>("afterMs");   // -1: right after the client's first look
        QTest::newRow("right after the client's look, before Qt connects") << -1;
        for (int ms : {300, 700, 1000, 1250, 1500})
            QTest::addRow("%d ms after the launch", ms) << ms;
    }
    void endsWithItsOwnLineWhenTheDisplayGoesDuringTheStart()
    {
        QFETCH(int, afterMs);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        OwnDisplay display;
        QVERIFY2(display.start(), "Xvfb started");
        GoneAfterOneLook gone;
        QString name = display.name;
        if (afterMs < 0) {
            const int number = freeDisplayNumber();
            QVERIFY(number > 0);
            QVERIFY2(gone.listen(number, display.name), qPrintable(gone.server.errorString()));
            name = QStringLiteral(":%1").arg(number);
        }
        QProcess client;
        QProcessEnvironment env = clientEnvironment(dir.path(), name);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        client.setProcessEnvironment(env);
        // No core file of an abort left in the build folder.
        client.setWorkingDirectory(dir.path());
        client.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -c 0; exec \"$0\""),
                                            QCoreApplication::applicationDirPath() + QStringLiteral("/QX-Kavrin")});
        QVERIFY(client.waitForStarted(30000));
        if (afterMs >= 0) {
            QTest::qWait(afterMs);   // the moment is what the row is about
            display.stop();
        }
        QVERIFY2(QTest::qWaitFor([&client] { return client.state() == QProcess::NotRunning; }, 60000),
                 "the client did not end");
        const QByteArray err = client.readAllStandardError();
        QVERIFY2(client.exitStatus() == QProcess::NormalExit, err.constData());
        QVERIFY2(client.exitCode() == 1, qPrintable(QString::number(client.exitCode()) + QLatin1Char(' ') + err));
        if (afterMs < 0)
            QVERIFY2(gone.connections() >= 2, "Qt's connection came after the client's look");
        const QStringList lines = QString::fromLocal8Bit(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList ownLines = {
            QStringLiteral("QX-Kavrin: the display %1 went away; the client writes its settings and ends.").arg(name),
            QStringLiteral("QX-Kavrin: the display %1 cannot be opened (no X server answers there).").arg(name)};
        QVERIFY2(lines.size() == 1 && ownLines.contains(lines.first()), err.constData());
        QVERIFY2(crashReports(dir.path() + QStringLiteral("/data")).isEmpty(),
                 qPrintable(crashReports(dir.path() + QStringLiteral("/data")).join(' ')));
    }

    // How to look at the virtual display: the command, and where the tools for it come from
    // when this machine lacks them, in a form this user can run from any folder (the installer
    // by its absolute path; su takes a word after the command for a user name: the command goes
    // quoted whole), and what that installs. ImageMagick's import and id are stand-ins where the
    // row says so: the launcher only looks for import and asks id who runs it.
    void seeItLine_data()
    {
        QTest::addColumn<bool>("importMissing");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("install");
        // The checkout's installer: the application folder is build/bin in it.
        const QString installer =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../scripts/install-deps.sh"));
        QVERIFY(QFileInfo(installer).isExecutable());
        // Each command on a line of its own (a line pasted whole runs just that command), in the
        // order they are run where tools are missing: the installer, then the screenshot. "@"
        // stands for the display.
        const QString look = QStringLiteral("DISPLAY=@ import -window root /tmp/screen.png");
        const QString then = QStringLiteral("\n {11}") + QRegularExpression::escape(look)
                             + QStringLiteral("\n {11}\\(the first adds ImageMagick\\), or a VNC server on @\n");
        QTest::newRow("ImageMagick installed")
            << false << -1
            << QRegularExpression::escape(look) + QStringLiteral("\n {11}\\(ImageMagick\\), or a VNC server on @\n");
        QTest::newRow("fresh machine, root") << true << 0 << QRegularExpression::escape(installer + " desktop") + then;
        QTest::newRow("fresh machine, a user without sudo")
            << true << 1000 << QRegularExpression::escape("su -c '" + installer + " desktop'") + then;
    }
    void seeItLine()
    {
        QFETCH(bool, importMissing);
        QFETCH(int, userId);
        QFETCH(QString, install);
        Run run;
        QVERIFY(run.dir.isValid());
        const QString standIn = run.dir.path() + QStringLiteral("/stand-in");
        QVERIFY(QDir().mkpath(standIn));
        auto standInFor = [&](const QString& name, const QByteArray& script) {
            QFile tool(standIn + QLatin1Char('/') + name);
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write(script);
            tool.close();
            QVERIFY(tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        };
        if (!importMissing)
            standInFor(QStringLiteral("import"), "#!/bin/sh\nexit 0\n");
        if (userId >= 0)
            standInFor(QStringLiteral("id"), QByteArrayLiteral("#!/bin/sh\necho ") + QByteArray::number(userId) + "\n");
        const QStringList missing = importMissing ? QStringList{QStringLiteral("import"), QStringLiteral("sudo")}
                                                  : QStringList();
        QVERIFY2(start(run, missing, standIn), run.out + run.err);
        end(run, Way::KillClient);
        QVERIFY(finish(run));
        const QString out = QString::fromLocal8Bit(run.out);
        QCOMPARE(out.contains(QStringLiteral("scripts/install-deps.sh desktop")), importMissing);
        const QString seeIt = QStringLiteral("\n  See it:  ") + install.replace(QLatin1Char('@'), run.display)
                              + QStringLiteral("  Stop it: ");
        QVERIFY2(out.contains(QRegularExpression(seeIt)), qPrintable(out + QStringLiteral("\nexpected: ") + seeIt));
    }
};

QTEST_GUILESS_MAIN(tst_Launcher)
#include "tst_launcher.moc"
