#pragma once

#include <QString>

class QFontMetrics;

// A tool's name as the lists of tools show it, "<name> <number>": where it is too long for its
// room the name is elided ("…") and the number kept whole, since only the number tells two tools
// of a kind apart. Whoever shows the result gives the whole text as tool tip.
class ToolNameElide
{
public:
    // `text` as it fits `width` in `metrics`: whole, or elided in its name before the number.
    static QString Text(const QFontMetrics& metrics, const QString& text, int width);
    // Whether `text` reads whole in `width` (measured as the elision measures it).
    static bool Fits(const QFontMetrics& metrics, const QString& text, int width);
};
