// Shape storage per layer and kind, styles, geometry helpers and painting onto a picture.
#include "PLXRender.h"
#include "PLXRenderWidget.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestScene : public QObject
{
    Q_OBJECT

    template <class T, class Add, class Set, class Get, class Key>
    void CheckKind(Add add, Set set, Get get, Key key)
    {
        // Drives one shape kind through the add, set and get callables. Shapes with keys 1, 2 and
        // 3 go to layers 4097, 4098 and 4097. Layer 4097 must then return keys 1 and 3 in add
        // order. A set on 4098 must replace that layer's content with the single key-9 shape and
        // leave 4097 alone.
        PLXRenderWidget w(nullptr, false);
        // MakeShape(i + 1) stores 0.1, 0.2 and 0.3, which the key callable scales back to 1, 2 and
        // 3.
        QVector<T> three(3);
        for (int i = 0; i < 3; ++i)
            three[i] = MakeShape<T>(i + 1);
        // The layers are interleaved, so an add that ignored its layer argument would put three
        // shapes in 4097.
        add(w, three[0], 4097);
        add(w, three[1], 4098);
        add(w, three[2], 4097);
        QVector<T> got;
        get(w, got, 4097);
        QCOMPARE(got.size(), 2);
        QCOMPARE(key(got[0]), 1.0); // add order
        QCOMPARE(key(got[1]), 3.0);
        set(w, QVector<T>{MakeShape<T>(9)}, 4098);
        get(w, got, 4098);
        // The same got vector is reused, so a size of 1 here also shows that the getter replaces
        // the vector's contents rather than appending to them.
        QCOMPARE(got.size(), 1);
        QCOMPARE(key(got[0]), 9.0);
        get(w, got, 4097); // the other layer untouched
        QCOMPARE(got.size(), 2);
        get(w, got, 12345); // unknown layer
        // got held two shapes just before, so an empty result shows that an unknown layer clears
        // the output.
        QVERIFY(got.isEmpty());
    }

    // Builds a default shape of kind T and stores i / 10 in the field its key lambda reads, so i =
    // 3 gives 0.3.
    template <class T>
    static T MakeShape(int i)
    {
        T s;
        SetKey(s, i / 10.0);
        return s;
    }
    // Each SetKey overload writes the key into the same field that the matching lambda in
    // everyKindAppendsAndReplacesPerLayer reads back.
    static void SetKey(PointShape& s, double v) { s.x = v; }
    // x2 = 1 keeps the endpoints apart for the keys used here. lineValidity shows that a one-point
    // line counts as invalid.
    static void SetKey(LineShape& s, double v) { s.x1 = v; s.x2 = 1; }
    static void SetKey(CircleShape& s, double v) { s.cx = v; }
    static void SetKey(AnnulusShape& s, double v) { s.cx = v; }
    static void SetKey(RectShape& s, double v) { s.x = v; }
    // The polygon's key is the x of its first point. The two fixed points give it three distinct
    // corners.
    static void SetKey(PolygonShape& s, double v) { s.points = {{v, 0}, {1, 0}, {1, 1}}; }
    static void SetKey(StringShape& s, double v) { s.x = v; }

private slots:
    // Runs CheckKind once for each of the seven shape kinds. Lines, annuluses and polygons have
    // only list-taking add calls, so a one-element list is passed.
    void everyKindAppendsAndReplacesPerLayer()
    {
        // Multiplying by 10 and rounding undoes the /10 in MakeShape. For example,
        // 0.30000000000000004 * 10 becomes exactly 3.0, so QCOMPARE against whole numbers holds.
        auto k = [](double v) { return std::round(v * 10); };
        CheckKind<PointShape>([](PLXRenderWidget& w, const PointShape& s, int l) { w.AddPoint(s, false, l); },
                              [](PLXRenderWidget& w, const QVector<PointShape>& v, int l) { w.SetPoints(v, false, l); },
                              [](PLXRenderWidget& w, QVector<PointShape>& o, int l) { w.GetPoints(o, l); },
                              [k](const PointShape& s) { return k(s.x); });
        CheckKind<LineShape>([](PLXRenderWidget& w, const LineShape& s, int l) { w.AddLines({s}, false, l); },
                             [](PLXRenderWidget& w, const QVector<LineShape>& v, int l) { w.SetLines(v, false, l); },
                             [](PLXRenderWidget& w, QVector<LineShape>& o, int l) { w.GetLines(o, l); },
                             [k](const LineShape& s) { return k(s.x1); });
        CheckKind<CircleShape>([](PLXRenderWidget& w, const CircleShape& s, int l) { w.AddCircle(s, false, l); },
                               [](PLXRenderWidget& w, const QVector<CircleShape>& v, int l) { w.SetCircles(v, false, l); },
                               [](PLXRenderWidget& w, QVector<CircleShape>& o, int l) { w.GetCircles(o, l); },
                               [k](const CircleShape& s) { return k(s.cx); });
        CheckKind<AnnulusShape>([](PLXRenderWidget& w, const AnnulusShape& s, int l) { w.AddAnnuluses({s}, false, l); },
                                [](PLXRenderWidget& w, const QVector<AnnulusShape>& v, int l) { w.SetAnnuluses(v, false, l); },
                                [](PLXRenderWidget& w, QVector<AnnulusShape>& o, int l) { w.GetAnnuluses(o, l); },
                                [k](const AnnulusShape& s) { return k(s.cx); });
        // The rect add and set calls take an extra trailing bool, passed as true in both.
        CheckKind<RectShape>([](PLXRenderWidget& w, const RectShape& s, int l) { w.AddRect(s, false, l, true); },
                             [](PLXRenderWidget& w, const QVector<RectShape>& v, int l) { w.SetRects(v, false, l, true); },
                             [](PLXRenderWidget& w, QVector<RectShape>& o, int l) { w.GetRects(o, l); },
                             [k](const RectShape& s) { return k(s.x); });
        // value(0) returns a default point when the list is empty, so the key lambda cannot index
        // past the end.
        CheckKind<PolygonShape>([](PLXRenderWidget& w, const PolygonShape& s, int l) { w.AddPolygons({s}, false, l); },
                                [](PLXRenderWidget& w, const QVector<PolygonShape>& v, int l) { w.SetPolygons(v, false, l); },
                                [](PLXRenderWidget& w, QVector<PolygonShape>& o, int l) { w.GetPolygons(o, l); },
                                [k](const PolygonShape& s) { return k(s.points.value(0).x()); });
        CheckKind<StringShape>([](PLXRenderWidget& w, const StringShape& s, int l) { w.AddString(s, false, l); },
                               [](PLXRenderWidget& w, const QVector<StringShape>& v, int l) { w.SetStrings(v, false, l); },
                               [](PLXRenderWidget& w, QVector<StringShape>& o, int l) { w.GetStrings(o, l); },
                               [k](const StringShape& s) { return k(s.x); });
    }

    // Each of layers 4097 and 4098 gets one rect, one point and one string. Each clear call must
    // then empty only its own kind on its own layer.
    void clearCallsTouchOnlyTheirLayerAndKind()
    {
        PLXRenderWidget w(nullptr, false);
        for (int layer : {4097, 4098}) {
            w.AddRect(RectShape(), false, layer);
            w.AddPoint(PointShape(), false, layer);
            w.AddString(StringShape(), false, layer);
        }
        // ClearShapes on 4098 empties its rects but keeps its strings, and layer 4097 keeps
        // everything.
        w.ClearShapes(false, 4098);
        QVector<RectShape> rects;
        QVector<PointShape> points;
        QVector<StringShape> strings;
        w.GetRects(rects, 4098);
        w.GetStrings(strings, 4098);
        QVERIFY(rects.isEmpty());
        QCOMPARE(strings.size(), 1); // strings survive ClearShapes
        w.GetRects(rects, 4097);
        QCOMPARE(rects.size(), 1);
        // ClearPoints leaves the rects of the same layer in place, as checked just below.
        w.ClearPoints(4097);
        w.GetPoints(points, 4097);
        QVERIFY(points.isEmpty());
        w.GetRects(rects, 4097);
        QCOMPARE(rects.size(), 1);
        // ClearStrings is per layer: 4098 loses its string while 4097 still has one.
        w.ClearStrings(4098);
        w.GetStrings(strings, 4098);
        QVERIFY(strings.isEmpty());
        w.GetStrings(strings, 4097);
        QCOMPARE(strings.size(), 1);
    }

    // The default shape parameter is static state shared by all widgets. The test saves it first
    // and restores it at the end, so later tests see the original defaults.
    void shapesKeepTheStyleTheyWereAddedWith()
    {
        const DefaultShapeParam saved = PLXRenderWidget::GetDefaultShapeParam();
        PLXRenderWidget w(nullptr, false);
        DefaultShapeParam a;
        a.outline = Qt::yellow;
        a.lineWidth = 5;
        PLXRenderWidget::SetDefaultShapeParam(a);
        // The first circle takes style a at add time. Switching the default to b afterwards must
        // not reach back into it.
        w.AddCircle(CircleShape(), false, 1);
        DefaultShapeParam b;
        b.outline = Qt::cyan;
        PLXRenderWidget::SetDefaultShapeParam(b);
        w.AddCircle(CircleShape(), false, 1);
        const PLXShapeScene s = w.Scene();
        QCOMPARE(s.FindLayer(1)->circles[0].style.outline, QColor(Qt::yellow));
        QCOMPARE(s.FindLayer(1)->circles[0].style.lineWidth, 5);
        QCOMPARE(s.FindLayer(1)->circles[1].style.outline, QColor(Qt::cyan));
        // ShapeColor returns the parameter's outline when the shape colour is an invalid QColor.
        // Otherwise it returns the shape's own colour.
        QCOMPARE(PLXRender::ShapeColor(QColor(), b), QColor(Qt::cyan));
        QCOMPARE(PLXRender::ShapeColor(QColor(Qt::red), b), QColor(Qt::red));
        PLXRenderWidget::SetDefaultShapeParam(saved);
    }

    // A line is valid only with two distinct, finite endpoints. Coincident points, including the
    // all-zero default, and any NaN or infinity make it invalid.
    void lineValidity_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<bool>("valid");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("segment") << 0.1 << 0.2 << 0.3 << 0.2 << true;
        QTest::newRow("one point") << 0.5 << 0.5 << 0.5 << 0.5 << false;
        QTest::newRow("default") << 0.0 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("nan") << nan << 0.0 << 1.0 << 1.0 << false;
        QTest::newRow("inf") << 0.0 << 0.0 << 1.0 << inf << false;
    }
    void lineValidity()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        LineShape l;
        l.x1 = x1;
        l.y1 = y1;
        l.x2 = x2;
        l.y2 = y2;
        // QTEST compares the value against the "valid" column of the current row.
        QTEST(l.isValid(), "valid");
    }

    // Rect fields and returned corners are fractions of the picture size. The turn happens in
    // pixels, so a 40 x 20 px box becomes 20 x 40 px instead of being distorted by the 2:1
    // picture. Corner 0 lands at (100 + 10, 50 - 20) = (110, 30). The opposite corner 2 lands at
    // (100 - 10, 50 + 20) = (90, 70).
    void rotatedCornersTurnInPixelSpace()
    {
        // 200 x 100 picture; a 40 x 20 px box centred at (100, 50), turned 90 degrees clockwise.
        RectShape r;
        r.x = 0.4;
        r.y = 0.4;
        r.w = 0.2;
        r.h = 0.2;
        r.angle = 90;
        const QPolygonF c = PLXRender::RectCorners(r, QSizeF(200, 100));
        // Top-left (-20,-10) turns to (10,-20) about the centre.
        QVERIFY(std::abs(c[0].x() * 200 - 110) < 1e-9);
        QVERIFY(std::abs(c[0].y() * 100 - 30) < 1e-9);
        QVERIFY(std::abs(c[2].x() * 200 - 90) < 1e-9);
        QVERIFY(std::abs(c[2].y() * 100 - 70) < 1e-9);
    }

    void paintShapesDrawsAtImageResolution_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("rgb32") << int(QImage::Format_RGB32);
        QTest::newRow("grey8") << int(QImage::Format_Grayscale8);
        QTest::newRow("rgb888") << int(QImage::Format_RGB888);
    }
    // The same scene is painted into 32-bit RGB, 8-bit grey and 24-bit RGB images, with each
    // format passed as an int through the data table.
    void paintShapesDrawsAtImageResolution()
    {
        QFETCH(int, format);
        // Filling with black first makes any painted pixel differ from the background.
        QImage img(200, 100, QImage::Format(format));
        img.fill(Qt::black);
        // The scene is filled directly, without a widget, since PaintShapes takes the scene
        // itself.
        PLXShapeScene scene;
        PLXShapeItem<RectShape> rect;
        // In pixels, the box spans x = 0.1 * 200 = 20 to 20 + 0.5 * 200 = 120, and y = 0.2 * 100 =
        // 20 to 20 + 0.5 * 100 = 70.
        rect.shape.x = 0.1;
        rect.shape.y = 0.2;
        rect.shape.w = 0.5;
        rect.shape.h = 0.5;
        rect.shape.color = Qt::red;
        rect.style.lineWidth = 3;
        scene.Layer(4097).rects.append(rect);
        QVERIFY(PLXRender::PaintShapes(img, scene));
        // Left edge at x = 20 px, from y = 20 to 70.
        QCOMPARE(QColor(img.pixel(20, 45)), QColor(Qt::red));
        // (60, 45) lies well inside the box. Black there shows the rect is drawn as an outline,
        // not filled.
        QCOMPARE(QColor(img.pixel(60, 45)), QColor(Qt::black));
        // A null image makes PaintShapes return false.
        QImage null;
        QVERIFY(!PLXRender::PaintShapes(null, scene));
    }
};

// QTEST_MAIN creates the application object a widget needs and runs each private slot as a test.
// The moc include supplies the meta-object code for this class, which is defined in a .cpp file.
QTEST_MAIN(TestScene)
#include "tst_scene.moc"
