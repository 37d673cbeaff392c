/*
 * Exercises the multi-frame grid widget on its own: how a division value maps to rows, columns and
 * cell sizes, how camera drops from the device list place, move or are refused, how cells are
 * emptied by Stop, ClearCamera or a division change, how ExchangeCells swaps, and how a drag
 * highlights the cell under the pointer. Three helpers build the state each test needs. Show sizes
 * and exposes the layout so that cellRect centres fall inside laid-out cells. Drop replays an
 * enter, move and drop sequence carrying a streamed camera id and name. Cells reads back the
 * occupied-cell map. Tests that hit cells by position call Show before computing any point.
 */
#include <QtTest>

#include "CFrameLayoutOneWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdDeviceTree.h"
#include "YdMultiFrameLayout.h"

// Cell coordinate of the grid, built as (row, column) and used as the key of every cell map below.
typedef YdMultiFrameLayout::CeilIndex CeilIndex;

class tst_framelayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void division_data();
    void division();
    void changingDivisionEmptiesEveryCell();
    void dropPlacesAndMovesCameras();
    void dropsThatChangeNothing_data();
    void dropsThatChangeNothing();
    void stopMonitoringEmptiesTheCell();
    void exchangeSwapsCameras();
    void stopButtonWidthFollowsTheName();
    void dragFramesTheCellUnderThePointer_data();
    void dragFramesTheCellUnderThePointer();

private:
    // The layout on screen with a size where every cell can be hit.
    static void Show(YdMultiFrameLayout* layout, int division);
    // Returns whether the layout accepted the drop; the format defaults to the one the device tree
    // drags with, so only a test of a foreign format passes its own.
    static bool Drop(YdMultiFrameLayout* layout, const QPoint& pos, int cameraId, const QString& name,
                     const QString& format = QString::fromLatin1(YdDeviceTree::DragFormat()));
    // Occupied cells only, each mapped to its camera id; an empty grid gives an empty map.
    static QMap<CeilIndex, int> Cells(const YdMultiFrameLayout& layout);
};

void tst_framelayout::initTestCase()
{
    // Fixed font metrics keep the size checks below, such as the stop button width, independent of
    // the machine's installed fonts.
    TVNCustomTest::Enable();
    TVNCustomTest::UseFixedFont();
}

void tst_framelayout::Show(YdMultiFrameLayout* layout, int division)
{
    // 900x600 leaves every division's cells large enough that a cell's centre lies inside it.
    layout->resize(900, 600);
    layout->SetWindowDivision(division);
    layout->show();
    QVERIFY(QTest::qWaitForWindowExposed(layout));
}

bool tst_framelayout::Drop(YdMultiFrameLayout* layout, const QPoint& pos, int cameraId, const QString& name,
                           const QString& format)
{
    // The payload is a qint32 id followed by the name as a QString, in that order; the layout
    // reads it back in the same order, so changing either side breaks every drop.
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << qint32(cameraId) << name;
    QMimeData mime;
    mime.setData(format, payload);
    // Enter and move come before the drop, as in a real drag, so any state the layout builds from
    // them exists when the drop arrives.
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(layout, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(layout, &move);
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so the return value is true only if the layout itself accepted the
    // drop.
    drop.setAccepted(false);
    QCoreApplication::sendEvent(layout, &drop);
    return drop.isAccepted();
}

QMap<CeilIndex, int> tst_framelayout::Cells(const YdMultiFrameLayout& layout)
{
    QMap<CeilIndex, int> cells;
    layout.GetCellCameras(&cells);
    return cells;
}

void tst_framelayout::division_data()
{
    // Each row gives a division, the grid it must produce, and the icon side and name font pixel
    // size of the last cell. The text shrinks from 6 cells and the icon from 9, and a division not
    // in the table (5) falls back to one 1x1 cell with the single-cell sizes.
    QTest::addColumn<int>("division");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<int>("nameFontPx");
    QTest::newRow("1") << 1 << 1 << 1 << 32 << 16;
    QTest::newRow("2") << 2 << 1 << 2 << 32 << 16;
    QTest::newRow("4") << 4 << 2 << 2 << 32 << 16;
    QTest::newRow("6") << 6 << 2 << 3 << 32 << 12;
    QTest::newRow("9") << 9 << 3 << 3 << 24 << 12;
    QTest::newRow("unknown") << 5 << 1 << 1 << 32 << 16;
}

void tst_framelayout::division()
{
    QFETCH(int, division);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, iconSize);
    QFETCH(int, nameFontPx);
    YdMultiFrameLayout layout;
    // A fresh layout reports division 0 until one is set.
    QCOMPARE(layout.GetWindowDivision(), 0);
    layout.SetWindowDivision(division);
    QCOMPARE(layout.GetWindowDivision(), division);
    QCOMPARE(layout.rowCount(), rows);
    QCOMPARE(layout.columnCount(), columns);
    // The bottom-right cell is the one checked, so a grid built smaller than expected fails here
    // with a null widget.
    CFrameLayoutOneWidget* last = layout.CellWidget(CeilIndex(rows - 1, columns - 1));
    QVERIFY(last != nullptr);
    // CellWidget and centralWidget must hand back the same object for an index.
    QCOMPARE(layout.centralWidget(CeilIndex(rows - 1, columns - 1)), static_cast<QWidget*>(last));
    QCOMPARE(last->CameraIcon()->size(), QSize(iconSize, iconSize));
    // An id and a name turn the cell from its empty tip into a camera view: the tip hides and the
    // stop button shows.
    last->SetCameraID(4);
    last->SetCameraName(QStringLiteral("Cam"));
    last->show();
    QCOMPARE(last->NameLabel()->font().pixelSize(), nameFontPx);
    QVERIFY(last->TipLabel()->isHidden());
    QVERIFY(!last->StopButton()->isHidden());
}

