#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QScreen>
#include <QThread>

#include <atomic>

#include "ClientLanguage.h"
#include "IYdDeviceControl.h"
#include "PLXDrawnPicture.h"
#include "PLXRenderWidget.h"
#include "RunInfoWidget.h"
#include "SchemeRunWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolListWidget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "ZRNInterface.h"

namespace {

// Bus messages as they arrive, with the frame results of YD_MSG_SCHEME_RESULT.
class BusProbe : public IYdListen
{
public:
    BusProbe() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusProbe() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void* param) override
    {
        ids << messageId;
        if (messageId == YD_MSG_SCHEME_RESULT && param != nullptr)
            results << *static_cast<SOLUTION_RESULT*>(param);
        if ((messageId == YD_MSG_CAMERA_RUN_STOPPED || messageId == YD_MSG_CAMERA_RUN_CONTINUOUS
             || messageId == YD_MSG_CAMERA_RUN_ONCE)
            && param != nullptr)
            keys << QString::fromLocal8Bit(static_cast<const char*>(param));
    }
    QList<int> ids;
    QList<SOLUTION_RESULT> results;
    QStringList keys;
};

// Counts the panel's records where they are emitted (the camera's callback thread).
struct RecordCounter
{
    std::atomic<int> count{0};
    explicit RecordCounter(RunInfoWidget* panel)
    {
        QObject::connect(panel, &RunInfoWidget::SigUpdateRuntimeInfo, panel, [this](DEVICE_RUNTIME_INFO) { ++count; },
                         Qt::DirectConnection);
    }
};

qint64 CameraTotal(IYdDeviceControl* camera)
{
    DEVICE_RUNTIME_INFO info;
    std::memset(&info, 0, sizeof(info));
    camera->GetRuntimeInfo(&info);
    return info.nTotalNum;
}

} // namespace

