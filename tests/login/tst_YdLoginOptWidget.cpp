/*
 * Drives YdLoginOptWidget the way a user would, against the simulated cameras behind
 * YdControlManager and the passwords kept by LocalLoginInfo. Before each test, init deletes the
 * store's file and reloads the store, and cleanup logs every camera out afterwards, so tests do
 * not share sessions or remembered passwords. A login runs on the panel's own thread: ClickLogin
 * waits for that thread to stop, and the outcome arrives through SigLogin on success,
 * SigShowLoginWindow on refusal, and YD_MSG_LOGIN_FAILED on the listener bus.
 * zz_noPasswordInTheLog, declared last, reads the log written since initTestCase and checks it for
 * every password used above.
 */
#include <QtTest>

#include <QResource>

#include "LocalLoginInfo.h"
#include "LoginTestSupport.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdLoginThread.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

namespace {
// Failed-login messages on the bus.
struct FailureListener : IYdListen
{
    // Camera indices in the order the failure messages arrived; a single refused login should add
    // one entry.
    QList<int> cameras;
    void notify(int id, void* param) override
    {
        // Messages with any other id are ignored; for this id, param is read as a
        // LOGIN_FAILED_INFO.
        if (id == YD_MSG_LOGIN_FAILED)
            cameras << static_cast<LOGIN_FAILED_INFO*>(param)->nCameraIndex;
    }
};
}

