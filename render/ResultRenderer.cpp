/*
 * Turns one SOLUTION_RESULT into an Output of drawable shapes (strings, lines, points, rectangles,
 * circles, annuli) placed as picture fractions, each camera value divided by the result's
 * divisors. Render sets those divisors and chooses the OK/NG badge. It then walks the modules and,
 * for each module it draws, passes every item by shape type to a Build function. Each Build
 * function takes a count from CheckFeatureNumConsistency, appends that many shapes, fills their
 * fields by parameter name and recolours them from any Status parameter. Angle and point-to-line
 * modules then get guide lines, and base-image direction markers are added last.
 */
#include "ResultRenderer.h"

#include "IYdDeviceControl.h"
#include "ModuleInfoCache.h"
#include "QLocalCfg.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

#include <QtMath>

#include <climits>
#include <cmath>

namespace {

// Values that exist: never more than the vector the camera sent, whatever the count says.
int ValueCount(const RESULT_ITEM_PARAM& p)
{
    // Clamps the declared count to the values present: a count of 5 with 3 values gives 3, and a
    // negative count gives 0.
    return qBound(0, p.stData.nValueNum, p.stData.vecValues.size());
}

float Value(const RESULT_ITEM_PARAM& p, int i)
{
    // No bounds check here; every caller keeps i below ValueCount(p).
    return p.stData.vecValues[i].fValue;
}

// The outer loop runs over parameters, so the earliest matching parameter wins whatever the order
// of names. Gives -1 when no parameter matches.
int FirstParam(const RESULT_ITEM& item, std::initializer_list<const char*> names)
{
    for (int k = 0; k < item.vecParams.size(); ++k)
        for (const char* n : names)
            if (item.vecParams[k].strParamName == QLatin1String(n))
                return k;
    return -1;
}

bool Is(const RESULT_ITEM_PARAM& p, const char* name)
{
    return p.strParamName == QLatin1String(name);
}

} // namespace

// Unset colours fall back to the built-in strings, and a missing config falls back to transparency
// 50 and font size 0. Each colour gets an opaque variant and a variant with the configured alpha.
ResultRenderer::Colours ResultRenderer::Colours::FromSettings()
{
    Colours c;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    const QColor ok(cfg && !cfg->GetResultOKColor().isEmpty() ? cfg->GetResultOKColor() : QStringLiteral("#0DE10D"));
    const QColor ng(cfg && !cfg->GetResultNGColor().isEmpty() ? cfg->GetResultNGColor() : QStringLiteral("#FF0000"));
    const int alpha = AlphaForTransparency(cfg ? cfg->GetResultTransparency() : 50);
    c.okOpaque = ok;
    c.okOpaque.setAlpha(255);
    c.okTranslucent = ok;
    c.okTranslucent.setAlpha(alpha);
    c.ngOpaque = ng;
    c.ngOpaque.setAlpha(255);
    c.ngTranslucent = ng;
    c.ngTranslucent.setAlpha(alpha);
    c.fontSize = cfg ? cfg->GetResultFontSize() : 0;
    // When this is set, BuildStrings takes the lstTextsCN texts instead of lstTexts.
    c.chinese = ZRNInterface::language() == QLatin1String("CH");
    return c;
}

ResultRenderer::ResultRenderer(const Context& context)
    : m_ctx(context)
{
}

int ResultRenderer::AlphaForTransparency(int percent)
{
    // 0% gives 255, 50% gives int(127.5) = 127 and 100% gives 0. Percentages outside 0..100 are
    // clamped, so 150% gives -127, which becomes 0.
    return qBound(0, int((1.0f - float(percent) / 100.0f) * 255.0f), 255);
}

QColor ResultRenderer::GetResultColor(bool bOK, bool bOpaque)
{
    // Reads the settings afresh on each call, whereas Render uses the colours already held in its
    // context.
    return Colours::FromSettings().Pick(bOK, bOpaque);
}

void ResultRenderer::SetDivisors(int x, int y)
{
    // Divisors below 1 become 1, so the Build functions never divide by zero or flip a
    // coordinate's sign.
    m_xDiv = qMax(1, x);
    m_yDiv = qMax(1, y);
}

