#include <QtTest>

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include "FolderLock.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

// What the client keeps for its user (data, log, log store, settings, the simulated cameras'
// data) is readable by that user only, whether the launcher or the program itself was started,
// in a fresh home of the usual mode; the client's own files an earlier version left open are
// closed, and what its writes killed half-way left in those folders is gone after a start. The
// user's files there (copies, pictures) stay as they were, whatever their names and modes, and
// a client beside another one on the same folders changes nothing in them.
namespace {

// Entries under root that others may read, enter or write ("path mode"), or root itself missing.
QStringList OpenEntries(const QString& root)
{
    QStringList open;
    if (!QFileInfo(root).isDir())
        return {root + QStringLiteral(" missing")};
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        if ((info.st_mode & 077) != 0)
            open << QStringLiteral("%1 %2").arg(path).arg(info.st_mode & 0777, 0, 8);
    }
    return open;
}

// What an earlier version and cut-short writes left, and what the user put beside the client's
// files: where (config, data, cameras), the name, and what a start does with it.
enum Fate { Removed, KeptAsItWas, KeptClosed };
struct Planted
{
    const char* where;
    const char* name;
    Fate fate;
};
const Planted kPlanted[] = {
    // Left by writes killed half-way: hidden, named with the mark of the client's writes.
    {"config", ".LocalConfig.ini.qxk-saving-AbCdEf", Removed},
    {"config", ".LocalConfig.ini.qxk-saving-AbCdEf.GhIjKl", Removed},
    {"config", ".LocalLoginInfo.bin.qxk-saving-AbCdEf", Removed},
    {"config", ".LocalLoginInfo.key.qxk-saving-AbCdEf", Removed},
    {"config", ".Registry.ini.qxk-saving-AbCdEf", Removed},
    {"data", "Log/.log4cxx.properties.qxk-saving-AbCdEf", Removed},
    {"cameras", ".SIM0000001.json.ydsim-saving-AbCdEf", Removed},
    // The user's copies, whatever their names, and an earlier version's unmarked names.
    {"config", "LocalConfig.ini.backup", KeptAsItWas},
    {"config", "LocalConfig.ini.Before", KeptAsItWas},
    {"config", "LocalConfig.ini.AbCdEf", KeptAsItWas},
    {"config", "LocalLoginInfo.bin.backup", KeptAsItWas},
    {"config", "Registry.ini.backup", KeptAsItWas},
    {"cameras", "SIM0000001.json.backup", KeptAsItWas},
    {"cameras", "SIM0000001.json.AbCdEf", KeptAsItWas},
    // A saved picture the user opened to others.
    {"data", "SIM0000001/20260101/0001.jpg", KeptAsItWas},
    // The client's own, left open by an earlier version: closed once.
    {"data", "Log/QX-Kavrin.log", KeptClosed},
    {"data", "Log/log4cxx.properties.AbCdEf", KeptClosed},
};

} // namespace

