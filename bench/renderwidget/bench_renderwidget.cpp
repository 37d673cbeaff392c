// Frames per second of the render widget: SetQImage of a 1280 x 1024 frame, its 200 result
// shapes replaced on the result layer, one synchronous repaint; against a widget that only
// draws the same frames with QPainter::drawImage into the same area. Both at the widget's
// actual size (zoom 100 %) and fitted into a smaller view (zoom 75 %).
//
//   QT_QPA_PLATFORM=offscreen bench_renderwidget [seconds per measurement, default 2]

#include "PLXRenderWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QVector>

#include <cstdio>

namespace {

constexpr int kW = 1280, kH = 1024, kLayer = 4097;

QVector<QImage> Frames()
{
    QVector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        QImage img(kW, kH, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(30 + i * 10, 30, 40));
        p.setBrush(QColor(180, 180, 190));
        for (int k = 0; k < 20; ++k)
            p.drawEllipse(QPoint((k * 97 + i * 13) % kW, (k * 53 + i * 29) % kH), 40, 40);
        frames << img;
    }
    return frames;
}

class PlainView : public QWidget
{
public:
    QImage frame;
    QRectF target;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.drawImage(target, frame);
    }
};

struct Shapes
{
    QVector<RectShape> rects;
    QVector<CircleShape> circles;
    QVector<PointShape> points;
    QVector<LineShape> lines;
};

// 200 result shapes, moved a little per frame like a live result.
Shapes MakeShapes(int frame)
{
    Shapes s;
    const double d = (frame % 10) * 0.002;
    for (int i = 0; i < 80; ++i) {
        RectShape r;
        r.x = (i % 10) * 0.1 + d;
        r.y = (i / 10) * 0.12 + d;
        r.w = 0.06;
        r.h = 0.05;
        r.angle = float(i * 4);
        r.flags[1] = 1;
        r.color = QColor(13, 225, 13, 127);
        s.rects << r;
    }
    for (int i = 0; i < 60; ++i) {
        CircleShape c;
        c.cx = (i % 10) * 0.1 + 0.05 + d;
        c.cy = (i / 10) * 0.15 + 0.05;
        c.radius = 0.02f;
        c.color = QColor(255, 0, 0, 127);
        s.circles << c;
    }
    for (int i = 0; i < 40; ++i) {
        PointShape p;
        p.x = (i % 8) * 0.12 + 0.03;
        p.y = (i / 8) * 0.19 + 0.03 + d;
        p.color = Qt::green;
        s.points << p;
    }
    for (int i = 0; i < 20; ++i) {
        LineShape l;
        l.x1 = 0.05 * i;
        l.y1 = 0.0 + d;
        l.x2 = 0.05 * i + 0.04;
        l.y2 = 1.0 - d;
        l.color = Qt::yellow;
        s.lines << l;
    }
    return s;
}

double PlainRate(const QVector<QImage>& frames, QSize size, double seconds)
{
    PlainView v;
    v.resize(size);
    v.show();
    const double zoom = qMin(double(size.width()) / kW, double(size.height()) / kH);
    v.target = QRectF((size.width() - kW * zoom) / 2, (size.height() - kH * zoom) / 2, kW * zoom, kH * zoom);
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    while (t.elapsed() < qint64(seconds * 1000)) {
        v.frame = frames.at(int(n % frames.size()));
        v.repaint();
        ++n;
    }
    return n * 1000.0 / t.elapsed();
}

double WidgetRate(const QVector<QImage>& frames, const QVector<Shapes>& shapes, QSize size, double seconds)
{
    PLXRenderWidget w(nullptr, false);
    w.resize(size);
    w.SetDisplayType(1);
    w.show();
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    while (t.elapsed() < qint64(seconds * 1000)) {
        const int i = int(n % frames.size());
        w.SetQImage(frames.at(i));
        const Shapes& s = shapes.at(i);
        w.ClearShapes(false, kLayer);
        w.AddRects(s.rects, false, kLayer, false);
        w.AddCircles(s.circles, false, kLayer);
        w.AddPoints(s.points, false, kLayer);
        w.AddLines(s.lines, false, kLayer);
        w.UpdateRender();
        w.repaint();
        ++n;
    }
    return n * 1000.0 / t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? qMax(0.2, atof(argv[1])) : 2.0;
    const QVector<QImage> frames = Frames();
    QVector<Shapes> shapes;
    for (int i = 0; i < frames.size(); ++i)
        shapes << MakeShapes(i);

    std::printf("render widget vs plain drawImage, 1280 x 1024 frames, 200 shapes, %.1f s each\n", seconds);
    for (const QSize size : {QSize(kW, kH), QSize(960, 768)}) {
        const double plain = PlainRate(frames, size, seconds);
        const double widget = WidgetRate(frames, shapes, size, seconds);
        std::printf("view %4d x %4d: drawImage %7.1f fps, render widget %7.1f fps, ratio %.2f\n", size.width(),
                    size.height(), plain, widget, widget / plain);
    }
    return 0;
}
