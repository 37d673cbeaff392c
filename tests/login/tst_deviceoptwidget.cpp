// The camera list panel against the simulated cameras.

#include <QtTest/QtTest>

#include <QContextMenuEvent>
#include <QResource>
#include <QScrollBar>
#include <QSettings>

#include "IYdDeviceControl.h"
#include "QLocalCfg.h"
#include "LoginTestSupport.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdDeviceInfoTree.h"
#include "YdDeviceOptWidget.h"
#include "TVNCustomRadioButton.h"
#include "YdDeviceTree.h"
#include "YdForceIPWidget.h"
#include "YdLoginOptWidget.h"
#include "YdMultiLoginDlg.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLabel.h"
#include "YdSimWorld.h"

namespace {

// Returns the state held in the record that GetDeviceInfo fills for the index, or -1 when the
// panel has no record for it, so a camera that left the list never compares equal to a real state.
int ItemState(YdDeviceOptWidget& panel, int index)
{
    QEB_STRUCT_DEVICE_INFO r;
    return panel.GetDeviceInfo(index, &r) ? r.state() : -1;
}

// Overwrites only the state inside the QEB_STRUCT_DEVICE_INFO stored under role 259 of the camera
// item, leaving the simulated camera and the control manager untouched, so the panel's next step
// sees a state that may contradict both. The index must name a listed camera: a missing item is
// dereferenced.
void SetItemState(YdDeviceTree* tree, int index, int state)
{
    QTreeWidgetItem* item = tree->findCameraItem(index);
    // The record comes out of the QVariant as a copy, so the new state only reaches the item once
    // setData stores it back.
    QEB_STRUCT_DEVICE_INFO r = item->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>();
    r.setState(state);
    item->setData(0, 259, QVariant::fromValue(r));
}

// Scrolls first so the centre of visualItemRect lies inside the viewport that receives the click;
// a scrolled-away item would be clicked at a point outside it.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Delivers a context-menu event directly instead of a right mouse press, with the local point and
// its global mapping; sendEvent is synchronous, so the tests read the menu and its effects as soon
// as this returns.
void RightClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QPoint pos = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
}

// Creates a control object through the manager from a record carrying only the index and logs it
// in with fixed credentials; false if creation or login fails. The object stays registered until
// cleanup removes it, which is how tests make the panel see a camera held by this client.
bool LogIn(int index)
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    return camera != nullptr && camera->Login("Admin", "admin123", false);
}

} // namespace

