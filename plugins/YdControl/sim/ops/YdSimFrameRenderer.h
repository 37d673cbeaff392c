#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtGui/QImage>

#include "YdSimExport.h"

// Synthetic camera pictures: a grey scene with three objects moving along a closed path and the
// frame counter drawn as segment digits (no fonts, so it works without a GUI application).
// Pure functions, callable from any thread.
class YDSIM_EXPORT YdSimFrameRenderer
{
public:
    enum { kObjects = 3, kPathFrames = 40 };

    // Boxes of the moving objects of frame n in a picture of the given size.
    static QVector<QRect> Objects(qint64 frameNo, int width, int height);
    enum { kDefaultExposureUs = 10000 };
    // The picture of frame n (objects and counter), RGB32; brightness 1 is the scene as it is.
    static QImage Render(qint64 frameNo, int width, int height, double brightness = 1.0);
    // Brightness for an exposure time and a gain: proportional to both (1 at the defaults).
    static double Brightness(double exposureUs, double gainDb);
    // JPEG bytes of a picture.
    static QByteArray Encode(const QImage& image, int quality = 80);
    // A stored picture (any readable format) as a JPEG of the given size; empty when unreadable.
    static QByteArray Fit(const QByteArray& picture, int width, int height);
    // Grey mask JPEG of the given size with object k of frame n lit (cached: the path repeats).
    static QByteArray Mask(qint64 frameNo, int objectIndex, int width, int height);
    // Grey mask JPEG of the given size with a box lit, the box given in a picture of the full size.
    static QByteArray Mask(const QRect& box, const QSize& full, int width, int height);
};