// Gives the smallest value count among the parameters named in names. minimum starts at UINT_MAX,
// so the first matching parameter always replaces it, and each later, smaller count logs a
// warning. Counts 4, 4, 3 give 3 with one log line, because the second 4 is not smaller.
int ResultRenderer::CheckFeatureNumConsistency(const MODULE_RESULT& module, const RESULT_ITEM& item,
                                               const QStringList& names)
{
    quint32 minimum = UINT_MAX;
    int replacements = 0;
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        if (!names.contains(p.strParamName))
            continue;
        const quint32 count = quint32(ValueCount(p));
        if (count < minimum) {
            if (replacements > 0)
                YD_CORE_LOG(5, "YfRenderWidget::CheckFeatureNumConsistency",
                            "Param number is inconsistent(%d), MinParamNum : %d. But CurrentParamNum : %d. "
                            "ModuleName : %s, DisplayItemName : %s, FeatureName : %s.",
                            replacements, int(minimum),
                       int(count), module.strModuleName.toLocal8Bit().constData(),
                       item.strItemName.toLocal8Bit().constData(), p.strParamName.toLocal8Bit().constData());
            minimum = count;
            ++replacements;
        }
    }
    // Gives 0 both when no named parameter exists and when one exists with no values.
    return replacements == 0 ? 0 : int(minimum);
}

QString ResultRenderer::ResolveCarriageReturns(const QString& text)
{
    struct Local
    {
        // Overwrites the text before the first \r with what follows it, as a terminal would:
        // "abcdef\rXY" gives "XYcdef", and "ab\rXYZ" gives "XYZ". Any further \r in the tail are
        // resolved first, by the recursion.
        static QString Resolve(const QString& part)
        {
            const int a = part.indexOf(QLatin1Char('\r'));
            if (a < 0)
                return part;
            if (a == 0)
                return part.mid(1);
            QString head = part.left(a);
            const QString tail = Resolve(part.mid(a + 1));
            if (!tail.isEmpty())
                head.replace(0, qMin(tail.size(), head.size()), tail);
            return head;
        }
    };
    // SkipEmptyParts drops blank lines. The leading newlines are put back below; inner and
    // trailing blank lines are not.
    QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = Local::Resolve(part);
    QString result = parts.join(QLatin1Char('\n'));
    // Leading newlines are counted with every \r removed, so "\r\n\nab" counts two.
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    int leading = 0;
    while (leading < plain.size() && plain[leading] == QLatin1Char('\n'))
        ++leading;
    return QString(leading, QLatin1Char('\n')) + result;
}

// Builds the guide that carries one arm of an angle to the intersection point. It also writes into
// out a point offset 0.02 from that point along the arm's direction, which Render uses as one end
// of the angle's arc.
LineShape ResultRenderer::MakeAngleGuideLine(const LineShape& line, const double point[2], double out[2])
{
    const double x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;
    const double px = point[0], py = point[1];
    float m, o;
    // (m, o) is a step along the line whose larger component is 0.04. A slope of 0.5 gives o =
    // 0.02 and m = 0.04. A slope of 2 gives m = 0.02 and o = 0.04. A vertical line gives m = 0 and
    // o = 0.04.
    if (x1 != x2) {
        o = std::fabs(float((y2 - y1) * 0.04f / (x2 - x1)));
        if (!(o > 0.04f)) {
            m = 0.04f;
        } else {
            m = std::fabs(float((x2 - x1) * 0.04f / (y2 - y1)));
            o = 0.04f;
        }
    } else {
        o = 0.04f;
        m = 0.0f;
    }
    float w, a;
    if (o > 0.0f) {
        // Scales (m, o) to (a, w) of length 0.02, so that a² + w² = 0.0004. For the line
        // (0.1,0.1)-(0.3,0.2), w = sqrt(0.0004/5) ≈ 0.0089 and a ≈ 0.0179.
        w = std::sqrt(0.0004f / (m * m / o / o + 1.0f));
        a = w * m / o;
    } else {
        // A horizontal line: the step runs along x only (the limit of the form above).
        w = 0.0f;
        a = 0.02f;
    }
    // right and up set the signs of the x and y steps from the line's orientation; a horizontal
    // line counts as up.
    const bool right = !(x1 < x2);
    const bool up = (right ? y1 > y2 : y1 < y2) || y1 == y2;
    const float B = up ? w : -w;
    const float C = up ? o : -o;
    const float fpx = float(px);
    LineShape guide;
    // The point is at or right of both ends, within m. The guide runs from the rightmost end to
    // just past the point.
    if (fpx >= x1 - m && fpx >= x2 - m) {
        out[0] = right ? px - a : px + a;
        out[1] = right ? py - B : py + B;
        const bool firstIsRight = x1 >= x2;
        guide.x1 = firstIsRight ? x1 : x2;
        guide.y1 = firstIsRight ? y1 : y2;
        guide.x2 = px + m;
        guide.y2 = py + C;
    } else if (fpx <= x1 + m && fpx <= x2 + m) {
        out[0] = right ? px - a : px + a;
        out[1] = right ? py - B : py + B;
        const bool firstIsLeft = x1 <= x2;
        guide.x1 = firstIsLeft ? x1 : x2;
        guide.y1 = firstIsLeft ? y1 : y2;
        guide.x2 = px - m;
        guide.y2 = py - C;
    } else {
        out[0] = px + (x1 > x2 ? -a : a);
        out[1] = py + (y1 > y2 ? -w : w);
    }
    // Style comes from the arm. flags[2] and last are set just as Render sets them on its
    // point-to-line guides.
    guide.color = line.color;
    guide.attribute = line.attribute;
    guide.flags[0] = line.flags[0];
    guide.flags[1] = line.flags[1];
    guide.flags[3] = line.flags[3];
    guide.lineForm = line.lineForm;
    guide.flags[2] = 1;
    guide.last = 0;
    return guide;
}

