// Factory reset dialog against the simulated cameras.

#include <QtTest/QtTest>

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
};

QTEST_MAIN(tst_RecoverWidget)
#include "tst_RecoverWidget.moc"