void tst_framelayout::changingDivisionEmptiesEveryCell()
{
    YdMultiFrameLayout layout;
    layout.SetWindowDivision(9);
    QMap<CeilIndex, CELL_CAMERA_INFO> cells;
    cells.insert(CeilIndex(0, 0), {1, QStringLiteral("A")});
    cells.insert(CeilIndex(2, 2), {2, QStringLiteral("B")});
    // Two cameras placed in opposite corners of the 3x3 grid.
    layout.SetCellCameras(cells);
    QCOMPARE(Cells(layout).size(), 2);

    // The same division keeps the cells.
    layout.SetWindowDivision(9);
    QCOMPARE(Cells(layout).size(), 2);

    // 9 -> 4: a camera of the third row is gone, and going back to 9 does not bring it back.
    layout.SetWindowDivision(4);
    QVERIFY(Cells(layout).isEmpty());
    layout.SetWindowDivision(9);
    QVERIFY(Cells(layout).isEmpty());
    // The cell widget itself is cleared as well as the map, so it shows no old name.
    QCOMPARE(layout.CellWidget(CeilIndex(2, 2))->GetCameraName(), QString());
}

void tst_framelayout::dropPlacesAndMovesCameras()
{
    YdMultiFrameLayout layout;
    Show(&layout, 4);
    // Centres are taken after Show, in the layout's coordinates, where the drag events are
    // delivered.
    const QPoint cell00 = layout.cellRect(CeilIndex(0, 0)).center();
    const QPoint cell11 = layout.cellRect(CeilIndex(1, 1)).center();

    QVERIFY(Drop(&layout, cell00, 3, QStringLiteral("SIM-C100")));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 3}}));
    // The dropped name appears on the cell's name label.
    QCOMPARE(layout.CellWidget(CeilIndex(0, 0))->NameLabel()->text(), QStringLiteral("SIM-C100"));

    // The same camera onto another cell moves it; the first cell shows "No Camera." again.
    QVERIFY(Drop(&layout, cell11, 3, QStringLiteral("SIM-C100")));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(1, 1), 3}}));
    CFrameLayoutOneWidget* first = layout.CellWidget(CeilIndex(0, 0));
    QVERIFY(first->TipLabel()->isVisible());
    QCOMPARE(first->TipLabel()->text(), QStringLiteral("No Camera."));

    // A second camera onto an occupied cell replaces the first, which is then in no cell.
    QVERIFY(Drop(&layout, cell11, 5, QStringLiteral("SIM-L10")));
    // Camera 3 is not put anywhere else: the displaced camera leaves the grid.
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(1, 1), 5}}));
}

void tst_framelayout::dropsThatChangeNothing_data()
{
    // Three refused drops against a cell already holding camera 3: camera 3 dropped again where it
    // is, a payload in a format the layout does not take, and a point below every cell.
    QTest::addColumn<bool>("outside");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("camera");
    QTest::newRow("same camera onto its cell") << false << QString::fromLatin1(YdDeviceTree::DragFormat()) << 3;
    QTest::newRow("other format") << false << QStringLiteral("text/plain") << 7;
    QTest::newRow("outside every cell") << true << QString::fromLatin1(YdDeviceTree::DragFormat()) << 7;
}

