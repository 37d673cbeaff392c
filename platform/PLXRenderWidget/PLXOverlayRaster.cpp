#include "PLXOverlayRaster.h"

#include <QVarLengthArray>

#include <cmath>
#include <cstring>

namespace {

// Premultiplied source over destination.
inline QRgb Over(QRgb s, QRgb d)
{
    const uint ia = 255 - qAlpha(s);
    if (ia == 0)
        return s;
    uint rb = (d & 0xff00ff) * ia;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint ag = ((d >> 8) & 0xff00ff) * ia;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (rb | ag);
}

// Writes one pixel: blended over what is there, or set (the overlay starts clear).
template <bool Blend>
inline void Put(QRgb* d, QRgb c)
{
    *d = Blend ? Over(c, *d) : c;
}

// Bresenham from a to b, both inside the target: the branches that do not change along a line
// (blend, dashes) are taken once per line, not per pixel.
// lanes: parallel one-pixel strokes drawn in the same walk, laneStep bytes apart (a thick line
// whose strokes are exact translates of the first).
template <bool Blend, bool Dashed>
void Walk(uchar* px, qsizetype stepY, int ax, int ay, int bx, int by, QRgb c, int lanes = 1, qsizetype laneStep = 0)
{
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    const qsizetype stepRow = sy * stepY, stepCol = sx * 4;
    int x = ax, y = ay, err = ex + ey, dash = 0;
    for (;;) {
        // Dashes of 8 on, 4 off.
        if (!Dashed || dash < 8)
            for (int l = 0; l < lanes; ++l)
                Put<Blend>(reinterpret_cast<QRgb*>(px + l * laneStep), c);
        if (x == bx && y == by)
            break;
        if (Dashed && ++dash == 12)
            dash = 0;
        // Without jumps: on a slanted line which way the next step goes changes from pixel to
        // pixel, and a mispredicted jump costs more than the pixel.
        const int e2 = 2 * err;
        const bool mx = e2 >= ey, my = e2 <= ex;
        err += (mx ? ey : 0) + (my ? ex : 0);
        x += mx ? sx : 0;
        y += my ? sy : 0;
        px += (mx ? stepCol : 0) + (my ? stepRow : 0);
    }
}

} // namespace

void PLXOverlayRaster::Begin(const QSize& size)
{
    m_target = &m_image;
    m_origin = QPoint();
    m_blend = false;
    m_record = false;
    m_discard = false;
    m_painterUsed = false;
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(0);
    } else if (!m_dirty.isEmpty()) {
        const int bytes = m_dirty.width() * 4;
        for (int y = m_dirty.top(); y <= m_dirty.bottom(); ++y)
            std::memset(reinterpret_cast<QRgb*>(m_image.scanLine(y)) + m_dirty.left(), 0, size_t(bytes));
    }
    m_clip = m_image.rect();
    m_dirty = QRect();
    m_bits = m_image.bits();
    m_bpl = m_image.bytesPerLine();
}

void PLXOverlayRaster::BeginDirect(QImage* target, const QPoint& origin, const QRect& clip)
{
    m_target = target;
    m_origin = origin;
    m_clip = clip.intersected(target->rect());
    m_blend = true;
    m_record = false;
    m_discard = false;
    m_painterUsed = false;
    m_bits = target->bits();
    m_bpl = target->bytesPerLine();
}

void PLXOverlayRaster::BeginRecorded(QImage* target, const QPoint& origin)
{
    BeginDirect(target, origin, target->rect());
    m_record = true;
    m_prims.clear();
}

void PLXOverlayRaster::Replay(const QRect& clip)
{
    m_record = false;
    m_clip = clip.intersected(m_target->rect());
    if (!m_clip.isEmpty()) {
        const double top = m_clip.top() - m_origin.y(), bottom = m_clip.bottom() - m_origin.y();
        for (const Prim& p : qAsConst(m_prims)) {
            if (p.bottom < top || p.top > bottom)
                continue;
            if (p.circle)
                Circle(p.a, p.b.x(), p.color, p.width);
            else
                Line(p.a, p.b, p.color, p.width, p.dashed);
        }
    }
    m_record = true;
}

void PLXOverlayRaster::Line(const QPointF& a, const QPointF& b, QRgb c, int width, bool dashed)
{
    if (m_discard || m_clip.isEmpty() || qAlpha(c) == 0)
        return;
    if (m_record) {
        const double half = width / 2.0 + 1;
        m_prims.append(Prim{a, b, std::min(a.y(), b.y()) - half, std::max(a.y(), b.y()) + half, c, width, dashed, false});
        return;
    }
    width = qMax(1, width);
    const bool flat = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    QVarLengthArray<Segment, 8> strokes;
    bool translates = true;   // every stroke is the first one moved by k pixels across the line
    for (int k = 0; k < width; ++k) {
        const double o = k - (width - 1) / 2.0;
        const double dx = flat ? 0 : o, dy = flat ? o : 0;
        Segment seg;
        seg.ok = Clip(a.x() + dx, a.y() + dy, b.x() + dx, b.y() + dy, &seg);
        if (k > 0) {
            const Segment& first = strokes.first();
            const int mx = flat ? 0 : k, my = flat ? k : 0;
            translates = translates && seg.ok && first.ok && seg.ax == first.ax + mx && seg.bx == first.bx + mx
                         && seg.ay == first.ay + my && seg.by == first.by + my;
        }
        strokes.append(seg);
    }
    if (translates && width > 1) {
        // one walk for all of them: half the stepping, and across a steep line the pixels of one
        // row share their cache line
        Draw(strokes.first(), c, dashed, width, flat ? m_bpl : 4);
        for (const Segment& seg : strokes)
            Touch(QRect(QPoint(std::min(seg.ax, seg.bx), std::min(seg.ay, seg.by)),
                        QPoint(std::max(seg.ax, seg.bx), std::max(seg.ay, seg.by)))
                      .translated(m_origin));
        return;
    }
    for (const Segment& seg : strokes)
        if (seg.ok)
            Draw(seg, c, dashed, 1, 0);
}

