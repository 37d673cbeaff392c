#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QVector>

// One-pixel outlines rasterised straight into a 32-bit picture. Per-pixel drawing through the
// paint engine costs far more than writing the pixels, so the live view's hundreds of result
// shapes per frame are drawn here: either blended straight into the widget's backing picture,
// or (where that is not a plain picture) into an overlay of our own that is then blended over
// the frame in one pass.
class PLXOverlayRaster
{
public:
    // Overlay: makes the overlay the given size and clears what the previous frame drew.
    void Begin(const QSize& size);
    // Direct: blends into target (RGB32 or ARGB32_Premultiplied); widget point p lands on
    // target pixel p + origin; nothing is written outside clip (target pixels).
    void BeginDirect(QImage* target, const QPoint& origin, const QRect& clip);
    bool IsDirect() const { return m_target != &m_image; }
    // Direct in bands: the outlines are only noted now; each Replay draws them clipped to one
    // band of target rows right after the frame was drawn there, while those rows are in cache.
    void BeginRecorded(QImage* target, const QPoint& origin);
    void Replay(const QRect& clip);
    // While on, outlines it would raster are dropped (they were replayed already).
    void SetDiscard(bool on) { m_discard = on; }

    QImage& Image() { return m_image; }
    // The part of the overlay drawn on since Begin.
    QRect Dirty() const { return m_dirty; }
    // The painter drew something the raster does not take (fills, texts, large circles).
    void MarkAllDirty()
    {
        m_painterUsed = true;
        if (!m_blend)
            m_dirty = m_image.rect();
    }
    // Since the last Begin*: whether anything went to the painter.
    bool PainterUsed() const { return m_painterUsed; }

    // Outlines of the given width in pixels; a thick one is parallel one-pixel strokes, which
    // never overlap, so translucent colours stay even. Widget coordinates.
    void Line(const QPointF& a, const QPointF& b, QRgb premultiplied, int width, bool dashed);
    // false when the circle is too large to raster here (the caller paints it instead).
    bool Circle(const QPointF& c, double r, QRgb premultiplied, int width);

private:
    struct Prim
    {
        QPointF a, b; // line ends, or the centre and (radius, 0) of a circle
        double top, bottom; // rows it may touch, widget pixels
        QRgb color;
        int width;
        bool dashed;
        bool circle;
    };

    // A stroke clipped to the target, its ends rounded to pixels (widget coordinates).
    struct Segment
    {
        int ax = 0, ay = 0, bx = 0, by = 0;
        bool ok = false;
    };
    void Stroke(double x0, double y0, double x1, double y1, QRgb c, bool dashed);
    bool Clip(double x0, double y0, double x1, double y1, Segment* out) const;
    void Draw(const Segment& seg, QRgb c, bool dashed, int lanes, qsizetype laneStep);
    void Touch(const QRect& r)
    {
        if (!m_blend) // only the overlay needs clearing afterwards
            m_dirty |= r.intersected(m_clip);
    }
    // One one-pixel circle of radius rk about (cx, cy), widget coordinates.
    template <bool Blend, bool Checked>
    void Ring(int cx, int cy, int rk, QRgb color);

    QImage m_image;
    QImage* m_target = &m_image;
    QPoint m_origin;
    QRect m_clip; // target pixels
    bool m_blend = false;
    uchar* m_bits = nullptr; // the target's pixels, fetched once per frame
    qsizetype m_bpl = 0;
    QRect m_dirty;
    bool m_record = false;
    bool m_discard = false;
    bool m_painterUsed = false;
    QVector<Prim> m_prims;
};
