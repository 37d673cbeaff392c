// The render widget driven with the mouse: drawing, adjusting, zoom and pan, hover and delete,
// and paint-to-image from worker threads.
#include "DrawMaskEraserImageWidget.h"
#include "PLXDrawnPicture.h"
#include "PLXRenderWidget.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The layer used as the edit layer throughout; 4097 serves as a different layer, for checks that
// other layers stay untouched.
constexpr int kLayer = 4098;

// The default dark grey (40, 40, 40) is the colour the paint checks expect where nothing is drawn
// over the picture.
QImage Picture(int w, int h, QColor c = QColor(40, 40, 40))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Built by hand so that the move carries the left button as held, which the widget's drag handling
// reads from buttons().
void Move(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A person's drag: press, a few moves on the way, release.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    // Four moves at quarter steps follow the press; the last one lands exactly on `to`. For
    // example, from (100, 100) to (300, 200) the moves go to (150, 125), (200, 150), (250, 175)
    // and (300, 200).
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i)
        Move(w, from + (to - from) * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

// Coordinates are fractions of the picture's width and height. The default QColor is invalid, so
// the widget's own colour choice applies.
RectShape Box(double x, double y, double w, double h, QColor color = QColor())
{
    RectShape r;
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    r.color = color;
    return r;
}

CircleShape Ring(double cx, double cy, float radius)
{
    CircleShape c;
    c.cx = cx;
    c.cy = cy;
    c.radius = radius;
    return c;
}

// An absolute tolerance; kPx, one widget pixel as a fraction of the width, is the usual choice.
bool Near(double a, double b, double tol)
{
    return std::abs(a - b) <= tol;
}

} // namespace

class TestRenderWidget : public QObject
{
    Q_OBJECT

    // 800 x 600 widget showing a 400 x 300 picture fitted at 200 %.
    PLXRenderWidget* Make()
    {
        // Deleted by cleanup() as a top-level widget, which is why the tests that call Make never
        // free it.
        auto* w = new PLXRenderWidget(nullptr, false);
        w->resize(800, 600);
        // Display type 1 is the one under which the tests see pictures fitted to the view: 400 x
        // 300 in 800 x 600 fits at min(800/400, 600/300) = 2.
        w->SetDisplayType(1);
        w->SetQImage(Picture(400, 300));
        w->show();
        return w;
    }
    // One widget pixel in image fractions of the width, the drawing tolerance.
    static constexpr double kPx = 1.0 / 800;

