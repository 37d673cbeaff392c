// Operations of the camera list that change cameras, against the simulated cameras: batch and
// automatic login, logout of a vanished camera, adding remote and virtual cameras, editing IP
// settings.

#include <QtTest/QtTest>

#include <QResource>
#include <QTranslator>

#include "IYdDeviceControl.h"
#include "LateGuard.h"
#include "LocalLoginInfo.h"
#include "LoginTestSupport.h"
#include "QLocalCfg.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomRadioButton.h"
#include "TVNCustomTest.h"
#include "YdAddRemoteDevWidget.h"
#include "YdAddVirtualDevWidget.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdWorkerStop.h"
#include "YdForceIPWidget.h"
#include "YdMultiLoginDlg.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

namespace {

// Returns the state in the panel's record for the index, or -1 when the panel has no record for
// it, so a camera missing from the list never matches an expected state.
int ItemState(YdDeviceOptWidget& panel, int index)
{
    QEB_STRUCT_DEVICE_INFO r;
    return panel.GetDeviceInfo(index, &r) ? r.state() : -1;
}

// Login request for role 1 built from the simulated record of that index, with the given password.
CAMERA_LOGIN_PARAMS Request(int index, const QString& password)
{
    CAMERA_LOGIN_PARAMS p;
    p.nLoginRole = 1;
    p.stDeviceInfo = Record(index);
    p.strPassword = password;
    return p;
}

// Takes the first argument of each captured signal as a camera index, kept in emission order, so
// tests can compare both which cameras and in what order.
QList<int> Indexes(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}

// Stores the password for that serial and role, and marks the role as the last used, which is what
// the automatic login and reconnect tests rely on.
void Remember(const QString& serial, int role, const QString& password)
{
    LocalLoginInfo* store = LocalLoginInfo::GetInstance();
    store->SetLoginPasswordFromString(serial, password, role);
    store->SetLastLoginRole(serial.toUtf8().constData(), role);
}

// Joins each message's main and second text with '|'; a message with an empty second text
// therefore ends in '|', as in the expected "…was changed.|".
QStringList MessageTexts()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out << m.text + QLatin1Char('|') + m.text2;
    return out;
}

} // namespace

