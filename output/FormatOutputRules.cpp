/*
 * Text rules for format output items. They recognise printf-like width codes ("%5d", "%6.2f",
 * "%s") inside an item's path, read them and rewrite them. They also classify line-break and
 * status items and set separators in bulk. MoveRow and CompactRows keep two position-keyed maps
 * (single rows and arrays) sharing one dense 0 .. n-1 key range. For each position they look in
 * whichever map holds it. Every function here is static and works only on the values passed in.
 */
#include "FormatOutputRules.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& IntegerFormatRe()
{
    // Integer widths run from 0 to 10; for "%10d" the single digit fails at the "0" and the
    // alternation falls back to "10".
    static const QRegularExpression re(QStringLiteral("%([0-9]|10)d"));
    return re;
}

const QRegularExpression& RealFormatRe()
{
    // Capture group 1 holds the whole "width.precision", e.g. "6.2" in "%6.2f", which WidthOf
    // returns.
    static const QRegularExpression re(QStringLiteral("%(([0-9]|10)\\.([0-9]|10))f"));
    return re;
}

const QRegularExpression& TextFormatRe()
{
    static const QRegularExpression re(QStringLiteral("%(\\d*)s"));
    return re;
}

// Past-the-end marker of a cursor while compacting; row keys stay below it.
constexpr int kPastEnd = 10000000;

} // namespace

QString FormatOutputRules::LineBreakCr()
{
    // This is the two-character escape text, backslash and r, not a carriage-return character;
    // items show and store it that way.
    return QStringLiteral("\\r");
}

QString FormatOutputRules::LineBreakCrLf()
{
    return QStringLiteral("\\r\\n");
}

bool FormatOutputRules::IsLineBreakItem(const FormatDataItem& item)
{
    // Only kind 0 items can be line breaks; custom text typed to look like one is not treated as a
    // line break.
    if (item.kind != 0)
        return false;
    const QString cr = LineBreakCr(), crlf = LineBreakCrLf();
    return item.displayTextEng == cr || item.displayTextEng == crlf || item.displayText == cr
           || item.displayText == crlf;
}

bool FormatOutputRules::IsStatusItem(const FormatDataItem& item)
{
    return item.path.contains(QLatin1String("SINGLE_param_status_string"));
}

FormatOutputRules::ValueFormat FormatOutputRules::FormatOf(const QString& path)
{
    // The order matters only for ties. An integer code needs "d" after its digits, so "%6.2f"
    // falls through to the real-number test.
    if (IntegerFormatRe().match(path).hasMatch())
        return IntegerFormat;
    if (RealFormatRe().match(path).hasMatch())
        return RealFormat;
    if (TextFormatRe().match(path).hasMatch())
        return TextFormat;
    return NoFormat;
}

QString FormatOutputRules::WidthPattern(ValueFormat format)
{
    if (format == IntegerFormat)
        return QStringLiteral("([0-9]|10)");
    if (format == RealFormat)
        return QStringLiteral("(([0-9]|10)\\.([0-9]|10))");
    return QString();
}

QString FormatOutputRules::WidthHint(ValueFormat format)
{
    if (format == IntegerFormat)
        return QStringLiteral("[0-10]");
    if (format == RealFormat)
        return QStringLiteral("[0-10][.][0-10]");
    return QString();
}

