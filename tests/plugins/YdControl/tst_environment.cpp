// A test program owns its environment: started from a shell that exported the client's folders
// and the simulated cameras' saved data (as ./run.sh and the launcher do), it still works in
// folders of its own and starts the cameras from their built-in set, leaving the caller's
// folders as they were.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "SimFixture.h"
#ifdef YDTEST_HAS_SYSPORT
#include "OwnFile.h"
#endif
#include "YdSimWorld.h"

namespace {

const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QXK_DATA_DIR",
                                  "YDSIM_DATA", "QXK_TEST", "QXK_TEST_ROOT"};

// Child side: the environment it runs in and the scheme camera 1 has loaded.
int Report()
{
    QTextStream out(stdout);
    for (const char* name : kVariables)
        out << name << '=' << qEnvironmentVariable(name) << '\n';
    IYdDeviceControl* c = SimFixture::Open(1);
    out << "scheme=" << (c != nullptr ? c->GetCurrentSchemeName() : QStringLiteral("<no camera>")) << '\n';
    if (c != nullptr)
        SimFixture::Close(c);
    return 0;
}

QByteArray FileContents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void init() { SimFixture::ResetWorld(); }

    void callersFoldersAndSavedCamerasAreLeftAlone()
    {
        // The caller's simulated cameras kept a scheme of their own.
        QTemporaryDir callerSim;
        qputenv("YDSIM_DATA", callerSim.path().toLocal8Bit());
        SimFixture::ResetWorld();
        {
            IYdDeviceControl* c = SimFixture::Open(1);
            QVERIFY(c);
            int failed = 0;
            QVERIFY(c->SaveSchemeAs(SimFixture::Name59("Kept").constData()));
            QVERIFY(SimFixture::WaitAsync(c, &failed));
            QCOMPARE(failed, 0);
            SimFixture::Close(c);
        }
        qunsetenv("YDSIM_DATA");
        const QString saved = callerSim.filePath(QStringLiteral("SIM0000001.json"));
        const QByteArray before = FileContents(saved);
        QVERIFY(!before.isEmpty());

        QTemporaryDir caller;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QXK_TEST_ROOT"));
        env.remove(QStringLiteral("QXK_TEST"));
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QXK_DATA_DIR"})
            env.insert(QString::fromLatin1(name), caller.path());
        env.insert(QStringLiteral("YDSIM_DATA"), callerSim.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("report")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        QMap<QString, QString> seen;
        for (const QString& line : QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            seen.insert(line.section('=', 0, 0), line.section('=', 1));
        const QString root = seen.value(QStringLiteral("QXK_TEST_ROOT"));
        QVERIFY2(!root.isEmpty(), qPrintable(seen.keys().join(' ')));
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QXK_DATA_DIR"})
            QVERIFY2(seen.value(QString::fromLatin1(name)).startsWith(root + '/'), name);
        QCOMPARE(seen.value(QStringLiteral("YDSIM_DATA")), QString());
        QCOMPARE(seen.value(QStringLiteral("QXK_TEST")), QStringLiteral("1"));
        QVERIFY(seen.value(QStringLiteral("scheme")) != QLatin1String("Kept"));
        QCOMPARE(seen.value(QStringLiteral("scheme")), QStringLiteral("Bottle_Cap"));

        // Its own folders are gone with it; the caller's are as they were.
        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(FileContents(saved), before);
        QCOMPARE(QDir(caller.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A reset of the world is a factory reset, also over a data folder; a new start reads back
    // what the cameras kept since.
    void resetForgetsWhatTheCamerasKept()
    {
        QTemporaryDir dir;
        qputenv("YDSIM_DATA", dir.path().toLocal8Bit());
        SimFixture::ResetWorld();
        auto saveAs = [](const QString& name) {
            IYdDeviceControl* c = SimFixture::Open(1);
            int failed = 0;
            const bool ok = c != nullptr && c->SaveSchemeAs(SimFixture::Name59(name).constData())
                            && SimFixture::WaitAsync(c, &failed) && failed == 0;
            SimFixture::Close(c);
            return ok;
        };
        auto loaded = [] {
            IYdDeviceControl* c = SimFixture::Open(1);
            const QString name = c != nullptr ? c->GetCurrentSchemeName() : QString();
            SimFixture::Close(c);
            return name;
        };
        QVERIFY(saveAs(QStringLiteral("Kept")));
        YdSimWorld::Instance().Restart();
        QCOMPARE(loaded(), QStringLiteral("Kept"));
        SimFixture::ResetWorld();
        QCOMPARE(loaded(), QStringLiteral("Bottle_Cap"));
        YdSimWorld::Instance().Restart();
        QCOMPARE(loaded(), QStringLiteral("Bottle_Cap"));
        qunsetenv("YDSIM_DATA");
    }

    // A save killed before its rename left the camera's whole data beside its file, under the
    // save's own mark: the next start removes it once nobody has written it for a minute. Files
    // named otherwise may be the user's copies and stay, whatever their name.
    void leftoversOfKilledSavesAreRemoved()
    {
        QTemporaryDir dir;
        qputenv("YDSIM_DATA", dir.path().toLocal8Bit());
        SimFixture::ResetWorld();
        const QDir folder(dir.path());
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        const QMap<QString, QDateTime> made{{".SIM0000001.json.ydsim-saving-WqErTy", old},
                                            {".SIM0000003.json.ydsim-saving-AsDfGh", old},
                                            {".SIM0000002.json.ydsim-saving-NowNow", QDateTime::currentDateTime()},
                                            {"SIM0000001.json.backup", old},
                                            {"SIM0000003.json.AsDfGh", old},
                                            {"SIM0000001.json.damaged-20260101-000000-000", old}};
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            QFile f(folder.filePath(it.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{}");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(it.value(), QFileDevice::FileModificationTime));
        }
        YdSimWorld::Instance().Restart();
        QCOMPARE(folder.entryList({"*SIM*.json.*"}, QDir::Files | QDir::Hidden),
                 (QStringList{".SIM0000002.json.ydsim-saving-NowNow", "SIM0000001.json.backup",
                              "SIM0000001.json.damaged-20260101-000000-000", "SIM0000003.json.AsDfGh"}));
        qunsetenv("YDSIM_DATA");
    }

    // A camera's data kept elsewhere through a symbolic link (relative or absolute) is saved at
    // the link's target, which stays a link; a killed save's leftover beside the target goes at
    // the next start like one beside the link. A folder the cameras make is private; one that was
    // there keeps its owner's mode.
    void savedDataThroughALink_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute link") << false;
        QTest::newRow("relative link") << true;
    }
    void savedDataThroughALink()
    {
        QFETCH(bool, relative);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("sim"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(elsewhere));
        const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
        QVERIFY(QFile::setPermissions(data, shared));
        const QString target = elsewhere + QStringLiteral("/camera-1.json");
        const QString link = data + QStringLiteral("/SIM0000001.json");
        QVERIFY(QFile::link(relative ? QStringLiteral("../elsewhere/camera-1.json") : target, link));
        const QString leftover = elsewhere + QStringLiteral("/.camera-1.json.ydsim-saving-QwErTy");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{}");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // A reset of the world forgets the saved data (the link with it): the data comes in after.
        qunsetenv("YDSIM_DATA");
        SimFixture::ResetWorld();
        qputenv("YDSIM_DATA", data.toLocal8Bit());
        YdSimWorld::Instance().Restart();
        QVERIFY2(!QFileInfo::exists(leftover), "the leftover beside the link's target");
        {
            IYdDeviceControl* c = SimFixture::Open(1);
            QVERIFY(c);
            int failed = 0;
            QVERIFY(c->SaveSchemeAs(SimFixture::Name59("Kept").constData()));
            QVERIFY(SimFixture::WaitAsync(c, &failed));
            QCOMPARE(failed, 0);
            SimFixture::Close(c);
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(FileContents(target).contains("Kept"));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"camera-1.json"});
        QCOMPARE(QFileInfo(data).permissions() & 0x0077, shared & 0x0077);
        YdSimWorld::Instance().Restart();
        IYdDeviceControl* c = SimFixture::Open(1);
        QVERIFY(c);
        QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Kept"));
        SimFixture::Close(c);

        // A new folder is the user's only.
        const QString made = dir.filePath(QStringLiteral("made/sim"));
        qputenv("YDSIM_DATA", made.toLocal8Bit());
        YdSimWorld::Instance().Restart();
        QVERIFY(QFileInfo(made).isDir());
        QCOMPARE(int(QFileInfo(made).permissions() & 0x0077), 0);
        qunsetenv("YDSIM_DATA");
    }

    // A camera's saved data that is no regular file (a named pipe, a device behind a link, a
    // folder) is not waited on, not moved aside and not changed: the camera starts from its factory
    // state, and the world names the file and why for the client to say.
    void savedDataThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("a link to /dev/zero") << "zero" << "Not a regular file but a link to /dev/zero";
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a loop of links") << "loop" << QString::fromLocal8Bit(std::strerror(ELOOP));
        QTest::newRow("another user's link") << "theirs" << "The link %1 is another user's, which is not followed";
    }
    void savedDataThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("SIM0000001.json"));
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(saved).constData(), 0644), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), saved));
        else if (kind == "loop")
            QVERIFY(QFile::link(saved, saved));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(saved));
        // Another user's file and their link to it (whose they are comes through the rule's seam).
        QTemporaryDir elsewhere;
        const QString theirs = elsewhere.filePath(QStringLiteral("theirs.json"));
        {
            QFile f(theirs);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"userId\": \"theirs\"}");
        }
        if (kind == "theirs")
            QVERIFY(QFile::link(theirs, saved));
        const QString linkOwned = kind == "theirs" ? QDir::cleanPath(saved) : QString();
