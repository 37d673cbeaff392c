#include "PictureFit.h"

#include <QtGlobal>

QSize PictureFit::Size(const QSize& picture, const QSize& room, bool enlarge)
{
    if (picture.isEmpty() || room.isEmpty())
        return QSize();
    if (!enlarge && picture.width() <= room.width() && picture.height() <= room.height())
        return picture;
    // Scaled by the tighter side as Qt's KeepAspectRatio does, in 64 bits: long sides multiply past int.
    const qint64 w = picture.width(), h = picture.height();
    qint64 width = w * room.height() / h;
    qint64 height = room.height();
    if (width > room.width()) {
        width = room.width();
        height = h * room.width() / w;
    }
    // Drawn larger, even a picture of one pixel across is shown as a line that can be seen.
    const int thinnestAcross = enlarge ? int(kThinnest) : qMin<int>(kThinnest, picture.width());
    const int thinnestDown = enlarge ? int(kThinnest) : qMin<int>(kThinnest, picture.height());
    return QSize(int(qBound<qint64>(qMin(thinnestAcross, room.width()), width, room.width())),
                 int(qBound<qint64>(qMin(thinnestDown, room.height()), height, room.height())));
}

QRect PictureFit::Rect(const QSize& picture, const QRect& room, bool enlarge)
{
    const QSize size = Size(picture, room.size(), enlarge);
    if (size.isEmpty())
        return QRect();
    return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}

QImage PictureFit::Shrunk(const QImage& image, const QSize& room, Qt::TransformationMode mode)
{
    const QSize size = Size(image.size(), room, false);
    if (size.isEmpty() || size == image.size())
        return size.isEmpty() ? QImage() : image;
    return image.scaled(size, Qt::IgnoreAspectRatio, mode);
}

QImage PictureFit::WithoutCanvasMargin(const QImage& image)
{
    // A picture smaller than the camera came to it at the top-left of a black canvas of the
    // camera's size: the black band at the right and the bottom is the canvas, not the picture.
    // Near black counts too (a JPEG canvas is not exactly black next to the picture).
    if (image.isNull())
        return image;
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    constexpr int kBlack = 16;
    auto dark = [](QRgb p) { return qRed(p) <= kBlack && qGreen(p) <= kBlack && qBlue(p) <= kBlack; };
    int bottom = rgb.height() - 1;
    int right = -1;
    for (; bottom >= 0; --bottom) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(bottom));
        int x = rgb.width() - 1;
        while (x >= 0 && dark(line[x]))
            --x;
        if (x >= 0) {
            right = x;
            break;
        }
    }
    if (bottom < 0)
        return image;   // all black: shown as it is
    for (int y = 0; y < bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = rgb.width() - 1; x > right; --x)
            if (!dark(line[x])) {
                right = x;
                break;
            }
    }
    if (right == image.width() - 1 && bottom == image.height() - 1)
        return image;
    return image.copy(0, 0, right + 1, bottom + 1);
}