class tst_DataPrivacy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The usual mask of a login session: new entries readable by all unless made private.
        ::umask(022);
    }

    void everythingPrivate_data()
    {
        QTest::addColumn<bool>("throughLauncher");
        QTest::addColumn<bool>("earlierData");
        QTest::addColumn<bool>("beside");   // another client holds the folders
        QTest::addColumn<bool>("userOpened");   // after a start the user opened the data folder to the group
        QTest::newRow("launcher") << true << false << false << false;
        QTest::newRow("the program itself") << false << false << false << false;
        // An earlier launcher made the data root (and its log folder) readable by all.
        QTest::newRow("launcher, earlier data") << true << true << false << false;
        QTest::newRow("the program itself, earlier data") << false << true << false << false;
        QTest::newRow("launcher, earlier data, beside another client") << true << true << true << false;
        // The folder holds the saved pictures: a mode the user gave it stays.
        QTest::newRow("launcher, data folder opened by the user") << true << false << false << true;
        QTest::newRow("the program itself, data folder opened by the user") << false << false << false << true;
    }
    void everythingPrivate()
    {
        QFETCH(bool, throughLauncher);
        QFETCH(bool, earlierData);
        QFETCH(bool, beside);
        QFETCH(bool, userOpened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::setPermissions(home, QFileDevice::Permissions(0x7755)));
        const QString dataRoot = home + QStringLiteral("/.local/share/QX-Kavrin");
        const QString configRoot = home + QStringLiteral("/.config/QX-Kavrin");
        const QString camerasRoot = dataRoot + QStringLiteral("/simulated-cameras");
        const QMap<QString, QString> roots{{"config", configRoot}, {"data", dataRoot}, {"cameras", camerasRoot}};
        // What must be open afterwards, what must be gone.
        QStringList stayOpen;
        QStringList gone;
        QMap<QString, QByteArray> contents;
        if (earlierData) {
            const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
            for (const Planted& planted : kPlanted) {
                // The simulated cameras keep their data in the data folder when the launcher starts them.
                if (QByteArray(planted.where) == "cameras" && !throughLauncher)
                    continue;
                const QString path = roots.value(QLatin1String(planted.where)) + QLatin1Char('/') + QLatin1String(planted.name);
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                const QByteArray bytes = "[FtpServer]\nPassword=own-pass-1\n; " + QByteArray(planted.name) + "\n";
                file.write(bytes);
                QVERIFY(file.flush());
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
                // The log goes on being written.
                if (!path.endsWith(QLatin1String(".log")))
                    contents.insert(path, bytes);
                if (planted.fate == Removed && !beside)
                    gone << path;
                else if (planted.fate == KeptAsItWas || beside)
                    stayOpen << path;
            }
            const QString pictures = dataRoot + QStringLiteral("/SIM0000001");
            stayOpen << pictures << pictures + QStringLiteral("/20260101");
            if (beside) {
                stayOpen << dataRoot + QStringLiteral("/Log") << dataRoot << configRoot;
                // The other client's logging set-up: this one writes none of its own.
                const QString logSetUp = dataRoot + QStringLiteral("/Log/log4cxx.properties");
                QFile file(logSetUp);
                QVERIFY(file.open(QIODevice::WriteOnly));
                const QByteArray bytes = "# the other client's\n";
                file.write(bytes);
                contents.insert(logSetUp, bytes);
                stayOpen << logSetUp;
            }
        }
        if (userOpened) {
            // A start made them and closed what there was once; then the user opened the folder.
            for (const QString& root : {dataRoot, configRoot}) {
                QVERIFY(QDir().mkpath(root));
                QFile mark(root + QStringLiteral("/.own-files-private"));
                QVERIFY(mark.open(QIODevice::WriteOnly));
                QVERIFY(QFile::setPermissions(mark.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            }
            QVERIFY(QFile::setPermissions(configRoot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            QVERIFY(QFile::setPermissions(dataRoot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
            stayOpen << dataRoot;
        }
        // Another client on the same folders: this one changes nothing in them.
        SysPort::FolderLock heldConfig(configRoot);
        SysPort::FolderLock heldData(dataRoot);
        SysPort::FolderLock heldCameras(camerasRoot);
        if (beside) {
            for (SysPort::FolderLock* held : {&heldConfig, &heldData, &heldCameras}) {
                QVERIFY(QDir().mkpath(held->Folder()));
                QVERIFY(held->Acquire());
            }
            if (!stayOpen.contains(camerasRoot))
                stayOpen << camerasRoot;
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "QXK_DATA_DIR", "YDSIM_DATA"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString shot = dir.filePath(QStringLiteral("up.png"));
        env.insert(QStringLiteral("QXK_SCREENSHOT"), shot);
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString bin = QCoreApplication::applicationDirPath();
        client.start(bin + (throughLauncher ? QStringLiteral("/QX-Kavrin.sh") : QStringLiteral("/QX-Kavrin")),
                     QStringList());
        QVERIFY(client.waitForStarted(30000));
        // Up: the first window was drawn, the log written.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(shot).size() > 0, "the client's first window", 120000);
        QTRY_VERIFY2_WITH_TIMEOUT(!QDir(dataRoot + QStringLiteral("/Log")).entryList({"*.log"}, QDir::Files).isEmpty(),
                                  "the client's log", 60000);
        ::kill(pid_t(client.processId()), SIGTERM);
        QVERIFY2(client.waitForFinished(120000), "the client's end after TERM");
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);

        if (throughLauncher)
            QVERIFY(QFileInfo(camerasRoot).isDir());
        QStringList open = OpenEntries(dataRoot) + OpenEntries(configRoot);
        for (QString& entry : open)
            entry = entry.section(QLatin1Char(' '), 0, -2);
        open.sort();
        stayOpen.sort();
        for (const QString& path : open)
            QVERIFY2(stayOpen.contains(path), qPrintable(path + QStringLiteral(" is open")));
        for (const QString& path : stayOpen)
            QVERIFY2(open.contains(path), qPrintable(path + QStringLiteral(" was closed")));
        for (const QString& path : qAsConst(gone))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        // What stays is as it was.
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
            if (gone.contains(it.key()))
                continue;
            QFile file(it.key());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(it.key()));
            QCOMPARE(file.readAll(), it.value());
        }
        // The home itself is the user's: left as it was.
        QCOMPARE(int(QFileInfo(home).permissions() & 0x0077), 0x0055);
    }
};

QTEST_GUILESS_MAIN(tst_DataPrivacy)
#include "tst_dataprivacy.moc"
