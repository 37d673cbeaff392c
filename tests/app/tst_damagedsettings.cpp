#include <QtTest>

#include "helpers/MainWindowLogin.h"

#include "ClientLanguage.h"
#include "OwnFile.h"
#include "Registry.h"

#include <atomic>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace MainWindowLogin;

// The main window's start on a damaged or unreadable settings file (and log store): said with
// the first window, and nothing the damage may have changed is used.
class tst_DamagedSettings : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup() { Close(); }

    // Damaged files found at start are said with the first window, each once: the settings file
    // (where it was kept, which settings were reset) and the software log store.
    void damagedFilesAreSaidAtStart()
    {
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        QFile settings(QLocalCfg::CfgFilePath());
        QVERIFY(settings.open(QIODevice::ReadWrite));
        const QByteArray whole = settings.readAll();
        const int at = whole.indexOf("[FtpServer]");
        QVERIFY(at > 0);
        QVERIFY(settings.seek(at));
        QCOMPARE(settings.write(QByteArray(64, '\xFF')), qint64(64));
        settings.close();
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        const QString store = ZRNInterface::userDataPath() + QStringLiteral("/Log/Damaged.db");
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        {
            QFile damaged(store);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            QCOMPARE(damaged.write(QByteArray(8192, 'x')), qint64(8192));
        }
        QCOMPARE(QEB_LOG_SetDatabaseFile(store.toUtf8().constData()), 0);

        // The start: the settings are loaded, then the window is built.
        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(QTest::qWaitFor([&] { return TVNCustomTest::Messages().size() == 2; }, 5000));
        QTest::qWait(50);
        const QList<TVNCustomTest::MessageRecord> said = TVNCustomTest::Messages();
        QCOMPARE(said.size(), 2);
        const QStringList copies = QDir(ZRNInterface::programDataPath()).entryList({"LocalConfig.ini.damaged-*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(said.at(0).text.contains(QDir::toNativeSeparators(QDir(ZRNInterface::programDataPath()).filePath(copies.first()))),
                 qPrintable(said.at(0).text));
        QVERIFY2(said.at(0).text.contains(QRegularExpression("\nReset to their defaults, as they could not be read: "
                                                             "FTP service \\([^)]*Enable[^)]*\\)\\.\nThe FTP service "
                                                             "password could not be read: the service stays off until "
                                                             "you enter a new password under Communication > FTP Service\\.$")),
                 qPrintable(QString(said.at(0).text).replace('\n', " | ")));
        QVERIFY2(said.at(1).text.startsWith("The software log store was damaged and none of its entries could be read. "
                                            "A new store was started. The damaged file is kept as " + store + ".damaged-"),
                 qPrintable(said.at(1).text));
        QCOMPARE(QEB_LOG_SetDatabaseFile(""), 0);
        QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(copies.first()));
    }

    // Damage of the settings file that no decoder sees is said at start like undecodable bytes,
    // and a value the damage may have changed is never used: a value cut short, a file cut after
    // a line, a file emptied after the client had run, a control character inside a value, keys a
    // save always writes missing (with or without the framing lines), a value its key cannot hold.
    // A lost FTP password leaves the service off, never open with the default password; a reset
    // port leaves it off rather than open on another port.
    void damagedSettingsAreSaidAndNotUsed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("ftp");   // 0 left on, 1 off as its password was lost, 2 off as a setting was reset
        QTest::newRow("FTP password not text") << "password" << "Reset to their defaults, as they could not be read: "
                                                               "FTP service (Password)." << 1;
        QTest::newRow("cut inside a line") << "Port=27" << "FTP service (Port, UserName)" << 2;
        QTest::newRow("cut after a line") << "[FtpServer]" << "FTP service (Port, UserName, Password, OutputFolder, Enable)"
                                          << 1;
        QTest::newRow("emptied") << "empty" << "No setting could be read: every setting is back to its default." << 1;
        QTest::newRow("control character in a value") << "\r" << "Multi-camera monitor (CameraBindRender)" << 0;
        QTest::newRow("password line removed")
            << "remove Password=" << "\nMissing from the file and reset to their defaults: FTP service (Password).\n" << 1;
        QTest::newRow("password line removed, no framing lines")
            << "remove Password= unframed" << "\nMissing from the file and reset to their defaults: FTP service (Password).\n"
            << 1;
        QTest::newRow("only a group header")
            << "header" << "\nMissing from the file and reset to their defaults: Added cameras (IP); "
            << 1;
        QTest::newRow("port no number") << "Port=2721>Port=abc"
                                        << "\nReset to their defaults, as their values were not valid: FTP service (Port).\n"
                                        << 2;
        QTest::newRow("port out of range")
            << "Port=2721>Port=99999" << "\nReset to their defaults, as their values were not valid: FTP service (Port).\n"
            << 2;
        QTest::newRow("bool no bool") << "RunMonitor=false>RunMonitor=maybe"
                                      << "\nReset to their defaults, as their values were not valid: Multi-camera monitor "
                                         "(RunMonitor).\n"
                                      << 0;
        // What no save writes: the rest of a list, a key written twice, keys that lost their group.
        QTest::newRow("a cell no layout has")
            << "SIM0000003;>SIM0000003;5,7,SIM0000004;"
            << "\nLeft out of their lists, as they could not be read: Multi-camera monitor (CameraBindRender: "
               "\"5,7,SIM0000004\").\n"
            << 0;
        // A run-data export's state that is no number could not be read; 12 was read, and is no
        // state the page offers.
        QTest::newRow("export state no number")
            << "*2*/data/exp2>*abc*/data/exp2"
            << "\nRun-data export off, as its state could not be read; the folder is kept: \"SIM0000002*abc*/data/exp2\".\n"
            << 0;
        QTest::newRow("export state outside the page's")
            << "*2*/data/exp2>*12*/data/exp2"
            << "\nRun-data export off, as its state is none the page offers (on or off); the folder is kept: "
               "\"SIM0000002*12*/data/exp2\".\n"
            << 0;
        QTest::newRow("port twice") << "Port=2721>Port=21\nPort=2721"
                                    << "\nWritten more than once in the file; the last value is used: FTP service (Port).\n"
                                    << 2;
        QTest::newRow("password twice, the second the default")
            << "Password=own-pass-1>Password=own-pass-1\nPassword=907381"
            << "\nThe FTP service password stands twice in the file with different values: the service stays off until "
               "you enter a new password under Communication > FTP Service.\n"
            << 1;
        QTest::newRow("FTP header lost") << "[FtpServer]\n>"
                                         << "\nNot settings of this client (a group header may be lost), left out of the "
                                            "file: Run-data export (Enable, OutputFolder, Password, Port, UserName).\n"
                                         << 1;
    }
    void damagedSettingsAreSaidAndNotUsed()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        QFETCH(int, ftp);
        const QDir data(ZRNInterface::programDataPath());
        const auto tidy = qScopeGuard([&] {
            ZeFtpServerWidget::StopFtpServer();
            QLocalCfg* cfg = QLocalCfg::GetInstance();
            cfg->SetFtpEnable(false);
            cfg->SetFtpPort(21);
            cfg->SetFtpPassword(ZeFtpServerWidget::DefaultPassword());
            cfg->SetCameraBindRender({});
            cfg->SetRunMonitor(false);
            cfg->GetDataExportInfo()->remove(QStringLiteral("SIM0000002"));
            cfg->SaveCfg();
            for (const QString& name : data.entryList({"LocalConfig.ini.damaged-*"}, QDir::Files))
                QFile::remove(data.filePath(name));
        });
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetFtpPort(2721);
        cfg->SetFtpPassword(QStringLiteral("own-pass-1"));
        cfg->SetFtpEnable(true);
        cfg->SetRunMonitor(false);
        QLocalCfg::CellBindMap cells;
        cells.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
        cells.insert(qMakePair(0, 1), QStringLiteral("SIM0000002"));
        cells.insert(qMakePair(1, 0), QStringLiteral("SIM0000003"));
        cfg->SetCameraBindRender(cells);
        if (damage.contains(QLatin1String("/data/exp2"))) {
            DATA_EXPORT_INFO exported;
            exported.nState = 2;
            exported.strFolder = QStringLiteral("/data/exp2");
            cfg->SetDataExportInfo(QStringLiteral("SIM0000002"), exported);
        }
        // The client has run here before: it wrote its remembered logins at its end.
        QVERIFY(LocalLoginInfo::GetInstance()->SaveLoginInfo());
        QLocalCfg::DestroyInstance();
        QFile file(QLocalCfg::CfgFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == "password") {
            const int at = bytes.indexOf("Password=own-pass-1");
            QVERIFY(at > 0);
            bytes.replace(at + 9, 4, "\xff\xfe\xff\xfe");
        } else if (damage == "\r") {
            const int at = bytes.indexOf("SIM0000001;");
            QVERIFY(at > 0);
            bytes.insert(at + 11, '\r');
        } else if (damage == "empty") {
            bytes.clear();
        } else if (damage == "header") {
            bytes = "[FtpServer]\n";
        } else if (damage.startsWith("remove ")) {
            const int at = bytes.indexOf('\n' + damage.section(' ', 1, 1).toLatin1()) + 1;
            QVERIFY2(at > 0, bytes.constData());
            bytes.remove(at, bytes.indexOf('\n', at) + 1 - at);
            if (damage.endsWith(" unframed")) {
                bytes.replace(QLocalCfg::FirstLine() + '\n', "");
                bytes.replace(QLocalCfg::LastLine() + '\n', "");
            }
        } else if (damage.contains('>')) {
            QVERIFY2(bytes.contains(damage.section('>', 0, 0).toLatin1()), bytes.constData());
            bytes.replace(damage.section('>', 0, 0).toLatin1(), damage.section('>', 1).toLatin1());
        } else {
            const int at = bytes.indexOf(damage.toLatin1());
            QVERIFY2(at > 0, bytes.constData());
            bytes.truncate(at + (damage == "Port=27" ? damage.size() : 0));
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        // The start: the settings are loaded, then the window is built.
        cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY2(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 5000),
                 "the message about the damaged settings file");
        const QString text = TVNCustomTest::Messages().first().text;
        const QStringList copies = data.entryList({"LocalConfig.ini.damaged-*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(text.contains(QDir::toNativeSeparators(data.filePath(copies.first()))), qPrintable(text));
        QVERIFY2((text + '\n').contains(said), qPrintable(text));
        QCOMPARE(text.contains("the service stays off until you enter a new password under Communication > FTP Service."),
                 ftp == 1);
        QCOMPARE(text.contains("The FTP service stays off until you check its settings and switch it on again under "
                               "Communication > FTP Service."),
                 ftp == 2);
        // What the damage may have changed is not used.
        QVERIFY(cfg->GetFtpPort() == 2721 || cfg->GetFtpPort() == 21);
        QVERIFY(!cfg->GetRunMonitor());
        const int bound = cfg->GetCameraBindRender()->size();
        QVERIFY2(bound == 3 || bound == 0, qPrintable(QString::number(bound)));
        QCOMPARE(cfg->GetFtpEnable(), ftp == 0);
        if (ftp == 0)
            return;
        // A login does not open the FTP service, with the default password or on another port, and
        // does not try to.
        TVNCustomTest::Reset();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QCOMPARE(cfg->GetFtpPassword(), ftp == 1 ? QString() : QStringLiteral("own-pass-1"));
        QVERIFY(!QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Enable").toBool());
        QVERIFY(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Password").toString()
                != ZeFtpServerWidget::DefaultPassword());
    }

    // A damaged settings file the user made read-only is said as damaged too, with the settings
    // that went back to their defaults, as a writable one is; it is left as it is (no copy kept,
    // its bytes and mode unchanged) and what can still be read of it is used.
    void readOnlyDamagedSettingsAreSaid_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("runMonitorRead");   // the line before the damage is still used
        QTest::newRow("cut inside a line") << "cut" << "Multi-camera monitor (ConnectDelayTime, RunMonitor" << false;
        QTest::newRow("a value its key cannot hold")
            << "Port=2721>Port=abc" << "\nReset to their defaults, as their values were not valid: FTP service (Port)." << true;
    }
    void readOnlyDamagedSettingsAreSaid()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        QFETCH(bool, runMonitorRead);
        const QString path = QLocalCfg::CfgFilePath();
        const auto tidy = qScopeGuard([path] {
            ::chmod(QFile::encodeName(path).constData(), 0600);
            QLocalCfg::DestroyInstance();
            QFile::remove(path);
            QLocalCfg* cfg = QLocalCfg::GetInstance();
            cfg->SetFtpPort(21);
            cfg->SetRunMonitor(false);
            cfg->SaveCfg();
        });
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetFtpPort(2721);
        cfg->SetRunMonitor(true);
        QVERIFY(LocalLoginInfo::GetInstance()->SaveLoginInfo());
        QVERIFY(cfg->SaveCfg());
        QLocalCfg::DestroyInstance();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == "cut") {
            const int at = bytes.indexOf("Port=2721");
            QVERIFY(at > 0);
            bytes.truncate(at + 7);
        } else {
            QVERIFY(bytes.contains(damage.section('>', 0, 0).toLatin1()));
            bytes.replace(damage.section('>', 0, 0).toLatin1(), damage.section('>', 1).toLatin1());
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);

        cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY2(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 5000),
                 "the message about the damaged settings file");
        const QString text = TVNCustomTest::Messages().first().text;
        QVERIFY2(text.startsWith(QString("The settings file %1 is damaged and read-only: it is left as it is, and changed "
                                         "settings are not saved.")
                                     .arg(QDir::toNativeSeparators(path))),
                 qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        QCOMPARE(text.count(QDir::toNativeSeparators(path)), 1);
        // What could be read is used; the file is as it was.
        QCOMPARE(cfg->GetRunMonitor(), runMonitorRead);
        QCOMPARE(QDir(ZRNInterface::programDataPath()).entryList({"LocalConfig.ini.damaged-*"}, QDir::Files), QStringList());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0444);
    }

    // A settings file that cannot be read (a folder in its place) is said at start with the
    // system's reason, in the one box that says every file the start refused; the saves a login
    // makes without the user changing anything are not reported as a changed setting that could
    // not be saved.
    void unreadableSettingsAreSaidAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("registryToo");   // the registry values' file a named pipe as well
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR)) << false;
        QTest::newRow("a link to /dev/null") << "null" << "Not a regular file but a link to /dev/null" << false;
        QTest::newRow("a named pipe") << "fifo" << "Not a regular file but a named pipe" << false;
        QTest::newRow("a named pipe, the registry values too") << "fifo" << "Not a regular file but a named pipe" << true;
    }
    void unreadableSettingsAreSaidAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, registryToo);
        const QString registry = SysPort::Registry::FilePath();
        const QByteArray registryBefore = [&] {
            QFile f(registry);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const auto tidyRegistry = qScopeGuard([&] {
            if (!registryToo)
                return;
            QFile::remove(registry);
            QFile f(registry);
            if (!registryBefore.isEmpty() && f.open(QIODevice::WriteOnly))
                f.write(registryBefore);
            f.close();
            // Read again, so that the refusal is said anew when it comes back.
            ZRNInterface::language(true);
        });
        if (registryToo) {
            QVERIFY(QFile::remove(registry) || !QFile::exists(registry));
            QCOMPARE(::mkfifo(QFile::encodeName(registry).constData(), 0600), 0);
        }
        SysPort::OwnFile::TakeNotes();
        // As at a start: the language is read from the registry values before the window.
        ZRNInterface::language(true);
        QLocalCfg::DestroyInstance();
        const QString path = QLocalCfg::CfgFilePath();
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const auto tidy = qScopeGuard([&] {
            QLocalCfg::DestroyInstance();
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
            QFile f(path);
            if (!before.isEmpty() && f.open(QIODevice::WriteOnly))
                f.write(before);
        });
        QVERIFY(QFile::remove(path) || !QFile::exists(path));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "null")
            QVERIFY(QFile::link("/dev/null", path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY2(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 5000),
                 "the message about the unreadable settings file");
        const QString settingsText = QString("The settings file %1 could not be read: %2.\nEvery setting is at its "
                                             "default, and changed settings are not kept: the file is left as it is.")
                                         .arg(QDir::toNativeSeparators(path), reason);
        // One box for all: the registry values' refusal with it, not a second box.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        if (registryToo) {
            QVERIFY2(TVNCustomTest::Messages().first().text.contains(settingsText), qPrintable(TVNCustomTest::Messages().first().text));
            QVERIFY2(TVNCustomTest::Messages().first().text.contains(QDir::toNativeSeparators(registry) + " was not read"),
                     qPrintable(TVNCustomTest::Messages().first().text));
        } else {
            QCOMPARE(TVNCustomTest::Messages().first().text, settingsText);
        }

        TVNCustomTest::Reset();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QCoreApplication::processEvents();
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(TVNCustomTest::Messages().value(0).text));
        QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "null");
    }

    // The client's own files that are no regular file (the settings, the registry values, the
    // remembered logins) are not waited on: the start says each with its reason in the user's
    // language, also one found before the language was known, and leaves them as they are. A
    // value that cannot be written back (the language) is said too.
    void ownFilesNotReadAreSaidAtStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("said");
        const QString pipe = "Not a regular file but a named pipe";
        const QString tail = ".\nThe client goes on without what it holds, and leaves it as it is.";
        QTest::newRow("registry values: a named pipe")
            << "Registry.ini" << "pipe" << false
            << QStringList{"Registry.ini was not read: " + pipe + tail, "Registry.ini could not be written: " + pipe + "."};
        QTest::newRow("remembered logins: a named pipe")
            << "LocalLoginInfo.bin" << "pipe" << false << QStringList{"LocalLoginInfo.bin was not read: " + pipe + tail};
        QTest::newRow("remembered logins: a link to /dev/zero")
            << "LocalLoginInfo.bin" << "zero" << false
            << QStringList{"LocalLoginInfo.bin was not read: Not a regular file but a link to /dev/zero" + tail};
        QTest::newRow("remembered logins: a folder")
            << "LocalLoginInfo.bin" << "folder" << false
            << QStringList{"LocalLoginInfo.bin was not read: " + QString::fromLocal8Bit(std::strerror(EISDIR)) + tail};
        QTest::newRow("remembered logins: a link to /dev/null, in Chinese")
            << "LocalLoginInfo.bin" << "null" << true
            << QStringList{QString::fromUtf8("LocalLoginInfo.bin 未被读取：不是普通文件，而是指向 /dev/null 的链接。")};
        QTest::newRow("settings: a link to /dev/null, in Chinese")
            << "LocalConfig.ini" << "null" << true << QStringList{QString::fromUtf8("不是普通文件，而是指向 /dev/null 的链接。")};
    }
    void ownFilesNotReadAreSaidAtStart()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, chinese);
        QFETCH(QStringList, said);
        const QString path = QDir(ZRNInterface::programDataPath()).filePath(file);
        const auto keptAside = [&] {
            return QDir(ZRNInterface::programDataPath()).entryList({file + ".damaged-*"}, QDir::AllEntries | QDir::System);
        };
        const QStringList keptBefore = keptAside();
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        if (chinese)
            ClientLanguage::Switch(false);
        const auto tidy = qScopeGuard([&] {
            LocalLoginInfo::DestroyInstance();
            QLocalCfg::DestroyInstance();
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
            QFile f(path);
            if (!before.isEmpty() && f.open(QIODevice::WriteOnly))
                f.write(before);
            if (chinese)
                ClientLanguage::Switch(true);
            ZRNInterface::language(true);
            QLocalCfg::GetInstance();
            LocalLoginInfo::GetInstance()->LoadLoginInfo();
        });
        QVERIFY(QFile::remove(path) || !QFile::exists(path));
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero" || kind == "null")
            QVERIFY(QFile::link("/dev/" + kind, path));
        else
            QVERIFY(QDir().mkpath(path));

        // As at a start: the files are read before the language's translations are installed, on
        // a thread of their own here, so that a read that waits fails the test instead of holding it.
        YdUtilInteface::RemoveTranslators();
        LocalLoginInfo::DestroyInstance();
        QLocalCfg::DestroyInstance();
        SysPort::OwnFile::TakeNotes();
        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        const auto loaded = std::make_shared<std::atomic<bool>>(false);
        std::thread([loaded, logins] {
            ZRNInterface::language(true);
            logins->LoadLoginInfo();
            *loaded = true;
        }).detach();
        QVERIFY2(QTest::qWaitFor([&] { return loaded->load(); }, 10000), "the start to read its files without waiting");

        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString text;
        QVERIFY2(QTest::qWaitFor([&] {
                     text.clear();
                     for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
                         text += m.text + "\n";
                     for (const QString& part : said) {
                         if (!text.contains(part))
                             return false;
                     }
                     return true;
                 }, 5000),
                 qPrintable("what was said: " + text));
        QVERIFY2(!text.contains("Not a regular") || !chinese, qPrintable(text));

        // Left as it was, and nothing kept aside.
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "zero" || kind == "null");
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(keptAside(), keptBefore);
    }
};

QTEST_MAIN(tst_DamagedSettings)
#include "tst_damagedsettings.moc"