class tst_SchemeRunWidget : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not built");
    }

    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
    }

    void cleanup()
    {
        if (m_camera != nullptr) {
            m_camera->RegisterResultCallback(nullptr, nullptr);
            m_camera->StopRun();
        }
        SchemeSimFixture::LogoutAll();
    }

    void runOnceShowsOneFrameWithItsResult()
    {
        SchemeRunWidget page;
        page.show();
        BusProbe bus;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy results(&page, &SchemeRunWidget::SigNotifySchemeResult);
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QVERIFY(bus.ids.contains(YD_MSG_RUN_ONCE_DONE));
        // the export hears of the run when its frame came
        QTRY_COMPARE_WITH_TIMEOUT(bus.keys, QStringList{m_camera->GetDeviceKey()}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 10000);
        QCOMPARE(results.count(), 1);
        const QImage image = images.at(0).at(0).value<QImage>();
        QVERIFY(!image.isNull());
        const SOLUTION_RESULT shown = images.at(0).at(2).value<SOLUTION_RESULT>();
        QVERIFY(!shown.vecModuleResults.isEmpty());
        // The cards got the same frame's result on the bus before the image went out.
        QCOMPARE(bus.results.size(), 1);
        QCOMPARE(bus.results.first().nTotalNum, shown.nTotalNum);
        QCOMPARE(bus.results.first().vecModuleResults.size(), shown.vecModuleResults.size());
        QTRY_COMPARE(page.RunInfo()->TotalText(), QStringLiteral("Total: %1").arg(shown.nTotalNum));
        QCOMPARE(page.RunInfo()->SchemeNameText(), shown.strSchemeName);
    }

    // A run once's frame taken by the page just before another camera becomes current: its
    // announcement and its counts are the previous camera's, and neither reaches the page once
    // the other camera is current.
    void frameOfThePreviousCameraLeavesNothing()
    {
        SchemeRunWidget page;
        page.show();
        BusProbe bus;
        std::atomic<bool> recorded{false};
        QObject::connect(page.RunInfo(), &RunInfoWidget::SigUpdateRuntimeInfo, page.RunInfo(),
                         [&recorded](DEVICE_RUNTIME_INFO) { recorded = true; }, Qt::DirectConnection);
        QTest::mouseClick(page.RunOnceButton(), Qt::LeftButton);
        // The GUI thread handles nothing until the frame has been taken (its record is last).
        QElapsedTimer waited;
        waited.start();
        while (!recorded.load()) {
            if (waited.hasExpired(10000))
                QFAIL("waited 10000 ms for the run once's frame");
            QThread::msleep(2);
        }
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_CHANGING);
        // whatever the frame posted is handled before this
        bool handled = false;
        QMetaObject::invokeMethod(&page, [&handled] { handled = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(handled);
        QVERIFY(!bus.ids.contains(YD_MSG_CAMERA_RUN_ONCE));
        QCOMPARE(page.RunInfo()->TotalText(), QStringLiteral("Total: 0"));
    }

    void continuousRunCountsAndStops_data()
    {
        QTest::addColumn<bool>("fromBus");
        QTest::newRow("Run button") << false;
        QTest::newRow("bus request") << true;
    }
    void continuousRunCountsAndStops()
    {
        QFETCH(bool, fromBus);
        SchemeRunWidget page;
        page.show();
        BusProbe bus;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_CONTINUOUS));
        QVERIFY(m_camera->IsRunning());
        QCOMPARE(page.RunButton()->text(), QStringLiteral("Stop"));
        QVERIFY(!page.RunOnceButton()->isEnabled());
        QVERIFY(bus.ids.contains(YD_MSG_RUN_STARTED));
        QVERIFY(bus.ids.contains(YD_MSG_CAMERA_RUN_CONTINUOUS));
        // Three frames counted on the panel.
        QTRY_VERIFY_WITH_TIMEOUT(page.RunInfo()->TotalText().mid(7).toInt() >= 3, 15000);
        // the pictures decode beside the counters: one may still be on its way
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 1, 15000);

        bus.ids.clear();
        if (fromBus)
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_CONTINUOUS_RUN);
        else
            QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QVERIFY(!m_camera->IsRunning());
        QCOMPARE(page.RunButton()->text(), QStringLiteral("Run"));
        QVERIFY(page.RunOnceButton()->isEnabled());
        bus.ids.removeAll(YD_MSG_REQ_STOP_CONTINUOUS_RUN);
        QCOMPARE(bus.ids, (QList<int>{YD_MSG_RUN_STOPPED, YD_MSG_CAMERA_RUN_STOPPED}));
        // A stop from continuous running polls the camera's counters a few times.
        QVERIFY(page.IsInfoTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(!page.IsInfoTimerActive(), 10000);
        QCOMPARE(page.RunInfo()->TotalText(), QStringLiteral("Total: %1").arg(CameraTotal(m_camera)));
    }

    void sameRunningModeOnlyRegistersAgain()
    {
        SchemeRunWidget page;
        page.OnRunMode(RUN_MODE_CONTINUOUS, false, true);
        BusProbe bus;
        page.OnRunMode(RUN_MODE_CONTINUOUS, false, true);
        QVERIFY(bus.ids.isEmpty());
        // Stop from stopped still runs the full stop.
        page.OnRunMode(RUN_MODE_STOP, false, true);
        page.OnRunMode(RUN_MODE_STOP, false, true);
        QCOMPARE(bus.ids.count(YD_MSG_RUN_STOPPED), 2);
        QVERIFY(page.IsInfoTimerActive()); // only the first stop came from continuous running
    }

    void failedStartReturnsToStopped()
    {
        SchemeRunWidget page;
        BusProbe bus;
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), QStringLiteral("StartRun"), 0x80000001u,
                                        QStringLiteral("busy"));
        QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QCOMPARE(page.RunButton()->text(), QStringLiteral("Run"));
        QVERIFY(bus.ids.contains(YD_MSG_RUN_STOPPED));
        QVERIFY(bus.ids.contains(YD_MSG_CAMERA_RUN_STOPPED));
        QVERIFY(!bus.ids.contains(YD_MSG_CAMERA_RUN_CONTINUOUS));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Start Continue Grabbing Failed. busy."));
    }

    // A failed start or Run All gives the camera's reason after the fixed text, each a sentence
    // of its own, in either language.
    void failureTextsReadAsSentences_data()
    {
        QTest::addColumn<bool>("runAll");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start") << false << false << "busy" << "Start Continue Grabbing Failed. busy.";
        QTest::newRow("Run All") << true << false << "No image or result available."
                                 << "Run All Test Images Failed. No image or result available.";
        QTest::newRow("start, Chinese") << false << true << "busy" << QString::fromUtf8("启动连续采集失败。busy。");
        QTest::newRow("Run All, Chinese") << true << true << "No image or result available."
                                          << QString::fromUtf8("运行全部测试图像失败。No image or result available。");
    }
    void failureTextsReadAsSentences()
    {
        QFETCH(bool, runAll);
        QFETCH(bool, chinese);
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        const QString folder = QDir::currentPath();
        QDir::setCurrent(QCoreApplication::applicationDirPath()); // where the client finds its translations
        ClientLanguage::Switch(!chinese);
        auto english = qScopeGuard([folder] {
            ClientLanguage::Switch(true);
            QDir::setCurrent(folder);
        });
        SchemeRunWidget page;
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), runAll ? QStringLiteral("StartRunAll") : QStringLiteral("StartRun"),
                                        0x80000001u, reason);
        if (runAll)
            page.RunAllButton()->click();
        else
            page.RunButton()->click();
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, expected);
    }

    void faultyFrame_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("counted");
        QTest::newRow("other pixel type") << QStringLiteral("FramePixelType") << false;
        QTest::newRow("undecodable") << QStringLiteral("FrameData") << true;
    }
    void faultyFrame()
    {
        QFETCH(QString, fault);
        QFETCH(bool, counted);
        SchemeRunWidget page;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy results(&page, &SchemeRunWidget::SigNotifySchemeResult);
        RecordCounter records(page.RunInfo());
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), fault);
        const qint64 before = CameraTotal(m_camera);
        page.OnRunMode(RUN_MODE_ONCE, false, true);
        QTRY_VERIFY_WITH_TIMEOUT(CameraTotal(m_camera) > before, 10000);
        if (counted)
            QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 10000);
        const qint64 faultyTotal = CameraTotal(m_camera);
        const QString dump = ZRNInterface::userDataPath() + QStringLiteral("/TotalNum_%1_FrameData.jpg").arg(faultyTotal);
        // Its result comes with its picture, which is kept once the decoder gave up on it.
        if (counted)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dump), 10000);
        // A sound frame after it: once its image is here, the faulty one has been handled.
        page.OnRunMode(RUN_MODE_ONCE, false, true);
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 10000);
        QCOMPARE(results.count(), counted ? 2 : 1);
        QTRY_COMPARE(records.count.load(), counted ? 2 : 1);
        QCOMPARE(QFile::exists(dump), counted);
        if (counted) {
            QCOMPARE(results.at(0).at(0).value<SOLUTION_RESULT>().nTotalNum, int(faultyTotal));
            QFile file(dump);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("\xFF\xD8"));
            file.remove();
        }
    }

    void schemeNameFromCameraAndCut()
    {
        SchemeRunWidget page;
        page.UpdateSchemeName();
        QCOMPARE(page.RunInfo()->SchemeNameText(), m_camera->GetCurrentSchemeName());
        // 30 three-byte characters: the record keeps whole characters within 59 bytes.
        SOLUTION_RESULT result;
        result.strSchemeName = QString(30, QChar(0x65B9));
        result.nTotalNum = 1;
        page.BuildRuntimeInfo(&result);
        QCOMPARE(page.RunInfo()->SchemeNameText(), QString(19, QChar(0x65B9)));
    }

    void stopRequestClearsView()
    {
        SchemeRunWidget page;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy results(&page, &SchemeRunWidget::SigNotifySchemeResult);
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN);
        QTRY_COMPARE(images.count(), 1);
        QVERIFY(images.at(0).at(0).value<QImage>().isNull());
        QVERIFY(!images.at(0).at(2).isValid());
        const SOLUTION_RESULT empty = results.at(0).at(0).value<SOLUTION_RESULT>();
        QVERIFY(empty.strSchemeName.isEmpty());
        QCOMPARE(empty.nXDivisor, 1);
        QVERIFY(empty.vecModuleResults.isEmpty());
    }

    void buttonsByRoleAndState_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("runText");
        QTest::addColumn<bool>("runOnceEnabled");
        QTest::addColumn<bool>("editEnabled");
        QTest::newRow("admin stopped") << 1 << false << "Run" << true << true;
        QTest::newRow("admin running") << 1 << true << "Stop" << false << true;
        QTest::newRow("operator stopped") << 4 << false << "Run" << true << false;
        QTest::newRow("operator running") << 4 << true << "Stop" << false << false;
    }
    void buttonsByRoleAndState()
    {
        QFETCH(int, role);
        QFETCH(bool, running);
        QFETCH(QString, runText);
        QFETCH(bool, runOnceEnabled);
        QFETCH(bool, editEnabled);
        SchemeSimFixture::LogoutAll();
        m_camera = SchemeSimFixture::Login(1, role);
        QVERIFY(m_camera != nullptr);
        SchemeRunWidget page;
        page.OnRunMode(RUN_MODE_STOP, true, false);
        if (running)
            QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QCOMPARE(page.RunButton()->text(), runText);
        QCOMPARE(page.IsRunButtonActive(), running);
        QCOMPARE(page.RunOnceButton()->isEnabled(), runOnceEnabled);
        QCOMPARE(page.EditButton()->isEnabled(), editEnabled);
        QVERIFY(page.RunOnceButton()->isVisibleTo(&page));
        QVERIFY(!page.RunAllButton()->isVisibleTo(&page));
    }

    void imageModeSwapsRunOnceForRunAll()
    {
        SchemeRunWidget page;
        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, false);
        YdListenManager::Instance()->Broadcast(YD_MSG_RENDER_MODE_CHANGED);
        QVERIFY(!page.RunOnceButton()->isVisibleTo(&page));
        QVERIFY(page.RunAllButton()->isVisibleTo(&page));
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        YdListenManager::Instance()->Broadcast(YD_MSG_RENDER_MODE_CHANGED);
        QVERIFY(page.RunOnceButton()->isVisibleTo(&page));
    }

    void statisticsToggleSwapsLists()
    {
        SchemeRunWidget page;
        QTest::mouseClick(page.PlotButton(), Qt::LeftButton);
        QVERIFY(page.ToolList()->isVisibleTo(&page));
        QVERIFY(!page.ToolItemList()->isVisibleTo(&page));
        QCOMPARE(page.PlotButton()->toolTip(), QStringLiteral("Hide Statistics"));
        QTest::mouseClick(page.PlotButton(), Qt::LeftButton);
        QVERIFY(!page.ToolList()->isVisibleTo(&page));
        QVERIFY(page.ToolItemList()->isVisibleTo(&page));
    }

    void resetWhileStoppedSwitchesResultsOff()
    {
        SchemeRunWidget page;
        page.OnRunMode(RUN_MODE_ONCE, false, true);
        QTRY_VERIFY_WITH_TIMEOUT(page.RunInfo()->TotalText() != QStringLiteral("Total: 0"), 10000);
        QTest::mouseClick(page.RunInfo()->ResetButton(), Qt::LeftButton);
        QCOMPARE(page.RunInfo()->TotalText(), QStringLiteral("Total: 0"));
        QVERIFY(!page.RunInfo()->IsUpdateEnabled());
        QCOMPARE(CameraTotal(m_camera), qint64(0));
    }

    // The camera's callback may stop the run from its own thread; nothing in the frame path holds
    // a lock the stop waits for.
    void stopFromInsideResultCallback()
    {
        SchemeRunWidget page;
        std::atomic<int> stops{0};
        IYdDeviceControl* camera = m_camera;
        connect(page.RunInfo(), &RunInfoWidget::SigUpdateRuntimeInfo, page.RunInfo(),
                [camera, &stops](DEVICE_RUNTIME_INFO) {
                    if (QThread::currentThread() != qApp->thread() && stops++ == 0)
                        camera->StopRunMode();
                },
                Qt::DirectConnection);
        QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(stops.load() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_camera->IsRunning(), 10000);
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QTest::mouseClick(page.RunButton(), Qt::LeftButton); // the page still believes it runs: stop
        QTest::mouseClick(page.RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 1, 10000);
        QTest::mouseClick(page.RunButton(), Qt::LeftButton);
    }

    // A GUI thread busy elsewhere gets the newest frame when it comes back, not a backlog; every
    // frame's counters still arrive.
    void busyScreenGetsOnlyTheNewestFrame()
    {
        SchemeRunWidget page;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy results(&page, &SchemeRunWidget::SigNotifySchemeResult);
        RecordCounter records(page.RunInfo());
        YdSimWorld::Instance().SetFrameRate(SchemeSimFixture::Serial(1), 30);
        page.OnRunMode(RUN_MODE_CONTINUOUS, false, true);
        // Busy without handling events until the callback has delivered several frames.
        QElapsedTimer t;
        t.start();
        while (records.count < 5 && t.elapsed() < 15000)
            QThread::msleep(5);
        QVERIFY(records.count >= 5);
        m_camera->StopRunMode();
        const int delivered = records.count;
        // Frames of the last callbacks may still be decoding: they are counted once they are done.
        page.WaitForDecodedFrames();
        QCoreApplication::processEvents();
        QVERIFY(images.count() <= 2);
        // The cards took the newest result when the screen came back, not one per frame.
        QVERIFY2(results.count() < delivered, qPrintable(QStringLiteral("%1 results of %2 frames").arg(results.count()).arg(delivered)));
        // Every other frame was replaced in the slot, superseded in decoding, or came without its
        // picture (the camera skipped it for a busy callback).
        const int gone = page.ReplacedFrames() + page.StaleFrames() + page.FramesWithoutPicture();
        QVERIFY2(gone >= delivered - 2,
                 qPrintable(QStringLiteral("delivered %1, replaced %2, stale %3, without picture %4, shown %5")
                                .arg(delivered).arg(page.ReplacedFrames()).arg(page.StaleFrames())
                                .arg(page.FramesWithoutPicture()).arg(images.count())));
        QTRY_COMPARE(page.RunInfo()->TotalText(), QStringLiteral("Total: %1").arg(CameraTotal(m_camera)));
        QTRY_COMPARE(results.last().at(0).value<SOLUTION_RESULT>().nTotalNum, int(CameraTotal(m_camera)));
        page.OnRunMode(RUN_MODE_STOP, false, false);
    }

    // A frame the camera sent without its picture (it skips pictures for a busy callback) is
    // passed over by the cards as by the view: they go on showing the frame on screen, and the
    // next frame with its picture brings its result to both.
    void feedsGoWithTheirLogins()
    {
        // Every login gets its own callback user; those of logged-out objects are let go (a
        // client logged in and out all day holds one per camera), and the live one still feeds.
        SchemeRunWidget page;
        for (int i = 0; i < 5; ++i) {
            SchemeSimFixture::LogoutAll();
            m_camera = SchemeSimFixture::Login(1);
            QVERIFY(m_camera != nullptr);
            QVERIFY(page.ResultCallbackUser(m_camera) != nullptr);
            QCOMPARE(page.FeedCount(), 1);
        }
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        m_camera->RegisterResultCallback(&SchemeRunWidget::OnResultCallBack, page.ResultCallbackUser(m_camera));
        QVERIFY(m_camera->RunOnce());
        QTRY_VERIFY2_WITH_TIMEOUT(images.count() >= 1, "the frame of the last login reached the page", 10000);
        m_camera->RegisterResultCallback(nullptr, nullptr);
    }

    void resultWithoutPictureWaitsForThePicture()
    {
        SchemeRunWidget page;
        BusProbe bus;
        QSignalSpy images(&page, &SchemeRunWidget::SigImageUpdated);
        // The camera's frames reach the page as they come, the second one without its picture.
        struct Relay
        {
            void* page;   // what the page registers for the camera
            std::atomic<int> calls{0};
        } relay{page.ResultCallbackUser(m_camera)};
        m_camera->RegisterResultCallback(
            [](const FrameInfo* frame, const SOLUTION_RESULT* result, const void* masks, void* user) {
                auto* r = static_cast<Relay*>(user);
                FrameInfo skipped = frame != nullptr ? *frame : FrameInfo();
                if (r->calls++ == 1) {
                    skipped.pData = nullptr;
                    skipped.nDataLen = 0;
                }
                SchemeRunWidget::OnResultCallBack(frame != nullptr ? &skipped : nullptr, result, masks, r->page);
            },
            &relay);
        QVERIFY(m_camera->RunOnce());
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bus.results.size(), 1, 10000);
        const int first = int(CameraTotal(m_camera));
        QVERIFY(m_camera->RunOnce());
        QTRY_COMPARE_WITH_TIMEOUT(page.FramesWithoutPicture(), 1, 10000);
        QCoreApplication::processEvents();   // whatever the frame sent on its way has come
        QCOMPARE(bus.results.size(), 1);
        QCOMPARE(bus.results.last().nTotalNum, first);
        QCOMPARE(images.count(), 1);
        QCOMPARE(images.at(0).at(2).value<SOLUTION_RESULT>().nTotalNum, first);

        QVERIFY(m_camera->RunOnce());
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), 2, 10000);
        const int total = int(CameraTotal(m_camera));
        QCOMPARE(total, first + 2);
        QCOMPARE(bus.results.size(), 2);
        QCOMPARE(bus.results.last().nTotalNum, total);
        QVERIFY(!bus.results.last().vecModuleResults.isEmpty());
        QCOMPARE(images.at(1).at(2).value<SOLUTION_RESULT>().nTotalNum, total);
        m_camera->RegisterResultCallback(nullptr, nullptr);
    }

    // Running, the view gets pictures made at the size it draws them; zoomed in past that, full
    // size; a picture that stays (the run stopped) comes again at full size, without its result
    // reaching the cards twice.
    void framesAtTheDrawnSizeFullSizeWhenZoomedOrStopped()
    {
        SchemeRunWidget* page = nullptr;
        std::unique_ptr<QWidget> shown(SchemeSimFixture::RunPageBesideView(&page));
        shown->resize(1280, 720);
        shown->show();
        PLXRenderWidget* view = shown->findChild<YfRenderWidget*>()->GetRenderWidget();
        QSignalSpy images(page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy results(page, &SchemeRunWidget::SigNotifySchemeResult);
        YdSimWorld::Instance().SetFrameRate(SchemeSimFixture::Serial(1), 30);
        auto image = [&images](int i) { return images.at(i).at(0).value<QImage>(); };
        auto made = [](const QImage& picture) { return PLXDrawnPicture::FullSize(picture) != picture.size(); };
        QTest::mouseClick(page->RunButton(), Qt::LeftButton);
        // the first frame fits the view; the ones after it are made for that zoom
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 3 && made(image(images.count() - 1)), 15000);
        const QImage small = image(images.count() - 1);
        QVERIFY(view->GetCurrentZoomRatio() < 1);
        // (the zoom read back is single precision: a pixel either way)
        const QSize drawn = PLXDrawnPicture::Size(PLXDrawnPicture::FullSize(small), view->GetCurrentZoomRatio());
        QVERIFY(qAbs(small.width() - drawn.width()) <= 1 && qAbs(small.height() - drawn.height()) <= 1);
        QCOMPARE(view->ImageSize(), PLXDrawnPicture::FullSize(small));

        // zoomed in past 100 %: full-size pictures
        while (view->GetCurrentZoomRatio() <= 1)
            view->ZoomIn();
        QTRY_VERIFY_WITH_TIMEOUT(!made(image(images.count() - 1)), 15000);
        view->ZoomFitSize();
        QTRY_VERIFY_WITH_TIMEOUT(made(image(images.count() - 1)), 15000);

        QTest::mouseClick(page->RunButton(), Qt::LeftButton);  // stop
        QTRY_VERIFY_WITH_TIMEOUT(!m_camera->IsRunning(), 10000);
        page->WaitForDecodedFrames();
        // the last picture stays: it comes again at full size
        QTRY_VERIFY_WITH_TIMEOUT(!made(image(images.count() - 1)) && view->GetQImage().size() == view->ImageSize(), 10000);
        const int last = images.count() - 1;
        const int total = images.at(last).at(2).value<SOLUTION_RESULT>().nTotalNum;
        QCOMPARE(images.at(last - 1).at(2).value<SOLUTION_RESULT>().nTotalNum, total);
        int again = 0;
        for (int i = 1; i < images.count(); ++i)
            if (images.at(i).at(2).value<SOLUTION_RESULT>().nTotalNum
                == images.at(i - 1).at(2).value<SOLUTION_RESULT>().nTotalNum) {
                ++again;
                QVERIFY(!made(image(i)));
            }
        QVERIFY(again >= 1);
        // each frame's result reached the cards once: a picture again brings none
        QTRY_VERIFY(results.last().at(0).value<SOLUTION_RESULT>().nTotalNum >= total);
        for (int i = 1; i < results.count(); ++i)
            QVERIFY(results.at(i).at(0).value<SOLUTION_RESULT>().nTotalNum
                    != results.at(i - 1).at(0).value<SOLUTION_RESULT>().nTotalNum);
    }

    // Pictures go to the view as fast as it paints them: while it paints, every picture handed
    // over reaches the screen (but for the one on its way); a view that stops painting (hidden)
    // gets one every kPaintWaitMs, so the run goes on without a flood of pictures nobody sees.
    void picturesPacedByTheViewsPaints()
    {
        SchemeRunWidget* page = nullptr;
        std::unique_ptr<QWidget> shown(SchemeSimFixture::RunPageBesideView(&page));
        shown->resize(1280, 720);
        shown->show();
        YfRenderWidget* view = shown->findChild<YfRenderWidget*>();
        QSignalSpy images(page, &SchemeRunWidget::SigImageUpdated);
        QSignalSpy painted(view->GetRenderWidget(), &PLXRenderWidget::SigPictureShown);
        YdSimWorld::Instance().SetFrameRate(SchemeSimFixture::Serial(1), 200);
        page->OnRunMode(RUN_MODE_CONTINUOUS, false, true);
        QTRY_VERIFY_WITH_TIMEOUT(painted.count() >= 10, 20000);
        QVERIFY(page->IsPaintPaced());
        QVERIFY2(images.count() <= painted.count() + 2 + painted.count() / 10,
                 qPrintable(QStringLiteral("%1 handed, %2 painted").arg(images.count()).arg(painted.count())));

        view->hide();
        QCoreApplication::processEvents();
        const int before = images.count();
        QElapsedTimer t;
        t.start();
        QTest::qWait(1000);
        const int handed = images.count() - before;
        QVERIFY2(handed <= int(t.elapsed() / SchemeRunWidget::kPaintWaitMs) + 2,
                 qPrintable(QStringLiteral("%1 pictures in %2 ms").arg(handed).arg(t.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= before + 3, 10000);
        page->OnRunMode(RUN_MODE_STOP, false, false);
    }

    // QXK_SCREENSHOT_DIR=<folder>: the run page beside the image view while running, at the size
    // of the screen (run under Xvfb with the screen size to look at).
    void lookWhileRunning()
    {
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR not set");
        SchemeRunWidget* page = nullptr;
        std::unique_ptr<QWidget> shown(SchemeSimFixture::RunPageBesideView(&page));
        QWidget& host = *shown;
        host.show();
        QSignalSpy images(page, &SchemeRunWidget::SigImageUpdated);
        QTest::mouseClick(page->RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(images.count() >= 3, 15000);
        QTest::qWait(200);
        const QSize size = host.size();
        host.grab().save(shots + QStringLiteral("/run_page_%1x%2.png").arg(size.width()).arg(size.height()));
        QTest::mouseClick(page->RunButton(), Qt::LeftButton);
        host.grab().save(shots + QStringLiteral("/run_page_stopped_%1x%2.png").arg(size.width()).arg(size.height()));
    }
};

QTEST_MAIN(tst_SchemeRunWidget)
#include "tst_SchemeRunWidget.moc"
