#include "ClientStartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "ClientDataLock.h"
#include "ClientMessageLog.h"
#include "CrashHandler.h"
#include "DisplayProbe.h"
#include "FolderLock.h"
#include "InnerExitGuard.h"
#include "LocalLoginInfo.h"
#include "OwnFile.h"
#include "Paths.h"
#include "QebLog.h"
#include "QLocalCfg.h"
#include "SaveFile.h"
#include "StopSignals.h"
#include "TVNCustom.h"
#include "VextraClient.h"
#include "YdCameraEnd.h"
#include "YdControlManager.h"
#include "YdWorkerStop.h"
#include "ZRNInterface.h"

namespace {
// The set-up without the text log: its file was refused (another user's link in its place, a
// folder not trusted, a named pipe), so nothing is written there; the log store keeps the log.
QString WithoutTextLog(const QString& text)
{
    QStringList kept;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("log4j.appender.file")))
            continue;
        if (line.startsWith(QLatin1String("log4j.rootLogger="))) {
            line.replace(QRegularExpression(QStringLiteral(",\\s*file\\b")), QString());
            // No appender left: the logging library is told to write nothing, where it would say
            // on the terminal that it has nowhere to write (the client says why itself).
            if (!line.contains(QLatin1Char(',')))
                line = QStringLiteral("log4j.rootLogger=OFF");
        }
        kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}
} // namespace

QString ClientStartup::PrepareLogConfig(const QString& templatePath, const QString& userDataPath, bool mayWrite,
                                        QByteArray* unwritten)
{
    // The template is the program's, beside it; still read without waiting.
    QByteArray templateBytes;
    QString unread;
    bool missing = false;
    if (!SysPort::OwnFile::Read(templatePath, &templateBytes, &unread, &missing) || missing)
        return QString();
    QString text = QString::fromUtf8(templateBytes);

    const QString logDir = QDir::fromNativeSeparators(userDataPath + QStringLiteral("/Log"));
    text.replace(QStringLiteral("$CurrentUserDataPath"), logDir, Qt::CaseSensitive);
    // A new folder is private; one an earlier version left open is closed once, by TidyDataFolders.
    // Its folders are trusted first (OwnFile): nothing is made in another user's.
    SysPort::Paths::MakePrivateDir(logDir);
    // The text log is opened by the logging library by its name: it is looked at (and made, the
    // owner's only) through its trusted folders first, and left out when refused.
    const QString textLog = logDir + QStringLiteral("/QX-Kavrin.log");
    // Beside another client as well: the library appends to it there too.
    if (text.contains(textLog)) {
        QString refusal;
        const int fd = SysPort::OwnFile::Open(textLog, O_WRONLY | O_APPEND | O_CREAT, &refusal);
        if (fd >= 0) {
            ::close(fd);
        } else {
            SysPort::OwnFile::Refused(textLog, refusal, true);
            text = WithoutTextLog(text);
        }
    }

    const QString target = logDir + QStringLiteral("/log4cxx.properties");
    const QByteArray bytes = text.toUtf8();
    // The same configuration is not written again: the file keeps what its owner made of it.
    // Read without waiting: what is no regular file there (a named pipe) is refused at once.
    QByteArray current;
    QString reason;
    if (SysPort::OwnFile::Read(target, &current, &reason) && current == bytes)
        return target;
    if (unwritten != nullptr)
        *unwritten = bytes;
    if (!mayWrite)
        return QString();
    SysPort::SaveFile file(target);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.Commit()) {
        // The library is handed the set-up another way (InitLogConfig); the user learns why with
        // the start's notices.
        SysPort::OwnFile::Refused(target, file.errorString(), true);
        return QString();
    }
    return target;
}

