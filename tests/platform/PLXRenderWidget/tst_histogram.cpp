// The histogram's ranges and the dragging of its marked range.
#include "QHistogramGraphic.h"

#include <QtTest>

namespace {

// Builds the move event by hand so that it carries the left button as held in buttons(), which
// lets the histogram read it as part of a drag that started with a press.
void Move(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Returns the widget point at the x the histogram maps the key to, rounded to the nearest pixel,
// and at the vertical middle of the plot rect, so the press always lands inside the plot.
QPoint AtKey(const QHistogramGraphic& h, int key)
{
    return QPoint(qRound(h.KeyToX(key)), h.GetHistogramRect().center().y());
}

} // namespace

class TestHistogram : public QObject
{
    Q_OBJECT

private slots:
    // Runs valuesAndRanges once for each quick style: 0 is named curve and 1 is named bars.
    void valuesAndRanges_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("curve") << 0;
        QTest::newRow("bars") << 1;
    }
    void valuesAndRanges()
    {
        QFETCH(int, style);
        QHistogramGraphic h(nullptr);
        h.resize(200, 200);
        h.SetQuickStyle(style);
        // An empty histogram reports 0 for both extremes.
        QCOMPARE(h.GetMaxValue(), 0);
        QCOMPARE(h.GetMinValue(), 0);
        // The extremes come from the values, not the keys: -20 at key 1 and 18 at key 2.
        h.SetValues({{0, 5}, {1, -20}, {2, 18}, {3, 7}});
        QCOMPARE(h.GetMaxValue(), 18);
        QCOMPARE(h.GetMinValue(), -20);
        h.SetValueRangeMin(-25);
        h.SetValueRangeMax(25);
        int a = 0, b = 0;
        h.GetValueRange(&a, &b);
        QCOMPARE(a, -25);
        QCOMPARE(b, 25);
        // Bounds given in reverse order are stored swapped, so GetValidRange returns (1, 3).
        h.SetValidRange(3, 1); // kept ordered
        h.GetValidRange(&a, &b);
        QCOMPARE(a, 1);
        QCOMPARE(b, 3);
        const QRect r = h.GetHistogramRect();
        QVERIFY(h.rect().contains(r));
        QVERIFY(r.width() > 150 && r.height() > 150);
        if (style == 0)
            QVERIFY(r.left() > 10); // room for the value axis labels
        // With display range 0..3, key 0 maps to the plot's left edge and key 3 to its right edge,
        // and an x 50 px past the right edge still reads as key 3.
        h.SetDisplayRange(0, 3);
        QCOMPARE(h.KeyToX(0), double(r.left()));
        QCOMPARE(h.KeyToX(3), double(r.right()));
        QCOMPARE(h.XToKey(r.right() + 50), 3);
        QVERIFY(!h.grab().isNull()); // paints both styles without data trouble
    }

    void draggingAnEdgeReportsTheOrderedRange()
    {
        QHistogramGraphic h(nullptr);
        h.resize(200, 200);
        // Two points spanning 0..100 with display range 0..100 map the keys linearly across the
        // plot, so AtKey gives distinct x values for 20, 40, 60 and 80.
        h.SetValues({{0, 1}, {100, 2}});
        h.SetDisplayRange(0, 100);
        h.SetValidRange(20, 60);
        h.show();
        QSignalSpy changing(&h, &QHistogramGraphic::SigValidRangeChanging);
        QSignalSpy changed(&h, &QHistogramGraphic::SigValidRangeChanged);

        // Away from both edges: nothing.
        QTest::mousePress(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 40));
        // The press at key 40 lies between the edges at 20 and 60, so no edge is grabbed and
        // neither signal fires.
        Move(&h, AtKey(h, 45));
        QTest::mouseRelease(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 45));
        QCOMPARE(changing.count(), 0);
        QCOMPARE(changed.count(), 0);

        // The low edge dragged past the high one: the bounds come back ordered.
        QTest::mousePress(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 20) + QPoint(3, 0));
        // A press 3 px right of the edge at 20 still grabs it, and SigValidRangeChanging fires on
        // the press itself.
        QCOMPARE(changing.count(), 1);
        Move(&h, AtKey(h, 50));
        Move(&h, AtKey(h, 80));
        // Moves during the drag add no further signals; SigValidRangeChanged comes only on
        // release.
        QCOMPARE(changing.count(), 1);
        QCOMPARE(changed.count(), 0);
        QTest::mouseRelease(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 80));
        QCOMPARE(changed.count(), 1);
        // The edge at 20 was dragged to 80, past the other edge at 60, and is reported in order as
        // (60, 80).
        QCOMPARE(changed.at(0).at(0).toInt(), 60);
        QCOMPARE(changed.at(0).at(1).toInt(), 80);
        int a = 0, b = 0;
        h.GetValidRange(&a, &b);
        QCOMPARE(a, 60);
        QCOMPARE(b, 80);

        // Forbidden: the edges stay.
        h.SetForbidAdjust(true);
        // With adjusting forbidden, a press exactly on the edge at 60 grabs nothing: both counts
        // stay at 1 and the range stays.
        QTest::mousePress(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 60));
        Move(&h, AtKey(h, 10));
        QTest::mouseRelease(&h, Qt::LeftButton, Qt::NoModifier, AtKey(h, 10));
        QCOMPARE(changing.count(), 1);
        QCOMPARE(changed.count(), 1);
        h.GetValidRange(&a, &b);
        QCOMPARE(a, 60);
    }
};

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
