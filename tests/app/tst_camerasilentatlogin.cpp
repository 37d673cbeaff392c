#include <QtTest>

#include <QElapsedTimer>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "SchemeRunWidget.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "TVNCustomLoadingDialog.h"
#include "YdCameraWait.h"
#include "YdCameraWaitWindow.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimWorld.h"
#include "YdWorkerStop.h"
#include "helpers/ClientTestMain.h"
#include "helpers/SimCameras.h"

// The main window builds its pages from what the logged-in camera answers. A camera slow to answer
// one of those reads holds the user under a waiting window that names the camera (its events run
// meanwhile), which past its bound says that the camera does not answer and lets a close ask
// "Exit now?"; once the camera answers, the login goes on with its answer and builds the pages
// whole, nothing said of a camera that did not answer.
class tst_CameraSilentAtLogin : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    int Cards() const
    {
        auto* cards = dynamic_cast<ToolItemListWidget*>(m_window->CentralWindow()->RunPage()->ToolItems());
        return cards != nullptr ? cards->count() : -1;
    }
    static bool WaitingWindowShown()
    {
        for (const TVNCustomTest::LoadingEvent& e : TVNCustomTest::LoadingEvents())
            if (e.shown && e.text == YdCameraWaitWindow::Text(QStringLiteral("SIM0000001")))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        // The waiting window's bound, shortened: past it the window says the camera does not answer.
        TVNCustomLoadingDialog::SetAnswerBoundMs(300);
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
        HeldCall held(operation);
        bool shown = false;
        bool pastBound = false;
        QString said;
        // Inside the login's wait: the waiting window up, naming the camera; past its bound it
        // says that the camera does not answer (a close then asks "Exit now?"); then the camera
        // answers.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!YdCameraWait::Waits(QStringLiteral("SIM0000001")) || held.Waiting() < 1)
                return;
            shown = WaitingWindowShown() && m_window->isVisible();
            TVNCustomLoadingDialog* window = YdCameraWaitWindow::Shown();
            if (window == nullptr || !window->IsPastBound())
                return;
            pastBound = TVNCustomLoadingDialog::AnyPastBound();
            said = window->labelText();
            watch.stop();
            held.Release();
        });
        watch.start();
        m_window->OnSigLogin(1);
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "the login's wait was let go only by the test's guard");
        QVERIFY2(shown, "no waiting window named the camera while the login waited for it");
        QVERIFY(pastBound);
        QVERIFY2(said.contains(QLatin1String("The camera does not answer.")), qPrintable(said));
        // The camera's answer taken: the pages built whole at once, nothing said against it.
        QVERIFY(QXK_WAIT_FOR(Cards() > 0, "the run page's tool cards", 20000));
        QVERIFY(QXK_WAIT_FOR(YdCameraWaitWindow::Shown() == nullptr,
                             "the waiting window gone", 10000));
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            QVERIFY2(!m.text.contains(QLatin1String("does not answer")), qPrintable(m.text));
    }
};

QXK_CLIENT_TEST_MAIN(tst_CameraSilentAtLogin)
#include "tst_camerasilentatlogin.moc"
