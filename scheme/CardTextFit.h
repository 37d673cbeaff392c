#pragma once

#include <QFont>
#include <QString>

class TVNCustomLabel;

// Sizes a card's text so that it reads whole: drawn smaller, down to a size still read at a
// glance, where its room is too short (elided only below that, a number at its end kept whole,
// the whole text as tool tip).
class CardTextFit
{
public:
    // The largest pixel size from `largest` down to `smallest` at which `text` fits `width` in
    // `font` (`smallest` when none does).
    static int PixelSize(QFont font, const QString& text, int width, int largest, int smallest);
    // Whether `text` reads whole in `font` within `width` (measured as a label elides it).
    static bool Fits(const QFont& font, const QString& text, int width);
    // Gives the label the text, its tool tip and the fitting size for `width`.
    static void Apply(TVNCustomLabel* label, const QString& text, int width, int largest, int smallest);
};
