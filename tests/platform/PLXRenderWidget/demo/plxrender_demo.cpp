// Shapes over a picture; the buttons arm mouse drawing on the edit layer.
//   plxrender_demo            shows it until closed
//   plxrender_demo out.png    also writes a picture of the window once shown, then quits
#include "DemoDisplay.h"
#include "PLXRenderWidget.h"
#include "QHistogramGraphic.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Layer ids passed as the last argument of the Add calls: computed results go on kResults, and the
// movable region goes on kEdit, which is also set as the current edit type.
constexpr int kResults = 4097;
constexpr int kEdit = 4098;

// Draws the picture the result shapes are laid over: a dark diagonal gradient with twelve discs in
// a 4 by 3 grid, with centres 300 px apart across and 320 px down and a radius that grows by 3 px
// per disc from 60.
QImage Scene(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(70, 70, 76));
    g.setColorAt(1, QColor(25, 25, 30));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor(140 + i * 8, 140 + i * 6, 150));
        p.drawEllipse(QPointF(120 + (i % 4) * 300, 180 + (i / 4) * 320), 60 + i * 3, 60 + i * 3);
    }
    return img;
}

// Rounded 96 by 40 tile on a transparent background, used as a text label's backdrop.
QImage Badge(const QColor& c)
{
    QImage img(96, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 96, 40), 8, 8);
    return img;
}

void AddResults(PLXRenderWidget& view)
{
    const QColor ok(0x0D, 0xE1, 0x0D, 200), ng(0xFF, 0, 0, 200);
    QVector<RectShape> rects;
    QVector<CircleShape> circles;
    QVector<PointShape> points;
    // Mirrors the grid of Scene, converting pixel centres to fractions of the 1280 by 1024
    // picture; for i = 5 the centre is (420/1280, 500/1024) = (0.328, 0.488), and the radius is
    // divided by the width only.
    for (int i = 0; i < 12; ++i) {
        const double cx = (120 + (i % 4) * 300) / 1280.0, cy = (180 + (i / 4) * 320) / 1024.0;
        CircleShape c;
        c.cx = cx;
        c.cy = cy;
        c.radius = float((60 + i * 3) / 1280.0);
        // Disc 6 (i = 5) is marked in the failing colour, and its rectangle and point take the
        // same colour.
        c.color = i == 5 ? ng : ok;
        circles << c;
        RectShape r;
        r.w = 0.14;
        r.h = 0.16;
        // x and y are the top-left corner, so half the size is subtracted to centre the 0.14 by
        // 0.16 box on the disc.
        r.x = cx - r.w / 2;
        r.y = cy - r.h / 2;
        r.angle = float(i * 7);
        r.flags[1] = 1;
        r.color = c.color;
        r.label = QString::number(i + 1);
        rects << r;
        PointShape pt;
        pt.x = cx;
        pt.y = cy;
        pt.color = c.color;
        // Every third point (i = 0, 3, 6, 9) uses point type 1, and the rest use 0.
        pt.pointType = i % 3 == 0 ? 1 : 0;
        pt.angle = float(i * 30);
        points << pt;
    }
    view.AddRects(rects, false, kResults, false);
    view.AddCircles(circles, false, kResults);
    view.AddPoints(points, false, kResults);

    AnnulusShape a;
    a.cx = 0.5;
    a.cy = 0.5;
    a.innerRadius = 0.05f;
    a.outerRadius = 0.09f;
    a.startAngle = 30;
    a.endAngle = 300;
    a.color = QColor(0x44, 0x7F, 0xE2);
    view.AddAnnulus(a, false, kResults);

    // Both lines and the arc share the point (0.08, 0.9), so they draw an angle with an arc at its
    // vertex.
    LineShape l1, l2;
    l1.x1 = 0.08, l1.y1 = 0.9, l1.x2 = 0.45, l1.y2 = 0.8;
    l2.x1 = 0.08, l2.y1 = 0.9, l2.x2 = 0.4, l2.y2 = 0.97;
    l1.color = l2.color = QColor(Qt::yellow);
    l2.flags[2] = 1; // construction line
    l1.lineForm = 2;
    view.AddLines({l1, l2}, false, kResults);
    CircleShape arc;
    arc.cx = 0.08;
    arc.cy = 0.9;
    arc.radius = 0.04f;
    arc.arcStart = QPointF(0.12, 0.89);
    arc.arcEnd = QPointF(0.12, 0.91);
    arc.color = Qt::yellow;
    view.AddCircle(arc, false, kResults);

    PolygonShape poly;
    poly.points = {{0.62, 0.72}, {0.78, 0.7}, {0.84, 0.86}, {0.7, 0.95}, {0.6, 0.86}};
    poly.color = QColor(0xFF, 0xA5, 0x00);
    view.AddPolygon(poly, false, kResults);

    StringShape badge;
    badge.background = Badge(QColor(0x0D, 0xB1, 0x0D));
    // The backdrop rectangle matches the badge image's 96 by 40 size, and textOffset places "OK"
    // inside it.
    badge.backgroundRect = QRectF(8, 8, 96, 40);
    badge.text = QStringLiteral("OK");
    badge.pixelSize = 24;
    badge.weight = QFont::Bold;
    badge.color = Qt::white;
    badge.textOffset = QPointF(38, 12);
    StringShape text;
    text.x = 0.42;
    text.y = 0.30;
    text.text = QStringLiteral("Area: 1532 px\nScore: 0.97");
    text.color = QColor(0xFF, 0xA5, 0x00);
    // The first string is placed by its backdrop rectangle, the second by fractional x and y like
    // the other shapes.
    view.SetStrings({badge, text}, false, kResults);
}

} // namespace

