#include <QtTest>

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

// What the client keeps for its user (data, log, log store, settings, the simulated cameras'
// data) is readable by that user only, whether the launcher or the program itself was started,
// in a fresh home of the usual mode; files an earlier version left open are closed, and what
// writes killed half-way left in those folders is gone after a start.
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
        QTest::addColumn<bool>("oldOpenRoot");
        QTest::newRow("launcher") << true << false;
        QTest::newRow("the program itself") << false << false;
        // An earlier launcher made the data root (and its log folder) readable by all.
        QTest::newRow("launcher, data root left open before") << true << true;
        QTest::newRow("the program itself, data root left open before") << false << true;
    }
    void everythingPrivate()
    {
        QFETCH(bool, throughLauncher);
        QFETCH(bool, oldOpenRoot);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::setPermissions(home, QFileDevice::Permissions(0x7755)));
        const QString dataRoot = home + QStringLiteral("/.local/share/QX-Kavrin");
        const QString configRoot = home + QStringLiteral("/.config/QX-Kavrin");
        // Left by an earlier version (open to all) and by writes killed before their rename.
        QStringList leftovers;
        if (oldOpenRoot) {
            QVERIFY(QDir().mkpath(dataRoot + QStringLiteral("/Log")));
            QVERIFY(QDir().mkpath(dataRoot + QStringLiteral("/simulated-cameras")));
            QVERIFY(QDir().mkpath(configRoot));
            const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
            const auto plant = [](const QString& path, const QDateTime& when) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("[FtpServer]\nPassword=own-pass-1\n");
                QVERIFY(file.flush());
                QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
            };
            plant(dataRoot + QStringLiteral("/Log/QX-Kavrin.log"), QDateTime::currentDateTime());
            leftovers = QStringList{configRoot + QStringLiteral("/LocalConfig.ini.AbCdEf"),
                                    configRoot + QStringLiteral("/.LocalConfig.AbCdEf.ini"),
                                    configRoot + QStringLiteral("/.LocalConfig.AbCdEf.ini.GhIjKl"),
                                    configRoot + QStringLiteral("/LocalLoginInfo.bin.AbCdEf"),
                                    configRoot + QStringLiteral("/Registry.ini.AbCdEf"),
                                    dataRoot + QStringLiteral("/Log/log4cxx.properties.AbCdEf")};
            // The simulated cameras keep their data in the data folder when the launcher starts them.
            if (throughLauncher)
                leftovers << dataRoot + QStringLiteral("/simulated-cameras/SIM0000001.json.AbCdEf");
            for (const QString& path : qAsConst(leftovers))
                plant(path, old);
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
            QVERIFY(QFileInfo(dataRoot + QStringLiteral("/simulated-cameras")).isDir());
        QCOMPARE(OpenEntries(dataRoot), QStringList());
        QCOMPARE(OpenEntries(configRoot), QStringList());
        for (const QString& path : qAsConst(leftovers))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        // The home itself is the user's: left as it was.
        QCOMPARE(int(QFileInfo(home).permissions() & 0x0077), 0x0055);
    }
};

QTEST_GUILESS_MAIN(tst_DataPrivacy)
#include "tst_dataprivacy.moc"