namespace {
StringShape MakeBadge(bool ok)
{
    StringShape badge;
    badge.family = QStringLiteral("Microsoft YaHei");
    badge.pixelSize = 24;
    badge.weight = 75;
    badge.color = Qt::white;
    // 29 is where the text's baseline sits in the badge picture; the render layer places the
    // text by its top-left corner, a pixel size above the baseline at most.
    badge.textOffset = QPointF(36, 29 - badge.pixelSize);
    badge.background = QImage(ok ? QStringLiteral(":/Client/VextraClient/test_ok_bg.png")
                                 : QStringLiteral(":/Client/VextraClient/test_ng_bg.png"));
    // backgroundRect covers the picture's own pixel size.
    badge.backgroundRect = QRectF(QPointF(0, 0), QSizeF(badge.background.size()));
    badge.text = ok ? QStringLiteral("OK") : QStringLiteral("NG");
    return badge;
}
} // namespace

// Each badge is built once, on first use, and shared; Render appends a copy of it to its list.
const StringShape& ResultRenderer::GetResultBadge(bool ok)
{
    static const StringShape okBadge = MakeBadge(true);
    static const StringShape ngBadge = MakeBadge(false);
    return ok ? okBadge : ngBadge;
}

// Colours each shape from its Status value, using the OK colour when nValueResult is 1. At most n
// shapes are coloured, and no more than Status has values. With n = 4 and two Status values, only
// shapes first and first+1 change; the rest keep the module colour.
template <class Shape>
void ResultRenderer::Recolour(bool selected, const RESULT_ITEM_PARAM& status, QVector<Shape>& shapes, int first,
                              int n) const
{
    const int count = qMin(ValueCount(status), n);
    for (int i = 0; i < count; ++i)
        shapes[first + i].color = m_ctx.colours.Pick(status.stData.vecValues[i].nValueResult == 1, selected);
}

// Shared pattern of the Build functions: n shapes are appended from index first, so shapes already
// in out stay untouched. Their first coordinate comes from the trigger parameter, and the other
// fields are filled by parameter name. Because n is the smallest count among the named parameters,
// each of them fills all n shapes. The qMin only limits parameters outside the list.
void ResultRenderer::BuildAnnuli(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item,
                                 QVector<AnnulusShape>& out) const
{
    static const QStringList names{QStringLiteral("CenterX"), QStringLiteral("CenterY"), QStringLiteral("Radius1"),
                                   QStringLiteral("Radius2")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    const int trigger = FirstParam(item, {"CenterX"});
    // Nothing is built when a named parameter is empty, when none is present, or when CenterX
    // itself is missing.
    if (n == 0 || trigger < 0)
        return;
    const int first = out.size();
    const QColor colour = m_ctx.colours.Pick(m.nModuleResult == 1, selected);
    for (int i = 0; i < n; ++i) {
        AnnulusShape a;
        // x and the radii are divided by the x divisor, and y by the y divisor.
        a.cx = Value(item.vecParams[trigger], i) / float(m_xDiv);
        a.color = colour;
        a.attribute = item.nDrawAttr;
        a.flag = 0;
        out.append(a);
    }
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const int c = qMin(n, ValueCount(p));
        if (Is(p, "CenterY"))
            for (int i = 0; i < c; ++i)
                out[first + i].cy = Value(p, i) / float(m_yDiv);
        else if (Is(p, "Radius1"))
            for (int i = 0; i < c; ++i)
                out[first + i].innerRadius = Value(p, i) / float(m_xDiv);
        else if (Is(p, "Radius2"))
            for (int i = 0; i < c; ++i)
                out[first + i].outerRadius = Value(p, i) / float(m_xDiv);
        else if (Is(p, "Status"))
            Recolour(selected, p, out, first, n);
    }
}