int main(int argc, char** argv)
{
    // Called with the raw arguments before the QApplication is built.
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Render widget"));
    window.setStyleSheet(QStringLiteral("QWidget{background:#26282C;color:#E0E0E0;}"
                                        "QPushButton{background:#3A3D42;border:1px solid #50545A;padding:4px 10px;}"
                                        "QPushButton:checked{background:#447FE2;}"));
    auto* top = new QVBoxLayout(&window);
    top->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    top->addLayout(bar);
    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);

    auto* view = new PLXRenderWidget(&window, false);
    view->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(0,0,0);}"));
    view->setMinimumSize(320, 240);
    // Zoom is limited to between 0.1 and 8 times, with image dragging and rectangle adjustment
    // switched on, before the picture and shapes are added.
    view->SetDisplayType(1);
    view->SetImageZoomRange(0.1f, 8.0f);
    view->SetDragImageAvailable(true);
    view->SetAdjustRectEnable(true);
    view->SetCurrentEditType(kEdit);
    view->SetQImage(Scene(1280, 1024));
    AddResults(*view);
    // A region the person can move, turn and resize on the edit layer.
    RectShape roi;
    roi.x = 0.36;
    roi.y = 0.62;
    roi.w = 0.22;
    roi.h = 0.12;
    roi.angle = -12;
    roi.flags[1] = 1;
    roi.color = QColor(0x44, 0x7F, 0xE2);
    // Added with the same layer id that SetCurrentEditType received, so this rectangle, unlike the
    // results, is the one the mouse can edit.
    view->AddRect(roi, true, kEdit, true);
    body->addWidget(view, 1);

    auto* side = new QVBoxLayout;
    body->addLayout(side);
    auto* hist = new QHistogramGraphic(&window);
    hist->setFixedSize(220, 160);
    QMap<int, int> bins;
    for (int k = 0; k <= 64; ++k)
        bins[k] = int(40 + 35 * std::sin(k / 6.0) + k / 2);
    hist->SetValues(bins);
    hist->SetDisplayRange(0, 64);
    hist->SetValueRangeMin(0);
    hist->SetValueRangeMax(100);
    // The green edges start at bins 18 and 44; dragging them emits SigValidRangeChanged, which is
    // shown in the label below.
    hist->SetValidRange(18, 44);
    side->addWidget(new QLabel(QStringLiteral("Histogram (drag the green edges)")));
    side->addWidget(hist);
    auto* info = new QLabel(QStringLiteral("X: -- Y: --"));
    auto* last = new QLabel(QStringLiteral("Draw with the buttons above."));
    last->setWordWrap(true);
    side->addWidget(info);
    side->addWidget(last);
    side->addStretch(1);

    // Each button arms one drawing shape; "Adjust" maps to DZS_None and starts checked.
    const struct { const char* text; DrawZoomShape shape; } kinds[] = {
        {"Point", DZS_Point}, {"Line", DZS_Line}, {"Rectangle", DZS_Rect}, {"Rotated rectangle", DZS_RotRect},
        {"Circle", DZS_Circle}, {"Annulus", DZS_Annulus}, {"Polygon", DZS_Polygon}, {"Adjust", DZS_None}};
    QList<QPushButton*> kindButtons;
    for (const auto& k : kinds) {
        auto* b = new QPushButton(QString::fromLatin1(k.text));
        b->setCheckable(true);
        // Auto-exclusive checkable buttons with one parent behave as a radio group, so only one
        // shape button stays checked.
        b->setAutoExclusive(true);
        b->setChecked(k.shape == DZS_None);
        // Copied so that the lambda captures the shape by value rather than a reference to the
        // loop variable.
        const DrawZoomShape shape = k.shape;
        QObject::connect(b, &QPushButton::clicked, view, [view, shape]() { view->SetMouseDrawShape(shape); });
        bar->addWidget(b);
    }
    bar->addStretch(1);
    const struct { const char* text; void (PLXRenderWidget::*slot)(); } zooms[] = {
        {"Zoom in", &PLXRenderWidget::ZoomIn}, {"Zoom out", &PLXRenderWidget::ZoomOut},
        {"Fit", &PLXRenderWidget::ZoomFitSize}, {"100 %", &PLXRenderWidget::ZoomRawSize}};
    for (const auto& z : zooms) {
        auto* b = new QPushButton(QString::fromLatin1(z.text));
        // Member function pointers are connected directly, so each button calls its zoom slot on
        // the view.
        QObject::connect(b, &QPushButton::clicked, view, z.slot);
        bar->addWidget(b);
    }

    QObject::connect(view, &PLXRenderWidget::SigMouseInImagePosChanged, info, [info](QPoint p) {
        // A negative x shows dashes, which is how this handler treats a position outside the
        // image.
        info->setText(p.x() >= 0 ? QStringLiteral("X: %1 Y: %2").arg(p.x()).arg(p.y()) : QStringLiteral("X: -- Y: --"));
    });
    QObject::connect(view, &PLXRenderWidget::SigShapeChanged, last, [last](int kind, int index) {
        last->setText(QStringLiteral("Shape kind %1, index %2 changed").arg(kind).arg(index));
    });
    QObject::connect(hist, &QHistogramGraphic::SigValidRangeChanged, last, [last](int a, int b) {
        last->setText(QStringLiteral("Range %1..%2").arg(a).arg(b));
    });

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Fills the primary screen's available area, so a saved picture has that size.
    window.setGeometry(screen);
    window.show();

    if (argc > 1) {
        const QString out = QString::fromLocal8Bit(argv[1]);
        // The 500 ms delay lets the window appear and lay out before the grab; capturing the
        // window by reference holds because app.exec keeps main's frame alive until quit.
        QTimer::singleShot(500, &window, [&window, out]() {
            window.grab().save(out);
            QApplication::quit();
        });
    }
    return app.exec();
}
