/*
 * Carries an ROI parameter value's entries onto one edit layer of a render widget as shapes, and
 * carries the shapes the user has edited back into those entries. DrawRoiEntries and DrawRoiPoints
 * add the shapes. The ReadBack methods overwrite the entries of one kind in list order, pairing
 * shape i with the i-th entry. ResizeRoiEntryList and RemoveOldestOtherShape keep the entry lists
 * as long as the layer's shapes and keep the entry numbers dense. On the hint layer each drawn or
 * read-back entry also gets its number as a string near its top, placed through HintAnchor. The
 * widget, the parse interface, the image size and the coderecog flag are fixed at construction and
 * shared by all these methods.
 */
#include "RoiShapeExchange.h"

#include "AreaFocusParamValue.h"
#include "IYdParseUIXmlInterface.h"
#include "ImageROIParamValue.h"
#include "PLXRenderWidget.h"
#include "ParamNode.h"
#include "ROIParamValue.h"
#include "ROITypeData.h"

#include <QtMath>

using namespace YdParseUIXml;

namespace {

// Returns the i-th entry of the bit's list cast to T, or null when i is past the end or the entry
// is of another type. The read-back loops stop at that null, so shapes without a matching entry
// are ignored.
template <class T>
T* EntryAt(ROIParamValue& value, int bit, int i)
{
    const QList<ROITypeData*>& list = value.entries[bit];
    return i < list.size() ? dynamic_cast<T*>(list.at(i)) : nullptr;
}

} // namespace

// Sizes are clamped to at least 1 so the divisions in BoxHintAnchor and DrawRoiPoints cannot
// divide by zero. A 0x0 image becomes 1x1, which DrawRoiPoints reads as "no image shown".
RoiShapeExchange::RoiShapeExchange(PLXRenderWidget* render, IYdParseUIXmlInterface* parseUi, int imageW, int imageH,
                                   bool coderecog)
    : m_render(render)
    , m_parseUi(parseUi)
    , m_imageW(qMax(1, imageW))
    , m_imageH(qMax(1, imageH))
    , m_coderecog(coderecog)
{
}

// Image ROI and area focus nodes go to 4103 with style 0. A single point goes to 4102. Paired
// values go to 4104 (region with pick point), 4100 (region) or 4101 (no region). Other values go
// to 4098, the hint layer, with a region, and to 4099 without one.
int RoiShapeExchange::EditLayerOf(const ParamNode* node, int* styleOut)
{
    // Reset first so the caller sees style 0 on every early return.
    if (styleOut)
        *styleOut = 0;
    if (node == nullptr)
        return -1;
    if (node->nodeType == ParamNode::ImageRoi || node->nodeType == ParamNode::AreaFocus)
        return 4103;
    const auto* roi = dynamic_cast<const ROIParamValue*>(node->value);
    if (roi == nullptr)
        return -1;
    if (styleOut)
        *styleOut = roi->styleValue;
    if (roi->singlePoint)
        return 4102;
    if (roi->paired)
        return roi->regionFlag ? (roi->pickPoint ? 4104 : 4100) : 4101;
    return roi->regionFlag ? 4098 : 4099;
}

// Sets the widget-wide default shape parameters, so it only affects shapes added after the call
// and must precede drawing the layer.
void RoiShapeExchange::SetShapeStyleForLayer(int layer, int style)
{
    DefaultShapeParam p;
    switch (layer) {
    case 4098:
        p.filled = false;
        p.outline = QColor(QStringLiteral("#447FE2"));
        break;
    case 4099:
    case 4101:
        p.filled = true;
        p.outline = QColor(247, 105, 0, 102);
        p.fill = QColor(247, 105, 0, 78);
        break;
    case 4100:
    case 4103:
        p.filled = false;
        p.outline = QColor(QStringLiteral("#2A53FF"));
        break;
    // Layers not listed keep the library's colours but still get the line width, handle size and
    // style set below.
    default:
        break; // the library's defaults
    }
    p.lineWidth = 2;
    p.handleW = p.handleH = 8;
    p.styleValue = style;
    p.last = 0;
    PLXRenderWidget::SetDefaultShapeParam(p);
}

