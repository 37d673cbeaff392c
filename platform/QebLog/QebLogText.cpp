/*
 * Rewrites printf formats so that I64 size prefixes become ll, cuts a log line to kMaxLine bytes
 * on a UTF-8 character boundary, and maps level numbers to names; the helpers share no state.
 */
#include "QebLogText.h"

#include <cstring>

QByteArray QebLogText::RewriteFormat(const char* fmt)
{
    QByteArray out;
    const size_t n = std::strlen(fmt);
    out.reserve(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        out += fmt[i];
        if (fmt[i] != '%')
            continue;
        if (i + 1 < n && fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width, precision of this conversion.
        size_t j = i + 1;
        while (j < n && std::strchr("-+ #0123456789.*'", fmt[j]))
            ++j;
        out.append(fmt + i + 1, static_cast<int>(j - i - 1));
        i = j - 1;
        // Needs three bytes left (j + 3 <= n); "%-8I64d" becomes "%-8lld": the flags are copied,
        // "ll" replaces I64, and i skips it so the loop copies d.
        if (j + 3 < n + 1 && std::strncmp(fmt + j, "I64", 3) == 0) {
            out += "ll";
            i = j + 2;
        }
    }
    return out;
}

QByteArray QebLogText::Cut(const QByteArray& line)
{
    if (line.size() <= kMaxLine)
        return line;
    int end = kMaxLine;
    // line[end] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut
    // moves back, so a character starting at byte 4095 is dropped whole.
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return line.left(end);
}

const char* QebLogText::LevelName(int level)
{
    switch (level) {
    case 1: return "Track";
    case 2: return "Debug";
    case 3: return "Information";
    case 4: return "Alarm";
    case 5: return "Error";
    default: return "Information";
    }
}