void ResultRenderer::BuildCircles(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item,
                                  QVector<CircleShape>& out) const
{
    static const QStringList names{QStringLiteral("CenterX"), QStringLiteral("CenterY"), QStringLiteral("Radius")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    const int trigger = FirstParam(item, {"CenterX"});
    if (n == 0 || trigger < 0)
        return;
    const int first = out.size();
    // Circles count any positive module result as OK; the other shapes need exactly 1.
    const QColor colour = m_ctx.colours.Pick(m.nModuleResult > 0, selected);
    for (int i = 0; i < n; ++i) {
        CircleShape c;
        c.cx = Value(item.vecParams[trigger], i) / float(m_xDiv);
        c.color = colour;
        c.attribute = item.nDrawAttr;
        c.flag = 0;
        out.append(c);
    }
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const int c = qMin(n, ValueCount(p));
        if (Is(p, "CenterY"))
            for (int i = 0; i < c; ++i)
                out[first + i].cy = Value(p, i) / float(m_yDiv);
        else if (Is(p, "Radius"))
            for (int i = 0; i < c; ++i)
                out[first + i].radius = Value(p, i) / float(m_xDiv);
        else if (Is(p, "Status"))
            Recolour(selected, p, out, first, n);
    }
}

void ResultRenderer::BuildLines(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, int form,
                                QVector<LineShape>& out) const
{
    static const QStringList names{QStringLiteral("StartX"), QStringLiteral("StartY"), QStringLiteral("EndX"),
                                   QStringLiteral("EndY")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    const int trigger = FirstParam(item, {"StartX"});
    if (n == 0 || trigger < 0)
        return;
    const int first = out.size();
    const QColor colour = m_ctx.colours.Pick(m.nModuleResult == 1, selected);
    for (int i = 0; i < n; ++i) {
        LineShape l;
        l.x1 = Value(item.vecParams[trigger], i) / float(m_xDiv);
        l.color = colour;
        l.attribute = item.nDrawAttr;
        l.flags[0] = 0;
        // Render passes form 1 for shape type 8 (angle arms), which gives lineForm 2. Type 2 lines
        // get lineForm 0.
        l.lineForm = form == 1 ? 2 : 0;
        out.append(l);
    }
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const int c = qMin(n, ValueCount(p));
        if (Is(p, "StartY"))
            for (int i = 0; i < c; ++i)
                out[first + i].y1 = Value(p, i) / float(m_yDiv);
        else if (Is(p, "EndX"))
            for (int i = 0; i < c; ++i)
                out[first + i].x2 = Value(p, i) / float(m_xDiv);
        else if (Is(p, "EndY"))
            for (int i = 0; i < c; ++i)
                out[first + i].y2 = Value(p, i) / float(m_yDiv);
        else if (Is(p, "Status"))
            Recolour(selected, p, out, first, n);
    }
}

void ResultRenderer::BuildPoints(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item,
                                 QVector<PointShape>& out) const
{
    static const QStringList names{QStringLiteral("PositionX"), QStringLiteral("CenterX"), QStringLiteral("PositionY"),
                                   QStringLiteral("CenterY")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    // PositionX and CenterX both serve as the trigger, and whichever comes first among the
    // parameters is used.
    const int trigger = FirstParam(item, {"PositionX", "CenterX"});
    if (n == 0 || trigger < 0)
        return;
    const int first = out.size();
    QColor colour = m_ctx.colours.Pick(m.nModuleResult == 1, selected);
    float size = 0.5f;
    int optionInt = 2;
    // Match-point items get a fixed colour and a larger size whatever the verdict, though a Status
    // parameter still recolours them below.
    if (item.strItemName == QLatin1String("Match Points")) {
        colour = QColor(QStringLiteral("#0000FF"));
        size = 1.0f;
        optionInt = 4;
    } else if (item.strItemName == QLatin1String("Temp Match Points")) {
        colour = QColor(QStringLiteral("#FF0000"));
        size = 1.0f;
        optionInt = 4;
    }
    for (int i = 0; i < n; ++i) {
        PointShape pt;
        pt.x = Value(item.vecParams[trigger], i) / float(m_xDiv);
        pt.color = colour;
        pt.option = 1;
        pt.attribute = item.nDrawAttr;
        pt.size = size;
        pt.optionInt = optionInt;
        out.append(pt);
    }
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const int c = qMin(n, ValueCount(p));
        if (Is(p, "PositionY") || Is(p, "CenterY"))
            for (int i = 0; i < c; ++i)
                out[first + i].y = Value(p, i) / float(m_yDiv);
        else if (Is(p, "PointType"))
            for (int i = 0; i < c; ++i)
                out[first + i].pointType = p.stData.vecValues[i].nValueResult;
        else if (Is(p, "Angle"))
            for (int i = 0; i < c; ++i)
                out[first + i].angle = Value(p, i);
        else if (Is(p, "Status"))
            Recolour(selected, p, out, first, n);
    }
}

