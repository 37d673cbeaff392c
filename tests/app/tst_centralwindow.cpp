/*
 * Tests a central window that stacks a run page and an edit page beside an image view, checking
 * the view's width, page switches with their effects on the process-wide render mode and view
 * state, the relay of the pages' signals, and that a window whose pages failed to build survives
 * every call. Render mode and view state are global, so init puts them back to a known start
 * before each test.
 */
#include <QtTest>

#include <QStackedWidget>

#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "YdCentralWindow.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace {

// Its pages cannot be made, as after a failed allocation.
class HalfBuiltCentralWindow : public YdCentralWindow
{
protected:
    // Returning false here makes Init fail with the render widget and run page left null, which
    // the last test relies on.
    bool CreatePages() override { return false; }
};

} // namespace

class tst_CentralWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        // The saved mode is what a later ShowRunPage with restore brings back, so each test starts
        // from a saved camera mode.
        YdUtilInteface::SaveRenderMode();
        YdUtilInteface::SetViewState(VIEW_STATE_RUN);
    }

    void imageViewTakesWhatTheRunPageLeaves_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("imageWidth");
        // The run page keeps a fixed 494 pixels and the view takes the rest: 1000 − 494 = 506 and
        // 1366 − 494 = 872, while a 400-wide window leaves nothing, so the view gets 0.
        QTest::newRow("1000") << 1000 << 506;
        QTest::newRow("1366") << 1366 << 872;
        QTest::newRow("narrower than the run page") << 400 << 0;
    }
    void imageViewTakesWhatTheRunPageLeaves()
    {
        QFETCH(int, width);
        QFETCH(int, imageWidth);
        YdCentralWindow w;
        QVERIFY(w.Init());
        w.resize(width, 600);
        w.show();
        // QTRY_COMPARE because the layout settles only after show, on later passes of the event
        // loop.
        QTRY_COMPARE(w.RenderWidget()->width(), imageWidth);
        QCOMPARE(w.RunPage()->width(), 494);
        QCOMPARE(w.PageStack()->currentWidget(), static_cast<QWidget*>(w.RunPage()));
    }

    void showRunPage_data()
    {
        QTest::addColumn<int>("savedMode");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("renderMode");
        QTest::addColumn<int>("runMode");
        // With restore, a saved camera mode stops the run page, while saved test images come back
        // and leave the run mode at -1, as in the row without restore.
        QTest::newRow("no restore") << int(RENDER_MODE_IMAGE) << false << int(RENDER_MODE_CAMERA) << -1;
        QTest::newRow("restore camera images stops") << int(RENDER_MODE_CAMERA) << true << int(RENDER_MODE_CAMERA)
                                                     << int(RUN_MODE_STOP);
        QTest::newRow("restore test images keeps running") << int(RENDER_MODE_IMAGE) << true << int(RENDER_MODE_IMAGE)
                                                           << -1;
    }
    void showRunPage()
    {
        QFETCH(int, savedMode);
        QFETCH(bool, restore);
        QFETCH(int, renderMode);
        QFETCH(int, runMode);
        YdCentralWindow w;
        QVERIFY(w.Init());
        // Saves savedMode, then switches the live mode to camera, so a restore can be seen
        // changing it back.
        YdUtilInteface::SetRenderMode(savedMode, false);
        YdUtilInteface::SaveRenderMode();
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        w.PageStack()->setCurrentWidget(w.EditPage());
        // A frame placed in the view, so the check below can show that ShowRunPage clears it.
        w.RenderWidget()->UpdateImage(QImage(8, 8, QImage::Format_RGB32), QImage(), QVariant());

        w.ShowRunPage(restore, true);
        QCOMPARE(w.PageStack()->currentWidget(), static_cast<QWidget*>(w.RunPage()));
        QCOMPARE(YdUtilInteface::GetRenderMode(), renderMode);
        QCOMPARE(w.RunPage()->LastRunMode(), runMode);
        QVERIFY(w.RenderWidget()->CurrentImage().isNull());
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_RUN));
    }

    void showEditPage_data()
    {
        QTest::addColumn<bool>("fromCreate");
        QTest::newRow("after creating") << true;
        QTest::newRow("existing scheme") << false;
    }
    void showEditPage()
    {
        QFETCH(bool, fromCreate);
        YdCentralWindow w;
        QVERIFY(w.Init());
        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, false);
        w.ShowEditPage(fromCreate);
        QVERIFY(w.EditPage()->IsCameraStep()); // no camera: the role reads as Administrator
        QCOMPARE(w.PageStack()->currentWidget(), static_cast<QWidget*>(w.EditPage()));
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_EDIT));
        // Editing forces the camera mode, whatever mode was set before.
        QCOMPARE(YdUtilInteface::GetRenderMode(), int(RENDER_MODE_CAMERA));
        // The mode before editing comes back with the run page.
        w.ShowRunPage(true, false);
        QCOMPARE(YdUtilInteface::GetRenderMode(), int(RENDER_MODE_IMAGE));
    }

    void relaysThePagesSignals()
    {
        YdCentralWindow w;
        QVERIFY(w.Init());
        QSignalSpy edit(&w, &YdCentralWindow::SigEditScheme);
        QSignalSpy run(&w, &YdCentralWindow::SigRunScheme);
        QSignalSpy io(&w, &YdCentralWindow::SigShowIOSettingsWidget);
        emit w.RunPage()->SigEditScheme();
        emit w.EditPage()->SigRunScheme();
        emit w.EditPage()->SigShowIOSettingsWidget(2);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(run.count(), 1);
        QCOMPARE(io.count(), 1);
        QCOMPARE(io.at(0).at(0).toInt(), 2);

        // A frame of the run page reaches the image view; its run request runs once.
        QImage frame(16, 8, QImage::Format_RGB32);
        frame.fill(Qt::red);
        emit w.RunPage()->SigImageUpdated(frame, QImage(), QVariant());
        QCOMPARE(w.RenderWidget()->CurrentImage(), frame);
        // The view's run-once request reaches the run page as a single run.
        emit w.RenderWidget()->SigRunOnce();
        QCOMPARE(w.RunPage()->LastRunMode(), int(RUN_MODE_ONCE));
    }

    void halfBuiltWindowIsHarmless()
    {
        HalfBuiltCentralWindow w;
        QVERIFY(!w.Init());
        QVERIFY(w.RenderWidget() == nullptr);
        QVERIFY(w.RunPage() == nullptr);
        // Each call here must return without touching the null pages; the view state stays at run,
        // as init left it.
        w.SyncRunStatus(true);
        w.ApplyStartMode();
        w.ResumeRun(nullptr);
        w.ResetRunPage(true);
        w.StopRunning();
        w.RefreshRunPage();
        w.UpdateSchemeName();
        w.ShowRunPage(true, true);
        w.ShowEditPage(false);
        w.OnSigRunOnce();
        w.OnImageUpdated(QImage(4, 4, QImage::Format_RGB32), QImage(), QVariant());
        w.resize(900, 500);
        w.show();
        QVERIFY(!w.IsEditAtCameraStep());
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_RUN));
    }
};

QTEST_MAIN(tst_CentralWindow)
#include "tst_centralwindow.moc"
