/*
 * Filters image-list entries against a search query and writes pages of them as the list JSON. The
 * entry-based Matches converts the query period once via PeriodMs and hands the entry's fields to
 * the field-based Matches, which stores can also call directly. Json and CorruptJson share Items
 * to build the page array.
 */
#include "YdSimImageList.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <climits>

namespace {

QJsonArray Items(const QVector<YdSimImageList::Entry>& page)
{
    // Index and type are written as decimal text and the date as "yyyy-MM-dd HH:mm:ss", so every
    // field of an item is a string.
    QJsonArray list;
    for (const YdSimImageList::Entry& e : page)
        list.append(QJsonObject{{"strImageIndex", QString::number(e.index)},
                                {"strImageName", e.name},
                                {"strImageDate", e.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                {"strImageType", QString::number(e.type)},
                                {"strImageRunStatus", e.runStatus}});
    return list;
}

}

bool YdSimImageList::Matches(const IMAGE_SEARCH_PARAMS& q, const Entry& e)
{
    qint64 from = 0, to = 0;
    PeriodMs(q, &from, &to);
    return Matches(q, from, to, e.date.toMSecsSinceEpoch(), e.type, e.runStatus, e.name);
}

// An invalid bound becomes the extreme qint64 value, so the date comparison on that side always
// passes.
void YdSimImageList::PeriodMs(const IMAGE_SEARCH_PARAMS& q, qint64* fromMs, qint64* toMs)
{
    *fromMs = q.dtStart.isValid() ? q.dtStart.toMSecsSinceEpoch() : LLONG_MIN;
    *toMs = q.dtEnd.isValid() ? q.dtEnd.toMSecsSinceEpoch() : LLONG_MAX;
}

bool YdSimImageList::Matches(const IMAGE_SEARCH_PARAMS& q, qint64 fromMs, qint64 toMs, qint64 dateMs, int type,
                             const QString& runStatus, const QString& name)
{
    // Both ends are inclusive: an entry dated exactly at dtEnd still matches.
    if (dateMs < fromMs || dateMs > toMs)
        return false;
    if (q.nImageType != 0 && q.nImageType != type)
        return false;
    // Result 1 wants run status "0", 2 wants "1", 3 wants an empty status, and any other value
    // accepts every status.
    switch (q.nResultType) {
    case 1: if (runStatus != QLatin1String("0")) return false; break;
    case 2: if (runStatus != QLatin1String("1")) return false; break;
    case 3: if (!runStatus.isEmpty()) return false; break;
    default: break;
    }
    // An empty keyword matches every name; otherwise keyword "cap" matches a name such as
    // "Bottle_CAP_01".
    return q.strKeyword.isEmpty() || name.contains(q.strKeyword, Qt::CaseInsensitive);
}

QByteArray YdSimImageList::Json(int total, const QVector<Entry>& page)
{
    const QJsonObject o{{"TotleNum", QString::number(total)}, {"stImageParamList", Items(page)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray YdSimImageList::CorruptJson(int total, const QVector<Entry>& page)
{
    // The only difference from Json is that the total goes in as a JSON number rather than as
    // text.
    const QJsonObject o{{"TotleNum", total}, {"stImageParamList", Items(page)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int YdSimImageList::TypeOf(const QByteArray& b)
{
    // Only the leading signature bytes are checked; input shorter than every signature yields 0.
    if (b.startsWith("\xFF\xD8\xFF"))
        return 1;
    if (b.startsWith("BM"))
        return 2;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return 3;
    return 0;
}