void tst_framelayout::dropsThatChangeNothing()
{
    QFETCH(bool, outside);
    QFETCH(QString, format);
    QFETCH(int, camera);
    YdMultiFrameLayout layout;
    // A 40 px bottom margin leaves a strip under the only cell: with Show's height of 600 the cell
    // ends before y 560, so (450, 590) hits no cell.
    layout.setContentsMargins(0, 0, 0, 40);
    Show(&layout, 1);
    QMap<CeilIndex, CELL_CAMERA_INFO> cells;
    cells.insert(CeilIndex(0, 0), {3, QStringLiteral("SIM-C100")});
    layout.SetCellCameras(cells);
    const QPoint pos = outside ? QPoint(450, 590) : layout.cellRect(CeilIndex(0, 0)).center();
    // Each case must be refused and leave camera 3 and its name as they were; the name "X" would
    // show had the drop been applied.
    QVERIFY(!Drop(&layout, pos, camera, QStringLiteral("X"), format));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 3}}));
    QCOMPARE(layout.CellWidget(CeilIndex(0, 0))->GetCameraName(), QStringLiteral("SIM-C100"));
}

void tst_framelayout::stopMonitoringEmptiesTheCell()
{
    YdMultiFrameLayout layout;
    Show(&layout, 2);
    QMap<CeilIndex, CELL_CAMERA_INFO> cells;
    cells.insert(CeilIndex(0, 1), {6, QStringLiteral("SIM-C200")});
    layout.SetCellCameras(cells);
    CFrameLayoutOneWidget* cell = layout.CellWidget(CeilIndex(0, 1));
    // Show made the layout visible, so the stop button's visibility here reflects that the cell
    // holds a camera.
    QVERIFY(cell->StopButton()->isVisible());
    // A click on stop empties both the map and the cell, and brings back the tip.
    QTest::mouseClick(cell->StopButton(), Qt::LeftButton);
    QVERIFY(Cells(layout).isEmpty());
    QCOMPARE(cell->GetCameraName(), QString());
    QVERIFY(!cell->StopButton()->isVisible());
    QVERIFY(cell->TipLabel()->isVisible());

    // ClearCamera forgets a camera wherever it is, and ignores one that is in no cell.
    layout.SetCellCameras(cells);
    // Camera 99 is in no cell, so nothing changes.
    layout.ClearCamera(99);
    QCOMPARE(Cells(layout).size(), 1);
    layout.ClearCamera(6);
    QVERIFY(Cells(layout).isEmpty());
}

void tst_framelayout::exchangeSwapsCameras()
{
    YdMultiFrameLayout layout;
    layout.SetWindowDivision(4);
    QMap<CeilIndex, CELL_CAMERA_INFO> cells;
    cells.insert(CeilIndex(0, 0), {1, QStringLiteral("A")});
    cells.insert(CeilIndex(1, 0), {2, QStringLiteral("B")});
    layout.SetCellCameras(cells);
    // Both cells occupied: ids and names trade places.
    layout.ExchangeCells(CeilIndex(0, 0), CeilIndex(1, 0));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}, {CeilIndex(1, 0), 1}}));
    QCOMPARE(layout.CellWidget(CeilIndex(0, 0))->GetCameraName(), QStringLiteral("B"));
    // Onto an empty cell: the camera moves, its old cell is empty.
    layout.ExchangeCells(CeilIndex(1, 0), CeilIndex(1, 1));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}, {CeilIndex(1, 1), 1}}));
    QCOMPARE(layout.CellWidget(CeilIndex(1, 1))->GetCameraName(), QStringLiteral("A"));
    // Invalid or equal indexes change nothing.
    layout.ExchangeCells(CeilIndex(), CeilIndex(0, 0));
    layout.ExchangeCells(CeilIndex(0, 0), CeilIndex(0, 0));
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}, {CeilIndex(1, 1), 1}}));
}

void tst_framelayout::stopButtonWidthFollowsTheName()
{
    CFrameLayoutOneWidget cell;
    cell.SetCameraID(1);
    cell.SetCameraName(QStringLiteral("A"));
    // Setting the camera fixes the stop button at its hinted width plus 16 px.
    const int width = cell.StopButton()->width();
    QCOMPARE(width, cell.StopButton()->sizeHint().width() + 16);
    // A language change alone changes the text but not the width.
    cell.StopButton()->setText(QStringLiteral("Stop Monitoring and more"));
    cell.Retranslate();
    QCOMPARE(cell.StopButton()->width(), width);
    // Retranslate restores the translated text while the width set with the name stays.
    QCOMPARE(cell.StopButton()->text(), QStringLiteral("Stop Monitoring"));
}

