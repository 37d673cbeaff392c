/*
 * Drives the VextraClient main window through Qt Test, building a fresh window in each test and
 * checking what the user would see. Cameras, their values, rights and the calls made on them come
 * from AppFixture. Dialogs, message boxes and opened URLs are read back from TVNCustomTest's
 * records. init and cleanup reset both between tests. Qt Test runs the private slots in the order
 * they are declared. The first three tests depend on that order: they run before any plug-in is
 * loaded, and the third loads it for every later test.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QResource>
#include <QTranslator>

#include "Registry.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "VextraClientRules.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdGatedDeviceControl.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdMessageDefine.h"
#include "YdMultiClient.h"
#include "ZRNInterface.h"
#include "helpers/AppFixtureAccess.h"

namespace {

// A main window whose title bar cannot be built.
class BrokenTitleBarClient : public VextraClient
{
protected:
    // Failing here makes Init report failure, which lets initFailureReleasesMembers check that the
    // central and login windows are left null afterwards.
    bool InitTitleBar() override { return false; }
};

// Reads the Language value stored under the uninstall key. languageSwitch expects "English" or
// "Chinese" here after each switch.
QString registryLanguage()
{
    // toString turns a missing value into an empty string, so a language that was never stored
    // fails the comparisons instead of crashing.
    return SysPort::Registry::Value(QString::fromLatin1(SysPort::kUninstallKey), QStringLiteral("Language")).toString();
}

// Collects the object name of every tool button id from 0 up to ToolButtonCount - 1.
QStringList buttonNames(VextraClient& w)
{
    QStringList names;
    for (int id = 0; id < VextraClient::ToolButtonCount; ++id)
        names << (w.ToolButton(id) != nullptr ? w.ToolButton(id)->objectName() : QStringLiteral("<none>"));
    return names;
}

} // namespace

// Every test creates its own VextraClient on the stack, so the window's destructor runs before the
// next test's init resets the fixture.
class tst_VextraClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Making the application folder the working directory lets relative paths, such as the rcc
        // file and the doc folder, resolve the same way wherever the test is started from.
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        // Later tests read TVNCustomTest's records of exec calls, messages and opened URLs, and
        // the fixed font keeps widget sizes, such as the 56-pixel title bar, stable.
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        // English is the starting language, so expected texts such as "Project" and "Not Connect
        // Camera" are in English until languageSwitch changes it.
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        // Whatever device-control plug-in lies in the application folder stays out of the first test.
        YdControlManager::Instance()->SetPluginBaseName(QStringLiteral("fixtures/NoSuchPlugin"));
    }
    void init()
    {
        TVNCustomTest::Reset();
        // Empty rectangles leave the screen as it is, except in windowGeometry, which sets its
        // own.
        SysPort::Test::SetScreen(QRect(), QRect());
        AppFixture::Reset();
    }
    void cleanup() { AppFixture::Reset(); }

    // Runs before the plug-in is loaded: without the cameras' plug-in the start says so over the
    // login dialog (which file, and why), and Log In and Add Camera say it again instead of doing
    // nothing.
    void saysTheCamerasPluginIsMissing()
    {
        // The plug-in must still be absent; if an earlier test had loaded one, the missing-plug-in
        // text would never be produced.
        QVERIFY(YdControlManager::Instance()->GetPlugin() == nullptr);
        // The load failure text must name the file and give the reason, and each of the three
        // later notices must match it exactly.
        const QString said = YdControlManager::LoadFailureText();
        QVERIFY2(said.contains(QStringLiteral("NoSuchPlugin")) && said.contains(QStringLiteral("the file is missing")),
                 qPrintable(said));
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QStringList atStart;
        QStringList onLogIn;
        QStringList onAdd;
        // Each call returns the messages since the previous call, as text followed by text2, and
        // then clears them, so each phase sees only its own notice.
        auto texts = [] {
            QStringList all;
            for (const TVNCustomTest::MessageRecord& record : TVNCustomTest::Messages())
                all << record.text + record.text2;
            TVNCustomTest::ClearMessages();
            return all;
        };
        // The answer runs while the login dialog is in its modal exec. QVERIFY cannot be used
        // inside a lambda that returns int, so failures are reported with qFail, and 0 becomes the
        // dialog's exec result.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            // The start's notice may arrive after the dialog opens, so this waits up to 20000 ms
            // for the first message.
            if (!QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 20000))
                QTest::qFail("the start's notice over the login dialog", __FILE__, __LINE__);
            atStart = texts();
            YdLoginWindow* login = w.LoginWindow();
            // No camera to choose, but Log In is there to say why.
            if (!login->LoginOptWidget()->LoginButton()->isEnabled())
                QTest::qFail("Log In offered without the plug-in", __FILE__, __LINE__);
            QTest::mouseClick(login->LoginOptWidget()->LoginButton(), Qt::LeftButton);
            onLogIn = texts();
            QTest::mouseClick(login->DeviceOptWidget()->AddButton(), Qt::LeftButton);
            onAdd = texts();
            return 0;
        });
        // ShowLoginWindow only returns after the pushed answer has run, so the three lists are
        // filled before they are compared.
        w.ShowLoginWindow();
        // Each phase must produce exactly one message, equal to the load failure text: not nothing
        // and not a repeat.
        QCOMPARE(atStart, QStringList{said});
        QCOMPARE(onLogIn, QStringList{said});
        QCOMPARE(onAdd, QStringList{said});
    }

    // Runs before the plug-in is loaded: the monitor, opened and closed without the cameras'
    // plug-in, hands back to the main window (the client ends only by the main window's close:
    // nothing shown would leave a process nobody can end).
    void monitorClosedWithoutPluginShowsTheMainWindow()
    {
        QVERIFY(YdControlManager::Instance()->GetPlugin() == nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        // Opening the monitor hides the main window, so closing the monitor is the only way back
        // to it.
        w.OnMultiCameraClicked();
        QVERIFY(w.MultiClient()->isVisible());
        QVERIFY(!w.isVisible());
        QVERIFY(w.MultiClient()->close());
        // QTRY waits for the main window to show again, since that may happen after close returns.
        QTRY_VERIFY2(w.isVisible(), "the main window shown again");
        QVERIFY(!w.MultiClient()->isVisible());
        // Multi-camera mode must be off again; otherwise later code would behave as if the monitor
        // were still in front.
        QVERIFY(!YdUtilInteface::IsMultiCameraMode());
    }

    // Runs first with the plug-in: the manager keeps a plug-in once it has one.
    void closeWithoutPluginClosesAtOnce()
    {
        QVERIFY(YdControlManager::Instance()->GetPlugin() == nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        // With no camera logged in, close must not ask for confirmation.
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // Loading the plug-in here makes it available to every later test, because the manager
        // keeps it.
        QVERIFY(AppFixture::Load());
    }

    void initBuildsTitleBarAndMenus()
    {
        VextraClient w;
        QVERIFY(w.Init());
        // Seven names for ids 0 to 6. Only ids 0 and 6 have empty object names; "MulitCamera" is
        // compared exactly as the code spells it.
        QCOMPARE(buttonNames(w), QStringList({QString(), "IOSetting", "CommunicationSetting", "CameraSetting",
                                              "RunManager", "MulitCamera", QString()}));
        QCOMPARE(w.ToolButton(VextraClient::BtnProject)->toolTip(), QString("Project"));
        // The camera management button has a tool tip but no text.
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraManagement)->text(), QString());
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraManagement)->toolTip(), QString("Camera Management"));
        QCOMPARE(w.cTitleBar()->height(), 56);
        // No camera yet: page hidden, everything but management and monitoring off, combo idle.
        QVERIFY(w.CentralWindow()->isHidden());
        QVERIFY(!w.EmptyHint()->isHidden());
        QVERIFY(w.EmptyHint()->text().contains("No camera is connected."));
        QVERIFY(!w.ToolButton(VextraClient::BtnProject)->isEnabled());
        QVERIFY(!w.ToolButton(VextraClient::BtnOperation)->isEnabled());
        QVERIFY(w.ToolButton(VextraClient::BtnMonitoring)->isEnabled());
        QVERIFY(w.ToolButton(VextraClient::BtnCameraManagement)->isEnabled());
        QVERIFY(!w.CameraCombo()->isEnabled());
        QCOMPARE(w.CameraCombo()->cCustomDisplayText(), QString("Not Connect Camera"));
        QVERIFY(w.RoleMenuButton()->isHidden());
        QVERIFY(w.ResUsageMenuButton()->isHidden());
        QVERIFY(!w.ResUsageMenuButton()->isEnabled());

        QMenu* moreMenu = w.MoreMenu();
        QVERIFY(w.findChild<QPushButton*>("MoreMenu") != nullptr);
        QStringList entries;
        for (QAction* a : moreMenu->actions())
            entries << (a->menu() != nullptr ? a->menu()->objectName() : a->objectName());
        QCOMPARE(entries, QStringList({"MoreLangMenu", "UserManualAction", "SystemSettingAction", "AboutAction"}));
        QList<int> ids;
        // Menu actions are looked up by their numeric data. All eight listed ids must be found,
        // and id 6 must not be.
        for (int id : {1, 2, 3, 4, 5, 13, 14, 15})
            if (w.FindMenuAction(id) != nullptr)
                ids << id;
        QCOMPARE(ids.size(), 8);
        QVERIFY(w.FindMenuAction(6) == nullptr);
        QVERIFY(w.findChild<QAction*>("EngAction")->isChecked());
        QVERIFY(!w.findChild<QAction*>("ChsAction")->isChecked());
    }

    void initFailureReleasesMembers()
    {
        BrokenTitleBarClient w;
        QVERIFY(!w.Init());
        QVERIFY(w.CentralWindow() == nullptr);
        QVERIFY(w.LoginWindow() == nullptr);
    }

    void windowGeometry_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("maximized");
        // Centring: (1920 - 1366) / 2 = 277 and (1040 - 768) / 2 = 136. The result is centred in
        // the first rectangle given to SetScreen, at the origin, and not moved by the (40, 30)
        // offset of the second one.
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QRect(277, 136, 1366, 768) << false;
        // An available area exactly 1366x768 fits the window with no margin, so it is placed at 0,
        // 0 and does not open maximized.
        QTest::newRow("exactly 1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 768) << false;
        QTest::newRow("1280x720") << QSize(1280, 720) << QRect(QPoint(140, 18), QPoint(998, 684)) << true;
        // Only one pixel short in height, 767 against 768, is still enough to open maximized.
        QTest::newRow("wide but low") << QSize(1920, 767) << QRect(QPoint(211, 19), QPoint(1497, 728)) << true;
        // (1367 - 1366) / 2 and (769 - 768) / 2 both round down to 0 in integer division, so the
        // window stays at the origin.
        QTest::newRow("odd margins") << QSize(1367, 769) << QRect(0, 0, 1366, 768) << false;
    }
    void windowGeometry()
    {
        QFETCH(QSize, available);
        QFETCH(QRect, expected);
        QFETCH(bool, maximized);
        // The first rectangle sets the screen and the second the available geometry, both with the
        // row's size; only the second is offset.
        SysPort::Test::SetScreen(QRect(QPoint(0, 0), available), QRect(QPoint(40, 30), available));
        VextraClient w;
        QVERIFY(w.Init());
        QCOMPARE(w.geometry(), expected);
        // The minimum size equals the starting size, so the user cannot shrink the window below
        // it.
        QCOMPARE(w.minimumSize(), expected.size());
        // A small desktop opens maximized; restoring gives the rectangle above.
        w.ShowAtStart();
        QCOMPARE(w.isMaximized(), maximized);
        // normalGeometry is the rectangle restored after maximizing, and it must equal the initial
        // geometry.
        QCOMPARE(w.normalGeometry(), expected);
    }

    void roleGating_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("virtualCamera");
        QTest::addColumn<QString>("roleText");
        QTest::addColumn<int>("roleEntries");
        QTest::addColumn<bool>("communication");
        QTest::addColumn<bool>("cameraSettings");
        QTest::addColumn<bool>("ioSettings");
        // Admin gets all three gated buttons and three role-menu entries without any rights
        // string.
        QTest::newRow("Admin") << "Admin" << "" << false << "Administrator" << 3 << true << true << true;
        // A Technician with rights "1,4" gets camera and IO settings but not communication; right
        // "2" alone gives only communication.
        QTest::newRow("Technician 1,4") << "Technician" << "1,4" << false << "Technician" << 1 << false << true << true;
        QTest::newRow("Technician 2") << "Technician" << "2" << false << "Technician" << 1 << true << false << false;
        // "12,41" enables nothing, so the rights are compared as whole comma-separated entries and
        // not as substrings.
        QTest::newRow("Technician 12,41") << "Technician" << "12,41" << false << "Technician" << 1 << false << false
                                          << false;
        // Maintain and Operator stay without any gated button even with "1,2,4"; in these rows the
        // rights string only counts for Technician.
        QTest::newRow("Maintain") << "Maintain" << "1,2,4" << false << "Maintainer" << 1 << false << false << false;
        QTest::newRow("Operator") << "Operator" << "1,2,4" << false << "Operator" << 1 << false << false << false;
        QTest::newRow("virtual camera") << "Admin" << "" << true << "Administrator" << 3 << true << true << true;
    }
    void roleGating()
    {
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(bool, virtualCamera);
        QFETCH(QString, roleText);
        QFETCH(int, roleEntries);
        QFETCH(bool, communication);
        QFETCH(bool, cameraSettings);
        QFETCH(bool, ioSettings);
        // 9999 is the index this file uses for the virtual camera; every other row uses camera 3.
        const int camera = virtualCamera ? 9999 : 3;
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        // The virtual flag must be set before AddCamera and login, so the client sees it when the
        // camera logs in.
        AppFixture::SetValue(camera, "virtual", virtualCamera);
        QVERIFY(AppFixture::AddCamera(camera, role, rights));
        w.OnSigLogin(camera);
        // An operator always works in the multi-camera window (the gating below is that of the
        // hidden main window); closing it logs the operator out and the main window comes back
        // without a camera.
        const bool operatorRole = role == QLatin1String("Operator");
        QCOMPARE(w.MultiClient()->isVisible(), operatorRole);
        QCOMPARE(w.isVisible(), !operatorRole);

        QCOMPARE(w.ToolButton(VextraClient::BtnCommunication)->isEnabled(), communication);
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraSettings)->isEnabled(), cameraSettings);
        QCOMPARE(w.ToolButton(VextraClient::BtnIOSettings)->isEnabled(), ioSettings);
        QVERIFY(w.ToolButton(VextraClient::BtnProject)->isEnabled());
        QVERIFY(w.ToolButton(VextraClient::BtnOperation)->isEnabled());
        QVERIFY(w.ToolButton(VextraClient::BtnMonitoring)->isEnabled());
        // The name is the tool tip, and the text unless the title bar is short of room.
        QCOMPARE(w.RoleMenuButton()->toolTip(), roleText);
        QVERIFY(w.RoleMenuButton()->text().isEmpty() || w.RoleMenuButton()->text() == roleText);
        QVERIFY(!w.RoleMenuButton()->isHidden());
        QCOMPARE(w.RoleMenu()->actions().size(), roleEntries);
        QVERIFY(!w.CentralWindow()->isHidden());
        QVERIFY(w.EmptyHint()->isHidden());

        // Disabling takes every gated button off; enabling again never opens one a role lacks.
        // (For the operator as if the main window were in front: the monitor leaves it no camera.)
        if (operatorRole)
            YdUtilInteface::SetMultiCameraMode(0);
        w.SetToolButtonsEnabled(false);
        QVERIFY(!w.ToolButton(VextraClient::BtnCommunication)->isEnabled());
        QVERIFY(!w.ToolButton(VextraClient::BtnCameraSettings)->isEnabled());
        QVERIFY(!w.ToolButton(VextraClient::BtnIOSettings)->isEnabled());
        // Disabling the tool buttons leaves the camera combo enabled while it lists a camera.
        QVERIFY(w.CameraCombo()->isEnabled()); // it lists a camera
        w.SetToolButtonsEnabled(true);
        // Re-enabling restores exactly the role's gating, not every button.
        QCOMPARE(w.ToolButton(VextraClient::BtnCommunication)->isEnabled(), communication);
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraSettings)->isEnabled(), cameraSettings);
        QCOMPARE(w.ToolButton(VextraClient::BtnIOSettings)->isEnabled(), ioSettings);

        if (operatorRole) {
            // Mode 1 is restored before closing, so the close takes the monitor's path, which logs
            // the operator out.
            YdUtilInteface::SetMultiCameraMode(1);
            QVERIFY(w.MultiClient()->close());
            QVERIFY(w.isVisible());
            QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 0);
            QVERIFY(YdControlManager::Instance()->GetDevice(camera) == nullptr);
            // After that logout no device is left under this index and no camera is current (-1).
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        }
    }

    void toolButtonsOpenTheirWindows_data()
    {
        QTest::addColumn<bool>("virtualCamera");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("refused");
        // Ids follow the tool button order: 0 project, 2 communication, 4 operation and 6 camera
        // management, each opening the window named in its row.
        QTest::newRow("project") << false << 0 << "SchemeManagerWidget" << false;
        QTest::newRow("communication") << false << 2 << "CommunicationSettingDlg" << false;
        QTest::newRow("operation") << false << 4 << "YdRunningMgrWindow" << false;
        QTest::newRow("camera management") << false << 6 << "YdLoginWindow" << false;
        // The virtual camera refuses ids 1, 2 and 3 with a "Prompt" message and opens nothing, but
        // project and operation still open.
        QTest::newRow("virtual: IO settings") << true << 1 << "" << true;
        QTest::newRow("virtual: communication") << true << 2 << "" << true;
        QTest::newRow("virtual: camera settings") << true << 3 << "" << true;
        QTest::newRow("virtual: operation") << true << 4 << "YdRunningMgrWindow" << false;
        QTest::newRow("virtual: project") << true << 0 << "SchemeManagerWidget" << false;
        // Ids 7 and -1 lie outside the 0 to 6 range of buttons, so they must open nothing and show
        // no message.
        QTest::newRow("id 7") << false << 7 << "" << false;
        QTest::newRow("id -1") << false << -1 << "" << false;
    }
    void toolButtonsOpenTheirWindows()
    {
        QFETCH(bool, virtualCamera);
        QFETCH(int, id);
        QFETCH(QString, window);
        QFETCH(bool, refused);
        const int camera = virtualCamera ? 9999 : 5;
        VextraClient w;
        QVERIFY(w.Init());
        AppFixture::SetValue(camera, "virtual", virtualCamera);
        QVERIFY(AppFixture::AddCamera(camera, "Admin"));
        w.OnSigLogin(camera);
        // Clearing the records after login means only the click's own dialog and messages are
        // counted.
        TVNCustomTest::Reset();
        w.OnSigToolBarBtnClicked(id);
        // An empty window name expects no exec at all; otherwise exactly one exec of that window.
        QCOMPARE(TVNCustomTest::ExecLog(), window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(TVNCustomTest::Messages().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(TVNCustomTest::Messages().at(0).text,
                     QString("The Virtual Camera does not support this function."));
            QCOMPARE(TVNCustomTest::Messages().at(0).title, QString("Prompt"));
        }
    }

    void menuActionsOpenDialogs_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("window");
        // Each menu data value opens one dialog, recorded by its class name.
        QTest::newRow("system settings") << 4 << "SystemSettingDlg";
        QTest::newRow("about") << 5 << "QAboutDlg";
        QTest::newRow("change password") << 13 << "ModifyPassword";
        QTest::newRow("switch role") << 14 << "SwitchUserRoleDlg";
        QTest::newRow("role management") << 15 << "RoleManageDlg";
    }
    void menuActionsOpenDialogs()
    {
        QFETCH(int, data);
        QFETCH(QString, window);
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(AppFixture::AddCamera(1, "Admin"));
        w.OnSigLogin(1);
        TVNCustomTest::Reset();
        // FindMenuAction must find each id; the login just before makes the role-dependent entries
        // 13 to 15 available.
        w.FindMenuAction(data)->trigger();
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{window});
        // The language checks stay as they are.
        QVERIFY(w.FindMenuAction(VextraClient::ActEnglish)->isChecked());
        QVERIFY(!w.FindMenuAction(VextraClient::ActChinese)->isChecked());
    }

    void resourceUsage_data()
    {
        QTest::addColumn<QVariant>("mem");
        QTest::addColumn<QVariant>("mmz");
        QTest::addColumn<QVariant>("cpu");
        QTest::addColumn<bool>("buttonShown");
        QTest::addColumn<QStringList>("texts");
        // Readings are hundredths of a percent: 4567 shows as 45.67%, 100 as 1.00% and 1234 as
        // 12.34%.
        QTest::newRow("all read") << QVariant(4567) << QVariant(100) << QVariant(1234) << true
                                  << QStringList{"Memory Usage: 45.67%", "Smart Memory Usage: 1.00%",
                                                 "CPU Usage: 12.34%"};
        // A null QVariant is a failed read and shows "--". A reading of 0 still shows 0.00%, and
        // 10000 shows 100.00%.
        QTest::newRow("one read fails") << QVariant(0) << QVariant() << QVariant(10000) << true
                                        << QStringList{"Memory Usage: 0.00%", "Smart Memory Usage: --",
                                                       "CPU Usage: 100.00%"};
        // In these rows the button is hidden only when the memory reading is null; a failed
        // smart-memory reading still shows it.
        QTest::newRow("no memory feature") << QVariant() << QVariant(5) << QVariant(7) << false
                                           << QStringList{"Memory Usage: --", "Smart Memory Usage: 0.05%",
                                                          "CPU Usage: 0.07%"};
    }
    void resourceUsage()
    {
        QFETCH(QVariant, mem);
        QFETCH(QVariant, mmz);
        QFETCH(QVariant, cpu);
        QFETCH(bool, buttonShown);
        QFETCH(QStringList, texts);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(AppFixture::AddCamera(2, "Admin"));
        AppFixture::SetValue(2, "OtDeviceMemUsage", mem);
        AppFixture::SetValue(2, "OtDeviceMmzUsage", mmz);
        AppFixture::SetValue(2, "OtDeviceCpuUsage", cpu);
        w.OnSigLogin(2);
        QCOMPARE(!w.ResUsageMenuButton()->isHidden(), buttonShown);
        // The button stays enabled after login even when it is hidden.
        QVERIFY(w.ResUsageMenuButton()->isEnabled());

        auto shown = [&w] {
            return QStringList{w.findChild<QAction*>("MemoryUsageAction")->text(),
                               w.findChild<QAction*>("MmzUsageAction")->text(),
                               w.findChild<QAction*>("CPUUsageAction")->text()};
        };
        // Until the menu opens, nothing has been read, so all three entries show "--".
        QCOMPARE(shown(), QStringList({"Memory Usage: --", "Smart Memory Usage: --", "CPU Usage: --"}));
        emit w.ResUsageMenu()->aboutToShow();
        QCOMPARE(shown(), texts);
        // Opening the menu starts a 1000 ms poll, which closing the menu stops.
        QVERIFY(w.ResourceTimer()->isActive());
        QCOMPARE(w.ResourceTimer()->interval(), 1000);
        // Re-setting the texts (a language change) shows the same values.
        w.Retranslate();
        w.Retranslate();
        QCOMPARE(shown(), texts);
        // The poll follows the camera while the menu is open.
        AppFixture::SetValue(2, "OtDeviceCpuUsage", 2500);
        // The slot is called directly instead of waiting for the timer: 2500 becomes 25.00%.
        w.OnUpdateResUsageTimeOut();
        QCOMPARE(shown().at(2), QString("CPU Usage: 25.00%"));
        emit w.ResUsageMenu()->aboutToHide();
        QVERIFY(!w.ResourceTimer()->isActive());

        // Choosing an entry does nothing.
        TVNCustomTest::Reset();
        w.findChild<QAction*>("CPUUsageAction")->trigger();
        QVERIFY(TVNCustomTest::ExecLog().isEmpty());

        // Logging the camera out disables the button.
        w.OnSigLogout(2);
        QVERIFY(!w.ResUsageMenuButton()->isEnabled());
    }

    void languageSwitch()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QCOMPARE(registryLanguage(), QString("English"));
        QCOMPARE(QCoreApplication::translate("VextraClient", "Project"), QString("Project"));

        // Choosing Chinese must update the language in ZRNInterface, in TVNCustom and in the
        // registry, and swap the checks of the two exclusive language actions.
        w.FindMenuAction(VextraClient::ActChinese)->trigger();
        QCOMPARE(ZRNInterface::language(), QString("CH"));
        QCOMPARE(TVNCustom::language(), int(TVNCustom::LanguageChinese));
        QCOMPARE(registryLanguage(), QString("Chinese"));
        QVERIFY(w.FindMenuAction(VextraClient::ActChinese)->isChecked());
        QVERIFY(!w.FindMenuAction(VextraClient::ActEnglish)->isChecked());
        // The client's translation and Qt's own are installed, and the window follows.
        QCOMPARE(QCoreApplication::translate("VextraClient", "Project"), QString::fromUtf8("方案"));
        // The Qt translation must be installed too, so standard dialog buttons are translated.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
        // QTRY waits for the tool tip, since the window may only retranslate once the language
        // change has reached it.
        QTRY_COMPARE(w.ToolButton(VextraClient::BtnProject)->toolTip(), QString::fromUtf8("方案"));
        QCOMPARE(w.findChild<QMenu*>("MoreLangMenu")->title(), QString::fromUtf8("语言"));
        QCOMPARE(w.findChild<QAction*>("AboutAction")->text(), QString::fromUtf8("关于"));
        // The English entry keeps its English name in Chinese, so users can still find it.
        QCOMPARE(w.findChild<QAction*>("EngAction")->text(), QString("English"));
        QCOMPARE(w.CameraCombo()->cCustomDisplayText(), QString::fromUtf8("未连接相机"));

        // English again, also when English is already active.
        for (int pass = 0; pass < 2; ++pass) {
            w.FindMenuAction(VextraClient::ActEnglish)->trigger();
            QCOMPARE(ZRNInterface::language(), QString("ENG"));
            QCOMPARE(TVNCustom::language(), int(TVNCustom::LanguageEnglish));
            QCOMPARE(registryLanguage(), QString("English"));
            QVERIFY(w.FindMenuAction(VextraClient::ActEnglish)->isChecked());
            QVERIFY(!w.FindMenuAction(VextraClient::ActChinese)->isChecked());
            QCOMPARE(QCoreApplication::translate("VextraClient", "Project"), QString("Project"));
            QTRY_COMPARE(w.ToolButton(VextraClient::BtnProject)->toolTip(), QString("Project"));
        }
    }

    void userManualFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folder");
        QTest::newRow("CH") << "CH" << "User_Manual_QX-Kavrin_Chinese";
        QTest::newRow("ENG") << "ENG" << "User_Manual_QX-Kavrin_English";
    }
    void userManualFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, folder);
        VextraClient w;
        QVERIFY(w.Init());
        // The language is restored right after the trigger and before any check, so a failing
        // check cannot leave CH in place for later tests.
        ZRNInterface::setLanguage(language);
        w.FindMenuAction(VextraClient::ActUserManual)->trigger();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        QCOMPARE(TVNCustomTest::OpenedUrls().size(), 1);
        // Exactly one URL is opened: the index.html of the language's folder under doc in the
        // application folder.
        QCOMPARE(TVNCustomTest::OpenedUrls().at(0),
                 QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/doc/" + folder + "/index.html"));
        // The manual is shipped in the application folder, with its quick start.
        QFile manual(TVNCustomTest::OpenedUrls().at(0).toLocalFile());
        // The file must really exist and be readable, not just be named.
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(manual.readAll());
        QVERIFY(html.contains(language == QLatin1String("ENG") ? QStringLiteral("Quick start") : QStringLiteral("快速入门")));
        QVERIFY(html.contains(QStringLiteral("admin123")));
    }

    // With no program for web pages the user learns where the manual is and opens it by hand.
    void userManualWithoutProgramSaysWhere()
    {
        VextraClient w;
        QVERIFY(w.Init());
        TVNCustomTest::ClearMessages();
        // Making the URL open fail sends the client down the path that tells the user where the
        // manual is. It is reset before any check so that a failure here cannot affect later
        // tests.
        TVNCustomTest::SetOpenUrlResult(false);
        w.FindMenuAction(VextraClient::ActUserManual)->trigger();
        TVNCustomTest::SetOpenUrlResult(true);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        // The message gives the path with native separators, which the user can open by hand.
        const QString path = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                      + "/doc/User_Manual_QX-Kavrin_English/index.html");
        QVERIFY2(TVNCustomTest::Messages().first().text.contains(path), qPrintable(TVNCustomTest::Messages().first().text));
        QVERIFY(QFile::exists(path));
    }

    void doubleClickOnToolButtonDoesNotMaximize()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TVNCustomTitleBar* bar = w.cTitleBar();
        // Without a camera the project button is disabled, so the bar itself gets the clicks.
        QWidget* button = w.ToolButton(VextraClient::BtnProject);
        QVERIFY(!button->isEnabled());
        // The button's centre is mapped into the bar, so the double-click is sent to the bar at
        // the spot where the disabled button lies.
        const QPoint onButton = button->mapTo(bar, button->rect().center());
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, onButton);
        // A short wait lets any queued maximize happen before checking that none did.
        QTest::qWait(20);
        QVERIFY(!w.isMaximized());
        // An empty part of the bar still maximizes.
        const QPoint empty(bar->width() / 2 + 200, 4);
        QVERIFY(bar->childAt(empty) == nullptr || bar->childAt(empty)->inherits("QLabel"));
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
        QTRY_VERIFY(w.isMaximized());
    }

    void busRequestsGateButtons()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(AppFixture::AddCamera(4, "Admin"));
        w.OnSigLogin(4);
        // Running the current module must disable project and IO settings, and a stop request must
        // enable them again. No wait is needed, because the effect is checked right after each
        // broadcast.
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CURRENT_MODULE, nullptr);
        QVERIFY(!w.ToolButton(VextraClient::BtnProject)->isEnabled());
        QVERIFY(!w.ToolButton(VextraClient::BtnIOSettings)->isEnabled());
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN, nullptr);
        QVERIFY(w.ToolButton(VextraClient::BtnProject)->isEnabled());
        QVERIFY(w.ToolButton(VextraClient::BtnIOSettings)->isEnabled());
    }

    void cameraComboFollowsLogins()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(AppFixture::AddCamera(1, "Admin"));
        AppFixture::SetValue(1, "name", "Line A");
        w.OnSigLogin(1);
        QVERIFY(AppFixture::AddCamera(2, "Admin"));
        AppFixture::SetValue(2, "name", "Line B");
        w.OnSigLogin(2);
        QCOMPARE(w.CameraCombo()->count(), 2);
        // The camera logged in last becomes current, and with a current camera the combo shows no
        // custom text.
        QCOMPARE(w.CameraCombo()->currentText(), QString("Line B"));
        QCOMPARE(w.CameraCombo()->cCustomDisplayText(), QString());
        // The first camera's messages go to no window any more (the client's side of its
        // control object still hears them, to count its switches).
        auto* first = dynamic_cast<YdGatedDeviceControl*>(YdControlManager::Instance()->GetDevice(1));
        // Switching away must stop the first camera's control from forwarding to a window.
        QVERIFY(first != nullptr && !first->ClientListens());

        // Logging out a camera that is not current keeps the current one.
        w.OnSigLogout(1);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        QCOMPARE(w.CameraCombo()->count(), 1);
        // Logging out the current one leaves none current and the buttons off.
        QVERIFY(AppFixture::AddCamera(1, "Admin"));
        // Camera 1 is back in the fixture and in the combo, but not current, so logging out camera
        // 2 leaves the combo with an entry and nothing current.
        w.RefreshCameraCombo();
        w.OnSigLogout(2);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        // "Please Select" with the combo enabled means cameras are listed but none is current.
        // "Not Connect Camera" with it disabled means the combo is empty.
        QCOMPARE(w.CameraCombo()->cCustomDisplayText(), QString("Please Select"));
        QVERIFY(w.CameraCombo()->isEnabled());
        QVERIFY(!w.ToolButton(VextraClient::BtnProject)->isEnabled());
        QVERIFY(w.CentralWindow()->isHidden());
        QVERIFY(!w.EmptyHint()->isHidden());
        QVERIFY(w.RoleMenuButton()->isHidden());
        w.OnSigLogout(1);
        QCOMPARE(w.CameraCombo()->cCustomDisplayText(), QString("Not Connect Camera"));
        QVERIFY(!w.CameraCombo()->isEnabled());
    }

    void closeWithCamerasAsksFirst()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(AppFixture::AddCamera(1, "Admin"));
        QVERIFY(AppFixture::AddCamera(2, "Technician", "1"));
        w.OnSigLogin(1);

        // Cancel: everything stays.
        TVNCustomTest::PushMessageAnswer(0);
        // The close is refused, only the ask is shown, with 3 buttons, and no camera is logged
        // out.
        QVERIFY(!w.close());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).kind, QString("ask"));
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QString("Exit now?"));
        QCOMPARE(TVNCustomTest::Messages().at(0).title, QString("Prompt"));
        QCOMPARE(TVNCustomTest::Messages().at(0).buttons, 3);
        QVERIFY(w.isVisible());
        QVERIFY(!w.IsClosing());
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList().size(), 2);
        QVERIFY(AppFixture::Calls().filter("Logout").isEmpty());

        // OK: full images again, every camera logged out, then the window closes.
        TVNCustomTest::PushMessageAnswer(1);
        // Even when accepted, close returns false and only marks the window as closing. The window
        // hides later, after the cameras are logged out, which is why the next checks use QTRY.
        QVERIFY(!w.close());
        QVERIFY(w.IsClosing());
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        const QStringList calls = AppFixture::Calls();
        QVERIFY(calls.contains("1:SetReduceImage 0"));
        QVERIFY(calls.contains("2:SetReduceImage 0"));
        // Full images are set back on camera 1 before it logs out.
        QVERIFY(calls.indexOf("1:SetReduceImage 0") < calls.indexOf("1:Logout"));
        QVERIFY(calls.contains("2:Logout"));
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        // The message records are not cleared between the two closes, so the second close adds
        // exactly one message.
        QCOMPARE(TVNCustomTest::Messages().size(), 2);
    }

    void closeWhileSavingImagesKeepsWindow()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(AppFixture::AddCamera(1, "Admin"));
        w.OnSigLogin(1);
        // While images are being saved, close shows the save information dialog instead of the
        // exit question and keeps the window.
        AppFixture::SetSaving(true);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"CSaveImageInfoDlg"});
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // Saving is turned off again so later tests can close normally.
        AppFixture::SetSaving(false);
    }

    void destructorLeavesBusAndPlugin()
    {
        {
            VextraClient w;
            QVERIFY(w.Init());
            // A live window registers the image callback, sets itself as the main window and
            // listens on the bus. Destroying it must undo all three and clear TVNCustom's main
            // dialog.
            QVERIFY(AppFixture::ImageCallbackSet());
            QCOMPARE(YdUtilInteface::GetMainWindow(), static_cast<QWidget*>(&w));
            QVERIFY(YdListenManager::Instance()->Listeners(1).contains(&w));
        }
        QVERIFY(!AppFixture::ImageCallbackSet());
        QVERIFY(YdUtilInteface::GetMainWindow() == nullptr);
        QVERIFY(TVNCustom::mainDialog() == nullptr);
    }
};

QTEST_MAIN(tst_VextraClient)
#include "tst_vextraclient.moc"
