#include <QtTest>

#include <QElapsedTimer>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "SchemeRunWidget.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdBoundedCall.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimWorld.h"
#include "YdWorkerStop.h"
#include "helpers/ClientTestMain.h"
#include "helpers/SimCameras.h"

// The main window builds its pages from what the logged-in camera answers. A camera that stops
// answering one of those reads holds the window for the bound of one call, not for good: the
// login ends, the user is told once that the camera does not answer, and once it answers again the
// next login builds the pages whole.
class tst_CameraSilentAtLogin : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    int Cards() const
    {
        auto* cards = dynamic_cast<ToolItemListWidget*>(m_window->CentralWindow()->RunPage()->ToolItems());
        return cards != nullptr ? cards->count() : -1;
    }
    static int Told()
    {
        int n = 0;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            n += m.text.contains(QLatin1String("SIM0000001 does not answer")) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        YdBoundedCall::SetBoundMs(500);
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
        m_window = new VextraClient;
        QVERIFY(m_window->Init());
        m_window->show();
        QVERIFY(SimCameras::Login(1, QStringLiteral("Admin")));
    }
    void cleanup()
    {
        // The project list the login started is read to its end before its window goes.
        QXK_WAIT_FOR(YdWorkerStop::Running() == 0, "the window's workers ended", 20000);
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    void pagesBuiltWhileTheCameraHoldsARead_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("the tools of the project") << QStringLiteral("GetModuleNameMap");
        QTest::newRow("the project's name") << QStringLiteral("GetCurrentSchemeName");
        QTest::newRow("the role") << QStringLiteral("GetLoginRoleName");
    }
    void pagesBuiltWhileTheCameraHoldsARead()
    {
        QFETCH(QString, operation);
        {
            HeldCall held(operation);
            m_window->OnSigLogin(1);
            held.Back();
            QVERIFY2(!held.AnsweredLate(), "the window waited for the held read until the test's guard released it");
            // (a worker of the login may wait in the same hold)
            QVERIFY(held.Waiting() >= 1);
            QVERIFY(m_window->isVisible());
            QVERIFY(QXK_WAIT_FOR(Told() == 1, "the word that the camera does not answer", 20000));
        }
        // Answering again: the camera box's switch back to it builds the pages whole, nothing
        // more is said.
        QVERIFY(QXK_WAIT_FOR(!static_cast<YdGatedDeviceControl*>(YdControlManager::Instance()->GetDevice(1))
                                  ->GetCurrentSchemeName()
                                  .isEmpty(),
                             "the camera answering again", 20000));
        m_window->OnSigLogin(1);
        QVERIFY(QXK_WAIT_FOR(Cards() > 0, "the run page's tool cards", 20000));
        QCOMPARE(Told(), 1);
    }
};

QXK_CLIENT_TEST_MAIN(tst_CameraSilentAtLogin)
#include "tst_camerasilentatlogin.moc"