void ResultRenderer::BuildRects(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item,
                                QVector<RectShape>& out) const
{
    static const QStringList names{QStringLiteral("CenterX"), QStringLiteral("CenterY"), QStringLiteral("Width"),
                                   QStringLiteral("Hight"),   QStringLiteral("Height"),  QStringLiteral("Angle")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    const int trigger = FirstParam(item, {"CenterX"});
    if (n == 0 || trigger < 0)
        return;
    const RESULT_ITEM_PARAM& cxParam = item.vecParams[trigger];
    const int cyIndex = FirstParam(item, {"CenterY"});
    // With the mask shown, centres shift by half a camera unit, unless CenterX has type
    // BOX_det_box_cx. CenterY is handled the same way with BOX_det_box_cy, and a missing CenterY
    // also shifts.
    const float dx = m_ctx.maskShown && cxParam.strParamType != QLatin1String("BOX_det_box_cx") ? 0.5f : 0.0f;
    const float dy = m_ctx.maskShown &&
                             !(cyIndex >= 0 && item.vecParams[cyIndex].strParamType == QLatin1String("BOX_det_box_cy"))
                         ? 0.5f
                         : 0.0f;
    const int first = out.size();
    const QColor colour = m_ctx.colours.Pick(m.nModuleResult == 1, selected);
    // boxKind is 2 only for the BOX_char_detect_box_cx parameter type; every other type gives 0.
    const int boxKind = cxParam.strParamType == QLatin1String("BOX_char_detect_box_cx") ? 2 : 0;
    // Centre and size in camera units first; turned into a top-left fraction at the end.
    for (int i = 0; i < n; ++i) {
        RectShape r;
        r.flags[1] = 1;
        r.boxKind = boxKind;
        r.attribute = item.nDrawAttr;
        r.attribute2 = item.nDrawAttr2;
        r.color = colour;
        r.x = Value(cxParam, i) + dx;
        out.append(r);
    }
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const int c = qMin(n, ValueCount(p));
        if (Is(p, "CenterY"))
            for (int i = 0; i < c; ++i)
                out[first + i].y = Value(p, i) + dy;
        else if (Is(p, "Width"))
            for (int i = 0; i < c; ++i)
                out[first + i].w = Value(p, i);
        else if (Is(p, "Hight") || Is(p, "Height"))
            for (int i = 0; i < c; ++i)
                out[first + i].h = Value(p, i);
        else if (Is(p, "Angle"))
            for (int i = 0; i < c; ++i)
                out[first + i].angle = Value(p, i);
        else if (Is(p, "Status"))
            Recolour(selected, p, out, first, n);
    }
    // Converts centre and size to the top-left corner. cx 200, w 100 and x divisor 400 give x =
    // 150/400 = 0.375 and w = 0.25. Only the rectangles added by this call are converted.
    for (int i = first; i < out.size(); ++i) {
        RectShape& r = out[i];
        const double cx = r.x, cy = r.y, w = r.w, h = r.h;
        r.x = float(cx - w / 2) / float(m_xDiv);
        r.y = float(cy - h / 2) / float(m_yDiv);
        r.w = float(w) / float(m_xDiv);
        r.h = float(h) / float(m_yDiv);
    }
}

