/*
 * Converts parameter values to and from compact JSON text and computes the image area that an ROI
 * value covers. Encode and Decode find the concrete value class through a chain of dynamic_casts
 * and write or read only the fields each class exchanges. An ROI value's entries are grouped by
 * type bit, and every entry goes through one shared visitor that names its float members, so
 * encoding and decoding stay in step. Decode fills an existing value in place; DecodeBins and
 * Bounds work on a bin map and an ROI value alone.
 */
#include "ParamValueCodec.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPolygonF>

#include "AreaFocusParamValue.h"
#include "HistDataParamValue.h"
#include "ImageROIParamValue.h"
#include "ROIParamValue.h"
#include "RegImgGallMangParamValue.h"
#include "TemplateTrainParamValue.h"

namespace YdParseUIXml {

namespace {

// Writes each point as a two-element [x, y] array, so (3, 4.5) becomes [3,4.5].
QJsonArray Points(const QVector<QPointF>& pts)
{
    QJsonArray a;
    for (const QPointF& p : pts)
        a.append(QJsonArray{p.x(), p.y()});
    return a;
}

// Reverses the writer above, dropping any element that is not a two-item array, so [[1,2],[3]]
// yields one point.
QVector<QPointF> Points(const QJsonArray& a)
{
    QVector<QPointF> pts;
    for (const QJsonValue& v : a) {
        const QJsonArray p = v.toArray();
        if (p.size() == 2)
            pts.append(QPointF(p.at(0).toDouble(), p.at(1).toDouble()));
    }
    return pts;
}

// Visits the float members of an entry with their JSON names.
template <typename F>
void Floats(ROITypeData* e, F&& f)
{
    // The encoder and the decoder both go through this one list of names, so a key added here is
    // written and read alike. Polygon has no float members and falls to default with the unknown
    // bits; its points are handled by the callers.
    switch (e->typeBit()) {
    case ROITypeData::Point: {
        auto* d = static_cast<ROIPointTypeData*>(e);
        f("x", d->x), f("y", d->y);
        break;
    }
    case ROITypeData::Box: {
        auto* d = static_cast<ROIBoxTypeData*>(e);
        f("cx", d->cx), f("cy", d->cy), f("w", d->w), f("h", d->h), f("a", d->angle);
        break;
    }
    case ROITypeData::Rect: {
        auto* d = static_cast<ROIRectTypeData*>(e);
        f("x", d->x), f("y", d->y), f("w", d->w), f("h", d->h);
        break;
    }
    case ROITypeData::Circle: {
        auto* d = static_cast<ROICircleTypeData*>(e);
        f("cx", d->cx), f("cy", d->cy), f("r", d->r);
        break;
    }
    case ROITypeData::Annular: {
        auto* d = static_cast<ROIAnnularTypeData*>(e);
        f("cx", d->cx), f("cy", d->cy), f("ri", d->rIn), f("ro", d->rOut), f("s", d->start), f("sp", d->span);
        break;
    }
    case ROITypeData::Vector: {
        auto* d = static_cast<ROIVectorTypeData*>(e);
        f("x1", d->x1), f("y1", d->y1), f("x2", d->x2), f("y2", d->y2);
        break;
    }
    case ROITypeData::LineSearch: {
        auto* d = static_cast<ROILineSearchTypeData*>(e);
        f("x1", d->x1), f("y1", d->y1), f("x2", d->x2), f("y2", d->y2);
        f("bcx", d->bcx), f("bcy", d->bcy), f("bw", d->bw), f("bh", d->bh), f("ba", d->bangle);
        break;
    }
    case ROITypeData::PointSearch: {
        auto* d = static_cast<ROIPointSearchTypeData*>(e);
        f("px", d->px), f("py", d->py);
        f("bcx", d->bcx), f("bcy", d->bcy), f("bw", d->bw), f("bh", d->bh), f("ba", d->bangle);
        f("acx", d->acx), f("acy", d->acy), f("ari", d->arIn), f("aro", d->arOut), f("as", d->astart), f("asp", d->aspan);
        break;
    }
    default:
        break;
    }
}

// Writes an entry as an object with flag "f", number "n" and every float member under its visitor
// name, plus a box's two flags or a polygon's points.
QJsonObject EncodeEntry(const ROITypeData* entry)
{
    QJsonObject o{{"f", entry->flag}, {"n", entry->number}};
    // Floats takes a non-const pointer because decoding writes through it; this lambda only reads
    // the members.
    auto* e = const_cast<ROITypeData*>(entry);
    Floats(e, [&](const char* k, float& v) { o.insert(QLatin1String(k), double(v)); });
    if (e->typeBit() == ROITypeData::Box) {
        o.insert("r", static_cast<ROIBoxTypeData*>(e)->rotatable);
        o.insert("l", static_cast<ROIBoxTypeData*>(e)->locked);
    } else if (e->typeBit() == ROITypeData::Polygon) {
        o.insert("p", Points(static_cast<ROIPolygonTypeData*>(e)->points));
    }
    return o;
}

// Builds a new entry for the given type bit and hands it to the caller; it returns null when
// Create gives none, and Decode then skips that item.
ROITypeData* DecodeEntry(int bit, const QJsonObject& o)
{
    ROITypeData* e = ROITypeData::Create(bit);
    if (e == nullptr)
        return nullptr;
    e->flag = quint8(o.value("f").toInt());
    e->number = o.value("n").toInt();
    // A float is overwritten only when its key holds a number, so an absent or text value keeps
    // what Create set.
    Floats(e, [&](const char* k, float& v) {
        const QJsonValue jv = o.value(QLatin1String(k));
        if (jv.isDouble())
            v = float(jv.toDouble());
    });
    if (bit == ROITypeData::Box) {
        static_cast<ROIBoxTypeData*>(e)->rotatable = quint8(o.value("r").toInt());
        static_cast<ROIBoxTypeData*>(e)->locked = quint8(o.value("l").toInt());
    } else if (bit == ROITypeData::Polygon) {
        static_cast<ROIPolygonTypeData*>(e)->points = Points(o.value("p").toArray());
    }
    return e;
}

QJsonArray Four(const double* v) { return QJsonArray{v[0], v[1], v[2], v[3]}; }

// Fills exactly four doubles and pads with 0: [1, 2] gives {1, 2, 0, 0}; items past the fourth are
// ignored, and a non-array gives all zeros.
void Four(const QJsonValue& j, double* v)
{
    const QJsonArray a = j.toArray();
    for (int i = 0; i < 4; ++i)
        v[i] = i < a.size() ? a.at(i).toDouble() : 0.0;
}

// Serialises without whitespace, as UTF-8 turned back into a QString.
QString Text(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Collects two opposite corners of each shape, or its one point or all its vertices, and returns
// their bounding rectangle. Circle and annulus use their outer radius, and the two search kinds
// use their box only; for example, a circle at (10, 20) with r 5 gives (5, 15) to (15, 25).
// Unknown kinds give an empty rectangle.
QRectF EntryBounds(ROITypeData* e)
{
    QPolygonF pts;
    auto around = [&](float cx, float cy, float rx, float ry) {
        pts << QPointF(cx - rx, cy - ry) << QPointF(cx + rx, cy + ry);
    };
    switch (e->typeBit()) {
    case ROITypeData::Point: {
        auto* d = static_cast<ROIPointTypeData*>(e);
        pts << QPointF(d->x, d->y);
        break;
    }
    case ROITypeData::Box: {
        auto* d = static_cast<ROIBoxTypeData*>(e);
        around(d->cx, d->cy, d->w / 2, d->h / 2);
        break;
    }
    case ROITypeData::Rect: {
        auto* d = static_cast<ROIRectTypeData*>(e);
        pts << QPointF(d->x, d->y) << QPointF(d->x + d->w, d->y + d->h);
        break;
    }
    case ROITypeData::Circle: {
        auto* d = static_cast<ROICircleTypeData*>(e);
        around(d->cx, d->cy, d->r, d->r);
        break;
    }
    case ROITypeData::Annular: {
        auto* d = static_cast<ROIAnnularTypeData*>(e);
        around(d->cx, d->cy, d->rOut, d->rOut);
        break;
    }
    case ROITypeData::Polygon:
        pts = QPolygonF(static_cast<ROIPolygonTypeData*>(e)->points);
        break;
    case ROITypeData::Vector: {
        auto* d = static_cast<ROIVectorTypeData*>(e);
        pts << QPointF(d->x1, d->y1) << QPointF(d->x2, d->y2);
        break;
    }
    case ROITypeData::LineSearch: {
        auto* d = static_cast<ROILineSearchTypeData*>(e);
        around(d->bcx, d->bcy, d->bw / 2, d->bh / 2);
        break;
    }
    case ROITypeData::PointSearch: {
        auto* d = static_cast<ROIPointSearchTypeData*>(e);
        around(d->bcx, d->bcy, d->bw / 2, d->bh / 2);
        break;
    }
    default:
        break;
    }
    return pts.boundingRect();
}

}

// Tries each value class in turn and returns the text of the first match; a null or unrecognised
// value gives an empty string.
QString ParamValueCodec::Encode(const ParamValue* value)
{
    if (auto* v = dynamic_cast<const ROIParamValue*>(value)) {
        // Entries are grouped under their type bit written as decimal text, so bit 4 goes under
        // key "4"; null entries are skipped, and a type with none left is left out.
        QJsonObject e;
        for (auto it = v->entries.constBegin(); it != v->entries.constEnd(); ++it) {
            QJsonArray list;
            for (const ROITypeData* d : it.value())
                if (d != nullptr)
                    list.append(EncodeEntry(d));
            if (!list.isEmpty())
                e.insert(QString::number(it.key()), list);
        }
        return Text(QJsonObject{{"e", e}, {"pts", Points(v->points)}, {"px", double(v->pointX)}, {"py", double(v->pointY)}});
    }
    // Only the two rectangles and the recorded size are written; passA and passB are not part of
    // the text.
    if (auto* v = dynamic_cast<const ImageROIParamValue*>(value))
        return Text(QJsonObject{{"edit", Four(v->edit)}, {"committed", Four(v->committed)},
                                {"w", v->recordedWidth}, {"h", v->recordedHeight}});
    // focusSize passes through a JSON double, which holds integers exactly only up to 2^53;
    // focusMax and focusMin are not written.
    if (auto* v = dynamic_cast<const AreaFocusParamValue*>(value))
        return Text(QJsonObject{{"taken", v->focusTaken}, {"size", double(v->focusSize)}, {"x", v->focusPoint.x()},
                                {"y", v->focusPoint.y()}, {"iw", v->focusImageSize.width()},
                                {"ih", v->focusImageSize.height()}, {"state", v->state}});
    // The bins map is not in this text; DecodeBins reads bins from their own JSON object.
    if (auto* v = dynamic_cast<const HistDataParamValue*>(value))
        return Text(QJsonObject{{"shown", v->shown}, {"first", v->firstLineEnabled}, {"mode", v->editMode},
                                {"kind", v->dataKind}, {"thr", v->threshold}, {"win", v->window},
                                {"key", double(v->firstKey)}, {"width", double(v->width)}});
    if (auto* v = dynamic_cast<const RegImgGallMangParamValue*>(value))
        return Text(QJsonObject{{"images", QJsonArray::fromStringList(v->galleryNames)},
                                {"tags", QJsonArray::fromStringList(v->galleryTags)},
                                {"pick", QJsonArray::fromStringList(v->imageNames)}, {"class", v->className},
                                {"last", v->lastClassName}, {"result", v->result}});
    if (auto* v = dynamic_cast<const TemplateTrainParamValue*>(value))
        return Text(QJsonObject{{"result", v->result}});
    return QString();
}

// Overwrites an existing value's fields from text made by Encode. A null value, unparsable text or
// a non-object root returns false before anything is written. Blank text counts as an empty
// object, so every field falls back to its default below.
bool ParamValueCodec::Decode(const QString& text, ParamValue* value)
{
    if (value == nullptr)
        return false;
    QJsonObject o;
    if (!text.trimmed().isEmpty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        o = doc.object();
    }
    // An "e" that exists but is not an object fails before any entry is cleared; otherwise the old
    // entries are cleared first and then rebuilt.
    if (auto* v = dynamic_cast<ROIParamValue*>(value)) {
        const QJsonValue ev = o.value("e");
        if (!ev.isUndefined() && !ev.isObject())
            return false;
        v->clearEntries();
        const QJsonObject e = ev.toObject();
        for (auto it = e.constBegin(); it != e.constEnd(); ++it) {
            const int bit = it.key().toInt();
            // A nonzero roiTypeMask admits only the bits it contains: with mask 5 (bits 1 and 4),
            // the list under "2" is skipped, and mask 0 admits every bit.
            if (v->roiTypeMask != 0 && (v->roiTypeMask & bit) == 0)
                continue;
            for (const QJsonValue& item : it.value().toArray())
                if (ROITypeData* d = DecodeEntry(bit, item.toObject()))
                    v->entries[bit].append(d);
        }
        v->points = Points(o.value("pts").toArray());
        v->pointX = float(o.value("px").toDouble());
        v->pointY = float(o.value("py").toDouble());
        return true;
    }
    if (auto* v = dynamic_cast<ImageROIParamValue*>(value)) {
        Four(o.value("edit"), v->edit);
        Four(o.value("committed"), v->committed);
        v->recordedWidth = o.value("w").toInt();
        v->recordedHeight = o.value("h").toInt();
        return true;
    }
    if (auto* v = dynamic_cast<AreaFocusParamValue*>(value)) {
        v->focusTaken = quint8(o.value("taken").toInt());
        v->focusSize = qint64(o.value("size").toDouble());
        v->focusPoint = QPointF(o.value("x").toDouble(), o.value("y").toDouble());
        v->focusImageSize = QSize(o.value("iw").toInt(), o.value("ih").toInt());
        v->state = o.value("state").toInt();
        return true;
    }
    if (auto* v = dynamic_cast<HistDataParamValue*>(value)) {
        v->shown = o.value("shown").toBool();
        // Fallbacks for absent keys: firstLineEnabled is true, threshold, firstKey and width are
        // -1, and window keeps its current value rather than resetting.
        v->firstLineEnabled = o.value("first").toBool(true);
        v->editMode = o.value("mode").toInt();
        v->dataKind = o.value("kind").toInt();
        v->threshold = o.value("thr").toInt(-1);
        v->window = o.value("win").toInt(v->window);
        v->firstKey = qint64(o.value("key").toDouble(-1));
        v->width = qint64(o.value("width").toDouble(-1));
        return true;
    }
    // Non-string items in the name lists become empty strings rather than being dropped.
    if (auto* v = dynamic_cast<RegImgGallMangParamValue*>(value)) {
        auto texts = [](const QJsonValue& list) {
            QStringList out;
            for (const QJsonValue& n : list.toArray())
                out.append(n.toString());
            return out;
        };
        v->galleryNames = texts(o.value("images"));
        v->galleryTags = texts(o.value("tags"));
        v->imageNames = texts(o.value("pick"));
        v->className = o.value("class").toString();
        v->lastClassName = o.value("last").toString();
        v->result = quint8(o.value("result").toInt());
        return true;
    }
    if (auto* v = dynamic_cast<TemplateTrainParamValue*>(value)) {
        v->result = quint8(o.value("result").toInt());
        return true;
    }
    return false;
}

// Replaces *bins only when every key is an integer and every value a number, so {"0": 5, "10": 7}
// gives {0: 5, 10: 7}; one bad pair returns false and leaves *bins as it was.
bool ParamValueCodec::DecodeBins(const QString& text, QMap<int, int>* bins)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (bins == nullptr || err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    QMap<int, int> out;
    const QJsonObject o = doc.object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        bool ok = false;
        const int key = it.key().toInt(&ok);
        if (!ok || !it.value().isDouble())
            return false;
        out.insert(key, it.value().toInt());
    }
    *bins = out;
    return true;
}

// Unites the bounds of every non-null entry whose isValid holds, across all type bits; when there
// is no such entry, the result stays a default QRectF.
QRectF ParamValueCodec::Bounds(const ROIParamValue& value)
{
    QRectF r;
    for (const QList<ROITypeData*>& list : value.entries)
        for (ROITypeData* e : list)
            if (e != nullptr && e->isValid())
                r = r.isNull() ? EntryBounds(e) : r.united(EntryBounds(e));
    return r;
}

}
