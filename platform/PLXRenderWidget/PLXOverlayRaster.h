#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

// The live view's shape overlay: one-pixel outlines written straight into a premultiplied
// picture, which is then blended over the frame in one pass. Per-pixel drawing through the
// paint engine costs about a hundred times the bulk blend, so hundreds of result shapes per
// frame are rasterised here; everything else is painted onto the same picture with QPainter.
class PLXOverlayRaster
{
public:
    // Makes the picture the given size and clears what the previous frame drew.
    void Begin(const QSize& size);
    QImage& Image() { return m_image; }
    // The part of the picture drawn on since Begin.
    QRect Dirty() const { return m_dirty; }
    void MarkAllDirty() { m_dirty = m_image.rect(); }

    // Outlines of the given width in pixels; a thick one is parallel one-pixel strokes.
    void Line(const QPointF& a, const QPointF& b, QRgb premultiplied, int width, bool dashed);
    // false when the circle is too large to raster here (the caller paints it instead).
    bool Circle(const QPointF& c, double r, QRgb premultiplied, int width);

private:
    void Stroke(double x0, double y0, double x1, double y1, QRgb c, bool dashed);
    void Touch(const QRect& r) { m_dirty |= r.intersected(m_image.rect()); }

    QImage m_image;
    QRect m_dirty;
};