void PLXOverlayRaster::Stroke(double x0, double y0, double x1, double y1, QRgb c, bool dashed)
{
    Segment seg;
    if (Clip(x0, y0, x1, y1, &seg))
        Draw(seg, c, dashed, 1, 0);
}

bool PLXOverlayRaster::Clip(double x0, double y0, double x1, double y1, Segment* out) const
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    // Clip to the target (Liang-Barsky) so that lines of a deep zoom cost only what shows.
    const QRect box = m_clip.translated(-m_origin);
    const double L = box.left(), T = box.top(), R = box.right(), B = box.bottom();
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - L, R - x0, y0 - T, B - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    out->ax = int(std::lround(x0 + t0 * dx));
    out->ay = int(std::lround(y0 + t0 * dy));
    out->bx = int(std::lround(x0 + t1 * dx));
    out->by = int(std::lround(y0 + t1 * dy));
    return true;
}

void PLXOverlayRaster::Draw(const Segment& seg, QRgb c, bool dashed, int lanes, qsizetype laneStep)
{
    const int ax = seg.ax, ay = seg.ay, bx = seg.bx, by = seg.by;
    if (lanes == 1)
        Touch(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)))
                  .translated(m_origin));
    // Both ends lie inside the clip box, and so does every step between them.
    uchar* const px = m_bits + (ay + m_origin.y()) * m_bpl + (ax + m_origin.x()) * 4;
    if (m_blend)
        dashed ? Walk<true, true>(px, m_bpl, ax, ay, bx, by, c, lanes, laneStep)
               : Walk<true, false>(px, m_bpl, ax, ay, bx, by, c, lanes, laneStep);
    else
        dashed ? Walk<false, true>(px, m_bpl, ax, ay, bx, by, c, lanes, laneStep)
               : Walk<false, false>(px, m_bpl, ax, ay, bx, by, c, lanes, laneStep);
}

bool PLXOverlayRaster::Circle(const QPointF& c, double r, QRgb color, int width)
{
    if (m_clip.isEmpty() || qAlpha(color) == 0)
        return true;
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(r))
        return true;
    width = qMax(1, width);
    const double outer = r + width;
    if (outer > 4.0 * (m_target->width() + m_target->height()))
        return false;
    if (m_discard)
        return true;
    if (m_record) {
        m_prims.append(Prim{c, QPointF(r, 0), c.y() - outer - 1, c.y() + outer + 1, color, width, false, true});
        return true;
    }
    const QRect box = QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer).toAlignedRect().translated(m_origin);
    if (!box.intersects(m_clip))
        return true;
    Touch(box);
    const int cx = int(std::lround(c.x())), cy = int(std::lround(c.y()));
    // A circle wholly inside the clip (most of them: a band holds many) needs no look per pixel.
    const bool inside = m_clip.contains(box);
    for (int k = 0; k < width; ++k) {
        const int rk = int(std::lround(r + k - (width - 1) / 2.0));
        if (m_blend)
            inside ? Ring<true, false>(cx, cy, rk, color) : Ring<true, true>(cx, cy, rk, color);
        else
            inside ? Ring<false, false>(cx, cy, rk, color) : Ring<false, true>(cx, cy, rk, color);
    }
    return true;
}

template <bool Blend, bool Checked>
void PLXOverlayRaster::Ring(int cx, int cy, int rk, QRgb color)
{
    const int ox = cx + m_origin.x(), oy = cy + m_origin.y();
    auto plot = [&](int x, int y) {
        x += ox;
        y += oy;
        if (Checked && (x < m_clip.left() || x > m_clip.right() || y < m_clip.top() || y > m_clip.bottom()))
            return;
        Put<Blend>(reinterpret_cast<QRgb*>(m_bits + y * m_bpl) + x, color);
    };
    if (rk <= 0) {
        plot(0, 0);
        return;
    }
    // Midpoint circle; the octants' shared pixels are plotted once so that translucent colours
    // stay even.
    int x = rk, y = 0, err = 1 - rk;
    while (x >= y) {
        plot(x, y);
        plot(-x, -y);
        if (y != 0) {
            plot(x, -y);
            plot(-x, y);
        }
        if (x != y) {
            plot(y, x);
            plot(-y, -x);
            if (y != 0) {
                plot(-y, x);
                plot(y, -x);
            }
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}
