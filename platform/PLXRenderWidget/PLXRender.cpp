/*
 * Paints a shape scene over a view of a picture, mapping each shape from picture coordinates to
 * device pixels through View. Outline shapes go through Batch. Batch either hands them to a
 * PLXOverlayRaster or queues lines that share a pen into one drawLines call. Fills, arcs, labels
 * and large circles go to the QPainter through Batch::Direct, which first flushes the queue so
 * that drawing order holds. PaintScene draws each layer's annuli, circles, rects, polygons, lines
 * and then points, and draws all strings last so they lie above every shape. PaintShapes runs the
 * same path with smoothing on, to draw the shapes into a picture itself.
 */
#include "PLXRender.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace PLXRender {

// Subtracts the offset and divides by the drawn size, so 0..1 spans the picture: with imageSize
// 200x100, zoom 2 and offset (10, 10), device (210, 110) gives (0.5, 0.5).
QPointF View::Unmap(const QPointF& device) const
{
    const double w = imageSize.width() * zoom, h = imageSize.height() * zoom;
    if (w <= 0 || h <= 0)
        return QPointF();
    return QPointF((device.x() - offset.x()) / w, (device.y() - offset.y()) / h);
}

QPointF RectCentre(const RectShape& r)
{
    return QPointF(r.x + r.w / 2, r.y + r.h / 2);
}

// The corners are turned in pixel space (scaled by s), so a turned box keeps right angles on a
// picture that is not square. Before turning they run top-left, top-right, bottom-right,
// bottom-left; PaintRect relies on d[0]-d[1] being the top edge and d[0]-d[2] a diagonal.
QPolygonF RectCorners(const RectShape& r, const QSizeF& s)
{
    const double W = s.width() > 0 ? s.width() : 1, H = s.height() > 0 ? s.height() : 1;
    const QPointF c(RectCentre(r).x() * W, RectCentre(r).y() * H);
    const double hw = r.w * W / 2, hh = r.h * H / 2;
    const double a = qDegreesToRadians(double(r.angle)), ca = std::cos(a), sa = std::sin(a);
    QPolygonF out;
    const QPointF local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (const QPointF& l : local)
        out << QPointF((c.x() + l.x() * ca - l.y() * sa) / W, (c.y() + l.x() * sa + l.y() * ca) / H);
    return out;
}

RectShape RectWithCentre(const RectShape& r, const QPointF& c)
{
    // Only the position moves; the size, angle and every other field are kept.
    RectShape o = r;
    o.x = c.x() - r.w / 2;
    o.y = c.y() - r.h / 2;
    return o;
}

QColor ShapeColor(const QColor& c, const DefaultShapeParam& style)
{
    // An invalid colour on the shape means the style's outline colour is used.
    return c.isValid() ? c : style.outline;
}

namespace {

// Draws outlines in batches: consecutive segments with the same pen go to the engine in one call,
// which is what keeps a few hundred result shapes cheap per frame.
class Batch
{
public:
    Batch(QPainter& p, const View& v, PLXOverlayRaster* raster)
        : m_p(p)
        , v(v)
        , m_raster(raster)
    {
    }
    ~Batch() { Flush(); }

    static QPen PenFor(const QColor& c, const DefaultShapeParam& style, bool dashed = false)
    {
        // Shapes of a frame mostly share a few pens: the last one made is handed out again (a
        // shared copy) instead of a new pen per shape.
        thread_local QPen last;
        // Thread-local, so each painting thread keeps its own last pen without locking.
        thread_local bool made = false;
        const QColor colour = ShapeColor(c, style);
        const int width = qMax(1, style.lineWidth);
        const Qt::PenStyle line = dashed ? Qt::DashLine : Qt::SolidLine;
        if (made && last.color() == colour && last.width() == width && last.style() == line)
            return last;
        QPen pen(colour, width);
        // Cosmetic, so the width stays in device pixels whatever transform the painter has.
        pen.setCosmetic(true);
        pen.setStyle(line);
        last = pen;
        made = true;
        return pen;
    }