void ResultRenderer::BuildStrings(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item,
                                  QVector<StringShape>& out) const
{
    static const QStringList names{QStringLiteral("PositionX"), QStringLiteral("PositionY"),
                                   QStringLiteral("ContentTips"), QStringLiteral("Content")};
    const int n = CheckFeatureNumConsistency(m, item, names);
    const int trigger = FirstParam(item, {"PositionX"});
    if (n == 0 || trigger < 0)
        return;
    const int first = out.size();
    const QColor colour = m_ctx.colours.Pick(m.nModuleResult == 1, selected);
    for (int i = 0; i < n; ++i) {
        StringShape s;
        s.kind = 0;
        s.color = colour;
        s.x = Value(item.vecParams[trigger], i) / float(m_xDiv);
        out.append(s);
    }
    // runMode 4 shows the Content texts; every other mode shows ContentTips.
    const char* textName = m_ctx.runMode == 4 ? "Content" : "ContentTips";
    int layout = 0;
    float angle = 0;
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        if (Is(p, textName)) {
            // A selected-only text is skipped for unselected modules, which leaves those strings
            // without text.
            if (!selected && p.bSelectedOnly)
                continue;
            // All n strings get a text, because texts.value(i) gives an empty string past the end
            // of the list.
            for (int i = 0; i < n; ++i) {
                const QStringList& texts = m_ctx.colours.chinese ? p.lstTextsCN : p.lstTexts;
                out[first + i].text = ResolveCarriageReturns(texts.value(i));
            }
            layout = p.nTextLayout;
        } else if (Is(p, "Angle")) {
            // An Angle of type NULL carries its value as text. Otherwise the last value is used.
            if (p.strParamType == QLatin1String("NULL"))
                angle = p.strAngle.toFloat();
            else if (!p.stData.vecValues.isEmpty() && ValueCount(p) > 0)
                angle = Value(p, ValueCount(p) - 1);
        } else if (Is(p, "Status")) {
            Recolour(selected, p, out, first, n);
        }
    }
    // Layouts 1 and 3 with a non-negative angle take 0.015 off y. Any other non-zero layout adds
    // 0.015, and layout 0 leaves y as it is.
    double d = 0;
    if (layout != 0)
        d = ((layout == 1 || layout == 3) && !(angle < 0)) ? -0.015 : 0.015;
    // This second pass is needed because layout and angle are known only after the first pass.
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        if (Is(p, "PositionY")) {
            const int c = qMin(n, ValueCount(p));
            for (int i = 0; i < c; ++i) {
                double y = Value(p, i) / float(m_yDiv) + d;
                // A y at or below 0 becomes 0. Layout 3 also sets x to 1.0.
                out[first + i].y = y > 0 ? y : 0;
                if (layout == 3)
                    out[first + i].x = 1.0;
            }
        } else if (Is(p, "FontSize")) {
            // The FontSize values themselves are unused: its presence alone gives every string
            // from this call the configured font size.
            for (int i = first; i < out.size(); ++i)
                out[i].pixelSize = m_ctx.colours.fontSize;
        }
    }
}

// Points are sized to the longer of CenterX and CenterY, so with three x values and two y values
// the third point keeps y = 0. Consecutive points are joined, so k points give k - 1 segments, and
// fewer than two points give none.
void ResultRenderer::BuildPolyline(bool selected, int moduleResult, const RESULT_ITEM& item,
                                   QVector<LineShape>& out) const
{
    QVector<QPointF> points;
    for (const RESULT_ITEM_PARAM& p : item.vecParams) {
        const bool isX = Is(p, "CenterX");
        if (!isX && !Is(p, "CenterY"))
            continue;
        const int c = ValueCount(p);
        if (points.size() < c)
            points.resize(c);
        for (int i = 0; i < c; ++i) {
            if (isX)
                points[i].setX(Value(p, i) / float(m_xDiv));
            else
                points[i].setY(Value(p, i) / float(m_yDiv));
        }
    }
    if (points.size() < 2)
        return;
    const QColor colour = m_ctx.colours.Pick(moduleResult == 1, selected);
    for (int k = 0; k + 1 < points.size(); ++k) {
        LineShape l;
        l.x1 = points[k].x();
        l.y1 = points[k].y();
        l.x2 = points[k + 1].x();
        l.y2 = points[k + 1].y();
        l.lineForm = 2;
        l.flags[0] = 0;
        l.flags[3] = 0;
        l.attribute = item.nDrawAttr;
        l.color = colour;
        out.append(l);
    }
}