// A single-point value is drawn as a point whatever its drawType says.
int RoiShapeExchange::DrawShapeFor(const ROIParamValue& value, bool coderecog)
{
    if (value.singlePoint)
        return DZS_Point;
    switch (value.drawType) {
    case ROITypeData::Point:
    case ROITypeData::PointSearch: return DZS_Point;
    // Code-recognition values draw boxes upright, matching DrawBox, which clears their rotation
    // flag.
    case ROITypeData::Box: return coderecog ? DZS_Rect : DZS_RotRect;
    case ROITypeData::Rect: return DZS_Rect;
    case ROITypeData::Circle: return DZS_Circle;
    case ROITypeData::Annular: return DZS_Annulus;
    case ROITypeData::Polygon: return DZS_Polygon;
    case ROITypeData::Vector:
    case ROITypeData::LineSearch: return DZS_Line;
    default: return DZS_None;
    }
}

// Converts the centre to a top-left corner. For example, cx 0.5 with w 0.2 gives x 0.4, and BoxOf
// reverses this.
void RoiShapeExchange::DrawBox(double cx, double cy, double w, double h, double angle, bool rotatable, int layer,
                               bool numbered, int& boxNo)
{
    RectShape r;
    r.x = cx - w / 2;
    r.y = cy - h / 2;
    r.w = w;
    r.h = h;
    r.angle = float(angle);
    r.flags[1] = rotatable && !m_coderecog ? 1 : 0;
    if (numbered)
        r.label = QString::number(boxNo + 1);
    // The counter advances even when labels are off, so labels count every box of this pass,
    // including the boxes of line and point searches. Labels are 1-based.
    ++boxNo;
    m_render->AddRect(r, false, layer, true);
    m_render->SetAdjustRectEnable(true);
}

void RoiShapeExchange::DrawRoiEntries(const ROIParamValue& value, int layer)
{
    // When both search kinds are present, their hint numbers are forced further down.
    const bool both = !value.entries.value(ROITypeData::LineSearch).isEmpty()
                      && !value.entries.value(ROITypeData::PointSearch).isEmpty();
    const bool numbered = value.numbered != 0;
    int boxNo = 0;
    // Walks every kind's list in the container's order. Null or invalid entries draw nothing and
    // get no hint.
    for (auto it = value.entries.constBegin(); it != value.entries.constEnd(); ++it) {
        for (ROITypeData* e : it.value()) {
            if (e == nullptr || !e->isValid())
                continue;
            switch (e->typeBit()) {
            case ROITypeData::Point: {
                const auto* p = static_cast<const ROIPointTypeData*>(e);
                PointShape s;
                // Point entries are already image fractions, unlike the pixel point list handled
                // by DrawRoiPoints.
                s.x = p->x;
                s.y = p->y;
                s.color = Qt::green;
                s.option = 1;
                s.optionInt = 2;
                s.size = 0.5f;
                m_render->AddPoint(s, false, layer);
                break;
            }
            case ROITypeData::Box: {
                const auto* b = static_cast<const ROIBoxTypeData*>(e);
                DrawBox(b->cx, b->cy, b->w, b->h, b->angle, b->rotatable != 0, layer, numbered, boxNo);
                break;
            }
            case ROITypeData::Rect: {
                const auto* r = static_cast<const ROIRectTypeData*>(e);
                RectShape s;
                s.x = r->x;
                s.y = r->y;
                s.w = r->w;
                s.h = r->h;
                m_render->AddRect(s, false, layer, true);
                m_render->SetAdjustRectEnable(true);
                break;
            }
            case ROITypeData::Circle: {
                const auto* c = static_cast<const ROICircleTypeData*>(e);
                CircleShape s;
                s.cx = c->cx;
                s.cy = c->cy;
                s.radius = c->r;
                m_render->AddCircle(s, false, layer);
                break;
            }
            case ROITypeData::Annular: {
                const auto* a = static_cast<const ROIAnnularTypeData*>(e);
                AnnulusShape s;
                s.cx = a->cx;
                s.cy = a->cy;
                s.innerRadius = a->rIn;
                s.outerRadius = a->rOut;
                s.startAngle = a->start;
                s.endAngle = a->start + a->span;
                m_render->AddAnnulus(s, false, layer);
                break;
            }
            case ROITypeData::Polygon: {
                PolygonShape s;
                s.points = static_cast<const ROIPolygonTypeData*>(e)->points;
                m_render->AddPolygon(s, false, layer);
                break;
            }
            case ROITypeData::Vector: {
                const auto* v = static_cast<const ROIVectorTypeData*>(e);
                LineShape s;
                s.x1 = v->x1;
                s.y1 = v->y1;
                s.x2 = v->x2;
                s.y2 = v->y2;
                m_render->AddLine(s, false, layer);
                break;
            }
            case ROITypeData::LineSearch: {
                const auto* l = static_cast<const ROILineSearchTypeData*>(e);
                // A line search is shown only by its search box, which is always rotatable.
                DrawBox(l->bcx, l->bcy, l->bw, l->bh, l->bangle, true, layer, numbered, boxNo);
                break;
            }
            case ROITypeData::PointSearch: {
                const auto* p = static_cast<const ROIPointSearchTypeData*>(e);
                // A point search is shown as its box plus its annulus, and both shapes share the
                // layer's box numbering.
                DrawBox(p->bcx, p->bcy, p->bw, p->bh, p->bangle, true, layer, numbered, boxNo);
                AnnulusShape s;
                s.cx = p->acx;
                s.cy = p->acy;
                s.innerRadius = p->arIn;
                s.outerRadius = p->arOut;
                s.startAngle = p->astart;
                s.endAngle = p->astart + p->aspan;
                m_render->AddAnnulus(s, false, layer);
                break;
            }
            default:
                break;
            }
            // Hint numbers are drawn only on the hint layer; other layers stop after the shape.
            if (layer != kHintLayer)
                continue;
            QPointF anchor;
            if (!HintAnchor(*e, &anchor))
                continue;
            unsigned number = unsigned(e->number);
            if (both && (e->typeBit() == ROITypeData::LineSearch || e->typeBit() == ROITypeData::PointSearch)) {
                // The line search gets 1 and the point search 0. The number is written into the
                // entry itself: const on the value does not reach entries held by pointer.
                number = e->typeBit() == ROITypeData::LineSearch ? 1 : 0;
                e->number = int(number);
            }
            ShowRoiHintText(anchor, number);
        }
    }
}