    void Line(const QPen& pen, const QPointF& a, const QPointF& b)
    {
        if (m_raster) {
            // Any pen style other than solid is sent to the raster as dashed.
            m_raster->Line(a, b, Premultiplied(pen), pen.width(), pen.style() != Qt::SolidLine);
            return;
        }
        // A change of pen first draws the queued lines, so lines keep their order and each batch
        // has one pen.
        if (!m_lines.isEmpty() && !(pen == m_pen))
            Flush();
        m_pen = pen;
        const int w = Thick(pen);
        if (w <= 1) {
            m_lines.append(QLineF(a, b));
            return;
        }
        // Without smoothing a thick line is drawn as parallel one-pixel lines a pixel apart across
        // its minor axis: they never overlap, so translucent colours stay even, and one-pixel
        // lines take the engine's fast path instead of the general stroker.
        const bool flat = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
        for (int k = 0; k < w; ++k) {
            // The offsets are centred on the line: w = 3 gives -1, 0, 1, and w = 2 gives -0.5,
            // 0.5.
            const double o = k - (w - 1) / 2.0;
            const QPointF d = flat ? QPointF(0, o) : QPointF(o, 0);
            m_lines.append(QLineF(a + d, b + d));
        }
    }
    // A circle outline, thick ones as concentric one-pixel circles like thick lines.
    void Circle(const QPen& pen, const QPointF& c, double r)
    {
        // The raster returns false for a circle too large for it, and the painter draws that
        // circle instead.
        if (m_raster && m_raster->Circle(c, r, Premultiplied(pen), pen.width()))
            return;
        const int w = Thick(pen);
        if (w <= 1) {
            Direct(pen, nullptr).drawEllipse(c, r, r);
            return;
        }
        QPainter& p = Direct(Thin(pen), nullptr);
        for (int k = 0; k < w; ++k) {
            const double rk = r + k - (w - 1) / 2.0;
            // Inner rings of a thick pen on a small radius can reach zero or below and are
            // skipped.
            if (rk > 0)
                p.drawEllipse(c, rk, rk);
        }
    }
    void Outline(const QPen& pen, const QPolygonF& d)
    {
        // The last point joins back to the first, so the outline is closed; a one-point polygon
        // gives one zero-length line.
        for (int i = 0; i < d.size(); ++i)
            Line(pen, d[i], d[(i + 1) % d.size()]);
    }
    // The painter for a shape drawn on its own, with pen and brush set.
    QPainter& Direct(const QPen& pen, const DefaultShapeParam* fillStyle)
    {
        // Queued lines are drawn first so they stay below this shape, and the raster is told that
        // the painter drew something it must account for.
        Flush();
        if (m_raster)
            m_raster->MarkAllDirty();
        m_p.setPen(pen);
        if (fillStyle && fillStyle->filled && fillStyle->fill.isValid())
            m_p.setBrush(fillStyle->fill);
        else
            m_p.setBrush(Qt::NoBrush);
        return m_p;
    }
    void Flush()
    {
        if (m_lines.isEmpty())
            return;
        // Queued thick lines were already split into one-pixel copies in Line, so they are drawn
        // with width 1.
        m_p.setPen(Thick(m_pen) > 1 ? Thin(m_pen) : m_pen);
        m_p.drawLines(m_lines);
        m_lines.clear();
    }
    static bool Filled(const DefaultShapeParam& style) { return style.filled && style.fill.isValid(); }
    // Width to draw as one-pixel strokes, 1 when the pen is drawn as it is.
    int Thick(const QPen& pen) const { return v.antialias ? 1 : qMax(1, pen.width()); }
    static QRgb Premultiplied(const QPen& pen) { return qPremultiply(pen.color().rgba()); }
    static QPen Thin(QPen pen)
    {
        pen.setWidth(1);
        return pen;
    }

