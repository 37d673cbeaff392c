// Draws the widget kit's placeholder pictures: wendal_images <output folder>.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Shared grey for the single-colour glyphs; the badges and the shut-down icon use their own
// colours.
const QColor kGlyph(0x4E, 0x59, 0x69);

// Each picture is a square transparent image. draw receives the side length as a double, so shapes
// can be laid out as fractions of it. The result is written as name.png in dir.
void save(const QString& dir, const QString& name, int size, const std::function<void(QPainter&, double)>& draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    p.end();
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Round caps and joins soften line ends, and they let drawPoint make a round dot as wide as the
// pen.
QPen glyphPen(const QColor& c, double w)
{
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Filled disc with a white symbol.
void badge(QPainter& p, double s, const QColor& c, const std::function<void(QPainter&, double)>& symbol)
{
    // The disc is inset by one pixel so its antialiased edge is not cut off by the image border.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    // The symbol's line width scales with the size: a 64-pixel badge gets a pen about 5.8 pixels
    // wide.
    p.setPen(glyphPen(Qt::white, s / 11.0));
    p.setBrush(Qt::NoBrush);
    symbol(p, s);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The output folder defaults to the current directory; mkpath also creates missing parent
    // folders.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    // Title glyphs are 32 pixels and use the same names the title bar loads. Here the bar runs
    // from (8.96, 16) to (23.04, 16).
    save(dir, QStringLiteral("title-min"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawLine(QPointF(s * 0.28, s * 0.5), QPointF(s * 0.72, s * 0.5));
    });
    save(dir, QStringLiteral("title-max"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawRect(QRectF(s * 0.28, s * 0.28, s * 0.44, s * 0.44));
    });
    // A front box plus only the visible outline of the box behind it, so the two outlines do not
    // cross.
    save(dir, QStringLiteral("title-restore"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawRect(QRectF(s * 0.25, s * 0.37, s * 0.38, s * 0.38));
        p.drawPolyline(QPolygonF({QPointF(s * 0.37, s * 0.37), QPointF(s * 0.37, s * 0.25), QPointF(s * 0.75, s * 0.25),
                                  QPointF(s * 0.75, s * 0.63), QPointF(s * 0.63, s * 0.63)}));
    });
    save(dir, QStringLiteral("title-close"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.7));
        p.drawLine(QPointF(s * 0.7, s * 0.3), QPointF(s * 0.3, s * 0.7));
    });
    // Message badges are 64 pixels and are drawn through badge, so they differ only in colour and
    // symbol.
    save(dir, QStringLiteral("msg-success"), 64, [](QPainter& p, double s) {
        badge(p, s, QColor(0x2E, 0xB8, 0x72), [](QPainter& q, double t) {
            q.drawPolyline(QPolygonF({QPointF(t * 0.28, t * 0.52), QPointF(t * 0.44, t * 0.67), QPointF(t * 0.72, t * 0.36)}));
        });
    });
    save(dir, QStringLiteral("msg-information"), 64, [](QPainter& p, double s) {
        badge(p, s, QColor(0x44, 0x7F, 0xE2), [](QPainter& q, double t) {
            q.drawLine(QPointF(t * 0.5, t * 0.45), QPointF(t * 0.5, t * 0.72));
            // With the round-capped badge pen, a single point is drawn as the dot of the "i".
            q.drawPoint(QPointF(t * 0.5, t * 0.29));
        });
    });
    save(dir, QStringLiteral("msg-error"), 64, [](QPainter& p, double s) {
        badge(p, s, QColor(0xE5, 0x48, 0x4D), [](QPainter& q, double t) {
            q.drawLine(QPointF(t * 0.35, t * 0.35), QPointF(t * 0.65, t * 0.65));
            q.drawLine(QPointF(t * 0.65, t * 0.35), QPointF(t * 0.35, t * 0.65));
        });
    });
    save(dir, QStringLiteral("msg-warning"), 64, [](QPainter& p, double s) {
        badge(p, s, QColor(0xF5, 0xA6, 0x23), [](QPainter& q, double t) {
            q.drawLine(QPointF(t * 0.5, t * 0.27), QPointF(t * 0.5, t * 0.56));
            q.drawPoint(QPointF(t * 0.5, t * 0.72));
        });
    });
    save(dir, QStringLiteral("msg-question"), 64, [](QPainter& p, double s) {
        badge(p, s, QColor(0x44, 0x7F, 0xE2), [](QPainter& q, double t) {
            QPainterPath path;
            path.moveTo(t * 0.37, t * 0.38);
            path.cubicTo(t * 0.37, t * 0.2, t * 0.64, t * 0.2, t * 0.64, t * 0.38);
            path.cubicTo(t * 0.64, t * 0.48, t * 0.5, t * 0.49, t * 0.5, t * 0.6);
            q.drawPath(path);
            q.drawPoint(QPointF(t * 0.5, t * 0.74));
        });
    });
    save(dir, QStringLiteral("search"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.42, s * 0.42));
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.78, s * 0.78));
    });
    save(dir, QStringLiteral("folder"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawPolygon(QPolygonF({QPointF(s * 0.18, s * 0.3), QPointF(s * 0.42, s * 0.3), QPointF(s * 0.48, s * 0.38),
                                 QPointF(s * 0.82, s * 0.38), QPointF(s * 0.82, s * 0.74), QPointF(s * 0.18, s * 0.74)}));
    });
    save(dir, QStringLiteral("arrow-down"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.42), QPointF(s * 0.5, s * 0.6), QPointF(s * 0.7, s * 0.42)}));
    });
    save(dir, QStringLiteral("arrow-up"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(kGlyph, 2));
        p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.58), QPointF(s * 0.5, s * 0.4), QPointF(s * 0.7, s * 0.58)}));
    });
    // Red and slightly thicker than the other glyphs.
    save(dir, QStringLiteral("shut-down"), 32, [](QPainter& p, double s) {
        p.setPen(glyphPen(QColor(0xE5, 0x48, 0x4D), 2.4));
        // Angles are in sixteenths of a degree: the arc starts at 125 degrees and spans 290,
        // ending at 55. This leaves a 70-degree gap at the top, centred on 90 degrees, where the
        // stem goes.
        p.drawArc(QRectF(s * 0.22, s * 0.24, s * 0.56, s * 0.56), 125 * 16, 290 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.16), QPointF(s * 0.5, s * 0.48));
    });
    return 0;
}
