#include <QtTest>

#include <QAction>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>

#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include <QSettings>
#include <QTcpServer>

#include "ClientDataLock.h"
#include "FolderLock.h"
#include "FtpServer.h"
#include "LocalFileWriter.h"
#include "LocalLoginInfo.h"
#include "ModifyPassword.h"
#include "SwitchUserRoleDlg.h"
#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdResultTypes.h"
#include "ZeFtpServerWidget.h"
#include "IYdDeviceControl.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoginButton.h"
#include "VextraClient.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"
#include "TestWait.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "SchemeRunWidget.h"
#include "YdCentralWindow.h"
#include "YdLabelEdit.h"

// The main window against the simulated cameras of the device-control plug-in.
class tst_MainWindowSim : public QObject
{
    Q_OBJECT

private:
    static QString usage(IYdDeviceControl* camera, const char* feature)
    {
        IntValueInfo value;
        if (!camera->GetIntValue(feature, &value, true))
            return QStringLiteral("--");
        return QString::number(value.nCurValue / 100.0, 'f', 2) + QLatin1Char('%');
    }

    // Opens the login dialog over the window and clicks the first camera of its list, or the camera
    // `index`; `then` runs with the panel while the dialog is shown. The camera's index, -1 when
    // there was none.
    static int withLoginPanel(VextraClient& w, const std::function<void(YdLoginOptWidget*)>& then, int index = -1)
    {
        int chosen = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr && item == nullptr; ++it) {
                if (tree->isCameraItem(*it) && (index < 0 || (*it)->data(0, YdDeviceTree::RoleIndex).toInt() == index))
                    item = *it;
            }
            if (item == nullptr)
                return 0;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            chosen = item->data(0, YdDeviceTree::RoleIndex).toInt();
            then(login->LoginOptWidget());
            return 0;
        });
        w.ShowLoginWindow();
        return chosen;
    }

    // Types the password and clicks the login button; true when the login ended.
    static bool logIn(YdLoginOptWidget* panel, const QString& password)
    {
        panel->RoleCombo()->setCurrentIndex(0);
        QTest::keyClicks(panel->PasswordEdit(), password);
        QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
        const bool ended = QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }

    static QList<TVNCustomTest::MessageRecord> messagesContaining(const QString& text)
    {
        QList<TVNCustomTest::MessageRecord> found;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages()) {
            if (m.text.contains(text) || m.text2.contains(text))
                found << m;
        }
        return found;
    }

    // Logs the first camera of the login dialog in with the role, the password and "Remember me";
    // its serial number, empty when the login did not end.
    static QString logInAs(VextraClient& w, int role, const QString& password, bool remember)
    {
        bool ended = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            panel->RoleCombo()->setCurrentIndex(role - 1);
            panel->PasswordEdit()->clear();
            QTest::keyClicks(panel->PasswordEdit(), password);
            if (panel->RememberBox()->isChecked() != remember)
                QTest::mouseClick(panel->RememberBox(), Qt::LeftButton);
            QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            ended = QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000);
            QCoreApplication::processEvents();
        });
        return ended && YdUtilInteface::GetCurrentCameraIndex() != -1 ? w.LoginWindow()->GetDeviceInfo().serial() : QString();
    }

    static QString rememberedPassword(const QString& serial, int role)
    {
        char out[17] = {};
        const QByteArray key = serial.toUtf8();
        return LocalLoginInfo::GetInstance()->GetLoginPassword(key.constData(), out, role) ? QString::fromUtf8(out)
                                                                                         : QString();
    }

    static void forgetRememberedLogins()
    {
        QFile::remove(LocalLoginInfo::FilePath());
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
    }

