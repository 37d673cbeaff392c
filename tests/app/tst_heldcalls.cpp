#include <QtTest>

#include <QAbstractSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include "HeldCall.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TestWait.h"
#include "YdCameraWait.h"
#include "YdCameraWaitWindow.h"
#include "YdCamSettingInterface.h"
#include "YdGatedDeviceControl.h"
#include "YdWorkerStop.h"
#include "helpers/ClientTestMain.h"
#include "helpers/RunPageTools.h"

using namespace RunPageTools;

// A camera that holds a window's call and then answers (as a busy camera or a slow network does)
// is waited for under the waiting window, and what the window shows and says after follows what
// the camera did: a tool editor's two limits both reach the camera in order, the edit page's
// exposure shows the value taken (no error, also after the step is left and entered again), the
// run panel's Reset shows the reset counts and follows the runs after it. A poll of the run page
// meanwhile skips its ticks instead of waiting inside the wait. The end during a held call lets
// the wait go and goes on.
class tst_HeldCalls : public Fixture
{
    Q_OBJECT

    static const QString& Serial()
    {
        static const QString serial = QStringLiteral("SIM0000001");
        return serial;
    }
    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    SchemeEditWidget* Wizard() const { return m_window->CentralWindow()->EditPage(); }
    IYdDeviceControl* Camera() const { return YdControlManager::Instance()->GetDevice(1); }