#ifdef YDTEST_HAS_SYSPORT
        SysPort::OwnFile::SetOwnerSeam([linkOwned](const QString& path, unsigned owner) {
            return path == linkOwned ? 4242u + unsigned(::geteuid() == 4242) : owner;
        });
        const auto noSeam = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        SysPort::OwnFile::TakeNotes();
#else
        if (kind == "theirs")
            QSKIP("whose a link is needs the client's rule");
#endif
        reason.replace(QStringLiteral("%1"), saved);
        qunsetenv("YDSIM_DATA");
        SimFixture::ResetWorld();
        qputenv("YDSIM_DATA", dir.path().toLocal8Bit());
        // On a thread of its own, so that a start that waits fails the test instead of holding it.
        const auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([done] {
            YdSimWorld::Instance().Restart();
            *done = true;
        }).detach();
        QVERIFY2(QTest::qWaitFor([&] { return done->load(); }, 10000), "the cameras to start without waiting on their data");
        QCOMPARE(YdSimWorld::Instance().UnreadSavedData(), QStringList{saved + QLatin1Char('\n') + reason});
        IYdDeviceControl* c = SimFixture::Open(1);
        QVERIFY(c);
        QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        // A save leaves the file as it is and says so, once.
        int failed = 0;
        QVERIFY(c->SaveSchemeAs(SimFixture::Name59("Kept").constData()));
        QVERIFY(SimFixture::WaitAsync(c, &failed));
        QVERIFY(c->SaveSchemeAs(SimFixture::Name59("Kept again").constData()));
        QVERIFY(SimFixture::WaitAsync(c, &failed));
        SimFixture::Close(c);
#ifdef YDTEST_HAS_SYSPORT
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, saved);
        QCOMPARE(notes.first().reason, reason);
        QVERIFY(notes.first().write);
#endif
        QCOMPARE(FileContents(theirs), QByteArray("{\"userId\": \"theirs\"}"));
        QCOMPARE(QFileInfo(saved).isSymLink(), kind == "zero" || kind == "loop" || kind == "theirs");
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("SIM0000001.json")});
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(saved).constData(), &st), 0);
        if (kind == "pipe")
            QCOMPARE(int(st.st_mode & 0777), 0644);
        qunsetenv("YDSIM_DATA");
        SimFixture::ResetWorld();
    }

    void cleanup() { qunsetenv("YDSIM_DATA"); }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "report")
        return Report();
    TstEnvironment t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_environment.moc"