// Draws two arrows from centre, at angle and at angle + 90 degrees. Each has a 0.02 shaft and two
// 0.008 barbs at ±20 degrees, and angle 0 points toward negative y. k = xDiv / yDiv makes y steps
// the same length in camera units as x steps; divisors 2000 and 1000 give k = 2.
void ResultRenderer::DrawDirectionMarker(const QPointF& centre, float angle, const QColor& colour,
                                         QVector<LineShape>& out) const
{
    const float k = float(m_xDiv) / float(m_yDiv);
    const float shaft = 0.02f, barb = 0.008f;
    const float rad = float(M_PI) / 180.0f;
    auto line = [&](double x1, double y1, double x2, double y2) {
        LineShape l;
        l.x1 = x1;
        l.y1 = y1;
        l.x2 = x2;
        l.y2 = y2;
        l.attribute = 1;
        l.flags[0] = 0;
        l.lineForm = 0;
        l.color = colour;
        out.append(l);
    };
    for (float a : {angle, angle + 90.0f}) {
        const double tx = centre.x() + shaft * std::sin(a * rad);
        const double ty = centre.y() - shaft * k * std::cos(a * rad);
        line(centre.x(), centre.y(), tx, ty);
        for (float b : {360.0f - a - 20.0f, 360.0f - a + 20.0f})
            line(tx, ty, tx + barb * std::sin(b * rad), ty + barb * k * std::cos(b * rad));
    }
}

// Takes the name of the module whose id is module, the last match winning, and looks up its info.
// Markers come from "ifmodule" modules when that module is an ifmodule or has a parent id of 0 or
// more, and from "baseimage" modules otherwise.
void ResultRenderer::DrawBaseImageMarkers(const SOLUTION_RESULT& result, int module, Output& out) const
{
    if (m_ctx.device == nullptr)
        return;
    QString frameType;
    for (const MODULE_RESULT& m : result.vecModuleResults)
        if (m.nModuleID == module)
            frameType = m.strModuleName;
    const MODULE_INFO info = ModuleInfoCache::Instance().Info(m_ctx.device, module, frameType);
    const QString wanted = info.strModuleName == QLatin1String("ifmodule") || info.nParentID >= 0
                               ? QStringLiteral("ifmodule")
                               : QStringLiteral("baseimage");
    for (const MODULE_RESULT& m : result.vecModuleResults) {
        if (m.strModuleName != wanted)
            continue;
        // Set for each matching module, so the last one's cost stays.
        out.baseImageCost = m.nToolCost;
        for (const RESULT_ITEM& item : m.vecItems) {
            // Only rectangle items (shape type 4) are used, except the two items without a point.
            if (item.nShapeType != 4 || item.strItemName == QLatin1String("Baseimage Run Rect Without Point") ||
                item.strItemName == QLatin1String("Baseimage Init Rect Without Point"))
                continue;
            QVector<RectShape> rects;
            BuildRects(false, m, item, rects);
            if (rects.isEmpty())
                continue;
            const RectShape& r = rects.first();
            const QColor colour = item.strItemName.contains(QLatin1String("run"), Qt::CaseInsensitive)
                                      ? QColor(Qt::green)
                                      : QColor(QStringLiteral("#447FE2"));
            // Each item gives one marker, at the centre of its first rectangle; r is already a
            // top-left fraction, so the centre is x + w/2. The marker is green when the item name
            // contains "run", and #447FE2 otherwise.
            DrawDirectionMarker(QPointF(r.x + r.w / 2, r.y + r.h / 2), r.angle, colour, out.lines);
        }
    }
}

