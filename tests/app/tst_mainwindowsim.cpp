#include <QtTest>

#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowLogin.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>

#include "TVNCustomLoadingDialog.h"

using namespace MainWindowLogin;

namespace {
int ExitAsks()
{
    int n = 0;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        n += m.kind == QLatin1String("ask") && m.text == QLatin1String("Exit now?") ? 1 : 0;
    return n;
}
} // namespace

// The main window against the simulated cameras of the device-control plug-in: logging in through
// the dialog, what a login starts (the FTP service, the run-data export), the role's rights,
// closing, and the keyboard once a login ends.
class tst_MainWindowSim : public Fixture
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

    // The run-data export fails while the user looks at the run page (its file a link to a device,
    // which is refused as no file of the export, at every result): the window says so once, with
    // the reason, however many results fail after it.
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
        const QString reason = QStringLiteral("Not a regular file but a link to /dev/full");
        QVERIFY(QTest::qWaitFor([&] { return !messagesContaining(reason).isEmpty(); }, 5000));
        QTest::qWait(100);
        const auto said = messagesContaining(reason);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().text.contains(QDir::toNativeSeparators(folder.path())), qPrintable(said.first().text));
        // The reason ends its sentence before the next one begins.
        QVERIFY2(said.first().text.contains(reason + ".\n"), qPrintable(said.first().text));
        QVERIFY(QDataExportProcess::Find(key)->LostResults() >= 3);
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
            answerSwitchRole(QStringLiteral("Technician"), QStringLiteral("tech1234"));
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
        if (!QXK_WAIT_FOR(fieldHasKeys(), "the name field to have the keyboard", 30000))
            return;
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // As typed: to whatever has the keyboard.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Caps"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("Cap"));
    }

    // Switch Role while the camera holds the logout or the login: the run's loading window says
    // what it waits for, the GUI thread sleeps between events (no loop of its own spinning), past
    // the bound a close of the main window asks "Exit now?" (Cancel: the wait goes on), and once
    // the camera answers the switch ends with its loading window gone.
    void switchRoleHeldInTheCamera_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("said");
        QTest::newRow("logout held") << "Logout" << "Logging out...";
        QTest::newRow("login held") << "Login" << "Switching Role...";
    }
    void switchRoleHeldInTheCamera()
    {
        QFETCH(QString, call);
        QFETCH(QString, said);
        forgetRememberedLogins();
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(!logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty());
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        YdSimWorld& world = YdSimWorld::Instance();
        const auto release = qScopeGuard([&world, call] {
            world.HoldCalls(call, false);
            TVNCustomLoadingDialog::SetAnswerBoundMs(0);
        });
        int blocks = 0;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &w,
                         [&blocks] { ++blocks; });
        // The steps run from a timer while the switch waits inside the menu's trigger.
        int step = 0;
        QString shown;
        QString failure;
        int blocksAtHold = 0;
        bool upAfterTheAsk = false;
        QElapsedTimer clock;
        QTimer steps;
        steps.setInterval(20);
        QObject::connect(&steps, &QTimer::timeout, [&] {
            // The switch's own window, whatever other work shows meanwhile (the project list's refresh).
            TVNCustomLoadingDialog* loading = nullptr;
            for (TVNCustomLoadingDialog* window : TVNCustomLoadingDialog::Windows()) {
                if (window->WorkText().startsWith(said))
                    loading = window;
            }
            if (clock.elapsed() > 30000) {
                failure = QStringLiteral("step %1 waited 30 s").arg(step);
                step = 4;
            } else if (step == 0 && world.HeldCallsWaiting(call) > 0) {
                shown = loading != nullptr ? loading->labelText() : QString();
                blocksAtHold = blocks;
                step = 1;
                clock.restart();
            } else if (step == 1 && clock.elapsed() >= 400) {
                step = 2;
                clock.restart();
            } else if (step == 2 && loading != nullptr && loading->IsPastBound()) {
                TVNCustomTest::PushMessageAnswer(0);
                QCloseEvent close;
                QCoreApplication::sendEvent(w.windowHandle(), &close);
                step = 3;
                clock.restart();
            } else if (step == 3 && ExitAsks() == 1) {
                upAfterTheAsk = TVNCustomLoadingDialog::AnyLoading() && w.isVisible();
                step = 4;
            }
            if (step == 4) {
                steps.stop();
                world.HoldCalls(call, false);
            }
        });
        world.HoldCalls(call, true);
        answerSwitchRole(QStringLiteral("Technician"), QStringLiteral("tech1234"));
        clock.start();
        steps.start();
        w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(shown.startsWith(said), qPrintable(QStringLiteral("the loading window said \"%1\"").arg(shown)));
        QVERIFY2(blocks > blocksAtHold + 2, "the GUI thread slept while the camera held the call");
        QVERIFY2(upAfterTheAsk, "the loading window and the main window after \"Exit now?\" was answered Cancel");
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(), "the loading window gone with the switch", 20000));
        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), int(USER_ROLE_TECHNICIAN));
        QCOMPARE(ExitAsks(), 1);
    }

    // A Switch Role that the camera refuses leaves the camera logged out, and the login window
    // that opens is about that camera and the role that was tried, whatever was clicked in it
    // before: the list chooses the camera the panel names, and the right password of the tried
    // role then logs in. In both languages.
    void failedSwitchRoleShowsItsCameraAndRole_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void failedSwitchRoleShowsItsCameraAndRole()
    {
        QFETCH(bool, chinese);
        forgetRememberedLogins();
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        const auto english = qScopeGuard([&w] { w.FindMenuAction(VextraClient::ActEnglish)->trigger(); });
        if (chinese) {
            w.FindMenuAction(VextraClient::ActChinese)->trigger();
            QCOMPARE(ZRNInterface::language(), QStringLiteral("CH"));
        }
        QVERIFY(!logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty());
        const int camera = YdUtilInteface::GetCurrentCameraIndex();
        YdLoginWindow* window = w.LoginWindow();
        YdLoginOptWidget* panel = window->LoginOptWidget();
        // the login window again: another camera clicked, Operator chosen, closed
        int other = -1;
        for (int index : {6, 2, 3}) {
            if (index == camera)
                continue;
            other = withLoginPanel(w, [](YdLoginOptWidget* shown) { shown->RoleCombo()->setCurrentIndex(3); }, index);
            if (other >= 0)
                break;
        }
        QVERIFY2(other >= 0, "another camera in the list");
        QCOMPARE(panel->GetDeviceInfo().index(), other);
        QCOMPARE(panel->RoleCombo()->currentText(), YdLoginOptWidget::GetRoleText(4));

        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* dialog) {
            auto* switching = static_cast<SwitchUserRoleDlg*>(dialog);
            switching->RoleCombo()->setCurrentText(SwitchUserRoleDlg::GetRoleText(2));
            QTest::keyClicks(switching->PasswordEdit(), QStringLiteral("tech9999"));
            QTest::keyClick(switching, Qt::Key_Return);
            return -1;
        });
        w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
        QVERIFY(QXK_WAIT_FOR(window->isVisible() && !panel->IsLoginThreadRunning(), "the login window after the refusal", 20000));
        QVERIFY(YdControlManager::Instance()->GetDevice(camera) == nullptr);
        QVERIFY(!panel->ErrorLabel()->text().isEmpty());
        QCOMPARE(panel->GetDeviceInfo().index(), camera);
        QCOMPARE(window->DeviceOptWidget()->GetCurrentCameraID(), camera);
        QTreeWidgetItem* chosen = window->DeviceOptWidget()->DeviceTree()->currentItem();
        QVERIFY(chosen != nullptr);
        QCOMPARE(chosen->data(0, YdDeviceTree::RoleIndex).toInt(), camera);
        QCOMPARE(panel->RoleCombo()->currentText(), YdLoginOptWidget::GetRoleText(2));

        QTest::keyClicks(panel->PasswordEdit(), QStringLiteral("tech1234"));
        QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(!panel->IsLoginThreadRunning() && YdUtilInteface::GetCurrentCameraIndex() == camera,
                             "the Technician's login", 20000));
        QCOMPARE(int(YdUtilInteface::GetLoginRole(camera)), int(USER_ROLE_TECHNICIAN));
        window->hide();
    }
};

QXK_CLIENT_TEST_MAIN(tst_MainWindowSim)
#include "tst_mainwindowsim.moc"
