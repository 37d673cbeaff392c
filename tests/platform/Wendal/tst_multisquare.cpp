/*
 * Tests, with Qt Test, a grid widget that splits its area into rows and columns of cells, each of
 * which can hold one child widget. A local subclass records every call to the exchange hook and
 * can refuse exchanges through its allow flag. It also counts double-clicks and follows drags of a
 * camera MIME type, so tests can see hooks the base class calls on its own. Each test builds a
 * fresh square and sizes and shows it where geometry matters. It then drives the square by direct
 * calls, synthetic mouse clicks or hand-sent drag events, and checks cells, the current index and
 * child widgets.
 */
#include "TVNCustomMultiSquare.h"
#include "TVNCustomTest.h"

#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {
using Cell = TVNCustomMultiSquare::CeilIndex;

// Records the exchange hook calls; may refuse them.
class Square : public TVNCustomMultiSquare
{
public:
    // Returned by CanExchangeCells; setting it false lets a test see a drop refused before
    // ExchangeCells runs.
    bool allow = true;
    // Every (from, to) pair passed to ExchangeCells, in call order; a refused or ignored drop adds
    // nothing here.
    QList<QPair<Cell, Cell>> exchanges;
    // Counts calls to doMouseDoubleClick.
    int doubleClicks = 0;
    using TVNCustomMultiSquare::handleCellDrop;

protected:
    bool CanExchangeCells() override { return allow; }
    void ExchangeCells(const Cell& from, const Cell& to) override
    {
        exchanges << qMakePair(from, to);
        // Forwards to the base so the widgets really swap; the drop test checks centralWidget of
        // both cells afterwards.
        TVNCustomMultiSquare::ExchangeCells(from, to);
    }
    void doMouseDoubleClick() override { ++doubleClicks; }
    // Accepts the camera type itself, which lets a drag of that type enter; every other type goes
    // to the base handler.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(QStringLiteral("text/x-camera")))
            event->accept();
        else
            TVNCustomMultiSquare::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // When FollowDrag returns false, the base drag-move handling runs instead.
        if (!FollowDrag(event, QStringLiteral("text/x-camera")))
            TVNCustomMultiSquare::dragMoveEvent(event);
    }
};

// Builds a payload under kCellMime holding the text "row,col"; for (0, 0) that is "0,0". The
// caller owns the returned object, which the tests hold in a QScopedPointer.
QMimeData* cellData(int row, int col)
{
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(TVNCustomMultiSquare::kCellMime), QByteArray::number(row) + ',' + QByteArray::number(col));
    return m;
}
} // namespace

class TstMultiSquare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TVNCustomTest::Enable(); }

    void cellsRowMajor();
    void indexOfPoints_data();
    void indexOfPoints();
    void widgetsFollowCells();
    void removeDetachesWithoutDeleting();
    void dropExchangesThroughHooks();
    void pressSelectsAndDoubleClickReports();
    void followedDragEndsOnLeaveAndDrop();
};

// A 2×3 grid lists six cells row by row: index 2 is the last cell of row 0, index 3 starts row 1,
// and the ordering operator agrees with that order.
void TstMultiSquare::cellsRowMajor()
{
    Square s;
    s.setRowAndColumn(2, 3);
    const QList<Cell> cells = s.ceilIndexs();
    QCOMPARE(cells.size(), 6);
    QCOMPARE(cells.at(0), Cell(0, 0));
    QCOMPARE(cells.at(2), Cell(0, 2));
    QCOMPARE(cells.at(3), Cell(1, 0));
    QVERIFY(Cell(0, 2) < Cell(1, 0));
    QVERIFY(!Cell().isValid());
    s.setRowAndColumn(0, -1); // at least one cell
    QCOMPARE(s.ceilIndexs().size(), 1);
}

// The rows are points in a 300×200 widget split into 2×3, so each cell is 100×100. The point (290,
// 10) falls in row 0, column 2, and (150, 190) in row 1, column 1. Points past the width or left
// of zero give -1, -1.
void TstMultiSquare::indexOfPoints_data()
{
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("top left") << QPoint(10, 10) << 0 << 0;
    QTest::newRow("top right") << QPoint(290, 10) << 0 << 2;
    QTest::newRow("bottom middle") << QPoint(150, 190) << 1 << 1;
    QTest::newRow("outside") << QPoint(400, 10) << -1 << -1;
    QTest::newRow("negative") << QPoint(-5, 10) << -1 << -1;
}

void TstMultiSquare::indexOfPoints()
{
    QFETCH(QPoint, local);
    QFETCH(int, row);
    QFETCH(int, col);
    Square s;
    s.resize(300, 200);
    s.setRowAndColumn(2, 3);
    s.show();
    // indexOf takes global coordinates, hence mapToGlobal on a shown widget.
    const Cell c = s.indexOf(s.mapToGlobal(local));
    QCOMPARE(c.row, row);
    QCOMPARE(c.col, col);
    // A cell is valid exactly when the expected row is non-negative.
    QCOMPARE(c.isValid(), row >= 0);
}

void TstMultiSquare::widgetsFollowCells()
{
    Square s;
    s.resize(300, 200);
    s.beginResetFrame();
    s.setRowAndColumn(2, 2);
    auto* a = new QLabel("A");
    s.setCentralWidget(Cell(1, 1), a, 0);
    s.endResetFrame(true);
    s.show();
    QCOMPARE(s.centralWidget(Cell(1, 1)), a);
    // The child's centre lies inside its cell both before and after the resize, so the widget's
    // geometry follows the cell.
    QVERIFY(s.cellRect(Cell(1, 1)).contains(a->geometry().center()));
    s.resize(600, 400);
    QVERIFY(s.cellRect(Cell(1, 1)).contains(a->geometry().center()));
    s.setAllCellWidgetVisible(false);
    QVERIFY(!a->isVisible());
    s.setAllCellWidgetVisible(true);
    QVERIFY(a->isVisible());
    // Shrinking the grid hides a widget whose cell is gone; the owner still has it.
    s.setRowAndColumn(1, 1);
    QVERIFY(!a->isVisible());
    QCOMPARE(a->parentWidget(), &s);
}