void ClientStartup::InitLogConfig()
{
    // Beside another client on the same folders nothing is written there, the log set-up included.
    ClientDataLock::Acquire();
    QByteArray unwritten;
    const QString path = PrepareLogConfig(
        QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/log4cxx.properties.backup"),
        ZRNInterface::userDataPath(), !ClientDataLock::HeldElsewhere(), &unwritten);
    if (!path.isEmpty()) {
        QEB_LOG_SetConfigureFile(path.toLocal8Bit().constData());
        return;
    }
    if (unwritten.isEmpty())
        return;
    // The library reads its configuration from a file, at once: a private one in the temporary
    // folder, gone right after. So the text log is written when its set-up could not be.
    QTemporaryFile scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("qxk-log4cxx-XXXXXX.properties")));
    if (scratch.open() && scratch.write(unwritten) == unwritten.size() && scratch.flush())
        QEB_LOG_SetConfigureFile(scratch.fileName().toLocal8Bit().constData());
}

void ClientStartup::TidyDataFolders()
{
    // A client started beside another one on the same folders changes nothing in them: the other
    // one may be writing what would look like a leftover.
    if (!ClientDataLock::Acquire())
        return;
    const QString userData = ZRNInterface::userDataPath();
    const QString programData = ZRNInterface::programDataPath();
    // An earlier version left the client's own files readable by others; they are closed once.
    // The saved pictures, uploads and exports beside them are the user's and keep their modes.
    // With them the folders themselves, and the simulated cameras' folder the launcher names
    // (not the files in it: a copy there is the user's). Later starts leave every mode alone.
    if (SysPort::Paths::MakeOwnFilesPrivateOnce(userData, {QStringLiteral("Log"), QStringLiteral("Dump")}))
        SysPort::Paths::MakePrivate({userData + QStringLiteral("/simulated-cameras")}, false);
    QStringList own;
    for (const char* name : {"LocalConfig.ini", "LocalLoginInfo.bin", "LocalLoginInfo.key", "Registry.ini"})
        own << QLatin1String(name) << QLatin1String(name) + QStringLiteral(".damaged-*");
    own << SysPort::FolderLock::FileName();
    SysPort::Paths::MakeOwnFilesPrivateOnce(programData, own);
    // What cut-short writes of the log set-up, the registry values and the marks above left; the
    // settings, the remembered logins and the simulated cameras clean their own as they load.
    const QString mark = SysPort::Paths::PrivateOnceMarkName();
    SysPort::Paths::RemoveSaveLeftovers(userData + QStringLiteral("/Log"), {QStringLiteral("log4cxx.properties")});
    SysPort::Paths::RemoveSaveLeftovers(userData, {mark});
    SysPort::Paths::RemoveSaveLeftovers(programData, {QStringLiteral("Registry.ini"), mark});
}

namespace {
// The display the client was started on (-display, else DISPLAY's), for its lines, and its
// server's socket (empty for another host's display).
QByteArray g_displayName;
char g_displaySocket[108] = {};

// From the crash handler: system calls only.
bool crashFromLostDisplay()
{
    if (!SysPort::StopSignals::DisplayWentAway()
        && (g_displaySocket[0] == '\0' || SysPort::DisplayProbe::AnswersAt(g_displaySocket)))
        return false;
    SysPort::StopSignals::Say(SysPort::StopSignals::kDisplayGone);
    return true;
}
} // namespace

void ClientStartup::PrepareProcess()
{
    TidyDataFolders();
    QThreadPool::globalInstance()->setMaxThreadCount(200);
    // The translations and other relative paths are looked up beside the program.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    InitLogConfig();
    ClientMessageLog::LogReady();
    const QString appDir = QCoreApplication::applicationDirPath();
    QResource::registerResource(appDir + QStringLiteral("/rcc/Wendal_Default.rcc"), QString());
    QResource::registerResource(appDir + QStringLiteral("/rcc/Client.rcc"), QString());
    QCoreApplication::addLibraryPath(appDir + QStringLiteral("/plugins"));
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    TVNCustom::setLanguage(ZRNInterface::language(false) == QLatin1String("CH") ? TVNCustom::LanguageChinese
                                                                               : TVNCustom::LanguageEnglish);
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);
    // A Dump folder refused (another user's link in its place) takes no report: said at the start,
    // and a crash then writes its report to standard error, naming where it could not go.
    const QString dump = ZRNInterface::userDataPath() + QStringLiteral("/Dump");
    QString dumpRefusal;
    SysPort::CrashHandler::Install(dump, ZRNInterface::appName(), ZRNInterface::softwareVersion(), &dumpRefusal);
    if (!dumpRefusal.isEmpty())
        SysPort::OwnFile::Refused(dump, dumpRefusal, true, SysPort::OwnFile::CrashReports);
    // A crash in the window system's libraries once the display has gone is that display's loss.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        SysPort::CrashHandler::EndQuietlyAfter(&crashFromLostDisplay, kDisplayLostStatus);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Client/AppIcon/ZRN.ico")));
}

