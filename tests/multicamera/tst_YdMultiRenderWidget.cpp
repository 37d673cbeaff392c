#include <QtTest>

#include <QMimeData>

#include "COneRenderRunInfoWidget.h"
#include "MultiCameraSim.h"
#include "PLXRenderWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "TestWait.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YfRenderWidget.h"

namespace {
using CeilIndex = YdMultiRenderWidget::CeilIndex;

// The grid's hooks, reachable from the test.
class Grid : public YdMultiRenderWidget
{
public:
    using YdMultiRenderWidget::ExchangeCells;
};

QMap<CeilIndex, int> CellMap(const YdMultiRenderWidget& grid)
{
    QMap<CeilIndex, int> map;
    grid.GetCellCameraMap(&map);
    return map;
}

// A placed cell's camera reads of the bind come from its worker; the frames are the cell's once
// they have come.
bool WaitBound(int camera)
{
    return QXK_WAIT_FOR(MultiCameraSim::Bound(camera), QStringLiteral("camera %1's cell bound").arg(camera), 10000);
}
} // namespace

// The monitoring grid with cells of simulated cameras: divisions, placing, moving and
// rebinding cells, and which cells are bound to their cameras.
class tst_YdMultiRenderWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (!MultiCameraSim::HasPlugin())
            QSKIP("the device-control plug-in is not built");
    }
    void init()
    {
        MultiCameraSim::Reset(4);
        for (int camera : {1, 2, 3})
            QVERIFY(MultiCameraSim::Login(camera) != nullptr);
    }
    void cleanup() { MultiCameraSim::LogoutAll(); }

    void divisions_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("picture");
        const QString small = ":/Client/MultiCamera/icon_camera_not.png";
        QTest::newRow("1") << 1 << 1 << 1 << ":/Client/MultiCamera/icon_camera_not_one.png";
        QTest::newRow("2") << 2 << 1 << 2 << small;
        QTest::newRow("4") << 4 << 2 << 2 << small;
        QTest::newRow("6") << 6 << 2 << 3 << small;
        QTest::newRow("9") << 9 << 3 << 3 << small;
        QTest::newRow("unknown") << 5 << 1 << 1 << small;
    }
    void divisions()
    {
        QFETCH(int, division);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, picture);
        YdMultiRenderWidget grid;
        grid.SetWindowDivision(division);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.columnCount(), columns);
        QCOMPARE(grid.PlaceholderPicture(), picture);
        QCOMPARE(grid.PlaceholderText(), QString("No camera."));
        QVERIFY(!QPixmap(picture).isNull());
    }

    // Placing binds; the same place again binds once more without taking the cell out;
    // moving takes it out of the first place.
    void placeMoveAndRebind()
    {
        YdMultiRenderWidget grid;
        grid.resize(800, 600);
        grid.show();
        QCOMPARE(grid.WindowDivision(), 4);
        YdMultiOneRender* cell = grid.GetRender(1);
        QVERIFY(cell != nullptr);
        QCOMPARE(grid.GetRender(1), cell);
        QCOMPARE(grid.FindRender(2), nullptr);
        QVERIFY(!MultiCameraSim::Bound(1));

        grid.SetCellCamera(CeilIndex(0, 1), 1);
        QVERIFY(WaitBound(1));
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 1}}));
        QCOMPARE(grid.LastPlaced(), cell);
        QCOMPARE(grid.centralWidget(CeilIndex(0, 1)), cell);
        QVERIFY(cell->isVisible());

        YdSimWorld::Instance().ClearCallLog(MultiCameraSim::Serial(1));
        grid.SetCellCamera(CeilIndex(0, 1), 1);
        QVERIFY(QXK_WAIT_FOR(!cell->BindPending(), "the bind's reads", 10000));
        QCOMPARE(MultiCameraSim::CountCalls(1, "RegisterResultCallback"), 1);
        QCOMPARE(MultiCameraSim::LastCall(1, "RegisterResultCallback"), QString("set"));
        QCOMPARE(MultiCameraSim::CountCalls(1, "GetCurrentSchemeName"), 1);

        grid.SetCellCamera(CeilIndex(1, 0), 1);
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(1, 0), 1}}));
        QCOMPARE(grid.centralWidget(CeilIndex(0, 1)), nullptr);
        QCOMPARE(grid.centralWidget(CeilIndex(1, 0)), cell);
        QVERIFY(WaitBound(1));
    }

    // A cell pushed out of its place by another camera's cell stops receiving frames at once.
    void displacedCellIsUnbound()
    {
        YdMultiRenderWidget grid;
        grid.SetCellCamera(CeilIndex(0, 0), 1);
        QPointer<YdMultiOneRender> first = grid.GetRender(1);
        grid.SetCellCamera(CeilIndex(0, 0), 2);
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}));
        QVERIFY(!MultiCameraSim::Bound(1));
        QVERIFY(WaitBound(2));
        // Still the grid's: deleted with it, not left without a parent.
        QCOMPARE(first->parentWidget(), &grid);
        QVERIFY(!first->isVisible());
        grid.DeleteRender(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}));
    }

    void layoutMaps_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<int>("placed");
        QTest::newRow("all fit") << 4 << 3;
        QTest::newRow("more cameras than cells") << 2 << 2;
    }
    void layoutMaps()
    {
        QFETCH(int, division);
        QFETCH(int, placed);
        YdUtilInteface::SetWindowDivision(division);
        YdMultiRenderWidget grid;
        const QMap<CeilIndex, int> layout{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}, {CeilIndex(1, 0), 3}};
        grid.SetCellCameraMap(layout);
        QCOMPARE(CellMap(grid).size(), placed);
        QCOMPARE(placed == 3 ? WaitBound(3) : MultiCameraSim::Bound(3), placed == 3);
        // An index missing from a new layout empties that cell.
        grid.SetCellCameraMap({{CeilIndex(0, 1), 2}});
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 2}}));
        QVERIFY(!MultiCameraSim::Bound(1));
    }

    void negativeCameraChangesNothing()
    {
        YdMultiRenderWidget grid;
        QCOMPARE(grid.GetRender(-1), nullptr);
        grid.SetCellCamera(CeilIndex(0, 0), -1);
        grid.SetCellCamera(CeilIndex(5, 5), 1);
        QVERIFY(CellMap(grid).isEmpty());
        QVERIFY(!MultiCameraSim::Bound(1));
    }

    // A new division empties the grid and unbinds; the same division changes nothing.
    void divisionChangeUnbinds()
    {
        YdMultiRenderWidget grid;
        grid.SetCellCamera(CeilIndex(0, 0), 1);
        grid.SetCellCamera(CeilIndex(1, 1), 2);
        grid.SetWindowDivision(4);
        QCOMPARE(CellMap(grid).size(), 2);
        QVERIFY(WaitBound(1));
        grid.SetWindowDivision(9);
        QVERIFY(CellMap(grid).isEmpty());
        QVERIFY(!MultiCameraSim::Bound(1));
        QVERIFY(!MultiCameraSim::Bound(2));
        QVERIFY(grid.FindRender(1) != nullptr);
    }

    void keepDetachDelete()
    {
        YdMultiRenderWidget grid;
        grid.SetCellCamera(CeilIndex(0, 0), 1);
        grid.SetCellCamera(CeilIndex(0, 1), 2);
        grid.GetRender(3);   // made but not placed
        grid.KeepCameras({2});
        QCOMPARE(grid.FindRender(1), nullptr);
        QVERIFY(grid.FindRender(2) != nullptr);
        QVERIFY(grid.FindRender(3) != nullptr);
        QVERIFY(!MultiCameraSim::Bound(1));
        grid.DetachAllRenders();
        QVERIFY(!MultiCameraSim::Bound(2));
        QCOMPARE(CellMap(grid).size(), 1);
        grid.SetCellCamera(CeilIndex(0, 1), 2);
        QVERIFY(WaitBound(2));
        grid.DeleteRender(2);
        QVERIFY(!MultiCameraSim::Bound(2));
        QVERIFY(CellMap(grid).isEmpty());
        QCOMPARE(grid.LastPlaced(), nullptr);
    }

    // A camera logged out while its cell's project manager is open (it dropped off, the client
    // ends): the cell leaves the grid at once but is deleted only once the manager's loop, which
    // runs on the cell's own call, has returned; the manager is closed.
    void cellOutlivesItsOpenDialog()
    {
        YdMultiRenderWidget grid;
        grid.SetCellCamera(CeilIndex(0, 0), 1);
        QPointer<YdMultiOneRender> cell(grid.GetRender(1));
        bool keptDuringDialog = false;
        bool managerClosed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            QPointer<TVNCustomMainWindow> manager(qobject_cast<SchemeManagerWidget*>(shown));
            if (manager == nullptr)
                return 1;
            grid.DeleteRender(1);
            keptDuringDialog = !cell.isNull() && cell->isHidden() && grid.FindRender(1) == nullptr;
            managerClosed = manager != nullptr && !manager->isVisible();
            return 0;
        });
        cell->OnSwitchSchemeButtonClicked();
        QVERIFY(keptDuringDialog);
        QVERIFY(managerClosed);
        QVERIFY(CellMap(grid).isEmpty());
        QTRY_VERIFY(cell.isNull());
        QVERIFY(!MultiCameraSim::Bound(1));
    }

    void exchangeKeepsBindings()
    {
        Grid grid;
        grid.SetCellCamera(CeilIndex(0, 0), 1);
        grid.SetCellCamera(CeilIndex(1, 1), 2);
        grid.ExchangeCells(CeilIndex(0, 0), CeilIndex(1, 1));
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}, {CeilIndex(1, 1), 1}}));
        grid.ExchangeCells(CeilIndex(0, 0), CeilIndex(0, 1));
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 2}, {CeilIndex(1, 1), 1}}));
        QVERIFY(WaitBound(1) && WaitBound(2));
    }

    void editRequestRelayed()
    {
        YdMultiRenderWidget grid;
        grid.SetCellCamera(CeilIndex(0, 0), 2);
        QSignalSpy edits(&grid, &YdMultiRenderWidget::SigEditCamera);
        grid.GetRender(2)->OnEditButtonClicked();
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toInt(), 2);
    }

    // Every division at the size the monitor gives it on each desktop, the cameras run once:
    // each cell shows its camera's whole picture fitted, standing for the camera's own size
    // whatever the cell decoded (reduced frames of a grid of several cameras too), so the zoom
    // figure is the drawn size over the camera's. The fit button offers the actual size, which it
    // then shows, and fits again. The counters' names are whole or short, never cut.
    void picturesFitTheirCells_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QSize>("area");
        for (const QSize& screen : {QSize(800, 600), QSize(1280, 720), QSize(1920, 1080)})
            for (int division : {1, 2, 4, 6, 9})
                // the monitor's title bar takes 48 pixels
                QTest::addRow("%d on %dx%d", division, screen.width(), screen.height())
                    << division << QSize(screen.width(), screen.height() - 48);
    }
    void picturesFitTheirCells()
    {
        QFETCH(int, division);
        QFETCH(QSize, area);
        YdUtilInteface::SetWindowDivision(division);
        YdMultiRenderWidget grid;
        grid.SetWindowDivision(division);
        grid.resize(area);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QList<CeilIndex> cells = grid.ceilIndexs();
        QList<int> cameras;
        for (int camera : {1, 2, 3}) {
            if (cameras.size() == cells.size())
                break;
            // several cameras shown: the monitor asks them for reduced frames
            YdControlManager::Instance()->GetDevice(camera)->SetReduceImage(division > 1);
            grid.SetCellCamera(cells.at(cameras.size()), camera);
            cameras << camera;
        }
        for (int camera : cameras) {
            auto* cell = qobject_cast<YdMultiOneRender*>(grid.FindRender(camera));
            QVERIFY(cell != nullptr);
            QTest::mouseClick(cell->GetRunOnceButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([] { return !TVNCustomLoadingDialog::AnyLoading(); }, 10000));
            QVERIFY2(QTest::qWaitFor([cell] { return !cell->GetRenderView()->CurrentImage().isNull(); }, 10000),
                     "the run's picture in the cell");
        }
        QCoreApplication::processEvents();
        for (int camera : cameras) {
            auto* cell = qobject_cast<YdMultiOneRender*>(grid.FindRender(camera));
            const QString where = QStringLiteral("camera %1").arg(camera);
            YfRenderWidget* view = cell->GetRenderView();
            PLXRenderWidget* picture = view->GetRenderWidget();
            int width = 0, height = 0;
            QVERIFY(YdControlManager::Instance()->GetDevice(camera)->GetImageSize(&width, &height, true));
            QCOMPARE(picture->ImageSize(), QSize(width, height));
            const QRect drawn(picture->MapImageToWidget({0, 0}), picture->MapImageToWidget({1, 1}));
            const QString shown = QStringLiteral("%1: %2,%3 %4x%5 in %6x%7")
                                      .arg(where).arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                      .arg(picture->width()).arg(picture->height());
            QVERIFY2(picture->rect().adjusted(-1, -1, 1, 1).contains(drawn), qPrintable(shown));
            QVERIFY2(qAbs(drawn.width() - picture->width()) <= 2 || qAbs(drawn.height() - picture->height()) <= 2,
                     qPrintable(shown));
            const double zoom = picture->GetCurrentZoomRatio();
            QVERIFY2(qAbs(drawn.width() - width * zoom) <= 2, qPrintable(shown));
            QPrevTitleBar* bar = view->GetTitleBar();
            QCOMPARE(bar->ZoomText(), QStringLiteral(" %1%").arg(int(zoom * 100)));
            QCOMPARE(bar->FitButton()->toolTip(), QStringLiteral("ActualSize"));
            for (TVNCustomLabel* title : {cell->GetHeader()->TotalTitle(), cell->GetHeader()->NGTitle(),
                                          cell->GetHeader()->TimeCostTitle()}) {
                if (title == nullptr)
                    continue;
                // the six-cell band's right column on the smallest desktop may have room for the
                // number alone
                if (division != 6 || area.width() >= 1280)
                    QVERIFY2(!title->text().isEmpty(), qPrintable(where + " " + title->toolTip()));
                QCOMPARE(title->toolTip().isEmpty(), false);
                QVERIFY2(title->contentsRect().width() >= title->fontMetrics().horizontalAdvance(title->text()),
                         qPrintable(where + " " + title->text()));
            }
        }
        // the fit button: the actual size, then fitted again
        auto* first = qobject_cast<YdMultiOneRender*>(grid.FindRender(cameras.first()));
        QPrevTitleBar* bar = first->GetRenderView()->GetTitleBar();
        PLXRenderWidget* picture = first->GetRenderView()->GetRenderWidget();
        const float fitted = picture->GetCurrentZoomRatio();
        bar->FitButton()->click();
        QCOMPARE(picture->GetCurrentZoomRatio(), 1.0f);
        QCOMPARE(bar->ZoomText(), QStringLiteral(" 100%"));
        QCOMPARE(bar->FitButton()->toolTip(), QStringLiteral("FitSize"));
        bar->FitButton()->click();
        QCOMPARE(picture->GetCurrentZoomRatio(), fitted);
        QCOMPARE(bar->FitButton()->toolTip(), QStringLiteral("ActualSize"));
        for (int camera : cameras)
            YdControlManager::Instance()->GetDevice(camera)->SetReduceImage(false);
    }

    // A camera dragged over the grid highlights the cell under it; its drop places nothing.
    void cameraDragHighlightsOnly()
    {
        YdMultiRenderWidget grid;
        grid.resize(800, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QMimeData data;
        data.setData(YdMultiRenderWidget::kCameraMime, QByteArray("\x00\x00\x00\x02", 4));
        const QPoint inLowerRight = grid.cellRect(CeilIndex(1, 1)).center();
        QDragEnterEvent enter(inLowerRight, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(inLowerRight, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(grid.currentIndex(), CeilIndex(1, 1));
        QDropEvent drop(inLowerRight, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &drop);
        QVERIFY(CellMap(grid).isEmpty());

        QMimeData text;
        text.setText("camera 2");
        QDragEnterEvent other(inLowerRight, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        other.ignore();
        QApplication::sendEvent(&grid, &other);
        QVERIFY(!other.isAccepted());
    }
};

QTEST_MAIN(tst_YdMultiRenderWidget)
#include "tst_YdMultiRenderWidget.moc"