void TstMultiSquare::removeDetachesWithoutDeleting()
{
    Square s;
    s.setRowAndColumn(1, 2);
    QPointer<QLabel> a = new QLabel("A");
    s.setCentralWidget(Cell(0, 1), a, 0);
    // The widget comes back with no parent instead of being deleted; the QPointer shows it is
    // still alive, and a second removal from the now empty cell returns null.
    QWidget* taken = s.removeCentralWidget(Cell(0, 1));
    QCOMPARE(taken, a.data());
    QVERIFY(!a.isNull());
    QCOMPARE(a->parentWidget(), nullptr);
    QCOMPARE(s.centralWidget(Cell(0, 1)), nullptr);
    QCOMPARE(s.removeCentralWidget(Cell(0, 1)), nullptr);
    // The detached label has no parent, so the test deletes it itself.
    delete a;
}

void TstMultiSquare::dropExchangesThroughHooks()
{
    Square s;
    s.resize(200, 100);
    s.setRowAndColumn(1, 2);
    auto* a = new QLabel("A");
    auto* b = new QLabel("B");
    s.setCentralWidget(Cell(0, 0), a, 0);
    s.setCentralWidget(Cell(0, 1), b, 0);
    s.show();
    QScopedPointer<QMimeData> data(cellData(0, 0));
    // Dropping cell (0, 0)'s payload at (150, 50), inside cell (0, 1) of the 200×100 square, makes
    // one exchange from (0, 0) to (0, 1) and swaps the two labels.
    QVERIFY(s.handleCellDrop(data.data(), QPoint(150, 50)));
    QCOMPARE(s.exchanges.size(), 1);
    QCOMPARE(s.exchanges.at(0).first, Cell(0, 0));
    QCOMPARE(s.exchanges.at(0).second, Cell(0, 1));
    QCOMPARE(s.centralWidget(Cell(0, 1)), a);
    QCOMPARE(s.centralWidget(Cell(0, 0)), b);

    // Refused, onto itself, outside, or not a cell: nothing happens.
    s.allow = false;
    QVERIFY(!s.handleCellDrop(data.data(), QPoint(150, 50)));
    s.allow = true;
    QVERIFY(!s.handleCellDrop(data.data(), QPoint(50, 50)));
    QVERIFY(!s.handleCellDrop(data.data(), QPoint(500, 50)));
    QMimeData other;
    other.setText("camera");
    QVERIFY(!s.handleCellDrop(&other, QPoint(150, 50)));
    QScopedPointer<QMimeData> bad(new QMimeData);
    bad->setData(QString::fromLatin1(TVNCustomMultiSquare::kCellMime), "garbage");
    QVERIFY(!s.handleCellDrop(bad.data(), QPoint(150, 50)));
    // Still one, so none of the five rejected drops reached ExchangeCells.
    QCOMPARE(s.exchanges.size(), 1);
}

void TstMultiSquare::pressSelectsAndDoubleClickReports()
{
    Square s;
    s.resize(200, 100);
    s.setRowAndColumn(1, 2);
    s.show();
    // A click on a different cell emits SigCurrentIndexChanged once.
    QSignalSpy spy(&s, &TVNCustomMultiSquare::SigCurrentIndexChanged);
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(150, 50));
    QCOMPARE(s.currentIndex(), Cell(0, 1));
    QCOMPARE(spy.size(), 1);
    // A double-click both selects the cell under it and calls doMouseDoubleClick once.
    QTest::mouseDClick(&s, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(s.currentIndex(), Cell(0, 0));
    QCOMPARE(s.doubleClicks, 1);
    s.setCurrentIndex(Cell(5, 5)); // outside the grid -> none
    QVERIFY(!s.currentIndex().isValid());
}

// The cell under a followed drag is current only while the drag is over the square: leaving or
// dropping gives back the cell the user had selected.
void TstMultiSquare::followedDragEndsOnLeaveAndDrop()
{
    Square s;
    s.resize(200, 100);
    s.setRowAndColumn(1, 2);
    s.show();
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(150, 50));
    QCOMPARE(s.currentIndex(), Cell(0, 1));
    QMimeData camera;
    camera.setData(QStringLiteral("text/x-camera"), "1");
    // Enter is accepted because of the camera type; the move then makes cell (0, 0), under the
    // drag, the current one.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &camera, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &enter);
    QDragMoveEvent move(QPoint(50, 50), Qt::CopyAction, &camera, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &move);
    QCOMPARE(s.currentIndex(), Cell(0, 0));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&s, &leave);
    QCOMPARE(s.currentIndex(), Cell(0, 1));

    // The same event objects are sent again, so the drop path is checked after a second follow.
    QCoreApplication::sendEvent(&s, &enter);
    QCoreApplication::sendEvent(&s, &move);
    QCOMPARE(s.currentIndex(), Cell(0, 0));
    QDropEvent drop(QPoint(50, 50), Qt::CopyAction, &camera, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &drop);
    QCOMPARE(s.currentIndex(), Cell(0, 1));
}

QTEST_MAIN(TstMultiSquare)
#include "tst_multisquare.moc"