void ClientStartup::BringUpServices()
{
    QLocalCfg::GetInstance();
    if (LocalLoginInfo* logins = LocalLoginInfo::GetInstance())
        logins->LoadLoginInfo();
    if (YdControlManager* manager = YdControlManager::Instance()) {
        manager->LoadPlugin();
        // Without it no camera is found: said at once, in the log and on the terminal (the first
        // window says it too).
        if (manager->GetPlugin() == nullptr && !manager->LoadFailureFile().isEmpty()) {
            const QByteArray file = QFile::encodeName(QDir::toNativeSeparators(manager->LoadFailureFile()));
            const QByteArray reason = manager->LoadFailureReason().toLocal8Bit();
            QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,the cameras' plug-in could not be loaded: %s (%s)",
                           __LINE__, "ClientStartup::BringUpServices", file.constData(), reason.constData());
            std::fprintf(stderr, "QX-Kavrin: the cameras' plug-in could not be loaded: %s (%s). No camera can be found "
                                 "or logged in.\n",
                         file.left(300).constData(), reason.left(300).constData());
            std::fflush(stderr);
        }
    }
}

bool ClientStartup::StopWorkers(int limitMs)
{
    if (YdWorkerStop::Stop(limitMs))
        return true;
    QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,%d worker thread(s) still running after %d ms",
                   __LINE__, "ClientStartup::StopWorkers", YdWorkerStop::Running(), limitMs);
    return false;
}

namespace {
// The logins and settings have been released by the tear-down: nothing is left to write.
std::atomic<bool> g_servicesReleased{false};
} // namespace

bool ClientStartup::TearDownServices(int limitMs)
{
    // The workers first: they call the cameras and read the settings.
    const bool workersEnded = StopWorkers(limitMs);
    if (LocalLoginInfo* logins = LocalLoginInfo::GetInstance())
        logins->SaveLoginInfo();
    if (!workersEnded) {
        // What a worker still uses stays; only what must be kept is written.
        if (QLocalCfg* cfg = QLocalCfg::GetInstance())
            cfg->SaveCfg();
        return false;
    }
    g_servicesReleased = true;
    LocalLoginInfo::DestroyInstance();
    const bool camerasReleased = YdControlManager::DestroyInstance();
    QLocalCfg::DestroyInstance();
    return camerasReleased;
}

void ClientStartup::NoteEndCutShort(const char* why)
{
    QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,the end was cut short (%s); ending now", __LINE__,
                   "ClientStartup::NoteEndCutShort", why);
    // In the log file now: the watch, should it end the process meanwhile, adds no second line.
    SysPort::StopSignals::EndNoted();
}

void ClientStartup::EndNow()
{
    // The line first: the saves after it may be slow.
    NoteEndCutShort(SysPort::StopSignals::CutShortBySecondStop() ? "a second stop" : "its time ran out");
    if (!g_servicesReleased.load()) {
        if (LocalLoginInfo* logins = LocalLoginInfo::GetInstance())
            logins->SaveLoginInfo();
        if (QLocalCfg* cfg = QLocalCfg::GetInstance())
            cfg->SaveCfg();
    }
    QEB_LOG_Flush(300);
}

