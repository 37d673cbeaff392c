#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "YdControlTypes.h"
#include "YdSimExport.h"

// Image lists of the camera (test images and acquired images): query filters, pages and the
// list JSON ({"TotleNum":"n","stImageParamList":[...]}, every value a string).
class YDSIM_EXPORT YdSimImageList
{
public:
    struct Entry
    {
        int index = 0;               // position (test images) or store number (acquired)
        QString name;
        QDateTime date;
        int type = 1;                // 1 JPG, 2 BMP, 3 PNG
        QString runStatus;           // "0" OK, "1" NG, "" not run
    };

    // Period (inclusive, invalid = open), type (0 all), result (0 all, 1 OK, 2 NG, 3 not run),
    // keyword (case-insensitive part of the name).
    static bool Matches(const IMAGE_SEARCH_PARAMS& query, const Entry& entry);
    // The same on an item's fields, with the period as ms since the epoch (LLONG_MIN/MAX open):
    // stores page through many items without building an entry or a date for each.
    static bool Matches(const IMAGE_SEARCH_PARAMS& query, qint64 fromMs, qint64 toMs, qint64 dateMs, int type,
                        const QString& runStatus, const QString& name);
    static void PeriodMs(const IMAGE_SEARCH_PARAMS& query, qint64* fromMs, qint64* toMs);
    static QByteArray Json(int total, const QVector<Entry>& page);
    // The same list with "TotleNum" as a number (a damaged reply, for tests of the client).
    static QByteArray CorruptJson(int total, const QVector<Entry>& page);
    // Picture type of encoded bytes: 1 JPG, 2 BMP, 3 PNG, 0 other.
    static int TypeOf(const QByteArray& bytes);
};
