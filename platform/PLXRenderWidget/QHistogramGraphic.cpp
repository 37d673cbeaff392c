/*
 * Draws a histogram of integer counts over integer keys and lets the user drag the two edges of a
 * marked key range. Keys map to x through the display range. Counts map to y through the value
 * range or, when that range is empty, through the data's own extremes. A drag runs press, move,
 * release: the press picks an edge within kGrip pixels, each move sets it to the key under the
 * mouse, and the release puts the ends in order and emits SigValidRangeChanged.
 */
#include "QHistogramGraphic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kGrip = 4; // px around a range edge that starts a drag
}

QHistogramGraphic::QHistogramGraphic(QWidget* parent)
    : QWidget(parent)
{
    // Move events also arrive with no button held, so the cursor can change while hovering over a
    // range edge.
    setMouseTracking(true);
}

void QHistogramGraphic::SetQuickStyle(int style)
{
    m_quickStyle = style;
    update();
}

void QHistogramGraphic::SetValues(const QMap<int, int>& bins)
{
    m_bins = bins;
    update();
}

void QHistogramGraphic::SetDisplayRange(int min, int max)
{
    // Stored in order whatever order the arguments come in, e.g. (200, 10) becomes 10..200.
    m_displayMin = qMin(min, max);
    m_displayMax = qMax(min, max);
    update();
}

void QHistogramGraphic::GetDisplayRange(int* min, int* max) const
{
    if (min)
        *min = m_displayMin;
    if (max)
        *max = m_displayMax;
}

void QHistogramGraphic::SetValidRange(int low, int high)
{
    m_validLow = qMin(low, high);
    m_validHigh = qMax(low, high);
    update();
}

void QHistogramGraphic::GetValidRange(int* low, int* high) const
{
    if (low)
        *low = m_validLow;
    if (high)
        *high = m_validHigh;
}

void QHistogramGraphic::SetForbidAdjust(bool forbid)
{
    m_forbid = forbid;
    // Ends a drag in progress, so its release emits nothing.
    if (forbid)
        m_dragEdge = 0;
}

void QHistogramGraphic::SetValueRangeMin(int v)
{
    m_valueMin = v;
    update();
}

void QHistogramGraphic::SetValueRangeMax(int v)
{
    m_valueMax = v;
    update();
}

void QHistogramGraphic::GetValueRange(int* min, int* max) const
{
    if (min)
        *min = m_valueMin;
    if (max)
        *max = m_valueMax;
}

int QHistogramGraphic::GetMaxValue() const
{
    if (m_bins.isEmpty())
        return 0;
    return *std::max_element(m_bins.cbegin(), m_bins.cend());
}

int QHistogramGraphic::GetMinValue() const
{
    if (m_bins.isEmpty())
        return 0;
    return *std::min_element(m_bins.cbegin(), m_bins.cend());
}

QRect QHistogramGraphic::GetHistogramRect() const
{
    if (m_quickStyle == 1)
        return rect().adjusted(2, 2, -2, -2);
    // Room for the value labels on the left and the key labels below.
    return rect().adjusted(28, 8, -8, -18);
}

double QHistogramGraphic::KeyToX(double key) const
{
    const QRect r = GetHistogramRect();
    if (m_displayMax <= m_displayMin)
        return r.left();
    // Linear map with the display minimum on the left pixel and the maximum on the right one. With
    // left 28, width 101 and keys 0..255, key 255 lands at 128 and key 128 near 78.2. An empty
    // range puts every key at the left edge.
    return r.left() + (key - m_displayMin) * (r.width() - 1) / double(m_displayMax - m_displayMin);
}

int QHistogramGraphic::XToKey(double x) const
{
    const QRect r = GetHistogramRect();
    if (m_displayMax <= m_displayMin || r.width() <= 1)
        return m_displayMin;
    // Inverse of KeyToX, rounded and clamped to the display range: with the numbers above, x 78
    // gives 127.5, rounded to 128.
    const double k = m_displayMin + (x - r.left()) * (m_displayMax - m_displayMin) / double(r.width() - 1);
    return qBound(m_displayMin, int(std::lround(k)), m_displayMax);
}

double QHistogramGraphic::ValueToY(double v) const
{
    const QRect r = GetHistogramRect();
    int lo = m_valueMin, hi = m_valueMax;
    // With no value range set, the counts are fitted, keeping zero in view and at least one unit
    // of height. Counts 3..400 give 0..400, so a count of 200 lands halfway up.
    if (hi <= lo) {
        lo = qMin(0, GetMinValue());
        hi = qMax(lo + 1, GetMaxValue());
    }
    const double t = (qBound(double(lo), v, double(hi)) - lo) / double(hi - lo);
    return r.bottom() - t * (r.height() - 1);
}

