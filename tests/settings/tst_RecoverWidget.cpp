// Factory reset dialog against the simulated cameras.

#include <QtTest/QtTest>

#include "ChineseTexts.h"
#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "MessageRecorder.h"
#include "RecoverWidget.h"
#include "YdAsyncOperateThread.h"
#include "SchemeSimFixture.h"
#include "SimulatedCameraCase.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

class tst_RecoverWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatedCameras())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { QVERIFY(SchemeSimFixture::FreshCamera()); }
    void cleanupTestCase() { SchemeSimFixture::ResetWorld(); }

    // A wrong (or empty) password never reaches the reset; message 32 goes out regardless.
    void wrongPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("wrong") << "admin124";
    }
    void wrongPassword()
    {
        QFETCH(QString, password);
        MessageRecorder bus;
        RecoverWidget d;
        d.show();
        QTest::keyClicks(d.PasswordEdit(), password);
        d.cOnOKClicked();
        QVERIFY(bus.Has(YD_MSG_REQ_STOP_RUN));
        // the check is the worker's, under the progress window
        QTRY_VERIFY_WITH_TIMEOUT(!d.Worker()->isRunning() && !TVNCustomTest::Messages().isEmpty(), 20000);
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("The input password is incorrect."));
        QVERIFY(d.PasswordEdit()->text().isEmpty());
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
            QVERIFY(r.operation != QLatin1String("FactoryReset"));
    }

    void refusedReset()
    {
        RecoverWidget d;
        d.show();
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("admin123"));
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), QStringLiteral("FactoryReset"), 0x80000001u, QString());
        d.cOnOKClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!d.Worker()->isRunning() && !TVNCustomTest::Messages().isEmpty(), 20000);
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Resetting failed."));
        QVERIFY(d.isVisible());
    }

    // The reset runs to its end: the dialog closes, signals the logout and the camera is back
    // at its defaults (no scheme of its own, factory passwords).
    void resetRestoresTheDefaults()
    {
        IYdDeviceControl* tech = SchemeSimFixture::Login(1, 2);
        QVERIFY(tech);
        QVERIFY(tech->ModifyPassword("tech1234", "changed1"));
        SchemeSimFixture::LogoutAll();
        QVERIFY(SchemeSimFixture::Login(1, 1));
        RecoverWidget d;
        QSignalSpy logout(&d, &RecoverWidget::sigLogout);
        d.show();
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("admin123"));
        d.cOnOKClicked();
        QVERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("YdProgressWidget")));
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
        QVERIFY(!d.isVisible());
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Recover success! Please login again"));

        SchemeSimFixture::LogoutAll();
        IYdDeviceControl* fresh = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((fresh = SchemeSimFixture::Login(1, 2)) != nullptr, 20000);
        QCOMPARE(fresh->GetCurrentSchemeName(), QStringLiteral("Untitled"));
    }

    // The reset's progress read held until the camera has reset and restarted, then let go: the
    // end is said as not known, never as failed, in the user's language (it once said the
    // camera's English "The camera is offline."); the login ends as after a reset.
    void progressHeldThroughTheReset_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void progressHeldThroughTheReset()
    {
        QFETCH(bool, chinese);
        const ChineseTexts texts(chinese);
        QCOMPARE(texts.Loaded(), chinese);
        const QString serial = SchemeSimFixture::Serial(1);
        auto cam = YdSimWorld::Instance().CameraBySerial(serial);
        RecoverWidget d;
        QSignalSpy logout(&d, &RecoverWidget::sigLogout);
        d.show();
        d.Worker()->SetStallLimit(1000);
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("admin123"));
        HeldCall held(QStringLiteral("GetAsyncProgress"));
        auto offline = [&cam] {
            std::lock_guard<std::mutex> lock(cam->mutex);
            return !cam->online;
        };
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            // under the progress window the camera resets and restarts while the read waits
            if (QTest::qWaitFor([&] { return held.Waiting() == 1 && offline(); }, 20000)) {
                held.Back();
                held.Release();
            }
            return 0;
        });
        d.cOnOKClicked();
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
        QVERIFY(!held.AnsweredLate());
        QVERIFY(!d.isVisible());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        const TVNCustomTest::MessageRecord box = TVNCustomTest::Messages().first();
        QCOMPARE(box.kind, QStringLiteral("information"));
        const QString said = YdAsyncOperateThread::UnknownText(ASYNC_OP_RECOVER_DEVICE);
        QVERIFY(said.startsWith(chinese ? QString::fromUtf8("相机") : QStringLiteral("The camera stopped answering")));
        QCOMPARE(box.text, said);
        QVERIFY(!box.text.contains(QStringLiteral("offline")));
        // The camera did reset: back with the factory project only.
        SchemeSimFixture::LogoutAll();
        IYdDeviceControl* fresh = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((fresh = SchemeSimFixture::Login(1, 1)) != nullptr, 20000);
        QCOMPARE(fresh->GetCurrentSchemeName(), QStringLiteral("Untitled"));
    }

    // A check of the password the camera refused for another reason is no wrong password.
    void refusedCheckIsNoWrongPassword()
    {
        RecoverWidget d;
        d.show();
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("admin123"));
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), QStringLiteral("CheckPassword"), 0x90006009u,
                                        QStringLiteral("The camera is busy with another operation."));
        d.cOnOKClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!d.Worker()->isRunning() && !TVNCustomTest::Messages().isEmpty(), 20000);
        QCOMPARE(TVNCustomTest::Messages().last().text,
                 QStringLiteral("Resetting failed. The camera is busy with another operation."));
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
            QVERIFY(r.operation != QLatin1String("FactoryReset"));
    }

    // The camera gone while the dialog is up: said once, and the dialog goes.
    void cameraGoneIsSaidOnce()
    {
        RecoverWidget d;
        d.show();
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("admin123"));
        SchemeSimFixture::LogoutAll();
        TVNCustomTest::ClearMessages();
        d.cOnOKClicked();
        d.cOnOKClicked();
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("Nothing was done: the camera was disconnected or logged out while the window was open."));
        QVERIFY(!d.isVisible());
    }
};

QTEST_MAIN(tst_RecoverWidget)
#include "tst_RecoverWidget.moc"
