/*
 * Holds a mask picture that its owner paints, and works out which part of that picture covers
 * anything. ReplaceImage stores the picture as premultiplied ARGB32 and takes the covered
 * rectangle from the picture's "Covered" text when that text matches the picture's size; otherwise
 * it scans the pixels. It then asks the parent to repaint. The widget itself stays hidden and lets
 * mouse events pass through.
 */
#include "DrawMaskEraserImageWidget.h"

#include <cstring>

namespace {

// Bounding box of the pixels with any alpha; rows are read two pixels at a time, since a mask is
// mostly empty.
QRect CoveredRect(const QImage& image)
{
    // left starts past the last column and right at -1, so the first covered row sets both; right
    // still below 0 at the end means no pixel had alpha.
    int left = image.width(), right = -1, top = -1, bottom = -1;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        int first = -1, last = -1;
        int x = 0;
        for (; x + 2 <= w; x += 2) {
            quint64 pair;
            // Eight bytes hold two 32-bit pixels, so a pair of all-zero pixels is skipped with a
            // single compare instead of two alpha reads.
            std::memcpy(&pair, line + 4 * x, sizeof pair);
            if (pair == 0)
                continue;
            // In a non-zero pair, a is the leftmost pixel with alpha and b the rightmost: for
            // width 5 with only pixel 3 lit, the pair (2, 3) gives a = 3 and b = 3.
            const int a = qAlpha(reinterpret_cast<const QRgb*>(line)[x]) ? x : x + 1;
            const int b = qAlpha(reinterpret_cast<const QRgb*>(line)[x + 1]) ? x + 1 : x;
            if (first < 0)
                first = a;
            last = b;
        }
        // With an odd width the last pixel falls outside the pairs and is checked on its own.
        if (x < w && qAlpha(reinterpret_cast<const QRgb*>(line)[x])) {
            if (first < 0)
                first = x;
            last = x;
        }
        if (first < 0)
            continue;
        left = qMin(left, first);
        right = qMax(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What the picture's maker wrote down, else a look at its pixels.
QRect KnownCoveredRect(const QImage& image)
{
    // The text must hold six integers, and its last two must equal this picture's size: "10 20 30
    // 40 640 480" on a 640x480 picture gives QRect(10, 20, 30, 40), clipped to the picture; on a
    // scaled copy the sizes differ and the pixels are scanned instead.
    const QStringList parts = image.text(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey)).split(QLatin1Char(' '));
    if (parts.size() == 6) {
        int v[6] = {};
        bool ok = true;
        for (int i = 0; i < 6 && ok; ++i)
            v[i] = parts.at(i).toInt(&ok);
        if (ok && QSize(v[4], v[5]) == image.size())
            return QRect(v[0], v[1], v[2], v[3]).intersected(image.rect());
    }
    return CoveredRect(image);
}

} // namespace

DrawMaskEraserImageWidget::DrawMaskEraserImageWidget(QWidget* parent)
    : QWidget(parent)
{
    // The owner paints the overlay in its own pass so that result shapes stay above the mask.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QString DrawMaskEraserImageWidget::CoveredText(const QRect& covered, const QSize& picture)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(covered.x())
        .arg(covered.y())
        .arg(covered.width())
        .arg(covered.height())
        .arg(picture.width())
        .arg(picture.height());
}

void DrawMaskEraserImageWidget::ReplaceImage(const QImage& image)
{
    if (image.isNull())
        m_image = QImage();
    else if (image.format() == QImage::Format_ARGB32_Premultiplied)
        m_image = image;
    else
        m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An empty picture gets an empty covered rectangle without any scan.
    m_opaque = m_image.isNull() ? QRect() : KnownCoveredRect(image);
    // The parent is asked to repaint because it, not this hidden widget, draws the overlay.
    if (parentWidget())
        parentWidget()->update();
}

bool DrawMaskEraserImageWidget::IsNull() const
{
    return m_image.isNull();
}
