#include "CardTextFit.h"

#include <QFontMetrics>

#include "TVNCustomLabel.h"
#include "ToolNameElide.h"

bool CardTextFit::Fits(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // the advance leaves out the last glyph's overhang, which the elision counts: both must let it whole
    return metrics.horizontalAdvance(text) <= width && metrics.elidedText(text, Qt::ElideRight, width) == text;
}

int CardTextFit::PixelSize(QFont font, const QString& text, int width, int largest, int smallest)
{
    for (int size = largest; size > smallest; --size) {
        font.setPixelSize(size);
        if (Fits(font, text, width))
            return size;
    }
    return smallest;
}

void CardTextFit::Apply(TVNCustomLabel* label, const QString& text, int width, int largest, int smallest)
{
    label->ensurePolished();   // the font it paints with comes from its style sheet
    const int size = PixelSize(label->font(), text, width, largest, smallest);
    if (label->font().pixelSize() != size) {
        label->cSetFontSize(size);
        label->ensurePolished();
    }
    // Below the smallest size the text is elided, a number at its end kept whole: the number
    // tells two tools of a kind apart.
    label->setText(ToolNameElide::Text(QFontMetrics(label->font()), text, width));
    label->setToolTip(text);
}