void tst_framelayout::dragFramesTheCellUnderThePointer_data()
{
    QTest::addColumn<int>("division");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QPoint>("inFace"); // offset from the face's top left; negative from its bottom right
    // Every cell of the 4 and 9 grids, each probed just inside two opposite corners of its face.
    for (int division : {4, 9}) {
        // RowsAndColumns gives (rows, columns) for a division.
        const QPair<int, int> grid = YdMultiFrameLayout::RowsAndColumns(division);
        for (int row = 0; row < grid.first; ++row) {
            for (int col = 0; col < grid.second; ++col) {
                // Row names read like "9 cell 2,1 top left".
                const QByteArray name = QByteArray::number(division) + " cell " + QByteArray::number(row) + ","
                    + QByteArray::number(col);
                QTest::newRow(name + " top left") << division << QPoint(row, col) << QPoint(2, 2);
                QTest::newRow(name + " bottom right") << division << QPoint(row, col) << QPoint(-3, -3);
            }
        }
    }
}

// The frame a camera drag shows is drawn on the face under the pointer, where the user sees it,
// and is gone once the drag leaves or drops.
void tst_framelayout::dragFramesTheCellUnderThePointer()
{
    QFETCH(int, division);
    QFETCH(QPoint, cell);
    QFETCH(QPoint, inFace);
    YdMultiFrameLayout layout;
    Show(&layout, division);
    // The data's QPoint carries (row, column) in x and y, not a position.
    const CeilIndex under(cell.x(), cell.y());
    CFrameLayoutOneWidget* target = layout.CellWidget(under);
    // FaceRect is in the cell's own coordinates; moved by the cell's position it is in the
    // layout's, where the events land.
    const QRect face = target->FaceRect().translated(target->pos());
    // A negative offset counts from the opposite edge: for a face spanning x 10 to 309, (2, 2)
    // gives x 12 and (-3, -3) gives x 306.
    const QPoint pos = QPoint(inFace.x() >= 0 ? face.left() : face.right(), inFace.y() >= 0 ? face.top() : face.bottom())
        + inFace;
    QVERIFY(face.contains(pos));

    // Built inline rather than with Drop, since the highlight is checked between the move and the
    // drop.
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << qint32(3) << QStringLiteral("SIM-C100");
    QMimeData mime;
    mime.setData(QString::fromLatin1(YdDeviceTree::DragFormat()), payload);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&layout, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&layout, &move);

    // The colour the highlight frame is expected to be painted in.
    const QColor orange(0xF7, 0x69, 0x00);
    // Grabs the rendered layout and checks the midpoint of each of the rectangle's four edges; any
    // one of them in another colour means not framed.
    auto framed = [&layout](const QRect& r, const QColor& colour) {
        const QImage shot = layout.grab().toImage();
        for (const QPoint& p : {QPoint(r.left(), r.center().y()), QPoint(r.center().x(), r.top()),
                                QPoint(r.right(), r.center().y()), QPoint(r.center().x(), r.bottom())})
            if (shot.pixelColor(p) != colour)
                return false;
        return true;
    };
    // Only the cell under the pointer may be highlighted and painted framed; every other cell must
    // be neither.
    for (const CeilIndex& index : layout.ceilIndexs()) {
        CFrameLayoutOneWidget* w = layout.CellWidget(index);
        const QRect wFace = w->FaceRect().translated(w->pos());
        QCOMPARE(w->IsHighlighted(), index == under);
        QCOMPARE(framed(wFace, orange), index == under);
    }

    // Leaving must clear the highlight, the painted frame and the layout's current index.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&layout, &leave);
    QVERIFY(!target->IsHighlighted());
    QVERIFY(!framed(face, orange));
    QVERIFY(!layout.currentIndex().isValid());

    // Back in, then dropped: the camera is in the cell and the frame is gone.
    QCoreApplication::sendEvent(&layout, &enter);
    QCoreApplication::sendEvent(&layout, &move);
    QVERIFY(target->IsHighlighted());
    // Cleared first, so acceptance can only come from the layout.
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&layout, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(Cells(layout), (QMap<CeilIndex, int>{{under, 3}}));
    // After the drop no cell is left highlighted.
    for (const CeilIndex& index : layout.ceilIndexs())
        QVERIFY(!layout.CellWidget(index)->IsHighlighted());
    QVERIFY(!framed(face, orange));
    QVERIFY(!layout.currentIndex().isValid());
}

// Creates the application object and runs every private slot in declaration order; the moc include
// is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(tst_framelayout)
#include "tst_framelayout.moc"
