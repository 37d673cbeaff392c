#include <QtTest>

#include <QMimeData>

#include "MultiCameraSim.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomMainWindow.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"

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
        QVERIFY(MultiCameraSim::Bound(1));
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 1}}));
        QCOMPARE(grid.LastPlaced(), cell);
        QCOMPARE(grid.centralWidget(CeilIndex(0, 1)), cell);
        QVERIFY(cell->isVisible());

        YdSimWorld::Instance().ClearCallLog(MultiCameraSim::Serial(1));
        grid.SetCellCamera(CeilIndex(0, 1), 1);
        QCOMPARE(MultiCameraSim::CountCalls(1, "RegisterResultCallback"), 1);
        QCOMPARE(MultiCameraSim::LastCall(1, "RegisterResultCallback"), QString("set"));
        QCOMPARE(MultiCameraSim::CountCalls(1, "GetCurrentSchemeName"), 1);

        grid.SetCellCamera(CeilIndex(1, 0), 1);
        QCOMPARE(CellMap(grid), (QMap<CeilIndex, int>{{CeilIndex(1, 0), 1}}));
        QCOMPARE(grid.centralWidget(CeilIndex(0, 1)), nullptr);
        QCOMPARE(grid.centralWidget(CeilIndex(1, 0)), cell);
        QVERIFY(MultiCameraSim::Bound(1));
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
        QVERIFY(MultiCameraSim::Bound(2));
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
        QCOMPARE(MultiCameraSim::Bound(3), placed == 3);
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
        QVERIFY(MultiCameraSim::Bound(1));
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
        QVERIFY(MultiCameraSim::Bound(2));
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
        QVERIFY(MultiCameraSim::Bound(1) && MultiCameraSim::Bound(2));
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