// Converts points from pixels to fractions when an image is shown. For example, (320,240) on a
// 640x480 image becomes (0.5,0.5). With no image, the points pass through unchanged.
void RoiShapeExchange::DrawRoiPoints(const ROIParamValue& value, int layer)
{
    const bool shown = m_imageW > 1 || m_imageH > 1;
    for (const QPointF& p : value.points) {
        PointShape s;
        s.x = shown ? p.x() / m_imageW : p.x();
        s.y = shown ? p.y() / m_imageH : p.y();
        s.color = Qt::green;
        s.option = 1;
        s.optionInt = 2;
        s.size = 0.5f;
        m_render->AddPoint(s, false, layer);
    }
}

// Shape i overwrites the i-th Box entry. Clearing the flag makes HintAnchor give every read-back
// box a hint, and each box becomes rotatable.
void RoiShapeExchange::ReadBackBoxes(ROIParamValue& value, const QVector<RectShape>& rects, int layer)
{
    for (int i = 0; i < rects.size(); ++i) {
        auto* b = EntryAt<ROIBoxTypeData>(value, ROITypeData::Box, i);
        if (b == nullptr)
            break;
        BoxOf(rects.at(i), &b->cx, &b->cy, &b->w, &b->h, &b->angle);
        b->flag = 0;
        b->rotatable = 1;
        QPointF anchor;
        if (layer == kHintLayer && HintAnchor(*b, &anchor))
            ShowRoiHintText(anchor, unsigned(b->number));
    }
}

int RoiShapeExchange::RectBitOf(const ROIParamValue& value)
{
    return value.drawType == ROITypeData::Rect ? ROITypeData::Rect : ROITypeData::Box;
}

