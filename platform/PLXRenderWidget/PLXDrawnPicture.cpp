/*
 * Reads and writes two text entries on a picture: the size of the full picture it was drawn from,
 * and a flag telling whether the mask is already blended in. It also works out the pixel size a
 * picture takes at a given zoom.
 */
#include "PLXDrawnPicture.h"

#include <QStringList>

#include <cmath>

namespace {

const QLatin1String kFullSizeKey("DrawnFrom");
const QLatin1String kMaskKey("MaskBlended");

} // namespace

QSize PLXDrawnPicture::Size(const QSize& full, double zoom)
{
    // A NaN zoom also fails zoom > 0. Each side is rounded and kept at least 1: full 1000x3 at
    // zoom 0.1 gives 100x1.
    if (full.isEmpty() || !(zoom > 0))
        return QSize();
    return QSize(qMax(1, int(std::lround(full.width() * zoom))), qMax(1, int(std::lround(full.height() * zoom))));
}

void PLXDrawnPicture::Mark(QImage* picture, const QSize& full, bool maskBlended)
{
    if (picture == nullptr || picture->isNull())
        return;
    picture->setText(kFullSizeKey, QStringLiteral("%1 %2").arg(full.width()).arg(full.height()));
    // With maskBlended false nothing is written, so a flag set earlier on the same picture stays.
    if (maskBlended)
        picture->setText(kMaskKey, QStringLiteral("1"));
}

QSize PLXDrawnPicture::FullSize(const QImage& picture)
{
    const QString text = picture.text(kFullSizeKey);
    if (!text.isEmpty()) {
        const QStringList parts = text.split(QLatin1Char(' '));
        bool okW = false, okH = false;
        // A missing second number reads as an empty string whose toInt fails, so a one-number text
        // falls back to the picture's own size.
        const QSize full(parts.value(0).toInt(&okW), parts.value(1).toInt(&okH));
        if (okW && okH && !full.isEmpty())
            return full;
    }
    return picture.size();
}

bool PLXDrawnPicture::MaskBlended(const QImage& picture)
{
    return picture.text(kMaskKey) == QLatin1String("1");
}
