#include <QtTest>

#include "CrossContrast.h"
#include "LateGuard.h"
#include "LoginTestSupport.h"
#include "TVNCustom.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "YdLoginOptWidget.h"
#include "YdLoginThread.h"
#include "YdMultiLoginDlg.h"
#include "YdSimWorld.h"

#include <QPointer>

using namespace LoginTestSupport;

// The hidden runs the camera list makes through the dialog, and its own close button.
class tst_YdMultiLoginDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareClient())
            QSKIP("the simulated cameras are not part of this build");
    }
    void init()
    {
        LogoutAll();
        FreshState();
    }

    // The dialog goes (the client's end) while the camera holds its login or logout: nothing waits
    // for the camera, the run goes on without the dialog under its loading window, and the worker
    // and the window go when the camera answers.
    void goesWhileTheCameraHoldsItsRun_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("said");
        QTest::newRow("login held") << "Login" << "Logging In...";
        QTest::newRow("logout held") << "Logout" << "Logging Out...";
    }
    void goesWhileTheCameraHoldsItsRun()
    {
        QFETCH(QString, call);
        QFETCH(QString, said);
        CAMERA_LOGIN_PARAMS request;
        request.nLoginRole = 1;
        request.strPassword = QStringLiteral("admin123");
        request.stDeviceInfo = Record(1);
        if (call == QLatin1String("Logout")) {
            YdMultiLoginDlg first;
            QVERIFY(first.ExecLogin({{1, request}}, QString()));
        }
        YdSimWorld::Instance().HoldCalls(call, true);
        auto* dialog = new YdMultiLoginDlg;
        YdLoginOptWidget* panel = dialog->LoginPanel();
        if (call == QLatin1String("Login"))
            panel->StartLogin({{1, request}}, said);
        else
            panel->StartLogout({1}, said);
        QPointer<YdLoginThread> worker = panel->LoginThread();
        QVERIFY(QTest::qWaitFor([&] { return YdSimWorld::Instance().HeldCallsWaiting(call) > 0; }, 10000));
        QCOMPARE(TVNCustomLoadingDialog::AnyLoading() ? TVNCustomLoadingDialog::Latest()->labelText() : QString(), said);
        // A dialog that waited for the held call would not go: the camera answers after a while in
        // any case, and the test then fails.
        LateGuard late([&] { YdSimWorld::Instance().HoldCalls(call, false); });
        delete dialog;
        late.Back();
        QVERIFY2(!late.AnsweredLate(), "the dialog went while the camera still held its run");
        QVERIFY2(!worker.isNull() && worker->isRunning(), "the run still under way");
        QVERIFY2(TVNCustomLoadingDialog::AnyLoading(), "the loading window stays with the run");
        YdSimWorld::Instance().HoldCalls(call, false);
        QTRY_VERIFY2_WITH_TIMEOUT(worker.isNull(), "the run's end, and its worker gone", 10000);
        QTRY_VERIFY2(!TVNCustomLoadingDialog::AnyLoading(), "the loading window gone with the run");
    }

    void closeButtonReturnsFalse()
    {
        YdMultiLoginDlg dialog;
        dialog.SetDeviceInfo(Record(1));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            QTest::mouseClick(static_cast<YdMultiLoginDlg*>(w)->CloseButton(), Qt::LeftButton);
            return -1;
        });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(!dialog.GetResult());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
    }

    // In the client's look its × stands out on the panel as a working control does.
    void closeButtonReadsAsEnabled()
    {
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        YdMultiLoginDlg dialog;
        dialog.SetDeviceInfo(Record(1));
        QString fault = QStringLiteral("not opened");
        TVNCustomTest::PushExecAnswer([&fault](TVNCustomMainWindow* w) {
            if (!QTest::qWaitForWindowExposed(w)) {
                fault = QStringLiteral("never shown");
                return 0;
            }
            fault = CrossContrast::Fault(static_cast<YdMultiLoginDlg*>(w)->CloseButton());
            return 0;
        });
        dialog.exec();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // Opened for a camera, it has the keyboard in the password field: what is typed lands there.
    void passwordTakesTheKeyboard()
    {
        YdMultiLoginDlg dialog;
        dialog.SetDeviceInfo(Record(1));
        QString typed;
        TVNCustomTest::PushExecAnswer([&typed](TVNCustomMainWindow* w) {
            if (QTest::qWaitFor([w] { return QApplication::focusWidget() != nullptr && w->isActiveWindow(); }, 5000))
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("admin123"));
            typed = static_cast<YdMultiLoginDlg*>(w)->LoginPanel()->PasswordEdit()->text();
            return 0;
        });
        dialog.exec();
        QCOMPARE(typed, QStringLiteral("admin123"));
    }

    void batchLoginResult_data()
    {
        QTest::addColumn<QString>("secondPassword");
        QTest::addColumn<bool>("result");
        QTest::newRow("all succeed") << "admin123" << true;
        QTest::newRow("one refused") << "wrong999" << false;
    }
    void batchLoginResult()
    {
        QFETCH(QString, secondPassword);
        QFETCH(bool, result);
        QMap<int, CAMERA_LOGIN_PARAMS> requests;
        for (int index : {1, 3}) {
            CAMERA_LOGIN_PARAMS params;
            params.nLoginRole = 1;
            params.stDeviceInfo = Record(index);
            params.strPassword = index == 1 ? QStringLiteral("admin123") : secondPassword;
            requests.insert(index, params);
        }
        YdMultiLoginDlg dialog;
        TVNCustomTest::ClearLoadingEvents();
        QCOMPARE(dialog.ExecLogin(requests, QStringLiteral("Auto Logging In...")), result);
        QCOMPARE(dialog.GetResult(), result);
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
        // Shown while the logins run (not at all when they were over before the first look, as on
        // a loaded machine), and hidden with their end.
        const QList<TVNCustomTest::LoadingEvent> events = TVNCustomTest::LoadingEvents();
        if (!events.isEmpty()) {
            QCOMPARE(events.first().shown, true);
            QCOMPARE(events.first().text, QStringLiteral("Auto Logging In..."));
            QCOMPARE(events.last().shown, false);
        }
    }

    // A logout shows its text before the worker starts.
    void logoutShowsItsTextFirst()
    {
        YdMultiLoginDlg login;
        CAMERA_LOGIN_PARAMS params;
        params.stDeviceInfo = Record(2);
        params.strPassword = QStringLiteral("admin123");
        QVERIFY(login.ExecLogin({{2, params}}, QString()));
        YdMultiLoginDlg dialog;
        TVNCustomTest::ClearLoadingEvents();
        QVERIFY(dialog.ExecLogout({2}, QStringLiteral("Logging Out...")));
        const QList<TVNCustomTest::LoadingEvent> events = TVNCustomTest::LoadingEvents();
        QVERIFY(events.size() >= 2);
        QCOMPARE(events.first().shown, true);
        QCOMPARE(events.first().text, QStringLiteral("Logging Out..."));
        QVERIFY(YdControlManager::Instance()->GetDevice(2) == nullptr
                || YdControlManager::Instance()->GetDevice(2)->GetLoginRoleName().isEmpty());
    }
};

QTEST_MAIN(tst_YdMultiLoginDlg)
#include "tst_YdMultiLoginDlg.moc"