    void init() {}

private slots:
    // The overlay's lit part: taken from the picture's own note when it was made for this size,
    // else found in its pixels (a scaled copy carries a note that no longer applies).
    void maskCoveredPart_data()
    {
        // Each row paints `lit` into a transparent mask of `size`, may attach `note` as image
        // text, and expects OpaqueRect to equal `expected`.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("lit");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("no note") << QSize(40, 30) << QRect(5, 6, 7, 3) << QString() << QRect(5, 6, 7, 3);
        QTest::newRow("note for this size") << QSize(40, 30) << QRect(5, 6, 7, 3)
                                            << DrawMaskEraserImageWidget::CoveredText(QRect(5, 6, 7, 3), QSize(40, 30))
                                            << QRect(5, 6, 7, 3);
        // The note describes an 80 x 60 picture, so it does not apply to this 40 x 30 mask; the
        // result comes from the pixels, not from the note's doubled rectangle.
        QTest::newRow("note of another size") << QSize(40, 30) << QRect(5, 6, 7, 3)
                                              << DrawMaskEraserImageWidget::CoveredText(QRect(10, 12, 14, 6), QSize(80, 60))
                                              << QRect(5, 6, 7, 3);
        // An odd width with only the last column and last row lit checks that the pixel scan
        // reaches the final column.
        QTest::newRow("odd column at the end") << QSize(41, 30) << QRect(40, 29, 1, 1) << QString() << QRect(40, 29, 1, 1);
        QTest::newRow("nothing lit") << QSize(40, 30) << QRect() << QString() << QRect();
        // A note that cannot be parsed falls back to the pixel scan.
        QTest::newRow("garbled note") << QSize(40, 30) << QRect(1, 1, 2, 2) << QStringLiteral("1 x 2") << QRect(1, 1, 2, 2);
    }
    void maskCoveredPart()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, lit);
        QFETCH(QString, note);
        QFETCH(QRect, expected);
        QImage mask(size, QImage::Format_ARGB32_Premultiplied);
        mask.fill(0);
        // The alpha of 100 is partial but non-zero, and that is enough for the area to count as
        // covered.
        if (!lit.isEmpty())
            QPainter(&mask).fillRect(lit, QColor(13, 225, 13, 100));
        // The note is stored as QImage text under the widget's key, so it travels with the image
        // into ReplaceImage.
        if (!note.isEmpty())
            mask.setText(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey), note);
        DrawMaskEraserImageWidget overlay;
        overlay.ReplaceImage(mask);
        QCOMPARE(overlay.OpaqueRect(), expected);
    }

    // QtTest runs this after every test function. It deletes the widgets Make left open; widgets
    // held by QScopedPointer or on the stack are already gone by then.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    void drawnRectangleReportsItsFractions()
    {
        PLXRenderWidget* w = Make();
        QCOMPARE(w->GetCurrentZoomRatio(), 2.0f);
        // An edit layer must be set before a drag can draw; drawingIsRefusedWhenNotPossible shows
        // that a drag without one draws nothing.
        w->SetCurrentEditType(kLayer);
        w->SetMouseDrawShape(DZS_Rect);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        // A drag from (0.25, 0.25) to (0.75, 0.5) gives x 0.25, y 0.25, w 0.75 - 0.25 = 0.5 and h
        // 0.5 - 0.25 = 0.25, each within one widget pixel.
        Drag(w, w->MapImageToWidget({0.25, 0.25}), w->MapImageToWidget({0.75, 0.5}));
        QCOMPARE(spy.count(), 1);
        // The signal's arguments are the shape kind, then the shape's index within its layer.
        QCOMPARE(spy.at(0).at(0).toInt(), int(DZS_Rect));
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
        QVector<RectShape> rects;
        w->GetRects(rects, kLayer);
        QCOMPARE(rects.size(), 1);
        QVERIFY(Near(rects[0].x, 0.25, kPx));
        QVERIFY(Near(rects[0].y, 0.25, kPx));
        QVERIFY(Near(rects[0].w, 0.5, kPx));
        QVERIFY(Near(rects[0].h, 0.25, kPx));
        // flags[1] is 0 for a plain rectangle and 1 for a rotatable one, as eachKindDrawsByMouse
        // checks.
        QCOMPARE(rects[0].flags[1], quint8(0));
        // Still armed: a second rectangle gets index 1; other layers stay empty.
        Drag(w, w->MapImageToWidget({0.1, 0.1}), w->MapImageToWidget({0.2, 0.2}));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(1).toInt(), 1);
        // The shape went only to the edit layer, so layer 4097 has no rectangles.
        w->GetRects(rects, 4097);
        QVERIFY(rects.isEmpty());
    }

    void eachKindDrawsByMouse_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("point") << int(DZS_Point);
        QTest::newRow("line") << int(DZS_Line);
        QTest::newRow("circle") << int(DZS_Circle);
        QTest::newRow("rotatable rect") << int(DZS_RotRect);
        QTest::newRow("annulus") << int(DZS_Annulus);
    }
    void eachKindDrawsByMouse()
    {
        QFETCH(int, shape);
        PLXRenderWidget* w = Make();
        w->SetCurrentEditType(kLayer);
        w->SetMouseDrawShape(DrawZoomShape(shape));
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        // b lies 0.1 of the width to the right of a, so a circle or annulus gets radius 0.1 and a
        // line ends at x2 = 0.6.
        const QPointF a(0.5, 0.5), b(0.6, 0.5); // 0.1 of the width apart
        // A point is placed with a click; every other kind is drawn with a drag.
        if (shape == DZS_Point)
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->MapImageToWidget(a));
        else
            Drag(w, w->MapImageToWidget(a), w->MapImageToWidget(b));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), shape);
        // Reads the layer straight from the scene, which gives access to the per-kind lists for
        // each shape.
        const PLXShapeLayer* l = w->Scene().FindLayer(kLayer);
        QVERIFY(l);
        switch (shape) {
        case DZS_Point:
            QVERIFY(Near(l->points.at(0).shape.x, 0.5, kPx));
            break;
        case DZS_Line:
            QVERIFY(Near(l->lines.at(0).shape.x2, 0.6, kPx));
            break;
        case DZS_Circle:
            QVERIFY(Near(l->circles.at(0).shape.cx, 0.5, kPx));
            QVERIFY(Near(l->circles.at(0).shape.radius, 0.1, kPx));
            break;
        case DZS_RotRect:
            QCOMPARE(l->rects.at(0).shape.flags[1], quint8(1));
            QVERIFY(l->rects.at(0).adjustable);
            break;
        case DZS_Annulus: {
            const AnnulusShape& s = l->annuli.at(0).shape;
            QVERIFY(Near(s.outerRadius, 0.1, kPx));
            // A dragged annulus gets an inner radius of half the outer one and a full sweep from 0
            // to 360 degrees.
            QVERIFY(Near(s.innerRadius, s.outerRadius / 2, 1e-6));
            QCOMPARE(s.startAngle, 0.0f);
            QCOMPARE(s.endAngle, 360.0f);
            break;
        }
        }
    }

    void drawingIsRefusedWhenNotPossible()
    {
        PLXRenderWidget* w = Make();
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        w->SetMouseDrawShape(DZS_Rect);
        const QPoint a = w->MapImageToWidget({0.2, 0.2}), b = w->MapImageToWidget({0.4, 0.4});
        // No edit layer is set yet, so this drag draws nothing.
        Drag(w, a, b); // no edit layer
        w->SetCurrentEditType(kLayer);
        // A movement of (2, 1) px is under the 3 px minimum, so no rectangle is made.
        Drag(w, a, a + QPoint(2, 1)); // shorter than 3 px
        QCOMPARE(spy.count(), 0);
        // A limit of 1 allows only one drawn shape, so the second drag is refused.
        w->SetMaxDragDrawNum(1);
        Drag(w, a, b);
        Drag(w, a, b); // over the limit
        QCOMPARE(spy.count(), 1);
        // With the shape set to DZS_None, nothing is drawn even though the limit of 0 no longer
        // caps the count.
        w->SetMouseDrawShape(DZS_None);
        w->SetMaxDragDrawNum(0);
        Drag(w, a + QPoint(200, 0), b + QPoint(200, 0)); // drawing switched off
        QCOMPARE(spy.count(), 1);
    }

    void polygonClosesOnDoubleClick()
    {
        PLXRenderWidget* w = Make();
        w->SetCurrentEditType(kLayer);
        w->SetMouseDrawShape(DZS_Polygon);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        const QPoint p1 = w->MapImageToWidget({0.2, 0.2}), p2 = w->MapImageToWidget({0.6, 0.2}),
                     p3 = w->MapImageToWidget({0.4, 0.7});
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p1);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p2);
        // With only two points, the double-click leaves the polygon open and emits nothing.
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p2); // two points: stays open
        QCOMPARE(spy.count(), 0);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p3);
        // The third point and the double-click on it close the polygon. The clicks that make up
        // the double-click add no extra vertex: exactly three points result.
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p3);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), int(DZS_Polygon));
        QVector<PolygonShape> polys;
        w->GetPolygons(polys, kLayer);
        QCOMPARE(polys.size(), 1);
        QCOMPARE(polys[0].points.size(), 3);
        // The tolerance is one widget pixel as a fraction of the 600 px height.
        QVERIFY(Near(polys[0].points[2].y(), 0.7, 1.0 / 600));
    }

    void zoomLimitsFitAndRaw()
    {
        PLXRenderWidget* w = Make();
        // Sets the zoom range to 0.5..3. The current fit of 2.0 lies inside it, so the fit is
        // unchanged.
        w->SetImageZoomRange(0.5f, 3.0f);
        QCOMPARE(w->GetCurrentZoomRatio(), 2.0f);
        // Ten steps in exceed the maximum, and the zoom stops at 3.
        for (int i = 0; i < 10; ++i)
            w->ZoomIn();
        QCOMPARE(w->GetCurrentZoomRatio(), 3.0f);
        QVERIFY(w->IsZoomInToMax());
        QVERIFY(!w->IsZoomOutToMin());
        // Twenty steps out stop at the minimum of 0.5.
        for (int i = 0; i < 20; ++i)
            w->ZoomOut();
        QCOMPARE(w->GetCurrentZoomRatio(), 0.5f);
        QVERIFY(w->IsZoomOutToMin());
        w->ZoomRawSize();
        // At 1.0 the 400 x 300 picture is centred in the 800 x 600 view, with its top-left corner
        // at ((800-400)/2, (600-300)/2) = (200, 150).
        QCOMPARE(w->GetCurrentZoomRatio(), 1.0f);
        // The image is centred at 100 %.
        QCOMPARE(w->MapImageToWidget({0, 0}), QPoint(200, 150));
        w->ZoomFitSize();
        QCOMPARE(w->GetCurrentZoomRatio(), 2.0f);
        // Narrowing the range clamps the current zoom.
        w->SetImageZoomRange(0.25f, 1.5f);
        // Narrowing the range to 0.25..1.5 pulls the current 2.0 down to 1.5.
        QCOMPARE(w->GetCurrentZoomRatio(), 1.5f);
        // Zooming in keeps the image point under the widget centre.
        w->ZoomFitSize();
        // The image point under the widget centre is noted at the fit; after a ZoomOut its x must
        // stay within 0.005 of that point.
        const QPointF centre = w->MapWidgetToImage(QPoint(400, 300));
        w->ZoomOut();
        QVERIFY(Near(w->MapWidgetToImage(QPoint(400, 300)).x(), centre.x(), 0.005));
    }

    // A view too small for the range's lower bound (a monitor cell) still fits the whole picture,
    // also when it shrinks after the fit; zooming out stops there, zooming in goes on.
    void fitBelowTheLowerBound_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("view");
        // A 2448 x 2048 picture in 600 x 120 fits at min(600/2448, 120/2048), about 0.059, while
        // the lower bound is 280/2448, about 0.114.
        QTest::newRow("wide picture, short view") << QSize(2448, 2048) << QSize(600, 120);
        // A 1280 x 1024 picture in 140 x 400 fits at 140/1280, about 0.109; the lower bound is
        // 280/1280 = 0.219.
        QTest::newRow("narrow view") << QSize(1280, 1024) << QSize(140, 400);
        // A 612 x 512 picture stands for 2448 x 2048, four times its size, and fits a 250 x 110
        // view at about 0.054.
        QTest::newRow("reduced picture standing for its camera") << QSize(612, 512) << QSize(250, 110);
    }
    void fitBelowTheLowerBound()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, view);
        QScopedPointer<PLXRenderWidget> w(new PLXRenderWidget(nullptr, false));
        w->resize(800, 600);
        w->SetDisplayType(1);
        w->show();
        QImage image = Picture(picture.width(), picture.height());
        QSize full = picture;
        // Pictures narrower than 1000 px are treated as reduced copies. They are marked with their
        // full size, four times their own, so that zoom and fit work on the full size.
        if (picture.width() < 1000) {
            full = picture * 4;
            PLXDrawnPicture::Mark(&image, full, false);
        }
        // the lower bound a view sets for a picture: 280 pixels wide
        w->SetImageZoomRange(qMin(1.0f, 280.0f / float(full.width())), 16.0f);
        w->SetQImage(image);
        // The view shrinks only after the picture is set, so the fit below the bound must also
        // happen on resize.
        w->resize(view);
        const double fit = qMin(double(view.width()) / full.width(), double(view.height()) / full.height());
        QVERIFY2(fit < 280.0 / full.width(), "the fit lies below the lower bound");
        QVERIFY2(Near(w->GetCurrentZoomRatio(), fit, 1e-6), qPrintable(QString::number(w->GetCurrentZoomRatio())));
        // the whole picture inside the view, centred
        const QPoint topLeft = w->MapImageToWidget({0, 0});
        const QPoint bottomRight = w->MapImageToWidget({1, 1});
        QVERIFY2(QRect(-1, -1, view.width() + 2, view.height() + 2).contains(QRect(topLeft, bottomRight)),
                 qPrintable(QString("%1,%2 %3,%4").arg(topLeft.x()).arg(topLeft.y()).arg(bottomRight.x()).arg(bottomRight.y())));
        // The centre of the picture's corners lies within 1 px of the view centre; the integer
        // halves can each lose half a pixel.
        QVERIFY(qAbs((topLeft.x() + bottomRight.x()) / 2 - view.width() / 2) <= 1);
        QVERIFY(qAbs((topLeft.y() + bottomRight.y()) / 2 - view.height() / 2) <= 1);
        // At a fit below the bound, zoom-out already counts as at its minimum, and ZoomOut leaves
        // the ratio at the fit.
        QVERIFY(w->IsZoomOutToMin());
        w->ZoomOut();
        QVERIFY(Near(w->GetCurrentZoomRatio(), fit, 1e-6));
        w->ZoomIn();
        // A single ZoomIn step leaves the fit by more than a fifth.
        QVERIFY(w->GetCurrentZoomRatio() > fit * 1.2);
        QVERIFY(!w->IsZoomOutToMin());
        w->ZoomFitSize();
        QVERIFY(Near(w->GetCurrentZoomRatio(), fit, 1e-6));
    }

    // A picture thinner than a pixel at the zoom that fits it (1 x 50000) is drawn as a line
    // about the middle of the view, not as nothing.
    void thinPictureDrawnAsACentredLine_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 x 50000") << QSize(1, 50000);
        QTest::newRow("50000 x 1") << QSize(50000, 1);
    }
    void thinPictureDrawnAsACentredLine()
    {
        QFETCH(QSize, size);
        QScopedPointer<PLXRenderWidget> w(Make());
        // SetQImage returns 0 for an accepted picture; sameSizeFramesKeepTheUsersZoom shows -1 for
        // a null one.
        QCOMPARE(w->SetQImage(Picture(size.width(), size.height(), Qt::white)), 0);
        w->ZoomFitSize();
        const QImage shot = w->grab().toImage();
        QRect bright;
        // Grows a bounding box over every pixel brighter than grey 150, which only the white
        // picture provides.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) > 150)
                    bright |= QRect(x, y, 1, 1);
        QVERIFY2(!bright.isEmpty(), "the picture in the view");
        // A tall picture must give a bright area whose x centre is within 2 px of the widget
        // centre, and a wide one its y centre.
        if (size.height() > size.width())
            QVERIFY2(qAbs(bright.center().x() - w->rect().center().x()) <= 2, "a line down the middle");
        else
            QVERIFY2(qAbs(bright.center().y() - w->rect().center().y()) <= 2, "a line across the middle");
    }

    // The view resized (a monitor restored, maximized again) after the user zoomed: a picture
    // zoomed in keeps its zoom, one zoomed back to the fit or below it is fitted to the new size.
    void resizeAfterTheUsersZoom_data()
    {
        QTest::addColumn<QString>("steps");   // i in, o out; w / v the wheel in / out
        QTest::addColumn<bool>("refits");
        // One step in from the fit of 2.0 counts as the user's own zoom, so resizing keeps it.
        QTest::newRow("in") << "i" << false;
        QTest::newRow("in, then out to the fit") << "io" << true;
        // Many steps out reach the range minimum of 0.25, below any fit, so the picture is fitted
        // again.
        QTest::newRow("in, then out until zoom-out greys") << "iiooooooooooooo" << true;
        QTest::newRow("out below the fit") << "oo" << true;
        QTest::newRow("wheel in, then out until it stops") << "wwvvvvvvvvvvvv" << true;
        // Two wheel notches in and one out still leave the zoom above the fit, so it is kept.
        QTest::newRow("wheel in twice, out once") << "wwv" << false;
    }
    void resizeAfterTheUsersZoom()
    {
        QFETCH(QString, steps);
        QFETCH(bool, refits);
        QScopedPointer<PLXRenderWidget> w(Make());
        w->SetImageZoomRange(0.25f, 16.0f);
        for (QChar step : steps) {
            if (step == 'i') {
                w->ZoomIn();
            } else if (step == 'o') {
                w->ZoomOut();
            } else {
                // A wheel event at the widget centre with an angle delta of ±120, one standard
                // notch; 'w' turns in and 'v' turns out.
                const QPoint at(400, 300);
                QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, step == 'w' ? 120 : -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(w.data(), &wheel);
            }
        }
        // The zoom is recorded before the resizes, for the rows that must keep it.
        const float zoomed = w->GetCurrentZoomRatio();
        // One smaller size and one larger. 300 x 180 fits at min(0.75, 0.6) = 0.6, and 1000 x 900
        // fits at min(2.5, 3) = 2.5.
        for (const QSize& size : {QSize(300, 180), QSize(1000, 900)}) {
            w->resize(size);
            const double fit = qMin(size.width() / 400.0, size.height() / 300.0);
            if (refits) {
                QVERIFY2(Near(w->GetCurrentZoomRatio(), fit, 1e-6),
                         qPrintable(QStringLiteral("%1 at %2x%3, fit %4").arg(w->GetCurrentZoomRatio())
                                        .arg(size.width()).arg(size.height()).arg(fit)));
                // whole and centred
                const QPoint centre = w->MapImageToWidget({0.5, 0.5});
                // The picture's centre must land within 1 px of the view centre.
                QVERIFY(qAbs(centre.x() - size.width() / 2) <= 1 && qAbs(centre.y() - size.height() / 2) <= 1);
            } else {
                QCOMPARE(w->GetCurrentZoomRatio(), zoomed);
            }
        }
    }

    void sameSizeFramesKeepTheUsersZoom()
    {
        PLXRenderWidget* w = Make();
        w->ZoomIn();
        const float z = w->GetCurrentZoomRatio();
        // A frame of the same size replaces the pixels but keeps the zoom the user chose.
        QCOMPARE(w->SetQImage(Picture(400, 300, Qt::white)), 0);
        QCOMPARE(w->GetCurrentZoomRatio(), z);
        QCOMPARE(w->GetQImage().pixelColor(0, 0), QColor(Qt::white));
        // A null image is refused with -1, and the previous 400 x 300 frame stays.
        QCOMPARE(w->SetQImage(QImage()), -1);
        QCOMPARE(w->GetQImage().size(), QSize(400, 300));
        // A new size of 1600 x 600 is fitted again: min(800/1600, 600/600) = 0.5.
        w->SetQImage(Picture(1600, 600)); // another size: fitted again
        QCOMPARE(w->GetCurrentZoomRatio(), 0.5f);
        // Under display type 0 the 100 x 100 picture is shown at 1.0, not fitted.
        w->SetDisplayType(0);
        w->SetQImage(Picture(100, 100));
        QCOMPARE(w->GetCurrentZoomRatio(), 1.0f);
    }

    // A picture made for the zoom it is drawn at stands for its full size: the zoom fits the full
    // size, the mouse reports full-size pixels, the picture is copied 1:1, and the full-size
    // picture of the same frame that follows keeps the zoom.
    void pictureMadeForTheZoom()
    {
        auto* w = new PLXRenderWidget(nullptr, false);
        w->resize(800, 600);
        w->SetDisplayType(1);
        w->show();
        QSignalSpy zooms(w, &PLXRenderWidget::SigZoomChanged);
        // Every pixel gets a value that varies with position, so any resampling shows up when the
        // grab is compared with `pixels`.
        QImage drawn(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                drawn.setPixel(x, y, qRgb(x % 256, y % 256, (x / 7 + y / 5) % 256));
        // The copy is taken before Mark, which receives the image by pointer.
        const QImage pixels = drawn.copy();
        PLXDrawnPicture::Mark(&drawn, QSize(1600, 1200), true);
        QCOMPARE(w->SetQImage(drawn), 0);
        QCOMPARE(w->ImageSize(), QSize(1600, 1200));
        QVERIFY(w->MaskInImage());
        // The zoom fits the full 1600 x 1200 size into 800 x 600 at 0.5, so the 800 x 600 picture
        // fills the view at 1:1.
        QCOMPARE(w->GetCurrentZoomRatio(), 0.5f);
        QCOMPARE(zooms.count(), 1);
        QCOMPARE(zooms.at(0).at(0).toDouble(), 0.5);
        // The grab must match the unmarked pixels exactly: the picture is copied without scaling.
        QCOMPARE(w->grab().toImage().convertToFormat(QImage::Format_RGB32), pixels);
        QSignalSpy positions(w, &PLXRenderWidget::SigMouseInImagePosChanged);
        Move(w, QPoint(401, 301));
        // Widget point (401, 301) at zoom 0.5 reports the full-size pixel (802, 602).
        QCOMPARE(positions.last().at(0).toPoint(), QPoint(802, 602));

        // ZoomIn emits SigZoomChanged a second time, carrying the new ratio.
        w->ZoomIn();
        QCOMPARE(zooms.count(), 2);
        QCOMPARE(zooms.last().at(0).toDouble(), double(w->GetCurrentZoomRatio()));
        const float zoom = w->GetCurrentZoomRatio();
        // The full-size frame that follows keeps the zoom and no longer counts as MaskInImage.
        QCOMPARE(w->SetQImage(Picture(1600, 1200, Qt::white)), 0);
        QCOMPARE(w->GetCurrentZoomRatio(), zoom);
        QVERIFY(!w->MaskInImage());
        QCOMPARE(w->grab().toImage().pixelColor(400, 300), QColor(Qt::white));
        // no change, no signal
        w->SetQImage(Picture(1600, 1200, Qt::gray));
        // A frame of the same size leaves the zoom unchanged, so no third signal comes.
        QCOMPARE(zooms.count(), 2);
    }

    void dragPansOnlyWhenAllowed()
    {
        PLXRenderWidget* w = Make();
        w->ZoomIn();
        const QPoint before = w->MapImageToWidget({0.5, 0.5});
        // Without SetDragImageAvailable, a drag leaves the picture where it was.
        Drag(w, QPoint(400, 300), QPoint(450, 320));
        QCOMPARE(w->MapImageToWidget({0.5, 0.5}), before);
        w->SetDragImageAvailable(true);
        Drag(w, QPoint(400, 300), QPoint(450, 320));
        // Once panning is allowed, the picture follows the drag by (450 - 400, 320 - 300) = (50,
        // 20).
        QCOMPARE(w->MapImageToWidget({0.5, 0.5}), before + QPoint(50, 20));
    }

    void adjustRectangle_data()
    {
        QTest::addColumn<QString>("grip");
        QTest::newRow("move") << "move";
        QTest::newRow("rotate") << "rotate";
        QTest::newRow("corner") << "corner";
    }
    void adjustRectangle()
    {
        QFETCH(QString, grip);
        PLXRenderWidget* w = Make();
        // A 160 x 120 px rotatable box centred on the picture (0.4 x 0.4 of a 400 x 300 picture).
        RectShape r = Box(0.3, 0.3, 0.4, 0.4);
        // flags[1] = 1 makes the box rotatable. The last AddRect argument makes it adjustable;
        // fixedRectanglesAndOtherLayersStayPut passes false for a fixed one.
        r.flags[1] = 1;
        w->AddRect(r, true, kLayer, true);
        w->SetCurrentEditType(kLayer);
        w->SetAdjustShapeAvailable(true, 0);
        w->SetAdjustRectEnable(true);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        QVector<RectShape> rects;
        if (grip == "move") {
            // Dragging the inside by (0.1, 0.05) moves the box to x 0.4 and y 0.35, with the width
            // exactly unchanged.
            Drag(w, w->MapImageToWidget({0.5, 0.5}), w->MapImageToWidget({0.6, 0.55}));
            w->GetRects(rects, kLayer);
            QVERIFY(Near(rects[0].x, 0.4, 2 * kPx));
            QVERIFY(Near(rects[0].y, 0.35, 2 * kPx));
            QVERIFY(Near(rects[0].w, 0.4, 1e-9));
        } else if (grip == "rotate") {
            // The handle sits 20 px above the top edge's middle; drag it to the right of the centre.
            const QPoint handle = w->MapImageToWidget({0.5, 0.3}) - QPoint(0, 20);
            // The handle starts straight above the centre and ends straight to its right, a
            // quarter turn: 90 degrees within 0.5.
            Drag(w, handle, w->MapImageToWidget({0.9, 0.5}));
            w->GetRects(rects, kLayer);
            QVERIFY2(Near(rects[0].angle, 90, 0.5), qPrintable(QString::number(rects[0].angle)));
            // x stays exactly 0.3 because the box turns about its centre and x is stored unturned.
            QVERIFY(Near(rects[0].x, 0.3, 1e-9)); // turns about its centre
        } else {
            // Bottom-right corner outwards; the top-left corner stays.
            Drag(w, w->MapImageToWidget({0.7, 0.7}), w->MapImageToWidget({0.8, 0.9}));
            // The corner (0.7, 0.7) moves to (0.8, 0.9) with the top-left corner held, giving w =
            // 0.8 - 0.3 = 0.5 and h = 0.9 - 0.3 = 0.6.
            w->GetRects(rects, kLayer);
            QVERIFY(Near(rects[0].x, 0.3, 2 * kPx));
            QVERIFY(Near(rects[0].y, 0.3, 2 * kPx));
            QVERIFY(Near(rects[0].w, 0.5, 2 * kPx));
            QVERIFY(Near(rects[0].h, 0.6, 2 * kPx));
        }
        // Each drag emits one signal, of kind DZS_RotRect because flags[1] is 1.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), int(DZS_RotRect));
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
    }

    void cornerOfTurnedRectangleKeepsItsAngle()
    {
        PLXRenderWidget* w = Make();
        // A square picture makes the fractions equal lengths on both axes, so the turned square
        // stays square in pixels.
        w->SetQImage(Picture(400, 400));
        RectShape r = Box(0.4, 0.4, 0.2, 0.2);
        r.angle = 45;
        r.flags[1] = 1;
        w->AddRect(r, true, kLayer, true);
        w->SetCurrentEditType(kLayer);
        w->SetAdjustRectEnable(true);
        const QPolygonF c = PLXRender::RectCorners(r, QSizeF(400, 400));
        // Pull the bottom-right corner further out along the diagonal from the top-left one.
        const QPointF out = c[2] + (c[2] - c[0]) * 0.5;
        // Pulling corner 2 out by half the diagonal from corner 0 makes the diagonal 1.5 times as
        // long, so the side grows from 0.2 to 0.3.
        Drag(w, w->MapImageToWidget(c[2]), w->MapImageToWidget(out));
        QVector<RectShape> rects;
        w->GetRects(rects, kLayer);
        QCOMPARE(rects[0].angle, 45.0f);
        QVERIFY(Near(rects[0].w, 0.3, 0.005));
        const QPolygonF c2 = PLXRender::RectCorners(rects[0], QSizeF(400, 400));
        // Corner 0 stays put within 0.005 picture pixels while the box keeps its 45 degrees.
        QVERIFY(Near(c2[0].x(), c[0].x(), 0.005));
        QVERIFY(Near(c2[0].y(), c[0].y(), 0.005));
    }

    void fixedRectanglesAndOtherLayersStayPut()
    {
        PLXRenderWidget* w = Make();
        const RectShape r = Box(0.3, 0.3, 0.4, 0.4);
        w->AddRect(r, true, kLayer, false); // not adjustable
        w->AddRect(r, true, 4097, true);    // not the edit layer
        w->SetCurrentEditType(kLayer);
        w->SetAdjustRectEnable(true);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        // This drag meets a fixed box on the edit layer and an adjustable box on another layer;
        // neither moves.
        Drag(w, w->MapImageToWidget({0.5, 0.5}), w->MapImageToWidget({0.6, 0.6}));
        // With adjusting switched off, even an adjustable box on the edit layer must not move.
        w->SetAdjustShapeAvailable(false, 0);
        w->AddRect(r, true, kLayer, true);
        Drag(w, w->MapImageToWidget({0.5, 0.5}), w->MapImageToWidget({0.6, 0.6}));
        QCOMPARE(spy.count(), 0);
        QVector<RectShape> rects;
        w->GetRects(rects, 4097);
        QCOMPARE(rects[0].x, 0.3);
    }

    void hoverAndDelete()
    {
        PLXRenderWidget* w = Make();
        w->AddCircle(Ring(0.25, 0.5, 0.1f), true, kLayer);
        w->AddCircle(Ring(0.75, 0.5, 0.1f), true, kLayer);
        w->SetCurrentEditType(kLayer);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        // The point (0.5, 0.1) lies far from both circles, so nothing is hovered and the delete
        // does nothing.
        Move(w, w->MapImageToWidget({0.5, 0.1}));
        QVERIFY(!w->IsHoverShape());
        w->DeleteShapeAfterBtnRightClick(); // nothing hovered
        QCOMPARE(spy.count(), 0);
        // The point (0.76, 0.5) lies inside the second circle, index 1.
        Move(w, w->MapImageToWidget({0.76, 0.5}));
        QVERIFY(w->IsHoverShape());
        w->DeleteShapeAfterBtnRightClick();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), int(DZS_Circle));
        // Only the hovered circle, index 1, is deleted, and hover is cleared along with it.
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        QVector<CircleShape> circles;
        w->GetCircles(circles, kLayer);
        QCOMPARE(circles.size(), 1);
        QCOMPARE(circles[0].cx, 0.25);
        QVERIFY(!w->IsHoverShape());
    }

    void roundEdgeResizes_data()
    {
        QTest::addColumn<bool>("annulus");
        QTest::newRow("circle") << false;
        QTest::newRow("annulus") << true;
    }
    void roundEdgeResizes()
    {
        QFETCH(bool, annulus);
        PLXRenderWidget* w = Make();
        AnnulusShape ring;
        ring.cx = ring.cy = 0.5;
        ring.outerRadius = 0.1f;
        ring.innerRadius = 0.05f;
        if (annulus)
            w->AddAnnulus(ring, true, kLayer);
        else
            w->AddCircle(Ring(0.5, 0.5, 0.1f), true, kLayer);
        w->SetCurrentEditType(kLayer);
        QSignalSpy spy(w, &PLXRenderWidget::SigShapeChanged);
        // The edge outwards, then the inside sideways.
        Drag(w, w->MapImageToWidget({0.6, 0.5}), w->MapImageToWidget({0.7, 0.5}));
        Drag(w, w->MapImageToWidget({0.5, 0.5}), w->MapImageToWidget({0.55, 0.5}));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), int(annulus ? DZS_Annulus : DZS_Circle));
        if (annulus) {
            QVector<AnnulusShape> rings;
            w->GetAnnuluses(rings, kLayer);
            QVERIFY(Near(rings[0].outerRadius, 0.2, 2 * kPx));
            // The inner radius grows from 0.05 to 0.1, keeping its 1:2 ratio to the outer.
            QVERIFY(Near(rings[0].innerRadius, 0.1, 2 * kPx)); // keeps its proportion
            QVERIFY(Near(rings[0].cx, 0.55, 2 * kPx));
        } else {
            QVector<CircleShape> circles;
            w->GetCircles(circles, kLayer);
            QVERIFY(Near(circles[0].radius, 0.2, 2 * kPx));
            QVERIFY(Near(circles[0].cx, 0.55, 2 * kPx));
        }
    }

    void mousePositionInImagePixels()
    {
        PLXRenderWidget* w = Make();
        w->ZoomRawSize(); // a black border round the picture
        QSignalSpy spy(w, &PLXRenderWidget::SigMouseInImagePosChanged);
        // At 100 % the image point (0.5, 0.25) is pixel (200, 75); one widget pixel more reports
        // (201, 76).
        Move(w, w->MapImageToWidget({0.5, 0.25}) + QPoint(1, 1));
        // Widget point (5, 5) lies in the border outside the picture and reports (-1, -1).
        Move(w, QPoint(5, 5)); // black border outside the picture
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(201, 76));
        QCOMPARE(spy.at(1).at(0).toPoint(), QPoint(-1, -1));
    }

    void repaintShowsShapesAndMask()
    {
        PLXRenderWidget* w = Make();
        // The black background gives the border around the picture a known colour for the check at
        // (5, 5).
        w->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(0,0,0);}"));
        w->ZoomRawSize();
        w->AddRect(Box(0.25, 0.25, 0.5, 0.5, Qt::red), true, 4097, false);
        // Values a damaged result may carry draw nothing and harm nothing.
        PointShape bad;
        // A NaN coordinate, a line far outside the picture and a huge circle must not break the
        // paint.
        bad.x = std::numeric_limits<double>::quiet_NaN();
        w->AddPoint(bad, true, 4097);
        LineShape far;
        far.x1 = -1e9;
        far.x2 = 1e9;
        far.y1 = far.y2 = 0.9;
        far.color = Qt::green;
        w->AddLine(far, true, 4097);
        w->AddCircle(Ring(0.5, 0.5, 1e7f), true, 4097);
        // A transparent overlay with one blue pixel at (300, 50); 300.25/400 and 50.25/300 land
        // inside that pixel.
        QImage mask(400, 300, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        mask.setPixelColor(300, 50, QColor(0, 0, 255));
        QVERIFY(w->GetDrawEraserWidget()->IsNull());
        w->GetDrawEraserWidget()->ReplaceImage(mask);
        QVERIFY(!w->GetDrawEraserWidget()->IsNull());
        const QImage shot = w->grab().toImage();
        // x = 0.25 is the red box's left edge; its middle stays the picture's grey because the box
        // is drawn unfilled.
        QCOMPARE(shot.pixelColor(w->MapImageToWidget({0.25, 0.5})), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(w->MapImageToWidget({0.5, 0.5})), QColor(40, 40, 40));
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(w->MapImageToWidget({300.25 / 400, 50.25 / 300})), QColor(0, 0, 255));
        // The far line crosses the whole width at y = 0.9 and shows green where it passes x = 0.5.
        QCOMPARE(shot.pixelColor(w->MapImageToWidget({0.5, 0.9})), QColor(Qt::green));
        // Painting into a plain picture takes the direct path: the same pixels.
        QImage direct(w->size(), QImage::Format_RGB32);
        w->render(&direct);
        QCOMPARE(direct.pixelColor(w->MapImageToWidget({0.25, 0.5})), QColor(Qt::red));
        QCOMPARE(direct.pixelColor(w->MapImageToWidget({0.5, 0.5})), QColor(40, 40, 40));
        QCOMPARE(direct.pixelColor(w->MapImageToWidget({0.5, 0.9})), QColor(Qt::green));
        QCOMPARE(direct.pixelColor(5, 5), QColor(Qt::black));
        // A scaled device (high-density screens) goes through the overlay: the same picture, doubled.
        QImage dense(w->size() * 2, QImage::Format_RGB32);
        // A device pixel ratio of 2 doubles every widget point, so the checks use positions times
        // 2.
        dense.setDevicePixelRatio(2);
        w->render(&dense);
        QCOMPARE(dense.pixelColor(w->MapImageToWidget({0.25, 0.5}) * 2), QColor(Qt::red));
        QCOMPARE(dense.pixelColor(w->MapImageToWidget({0.5, 0.5}) * 2), QColor(40, 40, 40));
        QCOMPARE(dense.pixelColor(w->MapImageToWidget({0.5, 0.9}) * 2), QColor(Qt::green));
        // Replacing the overlay with a null image clears it again.
        w->GetDrawEraserWidget()->ReplaceImage(QImage());
        QVERIFY(w->GetDrawEraserWidget()->IsNull());
        // Zoomed: the first paint draws from the frame, the second from its scaled copy.
        w->ZoomFitSize();
        const QImage first = w->grab().toImage();
        const QImage second = w->grab().toImage();
        QCOMPARE(first.pixelColor(w->MapImageToWidget({0.5, 0.5})), QColor(40, 40, 40));
        // The grab drawn from the scaled copy must equal the one drawn from the frame.
        QCOMPARE(second, first);
    }

    void badgesKeepTheirSizeAtAnyZoom()
    {
        PLXRenderWidget* w = Make(); // 200 %
        QImage badge(10, 10, QImage::Format_ARGB32_Premultiplied);
        badge.fill(Qt::magenta);
        StringShape s;
        s.x = 0.5;
        s.y = 0.5;
        s.background = badge;
        // The badge covers 4..13 px right and down from its anchor. At 200 %, a doubled badge
        // would cover 8..27, so +5 would be grey and +16 magenta.
        s.backgroundRect = QRectF(4, 4, 10, 10); // device pixels from (x, y)
        w->SetStrings({s}, true, 4097);
        const QImage shot = w->grab().toImage();
        const QPoint at = w->MapImageToWidget({0.5, 0.5});
        QCOMPARE(shot.pixelColor(at + QPoint(5, 5)), QColor(Qt::magenta));
        QCOMPARE(shot.pixelColor(at + QPoint(13, 13)), QColor(Qt::magenta));
        QCOMPARE(shot.pixelColor(at + QPoint(16, 16)), QColor(40, 40, 40)); // not doubled
        QCOMPARE(shot.pixelColor(at + QPoint(2, 2)), QColor(40, 40, 40));
    }

    void cursorPictures()
    {
        PLXRenderWidget w(nullptr, false);
        QTemporaryDir dir;
        const QString png = dir.filePath("rotate.png");
        QImage pic(16, 16, QImage::Format_ARGB32);
        pic.fill(Qt::red);
        QVERIFY(pic.save(png));
        // A readable file gives a 16 x 16 bitmap cursor. A missing file leaves the move cursor as
        // SizeAllCursor, and the corner cursor with no file set is SizeFDiagCursor.
        w.SetMouseCursorTypeFilePath(MCT_Rotate, png);
        w.SetMouseCursorTypeFilePath(MCT_Move, dir.filePath("missing.png"));
        QCOMPARE(w.CursorFor(MCT_Rotate).shape(), Qt::BitmapCursor);
        QCOMPARE(w.CursorFor(MCT_Rotate).pixmap().size(), QSize(16, 16));
        QCOMPARE(w.CursorFor(MCT_Move).shape(), Qt::SizeAllCursor);
        QCOMPARE(w.CursorFor(MCT_Corner).shape(), Qt::SizeFDiagCursor);
    }

    void paintToImageFromWorkerThreads_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("jpg") << "jpg";
    }
    void paintToImageFromWorkerThreads()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        PLXRenderWidget painter(nullptr, true); // hidden, updates off, like the result painter
        painter.setUpdatesEnabled(false);
        // With no picture set yet, StartPaint2Image fails.
        QVERIFY(!painter.StartPaint2Image(dir.filePath("none." + suffix))); // no picture yet
        // Several saves at once from plain threads, each its own picture, serialised on the widget.
        std::atomic<int> saved{0};
        std::vector<std::thread> jobs;
        for (int i = 0; i < 4; ++i) {
            // Four plain std::thread workers each set their own picture and rectangle, then save.
            // Each captures its index and suffix by value, so file names never collide.
            jobs.emplace_back([&painter, &dir, &saved, i, suffix]() {
                painter.SetPaintImageMode(Picture(320, 240, Qt::black));
                painter.SetRects({Box(0.2, 0.2, 0.6, 0.6, Qt::red)}, true, 4097, false);
                if (painter.StartPaint2Image(dir.filePath(QString("shot%1.%2").arg(i).arg(suffix))))
                    ++saved;
            });
        }
        for (std::thread& j : jobs)
            j.join();
        QCOMPARE(saved.load(), 4);
        QCoreApplication::processEvents(); // the posted repaint request is harmless
        for (int i = 0; i < 4; ++i) {
            const QImage out(dir.filePath(QString("shot%1.%2").arg(i).arg(suffix)));
            QCOMPARE(out.size(), QSize(320, 240));
            // On a 320 px wide picture, x = 64 is the box's left edge at 0.2. The centre (160,
            // 120) lies inside the unfilled box and stays black.
            const QColor edge = out.pixelColor(64, 120), inside = out.pixelColor(160, 120);
            // JPEG blurs a 2 px line: red must still dominate.
            QVERIFY2(edge.red() > 120 && edge.green() < 80 && edge.blue() < 80, qPrintable(edge.name()));
            QVERIFY(inside.red() < 40);
        }
        // A directory that does not exist makes the save fail, and no file is left behind.
        QVERIFY(!painter.StartPaint2Image(dir.filePath("missing/sub/x." + suffix)));
        QVERIFY(!QFile::exists(dir.filePath("missing/sub/x." + suffix)));
    }
};

QTEST_MAIN(TestRenderWidget)
#include "tst_renderwidget.moc"
