#include <QtTest>

#include "CrossContrast.h"
#include "LoginTestSupport.h"
#include "TVNCustom.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "YdLoginOptWidget.h"
#include "YdMultiLoginDlg.h"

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
        QVERIFY(!TVNCustomLoadingDialog::isLoading(0));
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