ResultRenderer::Output ResultRenderer::Render(const SOLUTION_RESULT& result)
{
    Output out;
    // Every Build call below divides by these divisors.
    SetDivisors(result.nXDivisor, result.nYDivisor);
    const int N = m_ctx.module;
    QVector<StringShape> badges;
    // The scheme's verdict when no tool is chosen: on the run page, and on the editing page's
    // runs on the base image (runMode 4), not its camera pictures.
    // An empty result (no scheme name) is no frame's verdict: no badge.
    const bool scheme = N == -2 || (N == -1 && m_ctx.runMode == 4);
    // No scheme badge when multi is set.
    if (!m_ctx.multi && scheme && result.nResult >= 0 && !result.strSchemeName.isEmpty())
        badges.append(GetResultBadge(result.nResult == 0));
    QVector<StringShape> texts;
    for (const MODULE_RESULT& m : result.vecModuleResults) {
        const bool selected = m.nModuleID == N;
        if (selected) {
            // The selected module's own verdict replaces the scheme badge, and nSingleStatus 2
            // leaves no badge at all.
            badges.clear();
            if (m.nSingleStatus != 2)
                badges.append(GetResultBadge(m.nModuleResult > 0));
        }
        const MODULE_INFO info = ModuleInfoCache::Instance().Info(m_ctx.device, m.nModuleID, m.strModuleName);
        // Costs come from the selected module unless painter is set.
        if (selected && !m_ctx.painter) {
            out.algorithmCost = m.nAlgorithmCost;
            out.toolCost = m.nToolCost;
        }
        // An unselected module is drawn only when showAll is on, its attribute is at least 1, and
        // the user has not hidden it.
        if (!selected && !(m_ctx.showAll && info.nAttribute >= 1 && !m_ctx.hidden.contains(m.nModuleID)))
            continue;
        // With module -1 or 0, no module shapes are built; the badge and the base-image markers
        // still are.
        if (N == -1 || N == 0)
            continue;
        const bool isAngle = m.strModuleName == QLatin1String("anglemeasure");
        const bool isP2L = m.strModuleName == QLatin1String("p2lmeasure");
        bool haveInter = false, haveFoot = false;
        QPointF inter, foot;
        QVector<LineShape> lines2, lines8;
        for (const RESULT_ITEM& item : m.vecItems) {
            switch (item.nShapeType) {
            case 1:
                BuildStrings(selected, m, item, texts);
                break;
            case 2: {
                // Lines go straight into out.lines, and the slice just added is kept for the
                // guides drawn after the item loop.
                const int first = out.lines.size();
                BuildLines(selected, m, item, 0, out.lines);
                lines2 += out.lines.mid(first);
                break;
            }
            case 3: {
                QVector<PointShape> points;
                BuildPoints(selected, m, item, points);
                if (points.isEmpty())
                    break;
                // The angle's intersection point and the point-to-line foot point are kept for the
                // guides rather than drawn.
                if (isAngle && item.strItemName == QLatin1String("Inter Point")) {
                    inter = QPointF(points.first().x, points.first().y);
                    haveInter = true;
                } else if (isP2L && item.strItemName == QLatin1String("Foot Point")) {
                    foot = QPointF(points.first().x, points.first().y);
                    haveFoot = true;
                } else if (points.first().pointType == 1) {
                    const QColor colour = item.strItemName.contains(QLatin1String("run"), Qt::CaseInsensitive)
                                              ? QColor(Qt::green)
                                              : QColor(QStringLiteral("#447FE2"));
                    DrawDirectionMarker(QPointF(points.first().x, points.first().y), points.first().angle, colour,
                                        out.lines);
                } else {
                    out.points += points;
                }
                break;
            }
            case 4:
                BuildRects(selected, m, item, out.rects);
                break;
            case 5:
                BuildCircles(selected, m, item, out.circles);
                break;
            case 6:
                BuildAnnuli(selected, m, item, out.annuli);
                break;
            case 8: {
                const int first = out.lines.size();
                BuildLines(selected, m, item, 1, out.lines);
                lines8 += out.lines.mid(first);
                break;
            }
            case 9:
                BuildPolyline(selected, m.nModuleResult, item, out.lines);
                break;
            default:
                break;
            }
        }
        // Without an intersection point the guides would run to the picture's corner.
        if (isAngle && lines8.size() == 2 && haveInter) {
            const double p[2] = {inter.x(), inter.y()};
            double outPoint[2][2];
            for (int k = 0; k < 2; ++k) {
                // The two out points lie 0.02 from the intersection, which matches the arc's
                // radius of 0.02, so they mark the arc's ends.
                const LineShape guide = MakeAngleGuideLine(lines8[k], p, outPoint[k]);
                if (guide.isValid())
                    out.lines.append(guide);
            }
            CircleShape arc;
            arc.cx = inter.x();
            arc.cy = inter.y();
            arc.radius = 0.02f;
            arc.arcStart = QPointF(outPoint[0][0], outPoint[0][1]);
            arc.arcEnd = QPointF(outPoint[1][0], outPoint[1][1]);
            arc.color = lines8[0].color;
            arc.arcA = 0;
            arc.arcB = 0;
            out.circles.append(arc);
        } else if (isP2L && lines2.size() == 2 && haveFoot) {
            for (const LineShape& l : lines2) {
                LineShape c = l;
                c.flags[2] = 1;
                c.x2 = foot.x();
                c.y2 = foot.y();
                c.last = 0;
                if (c.isValid())
                    out.lines.append(c);
            }
        }
    }
    // Badges come before the item texts.
    out.strings = badges + texts;
    // Base-image markers are drawn in every case except viewState 1 with runMode 2.
    if (!(m_ctx.viewState == 1 && m_ctx.runMode == 2))
        DrawBaseImageMarkers(result, N, out);
    return out;
}
