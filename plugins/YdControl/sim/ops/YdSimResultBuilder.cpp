/*
 * Turns a scheme and a picture into a simulated inspection result and keeps running statistics for
 * it. Build walks the scheme's modules in order. It skips modules past the requested last module
 * and modules under an if-branch that does not hold. Each remaining tool gets a pseudo-random
 * statistic seeded from the picture and its id, which is judged against the module's current
 * limits and paired with drawable shapes. SchemeOk then judges the whole scheme, and the output
 * modules' results follow from that verdict. Account folds each built result into per-module OK/NG
 * counts and a histogram whose new counts fall into at most 64 slots of one bin width.
 */
#include "YdSimResultBuilder.h"

#include <QtCore/QHash>
#include <cmath>
#include <random>

#include "YdSimCatalog.h"
#include "YdSimOutputConfig.h"
#include "YdSimParamDescription.h"

namespace {

// One parameter holding a single value. ok becomes nValueResult 1 or 0, and the text defaults to
// the value with two decimals (12.5 gives "12.50"). A parameter named "Angle" also gets type
// "NULL" and a one-decimal angle text (30 gives "30.0").
RESULT_ITEM_PARAM Param(const QString& name, float value, bool ok, const QString& text = QString())
{
    RESULT_ITEM_PARAM p;
    p.strParamName = name;
    RESULT_PARAM_VALUE v;
    v.nValueResult = ok ? 1 : 0;
    v.fValue = value;
    v.strValue = text.isEmpty() ? QString::number(double(value), 'f', 2) : text;
    p.stData.vecValues.append(v);
    p.stData.nValueNum = p.stData.vecValues.size();
    if (name == QLatin1String("Angle")) {
        p.strParamType = QStringLiteral("NULL");
        p.strAngle = QString::number(double(value), 'f', 1);
    }
    return p;
}

// Every item built in this file is drawn (nDrawAttr 1); the shape kind goes in nShapeType.
RESULT_ITEM Item(const QString& name, int shape, const QVector<RESULT_ITEM_PARAM>& params)
{
    RESULT_ITEM i;
    i.strItemName = name;
    i.nShapeType = shape;
    i.nDrawAttr = 1;
    i.vecParams = params;
    return i;
}

// Kind 4. QRect::center rounds down on even sizes: QRect(0,0,160,120) gives centre (79,59), width
// 160 and height 120.
RESULT_ITEM Rect(const QString& name, const QRect& r, bool ok)
{
    return Item(name, 4, {Param("CenterX", float(r.center().x()), ok), Param("CenterY", float(r.center().y()), ok),
                          Param("Width", float(r.width()), ok), Param("Height", float(r.height()), ok), Param("Angle", 0, ok)});
}

// Kind 3, with a PointType of 1.
RESULT_ITEM Point(const QString& name, const QPoint& at, bool ok)
{
    return Item(name, 3, {Param("PositionX", float(at.x()), ok), Param("PositionY", float(at.y()), ok), Param("PointType", 1, ok)});
}

// Kind 2, from start point a to end point b.
RESULT_ITEM Line(const QString& name, const QPoint& a, const QPoint& b, bool ok)
{
    return Item(name, 2, {Param("StartX", float(a.x()), ok), Param("StartY", float(a.y()), ok), Param("EndX", float(b.x()), ok),
                          Param("EndY", float(b.y()), ok)});
}

// A text: "ContentTips" is what the view shows during runs, "Content" during base-image runs.
RESULT_ITEM Text(const QString& content, const QPoint& at, bool ok, int layout = 0, float angle = 0)
{
    // The content is passed as the text, so strValue holds the content rather than "0.00".
    RESULT_ITEM_PARAM tips = Param("ContentTips", 0, ok, content);
    tips.lstTexts = QStringList{content};
    tips.lstTextsCN = QStringList{content};
    tips.nTextLayout = layout;
    RESULT_ITEM item = Item(QStringLiteral("Text"), 1, {tips, Param("Content", 0, ok, content), Param("PositionX", float(at.x()), ok),
                                                         Param("PositionY", float(at.y()), ok), Param("FontSize", 24, ok)});
    // The angle is added only when it is non-zero; in this file only the dlocr text (30) carries
    // one.
    if (angle != 0)
        item.vecParams.append(Param("Angle", angle, ok));
    return item;
}

// A parameter with one value per shape.
RESULT_ITEM_PARAM Values(const QString& name, const QVector<float>& values, const QVector<bool>& ok)
{
    // Missing ok entries count as OK (ok.value(i, true)), so an empty ok vector marks every value
    // OK. nValueNum always equals the number of values.
    RESULT_ITEM_PARAM p;
    p.strParamName = name;
    for (int i = 0; i < values.size(); ++i) {
        RESULT_PARAM_VALUE v;
        v.nValueResult = ok.value(i, true) ? 1 : 0;
        v.fValue = values.at(i);
        v.strValue = QString::number(double(values.at(i)), 'f', 2);
        p.stData.vecValues.append(v);
    }
    p.stData.nValueNum = p.stData.vecValues.size();
    return p;
}

// Circles (kind 5) inscribed in the boxes, each with its own status.
RESULT_ITEM Circles(const QString& name, const QVector<QRect>& boxes, const QVector<bool>& ok)
{
    QVector<float> cx, cy, r, status;
    for (const QRect& b : boxes) {
        cx.append(float(b.center().x()));
        cy.append(float(b.center().y()));
        // The integer halving happens before the cast: a 161x120 box gives radius 60, not 60.5.
        r.append(float(qMin(b.width(), b.height()) / 2));
        // Status is 1 for every circle; the per-circle verdict goes into nValueResult through ok.
        status.append(1);
    }
    return Item(name, 5, {Values("CenterX", cx, ok), Values("CenterY", cy, ok), Values("Radius", r, ok), Values("Status", status, ok)});
}

RESULT_ITEM Annulus(const QString& name, const QPoint& c, int inner, int outer, bool ok)
{
    return Item(name, 6, {Param("CenterX", float(c.x()), ok), Param("CenterY", float(c.y()), ok), Param("Radius1", float(inner), ok),
                          Param("Radius2", float(outer), ok)});
}

// A line of the second line form (kind 8).
RESULT_ITEM Line2(const QString& name, const QPoint& a, const QPoint& b, bool ok)
{
    // The same parameters as Line; only the shape kind changes.
    RESULT_ITEM i = Line(name, a, b, ok);
    i.nShapeType = 8;
    return i;
}

// A polyline (kind 9) through the points.
RESULT_ITEM Polyline(const QString& name, const QVector<QPoint>& points, bool ok)
{
    QVector<float> x, y;
    for (const QPoint& p : points) {
        x.append(float(p.x()));
        y.append(float(p.y()));
    }
    // The point coordinates go under the CenterX/CenterY names with an empty ok list, so they
    // always read OK; only Status carries ok.
    return Item(name, 9, {Values("CenterX", x, {}), Values("CenterY", y, {}), Param("Status", ok ? 1 : 0, ok)});
}

// Boxes of the kind the view treats specially, by the first text of "CenterX"/"CenterY":
// character boxes ("BOX_char_detect_box_cx") and detection boxes (no mask correction).
RESULT_ITEM Boxes(const QString& name, const QVector<QRect>& boxes, bool ok, const QString& xTag, const QString& yTag)
{
    QVector<float> cx, cy, w, h;
    for (const QRect& b : boxes) {
        cx.append(float(b.center().x()));
        cy.append(float(b.center().y()));
        w.append(float(b.width()));
        h.append(float(b.height()));
    }
    // Every box shares the one ok flag.
    const QVector<bool> oks(boxes.size(), ok);
    RESULT_ITEM_PARAM x = Values("CenterX", cx, oks), y = Values("CenterY", cy, oks);
    // The tags go in the parameter type of CenterX/CenterY, which is where the view looks for
    // them.
    x.strParamType = xTag;
    y.strParamType = yTag;
    return Item(name, 4, {x, y, Values("Width", w, oks), Values("Height", h, oks)});
}

// The catalog definition of a feature for the module's type, or null when that type has no such
// feature.
const YdSimFeatureDef* DefOf(const YdSimModule& m, const QString& feature)
{
    const QHash<QString, YdSimFeatureDef>& defs = YdSimCatalog::ModuleFeatures(m.type);
    auto it = defs.constFind(feature);
    return it == defs.constEnd() ? nullptr : &it.value();
}

// Prefix of the OK-range features of a tool, with the colour-count split.
QString Prefix(const YdSimModule& m)
{
    // A colorcount tool with compare type 1 uses the ColorType limits and otherwise the Blob
    // limits; every other type takes the catalog's prefix.
    if (m.type == QLatin1String("colorcount"))
        return YdSimResultBuilder::ModuleValue(m, QStringLiteral("ColorcountCompareType")).toLongLong() == 1
                   ? QStringLiteral("ColorcountColorType")
                   : QStringLiteral("ColorcountBlob");
    return YdSimCatalog::LimitPrefix(m.type);
}

bool IsOutputModule(const QString& type)
{
    // Output modules have no picture statistic: their results are set from the scheme verdict
    // after all tools have run.
    return type == QLatin1String("format") || type == QLatin1String("logic") || type == QLatin1String("iomodule")
           || type == QLatin1String("saveimage");
}

// In string mode the received string must equal the configured one. Otherwise the first
// SINGLE_if_sub_status binding on this branch decides, and a branch with no such binding holds.
bool BranchHolds(const YdSimScheme& s, const YdSimModule& branch, const QHash<int, bool>& results, const QString& received)
{
    if (YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeIntOrString")).toLongLong() == 1)
        return received == YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeCompareString")).toString();
    for (const YdSimBinding& b : s.bindings) {
        if (b.moduleId != branch.id || b.feature != QLatin1String("SINGLE_if_sub_status"))
            continue;
        // A source tool that has not run, because it was skipped or comes later in the run order,
        // makes the branch fail.
        if (!results.contains(b.sourceModuleId))
            return false;
        const bool wantOk = YdSimResultBuilder::ModuleValue(branch, QStringLiteral("IfmoduleIfJudgeCondition")).toLongLong() == 1;
        // Condition 1 wants the source OK, and any other value wants it NG.
        return results.value(b.sourceModuleId) == wantOk;
    }
    return true;
}

}

// The stored value comes first, then the catalog default. Without either the result is an invalid
// QVariant, which reads as 0 or false.
QVariant YdSimResultBuilder::ModuleValue(const YdSimModule& m, const QString& feature)
{
    auto it = m.values.constFind(feature);
    if (it != m.values.constEnd())
        return it.value();
    const YdSimFeatureDef* d = DefOf(m, feature);
    return d != nullptr ? d->defaultValue : QVariant();
}

// Off unless enabled. Condition 1 drives on OK, 2 always drives, and any other value drives on NG.
bool YdSimResultBuilder::DrivesOutput(const YdSimModule& io, bool ok)
{
    if (!ModuleValue(io, QStringLiteral("iomodule_enable")).toBool())
        return false;
    switch (ModuleValue(io, QStringLiteral("IomoduleOutputCondition")).toLongLong()) {
    case 1: return ok;
    case 2: return true;
    default: return !ok;
    }
}

// This mapping differs from DrivesOutput: here 1 saves on OK, 2 saves on NG, and any other value
// always saves.
bool YdSimResultBuilder::SavesImage(const YdSimModule& save, bool ok)
{
    if (!ModuleValue(save, QStringLiteral("saveimage_enable")).toBool())
        return false;
    switch (ModuleValue(save, QStringLiteral("SaveimageCondition")).toLongLong()) {
    case 1: return ok;
    case 2: return !ok;
    default: return true;
    }
}

// The bin width that spreads a judge type's value span over 64 bins, at least 1. Judge 2 spans
// 1001, giving ceil(15.6) = 16. Judge 3 spans 101, giving 2. For judge 4, a low-limit feature
// ranging 0..255 spans 256, giving 4. Without a known type the span is 0 and the width is 1.
qint64 YdSimResultBuilder::BinWidth(const YdSimModule& m)
{
    const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(m.type);
    const int judge = t != nullptr ? t->judgeType : 0;
    double span = 0;
    if (judge == 2)
        span = 1001;
    else if (judge == 3)
        span = 101;
    else if (judge == 4) {
        const YdSimFeatureDef* d = DefOf(m, Prefix(m) + QStringLiteral("MeasureLimitLow"));
        span = d != nullptr ? d->fmax - d->fmin + 1 : 256;
    }
    return qMax<qint64>(1, qint64(std::ceil(span / 64.0)));
}

quint32 YdSimResultBuilder::PictureKey(const QByteArray& bytes)
{
    // A 32-bit hash: each byte is XORed in and then the value is multiplied by a constant. Equal
    // bytes always give an equal key, so a stored picture seeds the same numbers on every run.
    quint32 h = 2166136261u;
    for (char c : bytes)
        h = (h ^ quint8(c)) * 16777619u;
    return h;
}

qint64 YdSimResultBuilder::CountBinWidth(qint64 limitHigh)
{
    // The span is the high limit plus 4, held to 64..1001, then split into 64 bins rounding up. A
    // limit of 100 gives 104 and width 2, a limit of 0 gives width 1, and a limit of 2000 gives
    // width 16.
    const qint64 span = qBound<qint64>(64, limitHigh + 4, 1001);
    return (span + 63) / 64;
}

bool YdSimResultBuilder::SchemeOk(const YdSimScheme& s, const QVector<QPair<int, bool>>& tools)
{
    // Without a stored LogicType the catalog default applies. A feature absent from the catalog
    // yields a default-constructed definition.
    const YdSimFeatureDef logicDef = YdSimCatalog::SchemeFeatures().value(QStringLiteral("LogicType"));
    const qint64 logic = s.values.value(QStringLiteral("LogicType"), logicDef.defaultValue).toLongLong();
    auto allOk = [&] {
        for (const auto& t : tools)
            if (!t.second)
                return false;
        return true;
    };
    // Logic 2 lets the last tool in run order decide, and OK when no tool ran. Logic 3 applies the
    // custom rule, logic 4 is always OK, and any other value needs every tool OK.
    switch (logic) {
    case 2:
        return tools.isEmpty() || tools.last().second;
    case 3: {
        const int type = YdSimOutputConfig::CustomLogicType(s);
        const QVector<QStringList> items = YdSimOutputConfig::CustomLogicItems(s);
        // A custom logic with no type or no items falls back to requiring every tool OK.
        if (type == 0 || items.isEmpty())
            return allOk();
        QHash<int, bool> byId;
        for (const auto& t : tools)
            byId.insert(t.first, t.second);
        int okCount = 0;
        for (const QStringList& item : items) {
            // The third entry of an item names the module. A module that did not run, or an
            // unknown key, counts as NG.
            const int id = YdSimOutputConfig::KeyModuleId(item.value(2));
            okCount += byId.value(id, false) ? 1 : 0;
        }
        const int n = items.size();
        // Type 1 needs all items OK, 2 any, 3 none, and 4 not all. With 3 items of which 2 are OK,
        // types 2 and 4 pass while types 1 and 3 fail.
        switch (type) {
        case 1: return okCount == n;
        case 2: return okCount > 0;
        case 3: return okCount == 0;
        case 4: return okCount < n;
        default: return allOk();
        }
    }
    case 4:
        return true;
    default:
        return allOk();
    }
}

YdSimResultBuilder::Output YdSimResultBuilder::Build(const Input& in)
{
    Output out;
    const YdSimScheme& s = in.scheme;
    // What is seen: a stored picture is the same picture on every run; each camera frame is new.
    const quint32 picture = in.still ? in.pictureKey : in.seed ^ quint32(in.frameNo * 2654435761u);
    std::mt19937 rng(picture);
    // Gives 0..n-1. Because every tool draws its cost from this shared generator, adding or
    // reordering tools changes the later tools' costs.
    auto roll = [&](int n) { return n <= 1 ? 0 : int(rng() % quint32(n)); };
    // the number texts and the run position of a still picture come from the picture too
    const qint64 stamp = in.still ? qint64(in.pictureKey % 10000) : in.frameNo;

    // The output modules come first in run order but work on the tools' results: a single-module
    // run of one of them runs every tool.
    const YdSimModule* last = in.lastModuleId >= 0 ? s.Module(in.lastModuleId) : nullptr;
    const bool lastIsOutput = last != nullptr && IsOutputModule(last->type);
    // -1 means run everything: either no last module was given or the last module is an output
    // module.
    const int lastIndex = in.lastModuleId >= 0 && !lastIsOutput ? s.IndexOf(in.lastModuleId) : -1;
    // Only tools that ran are stored here, which is what BranchHolds relies on.
    QHash<int, bool> results;                 // executed tools: id -> OK
    QVector<QPair<int, bool>> toolResults;    // for the logic, run order
    QHash<int, bool> branchHolds;
    QVector<MODULE_RESULT> entries;
    int totalCost = 0;
    // Counts boxes handed out, so successive tools cycle through the found objects.
    int objectNo = 0;

    for (int index = 0; index < s.modules.size(); ++index) {
        const YdSimModule& m = s.modules.at(index);
        // Module 0 becomes the whole-scheme entry at the end.
        if (m.id == 0)
            continue;
        const YdSimCatalog::ModuleType* t = YdSimCatalog::FindType(m.type);
        MODULE_RESULT r;
        r.nModuleID = m.id;
        r.strModuleName = m.type;
        r.nSingleStatus = 1;
        r.nModuleResult = 1;
        // A child of an if-branch runs only when that branch ran earlier in order and held.
        bool executed = lastIndex < 0 || index <= lastIndex;
        if (executed && m.parentId >= 0)
            executed = branchHolds.value(m.parentId, false);
        if (!executed) {
            // Status 2 marks a skipped module; the output pass and Account both ignore it.
            r.nSingleStatus = 2;
            entries.append(r);
            continue;
        }
        if (m.type == QLatin1String("baseimage")) {
            // A centred half-size area: 640x480 gives (160,120,320,240).
            const QRect area(in.width / 4, in.height / 4, in.width / 2, in.height / 2);
            r.vecItems.append(Rect(QStringLiteral("Baseimage Run Rect Without Point"), area, true));
            r.vecItems.append(Rect(QStringLiteral("Baseimage Init Rect Without Point"), area, true));
            // the two position markers (green for the run, blue for the taught position)
            r.vecItems.append(Rect(QStringLiteral("Baseimage Run Rect"), area.translated(int(stamp % 7) - 3, 0), true));
            r.vecItems.append(Rect(QStringLiteral("Baseimage Init Rect"), area, true));
        }
        // Non-tool and unknown types keep result 1 with no statistics; output modules are revised
        // after the loop.
        if (t == nullptr || t->group != QLatin1String("tool")) {
            entries.append(r);
            continue;
        }
        // A cost of 1..8 with an algorithm cost one less. It is drawn before the if-module check,
        // so branches cost time too.
        r.nToolCost = 1 + roll(8);
        r.nAlgorithmCost = qMax(0, r.nToolCost - 1);
        totalCost += r.nToolCost;
        if (m.type == QLatin1String("ifmodule")) {
            // An if-module only records whether it holds; it has no statistic and adds nothing to
            // the scheme logic.
            branchHolds.insert(m.id, BranchHolds(s, m, results, in.receivedString));
            entries.append(r);
            continue;
        }
        // The tool's own view of the picture: independent of the other tools and of its limits.
        std::mt19937 toolRng(picture ^ (quint32(m.id) * 2246822519u));
        auto toolRoll = [&](int n) { return n <= 1 ? 0 : int(toolRng() % quint32(n)); };
        // outside the factory OK range, never on the picture the factory settings were made on
        const bool outside = toolRoll(10) == 0 && !in.setUpOn;
        // The catalog default ignores the user's edits. Values are drawn from the factory range
        // but judged against the current limits, so tightening the limits produces NG.
        auto factory = [&](const QString& feature) {
            const YdSimFeatureDef* d = DefOf(m, feature);
            return d != nullptr ? d->defaultValue : QVariant();
        };
        bool ok = true;
        // Without found objects, a centred 160x120 box is used, then fitted by InspectInside to
        // the module and picture size.
        const QRect box = YdSimParamDescription::InspectInside(
            m, in.objects.value(objectNo++ % qMax(1, in.objects.size()), QRect(in.width / 2 - 80, in.height / 2 - 60, 160, 120)),
            in.width, in.height);
        MODULE_STATISTICS& st = r.stStatistics;
        // The judge type doubles as the statistics type; types other than 1..4 leave the tool OK
        // with no statistic.
        st.nStatisticsType = t->judgeType;
        const QString p = Prefix(m);
        switch (t->judgeType) {
        case 1: {
            ok = !outside;
            st.stExist.strJudgeEN = ok ? QStringLiteral("Exist") : QStringLiteral("Not Exist");
            st.stExist.strJudgeCN = ok ? QString::fromUtf8("\xe5\xad\x98\xe5\x9c\xa8") : QString::fromUtf8("\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8");
            break;
        }
        case 2: {
            const qint64 low = ModuleValue(m, p + QStringLiteral("NumberLimitLow")).toLongLong();
            const qint64 high = ModuleValue(m, p + QStringLiteral("NumberLimitHigh")).toLongLong();
            const qint64 fLow = factory(p + QStringLiteral("NumberLimitLow")).toLongLong();
            const qint64 fHigh = factory(p + QStringLiteral("NumberLimitHigh")).toLongLong();
            // Uniform over the factory range: low 1 and high 3 give 1 + roll(3), that is 1..3.
            qint64 v = fLow + toolRoll(int(qMax<qint64>(1, fHigh - fLow + 1)));
            if (outside)
                v = fLow > 0 && toolRoll(2) == 0 ? fLow - 1 - toolRoll(int(qMin<qint64>(fLow, 3))) : fHigh + 1 + toolRoll(3);
            v = qMax<qint64>(0, v);
            st.stNumber.nNumber = quint64(v);
            st.stNumber.nLimitLow = low;
            st.stNumber.nLimitHigh = high;
            ok = v >= low && v <= high;
            break;
        }
        case 3: {
            int low = 0, high = 100, fLow = 0, fHigh = 100;
            // A single-limit feature has only a low bound, and the high stays 100. Float limits
            // are fractions turned into percent: 0.85 becomes 85.
            const YdSimFeatureDef* single = DefOf(m, p + QStringLiteral("SimilarityLimit"));
            if (single != nullptr) {
                auto percent = [single](const QVariant& v) {
                    return single->type == YdSimFeatureDef::Float ? int(std::lround(v.toDouble() * 100)) : int(v.toLongLong());
                };
                low = percent(ModuleValue(m, single->name));
                fLow = percent(single->defaultValue);
            } else {
                low = int(ModuleValue(m, p + QStringLiteral("SimilarityLimitLow")).toLongLong());
                high = int(ModuleValue(m, p + QStringLiteral("SimilarityLimitHigh")).toLongLong());
                fLow = int(factory(p + QStringLiteral("SimilarityLimitLow")).toLongLong());
                fHigh = int(factory(p + QStringLiteral("SimilarityLimitHigh")).toLongLong());
            }
            int v = fLow + toolRoll(qMax(1, fHigh - fLow + 1));
            // Outside goes below the low when it can, otherwise above the high. With a factory
            // range of 0..100 the value stays inside.
            if (outside && fLow > 0)
                v = qMax(0, fLow - 1 - toolRoll(qMin(fLow, 10)));
            else if (outside && fHigh < 100)
                v = fHigh + 1 + toolRoll(100 - fHigh);
            v = qBound(0, v, 100);
            st.stSimilarity.strValueType = t->valueType.isEmpty() ? QStringLiteral("int") : t->valueType;
            st.stSimilarity.nValue = v;
            // A fraction of 0..0.99 is added unless the value is 100, so fValue never passes 100
            // and nValue is its integer part.
            st.stSimilarity.fValue = float(v) + float(toolRoll(100)) / 100.0f * (v < 100 ? 1.0f : 0.0f);
            st.stSimilarity.nLimitLow = low;
            st.stSimilarity.nLimitHigh = high;
            ok = v >= low && v <= high;
            break;
        }
        case 4: {
            const double low = ModuleValue(m, p + QStringLiteral("MeasureLimitLow")).toDouble();
            const double high = ModuleValue(m, p + QStringLiteral("MeasureLimitHigh")).toDouble();
            const double fLow = factory(p + QStringLiteral("MeasureLimitLow")).toDouble();
            const double fHigh = factory(p + QStringLiteral("MeasureLimitHigh")).toDouble();
            // The value is placed in thousandths across the factory range.
            double v = fLow + (fHigh - fLow) * double(toolRoll(1000)) / 1000.0;
            if (outside)
                v = fLow >= 1 && toolRoll(2) == 0 ? fLow * double(toolRoll(90)) / 100.0 : fHigh + 1 + toolRoll(10);
            st.stMeasure.fValue = float(qMax(0.0, v));
            st.stMeasure.fLimitLow = float(low);
            st.stMeasure.fLimitHigh = float(high);
            // The judgement uses the float value that is reported, so the verdict matches the
            // shown number.
            const double judged = double(st.stMeasure.fValue);
            ok = judged >= low && judged <= high;
            break;
        }
        default:
            break;
        }
        r.nModuleResult = ok ? 1 : 0;
        // The results table feeds later if-branches, and toolResults keeps the run order for
        // SchemeOk.
        results.insert(m.id, ok);
        toolResults.append(qMakePair(m.id, ok));

        // drawables
        const QString name = t->en;
        const QPoint c = box.center();
        if (m.type == QLatin1String("dlocr")) {
            // A four-digit stamp: stamp 42 gives "LOT0042".
            const QString lot = QStringLiteral("LOT%1").arg(stamp % 10000, 4, 10, QLatin1Char('0'));
            r.vecItems.append(Text(lot, box.topLeft(), ok, 1, 30));
            QVector<QRect> chars;
            // One box per character across the top half: seven characters in a 140-wide box give
            // boxes 20 wide.
            for (int k = 0; k < lot.size(); ++k)
                chars.append(QRect(box.left() + k * box.width() / lot.size(), box.top(), box.width() / lot.size(), box.height() / 2));
            r.vecItems.append(Boxes(QStringLiteral("Char Boxes"), chars, ok, QStringLiteral("BOX_char_detect_box_cx"),
                                    QStringLiteral("BOX_char_detect_box_cy")));
        } else if (m.type == QLatin1String("olclassify")) {
            r.vecItems.append(Text(ok ? QStringLiteral("Good") : QStringLiteral("Defect"), box.topLeft(), ok, 3));
        } else if (m.type == QLatin1String("anglemeasure")) {
            // Two lines meeting at the centre form the measured angle.
            r.vecItems.append(Line(name, box.bottomLeft(), c, ok));
            r.vecItems.append(Line(name, c, box.topRight(), ok));
            r.vecItems.append(Point(QStringLiteral("Inter Point"), c, ok));
        } else if (m.type == QLatin1String("edgeexist")) {
            r.vecItems.append(Line(name, box.topLeft(), box.bottomLeft(), ok));
            r.vecItems.append(Line2(QStringLiteral("Edge Fit"), box.topLeft() + QPoint(2, 0), box.bottomLeft() + QPoint(2, 0), ok));
        } else if (m.type == QLatin1String("idemodule")) {
            r.vecItems.append(Boxes(name, {box}, ok, QStringLiteral("BOX_det_box_cx"), QStringLiteral("BOX_det_box_cy")));
        } else {
            r.vecItems.append(Rect(name, box, ok));
            if (m.type == QLatin1String("blob"))
                r.vecItems.append(Circles(QStringLiteral("Blob Circles"), {box, box.adjusted(8, 8, -8, -8)}, {ok, true}));
            if (m.type == QLatin1String("patmatch")) {
                r.vecItems.append(Point(QStringLiteral("Match Points"), c, ok));
                r.vecItems.append(Point(QStringLiteral("Temp Match Points"), box.topLeft(), ok));
                r.vecItems.append(Line2(QStringLiteral("Match Axis"), QPoint(box.left(), c.y()), QPoint(box.right(), c.y()), ok));
                r.vecItems.append(Polyline(QStringLiteral("Match Contour"),
                                           {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()}, ok));
            }
            if (m.type == QLatin1String("coderecog")) {
                // "Hight" is the spelling some tools send; the view takes it as the height
                for (RESULT_ITEM_PARAM& p : r.vecItems.last().vecParams)
                    if (p.strParamName == QLatin1String("Height"))
                        p.strParamName = QStringLiteral("Hight");
                r.vecItems.append(Text(QStringLiteral("SIM-%1").arg(stamp), box.bottomLeft(), ok, 2));
                // The quiet zone runs from half the shorter side to 12 pixels beyond it.
                r.vecItems.append(Annulus(QStringLiteral("Quiet Zone"), c, qMin(box.width(), box.height()) / 2,
                                          qMin(box.width(), box.height()) / 2 + 12, ok));
                r.vecItems.append(Line(QStringLiteral("Scan Line"), QPoint(box.left(), c.y()), QPoint(box.right(), c.y()), ok));
            }
            if (m.type == QLatin1String("intensitymeasure"))
                r.vecItems.append(Annulus(QStringLiteral("Measure Ring"), c, 10, qMax(11, box.width() / 3), ok));
        }
        if (m.type == QLatin1String("blob") || m.type == QLatin1String("colorcount") || m.type == QLatin1String("idemodule"))
            out.masks.append(Mask{m.id, (objectNo - 1) % qMax(1, in.objects.size()), box});
        entries.append(r);
    }

    out.ok = SchemeOk(s, toolResults);
    // The output modules' results: "logic" judges the scheme, "format" sends when the scheme is
    // OK or its NG output is on, "iomodule" and "saveimage" say whether they set their line or
    // kept the picture.
    for (MODULE_RESULT& r : entries) {
        const YdSimModule* m = s.Module(r.nModuleID);
        // Skipped modules keep status 2 and result 1, and ids not in the scheme are passed over.
        if (r.nSingleStatus != 1 || m == nullptr)
            continue;
        if (m->type == QLatin1String("logic")) {
            r.nModuleResult = out.ok ? 1 : 0;
        } else if (m->type == QLatin1String("format")) {
            bool ngEnable = false;
            // The format module reports 1 either when the scheme is OK or when its NG output is
            // enabled.
            YdSimOutputConfig::NgOutput(s, &ngEnable, nullptr);
            r.nModuleResult = out.ok || ngEnable ? 1 : 0;
        } else if (m->type == QLatin1String("iomodule")) {
            r.nModuleResult = DrivesOutput(*m, out.ok) ? 1 : 0;
        } else if (m->type == QLatin1String("saveimage")) {
            r.nModuleResult = SavesImage(*m, out.ok) ? 1 : 0;
        }
    }
    MODULE_RESULT whole;
    whole.nModuleID = 0;
    // The whole entry is named after module 0's type, or "image" when there is none.
    whole.strModuleName = s.Module(0) != nullptr ? s.Module(0)->type : QStringLiteral("image");
    whole.nSingleStatus = 1;
    whole.nModuleResult = out.ok ? 1 : 0;
    whole.nTestRunPos = in.testRunPos;
    // The sum plus 4, held to 5..40: tools costing 3, 5 and 2 give 14.
    totalCost = qBound(5, totalCost + 4, 40);
    whole.nToolCost = totalCost;
    whole.nAlgorithmCost = totalCost;

    SOLUTION_RESULT& res = out.result;
    res.strSchemeName = s.name;
    // Here 0 means OK, the inverse of the per-module results.
    res.nResult = out.ok ? 0 : 1;
    res.nTotalCost = totalCost;
    res.nXDivisor = in.width;
    res.nYDivisor = in.height;
    res.vecModuleResults.reserve(entries.size() + 1);
    // The whole entry comes first, followed by every module entry in scheme order.
    res.vecModuleResults.append(whole);
    res.vecModuleResults += entries;
    return out;
}

// stats must persist between calls, and an entry is created the first time a module id is seen.
// Counts are clamped to int. Only executed modules with a statistic and a positive id are counted,
// and their statistics are rewritten from the accumulated counts.
void YdSimResultBuilder::Account(SOLUTION_RESULT* res, QMap<int, YdSimModuleStats>* stats, qint64 total, qint64 ng)
{
    res->nTotalNum = int(qMin<qint64>(total, INT_MAX));
    res->nNGNum = int(qMin<qint64>(ng, INT_MAX));
    for (MODULE_RESULT& r : res->vecModuleResults) {
        MODULE_STATISTICS& st = r.stStatistics;
        if (r.nSingleStatus != 1 || st.nStatisticsType == 0 || r.nModuleID <= 0)
            continue;
        YdSimModuleStats& ms = (*stats)[r.nModuleID];
        (r.nModuleResult == 1 ? ms.okNum : ms.ngNum) += 1;
        // BinWidth reads only the type and catalog definitions, so non-count widths ignore the
        // user's limits.
        YdSimModule probe;
        probe.type = r.strModuleName;
        // The count width follows the reported high limit, so editing that limit changes the
        // width.
        const qint64 width = st.nStatisticsType == 2 ? CountBinWidth(st.stNumber.nLimitHigh) : BinWidth(probe);
        if (width != ms.binWidth) {
            // new limits, new width: the counts so far move into the bins of the new width
            QMap<qint64, qint64> rebinned;
            for (auto it = ms.bins.constBegin(); it != ms.bins.constEnd(); ++it)
                rebinned[it.key() / width * width] += it.value();
            ms.bins = rebinned;
            ms.binWidth = width;
        }
        qint64 value = 0;
        switch (st.nStatisticsType) {
        case 1:
            st.stExist.nOKNum = int(ms.okNum);
            st.stExist.nNGNum = int(ms.ngNum);
            // Exist keeps only OK/NG counts; continue skips the histogram.
            continue;
        // A count is capped at 1000 before binning, and a measure is truncated toward zero.
        case 2: value = qint64(qMin<quint64>(st.stNumber.nNumber, 1000)); break;
        case 3: value = st.stSimilarity.nValue; break;
        case 4: value = qint64(st.stMeasure.fValue); break;
        }
        // The index is held to 0..63, so an out-of-range value falls in an end bin: width 16 and
        // value 1000 give bin 62, key 992.
        ms.bins[qBound<qint64>(0, value / width, 63) * width] += 1;
        QVector<qint64> values, counts;
        // QMap iterates in ascending key order, so the values come out sorted.
        for (auto it = ms.bins.constBegin(); it != ms.bins.constEnd(); ++it) {
            values.append(it.key());
            counts.append(it.value());
        }
        if (st.nStatisticsType == 2) {
            st.stNumber.vecValues = values;
            st.stNumber.vecCounts = counts;
        } else {
            // Similarity and measure histograms use int vectors, while counts keep qint64.
            QVector<int> v, c;
            for (int i = 0; i < values.size(); ++i) {
                v.append(int(values.at(i)));
                c.append(int(counts.at(i)));
            }
            if (st.nStatisticsType == 3) {
                st.stSimilarity.vecValues = v;
                st.stSimilarity.vecCounts = c;
            } else {
                st.stMeasure.vecValues = v;
                st.stMeasure.vecCounts = c;
            }
        }
    }
}
