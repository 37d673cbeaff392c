#include <QtTest>

#include "ClientStartup.h"
#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "QLocalCfg.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "helpers/SimCameras.h"

typedef TVNCustomMultiSquare::CeilIndex CeilIndex;

namespace {
QMap<CeilIndex, int> GridCells(YdMultiClient* monitor)
{
    QMap<CeilIndex, int> cells;
    monitor->Grid()->GetCellCameraMap(&cells);
    return cells;
}

// Two cameras bound side by side, both with a remembered Administrator password.
void StoreTwoBindings()
{
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
    bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000002"));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(2);
    for (const char* key : {"SIM0000001", "SIM0000002"}) {
        LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QString::fromLatin1(key), "admin123", 1);
        LocalLoginInfo::GetInstance()->SetLastLoginRole(key, 1);
    }
}
} // namespace

// The main window and the multi-camera window handing cameras to each other.
class tst_MultiHandover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::UseFixedFont();
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        QFile::remove(LocalLoginInfo::FilePath());
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
        YdMultiClient::ResetStartupFlag();
    }
    void cleanup()
    {
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    // Edit in a cell brings the main window back on that camera.
    void editReturnsToTheMainWindowOnThatCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        for (int camera : {1, 2}) {
            QVERIFY(SimCameras::Login(camera, QStringLiteral("Admin")));
            w.OnSigLogin(camera);
        }
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        StoreTwoBindings();
        w.OnSigLogin(1);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}}));
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(2));
        QVERIFY(cell != nullptr);
        cell->OnEditButtonClicked();
        QVERIFY(!monitor->isVisible());
        QVERIFY(w.isVisible());
        QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) != nullptr);
    }

    // Last: the start-up path tears the services down when the window closes.
    // Run monitoring set and two stored bindings: the monitor opens at start, logs both cameras in
    // and shows them streaming in their cells.
    void startupOpensTheMonitorWithTheBoundCameras()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        cfg->SetRunMonitor(true);
        StoreTwoBindings();
        VextraClient window;
        QMap<CeilIndex, int> shown;
        bool bound = false;
        QStringList streams;
        // The automatic logins pump events before the application's loop runs: look once it does,
        // and again until the monitor's worker has set the cameras streaming (or time is up).
        QElapsedTimer waited;
        waited.start();
        std::function<void()> look;
        look = [&] {
            if (QThread::currentThread()->loopLevel() == 0) {
                QTimer::singleShot(10, &window, look);
                return;
            }
            YdMultiClient* monitor = window.MultiClient();
            shown = GridCells(monitor);
            bound = !shown.isEmpty();
            for (int index : shown) {
                auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(index));
                bound = bound && cell != nullptr && cell->isVisibleTo(monitor);
            }
            streams.clear();
            for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000002")))
                if (call.operation == QLatin1String("StartStream") || call.operation == QLatin1String("SetFrameRateLimit"))
                    streams << call.operation + call.arguments;
            const bool streaming = bound && streams.contains(QStringLiteral("SetFrameRateLimit15"))
                                   && streams.last() == QLatin1String("StartStream");
            if (!streaming && waited.elapsed() < 30000) {
                QTimer::singleShot(20, &window, look);
                return;
            }
            const QString shot = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
            if (!shot.isEmpty())
                monitor->grab().save(shot + QStringLiteral("/monitor-startup.png"));
            monitor->close();
            SimCameras::LogoutAll();
            window.close();
        };
        QTimer::singleShot(0, &window, look);
        QCOMPARE(ClientStartup::RunWindow(window), 0);
        QCOMPARE(shown, (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}}));
        QVERIFY(bound);
        QVERIFY(streams.contains(QStringLiteral("SetFrameRateLimit15")));
        QVERIFY(!streams.isEmpty());
        QCOMPARE(streams.last(), QStringLiteral("StartStream"));
    }
};

QTEST_MAIN(tst_MultiHandover)
#include "tst_multihandover.moc"
