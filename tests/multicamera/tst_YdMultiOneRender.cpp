#include <QtTest>
#include <QScopeGuard>

#include <atomic>
#include <memory>
#include <thread>

#include <QBuffer>
#include <QImage>

#include "COKRateLabel.h"
#include "COneRenderRunInfoWidget.h"
#include "IYdListen.h"
#include "MultiCameraSim.h"
#include "QPrevTitleBar.h"
#include "SchemeListRefreshThread.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "HeldCall.h"
#include "TestWait.h"
#include "YdAnswerTarget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdMultiOneRender.h"
#include "YdSimWorld.h"
#include "YdWorkerChain.h"
#include "PLXRenderWidget.h"
#include "QDataExportProcess.h"
#include "YfRenderWidget.h"

namespace {

constexpr int kCamera = 1;

QByteArray Jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

SOLUTION_RESULT Result(int total, int ng, int verdict, int cost)
{
    SOLUTION_RESULT r;
    r.strSchemeName = QStringLiteral("Bottle_Cap");
    r.nTotalNum = total;
    r.nNGNum = ng;
    r.nResult = verdict;
    r.nTotalCost = cost;
    return r;
}

QImage Frame()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

struct BusRecorder : IYdListen
{
    QList<int> ids;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override { ids.append(messageId); }
};

bool Running(int camera)
{
    return YdUtilInteface::GetCameraRunState(camera).bRunning;
}

void SetImageMode(int camera, bool on)
{
    CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(camera);
    state.bImageMode = on;
    YdUtilInteface::SetCameraRunState(camera, state);
}

} // namespace