bool ClientStartup::RunMonitorAtStart()
{
    if (QLocalCfg* cfg = QLocalCfg::GetInstance())
        return cfg->GetRunMonitor();
    return false;
}

void ClientStartup::ConnectStopSignals(VextraClient& window)
{
    if (SysPort::StopSignals* stop = SysPort::StopSignals::Instance())
        QObject::connect(stop, &SysPort::StopSignals::SigStop, &window, &VextraClient::OnStopRequested,
                         Qt::UniqueConnection);
}

void ClientStartup::EndAfterDisplayLoss(int status)
{
    QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,the display went away (exit status %d); ending",
                   __LINE__, "ClientStartup::EndAfterDisplayLoss", status);
    SysPort::StopSignals::Say(SysPort::StopSignals::kDisplayGone);
    // Within the ending's limit however long the tear-down would take; a stop after it (the HUP of
    // a launcher killed with its display) is a first one.
    SysPort::StopSignals::BeginEndDisplayGone();
    // What the end asks of a camera from the client's thread from here waits for it within the
    // end's time, without events.
    YdWorkerStop::BeginEnd();
    const QDeadlineTimer end(YdWorkerStop::kWaitLimitMs);
    YdControlManager* manager = YdControlManager::Instance();
    // The windows cannot close any more, nor call a camera: the end does for them.
    if (manager != nullptr)
        manager->ShutOutClientThread(true);
    // The workers end before their cameras are put back and logged out, leaving the cameras'
    // share of the end's time.
    const bool workersEnded = StopWorkers(int(qMax<qint64>(0, end.remainingTime() - YdCameraEnd::kEndShareMs)));
    // What the open windows changed on the cameras is put back for them, and each camera logged
    // out, on a thread of its own: one that does not answer holds only itself.
    YdCameraEnd cameras;
    cameras.Start(manager != nullptr ? manager->GetDeviceIndexList() : QList<int>());
    cameras.Wait(end);
    const bool camerasEnded = cameras.AllEnded();
    // What an orderly end keeps; the windows cannot be shown any more and are left as they are.
    const bool tornDown = TearDownServices(int(qMax<qint64>(0, end.remainingTime())));
    if (!workersEnded || !camerasEnded || !tornDown) {
        // A worker left running or a camera that did not answer: no clean end, whatever the
        // display.
        NoteEndCutShort(!camerasEnded ? "the display went away, and a camera did not answer: it was not logged out"
                                      : "the display went away, and a worker did not end");
        SysPort::StopSignals::Say(SysPort::StopSignals::kTimeRanOut);
        QEB_LOG_Flush(2000);
        ::_exit(kCutShortStatus);
    }
    QEB_LOG_Flush(2000);
}

void ClientStartup::WatchEnding()
{
    SysPort::StopSignals::Install();
    // The launcher that started this client without a display passes on each stop it receives,
    // with its sender: the same stop said twice there is one stop here too, a second Ctrl+C there
    // a second stop.
    const qint64 launcher = qEnvironmentVariableIntValue("QXK_LAUNCHER_PID");
    if (launcher > 0 && launcher == qint64(::getppid()))
        SysPort::StopSignals::TakeRelayedFrom(launcher);
    SayEndOnTerminal();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        SysPort::StopSignals::WatchDisplay();
    SysPort::StopSignals::EndWithin(YdWorkerStop::kEndLimitMs, kCutShortStatus, &ClientStartup::EndNow);
}

void ClientStartup::NoteEndInLog()
{
    // The log file the logging set-up names, once its folder is there: the watch writes to it
    // itself when the GUI thread (and with it the logging library) may be stuck anywhere.
    SysPort::StopSignals::NoteEndIn(
        ZRNInterface::userDataPath() + QStringLiteral("/Log/QX-Kavrin.log"),
        "[ERROR] [watch] QX-Kavrin - <ClientStartup::WatchEnding>,the end was cut short (the window does not answer); "
        "ending now");
}


