#pragma once

#include <QString>

#include "FormatOutputTypes.h"

// Rules over the format-output records: line-break and status rows, value formats and their
// widths, the global separator, moving and compacting rows. No widgets; the table, the array
// dialog and the editor share them.
class FormatOutputRules
{
public:
    enum ValueFormat { NoFormat = 0, IntegerFormat, RealFormat, TextFormat };

    // The two line-break symbols as the symbol menu writes them (backslash escapes, not controls).
    static QString LineBreakCr();
    static QString LineBreakCrLf();
    static bool IsLineBreakItem(const FormatDataItem& item);
    // A row whose OK / NG output texts can be edited.
    static bool IsStatusItem(const FormatDataItem& item);

    // First of integer, real, text found in the text (a width above 10 is no numeric format).
    static ValueFormat FormatOf(const QString& path);
    static bool IsNumeric(ValueFormat format) { return format == IntegerFormat || format == RealFormat; }
    // Validator pattern of a width: "([0-9]|10)" or "(([0-9]|10)\.([0-9]|10))"; empty otherwise.
    static QString WidthPattern(ValueFormat format);
    // "[0-10]" or "[0-10][.][0-10]" (filled into "Valid Input : %1"); empty otherwise.
    static QString WidthHint(ValueFormat format);
    // Width part of the value format of path; empty without a numeric format.
    static QString WidthOf(const FormatDataItem& item);
    // Rewrites the width of the numeric value format in path and both display texts with the
    // typed text. False (item unchanged) when nothing was rewritten.
    static bool RewriteWidth(FormatDataItem* item, const QString& typed);

    // Every kind-0 row that is not a line break, and every array row, gets the separator.
    static void SetAllSeparators(FormatOutputData* data, const QString& separator);

    // Characters allowed in separators and custom texts (a regular-expression class body).
    static QString CharClass();

    // Text shown for a row or element in the interface language.
    static QString DisplayText(const FormatDataItem& item, bool english);

    // Moves the row at from to position to; the rows between shift by one. Unchanged when either
    // is negative or they are equal.
    static FormatOutputData MoveRow(const FormatOutputData& data, int from, int to);
    // Re-keys both maps to 0 .. n-1 in their previous key order.
    static void CompactRows(QMap<int, FormatDataItem>* dataRows, QMap<int, FormatArrayItem>* arrayRows);
    // Elements re-keyed 0 .. m-1 in their key order.
    static QMap<int, FormatDataItem> Rekeyed(const QMap<int, FormatDataItem>& elements);
};