// Box-kind values delegate to ReadBackBoxes. Upright rectangles copy their corner and size
// directly, narrowed to float.
void RoiShapeExchange::ReadBackRectangles(ROIParamValue& value, const QVector<RectShape>& rects, int layer)
{
    if (RectBitOf(value) == ROITypeData::Box) {
        ReadBackBoxes(value, rects, layer);
        return;
    }
    for (int i = 0; i < rects.size(); ++i) {
        auto* r = EntryAt<ROIRectTypeData>(value, ROITypeData::Rect, i);
        if (r == nullptr)
            break;
        r->x = float(rects.at(i).x);
        r->y = float(rects.at(i).y);
        r->w = float(rects.at(i).w);
        r->h = float(rects.at(i).h);
        QPointF anchor;
        if (layer == kHintLayer && HintAnchor(*r, &anchor))
            ShowRoiHintText(anchor, unsigned(r->number));
    }
}

// Shape i overwrites the centre and radius of the i-th Circle entry.
void RoiShapeExchange::ReadBackCircles(ROIParamValue& value, const QVector<CircleShape>& circles, int layer)
{
    for (int i = 0; i < circles.size(); ++i) {
        auto* c = EntryAt<ROICircleTypeData>(value, ROITypeData::Circle, i);
        if (c == nullptr)
            break;
        c->cx = float(circles.at(i).cx);
        c->cy = float(circles.at(i).cy);
        c->r = circles.at(i).radius;
        QPointF anchor;
        if (layer == kHintLayer && HintAnchor(*c, &anchor))
            ShowRoiHintText(anchor, unsigned(c->number));
    }
}

// Capped above only. Start 30 with end 450 gives 360, while an end before the start gives a
// negative span.
float RoiShapeExchange::SpanOf(const AnnulusShape& a)
{
    return qMin(360.0f, a.endAngle - a.startAngle);
}

void RoiShapeExchange::BoxOf(const RectShape& r, float* cx, float* cy, float* w, float* h, float* angle)
{
    *cx = float(r.x + r.w / 2);
    *cy = float(r.y + r.h / 2);
    *w = float(r.w);
    *h = float(r.h);
    *angle = r.angle;
}

void RoiShapeExchange::RingOf(const AnnulusShape& a, float* cx, float* cy, float* rIn, float* rOut, float* start,
                              float* span)
{
    *cx = float(a.cx);
    *cy = float(a.cy);
    *rIn = a.innerRadius;
    *rOut = a.outerRadius;
    *start = a.startAngle;
    *span = SpanOf(a);
}

// Converts through RingOf, so a span read back from the shape is never more than a full turn.
void RoiShapeExchange::ReadBackAnnuli(ROIParamValue& value, const QVector<AnnulusShape>& annuli, int layer)
{
    for (int i = 0; i < annuli.size(); ++i) {
        auto* a = EntryAt<ROIAnnularTypeData>(value, ROITypeData::Annular, i);
        if (a == nullptr)
            break;
        RingOf(annuli.at(i), &a->cx, &a->cy, &a->rIn, &a->rOut, &a->start, &a->span);
        QPointF anchor;
        if (layer == kHintLayer && HintAnchor(*a, &anchor))
            ShowRoiHintText(anchor, unsigned(a->number));
    }
}

// The polygon's vertex list replaces the entry's vertices as a whole.
void RoiShapeExchange::ReadBackPolygons(ROIParamValue& value, const QVector<PolygonShape>& polygons, int layer)
{
    for (int i = 0; i < polygons.size(); ++i) {
        auto* p = EntryAt<ROIPolygonTypeData>(value, ROITypeData::Polygon, i);
        if (p == nullptr)
            break;
        p->points = polygons.at(i).points;
        QPointF anchor;
        if (layer == kHintLayer && HintAnchor(*p, &anchor))
            ShowRoiHintText(anchor, unsigned(p->number));
    }
}