    static bool WaitingWindowShown()
    {
        for (const TVNCustomTest::LoadingEvent& e : TVNCustomTest::LoadingEvents())
            if (e.shown && e.text == YdCameraWaitWindow::Text(Serial()))
                return true;
        return false;
    }
    static qint64 CameraInt(IYdDeviceControl* camera, const QString& feature)
    {
        IntValueInfo value;
        return camera->GetIntValue(feature.toUtf8().constData(), &value, true) ? value.nCurValue : -1;
    }
    static QStringList Written(const QString& operation)
    {
        QStringList written;
        for (const auto& call : YdSimWorld::Instance().CallLog(Serial()))
            if (call.operation == operation)
                written << call.arguments;
        return written;
    }
    static int Made(const QString& operation)
    {
        return Written(operation).size();
    }
    static void TypeInto(QAbstractSpinBox* spin, const QString& text)
    {
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    }
    static QAbstractSpinBox* Row(QWidget* page, const QString& feature)
    {
        QWidget* row = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_") + feature) : nullptr;
        return row != nullptr ? row->findChild<QAbstractSpinBox*>(QStringLiteral("edit")) : nullptr;
    }
    static QString PageError(QWidget* page)
    {
        auto* status = page->findChild<QLabel*>(QStringLiteral("lblStatus"));
        return status != nullptr && status->isVisible() ? status->text() : QString();
    }
    // Once the client's thread waits for the camera, which holds `operation`, `inside` runs from
    // its events; it lets the camera go (or returns false to look again at the next tick).
    static void WhileWaited(QTimer* timer, const QString& operation, std::function<bool()> inside)
    {
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, operation, inside] {
            if (!YdCameraWait::Waits(Serial()) || YdSimWorld::Instance().HeldCallsWaiting(operation) < 1)
                return;
            if (inside())
                timer->stop();
        });
        timer->start();
    }
    bool RunOnce()
    {
        IYdDeviceControl* camera = Camera();
        if (!QXK_WAIT_FOR(camera != nullptr && Page()->RunOnceButton()->isEnabled() && !camera->IsRunning()
                              && YdUtilInteface::GetRunMode() == RUN_MODE_STOP,
                          "the camera idle and Run Once offered", 15000))
            return false;
        const qint64 counted = View()->CurrentResult().nTotalNum;
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        return QXK_WAIT_FOR(View()->CurrentResult().nTotalNum > counted
                                && Page()->RunInfo()->TotalText()
                                       == QStringLiteral("Total: %1").arg(View()->CurrentResult().nTotalNum),
                            QStringLiteral("the frame of Run Once after %1 on the view and the panel").arg(counted), 15000);
    }

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void cleanup() { Close(); }

    // The count tool's editor on the run page: its upper limit 8 written while the camera holds
    // the write, then its lower limit 2, typed after the camera answered or delivered while the
    // first still waits. Both reach the camera, in order, and the editor shows what it holds.
    void toolEditorLimitsAfterAHeldWrite_data()
    {
        QTest::addColumn<bool>("secondInsideTheWait");
        QTest::newRow("lower limit typed after the answer") << false;
        QTest::newRow("lower limit delivered while the upper one waits") << true;
    }
    void toolEditorLimitsAfterAHeldWrite()
    {
        QFETCH(bool, secondInsideTheWait);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = Camera();
        int row = -1;
        QVERIFY(QXK_WAIT_FOR(Cards()->count() > 0, "the run page's cards", 15000));
        for (int r = 0; r < Cards()->count(); ++r)
            if (Cards()->CardAt(r)->GetToolType() == QLatin1String("blob"))
                row = r;
        QVERIFY(row >= 0);
        const int tool = Cards()->CardAt(row)->GetToolID();
        QTest::mouseDClick(Cards()->CardAt(row), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(OpenToolEditor() != nullptr, "the count tool's editor", 10000));
        QWidget* page = YdUtilInteface::GetToolBoxInterface()->GetCurrentParamHandle();
        QAbstractSpinBox* upper = Row(page, QStringLiteral("BlobNumberLimitHigh"));
        QAbstractSpinBox* lower = Row(page, QStringLiteral("BlobNumberLimitLow"));
        QVERIFY(upper != nullptr && lower != nullptr);
        const QString high = QStringLiteral("M%1.BlobNumberLimitHigh").arg(tool);
        const QString low = QStringLiteral("M%1.BlobNumberLimitLow").arg(tool);
        QCOMPARE(CameraInt(camera, low), qint64(1));
        YdSimWorld::Instance().ClearCallLog(Serial());
        TVNCustomTest::ClearLoadingEvents();
        {
            HeldCall held(QStringLiteral("SetIntValue@") + Serial());
            QTimer inside;
            bool shown = false;
            WhileWaited(&inside, QStringLiteral("SetIntValue"), [&] {
                shown = WaitingWindowShown();
                held.Release();
                if (secondInsideTheWait)
                    TypeInto(lower, QStringLiteral("2"));
                return true;
            });
            TypeInto(upper, QStringLiteral("8"));
            held.Back();
            QVERIFY2(!held.AnsweredLate(), "the editor's write was let go only by the test's guard");
            QVERIFY2(shown, "no waiting window named the camera while the editor waited for it");
        }
        if (!secondInsideTheWait)
            TypeInto(lower, QStringLiteral("2"));
        const QStringList written = Written(QStringLiteral("SetIntValue"));
        QCOMPARE(written.size(), 2);
        QVERIFY2(written[0].contains(QLatin1String("BlobNumberLimitHigh")) && written[1].contains(QLatin1String("BlobNumberLimitLow")),
                 qPrintable(written.join(QLatin1String(" / "))));
        QCOMPARE(CameraInt(camera, high), qint64(8));
        QCOMPARE(CameraInt(camera, low), qint64(2));
        QCOMPARE(upper->text(), QStringLiteral("8"));
        QCOMPARE(lower->text(), QStringLiteral("2"));
        QCOMPARE(PageError(page), QString());
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            QVERIFY2(!m.text.contains(QLatin1String("does not answer")), qPrintable(m.text));
    }

    // The edit page's camera step: Exposure Time 10000 -> 20000 while the camera holds the
    // write, then answers. No error, the camera's value shown, also once the step is left and
    // entered again.
    void exposureWrittenWhileTheCameraHoldsIt()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = Camera();
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Wizard()->StepBar()->StepButton(0), Qt::LeftButton);
        QWidget* page = YdUtilInteface::GetCamSettingInterface()->GetParamHandle();
        QAbstractSpinBox* exposure = Row(page, QStringLiteral("ExposureTime"));
        QVERIFY(exposure != nullptr);
        QCOMPARE(CameraInt(camera, QStringLiteral("ExposureTime")), qint64(10000));
        TVNCustomTest::ClearLoadingEvents();
        {
            HeldCall held(QStringLiteral("SetIntValue@") + Serial());
            QTimer inside;
            bool shown = false;
            WhileWaited(&inside, QStringLiteral("SetIntValue"), [&] {
                shown = WaitingWindowShown();
                held.Release();
                return true;
            });
            TypeInto(exposure, QStringLiteral("20000"));
            held.Back();
            QVERIFY(!held.AnsweredLate());
            QVERIFY(shown);
        }
        QCOMPARE(CameraInt(camera, QStringLiteral("ExposureTime")), qint64(20000));
        QCOMPARE(PageError(page), QString());
        QCOMPARE(exposure->text(), QStringLiteral("20000"));
        QTest::mouseClick(Wizard()->StepBar()->StepButton(1), Qt::LeftButton);
        QTest::mouseClick(Wizard()->StepBar()->StepButton(0), Qt::LeftButton);
        page = YdUtilInteface::GetCamSettingInterface()->GetParamHandle();
        exposure = Row(page, QStringLiteral("ExposureTime"));
        QVERIFY(exposure != nullptr);
        QCOMPARE(exposure->text(), QStringLiteral("20000"));
        QCOMPARE(PageError(page), QString());
    }

    // The run panel's Reset while the camera holds it, the run page's poll of the counts running:
    // its ticks are skipped meanwhile (not made, not waited for inside the wait), the reset counts
    // are shown once the camera answers, and the panel follows the runs after it.
    void resetWhileTheCameraHoldsIt()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = Camera();
        // A run stopped: the page polls the counts for a few seconds after it.
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(View()->CurrentResult().nTotalNum >= 3, "three frames of the run", 20000));
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetRunMode() == RUN_MODE_STOP && !camera->IsRunning(), "the run stopped",
                             10000));
        QVERIFY(Page()->IsInfoTimerActive());
        YdSimWorld::Instance().ClearCallLog(Serial());
        int polledInside = -1;
        int deepest = 0;
        bool polling = false;
        {
            HeldCall held(QStringLiteral("ResetRunCounters@") + Serial());
            QTimer inside;
            QElapsedTimer waited;
            WhileWaited(&inside, QStringLiteral("ResetRunCounters"), [&] {
                deepest = qMax(deepest, YdCameraWait::Depth());
                if (!waited.isValid())
                    waited.start();
                // a few of the poll's ticks (500 ms each)
                if (waited.elapsed() < 1300)
                    return false;
                polledInside = Made(QStringLiteral("GetRuntimeInfo"));
                polling = Page()->IsInfoTimerActive();
                held.Release();
                return true;
            });
            QTest::mouseClick(Page()->RunInfo()->ResetButton(), Qt::LeftButton);
            held.Back();
            QVERIFY(!held.AnsweredLate());
        }
        QCOMPARE(polledInside, 0);
        QCOMPARE(deepest, 1);
        QVERIFY2(polling, "the poll stopped while its ticks were skipped");
        QCOMPARE(Page()->RunInfo()->TotalText(), QStringLiteral("Total: 0"));
        DEVICE_RUNTIME_INFO info;
        QVERIFY(camera->GetRuntimeInfo(&info));
        QCOMPARE(info.nTotalNum, 0u);
        QVERIFY(RunOnce());
        QCOMPARE(Page()->RunInfo()->TotalText(), QStringLiteral("Total: 1"));
    }

    // The camera logs out while a handler waits for it, and what runs meanwhile deletes a window:
    // the wait is let go at once, and the logout's handling and the delete both come once the
    // handler that waited is back in its own loop, never under it.
    void logoutAndDeleteInsideAWaitComeAfterTheHandler()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = Camera();
        HeldCall held(QStringLiteral("GetRuntimeInfo@") + Serial());
        QPointer<QWidget> doomed = new QWidget;
        bool deleteHeld = false;
        QTimer inside;
        WhileWaited(&inside, QStringLiteral("GetRuntimeInfo"), [&] {
            doomed->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            deleteHeld = !doomed.isNull();
            // as the logout worker announces it
            m_window->OnSigLogout(1);
            return true;
        });
        DEVICE_RUNTIME_INFO info;
        const bool answered = camera->GetRuntimeInfo(&info);
        const int code = camera->GetLastErrorCode();
        // Back in the handler that waited: nothing torn down under it yet.
        const bool untouched = !doomed.isNull() && YdControlManager::Instance()->GetDevice(1) == camera;
        held.Release();
        QVERIFY(!answered);
        QCOMPARE(code, YdGatedDeviceControl::kNotAnsweredCode);
        QVERIFY2(deleteHeld, "a window was deleted inside the wait");
        QVERIFY2(untouched, "the logout was handled under the handler that waited");
        QVERIFY(QXK_WAIT_FOR(doomed.isNull() && YdControlManager::Instance()->GetDevice(1) == nullptr,
                             "the delete and the logout once the handler returned", 10000));
        held.Back();
    }

    // Ctrl+C while the window waits for a camera that holds its call, a second camera logged in:
    // the wait returns at once with the camera's call still running, and the end goes on from the
    // handler's own loop; once the camera answers, both cameras are logged out.
    void endDuringAHeldCall()
    {
        Open(QSize(1366, 768));
        QVERIFY(SimCameras::Login(2, QStringLiteral("Admin")));
        m_window->OnSigLogin(2);
        m_window->CameraCombo()->setCurrentIndex(0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        YdSimWorld::Instance().ClearCallLog(Serial());
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000002"));
        HeldCall held(QStringLiteral("GetRuntimeInfo@") + Serial());
        QTimer inside;
        QElapsedTimer sinceStop;
        WhileWaited(&inside, QStringLiteral("GetRuntimeInfo"), [&] {
            sinceStop.start();
            m_window->OnStopRequested();
            return true;
        });
        // Held as the window holds it: once the end begins the client's thread finds no camera.
        IYdDeviceControl* camera = Camera();
        DEVICE_RUNTIME_INFO info;
        QVERIFY(!camera->GetRuntimeInfo(&info));
        QCOMPARE(camera->GetLastErrorCode(), YdGatedDeviceControl::kNotAnsweredCode);
        QVERIFY2(sinceStop.elapsed() < 1000, "the wait was not let go at once by the end");
        QCOMPARE(YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetRuntimeInfo")), 1);
        held.Release();
        QVERIFY(QXK_WAIT_FOR(m_window->HasStopped(), "the end over", YdWorkerStop::kEndLimitMs));
        QVERIFY(QXK_WAIT_FOR(YdControlManager::Instance()->GetDeviceIndexList().isEmpty(), "both cameras out", 10000));
        QCOMPARE(Made(QStringLiteral("Logout")), 1);
        int second = 0;
        for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000002")))
            second += call.operation == QLatin1String("Logout") ? 1 : 0;
        QCOMPARE(second, 1);
        held.Back();
    }
};

QXK_CLIENT_TEST_MAIN(tst_HeldCalls)
#include "tst_heldcalls.moc"