namespace {
struct _XDisplay;
// Xlib's own handler of a broken connection prints its line and calls exit(1). Qt puts its own in
// place once it has opened the display, but Xlib's first round trips inside XOpenDisplay run under
// Xlib's: a display lost in that moment ends with the client's own line too.
int OnXlibConnectionLost(_XDisplay*)
{
    SysPort::InnerExitGuard::EndNow(ClientStartup::kDisplayLostStatus);
    return 0;
}

void CatchXlibConnectionLost()
{
    // The same library Qt's platform plug-in loads after this; never unloaded.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return;
    using Handler = int (*)(_XDisplay*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(&OnXlibConnectionLost);
}
} // namespace

void ClientStartup::ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The folder's name as the client reads its folders once its application object is up.
    if (QTextCodec* utf8 = QTextCodec::codecForName("UTF-8"))
        QTextCodec::setCodecForLocale(utf8);
    const QString folder = SysPort::Paths::UserDataRoot() + QStringLiteral("/runtime");
    // Refused (another user's folder or link on the way): Qt's own fallback, as before.
    if (SysPort::Paths::MakePrivateDir(folder))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

void ClientStartup::WatchDisplayAtStart(int argc, char* argv[])
{
    using SysPort::DisplayProbe;
    g_displayName = DisplayProbe::NameFor(argc, argv);
    SayEndOnTerminal();
    if (!DisplayProbe::UsesX11(argc, argv) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    const QByteArray socket = DisplayProbe::SocketPath(g_displayName);
    if (size_t(socket.size()) < sizeof g_displaySocket)
        std::memcpy(g_displaySocket, socket.constData(), size_t(socket.size()) + 1);
    // The client draws without OpenGL: the window system's GL library is not loaded (on a display
    // lost while a window is made, it crashes).
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    ClientMessageLog::EndWhenDisplayLost(g_displayName, kDisplayLostStatus);
    SysPort::InnerExitGuard::ArmForStart(&ClientStartup::EndDisplayLostAtStart);
    CatchXlibConnectionLost();
}

void ClientStartup::EndDisplayLostAtStart(int status)
{
    // Nothing of the user's has been changed yet: only said.
    if (ClientMessageLog::IsLogReady()) {
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,the display went away during the start (exit status %d); ending",
                       __LINE__, "ClientStartup::EndDisplayLostAtStart", status);
        QEB_LOG_Flush(2000);
    }
    SysPort::StopSignals::Say(SysPort::StopSignals::kDisplayGone);
}

bool ClientStartup::DisplayOpens(int argc, char* argv[])
{
    using SysPort::DisplayProbe;
    // A Wayland session may be what Qt opens instead: left to Qt.
    if (!DisplayProbe::UsesX11(argc, argv) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QByteArray name = DisplayProbe::NameFor(argc, argv);
    QByteArray refusal;
    if (DisplayProbe::Opens(name, &refusal))
        return true;
    if (name.isEmpty())
        std::fprintf(stderr, "QX-Kavrin: no display is named (DISPLAY is not set). Start it through QX-Kavrin.sh, "
                             "which brings up a virtual display of its own.\n");
    else if (!refusal.isEmpty())
        std::fprintf(stderr, "QX-Kavrin: the display %s cannot be opened: its X server refused the connection (%s).\n",
                     name.left(200).constData(), refusal.left(300).constData());
    else
        std::fprintf(stderr, "QX-Kavrin: the display %s cannot be opened (no X server answers there).\n",
                     name.left(200).constData());
    std::fflush(stderr);
    return false;
}

void ClientStartup::SayEndOnTerminal()
{
    using SysPort::StopSignals;
    // On the terminal the client was started from, in English as the launcher's own lines: the
    // log holds the rest.
    StopSignals::SetLine(StopSignals::kEnding,
                         QByteArrayLiteral("QX-Kavrin is ending: it logs the cameras out and writes its settings, "
                                           "within 10 s. A second Ctrl+C ends it at once."));
    StopSignals::SetLine(StopSignals::kTimeRanOut,
                         QByteArrayLiteral("QX-Kavrin: the end was cut short: its time ran out (exit status 3)."));
    StopSignals::SetLine(StopSignals::kSecondStop,
                         QByteArrayLiteral("QX-Kavrin: the end was cut short by a second stop (exit status 3)."));
    QByteArray display = g_displayName.isEmpty() ? qgetenv("DISPLAY") : g_displayName;
    display = display.isEmpty() ? QByteArrayLiteral("display") : QByteArrayLiteral("display ") + display.left(100);
    StopSignals::SetLine(StopSignals::kDisplayGone,
                         "QX-Kavrin: the " + display + " went away; the client writes its settings and ends.");
}

int ClientStartup::Run()
{
    // From the start: a stop that comes early waits for the first event loop. Whatever runs
    // then, the client ends within the limit, and at once on a second stop.
    WatchEnding();
    PrepareProcess();
    NoteEndInLog();
    BringUpServices();
    int code = 0;
    {
        VextraClient window(nullptr);
        ConnectStopSignals(window);
        code = RunWindow(window);
    }
    // The orderly end is over with the window: the watch leaves the rest of the process's exit
    // (the application object, statics and libraries, a sanitizer's leak check) to itself, however
    // long it takes on a slow machine, whoever called Run.
    SysPort::StopSignals::EndDone();
    return code;
}

int ClientStartup::RunWindow(VextraClient& window)
{
    // A failed set-up is a failure of the program, not a normal end.
    if (!window.Init())
        return 1;
    // QXK_SCREENSHOT=<file.png>: a picture of the main window a moment after start (for the
    // documentation; the modal login dialog is a window of its own and stays out of it).
    const QString shot = qEnvironmentVariable("QXK_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, shot] { window.grab().save(shot); });
    }
    // The client ends when its main window closes, or at a stop: never because no window
    // happens to be visible for a moment (a hand-over between the main window and the
    // monitor, a dialog closing over a hidden window).
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &VextraClient::SigClosed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // From the first window on, the display going away ends the process from inside Qt.
    SysPort::InnerExitGuard::Arm(&ClientStartup::EndAfterDisplayLoss);
    // The stops held since main (or by the launcher) are taken from here on, where the client can
    // end in order: one that came while it started (its libraries, services and window, however
    // long a loaded machine takes) begins its end now, said and watched, with the end's whole
    // time for the end.
    SysPort::StopSignals::ReleaseHeld();
    if (RunMonitorAtStart()) {
        window.OnMultiCameraClicked();
    } else {
        window.ShowAtStart();
        window.ShowLoginWindow();
    }
    // A stop during the first login dialog may have closed the window already.
    const int code = window.HasStopped() ? 0 : QApplication::exec();
    SysPort::InnerExitGuard::Disarm();
    // The display went away while the client ended in order (the launcher killed with it): the
    // log says so, as when the display's loss ended the client.
    if (SysPort::StopSignals::DisplayWentAway())
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,the display went away while the client ended",
                       __LINE__, "ClientStartup::RunWindow");
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    const bool tornDown = TearDownServices(window.EndWaitLeftMs());
    // An end that left work undone (a camera not logged out, a worker still running) is no clean
    // one: it says so, as one the watch cuts short does.
    if (!tornDown) {
        NoteEndCutShort(window.SkippedLogouts()
                            ? "a camera did not answer in the ending's time: it was not logged out"
                            : "a worker did not end in the ending's time");
        SysPort::StopSignals::Say(SysPort::StopSignals::kTimeRanOut);
        // The windows' destructors would wait for the stuck worker without end.
        QEB_LOG_Flush(2000);
        ::_exit(kCutShortStatus);
    }
    if (window.SkippedLogouts()) {
        NoteEndCutShort("a camera did not answer in the ending's time: it was not logged out");
        SysPort::StopSignals::Say(SysPort::StopSignals::kTimeRanOut);
        return kCutShortStatus;
    }
    return code;
}