    QPainter& m_p;
    const View& v;

private:
    PLXOverlayRaster* m_raster;
    QPen m_pen;
    QVector<QLineF> m_lines;
};

// Qt's arcs count counter-clockwise; ours clockwise on screen.
void AddArc(QPainterPath& path, const QPointF& c, double r, double startDeg, double spanDeg, bool moveTo)
{
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (moveTo)
        path.arcMoveTo(box, -startDeg);
    // Both angles are negated to turn clockwise angles into Qt's counter-clockwise ones: start 90,
    // span 45 becomes -90, -45.
    path.arcTo(box, -startDeg, -spanDeg);
}

void PaintPoint(Batch& b, const PLXShapeItem<PointShape>& it)
{
    const PointShape& s = it.shape;
    const QPointF c = b.v.Map(s.x, s.y);
    const QPen pen = Batch::PenFor(s.color, it.style);
    // The arm length grows with size: size 0 gives 4 pixels and size 1 gives 12.
    const double h = 4.0 + 8.0 * double(s.size);
    if (s.pointType == 1) {
        // Direction marker: a short arrow along the angle.
        const double a = qDegreesToRadians(double(s.angle));
        const QPointF d(std::cos(a), std::sin(a)), n(-d.y(), d.x());
        const QPointF tip = c + d * (3 * h);
        // The shaft runs from h behind the point to 3h ahead of it; two head strokes go back h
        // from the tip and h/2 to each side, and a crossbar of length 2h passes through the point.
        b.Line(pen, c - d * h, tip);
        b.Line(pen, tip, tip - d * h + n * (h / 2));
        b.Line(pen, tip, tip - d * h - n * (h / 2));
        b.Line(pen, c - n * h, c + n * h);
        return;
    }
    b.Line(pen, QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    b.Line(pen, QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    // optionInt 4 adds a circle of 0.7 of the arm length around the cross.
    if (s.optionInt == 4)
        b.Circle(pen, c, h * 0.7);
}

void PaintLine(Batch& b, const PLXShapeItem<LineShape>& it)
{
    const LineShape& s = it.shape;
    if (!s.isValid())
        return;
    const QPen pen = Batch::PenFor(s.color, it.style, s.flags[2] != 0);
    const QPointF p1 = b.v.Map(s.x1, s.y1), p2 = b.v.Map(s.x2, s.y2);
    b.Line(pen, p1, p2);
    // lineForm 2 adds end ticks 5 device pixels to each side, at right angles to the line; a
    // zero-length line gets none, because it has no direction.
    if (s.lineForm == 2) {
        const QPointF d = p2 - p1;
        const double len = std::hypot(d.x(), d.y());
        if (len > 0) {
            const QPointF n(-d.y() / len * 5, d.x() / len * 5);
            b.Line(pen, p1 - n, p1 + n);
            b.Line(pen, p2 - n, p2 + n);
        }
    }
}

void PaintCircle(Batch& b, const PLXShapeItem<CircleShape>& it)
{
    const CircleShape& s = it.shape;
    const QPointF c = b.v.Map(s.cx, s.cy);
    const double r = b.v.Length(double(s.radius));
    const QPen pen = Batch::PenFor(s.color, it.style);
    if (!s.arcStart.isNull() && !s.arcEnd.isNull()) {
        const QPointF a = b.v.Map(s.arcStart) - c, e = b.v.Map(s.arcEnd) - c;
        const double sa = qRadiansToDegrees(std::atan2(a.y(), a.x()));
        double span = qRadiansToDegrees(std::atan2(e.y(), e.x())) - sa;
        // The span is brought into (-180, 180] so the arc takes the shorter way: start 170 and end
        // -170 give -340, which becomes 20.
        while (span > 180)
            span -= 360;
        while (span <= -180)
            span += 360;
        QPainterPath path;
        AddArc(path, c, r, sa, span, true);
        b.Direct(pen, nullptr).drawPath(path);
        return;
    }
    if (Batch::Filled(it.style))
        b.Direct(pen, &it.style).drawEllipse(c, r, r);
    else
        b.Circle(pen, c, r);
}

void PaintAnnulus(Batch& b, const PLXShapeItem<AnnulusShape>& it)
{
    const AnnulusShape& s = it.shape;
    const QPointF c = b.v.Map(s.cx, s.cy);
    const double ri = b.v.Length(double(s.innerRadius)), ro = b.v.Length(double(s.outerRadius));
    const double span = double(s.endAngle) - double(s.startAngle);
    QPainter& p = b.Direct(Batch::PenFor(s.color, it.style), &it.style);
    // A zero span or a span of a full turn or more is drawn as two whole rings.
    if (span >= 360 || span <= -360 || span == 0) {
        if (Batch::Filled(it.style)) {
            QPainterPath path;
            // QPainterPath fills with the odd-even rule by default, so the inner circle is cut out
            // as a hole.
            path.addEllipse(c, ro, ro);
            path.addEllipse(c, ri, ri);
            p.drawPath(path);
        } else {
            b.Circle(p.pen(), c, ro);
            b.Circle(p.pen(), c, ri);
        }
        return;
    }
    QPainterPath path;
    // The outer arc runs forward and the inner arc back, and closing the path joins them into one
    // band that Direct's brush fills when the style is filled.
    AddArc(path, c, ro, s.startAngle, span, true);
    AddArc(path, c, ri, s.startAngle + span, -span, false);
    path.closeSubpath();
    p.drawPath(path);
}

void PaintRect(Batch& b, const PLXShapeItem<RectShape>& it)
{
    const RectShape& s = it.shape;
    const QPolygonF f = RectCorners(s, b.v.imageSize);
    QPolygonF d;
    for (const QPointF& q : f)
        d << b.v.Map(q);
    const QPen pen = Batch::PenFor(s.color, it.style);
    if (Batch::Filled(it.style))
        b.Direct(pen, &it.style).drawPolygon(d);
    else
        b.Outline(pen, d);
    if (s.flags[1] && s.angle != 0) {
        // Orientation tick on the top edge of a turned box.
        const QPointF mid = (d[0] + d[1]) / 2, ctr = (d[0] + d[2]) / 2;
        // The tick points outward from the middle of the top edge, with a length of 15% of the
        // distance from the centre to that point.
        b.Line(pen, mid, mid + (mid - ctr) * 0.15);
    }
    if (!s.label.isEmpty()) {
        QPainter& p = b.Direct(pen, nullptr);
        QFont font = p.font();
        font.setPixelSize(14);
        p.setFont(font);
        // The label sits just above and right of the first corner, in a 14-pixel font.
        p.drawText(d[0] + QPointF(2, -4), s.label);
    }
}

void PaintPolygon(Batch& b, const PLXShapeItem<PolygonShape>& it)
{
    QPolygonF d;
    for (const QPointF& q : it.shape.points)
        d << b.v.Map(q);
    if (d.isEmpty())
        return;
    const QPen pen = Batch::PenFor(it.shape.color, it.style);
    if (Batch::Filled(it.style))
        b.Direct(pen, &it.style).drawPolygon(d);
    else
        b.Outline(pen, d);
}

// How far a block must move to lie inside [low, high] along one axis; a block larger than the
// room keeps its start at low.
double ShiftInside(double start, double end, double low, double high)
{
    double shift = 0;
    // Example: start 90, end 120 in [0, 100] gives -20; start -10, end 150 first gives -50, which
    // would leave the start at -60, so the shift becomes 10 and the block starts at low.
    if (end > high)
        shift = high - end;
    if (start + shift < low)
        shift = low - start;
    return shift;
}

QFont StringFont(const StringShape& s, const QFont& base)
{
    QFont font = base;
    if (!s.family.isEmpty())
        font.setFamily(s.family);
    // A size of 0 or below falls back to 16 pixels, and a negative weight keeps the base font's
    // weight.
    font.setPixelSize(s.pixelSize > 0 ? s.pixelSize : 16);
    if (s.weight >= 0)
        font.setWeight(s.weight);
    return font;
}

void PaintString(QPainter& p, const PLXShapeItem<StringShape>& it, const View& v)
{
    const StringShape& s = it.shape;
    const QPointF at = StringAnchor(s, v, p.font());
    if (!s.background.isNull()) {
        QRectF back = s.backgroundRect;
        if (back.isEmpty())
            back = QRectF(QPointF(0, 0), QSizeF(s.background.size()));
        // The background is drawn at the anchor, before and therefore under the text.
        p.drawImage(back.translated(at), s.background);
    }
    if (s.text.isEmpty())
        return;
    const QFont font = StringFont(s, p.font());
    p.setFont(font);
    p.setPen(ShapeColor(s.color, it.style));
    const QFontMetricsF fm(font);
    const QPointF topLeft = at + s.textOffset;
    const QStringList lines = s.text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(topLeft + QPointF(0, fm.ascent() + i * fm.lineSpacing()), lines.at(i));
}

} // namespace

QRectF StringBlock(const StringShape& s, const QFont& base)
{
    QRectF block;
    if (!s.background.isNull())
        block = s.backgroundRect.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(s.background.size())) : s.backgroundRect;
    if (s.text.isEmpty())
        return block;
    const QFontMetricsF fm(StringFont(s, base));
    const QStringList lines = s.text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    // Its height is one font height plus one line spacing for each further line: three lines give
    // 2 * lineSpacing + height.
    return block.united(QRectF(s.textOffset, QSizeF(width, (lines.size() - 1) * fm.lineSpacing() + fm.height())));
}

QPointF StringAnchor(const StringShape& s, const View& v, const QFont& base)
{
    QPointF at = v.Map(s.x, s.y);
    if (v.imageSize.isEmpty())
        return at;
    // Text keeps its pixel size whatever the zoom: near the picture's edges it is moved in, so it
    // never runs past the picture (cut off in the view and in saved pictures).
    const QRectF block = StringBlock(s, base).translated(at);
    // Map(0, 0) and Map(1, 1) give the picture's corners in device pixels, and the block is
    // shifted to fit between them.
    const QRectF picture(v.Map(0, 0), v.Map(1, 1));
    return at + QPointF(ShiftInside(block.left(), block.right(), picture.left(), picture.right()),
                        ShiftInside(block.top(), block.bottom(), picture.top(), picture.bottom()));
}

void PaintScene(QPainter& p, const PLXShapeScene& scene, const View& v, PLXOverlayRaster* raster)
{
    // The raster draws only unsmoothed one-pixel strokes, so smoothing sends everything to the
    // painter.
    if (v.antialias)
        raster = nullptr;
    if (v.imageSize.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, v.antialias);
    {
        // The Batch lives in its own scope so that its destructor draws any queued lines before
        // the strings are painted.
        Batch b(p, v, raster);
        for (const PLXShapeLayer& l : scene.layers) {
            for (const auto& it : l.annuli)
                PaintAnnulus(b, it);
            for (const auto& it : l.circles)
                PaintCircle(b, it);
            for (const auto& it : l.rects)
                PaintRect(b, it);
            for (const auto& it : l.polygons)
                PaintPolygon(b, it);
            for (const auto& it : l.lines)
                PaintLine(b, it);
            for (const auto& it : l.points)
                PaintPoint(b, it);
            // Flushing at the end of each layer keeps one layer's lines below the next layer's
            // shapes.
            b.Flush();
        }
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PLXShapeLayer& l : scene.layers)
        for (const auto& it : l.strings) {
            // Strings are always drawn by the painter, so the raster is told it cannot assume that
            // only it drew.
            if (raster)
                raster->MarkAllDirty();
            PaintString(p, it, v);
        }
    p.restore();
}

bool PaintShapes(QImage& target, const PLXShapeScene& scene)
{
    if (target.isNull())
        return false;
    // QPainter cannot open indexed or grey images; paint on a colour copy then.
    const bool direct = target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32
        || target.format() == QImage::Format_ARGB32_Premultiplied || target.format() == QImage::Format_RGB888;
    // A picture with alpha becomes ARGB32 and any other becomes RGB32, and the converted copy
    // replaces the caller's picture.
    if (!direct)
        target = target.convertToFormat(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&target);
    // If the painter could not open the picture, nothing is drawn and the caller gets false.
    if (!p.isActive())
        return false;
    View v;
    v.imageSize = QSizeF(target.size());
    // Smoothing on means the scene is drawn through the painter alone, since PaintScene drops the
    // raster when smoothing is set.
    v.antialias = true;
    PaintScene(p, scene, v);
    return true;
}

} // namespace PLXRender