// Example: numbers 0,1,2 with count 3, wanted 2 and removeIndex 0. Entry 0 goes, every entry of
// every kind above it drops by one (giving 0,1), and count becomes 2.
void RoiShapeExchange::ResizeRoiEntryList(ROIParamValue& value, int bit, int wanted, int removeIndex, int& count)
{
    wanted = qMax(0, wanted);
    QList<ROITypeData*>& list = value.entries[bit];
    while (list.size() > wanted) {
        // An index outside the list would remove nothing and never end: take the last entry.
        const int at = removeIndex >= 0 && removeIndex < list.size() ? removeIndex : list.size() - 1;
        ROITypeData* gone = list.takeAt(at);
        if (gone != nullptr) {
            // Renumbering runs before the delete because it reads the removed entry's number.
            for (QList<ROITypeData*>& kind : value.entries)
                for (ROITypeData* e : kind)
                    if (e != nullptr && e->number > gone->number)
                        --e->number;
        }
        --count;
        delete gone;
    }
    while (list.size() < wanted) {
        // The parse interface creates the entry when there is one. If creation returns null the
        // list stays short and count stops where it was.
        ROITypeData* e = m_parseUi ? m_parseUi->CreateROITypeData(bit) : ROITypeData::Create(bit);
        if (e == nullptr)
            return;
        e->number = count++;
        e->flag = value.regionFlag;
        list.append(e);
    }
}

// Checks rectangles, circles, annuli and polygons in that order, skipping the drawn kind. It
// removes only the first (oldest) shape of the first kind that has one, writes the layer back,
// drops entry 0 of that kind and re-reads the rest. Points and lines are never removed here.
void RoiShapeExchange::RemoveOldestOtherShape(ROIParamValue& value, int drawnKind, int layer, int& count)
{
    if (drawnKind != DZS_Rect && drawnKind != DZS_RotRect) {
        QVector<RectShape> v;
        m_render->GetRects(v, layer);
        if (!v.isEmpty()) {
            v.removeFirst();
            m_render->SetRects(v, true, layer, true);
            ResizeRoiEntryList(value, RectBitOf(value), v.size(), 0, count);
            ReadBackRectangles(value, v, layer);
            return;
        }
    }
    if (drawnKind != DZS_Circle) {
        QVector<CircleShape> v;
        m_render->GetCircles(v, layer);
        if (!v.isEmpty()) {
            v.removeFirst();
            m_render->SetCircles(v, true, layer);
            ResizeRoiEntryList(value, ROITypeData::Circle, v.size(), 0, count);
            ReadBackCircles(value, v, layer);
            return;
        }
    }
    if (drawnKind != DZS_Annulus) {
        QVector<AnnulusShape> v;
        m_render->GetAnnuluses(v, layer);
        if (!v.isEmpty()) {
            v.removeFirst();
            m_render->SetAnnuluses(v, true, layer);
            ResizeRoiEntryList(value, ROITypeData::Annular, v.size(), 0, count);
            ReadBackAnnuli(value, v, layer);
            return;
        }
    }
    if (drawnKind != DZS_Polygon) {
        QVector<PolygonShape> v;
        m_render->GetPolygons(v, layer);
        if (!v.isEmpty()) {
            v.removeFirst();
            m_render->SetPolygons(v, true, layer);
            ResizeRoiEntryList(value, ROITypeData::Polygon, v.size(), 0, count);
            ReadBackPolygons(value, v, layer);
        }
    }
}

// Works in pixels so the rotation keeps the image's aspect. It takes the topmost corner and lifts
// it 0.03 of the image height. Example: angle 0, centre (0.5,0.5), size 0.2x0.1 on 1000x500 gives
// a top at (400,225) px, which becomes (0.4,0.42).
QPointF RoiShapeExchange::BoxHintAnchor(double cx, double cy, double w, double h, double angle) const
{
    const double px = cx * m_imageW, py = cy * m_imageH;
    const double hw = w * m_imageW / 2, hh = h * m_imageH / 2;
    const double a = qDegreesToRadians(angle);
    const double c = qCos(a), s = qSin(a);
    const QPointF corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    QPointF top;
    bool first = true;
    for (const QPointF& k : corners) {
        const QPointF p(px + k.x() * c - k.y() * s, py + k.x() * s + k.y() * c);
        // On a tie the strict comparison keeps the earlier corner.
        if (first || p.y() < top.y())
            top = p;
        first = false;
    }
    return QPointF(top.x() / m_imageW, top.y() / m_imageH - 0.03);
}