private slots:
    void initTestCase()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup()
    {
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    void usageOfSimulatedCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QVERIFY(!w.ResUsageMenuButton()->isHidden());
        QVERIFY(w.ResUsageMenuButton()->isEnabled());
        emit w.ResUsageMenu()->aboutToShow();
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const QString cpu = usage(camera, "OtDeviceCpuUsage");
        QVERIFY(QRegularExpression("^\\d{1,3}\\.\\d\\d%$").match(cpu).hasMatch());
        QCOMPARE(w.findChild<QAction*>("CPUUsageAction")->text(), "CPU Usage: " + cpu);
        QCOMPARE(w.findChild<QAction*>("MemoryUsageAction")->text(),
                 "Memory Usage: " + usage(camera, "OtDeviceMemUsage"));
        QCOMPARE(w.findChild<QAction*>("MmzUsageAction")->text(),
                 "Smart Memory Usage: " + usage(camera, "OtDeviceMmzUsage"));
        emit w.ResUsageMenu()->aboutToHide();
    }

    // A person picks a camera in the login dialog, types the password and logs in.
    void loginThroughTheDialog_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("right password") << "admin123" << true << false;
        QTest::newRow("wrong password") << "admin124" << false << false;
        QTest::newRow("right password, Return") << "admin123" << true << true;
    }
    void loginThroughTheDialog()
    {
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        QFETCH(bool, byReturn);
        // Every simulated camera exports its run data when it logs in; the settings as they
        // were afterwards, or the next login would export into a folder that is gone.
        QTemporaryDir exportFolder;
        const QLocalCfg::DataExportMap exportsBefore = *QLocalCfg::GetInstance()->GetDataExportInfo();
        const auto restoreExports = qScopeGuard([exportsBefore] {
            *QLocalCfg::GetInstance()->GetDataExportInfo() = exportsBefore;
            qDeleteAll(QDataExportProcess::Processes());
            QDataExportProcess::Processes().clear();
        });
        DATA_EXPORT_INFO exportInfo;
        exportInfo.nState = 2;
        exportInfo.strFolder = exportFolder.path();
        for (int i = 1; i <= 5; ++i)
            QLocalCfg::GetInstance()->SetDataExportInfo(QStringLiteral("SIM000000%1").arg(i), exportInfo);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const int chosen = withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            panel->RoleCombo()->setCurrentIndex(0);
            QTest::keyClicks(panel->PasswordEdit(), password);
            if (byReturn)
                QTest::keyClick(panel->PasswordEdit(), Qt::Key_Return);
            else
                QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000))
                QTest::qFail("the login did not end", __FILE__, __LINE__);
            QCoreApplication::processEvents();
        });
        QVERIFY(chosen >= 0);
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList().contains(chosen), loggedIn);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), loggedIn ? chosen : -1);
        QCOMPARE(w.CameraCombo()->count(), loggedIn ? 1 : 0);
        QCOMPARE(w.RoleMenuButton()->isHidden(), !loggedIn);
        // A refused login shows its reason in the dialog, not in a message box.
        QCOMPARE(TVNCustomTest::Messages().size(), 0);
        QCOMPARE(w.LoginWindow()->LoginOptWidget()->ErrorLabel()->text().isEmpty(), loggedIn);
        if (loggedIn)
            QCOMPARE(w.RoleMenuButton()->toolTip(), QString("Administrator"));
        // A login takes up the camera's stored run-data export setting.
        const QString serial = w.LoginWindow()->GetDeviceInfo().serial();
        QDataExportProcess* process = QDataExportProcess::Find(serial);
        QCOMPARE(process != nullptr, loggedIn);
        if (process)
            QCOMPARE(process->GetFolder(), exportFolder.path());
    }

    // The FTP service asked for by the settings cannot start at a login (its port is taken): the
    // window says why once the login dialog has gone, over the main window; the choice stays
    // stored, and the next login starts it.
    void ftpThatCannotStartAtLoginIsSaid()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        const int port = holder.serverPort();
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetFtpPort(port);
        cfg->SetFtpEnable(true);
        QVERIFY(cfg->SaveCfg());
        // Later tests log in without the service, also when this one fails half-way.
        const auto off = qScopeGuard([cfg] {
            ZeFtpServerWidget::StopFtpServer();
            cfg->SetFtpEnable(false);
            cfg->SaveCfg();
            // The login through the dialog took up the camera's run-data export.
            qDeleteAll(QDataExportProcess::Processes());
            QDataExportProcess::Processes().clear();
        });
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        bool dialogUp = true;
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            dialogUp = w.LoginWindow()->isVisible();
            return 1;
        });
        bool loggedIn = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) { loggedIn = logIn(panel, "admin123"); });
        QVERIFY(loggedIn);
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
        const QString reason = QString("Port %1 is already in use by another program.").arg(port);
        QTRY_COMPARE(messagesContaining(reason).size(), 1);
        const auto said = messagesContaining(reason);
        QCOMPARE(said.first().text, QString("Creating FTP service failed."));
        QCOMPARE(said.first().parent.data(), static_cast<QWidget*>(&w));
        QVERIFY(!dialogUp);
        QVERIFY(cfg->GetFtpEnable());
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Enable").toBool(), true);

        holder.close();
        TVNCustomTest::Reset();
        QVERIFY(SimCameras::Login(2, "Admin"));
        w.OnSigLogin(2);
        QVERIFY(ZeFtpServerWidget::IsFtpServerRunning());
        QCOMPARE(ZeFtpServerWidget::CurrentServer()->serverPort(), port);
        QCoreApplication::processEvents();
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // The run-data export fails on a full disk while the user looks at the run page: the window
    // says so once, with the system's reason, however many results fail after it.
    void runDataExportOnAFullDiskIsSaidOnce()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        const QString key = QStringLiteral("SIM0000001");
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(folder.filePath(key)));
        QVERIFY(QFile::link("/dev/full", folder.filePath(key + "/0.csv")));
        DATA_EXPORT_INFO exportInfo;
        exportInfo.nState = 2;
        exportInfo.strFolder = folder.path();
        for (int i = 1; i <= 5; ++i)
            QLocalCfg::GetInstance()->SetDataExportInfo(QStringLiteral("SIM000000%1").arg(i), exportInfo);
        const auto off = qScopeGuard([] {
            qDeleteAll(QDataExportProcess::Processes());
            QDataExportProcess::Processes().clear();
            for (int i = 1; i <= 5; ++i)
                QLocalCfg::GetInstance()->SetDataExportInfo(QStringLiteral("SIM000000%1").arg(i),
                                                           DATA_EXPORT_INFO{0, QDataExportProcess::DefaultFolder()});
        });
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        bool loggedIn = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) { loggedIn = logIn(panel, "admin123"); });
        QVERIFY(loggedIn);
        const QString serial = w.LoginWindow()->GetDeviceInfo().serial();
        QCOMPARE(serial, key);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(YdUtilInteface::GetCurrentCameraIndex());
        QVERIFY(camera != nullptr && camera->RunOnce());
        QVERIFY(QTest::qWaitFor([&] {
            SOLUTION_RESULT result;
            return camera->GetLastSolutionResult(&result) && !result.strSchemeName.isEmpty();
        }, 10000));
        QByteArray param = key.toUtf8();
        for (int i = 0; i < 3; ++i)
            YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_RUN_ONCE, param.data());
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
        QVERIFY(QTest::qWaitFor([&] { return !messagesContaining(reason).isEmpty(); }, 5000));
        QTest::qWait(100);
        const auto said = messagesContaining(reason);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.contains(QDir::toNativeSeparators(folder.path())), qPrintable(said.first().text));
        // The reason ends its sentence before the next one begins.
        QVERIFY2(said.first().text.contains(reason + ".\n"), qPrintable(said.first().text));
        QVERIFY(QDataExportProcess::Find(key)->LostResults() >= 3);
    }

    // Remembered passwords lost at start are said in the login panel, whatever took them: a key
    // whose bytes changed (set aside), a key file that was deleted (a new one is made, nothing
    // is set aside), a damaged file of remembered logins (set aside).
    void rememberedPasswordLostIsSaid_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("keysAside");
        QTest::addColumn<int>("filesAside");
        QTest::addColumn<QString>("why");
        QTest::newRow("key bytes changed") << "key bytes" << 1 << 0 << "The key of the remembered passwords was damaged";
        QTest::newRow("key deleted") << "key deleted" << 0 << 0 << "The key of the remembered passwords was missing";
        QTest::newRow("file damaged") << "file" << 0 << 1 << "The file of remembered logins was damaged; it was kept as ";
    }
    void rememberedPasswordLostIsSaid()
    {
        QFETCH(QString, damage);
        QFETCH(int, keysAside);
        QFETCH(int, filesAside);
        QFETCH(QString, why);
        const QDir data(ZRNInterface::programDataPath());
        const auto aside = [&](const char* pattern) { return data.entryList({QLatin1String(pattern)}, QDir::Files); };
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : aside("LocalLoginInfo.*.damaged-*"))
                QFile::remove(data.filePath(name));
        });
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(logins->SaveLoginInfo());
        QFile file(damage == "file" ? LocalLoginInfo::FilePath() : LocalLoginInfo::SecretFilePath());
        if (damage == "key deleted") {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            for (int i = 20; i < 28; ++i)
                bytes[i] = char(bytes.at(i) ^ 0x5A);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
            file.close();
        }
        // The start of the client.
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
        QCOMPARE(aside("LocalLoginInfo.key.damaged-*").size(), keysAside);
        QCOMPARE(aside("LocalLoginInfo.bin.damaged-*").size(), filesAside);

        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString word;
        QString tip;
        QString typed = QStringLiteral("<none>");
        bool loggedIn = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            word = panel->ErrorLabel()->text();
            tip = panel->ErrorLabel()->toolTip();
            typed = panel->PasswordEdit()->text();
            loggedIn = logIn(panel, "admin123");
        });
        QCOMPARE(word, QString("Remembered password lost: enter it again."));
        QVERIFY2(tip.startsWith(why), qPrintable(tip));
        QCOMPARE(typed, QString());
        QVERIFY(loggedIn);
        QCOMPARE(aside("LocalLoginInfo.key.damaged-*").size(), keysAside);
    }

    // Switch Role remembers the new role's password once the camera took it (replacing one it may
    // no longer take); the other roles keep theirs.
    void switchRoleRemembersTheNewRolesPassword_data()
    {
        QTest::addColumn<QString>("before");   // Technician's remembered password before the switch
        QTest::newRow("not remembered") << "";
        QTest::newRow("remembered, outdated") << "tech0000";
    }
    void switchRoleRemembersTheNewRolesPassword()
    {
        QFETCH(QString, before);
        forgetRememberedLogins();
        if (!before.isEmpty()) {
            QVERIFY(LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), before, 2));
            QVERIFY(LocalLoginInfo::GetInstance()->SetLastLoginRole("SIM0000001", 1));
        }
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            auto* dialog = static_cast<SwitchUserRoleDlg*>(window);
            dialog->RoleCombo()->setCurrentText(QStringLiteral("Technician"));
            QTest::keyClicks(dialog->PasswordEdit(), QStringLiteral("tech1234"));
            QTest::keyClick(dialog, Qt::Key_Return);
            return -1;
        });
        w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN), 20000);
        QCOMPARE(rememberedPassword(serial, 2), QStringLiteral("tech1234"));
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        // Kept in the file: the next start finds it.
        LocalLoginInfo::DestroyInstance();
        QVERIFY(LocalLoginInfo::GetInstance()->LoadLoginInfo());
        QCOMPARE(rememberedPassword(serial, 2), QStringLiteral("tech1234"));
        QCOMPARE(LocalLoginInfo::GetInstance()->GetLastLoginRole("SIM0000001"), 2);
    }

    // A changed password is forgotten for the role it was changed for, even when the login did not
    // remember it; the other roles' remembered passwords stay.
    void passwordChangeForgetsOnlyThatRole()
    {
        forgetRememberedLogins();
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        QVERIFY(!rememberedPassword(serial, 1).isEmpty());
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(YdControlManager::Instance()->GetDevice(1) == nullptr, 20000);
        QCOMPARE(logInAs(w, 2, QStringLiteral("tech1234"), false), serial);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            auto* dialog = static_cast<ModifyPassword*>(window);
            QTest::keyClicks(dialog->OldEdit(), QStringLiteral("tech1234"));
            QTest::keyClicks(dialog->NewEdit(), QStringLiteral("Tech5678"));
            QTest::keyClicks(dialog->ConfirmEdit(), QStringLiteral("Tech5678"));
            dialog->cOnOKClicked();
            return -1;
        });
        w.FindMenuAction(VextraClient::ActChangePassword)->trigger();
        QVERIFY(!TVNCustomTest::Messages().isEmpty());
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Change password success! Please login again"));
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        QCOMPARE(rememberedPassword(serial, 2), QString());
    }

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

    // A settings file that cannot be read (a folder in its place) is said at start with the
    // system's reason; the saves a login makes without the user changing anything are not
    // reported as a changed setting that could not be saved.
    void unreadableSettingsAreSaidAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a link to /dev/null") << "null" << "Not a regular file but a link to /dev/null";
        QTest::newRow("a named pipe") << "fifo" << "Not a regular file but a named pipe";
    }
    void unreadableSettingsAreSaidAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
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
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QString("The settings file %1 could not be read: %2.\nEvery setting is at its default, and changed "
                         "settings are not kept: the file is left as it is.")
                     .arg(QDir::toNativeSeparators(path), reason));

        TVNCustomTest::Reset();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QCoreApplication::processEvents();
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(TVNCustomTest::Messages().value(0).text));
        QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "null");
    }

    // A remembered password that cannot be written is said when it happens, with the system's
    // reason, not found missing at the next start.
    void rememberedPasswordNotWrittenIsSaid()
    {
        forgetRememberedLogins();
        const QString path = LocalLoginInfo::FilePath();
        const auto tidy = qScopeGuard([&] {
            QDir(path).removeRecursively();
            forgetRememberedLogins();
        });
        // Where the file should go there is a folder: the write fails, for root too.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        QVERIFY2(QTest::qWaitFor([] { return !messagesContaining("remembered logins").isEmpty(); }, 5000),
                 "the message about the remembered login that was not written");
        const QList<TVNCustomTest::MessageRecord> said = messagesContaining("remembered logins");
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.startsWith(QString("The remembered logins could not be saved to %1: ")
                                                  .arg(QDir::toNativeSeparators(path))),
                 qPrintable(said.first().text));
        QVERIFY2(!said.first().text.contains("Unknown error"), qPrintable(said.first().text));
        QVERIFY2(said.first().text.endsWith(".\nA password remembered or forgotten now counts only until the client is "
                                            "closed."),
                 qPrintable(said.first().text));
        // It still counts for this session.
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
    }

    // A second client on the same user's folders and the same simulated cameras' data (another
    // window of the user): it says so at start and writes none of it, so that nothing it changes
    // undoes what the first client changed; its own changes count while it runs.
    void secondClientOnTheSameDataWritesNothing()
    {
        QTemporaryDir cameras;
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        ClientDataLock::Release();
        const auto tidy = qScopeGuard([] {
            qunsetenv("YDSIM_DATA");
            YdSimWorld::Instance().Reset();
            QLocalCfg::DestroyInstance();
            ClientDataLock::Release();
            forgetRememberedLogins();
        });
        // The first client holds them.
        SysPort::FolderLock settingsHeld(ZRNInterface::programDataPath());
        SysPort::FolderLock dataHeld(ZRNInterface::userDataPath());
        SysPort::FolderLock camerasHeld(cameras.path());
        QVERIFY(settingsHeld.Acquire() && dataHeld.Acquire() && camerasHeld.Acquire());
        qputenv("YDSIM_DATA", cameras.path().toLocal8Bit());
        YdSimWorld::Instance().Restart();
        const auto contents = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        };
        const QByteArray settings = contents(QLocalCfg::CfgFilePath());
        const QByteArray logins = contents(LocalLoginInfo::FilePath());

        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY2(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 5000), "the notice of the data in use");
        const QString said = TVNCustomTest::Messages().first().text;
        QVERIFY2(said.startsWith(QString("Another QX-Kavrin window is using this user's settings and data (%1, %2).\n")
                                     .arg(QDir::toNativeSeparators(ZRNInterface::programDataPath()),
                                          QDir::toNativeSeparators(ZRNInterface::userDataPath()))),
                 qPrintable(said));
        QVERIFY2(said.contains(QString("\n\nThe simulated cameras' data in %1 is in use by another client.\n")
                                   .arg(QDir::toNativeSeparators(cameras.path()))),
                 qPrintable(said));

        TVNCustomTest::Reset();
        const QString serial = logInAs(w, 1, QStringLiteral("admin123"), true);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(YdUtilInteface::GetCurrentCameraIndex());
        QVERIFY(camera != nullptr);
        QVERIFY(camera->SetIntValue("LineBackTime", 42));
        QLocalCfg::GetInstance()->SetAddCameraIP(QStringLiteral("127.1.1.77"));
        QVERIFY(!QLocalCfg::GetInstance()->SaveCfg());
        QCoreApplication::processEvents();
        // Nothing written, and nothing more to say than at start.
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(TVNCustomTest::Messages().value(0).text));
        QCOMPARE(contents(QLocalCfg::CfgFilePath()), settings);
        QCOMPARE(contents(LocalLoginInfo::FilePath()), logins);
        QCOMPARE(QDir(cameras.path()).entryList({"SIM*"}, QDir::Files), QStringList());
        // What this window changed counts while it runs.
        QCOMPARE(rememberedPassword(serial, 1), QStringLiteral("admin123"));
        QCOMPARE(QLocalCfg::GetInstance()->GetAddCameraIP(), QStringLiteral("127.1.1.77"));
    }

    // A setting the user changes reaches the file at once; when the disk refuses it the user is
    // told with the system's reason, and the setting still applies.
    void settingThatCannotBeWrittenIsSaid()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg->SaveCfg());
        const auto tidy = qScopeGuard([cfg] {
            LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailNone);
            for (const QString& key : cfg->GetStayTopCameras())
                cfg->SetStayTopCamera(key, false);
            cfg->SaveCfg();
        });
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString serial;
        QString said;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = tree != nullptr ? tree->findCameraItem(2) : nullptr;
            if (item == nullptr)
                return 0;
            serial = tree->getCameraSerial(item);
            tree->scrollToItem(item);
            const QPoint pos = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
            // The disk is full when the camera is pinned.
            LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailFlush);
            TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActStayTop));
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(tree->viewport(), &event);
            if (QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 5000))
                said = TVNCustomTest::Messages().first().text;
            return 0;
        });
        w.ShowLoginWindow();
        QVERIFY(!serial.isEmpty());
        QCOMPARE(said, QString("The changed setting could not be saved to %1: %2.\nIt applies until the client is closed.")
                           .arg(QDir::toNativeSeparators(QLocalCfg::CfgFilePath()),
                                QString::fromLocal8Bit(std::strerror(ENOSPC))));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QVERIFY(cfg->GetStayTopCameras().contains(serial));
        QVERIFY(!QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("StayTop/Cameras").toString().contains(serial));
    }

    void technicianRightsOfSimulatedCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(SimCameras::Login(2, "Technician"));
        w.OnSigLogin(2);
        QCOMPARE(w.RoleMenuButton()->toolTip(), QString("Technician"));
        const QStringList rights = YdControlManager::Instance()->GetDevice(2)->GetPermissionList().split(',');
        QCOMPARE(w.ToolButton(VextraClient::BtnCommunication)->isEnabled(), rights.contains("2"));
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraSettings)->isEnabled(), rights.contains("1"));
        QCOMPARE(w.ToolButton(VextraClient::BtnIOSettings)->isEnabled(), rights.contains("4"));
    }

    void closeLogsSimulatedCamerasOut()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QVERIFY(SimCameras::Login(3, "Admin"));
        w.OnSigLogin(3);
        QCOMPARE(w.CameraCombo()->count(), 2);

        TVNCustomTest::PushMessageAnswer(0);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList().size(), 2);

        TVNCustomTest::PushMessageAnswer(1);
        QVERIFY(!w.close());
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        // The cameras' sessions were ended: a new object must log in again.
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* again = YdControlManager::Instance()->CreateDevice(&record);
        QVERIFY(again != nullptr);
        QVERIFY(again->GetLoginRoleName().isEmpty());
    }

    // Whatever ends the login (the camera's reboot, a switch of role, a logout in Camera
    // Management), the main window takes the keyboard again once the windows that had it closed:
    // a login, Edit and the rename pencil, and what is typed lands in the name field.
    void keyboardBackAfterLoginEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("reboot") << "reboot";
        QTest::newRow("switch role") << "switch role";
        QTest::newRow("log out in Camera Management") << "logout";
    }
    void keyboardBackAfterLoginEnds()
    {
        QFETCH(QString, ending);
        forgetRememberedLogins();
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty());
        auto loggedOut = [] { return YdControlManager::Instance()->GetDeviceIndexList().isEmpty(); };
        auto cameraOnline = [](int index) {
            const std::shared_ptr<YdSimCamera> camera = YdSimWorld::Instance().CameraByIndex(index);
            std::lock_guard<std::mutex> lock(camera->mutex);
            return camera->online;
        };
        if (ending == "reboot") {
            // Camera Settings > More Settings > Reboot > OK.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* reboot = dialog->findChild<QPushButton*>(QStringLiteral("btnReboot"));
                if (reboot == nullptr)
                    return 0;
                TVNCustomTest::PushMessageAnswer(1);
                reboot->click();
                // Restarting: off the network for a while, which also ends any new session.
                QXK_WAIT_FOR(loggedOut() && !cameraOnline(1), "the camera's restart", 20000);
                return 0;
            });
            QTest::mouseClick(w.ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        } else if (ending == "switch role") {
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
                auto* dialog = static_cast<SwitchUserRoleDlg*>(window);
                dialog->RoleCombo()->setCurrentText(QStringLiteral("Technician"));
                QTest::keyClicks(dialog->PasswordEdit(), QStringLiteral("tech1234"));
                QTest::keyClick(dialog, Qt::Key_Return);
                return -1;
            });
            w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN), 20000);
        } else {
            // The logged-in camera's item: the list may have found more cameras meanwhile.
            const int loggedIn = YdUtilInteface::GetCurrentCameraIndex();
            withLoginPanel(w, [&](YdLoginOptWidget* panel) {
                QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
                QXK_WAIT_FOR(loggedOut(), "the logout", 20000);
            }, loggedIn);
        }
        if (ending != "switch role") {
            QVERIFY(loggedOut());
            // The rebooted camera may still be away from the list: any camera will do.
            QVERIFY(QTest::qWaitFor([&] { return !logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty(); }, 20000));
        }
        QTest::mouseClick(w.CentralWindow()->RunPage()->EditButton(), Qt::LeftButton);
        QTRY_VERIFY(w.CentralWindow()->IsEditPageShown());
        auto* rename = w.findChild<QPushButton*>(QStringLiteral("RenameScheme"));
        QVERIFY(rename != nullptr && rename->isVisible());
        QTest::mouseClick(rename, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        // The window's activation (a busy machine delivers it late) hands the keyboard on.
        const auto fieldHasKeys = [&w] {
            auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return focused != nullptr && w.SchemeNameEdit()->isAncestorOf(focused);
        };
        QXK_WAIT_FOR(fieldHasKeys(), "the name field to have the keyboard", 10000);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // As typed: to whatever has the keyboard.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Caps"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("Cap"));
    }
};

QTEST_MAIN(tst_MainWindowSim)
#include "tst_mainwindowsim.moc"
