#include <QtTest>

#include <QDialog>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "ClientMessageLog.h"
#include "ClientStartup.h"
#include "CrashHandler.h"
#include "OwnFile.h"
#include "TVNCustom.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "RaiseStop.h"
#include "StopSignals.h"
#include "TVNCustomMessageBox.h"
#include "YdLoginWindow.h"
#include "helpers/SimCameras.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdMultiClient.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

namespace {

class FailingClient : public VextraClient
{
protected:
    bool InitMembers() override { return false; }
};

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the process writes to its standard error while `work` runs.
template <typename Work>
QByteArray stderrOf(Work work)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    work();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

namespace {
// Counts the application's quits that no caller asked for (the last window closed).
class QuitWatch : public QObject
{
public:
    QuitWatch() { qApp->installEventFilter(this); }
    int byItself = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            ++byItself;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class tst_ClientStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        TVNCustomTest::Enable();
    }
    void init() { TVNCustomTest::Reset(); }

    void logConfigFromTemplate_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("several places")
            << "a=$CurrentUserDataPath/x.log\nb=$CurrentUserDataPath\n# $CurrentUserDataPath$CurrentUserDataPath\n"
            << "a=@/x.log\nb=@\n# @@\n";
        QTest::newRow("no placeholder") << "log4j.rootLogger=DEBUG, file\n" << "log4j.rootLogger=DEBUG, file\n";
        QTest::newRow("other case kept") << "f=$currentuserdatapath/$CurrentUserDataPath"
                                         << "f=$currentuserdatapath/@";
        QTest::newRow("non-ASCII kept") << QString::fromUtf8("# 日志 $CurrentUserDataPath") << QString::fromUtf8("# 日志 @");
    }
    void logConfigFromTemplate()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString user = dir.path() + QStringLiteral("/user data");
        QVERIFY(QDir().mkpath(user));
        const QString templ = dir.path() + QStringLiteral("/log4cxx.properties.backup");
        QVERIFY(writeAll(templ, templateText.toUtf8()));

