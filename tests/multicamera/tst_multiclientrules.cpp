/*
 * Checks the multi-client view's rules: where a window goes on a desktop area of a given size, the
 * frame rate and reduce flag for a count of shown cameras, and how cell bindings map to camera
 * indices and keys. Each `_data` slot feeds named rows to the test slot of the same name, which
 * reads them with QFETCH. The binding tests build a CellBindMap by hand and check which cells,
 * cameras and keys come back, and in what order.
 */
#include <QtTest>

#include "YdMultiClientRules.h"

using namespace YdMultiClientRules;

class tst_multiclientrules : public QObject
{
    Q_OBJECT

private slots:
    void windowRect_data();
    void windowRect();
    void frameRate_data();
    void frameRate();
    void cellMapFromBindings();
    void cellsOfKey();
};

void tst_multiclientrules::windowRect_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QRect>("rect");
    // 1366 x 768 where the area has room, never a pixel beyond it.
    QTest::newRow("1920x1040") << QSize(1920, 1040) << QRect(277, 136, 1366, 768);
    // Where 1366 x 768 fits, the window is centred: (1920 - 1366) / 2 = 277 and (1080 - 768) / 2 =
    // 156.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(277, 156, 1366, 768);
    QTest::newRow("exactly 1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 768);
    // Never narrower than 800 nor lower than 600, or the desktop where that is smaller.
    QTest::newRow("800x600") << QSize(800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("800x570 (a panel)") << QSize(800, 570) << QRect(0, 0, 800, 570);
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(112, 19, 800, 711);
    // QRect from two points includes both corners, so this rect is 859 x 667, not 858 x 666.
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(QPoint(140, 18), QPoint(998, 684));
    QTest::newRow("wide but low") << QSize(1920, 700) << QRect(QPoint(211, 17), QPoint(1497, 665));
}

void tst_multiclientrules::windowRect()
{
    QFETCH(QSize, available);
    QFETCH(QRect, rect);
    const QRect got = WindowRect(available.width(), available.height());
    QCOMPARE(got, rect);
    // These checks hold for every row, apart from the exact rect compared above.
    QVERIFY2(QRect(QPoint(0, 0), available).contains(got), "the window reaches beyond the desktop");
    const QSize minimum = MinimumSize(available.width(), available.height());
    // The minimum is 800 x 600 cut down to the area, so the "800x570" row expects 800 x 570.
    QCOMPARE(minimum, QSize(800, 600).boundedTo(available));
    QVERIFY2(got.width() >= minimum.width() && got.height() >= minimum.height(), "smaller than its minimum");
}

void tst_multiclientrules::frameRate_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<float>("fps");
    QTest::addColumn<bool>("reduce");
    // For 1 to 4 cameras the expected rate is 30 divided by the count (4 gives 7.5); 0 and 5 or
    // more expect 5.
    QTest::newRow("none") << 0 << 5.0f << false;
    QTest::newRow("1") << 1 << 30.0f << false;
    QTest::newRow("2") << 2 << 15.0f << true;
    QTest::newRow("3") << 3 << 10.0f << true;
    QTest::newRow("4") << 4 << 7.5f << true;
    QTest::newRow("5") << 5 << 5.0f << true;
    QTest::newRow("9") << 9 << 5.0f << true;
}

void tst_multiclientrules::frameRate()
{
    QFETCH(int, shown);
    QFETCH(float, fps);
    QFETCH(bool, reduce);
    QCOMPARE(FrameRateFor(shown), fps);
    QCOMPARE(ReduceFor(shown), reduce);
}

void tst_multiclientrules::cellMapFromBindings()
{
    CellBindMap bindings;
    bindings.insert(qMakePair(1, 1), QStringLiteral("KEY-B"));
    bindings.insert(qMakePair(0, 1), QStringLiteral("KEY-A"));
    // KEY-A is bound at (0, 1) and (2, 0); (0, 1) comes first in (row, column) order, so camera 3
    // goes there and (2, 0) stays empty.
    bindings.insert(qMakePair(2, 0), QStringLiteral("KEY-A"));
    bindings.insert(qMakePair(0, 0), QStringLiteral("KEY-GONE"));
    const QList<QPair<int, QString>> cameras{{3, QStringLiteral("KEY-A")}, {5, QStringLiteral("KEY-B")},
                                             {7, QStringLiteral("KEY-FREE")}};
    const QMap<CeilIndex, int> cells = CellMapFromBindings(bindings, cameras);
    // The first binding of a key in (row, column) order wins; unbound and absent cameras get nothing.
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.value(CeilIndex(0, 1), -1), 3);
    QCOMPARE(cells.value(CeilIndex(1, 1), -1), 5);
    QVERIFY(!cells.contains(CeilIndex(2, 0)));
    QVERIFY(!cells.contains(CeilIndex(0, 0)));
    // Keys come back in (row, column) order with duplicates kept: (0,0), (0,1), (1,1), (2,0).
    QCOMPARE(BoundKeys(bindings), (QStringList{"KEY-GONE", "KEY-A", "KEY-B", "KEY-A"}));
}

void tst_multiclientrules::cellsOfKey()
{
    CellBindMap bindings;
    bindings.insert(qMakePair(1, 2), QStringLiteral("K"));
    bindings.insert(qMakePair(0, 0), QStringLiteral("K"));
    bindings.insert(qMakePair(0, 1), QStringLiteral("L"));
    // The cells come back in (row, column) order, whatever order they were inserted in.
    const QList<CeilIndex> cells = CellsOfKey(bindings, QStringLiteral("K"));
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.at(0), CeilIndex(0, 0));
    QCOMPARE(cells.at(1), CeilIndex(1, 2));
    QVERIFY(CellsOfKey(bindings, QStringLiteral("none")).isEmpty());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_multiclientrules)
#include "tst_multiclientrules.moc"
