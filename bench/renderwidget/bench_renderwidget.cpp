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
#include <QWindow>

#include <algorithm>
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

// repaint() paints only once the window is exposed.
void ShowExposed(QWidget& w)
{
    w.show();
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

class PlainView : public QWidget
{
public:
    QImage frame;
    QRectF target;
    qint64 paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!target.toRect().contains(rect()))
            p.fillRect(rect(), Qt::black);
        p.drawImage(target, frame);
        ++paints;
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

// Frames per second of one view over a slice of time.
template <class Step>
double Rate(double seconds, Step step)
{
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    while (t.elapsed() < qint64(seconds * 1000))
        step(n++);
    return n * 1000.0 / t.elapsed();
}

double Median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The two views take turns in short slices, so that load from elsewhere on the machine hits both
// alike; the medians of the slices are reported.
void Compare(const QVector<QImage>& frames, const QVector<Shapes>& shapes, QSize size, double seconds)
{
    PlainView plain;
    plain.resize(size);
    ShowExposed(plain);
    const double zoom = qMin(double(size.width()) / kW, double(size.height()) / kH);
    plain.target = QRectF((size.width() - kW * zoom) / 2, (size.height() - kH * zoom) / 2, kW * zoom, kH * zoom);

    PLXRenderWidget view(nullptr, false);
    view.resize(size);
    view.SetDisplayType(1);
    ShowExposed(view);

    const int rounds = 10;
    QVector<double> plainRates, viewRates, ratios;
    qint64 plainFrames = 0;
    for (int r = 0; r < rounds; ++r) {
        const double a = Rate(seconds / rounds, [&](qint64 n) {
            plain.frame = frames.at(int(n % frames.size()));
            plain.repaint();
            ++plainFrames;
        });
        const double b = Rate(seconds / rounds, [&](qint64 n) {
            const int i = int(n % frames.size());
            view.SetQImage(frames.at(i));
            const Shapes& s = shapes.at(i);
            view.ClearShapes(false, kLayer);
            view.AddRects(s.rects, false, kLayer, false);
            view.AddCircles(s.circles, false, kLayer);
            view.AddPoints(s.points, false, kLayer);
            view.AddLines(s.lines, false, kLayer);
            view.UpdateRender();
            view.repaint();
        });
        plainRates << a;
        viewRates << b;
        ratios << b / a;
    }
    if (plain.paints < plainFrames)
        std::printf("warning: only %lld of %lld frames painted\n", plain.paints, plainFrames);
    std::printf("view %4d x %4d (zoom %3.0f %%): drawImage %7.1f fps, render widget %7.1f fps, ratio %.2f\n",
                size.width(), size.height(), zoom * 100, Median(plainRates), Median(viewRates), Median(ratios));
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

    std::printf("render widget vs plain drawImage, 1280 x 1024 frames, 200 shapes, %.1f s per view\n", seconds);
    Compare(frames, shapes, QSize(kW, kH), seconds);
    Compare(frames, shapes, QSize(960, 768), seconds);
    return 0;
}
