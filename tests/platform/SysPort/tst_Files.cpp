// Data roots, registry values in their INI file and the autostart entry.
#include "AutoStart.h"
#include "Paths.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace SysPort;

class tst_Files : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<QTemporaryDir> m_dir;

    static QString readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        qputenv("QXK_DATA_DIR", m_dir->filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir->filePath("xdg").toUtf8());
    }

    void rootsFollowTheEnvironmentAtEveryCall()
    {
        const QString user = Paths::UserDataRoot();
        const QString program = Paths::ProgramDataRoot();
        QCOMPARE(user, m_dir->filePath("data/user"));
        QCOMPARE(program, m_dir->filePath("data/program"));
        for (const QString& p : {user, program}) {
            QFileInfo fi(p);
            QVERIFY(fi.isDir());
            QCOMPARE(int(fi.permissions() & 0x0077), 0); // nothing for group or others
        }
        QVERIFY(!user.endsWith('/'));

        QTemporaryDir other;
        qputenv("QXK_DATA_DIR", other.path().toUtf8());
        QCOMPARE(Paths::UserDataRoot(), other.filePath("user"));
    }

    void privateDirLeavesExistingFoldersAlone()
    {
        const QString shared = m_dir->filePath("shared");
        QVERIFY(QDir().mkpath(shared));
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(shared, open));

        QVERIFY(Paths::MakePrivateDir(shared));
        QCOMPARE(int(QFileInfo(shared).permissions() & 0x0077), int(open & 0x0077));

        // Every folder made on the way is private, the existing parent is not touched.
        QVERIFY(Paths::MakePrivateDir(shared + "/a/b"));
        QCOMPARE(int(QFileInfo(shared).permissions() & 0x0077), int(open & 0x0077));
        for (const QString& made : {shared + "/a", shared + "/a/b"})
            QCOMPARE(int(QFileInfo(made).permissions() & 0x0077), 0);
        QVERIFY(!Paths::MakePrivateDir(QString()));
    }

    // The data roots are the program's own: found readable by others, they are closed; the
    // folder that holds them (chosen by the user) is not touched.
    void dataRootsClosedWhenFoundOpen()
    {
        const QString holder = m_dir->filePath("data");
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const char* sub : {"user", "program"}) {
            QVERIFY(QDir().mkpath(holder + "/" + sub));
            QVERIFY(QFile::setPermissions(holder + "/" + sub, open));
        }
        QVERIFY(QFile::setPermissions(holder, open));
        for (const QString& root : {Paths::UserDataRoot(), Paths::ProgramDataRoot()})
            QCOMPARE(int(QFileInfo(root).permissions() & 0x0077), 0);
        QCOMPARE(int(QFileInfo(holder).permissions() & 0x0077), int(open & 0x0077));
    }

    void registryRoundTripAndFile()
    {
        QVERIFY(Registry::Value(kUninstallKey, "Language").isNull());
        QCOMPARE(Registry::Value(kUninstallKey, "Language", "x").toString(), QString("x"));
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "Chinese"));
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("Chinese"));
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "English"));
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("English"));

        // The key path is a group of the INI file in the program-data root.
        QCOMPARE(Registry::FilePath(), m_dir->filePath("data/program/Registry.ini"));
        QSettings ini(Registry::FilePath(), QSettings::IniFormat);
        QCOMPARE(ini.value("HKEY_LOCAL_MACHINE/SOFTWARE/WOW6432Node/Microsoft/Windows/"
                           "CurrentVersion/Uninstall/Reg_OTZRN/Language").toString(),
                 QString("English"));
        QCOMPARE(int(QFileInfo(Registry::FilePath()).permissions() & 0x0077), 0);

        QVERIFY(Registry::Remove(kUninstallKey, "Language"));
        QVERIFY(Registry::Value(kUninstallKey, "Language").isNull());
    }

    void registryReportsAWriteFailure()
    {
        // The data root is a plain file, so no folder (and no INI file) can be made under it.
        const QString blocker = m_dir->filePath("blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("QXK_DATA_DIR", blocker.toUtf8());
        QVERIFY(!Registry::SetValue(kUninstallKey, "Language", "English"));
        QVERIFY(!Registry::SetValue(kUninstallKey, "", "English"));
    }

    void autostartEntry_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << "/opt/qxk/bin/QX-Kavrin" << "Exec=\"/opt/qxk/bin/QX-Kavrin\"";
        QTest::newRow("spaces") << "/home/a b/my app/QX-Kavrin" << "Exec=\"/home/a b/my app/QX-Kavrin\"";
        QTest::newRow("shell characters") << "/tmp/$HOME/`x`/\"q\"/run"
                                          << "Exec=\"/tmp/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/run\"";
        QTest::newRow("backslash and percent") << "/tmp/a\\b/100%"
                                               << "Exec=\"/tmp/a\\\\\\\\b/100%%\"";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/zoë/相机/QX-Kavrin")
                                   << QString::fromUtf8("Exec=\"/home/zoë/相机/QX-Kavrin\"");
    }

    void autostartEntry()
    {
        QFETCH(QString, program);
        QFETCH(QString, execLine);
        const QString name = "QX-Kavrin";
        QCOMPARE(AutoStart::EntryPath(name), m_dir->filePath("xdg/autostart/QX-Kavrin.desktop"));
        QVERIFY(AutoStart::Entry(name).isEmpty());

        QVERIFY(AutoStart::SetEntry(name, program));
        QCOMPARE(AutoStart::Entry(name), program);
        const QString text = readAll(AutoStart::EntryPath(name));
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=QX-Kavrin"));
        QVERIFY(lines.contains("X-GNOME-Autostart-enabled=true"));
        QVERIFY2(lines.contains(execLine), qPrintable(text));
    }

    void autostartReplaceAndRemove()
    {
        QVERIFY(AutoStart::SetEntry("QX-Kavrin", "/old/QX-Kavrin"));
        QVERIFY(AutoStart::SetEntry("QX-Kavrin", "/new/QX-Kavrin"));
        QCOMPARE(AutoStart::Entry("QX-Kavrin"), QString("/new/QX-Kavrin"));
        // Removal takes whatever program is stored under the name; removing nothing is fine.
        QVERIFY(AutoStart::RemoveEntry("QX-Kavrin"));
        QVERIFY(!QFile::exists(AutoStart::EntryPath("QX-Kavrin")));
        QVERIFY(AutoStart::Entry("QX-Kavrin").isEmpty());
        QVERIFY(AutoStart::RemoveEntry("QX-Kavrin"));
        // A name never leaves the autostart folder.
        QVERIFY(AutoStart::EntryPath("../evil").startsWith(m_dir->filePath("xdg/autostart/")));
        QVERIFY(!AutoStart::SetEntry("QX-Kavrin", ""));
    }

    void autostartReadsAnEntryWrittenByHand()
    {
        QVERIFY(QDir().mkpath(m_dir->filePath("xdg/autostart")));
        QFile f(AutoStart::EntryPath("Other"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/other --flag\n[Desktop Action x]\nExec=/nope\n");
        f.close();
        QCOMPARE(AutoStart::Entry("Other"), QString("/usr/bin/other"));
    }
};

QTEST_GUILESS_MAIN(tst_Files)
#include "tst_Files.moc"
