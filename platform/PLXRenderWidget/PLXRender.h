#pragma once

#include "PLXOverlayRaster.h"
#include "PLXShapeScene.h"

#include <QPainter>
#include <QPolygonF>
#include <QSizeF>

// The shape painter shared by the widget, paint-to-image and the client's own result painter.
namespace PLXRender {

// Where the image lies on the painted device: device = offset + zoom * image pixel.
struct View
{
    QSizeF imageSize;
    double zoom = 1.0;
    QPointF offset;
    // Smooth edges cost several times the plain ones: pictures written to files use them, the
    // live view does not.
    bool antialias = false;

    QPointF Map(double fx, double fy) const
    {
        return QPointF(offset.x() + fx * imageSize.width() * zoom, offset.y() + fy * imageSize.height() * zoom);
    }
    QPointF Map(const QPointF& f) const { return Map(f.x(), f.y()); }
    QPointF Unmap(const QPointF& device) const;
    // A length given as a fraction of the image width, in device pixels.
    double Length(double fraction) const { return fraction * imageSize.width() * zoom; }
};

// Corners of a (rotated) rectangle in image fractions: top-left, top-right, bottom-right,
// bottom-left of the unrotated box, each rotated about the centre in pixel space.
QPolygonF RectCorners(const RectShape& r, const QSizeF& imageSize);
// The rectangle whose rotated corners these are kept, with its centre moved to c (fractions).
RectShape RectWithCentre(const RectShape& r, const QPointF& c);
QPointF RectCentre(const RectShape& r);

// Paints every layer (ascending number, strings of all layers last) through the view. With a
// raster (and no smoothing) p paints on the raster's picture and outlines are rastered there.
void PaintScene(QPainter& p, const PLXShapeScene& scene, const View& view, PLXOverlayRaster* raster = nullptr);

// Paints the scene over target at image resolution. false when target is null.
bool PaintShapes(QImage& target, const PLXShapeScene& scene);

// What a string covers (its background picture and its text lines), relative to its anchor, in
// device pixels; base is the font the text's own settings change.
QRectF StringBlock(const StringShape& s, const QFont& base);
// Where a string is drawn: its point in the picture, moved in as far as needed for the whole
// block to stay inside the picture.
QPointF StringAnchor(const StringShape& s, const View& v, const QFont& base);

// The colour a shape is drawn in: an invalid colour means the style's outline.
QColor ShapeColor(const QColor& c, const DefaultShapeParam& style);

} // namespace PLXRender