// Each test starts from FreshState and ends with every camera logged out and the virtual camera
// stopped, so logins and a started virtual camera do not carry over into the next test.
class TstCameraListOps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The virtual-camera plug-in is pointed at before the client is prepared, so the
        // preparation can see it.
        PointToVirtualCameraPlugin();
        if (!PrepareClient())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { FreshState(); }
    void cleanup()
    {
        LogoutAll();
        YdSimWorld::Instance().StopVirtualCamera();
    }

    // One refused login of a batch marks none of its cameras, though the others are logged in.
    void batchLoginAndLogout()
    {
        // The batch is a QMap keyed by index, so it runs as 1, 2, 3 whatever order the initializer
        // lists; camera 2's wrong password makes the panel emit no SigLogin at all, and every item
        // reads 28, though cameras 1 and 3 got objects.
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        QSignalSpy logins(&panel, &YdDeviceOptWidget::SigLogin);
        QSignalSpy logouts(&panel, &YdDeviceOptWidget::SigLogout);
        QMap<int, CAMERA_LOGIN_PARAMS> batch{{3, Request(3, "admin123")}, {1, Request(1, "admin123")},
                                             {2, Request(2, "wrong999")}};
        panel.LoginCameras(batch, QStringLiteral("Logging in..."));
        QVERIFY(logins.isEmpty());
        for (int index : {1, 2, 3})
            QCOMPARE(ItemState(panel, index), 28);
        YdControlManager* manager = YdControlManager::Instance();
        QVERIFY(manager->GetDevice(1) != nullptr);
        QVERIFY(manager->GetDevice(3) != nullptr);
        QVERIFY(manager->GetDevice(2) == nullptr);

        // Logging everything out clears the half-finished batch; with only good passwords SigLogin
        // fires for 1 then 3, in key order, and both items read 31.
        LogoutAll();
        QMap<int, CAMERA_LOGIN_PARAMS> good{{3, Request(3, "admin123")}, {1, Request(1, "admin123")}};
        panel.LoginCameras(good, QStringLiteral("Logging in..."));
        QCOMPARE(Indexes(logins), (QList<int>{1, 3}));
        QCOMPARE(ItemState(panel, 1), 31);
        QCOMPARE(ItemState(panel, 3), 31);

        // Logouts follow the list's own order, 3 then 1, unlike logins, which follow the map's key
        // order; afterwards the item reads 28 again.
        panel.LogoutCameras({3, 1}, QStringLiteral("Logging out..."));
        QCOMPARE(Indexes(logouts), (QList<int>{3, 1}));
        QCOMPARE(ItemState(panel, 1), 28);
        // The sessions are closed; the objects go with the window that owns the camera.
        QVERIFY(manager->GetDevice(1)->GetLoginRoleName().isEmpty());
        QVERIFY(manager->GetDevice(3)->GetLoginRoleName().isEmpty());
    }

    void logoutOfVanishedCamera()
    {
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        QMap<int, CAMERA_LOGIN_PARAMS> one{{2, Request(2, "admin123")}};
        panel.LoginCameras(one, QString());
        QSignalSpy logouts(&panel, &YdDeviceOptWidget::SigLogout);
        // The vanished camera's item leaves the tree and its session is closed, while its object
        // stays in the manager.
        panel.LogoutOfflineDevice(2);
        QCOMPARE(Indexes(logouts), QList<int>{2});
        QVERIFY(panel.DeviceTree()->findCameraItem(2) == nullptr);
        QVERIFY(YdControlManager::Instance()->GetDevice(2)->GetLoginRoleName().isEmpty());
        // An index without an item is logged out all the same, named by its number.
        panel.LogoutOfflineDevice(4711);
        QCOMPARE(Indexes(logouts), (QList<int>{2, 4711}));
    }

    // Cameras listed for automatic login are logged in as the tree reports them, from the
    // remembered role and password; a camera without a remembered password only leaves its list.
    void automaticLoginFromRememberedLogins_data()
    {
        // -1 sets no limit and 60000 a one-minute window; 0 gives a window that the 5 ms wait
        // below has already passed, so nothing is logged in.
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<bool>("expired");
        QTest::newRow("no limit") << -1 << false;
        QTest::newRow("within the window") << 60000 << false;
        QTest::newRow("window over") << 0 << true;
    }
    void automaticLoginFromRememberedLogins()
    {
        QFETCH(int, windowMs);
        QFETCH(bool, expired);
        Remember(QStringLiteral("SIM0000001"), 2, QStringLiteral("tech1234"));
        Remember(QStringLiteral("SIM0000003"), 1, QStringLiteral("admin123"));
        YdDeviceOptWidget panel(1);
        QSignalSpy logins(&panel, &YdDeviceOptWidget::SigLogin);
        // Serial 2 has no remembered password, so it only leaves the list; serials 1 and 3 are
        // logged in from what Remember stored.
        panel.SetAutoLoginList({"SIM0000001", "SIM0000002", "SIM0000003"}, windowMs);
        if (expired)
            QTest::qWait(5); // the clock is past a window of 0 ms
        panel.RefreshDeviceList();
        // The list is empty in every row, whether its serials were used, dropped or expired.
        QVERIFY(panel.AutoLoginList().isEmpty());
        YdControlManager* manager = YdControlManager::Instance();
        if (expired) {
            QVERIFY(logins.isEmpty());
            QVERIFY(manager->GetDeviceIndexList().isEmpty());
            return;
        }
        // The logins end in the event loop, in the order the cameras were found.
        QTRY_COMPARE_WITH_TIMEOUT(Indexes(logins), (QList<int>{1, 3}), 20000);
        QCOMPARE(ItemState(panel, 1), 31);
        QCOMPARE(ItemState(panel, 3), 31);
        QVERIFY(manager->GetDevice(2) == nullptr);
        // Camera 1 was remembered with role 2, and that role's name, Technician, is what the
        // logged-in object reports.
        QCOMPARE(manager->GetDevice(1)->GetLoginRoleName(), QString("Technician"));
    }

    // A camera found again is logged in from its remembered password; a serial also on the
    // automatic list stays there.
    void reconnectTakesPrecedence()
    {
        Remember(QStringLiteral("SIM0000002"), 1, QStringLiteral("admin123"));
        YdDeviceOptWidget panel(1);
        QSignalSpy logins(&panel, &YdDeviceOptWidget::SigLogin);
        panel.AddReconnectSerial(QStringLiteral("SIM0000002"));
        // Serial 2 is on both lists: the login consumes its reconnect entry, while its
        // automatic-list entry is kept.
        panel.SetAutoLoginList({"SIM0000002"}, -1);
        panel.RefreshDeviceList();
        QTRY_COMPARE_WITH_TIMEOUT(Indexes(logins), QList<int>{2}, 20000);
        QVERIFY(panel.ReconnectList().isEmpty());
        QCOMPARE(panel.AutoLoginList(), QStringList{"SIM0000002"});
        panel.AddReconnectSerial(QStringLiteral("SIM0000001"));
        // Clearing drops a serial that was never found, so the list can be emptied by hand.
        panel.ClearReconnectList();
        QVERIFY(panel.ReconnectList().isEmpty());
    }

    void addRemoteCamera_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        // Only the first row's address answers, and its camera gets index 5; every other row
        // leaves index 5 out of the tree and shows its row's message, while success shows none.
        QTest::newRow("camera at the address") << "127.3.0.20" << 5 << "";
        QTest::newRow("nobody at the address") << "127.3.0.99" << -1
            << "Adding camera failed. Make sure the camera is connected to the network properly.";
        QTest::newRow("not an address") << "127.3.0" << -1 << "Make sure the IP address is valid.";
        QTest::newRow("empty") << "" << -1 << "Make sure the IP address is valid.";
    }
    void addRemoteCamera()
    {
        QFETCH(QString, address);
        QFETCH(int, index);
        QFETCH(QString, message);
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        QVERIFY(panel.DeviceTree()->findCameraItem(5) == nullptr);
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdAddRemoteDevWidget*>(w);
            dialog->AddressEdit()->clear();
            QTest::keyClicks(dialog->AddressEdit(), address);
            QTest::keyClick(dialog, Qt::Key_Return);
            return -1;
        });
        panel.AddRemoteCamera();
        // The first dialog run through exec must be the add dialog, so the message checks below
        // belong to it.
        QCOMPARE(TVNCustomTest::ExecLog().value(0), QString("YdAddRemoteDevWidget"));
        QStringList texts;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            texts << m.text;
        QCOMPARE(texts, message.isEmpty() ? QStringList() : QStringList{message});
        QTreeWidgetItem* item = panel.DeviceTree()->findCameraItem(5);
        QCOMPARE(item != nullptr, index == 5);
        // A successful add also selects the new camera's item.
        if (item != nullptr)
            QCOMPARE(panel.DeviceTree()->currentItem(), item);
        // The address typed is remembered, accepted or not.
        QCOMPARE(QLocalCfg::GetInstance()->GetAddCameraIP(), address);
    }

    // The address typed and the camera added by it survive a restart, even one without the
    // orderly save at the end.
    void remoteCameraKeptAcrossRestarts()
    {
        {
            // The panel lives in this scope only, so it is gone before the settings file is read
            // directly.
            YdDeviceOptWidget panel(0);
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* dialog = static_cast<YdAddRemoteDevWidget*>(w);
                dialog->AddressEdit()->clear();
                QTest::keyClicks(dialog->AddressEdit(), "127.3.0.20");
                QTest::keyClick(dialog, Qt::Key_Return);
                return -1;
            });
            panel.AddRemoteCamera();
            QVERIFY(panel.DeviceTree()->findCameraItem(5) != nullptr);
            // Cancelled with another address typed: the typed address is kept, nothing is added.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* dialog = static_cast<YdAddRemoteDevWidget*>(w);
                dialog->AddressEdit()->clear();
                QTest::keyClicks(dialog->AddressEdit(), "127.3.0.99");
                return 0;
            });
            panel.AddRemoteCamera();
        }
        QSettings file(QLocalCfg::CfgFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value("AddCamera/IP").toString(), QStringLiteral("127.3.0.99"));
        QVERIFY(file.value("AddCamera/Remotes").toString().contains("127.3.0.20"));

        // A new session: the simulated world forgets the added camera, the client lists it again.
        YdSimWorld::Instance().Reset();
        // Dropping the config instance makes the next panel read its settings back from the file.
        QLocalCfg::DestroyInstance();
        YdDeviceOptWidget panel(1);
        // No RefreshDeviceList is called and the simulated world was reset, so item 5 can only
        // come from the saved remotes.
        QVERIFY(panel.DeviceTree()->findCameraItem(5) != nullptr);
        QString shown;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            shown = static_cast<YdAddRemoteDevWidget*>(w)->AddressEdit()->text();
            return 0;
        });
        panel.AddRemoteCamera();
        // The dialog opens with the last address typed, the cancelled one, not the accepted one.
        QCOMPARE(shown, QStringLiteral("127.3.0.99"));
    }

    void addVirtualCamera()
    {
        if (YdUtilInteface::GetWKTPluginInterface() == nullptr)
            QSKIP("The virtual camera plug-in is not part of this build.");
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        QSignalSpy logins(&panel, &YdDeviceOptWidget::SigLogin);
        bool cancelRefused = false;
        bool knownToTheStop = false;
        QString model;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdAddVirtualDevWidget*>(w);
            model = dialog->GetModel();
            // Counting running workers before OK shows that the start adds exactly one to
            // YdWorkerStop.
            const int workers = YdWorkerStop::Running();
            dialog->cOnOKClicked();
            // The start calls into the plug-in: an ending client waits for it (as a worker).
            knownToTheStop = YdWorkerStop::Running() == workers + 1;
            // Neither Cancel nor closing the window ends the dialog while the start runs.
            dialog->cOnCancelCliked();
            dialog->close();
            // Read right after the cancel and the close, while the start is still running.
            cancelRefused = dialog->IsStarting() && dialog->isVisible();
            if (!QTest::qWaitFor([&] { return !dialog->IsStarting() && dialog->IsStarted(); }, 20000))
                QTest::qFail("the virtual camera did not start", __FILE__, __LINE__);
            return -1;
        });
        panel.AddVirtualCamera();
        QVERIFY(cancelRefused);
        QVERIFY(knownToTheStop);
        QVERIFY(!model.isEmpty());
        // The virtual camera is listed as index 9999 and logged in exactly once.
        QCOMPARE(Indexes(logins), QList<int>{9999});
        QCOMPARE(ItemState(panel, 9999), 31);
        QEB_STRUCT_DEVICE_INFO r;
        QVERIFY(panel.GetDeviceInfo(9999, &r));
        // The listed model is the one the dialog had chosen when OK was pressed.
        QCOMPARE(r.modelName(), model);

        // A second start is refused and the dialog stays open.
        bool stayed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdAddVirtualDevWidget*>(w);
            // The virtual camera from the first start is still running, so this start is refused
            // with a message.
            dialog->cOnOKClicked();
            if (!QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 20000))
                QTest::qFail("no message came", __FILE__, __LINE__);
            stayed = dialog->isVisible() && !dialog->IsStarted();
            return 0;
        });
        panel.AddVirtualCamera();
        QVERIFY(stayed);
        QCOMPARE(TVNCustomTest::Messages().value(0).text,
                 QString("Failed to start virtual camera app : Only support one virtual camera."));
        // Still one SigLogin: the refused start logged nothing in.
        QCOMPARE(logins.count(), 1);
    }

    // The dialog goes (the client's end) while the plug-in holds the start: nothing waits for the
    // plug-in, the start goes on under its loading window, which goes when the start ends.
    void virtualStartHeldDialogGoes()
    {
        if (YdUtilInteface::GetWKTPluginInterface() == nullptr)
            QSKIP("The virtual camera plug-in is not part of this build.");
        const QString call = QStringLiteral("StartVirtualDevice");
        // HoldCalls keeps the plug-in's start waiting until it is released, so the dialog can be
        // deleted while the start runs.
        YdSimWorld::Instance().HoldCalls(call, true);
        auto* dialog = new YdAddVirtualDevWidget;
        dialog->show();
        dialog->cOnOKClicked();
        // The QPointer turns null when the start's thread object is deleted, which the end of the
        // test waits for.
        QPointer<QThread> start = dialog->StartThread();
        QVERIFY(QTest::qWaitFor([&] { return YdSimWorld::Instance().HeldCallsWaiting(call) > 0; }, 10000));
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        QCOMPARE(TVNCustomLoadingDialog::Latest()->labelText(), QStringLiteral("Start Virtual camera App"));
        dialog->cOnCancelCliked();
        dialog->close();
        QVERIFY2(dialog->isVisible() && dialog->IsStarting(), "neither Cancel nor a close ends the dialog while the start runs");
        // A dialog that waited for the held start would not go: the plug-in answers after a while
        // in any case, and the test then fails.
        LateGuard late([&] { YdSimWorld::Instance().HoldCalls(call, false); });
        delete dialog;
        late.Back();
        QVERIFY2(!late.AnsweredLate(), "the dialog went while the plug-in still held the start");
        QVERIFY2(!start.isNull() && start->isRunning(), "the start still under way");
        QVERIFY2(TVNCustomLoadingDialog::AnyLoading(), "the loading window stays with the start");
        // The start is released only now; its thread object and loading window must then go on
        // their own, with no dialog left.
        YdSimWorld::Instance().HoldCalls(call, false);
        QTRY_VERIFY2_WITH_TIMEOUT(start.isNull(), "the start's end, and its thread gone", 10000);
        QTRY_VERIFY2(!TVNCustomLoadingDialog::AnyLoading(), "the loading window gone with the start");
    }

    void virtualDialogCatalogue()
    {
        if (YdUtilInteface::GetWKTPluginInterface() == nullptr)
            QSKIP("The virtual camera plug-in is not part of this build.");
        YdAddVirtualDevWidget dialog;
        // Reads the model combo into a list; the combo is refilled whenever the series changes.
        auto models = [&] {
            QStringList out;
            for (int i = 0; i < dialog.ModelCombo()->count(); ++i)
                out << dialog.ModelCombo()->itemText(i);
            return out;
        };
        // The default model's series is chosen, with the default model.
        QCOMPARE(dialog.SeriesCombo()->currentText(), QString("SIM-V Series"));
        QCOMPARE(dialog.GetModel(), QString("SIM-V100"));
        dialog.SeriesCombo()->setCurrentText("SIM-VX Series");
        QCOMPARE(models(), QStringList{"SIM-VX10"});
        dialog.SeriesCombo()->setCurrentText("SIM-V Series");
        QCOMPARE(models(), (QStringList{"SIM-V100", "SIM-V200"}));
        // Code 4100 has a detail text and 77 has none, so a code without a text gives an empty
        // string.
        QCOMPARE(YdAddVirtualDevWidget::ResultDetail(4100), QString("Not find the virtual camera plugin."));
        QCOMPARE(YdAddVirtualDevWidget::ResultDetail(77), QString());

        // A refused start leaves the dialog open for another try.
        YdSimWorld::Instance().FailNext("VIRTUAL9999", "StartVirtualDevice", 1, "boot");
        dialog.show();
        dialog.cOnOKClicked();
        QVERIFY(QTest::qWaitFor([&] { return !TVNCustomTest::Messages().isEmpty(); }, 20000));
        QCOMPARE(TVNCustomTest::Messages().at(0).text,
                 QString("Failed to start virtual camera app : Unknown error, please try again."));
        QVERIFY(!dialog.IsStarted());
        QVERIFY(dialog.isVisible());
    }

    // The edit of a free camera writes its new address; the fast refresh finds it there.
    void editIpAddress()
    {
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        const QEB_STRUCT_DEVICE_INFO before = Record(1);
        // Keeps the first three octets of camera 1's address and replaces the last with 77; for
        // example a.b.c.10 becomes a.b.c.77.
        const QString newIp = ZRNInterface::numIP2StrIP((before.ip() & 0xFFFFFF00u) | 77u);
        QString notice;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdForceIPWidget*>(w);
            notice = dialog->NoticeLabel()->text();
            dialog->Edit(YdForceIPWidget::FieldIp)->clear();
            QTest::keyClicks(dialog->Edit(YdForceIPWidget::FieldIp), newIp);
            QTest::mouseClick(dialog->cOKButton(), Qt::LeftButton);
            // OK starts a reachability check, and the result is only known once it ends.
            if (!QTest::qWaitFor([&] { return !dialog->IsPinging(); }, 20000))
                QTest::qFail("the reachability check did not end", __FILE__, __LINE__);
            return -1;
        });
        panel.ForceDeviceIP(1);
        // The change is confirmed.
        QCOMPARE(MessageTexts(), QStringList{"The IP address of the camera was changed.|"});
        // The notice ends with the range of addresses the dialog allows.
        QVERIFY(notice.endsWith("127.1.1.1 - 127.1.1.254"));
        // The edit leaves no object for the camera in the manager.
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        // A successful write starts the fast refresh at 20 ticks; refused or cancelled edits leave
        // it at 0, as the tests below check.
        QCOMPARE(panel.CountdownTicks(), 20);
        // Both the simulated camera's record and the record stored on the tree item must carry the
        // new address before the wait ends.
        QTRY_VERIFY_WITH_TIMEOUT(panel.DeviceTree()->findCameraItem(1) != nullptr
                                     && Record(1).ip() == ZRNInterface::strIP2IntIP(newIp)
                                     && panel.DeviceTree()->findCameraItem(1)
                                                ->data(0, YdDeviceTree::RoleRecord)
                                                .value<QEB_STRUCT_DEVICE_INFO>()
                                                .ip()
                                            == ZRNInterface::strIP2IntIP(newIp),
                                 10000);
    }

    // An address another device answers is refused; the dialog stays for another try.
    void editIpRefusesAnAddressInUse()
    {
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        bool stayed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdForceIPWidget*>(w);
            // Camera 2's own address is one another device answers, so the check refuses it.
            dialog->Edit(YdForceIPWidget::FieldIp)->setText(ZRNInterface::numIP2StrIP(Record(2).ip()));
            dialog->cOnOKClicked();
            if (!QTest::qWaitFor([&] { return !dialog->IsPinging(); }, 20000))
                QTest::qFail("the reachability check did not end", __FILE__, __LINE__);
            stayed = dialog->isVisible();
            return 0;
        });
        panel.ForceDeviceIP(1);
        QVERIFY(stayed);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, QString("The IP address is already used by other device."));
        // Nothing was written, so no fast refresh was started.
        QCOMPARE(panel.CountdownTicks(), 0);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
    }

    // A camera this client holds keeps its object: the edit is refused before any dialog.
    void editIpOfLoggedInCameraIsRefused()
    {
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        QMap<int, CAMERA_LOGIN_PARAMS> one{{1, Request(1, "admin123")}};
        panel.LoginCameras(one, QString());
        IYdDeviceControl* object = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(object != nullptr);
        // Camera 1 is logged in here, so the panel refuses with one message and runs no dialog.
        panel.ForceDeviceIP(1);
        QVERIFY(TVNCustomTest::ExecLog().isEmpty());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(YdControlManager::Instance()->GetDevice(1), object);
        QVERIFY(!object->GetLoginRoleName().isEmpty());
    }

    // A refused write ends the edit: nothing after it is written, no reboot hint, no fast refresh.
    void editIpRefusalEndsTheEdit()
    {
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        const QString serial = Record(2).serial();
        YdSimWorld::Instance().ClearCallLog(serial);
        // The next SetIpConfigType on serial 2 fails with that detail text, which the message
        // shows after '|'.
        YdSimWorld::Instance().FailNext(serial, "SetIpConfigType", 0x80000007u, "refused by the camera");
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdForceIPWidget*>(w);
            QTest::mouseClick(dialog->StaticRadio(), Qt::LeftButton);
            dialog->Edit(YdForceIPWidget::FieldIp)->setText(ZRNInterface::numIP2StrIP((Record(2).ip() & 0xFFFFFF00u) | 89u));
            dialog->cOnOKClicked();
            if (!QTest::qWaitFor([&] { return !dialog->IsPinging(); }, 20000))
                QTest::qFail("the reachability check did not end", __FILE__, __LINE__);
            return -1;
        });
        panel.ForceDeviceIP(2);
        QCOMPARE(MessageTexts(), QStringList{"Editing IP configuration type failed.|refused by the camera"});
        // For camera 2 as listed the type is written before the address, so the refused type must
        // stop the SetStaticIp.
        for (const YdSimWorld::CallRecord& c : YdSimWorld::Instance().CallLog(serial))
            QVERIFY2(c.operation != "SetStaticIp", "an address was written after the refused type");
        QCOMPARE(panel.CountdownTicks(), 0);
        QVERIFY(YdControlManager::Instance()->GetDevice(2) == nullptr);
    }

    // Only what changed is written; a type change recommends a reboot.
    void editIpWritesWhatChanged_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("rebootHint");
        // Rows set the item's state before the edit: when switching to static, state 28 expects
        // the type written first and state 30 the address first.
        QTest::newRow("static to DHCP") << 1 << 28 << "dhcp" << QStringList{"SetIpConfigType"} << true;
        QTest::newRow("DHCP to static, free: type first")
            << 2 << 28 << "static" << QStringList{"SetIpConfigType", "SetStaticIp"} << true;
        QTest::newRow("DHCP to static, unreachable: address first")
            << 2 << 30 << "static" << QStringList{"SetStaticIp", "SetIpConfigType"} << true;
        QTest::newRow("static to DHCP, unreachable") << 1 << 30 << "dhcp" << QStringList{"SetIpConfigType"} << true;
        QTest::newRow("static, new address") << 1 << 28 << "address" << QStringList{"SetStaticIp"} << false;
        QTest::newRow("cancelled") << 1 << 28 << "cancel" << QStringList{} << false;
    }
    void editIpWritesWhatChanged()
    {
        QFETCH(int, camera);
        QFETCH(int, state);
        QFETCH(QString, choice);
        QFETCH(QStringList, written);
        QFETCH(bool, rebootHint);
        YdDeviceOptWidget panel(1);
        panel.RefreshDeviceList();
        // The state is forced on the item so the write order depends on it rather than on the
        // simulated camera.
        panel.SetCameraItemState(camera, state);
        const QString serial = Record(camera).serial();
        YdSimWorld::Instance().ClearCallLog(serial);
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<YdForceIPWidget*>(w);
            if (choice == "cancel")
                return 0;
            if (choice == "dhcp")
                QTest::mouseClick(dialog->DhcpRadio(), Qt::LeftButton);
            if (choice == "static")
                QTest::mouseClick(dialog->StaticRadio(), Qt::LeftButton);
            // Every choice except DHCP types an address ending in 88, so the address differs from
            // the current one.
            if (choice != "dhcp")
                dialog->Edit(YdForceIPWidget::FieldIp)
                    ->setText(ZRNInterface::numIP2StrIP((Record(camera).ip() & 0xFFFFFF00u) | 88u));
            dialog->cOnOKClicked();
            if (!QTest::qWaitFor([&] { return !dialog->IsPinging(); }, 20000))
                QTest::qFail("the reachability check did not end", __FILE__, __LINE__);
            return -1;
        });
        panel.ForceDeviceIP(camera);
        QStringList calls;
        // Only calls whose names start with Set count, in the order the simulated camera logged
        // them.
        for (const YdSimWorld::CallRecord& c : YdSimWorld::Instance().CallLog(serial)) {
            if (c.operation.startsWith("Set"))
                calls << c.operation;
        }
        QCOMPARE(calls, written);
        bool hinted = false;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            hinted = hinted || m.text.startsWith("It is recommended that you reboot the camera");
        QCOMPARE(hinted, rebootHint);
        // The fast refresh starts only when something was written.
        QCOMPARE(panel.CountdownTicks(), written.isEmpty() ? 0 : 20);
        QVERIFY(YdControlManager::Instance()->GetDevice(camera) == nullptr);
    }

    // QXK_SCREENSHOT_DIR=<folder>: pictures of the dialogs as a user first sees them.
    void pictures()
    {
        // Pictures are taken only when QXK_SCREENSHOT_DIR names a folder; otherwise the test is
        // skipped.
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        // QXK_SCREENSHOT_CHINESE=1: the same in Chinese.
        QTranslator chinese;
        // The translator is installed only when its file loads; otherwise the pictures stay in
        // English.
        if (qEnvironmentVariableIsSet("QXK_SCREENSHOT_CHINESE") && chinese.load("translation/Client_zh_CN.qm"))
            QCoreApplication::installTranslator(&chinese);
        // Shows the widget, waits until it is exposed and then 100 ms more for painting, saves its
        // grab as <name>.png in the folder, and hides it again.
        auto save = [&](QWidget* w, const QString& name) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTest::qWait(100);
            w->grab().save(shots + "/" + name + ".png");
            w->hide();
        };
        YdForceIPWidget forceIp;
        QVERIFY(forceIp.Init());
        FORCE_IP_PARAMS params;
        const QEB_STRUCT_DEVICE_INFO r = Record(1);
        params.nIpConfig = r.ipConfigBits();
        params.nIp = r.ip();
        params.nMask = r.mask();
        params.nGateway = r.gateway();
        params.nNicIp = r.nicIp();
        params.nNicMask = 0xFFFF0000u;
        forceIp.SetIpParams(params);
        save(&forceIp, "edit_ip");
        // An all-ones mask, typed so the second picture shows the dialog with a bad mask.
        forceIp.Edit(YdForceIPWidget::FieldMask)->setText("255.255.255.255");
        save(&forceIp, "edit_ip_bad_mask");
        YdAddRemoteDevWidget remote;
        QVERIFY(remote.Init());
        save(&remote, "add_remote");
        YdAddVirtualDevWidget virtualDialog;
        save(&virtualDialog, "add_virtual");
        YdMultiLoginDlg login;
        login.SetDeviceInfo(Record(2));
        save(&login, "multi_login");
    }
};

QTEST_MAIN(TstCameraListOps)
#include "tst_cameralistops.moc"