// Qt Test runs initTestCase once, then init, the test slot and cleanup around every test function
// and every data row.
class TstDeviceOptWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
        // Every test needs the simulated cameras, so without the plugin the whole class is skipped
        // rather than failing test by test.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        // Runs before each function and data row, so each starts from reset test hooks and a reset
        // simulated world.
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
    }
    void cleanup()
    {
        // Removes every control object left registered, by LogIn or by a login through the menu,
        // so the next test's panel does not find cameras already held.
        for (int index : YdControlManager::Instance()->GetDeviceIndexList())
            YdControlManager::Instance()->RemoveDevice(index);
    }

    void listsEverySimulatedCameraUnderItsInterface()
    {
        YdDeviceOptWidget panel(0);
        panel.RefreshDeviceList();
        YdDeviceTree* tree = panel.DeviceTree();
        int cameras = 0;
        // Walks every item but counts only camera items, checking for each that its parent
        // interface item names the record's interface and that GetCameraName returns the item
        // text.
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (!tree->isCameraItem(*it))
                continue;
            ++cameras;
            QEB_STRUCT_DEVICE_INFO r;
            // Role 258 of a camera item holds the index that GetDeviceInfo looks up.
            QVERIFY(panel.GetDeviceInfo((*it)->data(0, 258).toInt(), &r));
            QCOMPARE((*it)->parent()->text(0), r.nicName());
            QCOMPARE(panel.GetCameraName(r.index()), (*it)->text(0));
        }
        // The simulated world lists four cameras; an unknown index then yields an empty name,
        // interface 1 is eth0 and interface 99 is not found.
        QCOMPARE(cameras, 4);
        QCOMPARE(panel.GetCameraName(4711), QString());
        QEB_NETWORK nic;
        QVERIFY(panel.GetNetworkInfo(1, &nic));
        QCOMPARE(QByteArray(nic.szName), QByteArray("eth0"));
        QVERIFY(!panel.GetNetworkInfo(99, &nic));
    }

    void selectingFillsTheInformationRows()
    {
        YdDeviceOptWidget panel(0);
        // The size the login dialog gives the panel (see the scroll-bar data), shown so the clicks
        // land on laid-out items.
        panel.resize(392, 604);
        panel.show();
        panel.RefreshDeviceList();
        QSignalSpy changed(&panel, &YdDeviceOptWidget::SigChangedItem);
        YdDeviceTree* tree = panel.DeviceTree();
        QTreeWidgetItem* item = tree->findCameraItem(2);
        ClickItem(tree, item);
        // One click emits SigChangedItem exactly once, carrying the camera index, and the
        // information rows then mirror that camera's record.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
        QCOMPARE(panel.GetCurrentCameraID(), 2);
        QEB_STRUCT_DEVICE_INFO r;
        QVERIFY(panel.GetDeviceInfo(2, &r));
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowName)->text(1), QString("Station_B"));
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowSerial)->text(1), r.serial());
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowNic)->text(1), r.nicName());
        // Simulated addresses are loopback, so only the prefix is checked; the tool tip carries
        // the same text as the cell.
        QVERIFY(panel.InfoItem(YdDeviceOptWidget::RowIp)->text(1).startsWith("127."));
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowIp)->toolTip(1), panel.InfoItem(YdDeviceOptWidget::RowIp)->text(1));
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowModel)->text(1), r.modelName());
        QVERIFY(!panel.InfoItem(YdDeviceOptWidget::RowVersion)->isHidden());
        QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowMaker)->text(0), QString("Manufacturer"));
        // Camera 2 has not been logged in by this client, so its IP pencil is enabled.
        QVERIFY(panel.IpButton(YdDeviceOptWidget::RowIp)->isEnabled());
        // A camera without a user-defined name shows "--".
        ClickItem(tree, tree->findCameraItem(1));
        // Whether camera 1 has a user-defined name depends on the simulation, so the placeholder
        // is only checked when its record has none.
        if (tree->findCameraItem(1)->data(0, 259).value<QEB_STRUCT_DEVICE_INFO>().userName().isEmpty())
            QCOMPARE(panel.InfoItem(YdDeviceOptWidget::RowName)->text(1), QString("--"));
        changed.clear();
        // An interface keeps the rows as they were; the current camera becomes none.
        ClickItem(tree, tree->findItem(1, YdDeviceTree::TypeNetwork));
        QCOMPARE(changed.count(), 1);
        // Selecting an interface item reports -1, yet the serial row stays visible with the
        // previous camera's data.
        QCOMPARE(changed.takeFirst().at(0).toInt(), -1);
        QVERIFY(!panel.InfoItem(YdDeviceOptWidget::RowSerial)->isHidden());
    }

    // The login dialog's dark panel and the monitor's narrow Camera Management list, each at the
    // size it has there: every simulated camera's name whole, and scroll bars in the client's
    // colours (their groove), not the desktop's.
    void listsShowWholeNamesAndOwnScrollBars_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("groove");
        // Each row pairs a mode with the size its host gives the panel and the groove colour
        // expected there, compared as one exact pixel.
        QTest::newRow("login dialog") << int(YdDeviceOptWidget::ModeLoginDialog) << QSize(392, 604) << QColor("#161A20");
        QTest::newRow("camera management") << int(YdDeviceOptWidget::ModeMultiCamera) << QSize(315, 600)
                                           << QColor("#F0F1F3");
    }
    void listsShowWholeNamesAndOwnScrollBars()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        QFETCH(QColor, groove);
        YdDeviceOptWidget panel(mode);
        panel.setFixedSize(size);
        panel.show();
        // Waits until the window is exposed so layout and font metrics are final before widths are
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.RefreshDeviceList();
        YdDeviceTree* tree = panel.DeviceTree();
        // Expanding everything gives every camera item a real visual rect; a collapsed child would
        // measure as zero width and fail.
        tree->expandAll();
        int cameras = 0;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (!tree->isCameraItem(*it))
                continue;
            ++cameras;
            // Text advance plus icon width plus an 8-pixel allowance; for example a 120-pixel name
            // with a 16-pixel icon needs 144, which must not exceed the item's rect width.
            const int needed = tree->fontMetrics().horizontalAdvance((*it)->text(0)) + tree->iconSize().width() + 8;
            QVERIFY2(needed <= tree->visualItemRect(*it).width(),
                     qPrintable(QString("%1: %2 > %3").arg((*it)->text(0)).arg(needed).arg(tree->visualItemRect(*it).width())));
        }
        QCOMPARE(cameras, 4);

        // Too short for its rows, each list scrolls; the groove below the handle shows.
        ClickItem(tree, tree->findCameraItem(1));
        for (QTreeWidget* list : {static_cast<QTreeWidget*>(tree), static_cast<QTreeWidget*>(panel.InfoTree())}) {
            // At 50 pixels both lists are shorter than their rows; QTRY waits because the scroll
            // bar becomes visible only after a layout pass in the event loop.
            list->setFixedHeight(50);
            QScrollBar* bar = list->verticalScrollBar();
            QTRY_VERIFY2(bar->isVisible(), qPrintable(list->objectName()));
            // With the handle at the top, a point two pixels above the bar's bottom edge, at
            // mid-width, lies on the groove rather than the handle.
            bar->setValue(0);
            const QImage shot = bar->grab().toImage();
            QCOMPARE(shot.pixelColor(bar->width() / 2, bar->height() - 2), groove);
        }
    }

    // Before each refresh the items follow the control objects this client holds.
    void stateCorrection_data()
    {
        QTest::addColumn<int>("itemState");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("expected");
        // Items claiming 31 or 32 with no control object fall back to 28; an item at 28 with an
        // object rises to 31; 31 with an object stays.
        QTest::newRow("31 without object") << 31 << false << 28;
        QTest::newRow("32 without object") << 32 << false << 28;
        QTest::newRow("28 with object") << 28 << true << 31;
        QTest::newRow("31 with object") << 31 << true << 31;
    }
    void stateCorrection()
    {
        QFETCH(int, itemState);
        QFETCH(bool, loggedIn);
        QFETCH(int, expected);
        YdDeviceOptWidget panel(0);
        // The first refresh builds the items SetItemState needs; the login comes before the
        // overwrite so the written state contradicts or matches the object.
        panel.RefreshDeviceList();
        if (loggedIn)
            QVERIFY(LogIn(1));
        SetItemState(panel.DeviceTree(), 1, itemState);
        panel.RefreshDeviceList();
        QCOMPARE(ItemState(panel, 1), expected);
        // qWait(0) runs the pending events once, so whatever the first refresh queued is handled
        // before the second refresh, which must keep the corrected state.
        QTest::qWait(0);
        panel.RefreshDeviceList(); // and again after discovery answered
        QCOMPARE(ItemState(panel, 1), expected);
    }

    // The shown camera's IP pencils follow its state whenever it changes, without selecting it
    // again: logged out by another window (the monitor) and the list refreshed as the login dialog
    // shows, and not greyed by the state of another camera.
    void ipPencilsFollowTheShownCamera_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("logged out elsewhere, list refreshed") << "logout";
        QTest::newRow("another camera logged in") << "other";
    }
    void ipPencilsFollowTheShownCamera()
    {
        QFETCH(QString, change);
        YdDeviceOptWidget panel(0);
        panel.show();
        // Camera 1 is logged in by this client and then selected, so its IP pencil starts greyed.
        QVERIFY(LogIn(1));
        panel.RefreshDeviceList();
        panel.SelectCamera(1);
        QVERIFY(!panel.IpButton(YdDeviceOptWidget::RowIp)->isEnabled());
        // Dropping the object only ends this client's hold; the item still shows the old state
        // until a refresh or SetCameraItemState changes it.
        YdControlManager::Instance()->RemoveDevice(1);
        if (change == "logout") {
            panel.RefreshDeviceList();
        } else {
            // In this row camera 1 is set back explicitly and camera 2 marked logged in, so camera
            // 1's pencils must react only to camera 1.
            panel.SetCameraItemState(1, QEB_DEV_STATE_AVAILABLE);
            panel.SetCameraItemState(2, QEB_DEV_STATE_LOGGED_IN);
        }
        QCOMPARE(ItemState(panel, 1), int(QEB_DEV_STATE_AVAILABLE));
        // Neither path reselects: camera 1 stays the current camera and its pencils must re-enable
        // on their own.
        QCOMPARE(panel.GetCurrentCameraID(), 1);
        // All three address rows are checked; the failure message names the row whose pencil
        // stayed grey.
        for (int row : {YdDeviceOptWidget::RowIp, YdDeviceOptWidget::RowMask, YdDeviceOptWidget::RowGateway})
            QVERIFY2(panel.IpButton(row)->isEnabled(), qPrintable(QString("pencil of row %1").arg(row)));
        // And grey again once it is logged in from elsewhere.
        QVERIFY(LogIn(1));
        // Logged in again from outside, a plain refresh must grey the pencil without a new
        // selection.
        panel.RefreshDeviceList();
        QVERIFY(!panel.IpButton(YdDeviceOptWidget::RowIp)->isEnabled());
    }

    void loggedInMarkAndVanishingCamera()
    {
        YdDeviceOptWidget panel(0);
        panel.show();
        panel.RefreshDeviceList();
        YdDeviceTree* tree = panel.DeviceTree();
        panel.SelectCamera(3);
        QCOMPARE(panel.GetCurrentCameraID(), 3);
        // Marking the selected camera 31 greys the pencils at once, the gateway row included.
        panel.SetCameraItemState(3, 31);
        QCOMPARE(ItemState(panel, 3), 31);
        QVERIFY(!panel.IpButton(YdDeviceOptWidget::RowGateway)->isEnabled());
        QSignalSpy changed(&panel, &YdDeviceOptWidget::SigChangedItem);
        // Gone from the network: state 28 drops the item and nothing else.
        YdSimWorld::Instance().Disconnect(tree->getCameraSerial(tree->findCameraItem(3)));
        panel.SetCameraItemState(3, 28);
        QVERIFY(tree->findCameraItem(3) == nullptr);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toInt(), -1);
        QCOMPARE(panel.GetCurrentCameraID(), 3); // kept until the next selection
        // Although the current camera ID is kept, the information rows are hidden once its item is
        // gone.
        QVERIFY(panel.InfoItem(YdDeviceOptWidget::RowSerial)->isHidden());
        // One tick of the refresh timer is enough for another camera to leave the list.
        YdSimWorld::Instance().Disconnect(tree->getCameraSerial(tree->findCameraItem(2)));
        // A disconnect alone does not touch the list; only a refresh removes the item.
        QVERIFY(tree->findCameraItem(2) != nullptr);
        // A 1 ms interval makes the next timer tick almost immediate; up to 10 s are allowed for
        // the refresh to drop camera 2.
        panel.RefreshTimer()->setInterval(1);
        QTRY_VERIFY_WITH_TIMEOUT(tree->findCameraItem(2) == nullptr, 10000);
    }

    void contextMenu_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("logVisible");
        QTest::addColumn<bool>("logEnabled");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<bool>("editEnabled");
        QTest::addColumn<int>("camera");
        // Columns: panel mode, state written into the item, whether the Log entry is shown,
        // enabled and its text, whether IP editing is enabled, and the camera. Camera 4 and camera
        // 1 share state 30 but get different Log In texts, so the reason given depends on the
        // camera, not on the state alone.
        QTest::newRow("login dialog, free") << 0 << 28 << false << false << "" << true << 1;
        QTest::newRow("login dialog, logged in") << 0 << 31 << false << false << "" << false << 1;
        QTest::newRow("camera manager, free") << 1 << 28 << true << true << "Log In" << true << 1;
        QTest::newRow("camera manager, logged in") << 1 << 31 << true << true << "Log Out" << false << 1;
        QTest::newRow("camera manager, held") << 1 << 32 << true << true << "Log Out" << false << 1;
        // A Log In that cannot be chosen says why.
        QTest::newRow("camera manager, blocked")
            << 1 << 29 << true << false << "Log In (the camera refuses connections)" << false << 1;
        QTest::newRow("camera manager, offline") << 1 << 30 << true << false << "Log In (offline)" << true << 1;
        QTest::newRow("camera manager, outside the interface's range")
            << 1 << 30 << true << false << "Log In (outside the network interface's range)" << true << 4;
    }
    void contextMenu()
    {
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(bool, logVisible);
        QFETCH(bool, logEnabled);
        QFETCH(QString, logText);
        QFETCH(bool, editEnabled);
        QFETCH(int, camera);
        YdDeviceOptWidget panel(mode);
        panel.resize(392, 604);
        panel.show();
        panel.RefreshDeviceList();
        QVERIFY(panel.DeviceTree()->findCameraItem(camera) != nullptr);
        // The state is faked after the first refresh so the menu is built from it rather than from
        // the simulation.
        SetItemState(panel.DeviceTree(), camera, state);
        RightClickItem(panel.DeviceTree(), panel.DeviceTree()->findCameraItem(camera));
        TVNCustomMenu* menu = panel.ContextMenu();
        QAction* log = menu->findAction(int(YdDeviceOptWidget::ActLog));
        QAction* edit = menu->findAction(int(YdDeviceOptWidget::ActEditIp));
        QAction* top = menu->findAction(int(YdDeviceOptWidget::ActStayTop));
        // In mode 0 the Log entry is hidden, so its enabled state and text are only compared when
        // it is shown.
        QCOMPARE(log->isVisible(), logVisible);
        if (logVisible) {
            QCOMPARE(log->isEnabled(), logEnabled);
            QCOMPARE(log->text(), logText);
        }
        QVERIFY(edit->isVisible());
        QCOMPARE(edit->isEnabled(), editEnabled);
        // The Stick on Top entry is visible in every row, showing its pin text.
        QVERIFY(top->isVisible());
        QCOMPARE(top->text(), QString("Stick on Top"));
    }

    // QXK_SCREENSHOT_DIR: the camera manager's menu of a camera outside the interface's range.
    void screenshotUnavailableLogIn()
    {
        const QString dir = LoginTestSupport::ScreenshotDir();
        // Only runs when a screenshot directory is given, so normal runs skip it.
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QTranslator zh;
        // Returns the language tag used in the file names; the translator is removed at the end so
        // later tests compare the untranslated texts.
        const QString lang = LoginTestSupport::ScreenshotLanguage(&zh);
        // Both cameras get state 30, camera 4 giving the out-of-range menu and camera 1 the
        // offline one, matching the contextMenu rows; each uses a fresh panel.
        for (int camera : {4, 1}) {
            YdDeviceOptWidget panel(1);
            panel.resize(392, 604);
            panel.show();
            panel.RefreshDeviceList();
            SetItemState(panel.DeviceTree(), camera, 30);
            RightClickItem(panel.DeviceTree(), panel.DeviceTree()->findCameraItem(camera));
            TVNCustomMenu* menu = panel.ContextMenu();
            // adjustSize makes the grabbed image cover the whole menu at the size its current
            // texts need.
            menu->adjustSize();
            menu->grab().save(QStringLiteral("%1/camera-menu-%2-%3.png")
                                  .arg(dir, camera == 4 ? QStringLiteral("outside-range") : QStringLiteral("offline"), lang));
        }
        QCoreApplication::removeTranslator(&zh);
    }

    void stickOnTopIsKeptInTheSettings()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        YdDeviceOptWidget panel(0);
        panel.resize(392, 604);
        panel.show();
        panel.RefreshDeviceList();
        YdDeviceTree* tree = panel.DeviceTree();
        QTreeWidgetItem* second = tree->findCameraItem(2);
        QTreeWidgetItem* nic = second->parent();
        // Camera 2 must start below another camera under its interface, otherwise moving it to the
        // top would prove nothing.
        QVERIFY(nic->indexOfChild(second) > 0);
        const QString serial = tree->getCameraSerial(second);
        ClickItem(tree, second);
        // Queues ActStayTop as the choice of the menu opened by the next right click, so the pin
        // runs without interacting with a real menu.
        TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActStayTop));
        RightClickItem(tree, second);
        QCOMPARE(nic->indexOfChild(second), 0);
        QVERIFY(cfg->GetStayTopCameras().contains(serial));
        // In the settings file at once, not only when the client ends in order.
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("StayTop/Cameras").toString(),
                 QLocalCfg::FormatStayTopCameras(cfg->GetStayTopCameras()));
        // A second list built from the settings keeps the order; the menu then offers to undo.
        YdDeviceOptWidget again(0);
        again.resize(392, 604);
        again.show();
        again.RefreshDeviceList();
        QTreeWidgetItem* same = again.DeviceTree()->findCameraItem(2);
        QCOMPARE(same->parent()->indexOfChild(same), 0);
        ClickItem(again.DeviceTree(), same);
        TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActStayTop));
        RightClickItem(again.DeviceTree(), same);
        QVERIFY(!cfg->GetStayTopCameras().contains(serial));
        // The menu was built while the camera was still pinned, so its entry offers to cancel; the
        // unpin itself already took effect above.
        QCOMPARE(again.ContextMenu()->findAction(int(YdDeviceOptWidget::ActStayTop))->text(),
                 QString("Cancel Sticking on Top"));
        // Unpinned, camera 2 returns below another camera, and the saved pins no longer contain
        // its serial.
        QVERIFY(same->parent()->indexOfChild(same) > 0);
    }

    // Fast ticks after an automatic-login window or an IP change, then back to the slow pace.
    void refreshCountdown_data()
    {
        QTest::addColumn<bool>("autoRefresh");
        QTest::addColumn<bool>("ipChange");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("interval");
        // An automatic-login list counts 7 ticks at 500 ms and an IP change 20 ticks at 100 ms,
        // with or without auto refresh.
        QTest::newRow("auto login, no auto refresh") << false << false << 7 << 500;
        QTest::newRow("auto login, auto refresh") << true << false << 7 << 500;
        QTest::newRow("ip change") << false << true << 20 << 100;
    }
    void refreshCountdown()
    {
        QFETCH(bool, autoRefresh);
        QFETCH(bool, ipChange);
        QFETCH(int, ticks);
        QFETCH(int, interval);
        YdDeviceOptWidget panel(1);
        if (autoRefresh)
            panel.StartAutoRefresh();
        if (ipChange) {
            panel.RefreshDeviceList();
            // DHCP needs no ping: the change is written at once.
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                auto* dialog = static_cast<YdForceIPWidget*>(w);
                QTest::mouseClick(dialog->DhcpRadio(), Qt::LeftButton);
                dialog->cOnOKClicked();
                return -1;
            });
            panel.ForceDeviceIP(1);
        }
        else
            panel.SetAutoLoginList({"SIM0000001"}, 3000);
        QCOMPARE(panel.CountdownTicks(), ticks);
        QCOMPARE(panel.RefreshTimer()->interval(), interval);
        QVERIFY(panel.RefreshTimer()->isActive());
        // The ticks are driven by direct calls, so the test does not wait for the timer in real
        // time.
        for (int i = 0; i < ticks; ++i)
            panel.OnRefreshDeviceTimeOut();
        QCOMPARE(panel.CountdownTicks(), 0);
        // When the countdown reaches 0 the timer stops unless auto refresh was started, in which
        // case it returns to the 10000 interval.
        QCOMPARE(panel.RefreshTimer()->isActive(), autoRefresh);
        if (autoRefresh)
            QCOMPARE(panel.RefreshTimer()->interval(), 10000);
    }

    // The context menu of the multi-camera list logs one camera in through the multi-camera
    // login dialog, and out again.
    void logInAndOutFromTheMenu_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("returnKey");   // Return in the password field instead of the button
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("right password") << "admin123" << false << true;
        QTest::newRow("right password, Return") << "admin123" << true << true;
        QTest::newRow("wrong password") << "wrong999" << false << false;
        QTest::newRow("wrong password, Return") << "wrong999" << true << false;
    }
    void logInAndOutFromTheMenu()
    {
        QFETCH(QString, password);
        QFETCH(bool, returnKey);
        QFETCH(bool, loggedIn);
        // Mode 1 is the multi-camera list, the only mode whose menu shows the Log entry.
        YdDeviceOptWidget panel(1);
        panel.resize(320, 604);
        panel.show();
        panel.RefreshDeviceList();
        QSignalSpy logins(&panel, &YdDeviceOptWidget::SigLogin);
        QSignalSpy logouts(&panel, &YdDeviceOptWidget::SigLogout);
        YdDeviceTree* tree = panel.DeviceTree();
        ClickItem(tree, tree->findCameraItem(1));
        TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActLog));
        QString error;
        bool finished = false;
        // Fills the multi-camera login dialog when it is executed: types the password, submits by
        // Return or the button, then waits for the login thread.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            YdLoginOptWidget* login = static_cast<YdMultiLoginDlg*>(w)->LoginPanel();
            QTest::keyClicks(login->PasswordEdit(), password);
            if (returnKey)
                QTest::keyClick(login->PasswordEdit(), Qt::Key_Return);
            else
                QTest::mouseClick(login->LoginButton(), Qt::LeftButton);
            // QVERIFY cannot be used inside this lambda, which returns an int, so the outcome is
            // kept and checked after RightClickItem returns; the wait allows up to 20 s.
            finished = QTest::qWaitFor([&] { return !login->IsLoginThreadRunning(); }, 20000);
            // Lets pending events run so the error label shows the result of the finished login
            // before it is read.
            QCoreApplication::processEvents();
            error = login->ErrorLabel()->text();
            return -1;
        });
        RightClickItem(tree, tree->findCameraItem(1));
        // Exactly one dialog was executed, and it was the multi-camera login dialog.
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"YdMultiLoginDlg"});
        QVERIFY(finished);
        // A refused login says why, whichever way it was asked for.
        QCOMPARE(error.isEmpty(), loggedIn);
        QCOMPARE(logins.count(), loggedIn ? 1 : 0);
        // A refused login leaves the item at 28 and emits no SigLogin.
        QCOMPARE(ItemState(panel, 1), loggedIn ? 31 : 28);
        if (!loggedIn)
            return;
        // The same Log action, chosen again on a logged-in camera, logs it out.
        TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActLog));
        RightClickItem(tree, tree->findCameraItem(1));
        QCOMPARE(logouts.count(), 1);
        QCOMPARE(ItemState(panel, 1), 28);
        // Camera 1's control object stays registered after logout (it is dereferenced here), but
        // it reports no role name.
        QVERIFY(YdControlManager::Instance()->GetDevice(1)->GetLoginRoleName().isEmpty());
    }

    // The IP edit of a camera not logged in makes an object of its own for the change; the list
    // refreshed while the edit dialog or its outcome is up (the camera gone a moment and back
    // after a change) still shows the camera not logged in, and so do later refreshes.
    void ipEditIsNoLogin_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("refreshed under the edit dialog, cancelled") << false;
        QTest::newRow("changed, refreshed under the message") << true;
    }
    void ipEditIsNoLogin()
    {
        QFETCH(bool, change);
        YdDeviceOptWidget panel(1);
        panel.show();
        panel.RefreshDeviceList();
        YdDeviceTree* tree = panel.DeviceTree();
        // Camera 3 starts at 28 and is selected, so the edit below concerns a camera this client
        // does not hold.
        QCOMPARE(ItemState(panel, 3), 28);
        panel.SelectCamera(3);
        bool goneAndBack = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdForceIPWidget*>(w);
            // The list is refreshed while the edit dialog is still executing; returning 0 ends the
            // cancelled row without a change.
            panel.RefreshDeviceList();
            if (!change)
                return 0;
            // DHCP needs no ping: the change is written at once.
            QTest::mouseClick(dialog->DhcpRadio(), Qt::LeftButton);
            dialog->cOnOKClicked();
            return -1;
        });
        if (change) {
            TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
                // Each poll calls updateDeviceTypes before checking, so the tree rereads the
                // simulated world until camera 3 drops out after its address change, within 10 s.
                const bool gone = QTest::qWaitFor([&] {
                    tree->updateDeviceTypes(128, false);
                    return tree->findCameraItem(3) == nullptr;
                }, 10000);
                // The && skips the second wait when the camera never vanished, leaving goneAndBack
                // false.
                goneAndBack = gone && QTest::qWaitFor([&] {
                    tree->updateDeviceTypes(128, false);
                    return tree->findCameraItem(3) != nullptr;
                }, 10000);
                // Refreshing while the result message is open must still show camera 3 as not
                // logged in.
                panel.RefreshDeviceList();
                return 1;
            });
        }
        panel.ForceDeviceIP(3);
        QCOMPARE(goneAndBack, change);
        // Only the changed row shows a result message; cancelling shows none.
        QCOMPARE(TVNCustomTest::Messages().size(), change ? 1 : 0);
        // The object made for the IP edit is not left registered with the manager afterwards.
        QVERIFY(YdControlManager::Instance()->GetDevice(3) == nullptr);
        QCOMPARE(ItemState(panel, 3), 28);
        panel.SelectCamera(3);
        QVERIFY(panel.IpButton(YdDeviceOptWidget::RowIp)->isEnabled());
        // A later tree update must also keep camera 3 at 28.
        tree->updateDeviceTypes(128, false);
        QCOMPARE(ItemState(panel, 3), 28);
    }

    void hidingCancelsTheCountdown()
    {
        YdDeviceOptWidget panel(0);
        panel.show();
        QVERIFY(panel.RefreshTimer()->isActive());
        // A shown mode 0 panel refreshes on its own at the slow 10000 interval.
        QCOMPARE(panel.RefreshTimer()->interval(), 10000);
        panel.SetAutoLoginList({"SIM0000001"}, 3000);
        // Hiding ends the automatic-login countdown and stops the timer altogether, not only the
        // fast pace.
        panel.hide();
        QCOMPARE(panel.CountdownTicks(), 0);
        QVERIFY(!panel.RefreshTimer()->isActive());
    }
};

// Creates the application object and runs every private slot; the moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstDeviceOptWidget)
#include "tst_deviceoptwidget.moc"
