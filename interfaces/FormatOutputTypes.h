/*
 * Defines a scheme's output-format table: single entries and arrays of entries, each array with
 * its own separator, all kept in int-keyed maps.
 */
#pragma once

// Output-format table of a scheme (read and written by address).

#include <QtCore/QMap>
#include <QtCore/QString>
#include <cstddef>

struct FormatDataItem
{
    quint8 kind = 0;             // 0 fixed entry, 1 custom text
    QString path;
    QString displayText;
    QString displayTextEng;
    QString separator;
    QString okText;
    QString ngText;
};
// Each static_assert stops the build if a size or an offset changes; the numbers fit builds where
// a QString and a QMap are each one 8-byte pointer, with kind padded out to offset 8.
static_assert(sizeof(FormatDataItem) == 56, "FormatDataItem size");
static_assert(offsetof(FormatDataItem, path) == 8, "");
static_assert(offsetof(FormatDataItem, displayText) == 16, "");
static_assert(offsetof(FormatDataItem, displayTextEng) == 24, "");
static_assert(offsetof(FormatDataItem, separator) == 32, "");
static_assert(offsetof(FormatDataItem, okText) == 40, "");
static_assert(offsetof(FormatDataItem, ngText) == 48, "");

struct FormatArrayItem
{
    QMap<int, FormatDataItem> elements;
    QString separator;
};
static_assert(sizeof(FormatArrayItem) == 16, "FormatArrayItem size");
static_assert(offsetof(FormatArrayItem, separator) == 8, "");

// One key space 0..n-1 across both maps.
struct FormatOutputData
{
    QMap<int, FormatDataItem> dataItems;
    QMap<int, FormatArrayItem> arrayItems;
};
static_assert(sizeof(FormatOutputData) == 16, "FormatOutputData size");
static_assert(offsetof(FormatOutputData, arrayItems) == 8, "");