// The login panel driven as a person would, against the simulated cameras and the login store.
class tst_YdLoginOptWidget : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase and used as the start point when zz_noPasswordInTheLog reads the
    // log.
    QDateTime m_started;

    static QByteArray Key(const char* serial)
    {
        // The store is addressed by a 64-byte buffer. It starts zeroed, and qstrncpy copies at
        // most 63 characters and always ends with a NUL, so short serials are zero-padded.
        QByteArray key(64, '\0');
        qstrncpy(key.data(), serial, 64);
        return key;
    }

    static void RestartStore()
    {
        // Destroying the instance and loading again acts like a restart: whatever a later check
        // reads must have reached the file.
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
    }

    static QString Remembered(const char* serial, int role)
    {
        char out[17] = {};
        if (!LocalLoginInfo::GetInstance()->GetLoginPassword(Key(serial).constData(), out, role))
            return QStringLiteral("<none>");
        return QString::fromUtf8(out);
    }

    static void ChooseRole(YdLoginOptWidget& panel, int role)
    {
        // Roles are numbered from 1 and the combo from 0: Administrator (1) is index 0 and
        // Operator (4) is index 3.
        panel.RoleCombo()->setCurrentIndex(role - 1);
    }

    static void Type(YdLoginOptWidget& panel, const QString& text)
    {
        // Cleared first so the typed text replaces the field. keyClicks runs each key through the
        // field's input limits, which eyeAndForgotPassword relies on.
        panel.PasswordEdit()->clear();
        QTest::keyClicks(panel.PasswordEdit(), text);
    }

    static bool ClickLogin(YdLoginOptWidget& panel)
    {
        QTest::mouseClick(panel.LoginButton(), Qt::LeftButton);
        // false means the login thread was still running after 20 s; callers wrap this in QVERIFY.
        return QTest::qWaitFor([&] { return !panel.IsLoginThreadRunning(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        m_started = QDateTime::currentDateTime();
        // Relative paths such as translation/Client_zh_CN.qm, and presumably the store's file,
        // resolve against the executable's directory.
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        // Every expected text in the English cases assumes this language.
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        // Without the simulated cameras' plugin there is nothing to log in to, so every test is
        // skipped.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        // The file is removed before the reload, so each test starts with an empty store.
        QFile::remove(LocalLoginInfo::FilePath());
        RestartStore();
    }
    // Logging everything out stops a login from one test leaving its camera logged in for the
    // next.
    void cleanup() { LogoutAll(); }

    void panelFollowsTheShownCamera_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("logInOffered");
        QTest::addColumn<QString>("name");
        // Record(qMax(index, 1)) builds this record from camera 1 and then sets its index to -1;
        // the state numbers in this table are paired with the row names.
        QTest::newRow("no camera") << -1 << 128 << 28 << false << true << "";
        QTest::newRow("not a smart camera") << 1 << 5 << 28 << false << true << "";
        QTest::newRow("available") << 1 << 128 << 28 << true << true << "SIM-C100 (SIM0000001)";
        QTest::newRow("blocked") << 2 << 128 << 29 << true << true << "Station_B (SIM0000002)";
        QTest::newRow("unreachable") << 1 << 128 << 30 << true << true << "SIM-C100 (SIM0000001)";
        QTest::newRow("logged in") << 1 << 128 << 31 << false << false << "SIM-C100 (SIM0000001)";
        QTest::newRow("connected") << 1 << 128 << 32 << false << false << "SIM-C100 (SIM0000001)";
    }
    void panelFollowsTheShownCamera()
    {
        QFETCH(int, index);
        QFETCH(int, deviceType);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(bool, logInOffered);
        QFETCH(QString, name);
        YdLoginOptWidget panel;
        QEB_STRUCT_DEVICE_INFO record = Record(qMax(index, 1));
        // Camera 2's record gets the user name that the name column expects.
        if (index == 2)
            record.setUserName(QStringLiteral("Station_B"));
        record.setIndex(index);
        record.setDeviceType(quint32(deviceType));
        record.setState(state);
        panel.SetDeviceInfo(record, true);
        QCOMPARE(panel.CameraNameEdit()->text(), name);
        QCOMPARE(panel.PasswordEdit()->isEnabled(), enabled);
        QCOMPARE(panel.RoleCombo()->isEnabled(), enabled);
        QCOMPARE(panel.RememberBox()->isEnabled(), enabled);
        QCOMPARE(panel.ForgetPasswordButton()->isEnabled(), enabled);
        QCOMPARE(panel.IsLogInOffered(), logInOffered);
        // Log Out is always offered; Log In once a password is typed.
        QCOMPARE(panel.LoginButton()->isEnabled(), !logInOffered && index != -1 && deviceType == 128);
        // The button's user data holds whether it currently stands for Log In rather than Log Out.
        QCOMPARE(panel.LoginButton()->cUserData().toBool(), logInOffered);
        if (enabled) {
            // A single typed character is enough to enable Log In in every row whose fields are
            // enabled.
            Type(panel, "x");
            QVERIFY(panel.LoginButton()->isEnabled());
        }
    }

    void loginUnderEachRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("Administrator") << 1 << "admin123" << "";
        QTest::newRow("Administrator, wrong") << 1 << "admin12" << "Incorrect user name or password.";
        QTest::newRow("Technician") << 2 << "tech1234" << "";
        QTest::newRow("Technician, wrong") << 2 << "tech12345" << "Incorrect user name or password.";
        // Maintainer (3) is refused for the role itself, while the password is accepted.
        QTest::newRow("Maintainer, disabled") << 3 << "main1234" << "This role is disabled on the camera.";
        QTest::newRow("Operator") << 4 << "oper1234" << "";
        // Differs from the right password only in the case of its first letter.
        QTest::newRow("Operator, wrong") << 4 << "Oper1234" << "Incorrect user name or password.";
    }
    void loginUnderEachRole()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QString, error);
        FailureListener failures;
        // The listener is added before the panel exists, so a failure raised during the login is
        // caught.
        YdListenManager::Instance()->AddListener(&failures, 2);
        YdLoginOptWidget panel;
        panel.show();
        QSignalSpy logins(&panel, &YdLoginOptWidget::SigLogin);
        QSignalSpy shows(&panel, &YdLoginOptWidget::SigShowLoginWindow);
        panel.SetDeviceInfo(Record(1), true);
        ChooseRole(panel, role);
        Type(panel, password);
        QVERIFY(ClickLogin(panel));
        // Exactly one of the two signals fires for one login: SigLogin on success,
        // SigShowLoginWindow on refusal.
        QTRY_COMPARE(logins.count() + shows.count(), 1);
        // Removed before the stack-allocated listener goes out of scope, so the manager keeps no
        // pointer to it.
        YdListenManager::Instance()->RemoveListener(&failures);

        QCOMPARE(panel.ErrorLabel()->text(), error);
        // Not null only after a successful login, as the two branches below expect.
        IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(1);
        if (error.isEmpty()) {
            // The signal's first argument is the camera index, 1.
            QCOMPARE(logins.at(0).at(0).toLongLong(), 1LL);
            QVERIFY(device && device->GetLoginRoleName() == YdUtilInteface::GetRoleName(role));
            // Not remembered: the field is emptied and the store stays empty.
            QVERIFY(panel.PasswordEdit()->text().isEmpty());
            QCOMPARE(Remembered("SIM0000001", role), QStringLiteral("<none>"));
            QVERIFY(failures.cameras.isEmpty());
        } else {
            QCOMPARE(shows.at(0).at(0).toLongLong(), 1LL);
            QVERIFY(device == nullptr);
            // The refused field switches to the panel's error style; typing then restores
            // kFieldStyle.
            QCOMPARE(panel.PasswordEdit()->styleSheet(), QString::fromLatin1(YdLoginOptWidget::kFieldErrorStyle));
            QCOMPARE(failures.cameras, QList<int>({1}));
            // The button still offers Log In, so the user can try again.
            QVERIFY(panel.IsLogInOffered());
            // Typing again clears the error.
            QTest::keyClick(panel.PasswordEdit(), Qt::Key_Backspace);
            QVERIFY(panel.ErrorLabel()->text().isEmpty());
            QCOMPARE(panel.PasswordEdit()->styleSheet(), QString::fromLatin1(YdLoginOptWidget::kFieldStyle));
        }
    }

    // The camera refuses in English; the panel says it in the interface's language.
    void refusalInChinese_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("password refused") << 1 << "admin12" << QString::fromUtf8("用户名或密码错误。");
        QTest::newRow("role disabled") << 3 << "main1234" << QString::fromUtf8("此角色在相机上已被禁用。");
    }
    void refusalInChinese()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QTranslator chinese;
        // The relative path resolves because initTestCase set the working directory to the
        // executable's directory.
        if (!chinese.load(QStringLiteral("translation/Client_zh_CN.qm")))
            QSKIP("The translations are not part of this build.");
        QCoreApplication::installTranslator(&chinese);
        // The translator is removed on every exit from the test, so later tests see English again.
        const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&chinese); });
        YdLoginOptWidget panel;
        panel.show();
        QSignalSpy shows(&panel, &YdLoginOptWidget::SigShowLoginWindow);
        panel.SetDeviceInfo(Record(1), true);
        ChooseRole(panel, role);
        Type(panel, password);
        QVERIFY(ClickLogin(panel));
        // Only a refusal is expected, hence the wait for SigShowLoginWindow alone.
        QVERIFY2(QTest::qWaitFor([&] { return shows.count() == 1; }, 20000), "the camera's refusal");
        QCOMPARE(panel.ErrorLabel()->text(), error);
    }

    void rememberRecallAndForgetAcrossRestarts()
    {
        {
            YdLoginOptWidget panel;
            panel.SetDeviceInfo(Record(1), true);
            ChooseRole(panel, 2);
            Type(panel, "tech1234");
            // The box is ticked before Log In, so a successful login stores the password for role
            // 2.
            QTest::mouseClick(panel.RememberBox(), Qt::LeftButton);
            QVERIFY(panel.RememberBox()->isChecked());
            QVERIFY(ClickLogin(panel));
            // Polled, because the stored password is read after the login thread has already
            // stopped.
            QTRY_COMPARE(Remembered("SIM0000001", 2), QStringLiteral("tech1234"));
        }
        // Logged out so the next panel offers Log In again; RestartStore then proves the password
        // was written to the file.
        LogoutAll();
        RestartStore();
        {
            // Recalled: role, hidden password without the eye, remember box checked.
            YdLoginOptWidget panel;
            panel.show();
            panel.SetDeviceInfo(Record(1), true);
            // The role comes back from the store's last login role, 2, not from the combo's
            // default.
            QCOMPARE(panel.GetCurrentRole(), 2);
            QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("tech1234"));
            QCOMPARE(panel.PasswordEdit()->echoMode(), QLineEdit::Password);
            QVERIFY(panel.PasswordEdit()->GetRightBtn()->isHidden());
            QVERIFY(panel.RememberBox()->isChecked());
            QVERIFY(panel.LoginButton()->isEnabled());

            // A role without a remembered password does not get another role's; back again refills it.
            ChooseRole(panel, 4);
            QVERIFY(panel.PasswordEdit()->text().isEmpty());
            QVERIFY(!panel.RememberBox()->isChecked());
            ChooseRole(panel, 2);
            QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("tech1234"));
            QVERIFY(panel.RememberBox()->isChecked());

            // Forget it.
            QTest::mouseClick(panel.RememberBox(), Qt::LeftButton);
            QVERIFY(!panel.RememberBox()->isChecked());
            QCOMPARE(Remembered("SIM0000001", 2), QStringLiteral("<none>"));
        }
        // A restart after unticking shows the forgetting also reached the file: a fresh panel gets
        // no password, no tick and a disabled button.
        RestartStore();
        YdLoginOptWidget panel;
        panel.SetDeviceInfo(Record(1), true);
        QVERIFY(panel.PasswordEdit()->text().isEmpty());
        QVERIFY(!panel.RememberBox()->isChecked());
        QVERIFY(!panel.LoginButton()->isEnabled());
    }

    // A remembered password the camera refuses is forgotten and the box unchecked.
    void refusedRememberedPasswordIsForgotten()
    {
        LocalLoginInfo* store = LocalLoginInfo::GetInstance();
        // Seeds the store directly, with a password the camera will refuse, under role 1, which is
        // also recorded as the last role; it is saved so the panel finds it as it would after a
        // restart.
        QVERIFY(store->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("stale999"), 1));
        QVERIFY(store->SetLastLoginRole(Key("SIM0000001").constData(), 1));
        QVERIFY(store->SaveLoginInfo());
        YdLoginOptWidget panel;
        panel.SetDeviceInfo(Record(1), true);
        QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("stale999"));
        QVERIFY(panel.RememberBox()->isChecked());
        // The stored password is sent as it was filled in; no typing is needed.
        QVERIFY(ClickLogin(panel));
        QTRY_VERIFY(!panel.ErrorLabel()->text().isEmpty());
        QVERIFY(!panel.RememberBox()->isChecked());
        // The restart confirms the refused password was removed from the file, not only from
        // memory.
        RestartStore();
        QCOMPARE(Remembered("SIM0000001", 1), QStringLiteral("<none>"));
    }

    void logoutAndResultsOfOtherCameras()
    {
        YdLoginOptWidget panel;
        QSignalSpy logins(&panel, &YdLoginOptWidget::SigLogin);
        QSignalSpy logouts(&panel, &YdLoginOptWidget::SigLogout);
        QSignalSpy shows(&panel, &YdLoginOptWidget::SigShowLoginWindow);
        panel.SetDeviceInfo(Record(1), true);
        Type(panel, "typed");

        // Results for camera 2 leave the shown camera's fields alone.
        QMap<int, CAMERA_LOGIN_PARAMS> requests;
        // The request goes to camera 2 while the panel shows camera 1; StartLogin is called
        // directly, not through the button.
        requests[2].stDeviceInfo = Record(2);
        requests[2].strPassword = QStringLiteral("admin123");
        panel.StartLogin(requests, QString());
        QTRY_COMPARE(logins.count(), 1);
        requests[2].strPassword = QStringLiteral("wrong");
        // Camera 2 is logged out before the second attempt, so the wrong password reaches a camera
        // that is not yet logged in.
        LogoutAll();
        panel.StartLogin(requests, QString());
        QTRY_VERIFY(!panel.IsLoginThreadRunning());
        // Delivers any queued result signals before the counts are read.
        QCoreApplication::processEvents();
        QCOMPARE(logins.at(0).at(0).toLongLong(), 2LL);
        // A refusal for camera 2 raises no login window, and it leaves camera 1's typed text and
        // empty error in place.
        QCOMPARE(shows.count(), 0);
        QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("typed"));
        QVERIFY(panel.ErrorLabel()->text().isEmpty());

        // The shown camera logged in: the button offers Log Out and logs it out.
        ChooseRole(panel, 1);
        Type(panel, "admin123");
        QVERIFY(ClickLogin(panel));
        QTRY_COMPARE(logins.count(), 2);
        QEB_STRUCT_DEVICE_INFO record = Record(1);
        // The panel follows the record it is given, so the state is set to logged in by hand
        // before it is passed in again.
        record.setState(QEB_DEV_STATE_LOGGED_IN);
        panel.SetDeviceInfo(record, true);
        QVERIFY(!panel.IsLogInOffered());
        // With Log Out offered, the same button now logs camera 1 out, and SigLogout carries its
        // index.
        QVERIFY(ClickLogin(panel));
        QTRY_COMPARE(logouts.count(), 1);
        QCOMPARE(logouts.at(0).at(0).toLongLong(), 1LL);
        // At least a show and a hide were recorded, the first with the login text.
        QVERIFY(TVNCustomTest::LoadingEvents().size() >= 2);
        QCOMPARE(TVNCustomTest::LoadingEvents().first().text, QStringLiteral("Logging In..."));
    }

    // In the monitor's login dialog too the login holds the user with the kit's loading window
    // (its bound, its words past it, its way out), not with one of the panel's own.
    void multiLoginModeUsesTheKitsLoadingWindow()
    {
        YdLoginOptWidget panel(YdLoginOptWidget::ModeMultiLogin);
        panel.show();
        QSignalSpy logins(&panel, &YdLoginOptWidget::SigLogin);
        panel.SetDeviceInfo(Record(1), true);
        Type(panel, "admin123");
        QTest::mouseClick(panel.LoginButton(), Qt::LeftButton);
        // Checked right after the click: the panel has no TVNCustomLoadingDialog child of its own.
        QVERIFY(panel.findChild<TVNCustomLoadingDialog*>() == nullptr);
        QTRY_COMPARE(logins.count(), 1);
        QVERIFY(panel.GetLoginResult());
        // The kit's loading window must close once the result is in; the recorded events begin
        // with a show and end with a hide.
        QTRY_VERIFY(!TVNCustomLoadingDialog::AnyLoading());
        const QList<TVNCustomTest::LoadingEvent> events = TVNCustomTest::LoadingEvents();
        QVERIFY(events.size() >= 2);
        QVERIFY(events.first().shown);
        QCOMPARE(events.first().text, QStringLiteral("Logging In..."));
        QVERIFY(!events.last().shown);
    }

    void passwordChangeAndDisabledButton()
    {
        YdLoginOptWidget panel;
        QEB_STRUCT_DEVICE_INFO record = Record(1);
        panel.SetDeviceInfo(record, true);
        // Enter with the button disabled does nothing.
        panel.OnLoginBtnClicked();
        QVERIFY(!panel.IsLoginThreadRunning());
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        Type(panel, "admin123");
        // The broadcast empties the typed password, and with it the button is disabled again.
        YdListenManager::Instance()->Broadcast(YD_MSG_PASSWORD_CHANGED);
        QVERIFY(panel.PasswordEdit()->text().isEmpty());
        QVERIFY(!panel.LoginButton()->isEnabled());
    }

    void eyeAndForgotPassword()
    {
        YdLoginOptWidget panel;
        panel.show();
        panel.SetDeviceInfo(Record(1), true);
        Type(panel, "abc");
        QTest::mouseClick(panel.PasswordEdit()->GetRightBtn(), Qt::LeftButton);
        QCOMPARE(panel.PasswordEdit()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(panel.PasswordEdit()->GetRightBtn(), Qt::LeftButton);
        QCOMPARE(panel.PasswordEdit()->echoMode(), QLineEdit::Password);
        // Sixteen characters do not fit, nor do characters outside the set.
        Type(panel, "abcdefghijklmnop");
        QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("abcdefghijklmno"));
        // The space and the '^' are rejected key by key, leaving "abc".
        Type(panel, "a b^c");
        QCOMPARE(panel.PasswordEdit()->text(), QStringLiteral("abc"));

        QTest::mouseClick(panel.ForgetPasswordButton(), Qt::LeftButton);
        // ExecLog names the dialog classes that were run; the forgotten-password button opens
        // YdResetWidget.
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList({"YdResetWidget"}));
    }

    // A password filled from the login store never shows in clear, whatever the user does with the eye.
    void rememberedPasswordIsNeverRevealed()
    {
        LocalLoginInfo* store = LocalLoginInfo::GetInstance();
        QVERIFY(store->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(store->SetLastLoginRole(Key("SIM0000001").constData(), 1));
        QVERIFY(store->SaveLoginInfo());
        YdLoginOptWidget panel;
        panel.show();
        panel.SetDeviceInfo(Record(1), true);
        TVNCustomLineEditWithIcon* field = panel.PasswordEdit();
        QCOMPARE(field->text(), QStringLiteral("admin123"));
        // The eye is hidden over a stored password; pressed anyway (as a key or a stray event would), it refuses.
        auto pressEye = [&] {
            if (field->GetRightBtn()->isVisible())
                QTest::mouseClick(field->GetRightBtn(), Qt::LeftButton);
            else
                emit field->cSigRightBtnClicked();
        };
        // Counts as revealed only when the echo is normal and the text shown contains the stored
        // password's "admin".
        auto revealed = [&] { return field->echoMode() == QLineEdit::Normal && field->displayText().contains("admin"); };

        pressEye();
        QVERIFY(!revealed());
        // Editing a stored password keeps most of it: still hidden.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        pressEye();
        QVERIFY(!revealed());
        // Setting the record again refills the stored password that the Backspace above shortened.
        panel.SetDeviceInfo(Record(1), true);

        // Roles without a remembered password offer the eye for what is typed, not for the stored one.
        for (int role : {4, 2, 3}) {
            ChooseRole(panel, role);
            QVERIFY(field->GetRightBtn()->isVisible());
            pressEye();
            QVERIFY2(!revealed(), qPrintable(QString::number(role)));
            // Sets the echo back to hidden if a press turned it to normal, so the next role starts
            // from the same state.
            if (field->echoMode() == QLineEdit::Normal)
                pressEye();
        }
        QTest::keyClicks(field, "typed1");
        ChooseRole(panel, 4);
        // The typed text stays when switching between roles that have nothing stored.
        QCOMPARE(field->text(), QStringLiteral("typed1"));
        pressEye();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        pressEye();

        // Back to the Administrator: the stored password again, hidden and without its eye.
        ChooseRole(panel, 1);
        QCOMPARE(field->text(), QStringLiteral("admin123"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(field->GetRightBtn()->isHidden());
        pressEye();
        QVERIFY(!revealed());
        // Emptied, the field is the user's again.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->GetRightBtn()->isVisible());
        QTest::keyClicks(field, "abc");
        pressEye();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
    }

    // A refused password's red border does not follow the user to another camera.
    void errorBorderStaysWithItsCamera()
    {
        YdLoginOptWidget panel;
        panel.show();
        panel.SetDeviceInfo(Record(1), true);
        Type(panel, "wrong123");
        QVERIFY(ClickLogin(panel));
        QTRY_COMPARE(panel.PasswordEdit()->styleSheet(), QString::fromLatin1(YdLoginOptWidget::kFieldErrorStyle));
        QVERIFY(!panel.ErrorLabel()->text().isEmpty());
        // Switching to camera 2 restores the normal style and empties the error line.
        panel.SetDeviceInfo(Record(2), true);
        QCOMPARE(panel.PasswordEdit()->styleSheet(), QString::fromLatin1(YdLoginOptWidget::kFieldStyle));
        QVERIFY(panel.ErrorLabel()->text().isEmpty());
    }

    // Both dialogs that hold the panel word the remember box alike.
    void rememberBoxTextInBothModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("login dialog") << int(YdLoginOptWidget::ModeLoginDialog);
        QTest::newRow("multi-camera login") << int(YdLoginOptWidget::ModeMultiLogin);
    }
    void rememberBoxTextInBothModes()
    {
        QFETCH(int, mode);
        // The constructor takes the mode as an int, as the table passes it.
        YdLoginOptWidget panel(mode);
        QCOMPARE(panel.RememberBox()->text(), QStringLiteral("Remember me"));
    }

    // QXK_SCREENSHOT_DIR: both panels with a remembered Administrator password (no eye), and the
    // Operator chosen after it (field empty, eye back).
    void screenshotPanels()
    {
        const QString dir = ScreenshotDir();
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QTranslator zh;
        const QString lang = ScreenshotLanguage(&zh);
        // No SaveLoginInfo here: the panels read the store in memory, and no restart happens in
        // this test.
        LocalLoginInfo* store = LocalLoginInfo::GetInstance();
        QVERIFY(store->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(store->SetLastLoginRole(Key("SIM0000001").constData(), 1));
        for (int mode : {int(YdLoginOptWidget::ModeLoginDialog), int(YdLoginOptWidget::ModeMultiLogin)}) {
            YdLoginOptWidget panel(mode);
            // WA_StyledBackground lets a plain QWidget subclass paint the style sheet's
            // background, so the grab shows the panel on that colour.
            panel.setStyleSheet(QStringLiteral("YdLoginOptWidget{background:#2B3A55;}"));
            panel.setAttribute(Qt::WA_StyledBackground);
            panel.resize(520, 640);
            panel.show();
            panel.SetDeviceInfo(Record(1), true);
            QCoreApplication::processEvents();
            // One file per mode and language, for the stored-password state; the Operator grab
            // follows.
            panel.grab().save(QStringLiteral("%1/login-panel-mode%2-stored-%3.png").arg(dir).arg(mode).arg(lang));
            ChooseRole(panel, 4);
            QCoreApplication::processEvents();
            panel.grab().save(QStringLiteral("%1/login-panel-mode%2-operator-%3.png").arg(dir).arg(mode).arg(lang));
        }
        QCoreApplication::removeTranslator(&zh);
    }

    // The roles are read back from the translated texts: a language switch keeps the role.
    void roleSurvivesALanguageSwitch()
    {
        YdLoginOptWidget panel;
        panel.SetDeviceInfo(Record(1), true);
        // Role 3 is the Maintainer in the English texts.
        ChooseRole(panel, 3);
        QTranslator chinese;
        if (!chinese.load(QStringLiteral("translation/Client_zh_CN.qm")))
            QSKIP("The translations are not part of this build.");
        QCoreApplication::installTranslator(&chinese);
        // Delivers the language-change event, so the panel retranslates its texts and combo items
        // before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(panel.RoleCombo()->currentText(), QStringLiteral("维护员"));
        // The role is read back from the translated item, yet it is still 3.
        QCOMPARE(panel.GetCurrentRole(), 3);
        QCOMPARE(panel.RememberBox()->text(), QStringLiteral("记住我"));
        QCOMPARE(panel.ForgetPasswordButton()->text(), QStringLiteral("忘记密码"));
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        // After the translator is removed, the English text returns and the role is kept.
        QCOMPARE(panel.RoleCombo()->currentText(), QStringLiteral("Maintainer"));
        QCOMPARE(panel.GetCurrentRole(), 3);
    }

    void zz_noPasswordInTheLog()
    {
        const QStringList lines = LogLines(m_started);
        // Includes the refused passwords and the plain typed text; each log line is checked for
        // each, and a failing line is printed.
        for (const QString& secret : {"admin123", "admin12", "tech1234", "main1234", "oper1234", "Oper1234",
                                      "stale999", "typed"}) {
            for (const QString& line : lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

QTEST_MAIN(tst_YdLoginOptWidget)
#include "tst_YdLoginOptWidget.moc"
