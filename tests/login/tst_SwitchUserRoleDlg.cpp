// The switch-role dialog and its prompt, with an owner that logs out and in through a login
// panel against the simulated cameras.

#include <QtTest/QtTest>

#include <QResource>

#include "IYdDeviceControl.h"
#include "LoginTestSupport.h"
#include "SwitchUserRoleDlg.h"
#include "SwitchUserRoleTipDlg.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

namespace {

// Stands for the main window: logs the session out, then logs in with the chosen role through
// its login panel and announces a success on the bus.
class Owner : public QObject
{
    Q_OBJECT
public:
    // The dialog's two requests go to this object, and its replies and the panel's login signal go
    // out again, so the dialog sees the same flow it would see from the main window.
    explicit Owner(SwitchUserRoleDlg* dialog)
    {
        connect(dialog, &SwitchUserRoleDlg::SigCurrentUserRoleLogout, this, &Owner::OnLogout);
        connect(this, &Owner::SigLogoutSuc, dialog, &SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc);
        connect(dialog, &SwitchUserRoleDlg::SigNewUserRoleLogin, this, &Owner::OnNewRole);
        // The panel gives the camera as a long; it is cut to int and broadcast as a logged-in
        // message, which the dialog waits for.
        connect(&panel, &YdLoginOptWidget::SigLogin, this, [](long id) {
            int index = int(id);
            YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
        });
    }
    // Constructed before the body runs, so connecting to it in the constructor is allowed.
    YdLoginOptWidget panel;
    // Both stay -1 until the dialog's requests arrive, which lets the tests tell whether they came
    // at all.
    int loggedOut = -1;
    int newRole = -1;

signals:
    void SigLogoutSuc(int nCameraID);

private slots:
    void OnLogout(int nCameraID)
    {
        loggedOut = nCameraID;
        // The logout runs on the panel's login thread; qWaitFor keeps processing events while it
        // polls, for at most 20 seconds, so success is reported only after the session is gone.
        panel.StartLogout({nCameraID}, QString());
        if (!QTest::qWaitFor([this] { return !panel.IsLoginThreadRunning(); }, 20000))
            QTest::qFail("the logout did not end", __FILE__, __LINE__);
        emit SigLogoutSuc(nCameraID);
    }
    void OnNewRole(int role, QString password, QEB_STRUCT_DEVICE_INFO record)
    {
        newRole = role;
        CAMERA_LOGIN_PARAMS p;
        p.nLoginRole = role;
        p.strPassword = password;
        p.stDeviceInfo = record;
        // Login parameters are keyed by the record's camera index. StartLogin does not wait; the
        // dialog learns the outcome from the broadcast.
        panel.StartLogin({{record.index(), p}}, QString());
    }
};

// Uses the simulated camera's record, or a minimal one when the world has none, and logs in as
// Admin with the factory password; false when no device is created or the login is refused.
bool LogInAdmin(int index)
{
    QEB_STRUCT_DEVICE_INFO record = Record(index);
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    return camera != nullptr && camera->Login("Admin", "admin123", false);
}

QStringList ComboTexts(TVNCustomComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TstSwitchUserRoleDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Skips every test of the program when the simulated cameras are missing.
        if (!PrepareClient())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { FreshState(); }
    void cleanup() { LogoutAll(); }

    void switchesThroughTheOwner_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("role");
        QTest::newRow("right password") << "tech1234" << true << "Technician";
        QTest::newRow("wrong password") << "tech9999" << false << "Technician";
    }
    void switchesThroughTheOwner()
    {
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, role);
        QVERIFY(LogInAdmin(1));
        SwitchUserRoleDlg dialog(1);
        Owner owner(&dialog);
        // Maintainer is disabled on the simulated cameras; Administrator is the session's role.
        QCOMPARE(ComboTexts(dialog.RoleCombo()), (QStringList{"Technician", "Operator"}));
        // The queued answer runs once exec opens the dialog: it chooses the role, types the
        // password and presses Return.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            dialog.RoleCombo()->setCurrentText(role);
            QTest::keyClicks(dialog.PasswordEdit(), password);
            QTest::keyClick(&dialog, Qt::Key_Return);
            return -1;
        });
        // exec returns 1 for the wrong password too; it only accepts the entry, and the login's
        // outcome arrives later.
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(owner.loggedOut, 1);
        // The owner receives the chosen role as a number, 2 for the Technician chosen here.
        QCOMPARE(owner.newRole, 2);
        // Switching ends only after the owner's login run, so the test waits up to 20 seconds for
        // it.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.IsSwitching(); }, 20000));
        QCOMPARE(dialog.IsSwitchSuccess(), success);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        if (success) {
            QVERIFY(camera != nullptr);
            QCOMPARE(camera->GetLoginRoleName(), QString("Technician"));
            QVERIFY(dialog.GetErrorMsg().isEmpty());
        } else {
            // A refused login leaves an error text on the dialog.
            QVERIFY(!dialog.GetErrorMsg().isEmpty());
        }
    }

    // Nothing leaves the dialog before the password and the role are usable.
    void refusesBeforeLeaving_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters only") << 1 << "abcdef" << "abcdef" << "The password is illegal.";
        QTest::newRow("too short") << 1 << "ab12" << "ab12" << "The password is illegal.";
        // Of the 17 characters typed, the edit drops the space and the 16th remaining character,
        // which keeps 15. With no message, the row only checks the kept text.
        QTest::newRow("16th character and space dropped") << 1 << "abc 1234567890123" << "abc123456789012"
                                                            << "";
        // Camera 4711 is never logged in, so it has no role to offer.
        QTest::newRow("no role to switch to") << 4711 << "abc123" << "abc123"
                                              << "No other role of this camera can be chosen.";
    }
    void refusesBeforeLeaving()
    {
        QFETCH(int, camera);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        if (camera == 1)
            QVERIFY(LogInAdmin(1));
        SwitchUserRoleDlg dialog(camera);
        QSignalSpy logout(&dialog, &SwitchUserRoleDlg::SigCurrentUserRoleLogout);
        dialog.show();
        QTest::keyClicks(dialog.PasswordEdit(), typed);
        QCOMPARE(dialog.PasswordEdit()->text(), kept);
        // Rows without a message only test what the edit keeps.
        if (message.isEmpty())
            return;
        // Pressing OK with an unusable password or no role shows the message, requests no logout
        // and starts no switch.
        dialog.cOnOKClicked();
        QCOMPARE(TVNCustomTest::Messages().value(0).text, message);
        QVERIFY(logout.isEmpty());
        QVERIFY(!dialog.IsSwitching());
    }

    // The owner's wait ends with its login run, even when that run announces nothing.
    void waitEndsWithTheOwnersRun_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("login announced") << true;
        QTest::newRow("run ends without a word") << false;
    }
    void waitEndsWithTheOwnersRun()
    {
        QFETCH(bool, announced);
        QVERIFY(LogInAdmin(1));
        SwitchUserRoleDlg dialog(1);
        Owner owner(&dialog);
        if (!announced)
            disconnect(&owner.panel, &YdLoginOptWidget::SigLogin, &owner, nullptr);
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            dialog.RoleCombo()->setCurrentText(QStringLiteral("Technician"));
            QTest::keyClicks(dialog.PasswordEdit(), "tech1234");
            QTest::keyClick(&dialog, Qt::Key_Return);
            return -1;
        });
        QCOMPARE(dialog.exec(), 1);
        // Takes the panel's login thread and returns once that thread ends, whether or not a login
        // was announced.
        dialog.WaitWhileSwitching(owner.panel.LoginThread());
        QVERIFY(!dialog.IsSwitching());
        QCOMPARE(dialog.IsSwitchSuccess(), announced);
        // No loading dialog may stay open once the wait has ended.
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    }

    void waitsOnlyForItsCamera()
    {
        QVERIFY(LogInAdmin(1));
        // Without an owner nothing logs out or in, so after exec the dialog stays switching until
        // a broadcast about its own camera arrives.
        SwitchUserRoleDlg dialog(1);
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            QTest::keyClicks(dialog.PasswordEdit(), "tech1234");
            dialog.cOnOKClicked();
            return -1;
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(dialog.IsSwitching());
        int other = 2;
        // A login on camera 2 must not end the wait of the dialog for camera 1.
        YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &other);
        QVERIFY(dialog.IsSwitching());
        LOGIN_FAILED_INFO failed;
        failed.nCameraIndex = 1;
        failed.strError = QStringLiteral("refused");
        // A failure reported for camera 1 ends the switch as unsuccessful and hands its text to
        // the dialog.
        YdListenManager::Instance()->Broadcast(YD_MSG_LOGIN_FAILED, &failed);
        QVERIFY(!dialog.IsSwitching());
        QVERIFY(!dialog.IsSwitchSuccess());
        QCOMPARE(dialog.GetErrorMsg(), QString("refused"));
    }

    void tipDialog_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        // Button 0 returns 1, button 1 returns 0, and closing the window (-1 here) also returns 0.
        QTest::newRow("switch role") << 0 << 1;
        QTest::newRow("cancel") << 1 << 0;
        QTest::newRow("closed") << -1 << 0;
    }
    void tipDialog()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        SwitchUserRoleTipDlg tip;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            if (button < 0)
                w->close();
            else
                QTest::mouseClick(w->cCustomButtons().at(button), Qt::LeftButton);
            return -1;
        });
        QCOMPARE(tip.exec(), result);
        // The first button carries the switch text.
        QCOMPARE(tip.cCustomButtons().at(0)->text(), QString("Switch Role"));
    }

    // QXK_SCREENSHOT_DIR=<folder>: pictures of both dialogs.
    void pictures()
    {
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QVERIFY(LogInAdmin(1));
        SwitchUserRoleDlg dialog(1);
        SwitchUserRoleTipDlg tip;
        // Each window is shown in turn, exposed, and given 100 ms to paint before its picture is
        // taken under its object name.
        for (QWidget* w : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&tip)}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTest::qWait(100);
            w->grab().save(shots + "/" + w->objectName() + ".png");
        }
    }
};

// Widgets are shown, so this test needs the full GUI application rather than the GUI-less main
// used by the record and parameter tests.
QTEST_MAIN(TstSwitchUserRoleDlg)
#include "tst_SwitchUserRoleDlg.moc"