QString FormatOutputRules::WidthOf(const FormatDataItem& item)
{
    QRegularExpressionMatch m = IntegerFormatRe().match(item.path);
    // The integer form is tried first, so "%5d" gives "5" and "%6.2f" gives "6.2"; a text or
    // missing code gives an empty string.
    if (!m.hasMatch())
        m = RealFormatRe().match(item.path);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool FormatOutputRules::RewriteWidth(FormatDataItem* item, const QString& typed)
{
    if (item == nullptr)
        return false;
    const QRegularExpression* format = nullptr;
    QString replacement;
    // The typed width must fit the same kind of code the path already holds. Typing "8" for a path
    // holding "%5d" gives "%8d", while a real-number width for an integer path is refused.
    if (IntegerFormatRe().match(item->path).hasMatch()
        && QRegularExpression(WidthPattern(IntegerFormat)).match(typed).hasMatch()) {
        format = &IntegerFormatRe();
        replacement = QLatin1Char('%') + typed + QLatin1Char('d');
    } else if (RealFormatRe().match(item->path).hasMatch()
               && QRegularExpression(WidthPattern(RealFormat)).match(typed).hasMatch()) {
        format = &RealFormatRe();
        replacement = QLatin1Char('%') + typed + QLatin1Char('f');
    } else {
        return false;
    }
    // QString::replace reads "\1" style references; the replacement holds none but a backslash
    // cannot reach it through the width validators either.
    item->path.replace(*format, replacement);
    // Both display texts are rewritten the same way so that the shown names keep matching the
    // path.
    item->displayText.replace(*format, replacement);
    item->displayTextEng.replace(*format, replacement);
    return true;
}

void FormatOutputRules::SetAllSeparators(FormatOutputData* data, const QString& separator)
{
    if (data == nullptr)
        return;
    // Custom kind rows and line breaks keep their own separators.
    for (auto it = data->dataItems.begin(); it != data->dataItems.end(); ++it)
        if (it->kind == 0 && !IsLineBreakItem(*it))
            it->separator = separator;
    // Every array gets the new separator.
    for (auto it = data->arrayItems.begin(); it != data->arrayItems.end(); ++it)
        it->separator = separator;
}

QString FormatOutputRules::CharClass()
{
    return QStringLiteral(R"cls(A-Za-z0-9\(\)\[\]\{\}\/\\.\*\?\+^\$`~!@#%&-_=;:'"|<>, )cls");
}

QString FormatOutputRules::DisplayText(const FormatDataItem& item, bool english)
{
    return english ? item.displayTextEng : item.displayText;
}

FormatOutputData FormatOutputRules::MoveRow(const FormatOutputData& data, int from, int to)
{
    FormatOutputData out = data;
    // Negative or equal positions give back the data unchanged.
    if (from < 0 || to < 0 || from == to)
        return out;
    const bool takenIsData = out.dataItems.contains(from);
    const FormatDataItem takenData = out.dataItems.take(from);
    // The row is taken from both maps; the map that lacks it only gives back a default item, and
    // takenIsData decides which one is reinserted.
    const FormatArrayItem takenArray = out.arrayItems.take(from);

    // One entry from position p to position q, from whichever map holds it.
    auto shift = [&out](int p, int q) {
        if (out.dataItems.contains(p))
            out.dataItems.insert(q, out.dataItems.take(p));
        else if (out.arrayItems.contains(p))
            out.arrayItems.insert(q, out.arrayItems.take(p));
    };
    // Rows between the two positions slide one step toward the gap. For four rows moved from 1 to
    // 3, rows 2 and 3 become 1 and 2, and the taken row lands at 3.
    if (from < to) {
        for (int p = from + 1; p <= to; ++p)
            shift(p, p - 1);
    } else {
        for (int p = from - 1; p >= to; --p)
            shift(p, p + 1);
    }
    if (takenIsData)
        out.dataItems.insert(to, takenData);
    else
        out.arrayItems.insert(to, takenArray);
    return out;
}

void FormatOutputRules::CompactRows(QMap<int, FormatDataItem>* dataRows, QMap<int, FormatArrayItem>* arrayRows)
{
    if (dataRows == nullptr || arrayRows == nullptr)
        return;
    int dataCursor = 0, arrayCursor = 0;
    const int total = dataRows->size() + arrayRows->size();
    // Each gap is filled with the smallest remaining key of either map. For data {0,2} and array
    // {5}, position 1 takes data 2, and position 2 then takes array 5.
    for (int p = 0; p < total; ++p) {
        if (dataRows->contains(p)) {
            ++dataCursor;
            continue;
        }
        if (arrayRows->contains(p)) {
            ++arrayCursor;
            continue;
        }
        // The keys are read again at each gap, because the previous move changed them.
        const QList<int> dataKeys = dataRows->keys();
        const QList<int> arrayKeys = arrayRows->keys();
        const int g = dataCursor < dataKeys.size() ? dataKeys.at(dataCursor) : kPastEnd;
        // A map with no keys left at its cursor yields kPastEnd, so the other map's key is always
        // the one chosen.
        const int h = arrayCursor < arrayKeys.size() ? arrayKeys.at(arrayCursor) : kPastEnd;
        if (g < h) {
            dataRows->insert(p, dataRows->take(g));
            ++dataCursor;
        } else {
            arrayRows->insert(p, arrayRows->take(h));
            ++arrayCursor;
        }
    }
}

QMap<int, FormatDataItem> FormatOutputRules::Rekeyed(const QMap<int, FormatDataItem>& elements)
{
    QMap<int, FormatDataItem> out;
    int key = 0;
    // Keys are renumbered in their old order, so keys {3,7} become {0,1}.
    for (const FormatDataItem& e : elements)
        out.insert(key++, e);
    return out;
}