        const QString written = ClientStartup::PrepareLogConfig(templ, user);
        QCOMPARE(written, user + QStringLiteral("/Log/log4cxx.properties"));
        expected.replace(QLatin1Char('@'), user + QStringLiteral("/Log"));
        QCOMPARE(readAll(written), expected);
        // The template stays as it was.
        QCOMPARE(readAll(templ), templateText);
    }

    void logConfigFailures()
    {
        QTemporaryDir dir;
        // No template: nothing is written.
        QVERIFY(ClientStartup::PrepareLogConfig(dir.path() + "/missing.backup", dir.path()).isEmpty());
        QVERIFY(!QFile::exists(dir.path() + "/Log/log4cxx.properties"));
        // The Log folder cannot be made (a file holds its name): nothing is written.
        const QString templ = dir.path() + "/t.backup";
        QVERIFY(writeAll(templ, "x=$CurrentUserDataPath\n"));
        const QString user = dir.path() + "/u";
        QVERIFY(QDir().mkpath(user));
        QVERIFY(writeAll(user + "/Log", "not a folder"));
        QVERIFY(ClientStartup::PrepareLogConfig(templ, user).isEmpty());
        QCOMPARE(readAll(user + "/Log"), QString("not a folder"));
    }

    // A logging set-up that is no regular file (a named pipe, a device behind a link) is neither
    // waited on nor replaced: the write fails, and is noted for the user with its reason.
    void logConfigOverWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("a link to /dev/zero") << "zero" << "Not a regular file but a link to /dev/zero";
    }
    void logConfigOverWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString templ = dir.path() + "/t.backup";
        QVERIFY(writeAll(templ, "x=$CurrentUserDataPath\n"));
        const QString user = dir.path() + "/u";
        QVERIFY(QDir().mkpath(user + "/Log"));
        const QString target = user + "/Log/log4cxx.properties";
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", target));
        SysPort::OwnFile::TakeNotes();
        // On a thread of its own, so that a read that waits fails the test instead of holding it.
        struct Outcome
        {
            std::atomic<bool> done{false};
            QString path;
        };
        const auto outcome = std::make_shared<Outcome>();
        std::thread([outcome, templ, user] {
            outcome->path = ClientStartup::PrepareLogConfig(templ, user);
            outcome->done = true;
        }).detach();
        QVERIFY2(QTest::qWaitFor([&] { return outcome->done.load(); }, 10000), "the set-up to be prepared without waiting");
        QVERIFY(outcome->path.isEmpty());
        QCOMPARE(QFileInfo(target).isSymLink(), kind == "zero");
        QVERIFY(!QFileInfo(target).isFile());
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, target);
        QCOMPARE(notes.first().reason, reason);
        QVERIFY(notes.first().write);
    }

    // The same set-up is not written again: the file keeps its inode and the mode its owner gave
    // it. A client beside another one writes nothing and gets the set-up back instead.
    void logConfigWrittenOnlyWhenItChanges()
    {
        QTemporaryDir dir;
        const QString user = dir.path() + QStringLiteral("/u");
        QVERIFY(QDir().mkpath(user));
        const QString templ = dir.path() + QStringLiteral("/t.backup");
        QVERIFY(writeAll(templ, "x=$CurrentUserDataPath\n"));
        const QByteArray expected = "x=" + QFile::encodeName(user) + "/Log\n";
        const QString written = ClientStartup::PrepareLogConfig(templ, user);
        QCOMPARE(readAll(written).toUtf8(), expected);
        const QFileDevice::Permissions opened = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(written, opened));
        const auto inode = [&] {
            struct stat info {};
            return ::stat(QFile::encodeName(written).constData(), &info) == 0 ? qint64(info.st_ino) : qint64(-1);
        };
        const qint64 before = inode();
        QCOMPARE(ClientStartup::PrepareLogConfig(templ, user), written);
        QCOMPARE(inode(), before);
        QCOMPARE(QFile::permissions(written) & 0x0077, opened & 0x0077);

        QVERIFY(writeAll(written, "the other client's\n"));
        QByteArray unwritten;
        QVERIFY(ClientStartup::PrepareLogConfig(templ, user, false, &unwritten).isEmpty());
        QCOMPARE(unwritten, expected);
        QCOMPARE(readAll(written), QString("the other client's\n"));
        QCOMPARE(QDir(user + "/Log").entryList(QDir::Files | QDir::Hidden), QStringList{"log4cxx.properties"});
        // Alone, the client writes its own.
        QCOMPARE(ClientStartup::PrepareLogConfig(templ, user), written);
        QCOMPARE(readAll(written).toUtf8(), expected);
    }

    // The text log and its set-up are opened through trusted folders: another user's link for the
    // text log is not followed and a named pipe in its place is not opened (the log goes without
    // its file, and that is said by the client alone: the logging library, left without a place
    // to write, says nothing on the terminal), another user's link for the Log folder refuses
    // both, and a set-up the user made read-only is left as it is, its mode too, said, and handed
    // to the library another way.
    void textLogAndItsSetUpThroughTrustedFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a named pipe for the text log") << "pipe";
        QTest::newRow("another user's link for the text log") << "text log";
        QTest::newRow("another user's link for the Log folder") << "folder";
        QTest::newRow("a read-only set-up") << "read-only";
    }
    void textLogAndItsSetUpThroughTrustedFolders()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        SysPort::OwnFile::AddTop(dir.path());
        const QString user = dir.path() + QStringLiteral("/u");
        const QString log = user + QStringLiteral("/Log");
        const QString theirs = dir.path() + QStringLiteral("/theirs");
        QVERIFY(QDir().mkpath(user));
        QVERIFY(QDir().mkpath(theirs));
        QVERIFY(writeAll(theirs + "/QX-Kavrin.log", "their log\n"));
        QVERIFY(writeAll(theirs + "/log4cxx.properties", "their set-up\n"));
        const QString templ = dir.path() + QStringLiteral("/t.backup");
        QVERIFY(writeAll(templ, "log4j.rootLogger=DEBUG, file\nlog4j.appender.file=org.apache.log4j.FileAppender\n"
                                "log4j.appender.file.File=$CurrentUserDataPath/QX-Kavrin.log\nqeblog.db.level=1\n"));
        QString owned;   // the entry that is another user's, as the rule sees it
        if (kind == "folder") {
            QVERIFY(QFile::link(theirs, log));
            owned = log;
        } else {
            QVERIFY(QDir().mkpath(log));
        }
        if (kind == "text log") {
            QVERIFY(QFile::link(theirs + "/QX-Kavrin.log", log + "/QX-Kavrin.log"));
            owned = log + "/QX-Kavrin.log";
        }
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(log + "/QX-Kavrin.log").constData(), 0600), 0);
        if (kind == "read-only") {
            QVERIFY(writeAll(log + "/log4cxx.properties", "the user's own\n"));
            QCOMPARE(::chmod(QFile::encodeName(log + "/log4cxx.properties").constData(), 0444), 0);
        }
        SysPort::OwnFile::SetOwnerSeam([owned](const QString& path, unsigned owner) {
            return path == owned ? 4242u + unsigned(::geteuid() == 4242) : owner;
        });
        const auto noSeam = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        SysPort::OwnFile::TakeNotes();

        QByteArray unwritten;
        const QString written = ClientStartup::PrepareLogConfig(templ, user, true, &unwritten);
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(readAll(theirs + "/QX-Kavrin.log"), QString("their log\n"));
        QCOMPARE(readAll(theirs + "/log4cxx.properties"), QString("their set-up\n"));
        QStringList left = QDir(theirs).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{"QX-Kavrin.log", "log4cxx.properties"}));
        QVERIFY(!notes.isEmpty());
        if (kind == "text log" || kind == "pipe") {
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes.first().path, log + "/QX-Kavrin.log");
            QVERIFY(notes.first().write);
            QVERIFY2(notes.first().reason.contains(kind == "pipe" ? "named pipe" : "not followed"),
                     qPrintable(notes.first().reason));
            QCOMPARE(written, log + "/log4cxx.properties");
            const QString text = readAll(written);
            QVERIFY2(!text.contains("log4j.appender.file") && text.contains("log4j.rootLogger=OFF\n"), qPrintable(text));
            QVERIFY(text.contains("qeblog.db.level=1"));
            const QByteArray said = stderrOf([&written] {
                QEB_LOG_SetConfigureFile(QFile::encodeName(written).constData());
                QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "a line with no text log to go to");
            });
            QVERIFY2(said.isEmpty(), said.constData());
        } else if (kind == "folder") {
            QVERIFY(written.isEmpty());
            for (const SysPort::OwnFile::Note& note : notes)
                QVERIFY2(note.reason.contains("not followed"), qPrintable(note.path + ": " + note.reason));
            QCOMPARE(notes.last().path, log + "/log4cxx.properties");
        } else {
            QVERIFY(written.isEmpty());
            QVERIFY(unwritten.contains("log4j.appender.file.File=" + QFile::encodeName(log) + "/QX-Kavrin.log"));
            QCOMPARE(readAll(log + "/log4cxx.properties"), QString("the user's own\n"));
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(log + "/log4cxx.properties").constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 07777), 0444);
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes.first().reason, QString("A read-only file, left as it is"));
        }
    }

    // The shipped template sends the client's lines into the Log folder of the user data.
    void shippedTemplateConfiguresLogging()
    {
        ClientStartup::InitLogConfig();
        const QString logDir = ZRNInterface::userDataPath() + QStringLiteral("/Log");
        const QString config = readAll(logDir + "/log4cxx.properties");
        QVERIFY(!config.isEmpty());
        QVERIFY(!config.contains("$CurrentUserDataPath"));
        QVERIFY(config.contains(logDir));
        QEB_LOG_Format(QEB_LOG_LEVEL_INFO, "QX-Kavrin", "<%d>\t<%s>,start-up line %s", __LINE__,
                       "tst_ClientStartup::shippedTemplateConfiguresLogging", "written");
        QDir folder(logDir);
        QTRY_VERIFY(!folder.entryList({"*.log"}, QDir::Files).isEmpty());
        const QString logFile = logDir + "/" + folder.entryList({"*.log"}, QDir::Files).first();
        QTRY_VERIFY(readAll(logFile).contains("start-up line written"));
    }

    // Debug lines and warnings of the client, its plug-ins and Qt go to the client's log only;
    // errors reach the terminal as well.
    void messagesGoToTheLog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("onTerminal");
        QTest::newRow("debug line") << int(QtDebugMsg) << false;
        QTest::newRow("information") << int(QtInfoMsg) << false;
        QTest::newRow("warning, as Qt's XDG_RUNTIME_DIR one") << int(QtWarningMsg) << false;
        QTest::newRow("error") << int(QtCriticalMsg) << true;
    }
    void messagesGoToTheLog()
    {
        QFETCH(int, type);
        QFETCH(bool, onTerminal);
        ClientStartup::InitLogConfig();
        const QString text = QStringLiteral("message %1 of %2").arg(type).arg(QTest::currentDataTag());
        const QtMessageHandler previous = ClientMessageLog::Install();
        ClientMessageLog::LogReady();
        const QByteArray terminal = stderrOf([&] {
            switch (QtMsgType(type)) {
            case QtDebugMsg: qDebug("%s", qPrintable(text)); break;
            case QtInfoMsg: qInfo("%s", qPrintable(text)); break;
            case QtWarningMsg: qWarning("%s", qPrintable(text)); break;
            default: qCritical("%s", qPrintable(text)); break;
            }
        });
        qInstallMessageHandler(previous);
        QCOMPARE(terminal.contains(text.toLocal8Bit()), onTerminal);
        const QString logDir = ZRNInterface::userDataPath() + QStringLiteral("/Log");
        QTRY_VERIFY(!QDir(logDir).entryList({"*.log"}, QDir::Files).isEmpty());
        const QString logFile = logDir + "/" + QDir(logDir).entryList({"*.log"}, QDir::Files).first();
        QTRY_VERIFY2(readAll(logFile).contains(text), qPrintable(text));
    }

    // INT (Ctrl+C in the terminal) and TERM (kill) end the client as the window's Exit does,
    // without its question: open dialogs closed, every camera logged out, the window closed.
    void stopSignalExitsInOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("INT, no camera") << SIGINT << false << false;
        QTest::newRow("TERM, no camera") << SIGTERM << false << false;
        QTest::newRow("INT, a camera logged in") << SIGINT << true << false;
        QTest::newRow("TERM, a camera logged in, the login dialog open") << SIGTERM << true << true;
    }
    void stopSignalExitsInOrder()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, loggedIn);
        QFETCH(bool, dialogOpen);
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(SysPort::StopSignals::Install() != nullptr);
        VextraClient window;
        QVERIFY(window.Init());
        ClientStartup::ConnectStopSignals(window);
        window.show();
        if (loggedIn) {
            QVERIFY(SimCameras::Login(1, "Admin"));
            window.OnSigLogin(1);
            QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList(), QList<int>{1});
        }
        if (dialogOpen) {
            window.LoginWindow()->show();
            QVERIFY(window.LoginWindow()->isVisible());
        }
        TVNCustomTest::ClearMessages();
        const QString serial = QStringLiteral("SIM0000001");
        YdSimWorld::Instance().ClearCallLog(serial);
        // The exit's steps, each of which must run once: the cameras' logouts and the window's close.
        struct CloseCount : QObject
        {
            int closes = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                closes += event->type() == QEvent::Close ? 1 : 0;
                return false;
            }
        } closeCount;
        window.installEventFilter(&closeCount);
        auto logouts = [&serial] {
            int n = 0;
            for (const auto& call : YdSimWorld::Instance().CallLog(serial))
                n += call.operation == QLatin1String("Logout") ? 1 : 0;
            return n;
        };
        QSignalSpy stops(SysPort::StopSignals::Instance(), &SysPort::StopSignals::SigStop);

        // A second signal with the first (the terminal's INT and the launcher's TERM come
        // together; a TERM after a TERM from the same sender at once is the same stop), and a
        // third, another signal, once the exit is over.
        TestStop::Raise(signalNumber);
        ::raise(SIGTERM);
        const int stopsSaid = signalNumber == SIGTERM ? 1 : 2;
        QTRY_VERIFY_WITH_TIMEOUT(window.HasStopped(), 30000);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.LoginWindow()->isVisible());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        // No "Exit now?": nobody is there to answer it.
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        TestStop::Raise(SIGHUP);
        QTRY_COMPARE_WITH_TIMEOUT(stops.count(), stopsSaid + 1, 10000);
        // What the last stop would have started on the next pass of the event loop has run.
        bool passed = false;
        QTimer::singleShot(0, this, [&passed] { passed = true; });
        QTRY_VERIFY(passed);
        QCOMPARE(closeCount.closes, 1);
        QCOMPARE(logouts(), loggedIn ? 1 : 0);
        QVERIFY(window.HasStopped());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    void processPreparation_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kitLanguage");
        QTest::newRow("CH") << "CH" << int(TVNCustom::LanguageChinese);
        QTest::newRow("ENG") << "ENG" << int(TVNCustom::LanguageEnglish);
    }
    void processPreparation()
    {
        QFETCH(QString, language);
        QFETCH(int, kitLanguage);
        ZRNInterface::setLanguage(language);
        QDir::setCurrent(QDir::tempPath());
        ClientStartup::PrepareProcess();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        const QString appDir = QCoreApplication::applicationDirPath();
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 200);
        QCOMPARE(QDir::currentPath(), appDir);
        QVERIFY(QCoreApplication::libraryPaths().contains(appDir + "/plugins"));
        // Both resource packages are there: the client's style description and the kit's pictures.
        QVERIFY(QFile::exists(":/Client/QSS/CustomStyleSheet_OT.xml"));
        QVERIFY(QFile::exists(":/Client/VextraClient/ic_camera_normal.png"));
        QVERIFY(TVNCustom::hasDataBaseColor("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Default"));
        QCOMPARE(TVNCustom::language(), kitLanguage);
        QVERIFY(SysPort::CrashHandler::IsInstalled());
        QVERIFY(SysPort::CrashHandler::PathPrefix().startsWith(ZRNInterface::userDataPath() + "/Dump/"));
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(QFile::exists(ZRNInterface::userDataPath() + "/Log/log4cxx.properties"));
    }

    void failedSetUpEndsWithOne()
    {
        FailingClient window;
        QCOMPARE(ClientStartup::RunWindow(window), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(TVNCustomTest::ExecLog().isEmpty());
        // No tear-down: the services are still there.
        QVERIFY(YdControlManager::Instance() != nullptr);
    }

    // Runs last: each run ends with the tear-down of the process-wide services.
    void firstWindowThenTearDown_data()
    {
        QTest::addColumn<bool>("runMonitor");
        QTest::addColumn<bool>("noWindowAMoment");
        // The monitor needs the device-control manager, which the first tear-down ends.
        QTest::newRow("multi-camera window instead") << true << false;
        QTest::newRow("login dialog over the main window") << false << false;
        // A dialog closes while the main window is hidden: the client goes on all the same.
        QTest::newRow("no window on the screen for a moment") << false << true;
    }
    void firstWindowThenTearDown()
    {
        QFETCH(bool, runMonitor);
        QFETCH(bool, noWindowAMoment);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        cfg->SetRunMonitor(runMonitor);
        VextraClient window;
        bool mainShown = false;
        bool monitorShown = false;
        // The event loop ends only through the main window's close.
        QuitWatch quits;
        QTimer::singleShot(0, &window, [&] {
            mainShown = window.isVisible();
            monitorShown = window.MultiClient() != nullptr && window.MultiClient()->isVisible();
            if (monitorShown)
                window.MultiClient()->close(); // back to the main window
            if (noWindowAMoment) {
                QDialog other;
                other.show();
                window.hide();
                other.close();
                QCoreApplication::sendPostedEvents();
                window.show();
            }
            window.close();
        });
        QCOMPARE(ClientStartup::RunWindow(window), 0);
        QCOMPARE(quits.byItself, 0);
        QCOMPARE(mainShown, !runMonitor);
        QCOMPARE(monitorShown, runMonitor);
        // The login dialog runs before the event loop, unless the monitor opens instead.
        QCOMPARE(TVNCustomTest::ExecLog(), runMonitor ? QStringList() : QStringList{"YdLoginWindow"});
        QVERIFY(YdControlManager::Instance() == nullptr);
        // The settings were saved and released.
        QLocalCfg* reloaded = QLocalCfg::GetInstance();
        QVERIFY(reloaded != nullptr);
        QCOMPARE(reloaded->GetRunMonitor(), runMonitor);
        reloaded->SetRunMonitor(false);
        QLocalCfg::DestroyInstance();
    }
};

QTEST_MAIN(tst_ClientStartup)
#include "tst_clientstartup.moc"
