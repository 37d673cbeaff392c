#include "YdSimImageList.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

QJsonArray Items(const QVector<YdSimImageList::Entry>& page)
{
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
    if (q.dtStart.isValid() && e.date < q.dtStart)
        return false;
    if (q.dtEnd.isValid() && e.date > q.dtEnd)
        return false;
    if (q.nImageType != 0 && q.nImageType != e.type)
        return false;
    switch (q.nResultType) {
    case 1: if (e.runStatus != QLatin1String("0")) return false; break;
    case 2: if (e.runStatus != QLatin1String("1")) return false; break;
    case 3: if (!e.runStatus.isEmpty()) return false; break;
    default: break;
    }
    return q.strKeyword.isEmpty() || e.name.contains(q.strKeyword, Qt::CaseInsensitive);
}

bool YdSimImageList::Page(int pageNo, int pageSize, int total, int* begin, int* end)
{
    if (pageNo < 1 || pageSize < 1)
        return false;
    const qint64 b = qint64(pageNo - 1) * pageSize;
    *begin = int(qMin<qint64>(b, total));
    *end = int(qMin<qint64>(b + pageSize, total));
    return true;
}

QByteArray YdSimImageList::Json(int total, const QVector<Entry>& page)
{
    const QJsonObject o{{"TotleNum", QString::number(total)}, {"stImageParamList", Items(page)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray YdSimImageList::CorruptJson(int total, const QVector<Entry>& page)
{
    const QJsonObject o{{"TotleNum", total}, {"stImageParamList", Items(page)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

int YdSimImageList::TypeOf(const QByteArray& b)
{
    if (b.startsWith("\xFF\xD8\xFF"))
        return 1;
    if (b.startsWith("BM"))
        return 2;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return 3;
    return 0;
}
