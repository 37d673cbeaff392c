#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>

#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QSettings>
#include <QTcpServer>

#include "FtpServer.h"
#include "LocalLoginInfo.h"
#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdResultTypes.h"
#include "ZeFtpServerWidget.h"
#include "IYdDeviceControl.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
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
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"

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

    // Opens the login dialog over the window and clicks the first camera of its list; `then` runs
    // with the panel while the dialog is shown. The camera's index, -1 when there was none.
    static int withLoginPanel(VextraClient& w, const std::function<void(YdLoginOptWidget*)>& then)
    {
        int chosen = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr && item == nullptr; ++it) {
                if (tree->isCameraItem(*it))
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
        // Every simulated camera exports its run data when it logs in.
        QTemporaryDir exportFolder;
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
        qDeleteAll(QDataExportProcess::Processes());
        QDataExportProcess::Processes().clear();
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

    // A key of the right size whose bytes changed opens none of the remembered passwords: it is
    // set aside at start, and the login panel says why the password has to be typed again.
    void rememberedPasswordLostWithItsKeyIsSaid()
    {
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(logins->SaveLoginInfo());
        QFile key(LocalLoginInfo::SecretFilePath());
        QCOMPARE(key.size(), qint64(32));
        QVERIFY(key.open(QIODevice::ReadWrite));
        QByteArray bytes = key.readAll();
        for (int i = 8; i < 16; ++i)
            bytes[i] = char(bytes.at(i) ^ 0x5A);
        QVERIFY(key.seek(0));
        QCOMPARE(key.write(bytes), qint64(32));
        key.close();
        // The start of the client.
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
        const QStringList kept = QDir(ZRNInterface::programDataPath()).entryList({"LocalLoginInfo.key.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);

        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString word;
        QString typed = QStringLiteral("<none>");
        bool loggedIn = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            word = panel->ErrorLabel()->text();
            typed = panel->PasswordEdit()->text();
            loggedIn = logIn(panel, "admin123");
        });
        QCOMPARE(word, QString("Remembered password lost: enter it again."));
        QCOMPARE(typed, QString());
        QVERIFY(loggedIn);
        for (const QString& name : kept)
            QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(name));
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
                                                             "FTP service \\([^)]*Enable[^)]*\\)\\.$")),
                 qPrintable(QString(said.at(0).text).replace('\n', " | ")));
        QVERIFY2(said.at(1).text.startsWith("The software log store was damaged and none of its entries could be read. "
                                            "A new store was started. The damaged file is kept as " + store + ".damaged-"),
                 qPrintable(said.at(1).text));
        QCOMPARE(QEB_LOG_SetDatabaseFile(""), 0);
        QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(copies.first()));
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
};

QTEST_MAIN(tst_MainWindowSim)
#include "tst_mainwindowsim.moc"
