/*
 * Checks ResultRenderer's builders for rectangles, circles, lines, points, text and polylines, its
 * carriage-return text rule, its transparency-to-alpha mapping, the angle-measurement construction
 * lines and what Render draws for each selection. Small helpers build RESULT_ITEM_PARAM,
 * RESULT_ITEM and MODULE_RESULT records by hand. Ctx builds a renderer context whose colours
 * Colours::FromSettings reads from QLocalCfg. initTestCase writes those settings first, so every
 * later context sees OK #0DE10D, NG #FF0000 and 50 % transparency. The tests that call Render give
 * the context a MarkedModules stub as its device, which answers every module lookup with attribute
 * 1.
 */
#include <QtTest>

#include "QLocalCfg.h"
#include "ResultRenderer.h"
#include "YdDeviceControlStub.h"

// The per-kind shape builders, the text rule, colours and the construction lines, over small
// result records shaped like the simulated cameras' (names, kinds and value layout).
namespace {

// Builds one named parameter with one value entry per float, and sets nValueNum to the number of
// values; tests that need a count larger than the values overwrite nValueNum afterwards.
RESULT_ITEM_PARAM Param(const QString& name, const QVector<float>& values, const QVector<int>& results = {})
{
    RESULT_ITEM_PARAM p;
    p.strParamName = name;
    for (int i = 0; i < values.size(); ++i) {
        RESULT_PARAM_VALUE v;
        v.fValue = values[i];
        // A value with no matching entry in results gets result 1. For example, Param("Status",
        // {0, 0, 0}, {1, 0, 1}) gives results 1, 0, 1, while Param("Radius", {4}) gives result 1.
        v.nValueResult = i < results.size() ? results[i] : 1;
        p.stData.vecValues.append(v);
    }
    p.stData.nValueNum = values.size();
    return p;
}

// The kind goes into nShapeType, and each test passes the number that matches the builder it
// calls: 1 text, 2 and 8 lines, 3 points, 4 rectangles, 5 circles, 9 a contour.
RESULT_ITEM Item(int kind, const QString& name, const QVector<RESULT_ITEM_PARAM>& params)
{
    RESULT_ITEM item;
    item.nShapeType = kind;
    item.strItemName = name;
    item.vecParams = params;
    return item;
}

// nSingleStatus is 1 here; the selection table overrides it with 2 for the row where the module
// did not run and no badge is expected.
MODULE_RESULT Module(int id, int moduleResult, const QString& type = QStringLiteral("blob"))
{
    MODULE_RESULT m;
    m.nModuleID = id;
    m.nModuleResult = moduleResult;
    m.nSingleStatus = 1;
    m.strModuleName = type;
    return m;
}

// The colours are read from the settings at each call, so a context only carries the test colours
// once initTestCase has stored them.
ResultRenderer::Context Ctx(bool mask = false)
{
    ResultRenderer::Context c;
    c.colours = ResultRenderer::Colours::FromSettings();
    c.maskShown = mask;
    return c;
}

// Module records only: every module is marked for the run page.
class MarkedModules : public YdDeviceControlStub
{
public:
    // Answers every module number with attribute 1 and leaves the other fields at their defaults,
    // so Render treats each module in a test result as one to draw.
    MODULE_INFO GetModuleInfo(int moduleId) override
    {
        MODULE_INFO info;
        info.nModuleID = moduleId;
        info.nAttribute = 1;
        return info;
    }
};

} // namespace

class tst_ResultRenderer : public QObject
{
    Q_OBJECT

private slots:
    // At 50 % transparency the translucent colours carry alpha 127, which colourRules checks.
    void initTestCase()
    {
        QLocalCfg::GetInstance()->SetResultOKColor(QStringLiteral("#0DE10D"));
        QLocalCfg::GetInstance()->SetResultNGColor(QStringLiteral("#FF0000"));
        QLocalCfg::GetInstance()->SetResultTransparency(50);
    }

