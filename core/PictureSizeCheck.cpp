/*
 * Learns a picture's size from its header alone, through a QImageReader over an in-memory buffer,
 * and compares the pixel count with MaxPixels before any decoding. Only a picture within the limit
 * goes on to PictureIntegrity, which tells whether its bytes hold the whole picture. An oversized
 * one gets a translated refusal.
 */
#include "PictureSizeCheck.h"

#include "PictureIntegrity.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

QString PictureSizeCheck::DamagedText()
{
    return QCoreApplication::translate("PictureSizeCheck", "The picture is damaged or in an unknown format.");
}

qint64 PictureSizeCheck::MaxPixels(int cameraWidth, int cameraHeight)
{
    // Example: a 1920 x 1080 camera gives 2,073,600 x 4 = 8,294,400, below the 16,777,216 floor,
    // so the floor applies. A 4000 x 3000 camera gives 48,000,000.
    const qint64 camera = cameraWidth > 0 && cameraHeight > 0 ? qint64(cameraWidth) * cameraHeight : 0;
    return qMax(kFloorPixels, camera * kCameraFactor);
}

PictureSizeCheck::Verdict PictureSizeCheck::Check(const QByteArray& bytes, int cameraWidth, int cameraHeight,
                                                  QSize* size, QString* error)
{
    QByteArray data = bytes;   // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Reads only the header; an invalid size means no decoder recognised the bytes.
    const QSize found = reader.size();
    if (size)
        *size = found;
    if (!found.isValid()) {
        // Without a size in the header nothing can be decoded either.
        if (error)
            *error = DamagedText();
        return Unreadable;
    }
    const qint64 pixels = qint64(found.width()) * found.height();
    const qint64 limit = MaxPixels(cameraWidth, cameraHeight);
    // The integrity check runs only for sizes within the limit, so refused pictures are never
    // examined further.
    if (pixels <= limit) {
        const PictureIntegrity::Verdict whole = PictureIntegrity::Check(bytes);
        if (whole == PictureIntegrity::Whole)
            return Fits;
        if (error)
            *error = PictureIntegrity::Reason(whole);
        return Damaged;
    }
    if (error && cameraWidth > 0 && cameraHeight > 0)
        *error = QCoreApplication::translate("PictureSizeCheck",
                                             "The picture has %1 x %2 pixels, far more than the camera's %3 x %4. "
                                             "Pictures that large are not imported.")
                     .arg(found.width())
                     .arg(found.height())
                     .arg(cameraWidth)
                     .arg(cameraHeight);
    else if (error)
        *error = QCoreApplication::translate("PictureSizeCheck",
                                             "The picture has %1 x %2 pixels. Pictures of more than %3 million pixels "
                                             "are not imported.")
                     .arg(found.width())
                     .arg(found.height())
                     .arg(limit / 1000000);
    return TooLarge;
}