void QHistogramGraphic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect r = GetHistogramRect();
    const QColor axis(0x9A, 0xA0, 0xA6), curve(0x44, 0x7F, 0xE2), mark(0x0D, 0xE1, 0x0D);

    // The marked range.
    if (m_displayMax > m_displayMin) {
        // Translucent band between the valid edges, drawn first so the bars and curve stay on top
        // of it.
        const double x1 = KeyToX(m_validLow), x2 = KeyToX(m_validHigh);
        QColor band = mark;
        band.setAlpha(40);
        p.fillRect(QRectF(QPointF(x1, r.top()), QPointF(x2, r.bottom())), band);
    }

    // Baseline the bars grow from; negative counts draw downward from it.
    const double zeroY = ValueToY(0);
    if (m_quickStyle == 1) {
        // e.g. width 200 over keys 0..255 gives under a pixel per key, raised to 1; keys 5..6 give
        // 100, cut to 20.
        const int n = qMax(1, m_displayMax - m_displayMin + 1);
        // A span of one or two keys would give bars as wide as the plot; keep them bars.
        const double bw = qBound(1.0, double(r.width()) / n, r.width() / 10.0);
        for (auto it = m_bins.cbegin(); it != m_bins.cend(); ++it) {
            if (it.key() < m_displayMin || it.key() > m_displayMax)
                continue;
            const bool inside = it.key() >= m_validLow && it.key() <= m_validHigh;
            const double x = KeyToX(it.key()) - bw / 2, y = ValueToY(it.value());
            p.fillRect(QRectF(QPointF(x, qMin(y, zeroY)), QPointF(x + bw, qMax(y, zeroY))), inside ? mark : curve);
        }
    } else {
        QPen pen(axis, 1);
        p.setPen(pen);
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        p.drawLine(QPointF(r.left(), zeroY), QPointF(r.right(), zeroY));
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        // Labels sit in the margins GetHistogramRect leaves: value-range ends on the left,
        // display-range ends centred under the plot's corners.
        p.drawText(QRectF(0, r.top() - 6, r.left() - 3, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(m_valueMax));
        p.drawText(QRectF(0, r.bottom() - 6, r.left() - 3, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(m_valueMin));
        p.drawText(QRectF(r.left() - 20, r.bottom() + 2, 40, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(m_displayMin));
        p.drawText(QRectF(r.right() - 20, r.bottom() + 2, 40, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(m_displayMax));
        QPainterPath path;
        bool first = true;
        // QMap iterates keys in ascending order, so the path runs left to right; keys outside the
        // display range are skipped.
        for (auto it = m_bins.cbegin(); it != m_bins.cend(); ++it) {
            if (it.key() < m_displayMin || it.key() > m_displayMax)
                continue;
            const QPointF pt(KeyToX(it.key()), ValueToY(it.value()));
            if (first)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            first = false;
        }
        p.setPen(QPen(curve, 1.5));
        p.drawPath(path);
    }

    // Range edges.
    if (m_displayMax > m_displayMin) {
        p.setPen(QPen(mark, 1.5));
        for (int k : {m_validLow, m_validHigh})
            p.drawLine(QPointF(KeyToX(k), r.top()), QPointF(KeyToX(k), r.bottom()));
    }
}

void QHistogramGraphic::mousePressEvent(QMouseEvent* e)
{
    m_dragEdge = 0;
    // Only a left press on an adjustable widget with a non-empty display range can start a drag.
    if (e->button() != Qt::LeftButton || m_forbid || m_displayMax <= m_displayMin) {
        QWidget::mousePressEvent(e);
        return;
    }
    const double x = e->localPos().x();
    const double dl = std::abs(x - KeyToX(m_validLow)), dh = std::abs(x - KeyToX(m_validHigh));
    // A press farther than kGrip from both edges starts no drag.
    if (qMin(dl, dh) > kGrip)
        return;
    // On top of each other: the edge on the side the user grabbed from.
    m_dragEdge = dl < dh || (dl == dh && x < KeyToX(m_validLow)) ? 1 : 2;
    emit SigValidRangeChanging();
}

void QHistogramGraphic::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragEdge == 0) {
        if (!m_forbid && m_displayMax > m_displayMin) {
            const double x = e->localPos().x();
            const bool near = std::abs(x - KeyToX(m_validLow)) <= kGrip || std::abs(x - KeyToX(m_validHigh)) <= kGrip;
            setCursor(near ? Qt::SizeHorCursor : Qt::ArrowCursor);
        }
        return;
    }
    // The dragged edge may pass the other one; the ends are put back in order on release.
    const int k = XToKey(e->localPos().x());
    if (m_dragEdge == 1)
        m_validLow = k;
    else
        m_validHigh = k;
    update();
}

void QHistogramGraphic::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragEdge == 0) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    m_dragEdge = 0;
    // e.g. low dragged to 180 past a high of 120 gives 120..180.
    if (m_validLow > m_validHigh)
        std::swap(m_validLow, m_validHigh);
    update();
    emit SigValidRangeChanged(m_validLow, m_validHigh);
}