// One camera cell against a simulated camera: frames and counters, the run operations live and
// on test images, Reset, switches made by the camera's inputs and saving its scheme.
class tst_YdMultiOneRender : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    YdMultiOneRender* m_cell = nullptr;

    COneRenderRunInfoWidget* Header() { return m_cell->GetHeader(); }
    QString Text(TVNCustomLabel* label) { return label != nullptr ? label->text() : QString(); }
    // A bind's reads come from the cell's worker.
    bool WaitBound() { return QXK_WAIT_FOR(!m_cell->BindPending(), "the bind's reads from the camera", 10000); }
    bool WaitRunOpEnd() { return QTest::qWaitFor([] { return !TVNCustomLoadingDialog::isLoading(YdMultiOneRender::kRunLoadingId); }, 10000); }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
        if (!MultiCameraSim::HasPlugin())
            QSKIP("the device-control plug-in is not built");
    }
    void init()
    {
        MultiCameraSim::Reset(4);
        m_camera = MultiCameraSim::Login(kCamera);
        QVERIFY(m_camera != nullptr);
        m_cell = new YdMultiOneRender(kCamera);
        m_cell->resize(640, 480);
        m_cell->show();
        m_cell->BindCamera(true);
        QVERIFY(Header() != nullptr);
        QVERIFY(WaitBound());
    }
    void cleanup()
    {
        if (m_cell != nullptr) {
            m_cell->BindCamera(false);
            delete m_cell;
            m_cell = nullptr;
        }
        TVNCustomLoadingDialog::hideLoading(YdMultiOneRender::kRunLoadingId);
        TVNCustomLoadingDialog::hideLoading(0);
        MultiCameraSim::LogoutAll();
    }

    void bindShowsTheCamera()
    {
        QVERIFY(MultiCameraSim::Bound(kCamera));
        QCOMPARE(Header()->CameraNameLabel()->toolTip(), m_camera->GetDisplayName());
        QCOMPARE(Header()->GetSchemeName(), QString("Bottle_Cap"));
        QCOMPARE(Header()->WindowDivision(), 4);
        QCOMPARE(Text(Header()->TotalValue()), QString("0"));
        QCOMPARE(m_cell->GetTitleBar()->RunState(), -1);
        m_cell->BindCamera(false);
        QCOMPARE(MultiCameraSim::LastCall(kCamera, "RegisterResultCallback"), QString("null"));
        QVERIFY(!MultiCameraSim::Listens(kCamera));
    }

    // What the result callback gets decides what reaches the view; bad frames change nothing.
    void frameFilter_data()
    {
        QTest::addColumn<int>("kind");   // 0 JPEG, 1 other pixel type, 2 broken JPEG, 3 no frame
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("imageShown");
        QTest::newRow("jpeg") << 0 << true << true;
        QTest::newRow("other pixel type") << 1 << false << true;
        QTest::newRow("broken jpeg") << 2 << false << true;
        QTest::newRow("no frame clears") << 3 << true << false;
    }
    void frameFilter()
    {
        QFETCH(int, kind);
        QFETCH(bool, delivered);
        QFETCH(bool, imageShown);
        const QByteArray good = Jpeg(320, 240);
        FrameInfo frame;
        frame.pData = reinterpret_cast<const unsigned char*>(good.constData());
        frame.nDataLen = good.size();
        frame.nPixelType = PIXEL_TYPE_JPEG;
        SOLUTION_RESULT result = Result(4, 1, 1, 12);
        YdMultiOneRender::OnResultCallBack(&frame, &result, nullptr, m_cell);
        QTRY_VERIFY(!m_cell->GetRenderView()->CurrentImage().isNull());
        QCOMPARE(Text(Header()->TotalValue()), QString("4"));

        QSignalSpy updates(m_cell, &YdMultiOneRender::SigImageUpdated);
        const QByteArray broken = good.left(good.size() / 3) + QByteArray(64, '\x7f');
        result = Result(9, 2, 0, 20);
        if (kind == 1)
            frame.nPixelType = 0x01080001;
        if (kind == 2) {
            frame.pData = reinterpret_cast<const unsigned char*>(broken.constData());
            frame.nDataLen = broken.size();
        }
        YdMultiOneRender::OnResultCallBack(kind == 3 ? nullptr : &frame, &result, nullptr, m_cell);
        // A null user is what an unregistered handler may still see: nothing happens.
        YdMultiOneRender::OnResultCallBack(&frame, &result, nullptr, nullptr);
        if (delivered)
            QTRY_COMPARE(updates.count(), 1);
        else
            QTest::qWait(50);
        QCOMPARE(updates.count(), delivered ? 1 : 0);
        QCOMPARE(!m_cell->GetRenderView()->CurrentImage().isNull(), imageShown);
        QCOMPARE(Text(Header()->TotalValue()), QString(kind == 0 ? "9" : "4"));
    }

    // A larger frame than the cell is decoded at the cell's size; a small one as it is.
    void largeFramesDecodedScaled()
    {
        const QByteArray big = Jpeg(2560, 2048);
        FrameInfo frame;
        frame.pData = reinterpret_cast<const unsigned char*>(big.constData());
        frame.nDataLen = big.size();
        frame.nPixelType = PIXEL_TYPE_JPEG;
        SOLUTION_RESULT result = Result(1, 0, 0, 5);
        QSignalSpy updates(m_cell, &YdMultiOneRender::SigImageUpdated);
        YdMultiOneRender::OnResultCallBack(&frame, &result, nullptr, m_cell);
        QTRY_COMPARE(updates.count(), 1);
        const QImage shown = updates.at(0).at(0).value<QImage>();
        // Decoded at a power-of-two fraction, never smaller than the view shows it.
        QVERIFY(shown.width() <= 1280);
        QCOMPARE(shown.width() * 4, shown.height() * 5);
        const QSize view = m_cell->GetRenderView()->GetRenderWidget()->size();
        QVERIFY(shown.width() >= view.width() || shown.height() >= view.height());

        const QByteArray small = Jpeg(160, 128);
        frame.pData = reinterpret_cast<const unsigned char*>(small.constData());
        frame.nDataLen = small.size();
        YdMultiOneRender::OnResultCallBack(&frame, &result, nullptr, m_cell);
        QTRY_COMPARE(updates.count(), 2);
        QCOMPARE(updates.at(1).at(0).value<QImage>().size(), QSize(160, 128));
    }

    // Counters are taken from a result while the camera runs, or when they did not go back.
    void counterAcceptance_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("ng");
        QTest::addColumn<QString>("shownTotal");
        QTest::addColumn<QString>("shownNG");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("badge");
        // shown before: total 5, NG 1, cost "--", rate 80.00, badge NG
        QTest::newRow("newer, idle") << false << 7 << 2 << "7" << "2" << "13" << "71.42" << 0;
        QTest::newRow("same total, idle") << false << 5 << 1 << "5" << "1" << "13" << "80.00" << 0;
        QTest::newRow("older, idle: ignored") << false << 3 << 0 << "5" << "1" << "--" << "80.00" << 1;
        QTest::newRow("older, running: taken") << true << 3 << 0 << "3" << "0" << "13" << "100" << 0;
        QTest::newRow("total 0: rate and badge stay") << true << 0 << 0 << "0" << "0" << "13" << "80.00" << 1;
    }
    void counterAcceptance()
    {
        QFETCH(bool, running);
        QFETCH(int, total);
        QFETCH(int, ng);
        QFETCH(QString, shownTotal);
        QFETCH(QString, shownNG);
        QFETCH(QString, cost);
        QFETCH(QString, rate);
        QFETCH(int, badge);
        Header()->SetTotalCount(5);
        Header()->SetNGCount(1);
        Header()->RateLabel()->SetRate(5, 1);
        m_cell->GetTitleBar()->SetRunState(1);
        CAMERA_RUN_STATE state;
        state.bRunning = running;
        YdUtilInteface::SetCameraRunState(kCamera, state);
        m_cell->OnImageUpdated(Frame(), QImage(), QVariant::fromValue(Result(total, ng, 0, 13)));
        QCOMPARE(Text(Header()->TotalValue()), shownTotal);
        QCOMPARE(Text(Header()->NGValue()), shownNG);
        QCOMPARE(Text(Header()->TimeCostValue()), cost);
        QCOMPARE(Header()->RateLabel()->RateText(), rate);
        QCOMPARE(m_cell->GetTitleBar()->RunState(), badge);
        // The frame is shown in every case.
        QVERIFY(!m_cell->GetRenderView()->CurrentImage().isNull());
    }

    void continuousRunOnLiveImages()
    {
        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(Running(kCamera));
        QVERIFY(m_camera->IsRunning());
        QVERIFY(!m_cell->GetRunOnceButton()->isEnabled());
        QCOMPARE(m_cell->GetRunButton()->toolTip(), QString("Stop"));
        QTRY_VERIFY_WITH_TIMEOUT(Header()->GetTotalCount() >= 3, 10000);
        QVERIFY(!m_cell->GetRenderView()->CurrentImage().isNull());
        QVERIFY(m_cell->GetTitleBar()->RunState() >= 0);

        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(!Running(kCamera));
        QVERIFY(m_cell->GetRunOnceButton()->isEnabled());
        QCOMPARE(m_cell->GetRunButton()->toolTip(), QString("Run"));
        // A stop polls the camera's statistics for a while.
        QVERIFY(m_cell->IsPolling());
        QList<TVNCustomTest::LoadingEvent> shown;
        for (const auto& e : TVNCustomTest::LoadingEvents())
            if (e.shown && e.id == YdMultiOneRender::kRunLoadingId)
                shown << e;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, QString("Start Running"));
        QCOMPARE(shown.at(1).text, QString("Stop Running"));
    }

    // The monitor has no current camera; a camera running in its cell is still exported, a line
    // at the start, one per sample and one at the stop, and a single run adds exactly one.
    void runsInTheCellAreExported()
    {
        YdUtilInteface::SetCurrentCameraIndex(-1);
        QTemporaryDir dir;
        QDataExportProcess process(m_camera->GetDeviceKey(), dir.path());
        process.SetExportState(2);
        const QString csv = QDir(dir.path()).filePath(m_camera->GetDeviceKey() + "/0.csv");
        auto lines = [&csv] {
            QFile f(csv);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
        };
        QCOMPARE(lines(), 1);

        // The camera's frame comes well after the call returned: the line is that frame's.
        YdSimWorld::Instance().SetRunLatency(m_camera->GetDeviceKey(), 800);
        auto noLatency = qScopeGuard([this] { YdSimWorld::Instance().SetRunLatency(m_camera->GetDeviceKey(), 0); });
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QTRY_COMPARE_WITH_TIMEOUT(lines(), 2, 10000);
        noLatency.dismiss();
        YdSimWorld::Instance().SetRunLatency(m_camera->GetDeviceKey(), 0);
        SOLUTION_RESULT last;
        QVERIFY(m_camera->GetLastSolutionResult(&last));
        QFile once(csv);
        QVERIFY(once.open(QIODevice::ReadOnly));
        QCOMPARE(once.readAll().split('\n').value(1), QDataExportProcess::DataLine(last).trimmed());
        QVERIFY(!process.IsTimerActive());

        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(process.IsTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(lines() >= 5, 10000);
        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(!process.IsTimerActive());
        const int afterStop = lines();
        QTest::qWait(1200);
        QCOMPARE(lines(), afterStop);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().split('\n').value(1).startsWith(m_camera->GetCurrentSchemeName().toUtf8() + ","));
    }

    void runOnceCountsOneFrame()
    {
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QTRY_COMPARE_WITH_TIMEOUT(Header()->GetTotalCount(), qint64(1), 10000);
        QVERIFY(!Running(kCamera));
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, "RunOnce"), 1);
        QCOMPARE(Text(Header()->TimeCostValue()) != "--", true);
    }

    // One run operation at a time across all cells.
    void clickIgnoredWhileARunOperationIsInProgress()
    {
        TVNCustomLoadingDialog::showLoading("busy", YdMultiOneRender::kRunLoadingId);
        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, "StartRun"), 0);
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, "RunOnce"), 0);
        QVERIFY(!Running(kCamera));
    }

    // On test images both buttons are off while the run goes on; the camera's end message
    // stops it, turns them on again and polls the statistics.
    void testImageRuns_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("loading");
        QTest::newRow("Detect Sample") << false << "Detect Sample";
        QTest::newRow("Detect All Samples") << true << "Detect All Samples";
    }
    void testImageRuns()
    {
        QFETCH(bool, all);
        QFETCH(QString, loading);
        YdSimWorld::Instance().SeedStores(MultiCameraSim::Serial(kCamera), 0, 3, 0);
        // slow enough that the run's end cannot overtake the start's own hand-back
        YdSimWorld::Instance().SetFrameRate(MultiCameraSim::Serial(kCamera), 5);
        QVERIFY(m_camera->SetTestImageMode(true));
        SetImageMode(kCamera, true);
        m_cell->UpdateRunButtons();
        QCOMPARE(m_cell->GetRunOnceButton()->toolTip(), QString("Run"));
        QCOMPARE(m_cell->GetRunButton()->toolTip(), QString("Run All"));
        // The buttons as the start leaves them (the end of the run may follow at once).
        auto enabled = std::make_shared<QList<bool>>();  // outlives a failed test: the slot may still come
        QList<bool>& enabledAfterStart = *enabled;
        YdMultiOneRender* cell = m_cell;
        const QMetaObject::Connection watch = connect(m_cell, &YdMultiOneRender::SigEndExecRunOpt, cell, [enabled, cell] {
            if (enabled->isEmpty())
                *enabled << cell->GetRunOnceButton()->isEnabled() << cell->GetRunButton()->isEnabled();
        }, Qt::QueuedConnection);
        auto forget = qScopeGuard([watch] { QObject::disconnect(watch); });
        QTest::mouseClick(all ? m_cell->GetRunButton() : m_cell->GetRunOnceButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::LoadingEvents().value(0).text, loading);
        QTRY_VERIFY(!enabledAfterStart.isEmpty());
        QCOMPARE(enabledAfterStart, (QList<bool>{false, false}));
        QTRY_VERIFY_WITH_TIMEOUT(!Running(kCamera), 15000);
        QTRY_VERIFY(m_cell->GetRunOnceButton()->isEnabled() && m_cell->GetRunButton()->isEnabled());
        QVERIFY(m_cell->IsPolling());
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, all ? "StartRunAll" : "StartRun"), 1);
        QVERIFY(MultiCameraSim::CountCalls(kCamera, "StopRun") >= 1);
        QVERIFY(Header()->GetTotalCount() >= 1);
    }

    void resetNeedsTheCamerasConfirmation_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("confirmed") << false;
        QTest::newRow("refused") << true;
    }
    void resetNeedsTheCamerasConfirmation()
    {
        QFETCH(bool, refused);
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QTRY_COMPARE_WITH_TIMEOUT(Header()->GetTotalCount(), qint64(1), 10000);
        // Four more results came in, one of them NG.
        m_cell->OnImageUpdated(Frame(), QImage(), QVariant::fromValue(Result(5, 1, 0, 13)));
        const QString cost = Text(Header()->TimeCostValue());
        const QString rate = Header()->RateLabel()->RateText();
        QCOMPARE(rate, QString("80.00"));
        if (refused)
            YdSimWorld::Instance().FailNext(MultiCameraSim::Serial(kCamera), "ResetRunCounters", 0x80000001, "busy");
        QTest::mouseClick(Header()->ResetButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::isLoading(YdMultiOneRender::kResetLoadingId), "the reset's end", 10000));
        QTRY_COMPARE(Text(Header()->TotalValue()), QString(refused ? "5" : "0"));
        QCOMPARE(Text(Header()->TimeCostValue()), refused ? cost : QString("--"));
        // No detection left, no rate either.
        QCOMPARE(Header()->RateLabel()->RateText(), refused ? rate : QString("0"));
        QCOMPARE(m_cell->GetLastResult() == -1, !refused);
        QCOMPARE(m_cell->GetTitleBar()->RunState() == -1, !refused);
        // the picture stays, without the results of the frames counted before
        QVERIFY(!m_cell->GetRenderView()->CurrentImage().isNull());
        QCOMPARE(m_cell->GetRenderView()->CurrentResult().strSchemeName.isEmpty(), !refused);
    }

    // A bind after the division changed builds the header of the new division and keeps the
    // shown counters; the cost shown is never "0".
    void rebindAfterDivisionChange()
    {
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QTRY_COMPARE_WITH_TIMEOUT(Header()->GetTotalCount(), qint64(1), 10000);
        QPointer<COneRenderRunInfoWidget> old = Header();
        YdUtilInteface::SetWindowDivision(2);
        m_cell->BindCamera(false);
        m_cell->BindCamera(true);
        QVERIFY(WaitBound());
        // The old header goes at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        QCOMPARE(Header()->WindowDivision(), 2);
        QCOMPARE(Header()->GetTotalCount(), qint64(1));
        // the camera's last frame is shown again, with its own cost
        QVERIFY(QXK_WAIT_FOR(!m_cell->GetRenderView()->CurrentImage().isNull(), "the camera's last frame", 10000));
        QVERIFY2(Text(Header()->TimeCostValue()) != "0", qPrintable(Text(Header()->TimeCostValue())));
        QCOMPARE(Header()->GetSchemeName(), QString("Bottle_Cap"));
        QCOMPARE(Header()->CameraNameLabel()->toolTip(), m_camera->GetDisplayName());
        const QString rate = Header()->RateLabel()->RateText();
        QVERIFY2(rate == "100" || rate == "0", qPrintable(rate));
        // Division 9 shows no cost; the band of 9 cells keeps the counters too.
        YdUtilInteface::SetWindowDivision(9);
        m_cell->BindCamera(true);
        QVERIFY(WaitBound());
        QCOMPARE(Header()->WindowDivision(), 9);
        QCOMPARE(Header()->GetTotalCount(), qint64(1));
        QCOMPARE(Header()->TimeCostValue(), nullptr);
    }

    // The run page continues from the cell's counters unless the camera still runs.
    void runtimeInfoForTheMainWindow()
    {
        Header()->SetTotalCount(6000000000LL);
        Header()->SetNGCount(7);
        DEVICE_RUNTIME_INFO info;
        m_cell->GetRuntimeInfo(&info);
        QCOMPARE(info.nTotalNum, 6000000000LL);
        QCOMPARE(info.nNGNum, 7LL);
        QCOMPARE(info.nStatus, 0);
        CAMERA_RUN_STATE state;
        state.bRunning = true;
        YdUtilInteface::SetCameraRunState(kCamera, state);
        m_cell->GetRuntimeInfo(&info);
        QCOMPARE(info.nTotalNum, 0LL);
        QCOMPARE(info.nStatus, 1);
    }

    // Once unbound, a cell can go while the camera keeps delivering frames.
    void deletedWhileFramesFlow()
    {
        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        YdSimWorld::Instance().SetFrameRate(MultiCameraSim::Serial(kCamera), 200);
        QTRY_VERIFY_WITH_TIMEOUT(Header()->GetTotalCount() >= 5, 10000);
        m_cell->BindCamera(false);
        delete m_cell;
        m_cell = nullptr;
        QTest::qWait(100);
        QVERIFY(m_camera->IsRunning());
    }

    // A cell goes (the monitor closed, the layout changed, a logout) while the camera holds its
    // run operation: it goes at once, its run's loading window stays with the run and goes when
    // the camera answers, and the run ends on its own.
    void goneWhileTheCameraHoldsItsRun_data()
    {
        QTest::addColumn<bool>("once");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("loading");
        QTest::newRow("Run Once") << true << "RunOnce" << "Run Once";
        QTest::newRow("Run") << false << "StartRun" << "Start Running";
    }
    void goneWhileTheCameraHoldsItsRun()
    {
        QFETCH(bool, once);
        QFETCH(QString, call);
        QFETCH(QString, loading);
        YdSimWorld& world = YdSimWorld::Instance();
        world.HoldCalls(call, true);
        // The camera answers after 6 s at the latest: a GUI thread that waited for it is late then.
        std::atomic<bool> answer{false};
        std::thread camera([&] {
            for (int i = 0; i < 600 && !answer; ++i)
                QThread::msleep(10);
            world.HoldCalls(call, false);
        });
        const auto release = qScopeGuard([&] {
            answer = true;
            camera.join();
        });
        QTest::mouseClick(once ? m_cell->GetRunOnceButton() : m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(call) > 0, "the run inside the held call", 10000));
        QVERIFY(TVNCustomLoadingDialog::instance(YdMultiOneRender::kRunLoadingId) != nullptr);
        QCOMPARE(TVNCustomLoadingDialog::instance(YdMultiOneRender::kRunLoadingId)->labelText(), loading);
        QElapsedTimer took;
        took.start();
        m_cell->BindCamera(false);
        delete m_cell;
        m_cell = nullptr;
        QVERIFY2(took.elapsed() < 2000, qPrintable(QStringLiteral("the cell's end waited %1 ms for its run").arg(took.elapsed())));
        QVERIFY(TVNCustomLoadingDialog::isLoading(YdMultiOneRender::kRunLoadingId));
        answer = true;
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::isLoading(YdMultiOneRender::kRunLoadingId),
                             "the run's loading window gone with the run", 10000));
        QVERIFY(QXK_WAIT_FOR(YdWorkerChain::HandedOverRunning() == 0, "the handed-over run's end", 10000));
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, call), 1);
        QCOMPARE(Running(kCamera), !once);
    }

    // One camera holds a call of its cell's (a bind's reads, a statistics poll, Reset, the save
    // request, the stop before a switch, the stop at the test images' end) in a monitor of two:
    // the GUI thread goes on (its timer ticks, the other cell shows its running camera's counts),
    // the held cell says what it waits for, and the answer lands in that cell once the camera
    // gives it; a cell closed meanwhile goes at once. The GUI thread itself releases the call
    // once it saw the hold: a client that waited for it would be released only by the guard.
    void oneCameraHoldsItsCellsCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("loadingId");     // -1: the cell's header says it waits
        QTest::addColumn<QString>("waitText");
        QTest::addColumn<bool>("close");
        const int reset = YdMultiOneRender::kResetLoadingId;
        const int save = YdMultiOneRender::kSaveLoadingId;
        const int run = YdMultiOneRender::kRunLoadingId;
        const QString waiting = YdMultiOneRender::WaitingText();
        QTest::newRow("bind: image size") << "GetImageSize" << "bind" << -1 << waiting << false;
        QTest::newRow("bind: scheme name") << "GetCurrentSchemeName" << "bind" << -1 << waiting << false;
        QTest::newRow("bind: device record, closed") << "GetDeviceInfo" << "bind" << -1 << waiting << true;
        QTest::newRow("bind: display name, nine cells") << "GetDisplayName" << "bind nine" << -1 << waiting << false;
        QTest::newRow("poll") << "GetRuntimeInfo" << "poll" << -1 << QString() << false;
        QTest::newRow("poll, closed") << "GetRuntimeInfo" << "poll" << -1 << QString() << true;
        QTest::newRow("reset") << "ResetRunCounters" << "reset" << reset << "Resetting statistics..." << false;
        QTest::newRow("reset, closed") << "ResetRunCounters" << "reset" << reset << "Resetting statistics..." << true;
        QTest::newRow("save") << "SaveScheme" << "save" << save << "Saving project..." << false;
        QTest::newRow("save, closed") << "SaveScheme" << "save" << save << "Saving project..." << true;
        QTest::newRow("stop before a switch") << "StopRunMode" << "switch" << run << "Stop Running" << false;
        QTest::newRow("stop before a switch, closed") << "StopRunMode" << "switch" << run << "Stop Running" << true;
        QTest::newRow("stop at the test images' end") << "StopRun" << "image end" << -1 << QString() << false;
    }
    void oneCameraHoldsItsCellsCall()
    {
        QFETCH(QString, call);
        QFETCH(QString, action);
        QFETCH(int, loadingId);
        QFETCH(QString, waitText);
        QFETCH(bool, close);
        TVNCustomTest::Reset();
        // The other camera runs in its own cell.
        IYdDeviceControl* second = MultiCameraSim::Login(2);
        QVERIFY(second != nullptr);
        YdControlManager::Instance()->ConfirmSession(2);
        std::unique_ptr<YdMultiOneRender> other(new YdMultiOneRender(2));
        other->resize(640, 480);
        other->show();
        other->BindCamera(true);
        QVERIFY(QXK_WAIT_FOR(!other->BindPending(), "the other cell's bind", 10000));
        const auto unbindOther = qScopeGuard([&] { other->BindCamera(false); });
        YdSimWorld::Instance().SetFrameRate(MultiCameraSim::Serial(2), 50);
        QTest::mouseClick(other->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(QXK_WAIT_FOR(other->GetHeader()->GetTotalCount() > 0, "the other camera's first counts", 10000));
        // This cell's camera has counted one frame.
        QTest::mouseClick(m_cell->GetRunOnceButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(QXK_WAIT_FOR(Header()->GetTotalCount() == 1, "this camera's run once counted", 10000));
        if (action == "switch") {
            QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
            QVERIFY(WaitRunOpEnd());
            QVERIFY(Running(kCamera));
        } else if (action == "image end") {
            SetImageMode(kCamera, true);
            CAMERA_RUN_STATE state = YdUtilInteface::GetCameraRunState(kCamera);
            state.bRunning = true;
            YdUtilInteface::SetCameraRunState(kCamera, state);
        } else if (action == "poll") {
            Header()->SetTotalCount(7);
        }
        const int callsBefore = MultiCameraSim::CountCalls(kCamera, call);
        QPointer<YdMultiOneRender> cell(m_cell);

        HeldCall held(call);
        int heldTicks = 0;
        bool released = false;
        int waitingCalls = 0;
        QString shownText;
        bool waitShown = false;
        qint64 otherBefore = -1;
        qint64 otherAtRelease = -1;
        qint64 closeMs = -1;
        // The hold lasts until the other cell has shown a frame counted during it: on a loaded
        // machine its counts may stand for most of a second at any time, held call or not.
        QElapsedTimer holding;
        qint64 heldMs = -1;
        QTimer gui;
        connect(&gui, &QTimer::timeout, this, [&] {
            if (released)
                return;
            if (held.Waiting() == 0)
                return;
            if (heldTicks++ == 0) {
                otherBefore = other->GetHeader()->GetTotalCount();
                holding.start();
            }
            if (action == "poll" && heldTicks < 5 && !cell.isNull())
                cell->OnUpdateRunInfoTimeout();   // more ticks while the first poll is held
            const bool otherMoved = other->GetHeader()->GetTotalCount() > otherBefore;
            if (heldTicks < 25 || (!otherMoved && holding.elapsed() < 15000))
                return;
            waitingCalls = held.Waiting();
            if (loadingId >= 0)
                shownText = TVNCustomLoadingDialog::isLoading(loadingId) ? TVNCustomLoadingDialog::instance(loadingId)->labelText() : QString();
            else if (!cell.isNull() && cell->GetHeader() != nullptr) {
                COneRenderRunInfoWidget* header = cell->GetHeader();
                shownText = header->WaitingText();
                // where the header says it: the camera's name, or the nine cells' line
                waitShown = header->WaitingLabel() != nullptr ? header->WaitingLabel()->isVisible() && !header->TotalValue()->isVisible()
                                                              : header->CameraNameLabel()->toolTip() == shownText;
            }
            otherAtRelease = other->GetHeader()->GetTotalCount();
            heldMs = holding.elapsed();
            if (close && !cell.isNull()) {
                QElapsedTimer took;
                took.start();
                cell->Retire();   // as the monitor does at the camera's logout
                closeMs = took.elapsed();
            }
            released = true;
            held.Release();
        });
        gui.start(20);
        int mine = kCamera;
        if (action.startsWith("bind")) {
            if (action == "bind nine")
                YdUtilInteface::SetWindowDivision(9);
            m_cell->BindCamera(false);
            m_cell->BindCamera(true);
        } else if (action == "poll") {
            m_cell->OnUpdateRunInfoTimeout();
        } else if (action == "reset") {
            QTest::mouseClick(Header()->ResetButton(), Qt::LeftButton);
        } else if (action == "save") {
            QTimer::singleShot(0, m_cell, [this] { m_cell->OnSaveScheme(false); });
        } else if (action == "switch") {
            QTimer::singleShot(0, m_cell, [&mine] { YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCH_STARTED, &mine); });
        } else {
            QVERIFY(QMetaObject::invokeMethod(m_cell, "OnTestImageEnd", Qt::QueuedConnection));
        }
        QVERIFY(QXK_WAIT_FOR(released, "the held call seen and released by the GUI thread", 25000));
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "the GUI thread waited for the held call");
        QVERIFY2(otherAtRelease > otherBefore,
                 qPrintable(QStringLiteral("the other cell's counts stood at %1 for the %2 ms of the hold")
                                .arg(otherAtRelease)
                                .arg(heldMs)));
        if (!waitText.isEmpty() && !close)
            QCOMPARE(shownText, waitText);
        if (loadingId < 0 && !waitText.isEmpty())
            QVERIFY2(waitShown, "the header shows that the cell waits");
        if (!waitText.isEmpty() && close && loadingId >= 0)
            QCOMPARE(shownText, waitText);
        QCOMPARE(waitingCalls, 1);

        if (close) {
            QVERIFY2(closeMs >= 0 && closeMs < 500, qPrintable(QStringLiteral("the close took %1 ms").arg(closeMs)));
            m_cell = nullptr;
            QVERIFY(QXK_WAIT_FOR(cell.isNull(), "the closed cell freed", 10000));
            if (loadingId >= 0)
                QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::isLoading(loadingId), "the window gone with its work", 10000));
            QVERIFY(QXK_WAIT_FOR(YdWorkerChain::HandedOverRunning() == 0, "the handed-over work's end", 10000));
        } else if (action.startsWith("bind")) {
            QVERIFY(QXK_WAIT_FOR(!m_cell->BindPending(), "the bind's reads landed", 10000));
            QVERIFY(Header()->WaitingText().isEmpty());
            if (Header()->WaitingLabel() != nullptr)
                QVERIFY(Header()->WaitingLabel()->isHidden() && Header()->TotalValue()->isVisible());
            else
                QCOMPARE(Header()->CameraNameLabel()->toolTip(), m_camera->GetDisplayName());
            QCOMPARE(Header()->GetSchemeName(), m_camera->GetCurrentSchemeName());
            QVERIFY(MultiCameraSim::Bound(kCamera));
        } else if (action == "poll") {
            QVERIFY(QXK_WAIT_FOR(!m_cell->PollPending(), "the poll landed", 10000));
            QCOMPARE(Header()->GetTotalCount(), qint64(1));
            // the ticks during the hold made no poll of their own
            QCOMPARE(MultiCameraSim::CountCalls(kCamera, call), callsBefore + 1);
        } else if (action == "reset") {
            QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::isLoading(loadingId), "the reset's window gone", 10000));
            QCOMPARE(Text(Header()->TotalValue()), QString("0"));
            QCOMPARE(m_cell->GetLastResult(), -1);
        } else if (action == "save") {
            QVERIFY(QXK_WAIT_FOR(TVNCustomTest::ExecLog().contains("YdProgressWidget"), "the save's progress after the answer", 10000));
            QVERIFY(!TVNCustomLoadingDialog::isLoading(loadingId));
            QCOMPARE(MultiCameraSim::CountCalls(kCamera, call), callsBefore + 1);
            QCOMPARE(MultiCameraSim::CountCalls(2, call), 0);
        } else if (action == "switch") {
            QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::isLoading(loadingId), "the stop's window gone", 10000));
            QVERIFY(!Running(kCamera));
            QVERIFY(!m_camera->IsRunning());
        } else {
            QVERIFY(QXK_WAIT_FOR(!Running(kCamera), "the stop at the images' end landed", 10000));
            QCOMPARE(MultiCameraSim::CountCalls(kCamera, call), callsBefore + 1);
            SetImageMode(kCamera, false);
        }
        // The other camera went on all along.
        QVERIFY(Running(2));
        if (!action.startsWith("bind") && action != "poll")
            QCOMPARE(MultiCameraSim::CountCalls(2, call), 0);
    }

    // A message about another camera means nothing to the cell.
    void messagesOfOtherCamerasIgnored()
    {
        QSignalSpy begins(m_cell, &YdMultiOneRender::SigBeginEventSwitch);
        YdMultiOneRender::OnMessageCallBack("DISwitch", kCamera + 1, m_cell);
        YdMultiOneRender::OnMessageCallBack("DISwitch", kCamera, nullptr);
        YdMultiOneRender::OnMessageCallBack("Something", kCamera, m_cell);
        QTest::qWait(20);
        QCOMPARE(begins.count(), 0);
    }

    // A switch by the camera's inputs: the hint while it goes on, then the run restarted and
    // the new name shown; a failed switch also says so.
    void switchByInputs_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("switched") << 0 << "Count_Parts";
        QTest::newRow("failed") << 1 << "Bottle_Cap";
    }
    void switchByInputs()
    {
        QFETCH(int, outcome);
        QFETCH(QString, scheme);
        QVERIFY(m_camera->SetSwitchConfig(
            R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
        YdSimWorld::Instance().SetSwitchOutcome(MultiCameraSim::Serial(kCamera), outcome);
        YdSimWorld::Instance().SetInputLevels(MultiCameraSim::Serial(kCamera), 0x2);
        QTRY_VERIFY_WITH_TIMEOUT(Running(kCamera), 10000);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(!TVNCustomLoadingDialog::isLoading(0));
        bool hinted = false;
        for (const auto& e : TVNCustomTest::LoadingEvents())
            hinted = hinted || (e.id == 0 && e.shown && e.text == "Scheme switching...");
        QVERIFY(hinted);
        QTRY_COMPARE_WITH_TIMEOUT(Header()->GetSchemeName(), scheme, 10000);
        QVERIFY(m_camera->IsRunning());
        QStringList errors;
        for (const auto& m : TVNCustomTest::Messages())
            if (m.kind == "error")
                errors << m.text;
        QCOMPARE(errors, outcome == 0 ? QStringList() : QStringList{"Scheme Switch failed."});
    }

    // Message 40 for this camera stops its run at once.
    void switchStartedStopsTheRun()
    {
        QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(WaitRunOpEnd());
        QVERIFY(Running(kCamera));
        int other = kCamera + 1;
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCH_STARTED, &other);
        QVERIFY(Running(kCamera));
        int mine = kCamera;
        YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCH_STARTED, &mine);
        QVERIFY(!Running(kCamera));
        QVERIFY(!m_camera->IsRunning());
    }

    // A switch made from the cell's project manager stops a running camera first and leaves it
    // running on the new scheme, whether it ran before or not.
    void switchFromTheCellsProjectManager_data()
    {
        QTest::addColumn<bool>("runningBefore");
        QTest::newRow("idle") << false;
        QTest::newRow("running") << true;
    }
    void switchFromTheCellsProjectManager()
    {
        QFETCH(bool, runningBefore);
        if (runningBefore) {
            QTest::mouseClick(m_cell->GetRunButton(), Qt::LeftButton);
            QVERIFY(WaitRunOpEnd());
            QVERIFY(Running(kCamera));
        }
        QTest::mouseClick(Header()->SwitchButton(), Qt::LeftButton);
        SchemeManagerWidget* manager = m_cell->GetSchemeManager();
        QVERIFY(manager != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(manager->RefreshThread()->isFinished() && !manager->RefreshThread()->IsBusy(), 10000);
        QCoreApplication::processEvents();
        YdSimWorld::Instance().ClearCallLog(MultiCameraSim::Serial(kCamera));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            if (!QTest::qWaitFor([window] { return !window->isVisible(); }, 20000))
                QTest::qFail("the progress dialog did not close", __FILE__, __LINE__);
            return 0;
        });
        manager->StartSwitchScheme("Count_Parts");
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Count_Parts"), 10000);
        QVERIFY(WaitRunOpEnd());
        QTRY_VERIFY_WITH_TIMEOUT(Running(kCamera) && m_camera->IsRunning(), 10000);
        // read after the start, on the cell's worker
        QTRY_COMPARE_WITH_TIMEOUT(Header()->GetSchemeName(), QString("Count_Parts"), 10000);
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, "StopRunMode"), runningBefore ? 1 : 0);
    }

    // Saving an untitled scheme asks for its name; only a save that happened is announced.
    void saveUntitledScheme_data()
    {
        QTest::addColumn<QString>("typed");     // empty: the dialog is cancelled
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("saved");
        QTest::newRow("named and saved") << "Left_Side" << false << true;
        QTest::newRow("name dialog cancelled") << QString() << false << false;
        QTest::newRow("camera refuses") << "Left_Side" << true << false;
        // another cell's camera switches by its inputs while the name is asked: its own affair
        QTest::newRow("camera 2 switched meanwhile") << "Left_Side" << false << true;
    }
    void saveUntitledScheme()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(bool, saved);
        QVERIFY(m_camera->CreateScheme());
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Untitled"), 10000);
        m_cell->BindCamera(true);
        QVERIFY(WaitBound());
        QCOMPARE(Header()->GetSchemeName(), QString("Untitled"));
        // The scheme manager is made at the first Switch Project.
        QTest::mouseClick(Header()->SwitchButton(), Qt::LeftButton);
        QVERIFY(m_cell->GetSchemeManager() != nullptr);
        // The list is read by the manager's own thread; the test goes on once all of it arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_cell->GetSchemeManager()->RefreshThread()->isFinished()
                                     && !m_cell->GetSchemeManager()->RefreshThread()->IsBusy(),
                                 10000);
        QCoreApplication::processEvents();
        QVERIFY(m_cell->GetSchemeManager()->GetSchemeNameList().contains("Bottle_Cap"));
        TVNCustomTest::Reset();
        YdSimWorld::Instance().ClearCallLog(MultiCameraSim::Serial(kCamera));

        QStringList initial;
        QStringList refusedNames;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* window) {
            auto* dialog = qobject_cast<SchemeNameDialog*>(window);
            if (dialog == nullptr)
                return 0;
            initial << dialog->GetSchemeName();
            refusedNames = dialog->GetSchemeNameList();
            if (typed.isEmpty())
                return 0;
            dialog->GetNameEdit()->clear();
            QTest::keyClicks(dialog->GetNameEdit(), typed);
            if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("camera 2"))) {
                IYdDeviceControl* other = MultiCameraSim::Login(2);
                if (other == nullptr)
                    return 0;
                YdControlManager::Instance()->ConfirmSession(2);
                other->SetSwitchConfig(R"({"data":[{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})");
                YdSimWorld::Instance().SetInputLevels(MultiCameraSim::Serial(2), 0x2);
                if (!QXK_WAIT_FOR(other->GetCurrentSchemeName() == QLatin1String("Count_Parts"),
                                  "camera 2 switched by its inputs", 30000))
                    return 0;
                // as camera 2's own cell notes it
                YdAnswerTarget::NoteSchemeLoad(other);
            }
            dialog->cOnOKClicked();
            return 1;
        });
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            if (!QTest::qWaitFor([window] { return !window->isVisible(); }, 20000))
                QTest::qFail("the progress dialog did not close", __FILE__, __LINE__);
            return 0;
        });
        if (refused)
            YdSimWorld::Instance().FailNext(MultiCameraSim::Serial(kCamera), "SaveScheme", 0x80000001, "disk full");
        BusRecorder bus;
        m_cell->OnSaveScheme(true);
        QCOMPARE(initial, QStringList{"Untitled"});
        QVERIFY(refusedNames.contains("Bottle_Cap"));
        QCOMPARE(MultiCameraSim::CountCalls(kCamera, "SaveScheme"), typed.isEmpty() ? 0 : 1);
        QCOMPARE(bus.ids.contains(YD_MSG_SCHEME_SAVED), saved);
        QCOMPARE(m_camera->GetCurrentSchemeName(), QString(saved ? "Left_Side" : "Untitled"));
        QStringList errors;
        for (const auto& m : TVNCustomTest::Messages())
            if (m.kind == "error")
                errors << m.text;
        QCOMPARE(errors, refused ? QStringList{"Saving project failed."} : QStringList());
        if (saved)
            QCOMPARE(TVNCustomTest::ExecLog(), (QStringList{"SchemeNamingWidget", "YdProgressWidget"}));
    }
};

QTEST_MAIN(tst_YdMultiOneRender)
#include "tst_YdMultiOneRender.moc"
