#include "PLXOverlayRaster.h"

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

} // namespace

void PLXOverlayRaster::Begin(const QSize& size)
{
    m_target = &m_image;
    m_origin = QPoint();
    m_blend = false;
    m_record = false;
    m_discard = false;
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

inline void PLXOverlayRaster::Plot(int x, int y, QRgb c)
{
    x += m_origin.x();
    y += m_origin.y();
    if (x < m_clip.left() || x > m_clip.right() || y < m_clip.top() || y > m_clip.bottom())
        return;
    QRgb* px = reinterpret_cast<QRgb*>(m_bits + y * m_bpl) + x;
    *px = m_blend ? Over(c, *px) : c;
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
    for (int k = 0; k < width; ++k) {
        const double o = k - (width - 1) / 2.0;
        const double dx = flat ? 0 : o, dy = flat ? o : 0;
        Stroke(a.x() + dx, a.y() + dy, b.x() + dx, b.y() + dy, c, dashed);
    }
}

void PLXOverlayRaster::Stroke(double x0, double y0, double x1, double y1, QRgb c, bool dashed)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Clip to the target (Liang-Barsky) so that lines of a deep zoom cost only what shows.
    const QRect box = m_clip.translated(-m_origin);
    const double L = box.left(), T = box.top(), R = box.right(), B = box.bottom();
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - L, R - x0, y0 - T, B - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return;
    }
    const int ax = int(std::lround(x0 + t0 * dx)), ay = int(std::lround(y0 + t0 * dy));
    const int bx = int(std::lround(x0 + t1 * dx)), by = int(std::lround(y0 + t1 * dy));
    Touch(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)))
              .translated(m_origin));
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    // Both ends lie inside the clip box, and so does every step between them.
    uchar* const bits = m_bits + (ay + m_origin.y()) * m_bpl + (ax + m_origin.x()) * 4;
    const qsizetype stepY = sy * m_bpl;
    uchar* px = bits;
    int x = ax, y = ay, err = ex + ey, n = 0;
    for (;;) {
        // Dashes of 8 on, 4 off.
        if (!dashed || n % 12 < 8) {
            QRgb* d = reinterpret_cast<QRgb*>(px);
            *d = m_blend ? Over(c, *d) : c;
        }
        if (x == bx && y == by)
            break;
        ++n;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            x += sx;
            px += sx * 4;
        }
        if (e2 <= ex) {
            err += ex;
            y += sy;
            px += stepY;
        }
    }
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
    for (int k = 0; k < width; ++k) {
        const int rk = int(std::lround(r + k - (width - 1) / 2.0));
        if (rk <= 0) {
            Plot(cx, cy, color);
            continue;
        }
        // Midpoint circle; the octants' shared pixels are plotted once so that translucent
        // colours stay even.
        int x = rk, y = 0, err = 1 - rk;
        while (x >= y) {
            Plot(cx + x, cy + y, color);
            Plot(cx - x, cy - y, color);
            if (y != 0) {
                Plot(cx + x, cy - y, color);
                Plot(cx - x, cy + y, color);
            }
            if (x != y) {
                Plot(cx + y, cy + x, color);
                Plot(cx - y, cy - x, color);
                if (y != 0) {
                    Plot(cx - y, cy + x, color);
                    Plot(cx + y, cy - x, color);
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
    return true;
}