// Most kinds anchor 0.03 above their centre or topmost point. Points and vectors anchor at the
// point or start with no lift. Boxes with a nonzero flag and polygons without vertices get no
// hint.
bool RoiShapeExchange::HintAnchor(const ROITypeData& e, QPointF* anchor) const
{
    switch (e.typeBit()) {
    case ROITypeData::Box: {
        const auto& b = static_cast<const ROIBoxTypeData&>(e);
        if (b.flag != 0)
            return false;
        *anchor = BoxHintAnchor(b.cx, b.cy, b.w, b.h, b.angle);
        return true;
    }
    case ROITypeData::Rect: {
        const auto& r = static_cast<const ROIRectTypeData&>(e);
        *anchor = QPointF(r.x + r.w / 2, r.y + r.h / 2 - 0.03);
        return true;
    }
    case ROITypeData::Circle: {
        const auto& c = static_cast<const ROICircleTypeData&>(e);
        *anchor = QPointF(c.cx, c.cy - 0.03);
        return true;
    }
    case ROITypeData::Annular: {
        const auto& a = static_cast<const ROIAnnularTypeData&>(e);
        *anchor = QPointF(a.cx, a.cy - 0.03);
        return true;
    }
    case ROITypeData::Point: {
        const auto& p = static_cast<const ROIPointTypeData&>(e);
        *anchor = QPointF(p.x, p.y);
        return true;
    }
    case ROITypeData::Vector: {
        const auto& v = static_cast<const ROIVectorTypeData&>(e);
        *anchor = QPointF(v.x1, v.y1);
        return true;
    }
    case ROITypeData::Polygon: {
        const auto& p = static_cast<const ROIPolygonTypeData&>(e);
        if (p.points.isEmpty())
            return false;
        QPointF top = p.points.first();
        for (const QPointF& q : p.points)
            if (q.y() < top.y())
                top = q;
        *anchor = QPointF(top.x(), top.y() - 0.03);
        return true;
    }
    case ROITypeData::LineSearch: {
        const auto& l = static_cast<const ROILineSearchTypeData&>(e);
        *anchor = BoxHintAnchor(l.bcx, l.bcy, l.bw, l.bh, l.bangle);
        return true;
    }
    case ROITypeData::PointSearch: {
        const auto& p = static_cast<const ROIPointSearchTypeData&>(e);
        // The annulus centre is used only for a usable ring (outer radius positive and not below
        // the inner one); otherwise the search box's anchor is used.
        if (p.arOut > 0 && p.arOut >= p.arIn)
            *anchor = QPointF(p.acx, p.acy - 0.03);
        else
            *anchor = BoxHintAnchor(p.bcx, p.bcy, p.bw, p.bh, p.bangle);
        return true;
    }
    default:
        return false;
    }
}

// Always adds to the hint layer, whatever layer the caller is drawing.
void RoiShapeExchange::ShowRoiHintText(const QPointF& anchor, unsigned number)
{
    StringShape s;
    s.x = anchor.x();
    s.y = anchor.y();
    s.text = QString::number(number);
    s.family = QStringLiteral("Microsoft YaHei");
    s.pixelSize = 13;
    s.weight = 75;
    s.color = QColor(QStringLiteral("#F76900"));
    m_render->AddString(s, true, kHintLayer);
}

// The size in pixels must lie within the value's limits, then is cut to each side of the image.
// Example: on 640x480, size 100 gives 0.15625 x about 0.208, and size 800 gives 1.0 x 1.0. The
// square is centred on the focus point, given as a fraction.
bool RoiShapeExchange::FocusRect(const YdParseUIXml::AreaFocusParamValue& focus, int imageW, int imageH, RectShape* out)
{
    const qint64 size = focus.focusSize;
    // The image check repeats here because this static method does not get the constructor's
    // clamping.
    if (imageW < 1 || imageH < 1 || size < focus.focusMin || size > focus.focusMax)
        return false;
    RectShape r;
    r.w = double(qMin<qint64>(imageW, size)) / imageW;
    r.h = double(qMin<qint64>(imageH, size)) / imageH;
    r.x = focus.focusPoint.x() - r.w / 2;
    r.y = focus.focusPoint.y() - r.h / 2;
    r.angle = 0;
    r.madeForShownImage = true;
    r.tailA = focus.focusMin;
    r.tailB = focus.focusMin;
    *out = r;
    return true;
}