    // The verdict's text sits inside its badge picture, not under it.
    void badgeTextInsideItsPicture()
    {
        for (bool ok : {true, false}) {
            const StringShape& badge = ResultRenderer::GetResultBadge(ok);
            QVERIFY(!badge.background.isNull());
            // The line's top and a pixel size of glyphs below it stay within the picture.
            const QRectF text(badge.textOffset, QSizeF(2 * badge.pixelSize, badge.pixelSize));
            // The rectangle checked is two pixel sizes wide and one pixel size high, starting at
            // the text offset. The badge picture must contain it for both the OK and the NG badge.
            QVERIFY2(badge.backgroundRect.contains(text), qPrintable(QStringLiteral("%1,%2 in %3x%4")
                     .arg(text.x()).arg(text.y()).arg(badge.backgroundRect.width()).arg(badge.backgroundRect.height())));
        }
    }

    void carriageReturns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // "\r" moves back to the start of the line and the following text overwrites from there:
        // in "abc\rX", X replaces a and gives "Xbc", while "XYZ" covers all of "ab".
        QTest::newRow("overwrite head") << "abc\rX" << "Xbc";
        QTest::newRow("longer tail") << "ab\rXYZ" << "XYZ";
        QTest::newRow("leading breaks kept") << "\n\nab" << "\n\nab";
        QTest::newRow("empty line dropped") << "a\n\nb" << "a\nb";
        QTest::newRow("leading return") << "\rab" << "ab";
    }
    void carriageReturns()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ResultRenderer::ResolveCarriageReturns(text), expected);
    }

    void transparency_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("alpha");
        // The table's values fit 255 * (100 - percent) / 100, rounded down: 33 gives 255 * 67 /
        // 100 = 170.85, so 170, and 50 gives 127.5, so 127.
        QTest::newRow("0") << 0 << 255;
        QTest::newRow("33") << 33 << 170;
        QTest::newRow("50") << 50 << 127;
        QTest::newRow("100") << 100 << 0;
    }
    void transparency()
    {
        QFETCH(int, percent);
        QFETCH(int, alpha);
        QCOMPARE(ResultRenderer::AlphaForTransparency(percent), alpha);
    }

    void rectangles_data()
    {
        QTest::addColumn<bool>("mask");
        QTest::addColumn<QString>("heightName");
        QTest::addColumn<QRectF>("expected");
        // With divisors 200 for x and 100 for y: CenterX 100 / 200 = 0.5 and Width 20 / 200 = 0.1,
        // so x = 0.5 - 0.05 = 0.45; CenterY 50 / 100 = 0.5 and Height 10 / 100 = 0.1, so y = 0.45.
        // With the mask shown, the corner moves by half a unit of each divisor: 0.5 / 200 = 0.0025
        // and 0.5 / 100 = 0.005.
        QTest::newRow("no mask") << false << "Height" << QRectF(0.45, 0.45, 0.1, 0.1);
        QTest::newRow("mask shown") << true << "Height" << QRectF(0.4525, 0.455, 0.1, 0.1);
        QTest::newRow("Hight spelling") << false << "Hight" << QRectF(0.45, 0.45, 0.1, 0.1);
    }
    void rectangles()
    {
        QFETCH(bool, mask);
        QFETCH(QString, heightName);
        QFETCH(QRectF, expected);
        ResultRenderer r(Ctx(mask));
        // The first divisor scales x values and the second scales y values.
        r.SetDivisors(200, 100);
        QVector<RectShape> out;
        r.BuildRects(false, Module(10, 1),
                     Item(4, "Box", {Param("CenterX", {100}), Param("CenterY", {50}), Param("Width", {20}),
                                     Param(heightName, {10}), Param("Angle", {30})}),
                     out);
        QCOMPARE(out.size(), 1);
        QVERIFY(qAbs(out[0].x - expected.x()) < 1e-6);
        QVERIFY(qAbs(out[0].y - expected.y()) < 1e-6);
        QVERIFY(qAbs(out[0].w - expected.width()) < 1e-6);
        QVERIFY(qAbs(out[0].h - expected.height()) < 1e-6);
        QCOMPARE(out[0].angle, 30.0f);
        // The rectangle keeps its angle unscaled, and its second flag is expected to be set.
        QCOMPARE(int(out[0].flags[1]), 1);
    }

    void colourRules()
    {
        ResultRenderer r(Ctx());
        const ResultRenderer::Colours c = ResultRenderer::Colours::FromSettings();
        QCOMPARE(c.okTranslucent.alpha(), 127);
        // A module result of 2 is OK for circles (> 0) but NG for lines (== 1).
        QVector<CircleShape> circles;
        // These tests pair a false first argument with the translucent colours and a true one with
        // the opaque colours.
        r.BuildCircles(false, Module(10, 2),
                       Item(5, "Circle", {Param("CenterX", {1, 2, 3}), Param("CenterY", {1, 2, 3}),
                                          Param("Radius", {4, 4, 4})}),
                       circles);
        QCOMPARE(circles.size(), 3);
        QCOMPARE(circles[0].color, c.okTranslucent);
        QVector<LineShape> lines;
        r.BuildLines(true, Module(10, 2),
                     Item(2, "Line", {Param("StartX", {1}), Param("StartY", {1}), Param("EndX", {2}), Param("EndY", {2})}),
                     0, lines);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].color, c.ngOpaque);
        // "Status" recolours shape by shape, whatever the module result.
        circles.clear();
        // Module result 0 would colour every circle NG. Here the Status results 1, 0, 1 instead
        // colour the circles OK, NG and OK, one by one.
        r.BuildCircles(false, Module(10, 0),
                       Item(5, "Circle", {Param("CenterX", {1, 2, 3}), Param("CenterY", {1, 2, 3}),
                                          Param("Radius", {4, 4, 4}), Param("Status", {0, 0, 0}, {1, 0, 1})}),
                       circles);
        QCOMPARE(circles[0].color, c.okTranslucent);
        QCOMPARE(circles[1].color, c.ngTranslucent);
        QCOMPARE(circles[2].color, c.okTranslucent);
    }

    // A count larger than the values a camera sent draws only what exists.
    void countsNeverPassTheValues()
    {
        ResultRenderer r(Ctx());
        RESULT_ITEM_PARAM x = Param("CenterX", {10, 20});
        // Every declared count is larger than the values behind it. The test expects two points,
        // which is the number of CenterX values and the fewest among the coordinates; it does not
        // follow nValueNum.
        x.stData.nValueNum = 5;
        RESULT_ITEM_PARAM status = Param("Status", {0}, {0});
        status.stData.nValueNum = 9;
        RESULT_ITEM_PARAM type = Param("PointType", {0});
        type.stData.nValueNum = 4;
        QVector<PointShape> points;
        r.BuildPoints(false, Module(10, 1), Item(3, "Points", {x, Param("CenterY", {1, 2, 3}), status, type}),
                      points);
        QCOMPARE(points.size(), 2);
        QVector<CircleShape> circles;
        // Radius claims three values but holds none, and the item has no CenterY, so no circle may
        // be built.
        RESULT_ITEM_PARAM radius = Param("Radius", {});
        radius.stData.nValueNum = 3;
        r.BuildCircles(false, Module(10, 1), Item(5, "Circle", {Param("CenterX", {1}), radius}), circles);
        QVERIFY(circles.isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("angle");
        QTest::addColumn<double>("expectedX");
        QTest::addColumn<double>("expectedY");
        // Divisors of 100 turn PositionX 10 into x 0.1. Layout 3 puts x at the right edge 1.0 and
        // y 0.5 at 0.485. Layout 2 moves y 0 down to 0.015. Layout 1 at 30 degrees gives 0, and
        // layout 0 keeps y at 0.5. In every row "Score\r9" comes out as "9core".
        QTest::newRow("layout 3 at the right edge") << 3 << 50.0f << 0.0f << 1.0 << 0.485;
        QTest::newRow("layout 2 below") << 2 << 0.0f << 0.0f << 0.1 << 0.015;
        QTest::newRow("layout 1 raised to 0") << 1 << 0.0f << 30.0f << 0.1 << 0.0;
        QTest::newRow("layout 0") << 0 << 50.0f << 0.0f << 0.1 << 0.5;
    }
    void texts()
    {
        QFETCH(int, layout);
        QFETCH(float, y);
        QFETCH(float, angle);
        QFETCH(double, expectedX);
        QFETCH(double, expectedY);
        ResultRenderer r(Ctx());
        r.SetDivisors(100, 100);
        RESULT_ITEM_PARAM tips = Param("ContentTips", {0});
        tips.nTextLayout = layout;
        tips.lstTexts = QStringList{QStringLiteral("Score\r9")};
        QVector<StringShape> out;
        r.BuildStrings(true, Module(10, 1),
                       Item(1, "Text", {Param("PositionX", {10}), Param("PositionY", {y}), tips, Param("Angle", {angle})}),
                       out);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].text, QStringLiteral("9core"));
        QVERIFY2(qAbs(out[0].x - expectedX) < 1e-6, qPrintable(QString::number(out[0].x)));
        QVERIFY2(qAbs(out[0].y - expectedY) < 1e-6, qPrintable(QString::number(out[0].y)));
    }

    void polyline_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("segments");
        // n points give n - 1 segments joining consecutive points, so a single point draws
        // nothing; the last segment is expected to have lineForm 2.
        QTest::newRow("three points") << 3 << 2;
        QTest::newRow("one point") << 1 << 0;
    }
    void polyline()
    {
        QFETCH(int, points);
        QFETCH(int, segments);
        QVector<float> xs, ys;
        for (int i = 0; i < points; ++i) {
            xs << float(i);
            ys << float(i * 2);
        }
        ResultRenderer r(Ctx());
        QVector<LineShape> out;
        r.BuildPolyline(false, 1, Item(9, "Contour", {Param("CenterX", xs), Param("CenterY", ys)}), out);
        QCOMPARE(out.size(), segments);
        if (segments > 0)
            QCOMPARE(out.last().lineForm, 2);
    }

    // Guide lines of an angle measurement, including a horizontal line.
    void angleGuides_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("hasGuide");
        // The output point always lies 0.02 from the given point. A guide is expected except when
        // the point lies between the two ends of a horizontal line. Each guide has its third flag
        // set and takes the line's colour.
        QTest::newRow("horizontal, beyond the right end") << QLineF(0.1, 0.5, 0.3, 0.5) << QPointF(0.6, 0.5) << true;
        QTest::newRow("horizontal, between the ends") << QLineF(0.1, 0.5, 0.9, 0.5) << QPointF(0.5, 0.5) << false;
        QTest::newRow("vertical") << QLineF(0.5, 0.1, 0.5, 0.3) << QPointF(0.5, 0.6) << true;
        QTest::newRow("slanted, beyond the left end") << QLineF(0.5, 0.5, 0.7, 0.6) << QPointF(0.2, 0.35) << true;
    }
    void angleGuides()
    {
        QFETCH(QLineF, line);
        QFETCH(QPointF, point);
        QFETCH(bool, hasGuide);
        LineShape l;
        l.x1 = line.x1();
        l.y1 = line.y1();
        l.x2 = line.x2();
        l.y2 = line.y2();
        l.color = Qt::red;
        const double p[2] = {point.x(), point.y()};
        // The output starts at -1 so that the checks show it was overwritten with finite
        // coordinates.
        double out[2] = {-1, -1};
        const LineShape guide = ResultRenderer::MakeAngleGuideLine(l, p, out);
        QVERIFY(std::isfinite(out[0]) && std::isfinite(out[1]));
        QVERIFY(std::isfinite(guide.x2) && std::isfinite(guide.y2));
        QVERIFY(qAbs(QLineF(point, QPointF(out[0], out[1])).length() - 0.02) < 1e-4);
        QCOMPARE(guide.isValid(), hasGuide);
        QCOMPARE(int(guide.flags[2]), 1);
        QCOMPARE(guide.color, QColor(Qt::red));
    }

    // An angle measurement: two lines of kind 8 and their intersection give two guides and an
    // arc; without the intersection point neither; three lines neither.
    void angleConstruction_data()
    {
        // Line i runs from (10, 10 + 30i) to (40, 40 - 20i). The intersection item at (60, 50)
        // becomes, with divisors of 100, an arc centred at x 0.6 with radius 0.02. Each arc comes
        // with two guide lines, counted through their third flag. When the intersection is present
        // it is never drawn as a point.
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("withIntersection");
        QTest::addColumn<int>("arcs");
        QTest::newRow("two lines") << 2 << true << 1;
        QTest::newRow("no intersection point") << 2 << false << 0;
        QTest::newRow("three lines") << 3 << true << 0;
    }
    void angleConstruction()
    {
        QFETCH(int, lineCount);
        QFETCH(bool, withIntersection);
        QFETCH(int, arcs);
        MarkedModules device;
        ResultRenderer::Context c = Ctx();
        c.device = &device;
        MODULE_RESULT m = Module(10, 1, QStringLiteral("anglemeasure"));
        for (int i = 0; i < lineCount; ++i)
            m.vecItems.append(Item(8, "Line", {Param("StartX", {10}), Param("StartY", {float(10 + 30 * i)}),
                                              Param("EndX", {40}), Param("EndY", {float(40 - 20 * i)})}));
        if (withIntersection)
            m.vecItems.append(Item(3, "Inter Point", {Param("CenterX", {60}), Param("CenterY", {50})}));
        SOLUTION_RESULT result;
        result.nXDivisor = result.nYDivisor = 100;
        result.vecModuleResults.append(m);
        const ResultRenderer::Output out = ResultRenderer(c).Render(result);
        QCOMPARE(out.circles.size(), arcs);
        QVERIFY(out.points.isEmpty() || !withIntersection);
        int guides = 0;
        for (const LineShape& l : out.lines)
            guides += l.flags[2];
        QCOMPARE(guides, arcs * 2);
        if (arcs) {
            QCOMPARE(out.circles[0].radius, 0.02f);
            QVERIFY(qAbs(out.circles[0].cx - 0.6) < 1e-6);
        }
    }

    // What is drawn for which selection: badges, edit-page rules, direction markers.
    void selection_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("schemeResult");
        QTest::addColumn<int>("singleStatus");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("circles");
        // Module -2 is the run page with showAll. Scheme result 0 gives an OK badge, 1 gives NG
        // and -1 gives no badge. A selected module gives the badge of its own result, but none
        // when its single status is 2. Selecting the whole scheme (-1) draws neither the badge nor
        // the module's shapes.
        QTest::newRow("run page, scheme OK") << -2 << 0 << 1 << "OK" << 1;
        QTest::newRow("run page, scheme NG") << -2 << 1 << 1 << "NG" << 1;
        QTest::newRow("no scheme result") << -2 << -1 << 1 << "" << 1;
        QTest::newRow("module selected") << 10 << 1 << 1 << "OK" << 1;
        QTest::newRow("module not executed") << 10 << 1 << 2 << "" << 1;
        QTest::newRow("whole scheme selected") << -1 << 0 << 1 << "" << 0;
    }
    void selection()
    {
        QFETCH(int, module);
        QFETCH(int, schemeResult);
        QFETCH(int, singleStatus);
        QFETCH(QString, badge);
        QFETCH(int, circles);
        SOLUTION_RESULT result;
        result.strSchemeName = QStringLiteral("Scheme1");
        result.nResult = schemeResult;
        MODULE_RESULT m = Module(10, 1);
        m.nSingleStatus = singleStatus;
        m.vecItems.append(Item(5, "Circle", {Param("CenterX", {5}), Param("CenterY", {5}), Param("Radius", {2})}));
        m.vecItems.append(Item(3, "Run Point", {Param("CenterX", {5}), Param("CenterY", {5}), Param("PointType", {0}, {1}),
                                                 Param("Angle", {45})}));
        result.vecModuleResults.append(m);
        MarkedModules device;
        ResultRenderer::Context c = Ctx();
        c.device = &device;
        c.module = module;
        // showAll is set only for the run-page rows.
        c.showAll = module == -2;
        ResultRenderer r(c);
        const ResultRenderer::Output out = r.Render(result);
        // When a badge is drawn, it is the first string of the output.
        QCOMPARE(out.strings.isEmpty() ? QString() : out.strings.first().text, badge);
        QCOMPARE(out.circles.size(), circles);
        // A point of point type 1 is one direction marker of six lines, in green for a "run" item.
        QCOMPARE(out.lines.size(), circles ? 6 : 0);
        QVERIFY(out.points.isEmpty());
        if (circles)
            QCOMPARE(out.lines.first().color, QColor(Qt::green));
    }
};

QTEST_GUILESS_MAIN(tst_ResultRenderer)
#include "tst_resultrenderer.moc"
