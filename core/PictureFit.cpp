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
    const int thinnestAcross = qMin<int>(kThinnest, picture.width());
    const int thinnestDown = qMin<int>(kThinnest, picture.height());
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
