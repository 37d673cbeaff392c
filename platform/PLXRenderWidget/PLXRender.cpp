#include "PLXRender.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace PLXRender {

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
    RectShape o = r;
    o.x = c.x() - r.w / 2;
    o.y = c.y() - r.h / 2;
    return o;
}

QColor ShapeColor(const QColor& c, const DefaultShapeParam& style)
{
    return c.isValid() ? c : style.outline;
}

namespace {

QPen PenFor(const QColor& c, const DefaultShapeParam& style, bool dashed = false)
{
    QPen pen(ShapeColor(c, style), qMax(1, style.lineWidth));
    pen.setCosmetic(true);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    return pen;
}

void SetBrush(QPainter& p, const DefaultShapeParam& style)
{
    if (style.filled && style.fill.isValid())
        p.setBrush(style.fill);
    else
        p.setBrush(Qt::NoBrush);
}

// Qt's arcs count counter-clockwise; ours clockwise on screen.
void AddArc(QPainterPath& path, const QPointF& c, double r, double startDeg, double spanDeg, bool moveTo)
{
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (moveTo)
        path.arcMoveTo(box, -startDeg);
    path.arcTo(box, -startDeg, -spanDeg);
}

void PaintPoint(QPainter& p, const PLXShapeItem<PointShape>& it, const View& v)
{
    const PointShape& s = it.shape;
    const QPointF c = v.Map(s.x, s.y);
    p.setPen(PenFor(s.color, it.style));
    p.setBrush(Qt::NoBrush);
    const double h = 4.0 + 8.0 * double(s.size);
    if (s.pointType == 1) {
        // Direction marker: a short arrow along the angle.
        const double a = qDegreesToRadians(double(s.angle));
        const QPointF d(std::cos(a), std::sin(a)), n(-d.y(), d.x());
        const QPointF tip = c + d * (3 * h);
        p.drawLine(c - d * h, tip);
        p.drawLine(tip, tip - d * h + n * (h / 2));
        p.drawLine(tip, tip - d * h - n * (h / 2));
        p.drawLine(c - n * h, c + n * h);
        return;
    }
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    if (s.optionInt == 4)
        p.drawEllipse(c, h * 0.7, h * 0.7);
}

void PaintLine(QPainter& p, const PLXShapeItem<LineShape>& it, const View& v)
{
    const LineShape& s = it.shape;
    if (!s.isValid())
        return;
    p.setPen(PenFor(s.color, it.style, s.flags[2] != 0));
    const QPointF a = v.Map(s.x1, s.y1), b = v.Map(s.x2, s.y2);
    p.drawLine(a, b);
    if (s.lineForm == 2) {
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        if (len > 0) {
            const QPointF n(-d.y() / len * 5, d.x() / len * 5);
            p.drawLine(a - n, a + n);
            p.drawLine(b - n, b + n);
        }
    }
}

void PaintCircle(QPainter& p, const PLXShapeItem<CircleShape>& it, const View& v)
{
    const CircleShape& s = it.shape;
    const QPointF c = v.Map(s.cx, s.cy);
    const double r = v.Length(double(s.radius));
    p.setPen(PenFor(s.color, it.style));
    if (!s.arcStart.isNull() && !s.arcEnd.isNull()) {
        const QPointF a = v.Map(s.arcStart) - c, b = v.Map(s.arcEnd) - c;
        const double sa = qRadiansToDegrees(std::atan2(a.y(), a.x()));
        double span = qRadiansToDegrees(std::atan2(b.y(), b.x())) - sa;
        while (span > 180)
            span -= 360;
        while (span <= -180)
            span += 360;
        QPainterPath path;
        AddArc(path, c, r, sa, span, true);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    SetBrush(p, it.style);
    p.drawEllipse(c, r, r);
}

void PaintAnnulus(QPainter& p, const PLXShapeItem<AnnulusShape>& it, const View& v)
{
    const AnnulusShape& s = it.shape;
    const QPointF c = v.Map(s.cx, s.cy);
    const double ri = v.Length(double(s.innerRadius)), ro = v.Length(double(s.outerRadius));
    double span = double(s.endAngle) - double(s.startAngle);
    p.setPen(PenFor(s.color, it.style));
    SetBrush(p, it.style);
    QPainterPath path;
    if (span >= 360 || span <= -360 || span == 0) {
        path.addEllipse(c, ro, ro);
        path.addEllipse(c, ri, ri);
    } else {
        AddArc(path, c, ro, s.startAngle, span, true);
        AddArc(path, c, ri, s.startAngle + span, -span, false);
        path.closeSubpath();
    }
    p.drawPath(path);
}

void PaintRect(QPainter& p, const PLXShapeItem<RectShape>& it, const View& v)
{
    const RectShape& s = it.shape;
    const QPolygonF f = RectCorners(s, v.imageSize);
    QPolygonF d;
    for (const QPointF& q : f)
        d << v.Map(q);
    p.setPen(PenFor(s.color, it.style));
    SetBrush(p, it.style);
    p.drawPolygon(d);
    if (s.flags[1] && s.angle != 0) {
        // Orientation tick on the top edge of a turned box.
        const QPointF mid = (d[0] + d[1]) / 2, ctr = (d[0] + d[2]) / 2;
        p.drawLine(mid, mid + (mid - ctr) * 0.15);
    }
    if (!s.label.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(14);
        p.setFont(font);
        p.drawText(d[0] + QPointF(2, -4), s.label);
    }
}

void PaintPolygon(QPainter& p, const PLXShapeItem<PolygonShape>& it, const View& v)
{
    QPolygonF d;
    for (const QPointF& q : it.shape.points)
        d << v.Map(q);
    if (d.isEmpty())
        return;
    p.setPen(PenFor(it.shape.color, it.style));
    SetBrush(p, it.style);
    p.drawPolygon(d);
}

void PaintString(QPainter& p, const PLXShapeItem<StringShape>& it, const View& v)
{
    const StringShape& s = it.shape;
    const QPointF at = v.Map(s.x, s.y);
    if (!s.background.isNull()) {
        QRectF r = s.backgroundRect;
        if (r.isEmpty())
            r = QRectF(QPointF(0, 0), QSizeF(s.background.size()));
        p.drawImage(r.translated(at), s.background);
    }
    if (s.text.isEmpty())
        return;
    QFont font = p.font();
    if (!s.family.isEmpty())
        font.setFamily(s.family);
    font.setPixelSize(s.pixelSize > 0 ? s.pixelSize : 16);
    if (s.weight >= 0)
        font.setWeight(s.weight);
    p.setFont(font);
    p.setPen(ShapeColor(s.color, it.style));
    const QFontMetricsF fm(font);
    const QPointF topLeft = at + s.textOffset;
    const QStringList lines = s.text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(topLeft + QPointF(0, fm.ascent() + i * fm.lineSpacing()), lines.at(i));
}

} // namespace

void PaintScene(QPainter& p, const PLXShapeScene& scene, const View& v)
{
    if (v.imageSize.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const PLXShapeLayer& l : scene.layers) {
        for (const auto& it : l.annuli)
            PaintAnnulus(p, it, v);
        for (const auto& it : l.circles)
            PaintCircle(p, it, v);
        for (const auto& it : l.rects)
            PaintRect(p, it, v);
        for (const auto& it : l.polygons)
            PaintPolygon(p, it, v);
        for (const auto& it : l.lines)
            PaintLine(p, it, v);
        for (const auto& it : l.points)
            PaintPoint(p, it, v);
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PLXShapeLayer& l : scene.layers)
        for (const auto& it : l.strings)
            PaintString(p, it, v);
    p.restore();
}

bool PaintShapes(QImage& target, const PLXShapeScene& scene)
{
    if (target.isNull())
        return false;
    // QPainter cannot open indexed or grey images; paint on a colour copy then.
    const bool direct = target.format() == QImage::Format_RGB32 || target.format() == QImage::Format_ARGB32
        || target.format() == QImage::Format_ARGB32_Premultiplied || target.format() == QImage::Format_RGB888;
    if (!direct)
        target = target.convertToFormat(target.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&target);
    if (!p.isActive())
        return false;
    View v;
    v.imageSize = QSizeF(target.size());
    PaintScene(p, scene, v);
    return true;
}

} // namespace PLXRender
