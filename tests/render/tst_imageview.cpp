/*
 * Drives the image view against a simulated camera logged in once, with frames from
 * SimCamera::RunOnce carrying an image, a mask and a SOLUTION_RESULT in a variant. init resets
 * view state, current module and run mode before each slot, so a run mode set in one slot does not
 * leak into the next. Slots cover status bar texts and layout, the verdict badge and shapes on the
 * result layer, zoom limits, painting results to a file from another thread, including a folder
 * exchanged while the file is made, and starting and stopping local saving. The saving dialog is
 * answered through a hook pushed with TVNCustomTest::PushExecAnswer.
 */
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CSaveImageInfoDlg.h"
#include "CSaveSettingButton.h"
#include "OwnFile.h"
#include "PLXRenderWidget.h"
#include "QLocalCfg.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "ResultRenderer.h"
#include "SimCamera.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdControlPluginInterface.h"
#include "YfRenderWidget.h"

// The image view over the simulated camera: frames with their results, bars, zoom, saving.
class tst_ImageView : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;

    // Counts the result layer's points, lines, circles, annuli and rectangles; strings are left
    // out, so the verdict badge never counts.
    static int ShapeCount(PLXRenderWidget* r)
    {
        QVector<PointShape> p;
        QVector<LineShape> l;
        QVector<CircleShape> c;
        QVector<AnnulusShape> a;
        QVector<RectShape> x;
        r->GetPoints(p, YfRenderWidget::kResultLayer);
        r->GetLines(l, YfRenderWidget::kResultLayer);
        r->GetCircles(c, YfRenderWidget::kResultLayer);
        r->GetAnnuluses(a, YfRenderWidget::kResultLayer);
        r->GetRects(x, YfRenderWidget::kResultLayer);
        return p.size() + l.size() + c.size() + a.size() + x.size();
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        m_camera = SimCamera::LoginCurrent(1);
        QVERIFY(m_camera != nullptr);
        YdUtilInteface::SetMultiCameraMode(0);
    }
    // Stops any image saving still running, passing −1, before the cameras log out.
    void cleanupTestCase()
    {
        if (YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin())
            plugin->StopSaveImage(-1, false);
        SimCamera::LogoutAll();
    }
    void init()
    {
        YdUtilInteface::SetViewState(0);
        YdUtilInteface::SetCurrentModuleID(-2);
        YdUtilInteface::SetRunMode(0);
    }

    // The placeholder row shows that −1 gives "--" for the tool cost but is printed as-is for the
    // base image cost.
    void statusBarTexts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("baseImage");
        QTest::newRow("placeholder") << -1 << "Tool Cost: --ms" << "Base Image Cost: -1ms";
        QTest::newRow("zero") << 0 << "Tool Cost: 0ms" << "Base Image Cost: 0ms";
        QTest::newRow("value") << 37 << "Tool Cost: 37ms" << "Base Image Cost: 37ms";
    }
    void statusBarTexts()
    {
        QFETCH(int, value);
        QFETCH(QString, tool);
        QFETCH(QString, baseImage);
        // Before any setter, total cost and pixel colour show their placeholder texts.
        QPrevStatusBar bar(nullptr, 1920);
        QCOMPARE(bar.TotalCostText(), QStringLiteral("Total Cost: --ms"));
        QCOMPARE(bar.PixelColorText(), QStringLiteral("R: --  G: --  B: --"));
        bar.SetToolCost(value);
        bar.SetBaseImageCost(value);
        bar.SetPixelColor(1, 2, 3);
        QCOMPARE(bar.ToolCostText(), tool);
        QCOMPARE(bar.BaseImageCostText(), baseImage);
        QCOMPARE(bar.PixelColorText(), QStringLiteral("R: 1 G: 2 B: 3"));
    }

    void statusBarRows()
    {
        // 1152 is the width where the bar switches: 1151 gives two rows 50 high, 1152 one row 30
        // high.
        QPrevStatusBar narrow(nullptr, 1151), wide(nullptr, 1152);
        QVERIFY(narrow.IsTwoRows());
        QCOMPARE(narrow.height(), 50);
        QVERIFY(!wide.IsTwoRows());
        QCOMPARE(wide.height(), 30);
    }

    // A real frame: the result layer holds its shapes, the badge and the costs are shown;
    // a null frame blanks it unless a single module runs.
    void frameWithResult()
    {
        YfRenderWidget view(0);
        view.resize(900, 600);
        view.show();
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        QVERIFY(!frame.image.isNull());
        const SOLUTION_RESULT result = frame.result.value<SOLUTION_RESULT>();
        view.UpdateImage(frame.image, frame.mask, frame.result);
        QCOMPARE(view.CurrentImage().size(), frame.image.size());
        QCOMPARE(view.CurrentResult().strSchemeName, result.strSchemeName);
        QVector<StringShape> strings;
        view.GetRenderWidget()->GetStrings(strings, YfRenderWidget::kResultLayer);
        QVERIFY(!strings.isEmpty());
        // The first string on the result layer is the badge: "OK" when nResult is 0, "NG"
        // otherwise.
        QCOMPARE(strings.first().text, result.nResult == 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
        QVERIFY(ShapeCount(view.GetRenderWidget()) > 0);
        QCOMPARE(view.GetStatusBar()->TotalCostText(), QStringLiteral("Total Cost: %1ms").arg(result.nTotalCost));

        // With run mode 3 a null frame keeps the last image; back at run mode 0 the same call
        // clears image, shapes and module results.
        YdUtilInteface::SetRunMode(3);
        view.UpdateImage(QImage(), QImage(), QVariant());
        QVERIFY(!view.CurrentImage().isNull());
        YdUtilInteface::SetRunMode(0);
        view.UpdateImage(QImage(), QImage(), QVariant());
        QVERIFY(view.CurrentImage().isNull());
        QCOMPARE(ShapeCount(view.GetRenderWidget()), 0);
        QVERIFY(view.CurrentResult().vecModuleResults.isEmpty());
    }

    // Every item kind of the camera's marked modules reaches the result layer, in the result
    // colours of its module's verdict.
    void everyKindOfARealResult()
    {
        YfRenderWidget view(0);
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        view.UpdateImage(frame.image, frame.mask, frame.result);
        const SOLUTION_RESULT result = frame.result.value<SOLUTION_RESULT>();
        QSet<int> kinds;
        for (const MODULE_RESULT& m : result.vecModuleResults) {
            // Only modules with attribute 1 or more, and items other than shape type 3 whose first
            // parameter holds at least one value, are expected on the layer.
            if (m_camera->GetModuleInfo(m.nModuleID).nAttribute < 1)
                continue;
            for (const RESULT_ITEM& item : m.vecItems)
                if (item.nShapeType != 3 && !item.vecParams.isEmpty() && item.vecParams.first().stData.nValueNum > 0)
                    kinds.insert(item.nShapeType);
        }
        QVERIFY(!kinds.isEmpty());
        PLXRenderWidget* r = view.GetRenderWidget();
        QVector<LineShape> lines;
        QVector<CircleShape> circles;
        QVector<AnnulusShape> annuli;
        QVector<RectShape> rects;
        QVector<StringShape> strings;
        r->GetLines(lines, YfRenderWidget::kResultLayer);
        r->GetCircles(circles, YfRenderWidget::kResultLayer);
        r->GetAnnuluses(annuli, YfRenderWidget::kResultLayer);
        r->GetRects(rects, YfRenderWidget::kResultLayer);
        r->GetStrings(strings, YfRenderWidget::kResultLayer);
        // Maps each shape type to the count of layer shapes it produces; type 1 uses strings minus
        // one to leave out the badge, and types 2, 8 and 9 all count lines. A type missing from
        // the map reads 0 and fails the check.
        const QMap<int, int> onLayer{{1, strings.size() - 1}, {2, lines.size()}, {4, rects.size()},
                                     {5, circles.size()}, {6, annuli.size()}, {8, lines.size()}, {9, lines.size()}};
        for (int kind : kinds)
            QVERIFY2(onLayer.value(kind) > 0, qPrintable(QStringLiteral("kind %1").arg(kind)));
        // Rectangles and circles must be drawn in one of the two translucent result colours from
        // the settings.
        const ResultRenderer::Colours c = ResultRenderer::Colours::FromSettings();
        const QList<QColor> resultColours{c.okTranslucent, c.ngTranslucent};
        for (const RectShape& x : rects)
            QVERIFY(resultColours.contains(x.color));
        for (const CircleShape& x : circles)
            QVERIFY(resultColours.contains(x.color));
        // Coordinates are fractions of the picture.
        for (const RectShape& x : rects)
            QVERIFY(x.x > -0.5 && x.x < 1.5 && x.w < 1.5);
    }

    void zoomButtonsAtTheLimits()
    {
        YfRenderWidget view(0);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QImage image(2448, 2048, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        view.UpdateImage(image, QImage(), QVariant::fromValue(SOLUTION_RESULT()));
        QPrevTitleBar* bar = view.GetTitleBar();
        // Clicks stop when the button disables; the cap of 60 only ends the loop if it never does.
        // The top limit reads 1600%.
        for (int i = 0; i < 60 && bar->ZoomInButton()->isEnabled(); ++i)
            QTest::mouseClick(bar->ZoomInButton(), Qt::LeftButton);
        QVERIFY(!bar->ZoomInButton()->isEnabled());
        QVERIFY(bar->ZoomOutButton()->isEnabled());
        QCOMPARE(bar->ZoomText(), QStringLiteral(" 1600%"));
        for (int i = 0; i < 80 && bar->ZoomOutButton()->isEnabled(); ++i)
            QTest::mouseClick(bar->ZoomOutButton(), Qt::LeftButton);
        QVERIFY(!bar->ZoomOutButton()->isEnabled());
        QVERIFY(bar->ZoomInButton()->isEnabled());
        // 280 / 2448 = 11.4 %
        QCOMPARE(bar->ZoomText(), QStringLiteral(" 11%"));
        // The fit button asks for the actual size first, and is named after what it does.
        QCOMPARE(bar->FitButton()->toolTip(), QStringLiteral("ActualSize"));
        // The first click goes to actual size (100%) and the tooltip then names the other action,
        // "FitSize".
        QTest::mouseClick(bar->FitButton(), Qt::LeftButton);
        QVERIFY(bar->IsActualSize());
        QCOMPARE(bar->ZoomText(), QStringLiteral(" 100%"));
        QCOMPARE(bar->FitButton()->toolTip(), QStringLiteral("FitSize"));
        bar->SetZoomPercent(150);
        QCOMPARE(bar->ZoomText(), QStringLiteral(" 150%"));
    }

    // The result painter writes the picture with the shapes from another thread.
    void paintToFileFromAWorker()
    {
        YfRenderWidget view(0);
        YfRenderWidget* painter = YfRenderWidget::GetResultPainter();
        QVERIFY(painter != nullptr);
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        const SOLUTION_RESULT result = frame.result.value<SOLUTION_RESULT>();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.jpg"));
        bool done = false;
        // The paint runs on a separate thread; join orders the write of done before the check.
        std::thread worker([&] { done = painter->PaintResultToFile(path, frame.image, &result); });
        worker.join();
        QVERIFY(done);
        const QImage written(path);
        QCOMPARE(written.size(), frame.image.size());
        // The shapes changed pixels of the frame.
        const QImage plain = frame.image.convertToFormat(QImage::Format_RGB32);
        const QImage painted = written.convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        // Samples every second pixel in both directions and counts green differences above 60, so
        // JPEG noise alone stays under the threshold of 20.
        for (int y = 0; y < plain.height(); y += 2)
            for (int x = 0; x < plain.width(); x += 2)
                if (qAbs(qGreen(plain.pixel(x, y)) - qGreen(painted.pixel(x, y))) > 60)
                    ++differing;
        QVERIFY(differing > 20);
    }

    // A picture is made in the day's folder as it was checked: another user who swaps his own
    // folder with the camera's folder in a chosen folder others may write, just after the look,
    // gets nothing; the picture is in the user's folder, wherever that now is. Whose his folder
    // is comes through the rule's seam.
    void paintedPictureLandsInTheFolderChecked()
    {
        YfRenderWidget view(0);
        YfRenderWidget* painter = YfRenderWidget::GetResultPainter();
        QVERIFY(painter != nullptr);
        ResultFrame frame;
        QVERIFY(SimCamera::RunOnce(m_camera, &frame));
        const SOLUTION_RESULT result = frame.result.value<SOLUTION_RESULT>();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mine = dir.filePath("SIM0000001");
        const QString theirs = dir.filePath("theirs");
        const QString day = QStringLiteral("/20250101");
        QVERIFY(QDir().mkpath(mine + day) && QDir().mkpath(theirs + day));
        // The chosen folder, the other folder and its day folder are made writable by everyone.
        for (const QString& open : {dir.path(), theirs, theirs + day})
            QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        // Registers the temporary folder as a chosen folder; the owner seam reports owner 4242 for
        // paths under the other folder and the real owner elsewhere.
        SysPort::OwnFile::AddChosen(dir.path());
        SysPort::OwnFile::SetOwnerSeam([theirs](const QString& path, unsigned owner) {
            return path.startsWith(theirs) ? 4242u : owner;
        });
        // Clears both seams when the slot ends, also when a QVERIFY returns early.
        const auto unseam = qScopeGuard([] {
            SysPort::OwnFile::SetOwnerSeam({});
            SysPort::OwnFile::SetLookedSeam({});
        });
        // O_PATH descriptors follow the directories, not their names, so after the exchange each
        // still refers to the day folder it was opened on.
        const int myDay = ::open(QFile::encodeName(mine + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int theirDay = ::open(QFile::encodeName(theirs + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(myDay >= 0 && theirDay >= 0);
        const auto closeThem = qScopeGuard([myDay, theirDay] {
            ::close(myDay);
            ::close(theirDay);
        });
        const QString path = mine + day + "/saved.jpg";
        std::atomic<bool> armed{true};
        // Fires once, when the painter reports looking at the target path, and exchanges the two
        // folder names atomically; from then on "mine" names the other folder.
        SysPort::OwnFile::SetLookedSeam([&](const QString& looked) {
            if (looked == path && armed.exchange(false))
                ::renameat2(AT_FDCWD, QFile::encodeName(mine).constData(), AT_FDCWD, QFile::encodeName(theirs).constData(),
                            RENAME_EXCHANGE);
        });
        bool done = false;
        std::thread worker([&] { done = painter->PaintResultToFile(path, frame.image, &result); });
        worker.join();
        // armed reads false only if the seam fired and the exchange was attempted.
        QVERIFY2(!armed, "the folders were not swapped after the look");
        QVERIFY(done);
        // Lists a folder through its descriptor under /proc/self/fd, so the names swapped on disk
        // do not matter.
        const auto inside = [](int folder) {
            return QDir(QStringLiteral("/proc/self/fd/%1").arg(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        QCOMPARE(inside(theirDay), QStringList());
        QCOMPARE(inside(myDay), QStringList{"saved.jpg"});
    }

    // The save button starts the camera's local saving; the second click stops it and shows
    // the progress until the queue is written.
    void savingStartsAndStops()
    {
        QTemporaryDir dir;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        plugin->SetSaveImagePath(dir.path());
        YfRenderWidget view(0);
        view.show();
        QPrevTitleBar* bar = view.GetTitleBar();
        bar->UpdateSaveButton();
        QVERIFY(bar->SaveButton()->isEnabled());
        QTest::mouseClick(bar->SaveButton(), Qt::LeftButton);
        // Saving is reported for device index 1, the index logged in by initTestCase; three frames
        // are then run to fill the queue.
        QCOMPARE(plugin->GetSavingDeviceIndex(), 1);
        QVERIFY(bar->SaveButton()->isEnabled());
        ResultFrame frame;
        for (int i = 0; i < 3; ++i)
            QVERIFY(SimCamera::RunOnce(m_camera, &frame));

        QString progress;
        bool cancelEnabledAtEnd = true;
        // Answers the next modal dialog: anything but the save-progress dialog returns 0 at once;
        // otherwise waits up to 15 s for it to close, then records its progress text and cancel
        // state.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dlg = qobject_cast<CSaveImageInfoDlg*>(w);
            if (dlg == nullptr)
                return 0;
            if (!QTest::qWaitFor([dlg] { return dlg->IsClosing(); }, 15000))
                return 0;
            progress = dlg->ProgressText();
            cancelEnabledAtEnd = dlg->IsCancelEnabled();
            return 0;
        });
        QTest::mouseClick(bar->SaveButton(), Qt::LeftButton);
        QCOMPARE(plugin->GetSavingDeviceIndex(), -1);
        QVERIFY(!cancelEnabledAtEnd);
        // Progress reads "written/total"; equal halves of at least 1 show the whole queue was
        // written before the dialog closed.
        const QStringList parts = progress.split(QLatin1Char('/'));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0], parts[1]);
        QVERIFY(parts[0].toInt() >= 1);
        QVERIFY(bar->SaveButton()->isEnabled());
    }
};

QTEST_MAIN(tst_ImageView)
#include "tst_imageview.moc"
