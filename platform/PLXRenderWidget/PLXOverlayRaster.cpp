#include "PLXOverlayRaster.h"

#include <cmath>
#include <cstring>

void PLXOverlayRaster::Begin(const QSize& size)
{
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(0);
    } else if (!m_dirty.isEmpty()) {
        const int bytes = m_dirty.width() * 4;
        for (int y = m_dirty.top(); y <= m_dirty.bottom(); ++y)
            std::memset(reinterpret_cast<QRgb*>(m_image.scanLine(y)) + m_dirty.left(), 0, size_t(bytes));
    }
    m_dirty = QRect();
}

void PLXOverlayRaster::Line(const QPointF& a, const QPointF& b, QRgb c, int width, bool dashed)
{
    if (m_image.isNull())
        return;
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
    // Clip to the picture (Liang-Barsky) so that lines of a deep zoom cost only what shows.
    const double W = m_image.width() - 1, H = m_image.height() - 1;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0, W - x0, y0, H - y0};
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
    Touch(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by))));
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    const int w = m_image.width(), h = m_image.height();
    uchar* bits = m_image.bits();
    const qsizetype bpl = m_image.bytesPerLine();
    int x = ax, y = ay, err = ex + ey, n = 0;
    for (;;) {
        // Dashes of 8 on, 4 off.
        if ((!dashed || n % 12 < 8) && unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h))
            reinterpret_cast<QRgb*>(bits + y * bpl)[x] = c;
        if (x == bx && y == by)
            break;
        ++n;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            x += sx;
        }
        if (e2 <= ex) {
            err += ex;
            y += sy;
        }
    }
}

bool PLXOverlayRaster::Circle(const QPointF& c, double r, QRgb color, int width)
{
    if (m_image.isNull())
        return true;
    width = qMax(1, width);
    const double outer = r + width;
    if (outer > 4.0 * (m_image.width() + m_image.height()))
        return false;
    const QRect box = QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer).toAlignedRect();
    if (!box.intersects(m_image.rect()))
        return true;
    Touch(box);
    const int cx = int(std::lround(c.x())), cy = int(std::lround(c.y()));
    const int w = m_image.width(), h = m_image.height();
    uchar* bits = m_image.bits();
    const qsizetype bpl = m_image.bytesPerLine();
    auto plot = [&](int x, int y) {
        if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h))
            reinterpret_cast<QRgb*>(bits + y * bpl)[x] = color;
    };
    for (int k = 0; k < width; ++k) {
        const int rk = int(std::lround(r + k - (width - 1) / 2.0));
        if (rk <= 0) {
            plot(cx, cy);
            continue;
        }
        // Midpoint circle, eight octants.
        int x = rk, y = 0, err = 1 - rk;
        while (x >= y) {
            plot(cx + x, cy + y);
            plot(cx + y, cy + x);
            plot(cx - y, cy + x);
            plot(cx - x, cy + y);
            plot(cx - x, cy - y);
            plot(cx - y, cy - x);
            plot(cx + y, cy - x);
            plot(cx + x, cy - y);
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
