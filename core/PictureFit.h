#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// How a picture is shown in a room (a thumbnail, a list cell, a preview): in its own proportions,
// but never thinner than a visible line. A picture a hundred times longer than wide would
// otherwise shrink to no pixel across and vanish, or leave a black cell.
class PictureFit
{
public:
    // The fewest pixels across a shown picture has (fewer only where it has fewer itself and is
    // not enlarged).
    static constexpr int kThinnest = 2;

    // The size `picture` takes in `room`: shrunk to fit in its proportions (enlarged as well when
    // `enlarge`), each side at least kThinnest and at most the room's. Empty for an empty picture.
    static QSize Size(const QSize& picture, const QSize& room, bool enlarge);
    // That size centred in `room`.
    static QRect Rect(const QSize& picture, const QRect& room, bool enlarge);
    // The image shrunk to fit `room` (a smaller one as it is).
    static QImage Shrunk(const QImage& image, const QSize& room, Qt::TransformationMode mode);
    // `image` less the black band a camera's canvas adds at its right and bottom: a picture of
    // another size reaches the camera at the top-left of a black canvas of the camera's size, and
    // a thumbnail of the whole canvas would show a thin one as nothing at all.
    static QImage WithoutCanvasMargin(const QImage& image);
};
