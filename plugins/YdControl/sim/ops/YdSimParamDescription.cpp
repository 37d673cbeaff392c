/*
 * Builds the JSON parameter descriptions that generated pages show for a module, and the
 * region-valued string features behind them. A static table maps each module type to its special
 * features (regions, links, galleries, templates, a histogram). AddFeatures turns those into
 * string features with JSON defaults, and Describe merges them into the catalog's feature list
 * with derived bilingual labels and a page group. InspectInside decodes a tool's region value and
 * moves a detection box into it: a rectangle clamp for plain shapes, and a sampled search through
 * a painter path for annuli and polygons. PlainName and IsReference answer name questions about
 * those features.
 */
#include "YdSimParamDescription.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <algorithm>
#include <cmath>

#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "YdSimCatalog.h"
#include "YdSimModule.h"
#include "ops/YdSimResultBuilder.h"

namespace {

// One extra feature a module type gets on top of its catalog features: its name, the page kind
// that edits it, extra description keys, and the text it starts with.
struct Special
{
    QString feature;
    QString kind;          // "roi", "imageroi", "focus", "histogram", "link", "gallery", "template"
    QJsonObject attrs;     // kind-specific keys of the description
    // Initial text of the string feature AddFeatures creates; for roi kinds it is the compact JSON
    // built by Roi.
    QString defaultText;
};

// Serialises without whitespace as UTF-8; every table default that is not a literal string goes
// through here.
QString Compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// One entry covering the whole image, so a fresh tool inspects everywhere.
QJsonObject WholeImage(int bit)
{
    // The bit picks which keys the entry has. An unknown bit falls back to a rectangle over the
    // full frame (x, y 0; w, h 1). Every entry starts with f and n at 0.
    switch (bit) {
    case 1: return {{"f", 0}, {"n", 0}, {"x", 0.5}, {"y", 0.5}};
    case 2: return {{"f", 0}, {"n", 0}, {"cx", 0.5}, {"cy", 0.5}, {"w", 1}, {"h", 1}, {"a", 0}, {"r", 1}, {"l", 0}};
    case 8: return {{"f", 0}, {"n", 0}, {"cx", 0.5}, {"cy", 0.5}, {"r", 0.5}};
    // radii are fractions of the width: the ring fits the height of a 4:3 picture
    case 16: return {{"f", 0}, {"n", 0}, {"cx", 0.5}, {"cy", 0.5}, {"ri", 0.1}, {"ro", 0.35}, {"s", 0}, {"sp", 360}};
    case 32: return {{"f", 0}, {"n", 0}, {"p", QJsonArray{QJsonArray{0, 0}, QJsonArray{1, 0}, QJsonArray{1, 1}, QJsonArray{0, 1}}}};
    case 64: return {{"f", 0}, {"n", 0}, {"x1", 0.1}, {"y1", 0.5}, {"x2", 0.9}, {"y2", 0.5}};
    case 128:
        return {{"f", 0}, {"n", 0}, {"x1", 0.1}, {"y1", 0.5}, {"x2", 0.9}, {"y2", 0.5},
                {"bcx", 0.5}, {"bcy", 0.5}, {"bw", 1}, {"bh", 1}, {"ba", 0}};
    case 256:
        return {{"f", 0}, {"n", 0}, {"px", 0.5}, {"py", 0.5}, {"bcx", 0.5}, {"bcy", 0.5}, {"bw", 1}, {"bh", 1}, {"ba", 0},
                {"acx", 0.5}, {"acy", 0.5}, {"ari", 0.1}, {"aro", 0.5}, {"as", 0}, {"asp", 360}};
    default: return {{"f", 0}, {"n", 0}, {"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}};
    }
}

// The middle half of the image, for a region that looks for one part in it.
QJsonObject MiddleRect() { return {{"f", 0}, {"n", 0}, {"x", 0.25}, {"y", 0.25}, {"w", 0.5}, {"h", 0.5}}; }

// Builds a roi special. The value's "e" object holds, under the decimal form of firstBit, a list
// with one entry (firstEntry if given, else WholeImage), plus a second whole-image entry when
// paired is set. Region is 1 only when more than one shape is allowed, and SinglePoint only when
// the mask is exactly 1. E.g. Roi("BlobRoi", 2|4|8|32, 4, 4, ...) gives RoiMask 46, DrawType 4,
// MaxShapes 4, Region 1.
Special Roi(const QString& feature, int mask, int firstBit, int maxShapes = 1, int maxSearch = 0, int paired = 0,
            int pickPoint = 0, int numbered = 0, const QString& hint = QStringLiteral("rect_roi"),
            const QJsonObject& firstEntry = QJsonObject())
{
    QJsonArray first{firstEntry.isEmpty() ? WholeImage(firstBit) : firstEntry};
    if (paired != 0)
        first.append(WholeImage(firstBit));
    // Every roi default starts with an empty "pts" list and px, py at 0.
    const QJsonObject value{{"e", QJsonObject{{QString::number(firstBit), first}}}, {"pts", QJsonArray()}, {"px", 0}, {"py", 0}};
    return {feature, "roi",
            QJsonObject{{"RoiMask", mask}, {"DrawType", firstBit}, {"Region", maxShapes > 1 ? 1 : 0}, {"Numbered", numbered},
                        {"SinglePoint", mask == 1 ? 1 : 0}, {"Paired", paired}, {"PickPoint", pickPoint},
                        {"MaxShapes", maxShapes}, {"MaxSearch", maxSearch}, {"Style", 0}, {"Partner", QString()},
                        {"UiHint", hint}},
            Compact(value)};
}

// Default contents of a histogram's bins feature: 32 keys 0, 8, ..., 248 on a bell curve peaking
// at 1000 on key 128 (i = 16). For example, i = 22 gives lround(1000*e^-1) = 368, and i = 0 gives
// lround(0.815) = 1.
QString Bins()
{
    QJsonObject o;
    for (int i = 0; i < 32; ++i)
        o.insert(QString::number(i * 8), int(std::lround(1000.0 * std::exp(-std::pow((i - 16) / 6.0, 2)))));
    return Compact(o);
}

// Specials of a module type, in table order; unknown types get the shared empty vector. The table
// is a function static built on the first call, so the returned reference stays valid for the
// program's life.
const QVector<Special>& Specials(const QString& type)
{
    static const QHash<QString, QVector<Special>> table{
        {"image",
         {{"ImageRoi", "imageroi", QJsonObject{{"UiHint", "image_roi"}},
           Compact({{"edit", QJsonArray{0, 0, 1280, 960}}, {"committed", QJsonArray{0, 0, 1280, 960}}, {"w", 1280}, {"h", 960}})},
          {"FocusArea", "focus", QJsonObject{{"Min", 16}, {"Max", 512}, {"UiHint", "focus_area"}},
           Compact({{"taken", 0}, {"size", 128}, {"x", 0.5}, {"y", 0.5}, {"iw", 0}, {"ih", 0}, {"state", 0}})}}},
        {"baseimage", {Roi("BaseimageRoi", 4, 4)}},
        // The region a branch's position correction looks for its fixture in.
        {"ifmodule", {Roi("IfmoduleFixtureRoi", 4, 4, 1, 0, 0, 0, 0, QStringLiteral("rect_roi"), MiddleRect())}},
        // The output modules take one published value each: the integer whose result sets the IO
        // line, and the text that names a saved picture. Their pages raise a link request for it.
        {"iomodule",
         {{"IomoduleOutputValue", "link", QJsonObject{{"ValueType", "int"}, {"Number", 1}}, QStringLiteral("null")}}},
        {"saveimage",
         {{"SaveimageNameSource", "link", QJsonObject{{"ValueType", "string"}, {"Number", 1}}, QStringLiteral("null")}}},
        // parts counted on a ring (a round tray, a flange): the region is an annulus
        {"imagecount", {Roi("ImageCountRoi", 16, 16, 1, 0, 0, 0, 0, "annulus_roi")}},
        {"blob", {Roi("BlobRoi", 2 | 4 | 8 | 32, 4, 4, 0, 0, 0, 1)}},
        {"colorcount", {Roi("ColorcountRoi", 8 | 16, 8, 1, 0, 0, 0, 0, "circle_roi")}},
        {"patmatch",
         {Roi("PatmatchRoi", 2, 2, 1, 0, 0, 0, 0, "box_roi"),
          {"PatmatchTemplate", "template", QJsonObject{{"CommandFeature", "PatmatchTrainCommand"}}, QString()}}},
        {"coderecog",
         {Roi("CodeRecogRoi", 4, 4),
          {"CodeRecogMatchString", "link", QJsonObject{{"ValueType", "string"}, {"Number", 1}}, QStringLiteral("null")}}},
        {"dlocr", {Roi("DlocrRoi", 2, 2, 1, 0, 0, 0, 0, "box_roi")}},
        {"olclassify",
         {Roi("OlclassifyRoi", 4, 4),
          {"OlclassifyGallery", "gallery",
           QJsonObject{{"ClassFeature", "OLClassifyCurrentClass"}, {"CommandFeature", "OLClassifyAddImageCommand"}}, QString()}}},
        // anomalies looked for inside the part's outline: the region is a polygon
        {"idemodule",
         {Roi("IdemoduleRoi", 32, 32, 1, 0, 0, 0, 0, "polygon_roi"),
          {"IdemoduleGallery", "gallery",
           QJsonObject{{"EnumFeature", "IdemoduleGalleryImageType"}, {"EnumValue", 1}, {"CommandFeature", "IdemoduleGalleryCommand"}},
           QString()}}},
        {"intensitymeasure",
         {Roi("IntensitymeasureRoi", 1 | 4, 4),
          {"IntensitymeasureHist", "histogram", QJsonObject{{"Window", 8}},
           QStringLiteral("{\"kind\":2,\"first\":true,\"key\":64,\"width\":96,\"thr\":10}")}}},
        {"anglemeasure", {Roi("AnglemeasureRoi", 128, 128, 2, 2, 1, 0, 1, "line_search")}},
        {"edgeexist", {Roi("EdgeexistRoi", 64 | 256, 256, 1, 1, 0, 1, 0, "point_search")}},
    };
    static const QVector<Special> none;
    auto it = table.constFind(type);
    return it == table.constEnd() ? none : it.value();
}

// Move commands of the tool list and the bins behind a histogram are not page rows; neither are
// a branch's condition and its fixture switch, which the client's branch dialog edits with its
// own rules (the page of a branch is its fixture page).
bool Hidden(const QString& name)
{
    static const QStringList branchCondition{"IfmoduleIfJudgeIntOrString", "IfmoduleIfJudgeCondition",
                                             "IfmoduleIfJudgeCompareString", "SINGLE_if_sub_status",
                                             "IfmodulePriFixtureEnable"};
    // Whole names must match, except for the HistBins suffix, which hides the companion bins
    // feature AddFeatures creates for every histogram. Describe still lists hidden names, with
    // "Hidden": true.
    return name == QLatin1String("OtAdjustModuleSeq") || name == QLatin1String("CommandAdjustModule")
        || name.endsWith(QLatin1String("HistBins")) || branchCondition.contains(name);
}

// Derives an English label from a feature name. SINGLE_ names and *_enable names get fixed labels.
// Otherwise the type's limit prefix and then OLClassify are cut, each only when something is left
// after it. Underscores then become spaces, and each word break gets a space.
QString Label(const QString& name, const QString& type)
{
    if (name.startsWith(QLatin1String("SINGLE_")))
        return QStringLiteral("Bound Parameter");
    if (name.endsWith(QLatin1String("_enable")))
        return QStringLiteral("Enable");
    QString rest = name;
    for (const QString& prefix : {YdSimCatalog::LimitPrefix(type), QStringLiteral("OLClassify")})
        if (rest.startsWith(prefix) && rest.size() > prefix.size())
            rest = rest.mid(prefix.size());
    QString out;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        // A space goes before an upper-case letter that follows a lower-case one or starts a
        // lower-case run, so acronyms stay whole: "ABCDef" becomes "ABC Def", and "CurrentClass"
        // becomes "Current Class".
        if (i > 0 && c.isUpper() && (rest.at(i - 1).isLower() || (i + 1 < rest.size() && rest.at(i + 1).isLower())))
            out += QLatin1Char(' ');
        out += c == QLatin1Char('_') ? QLatin1Char(' ') : c;
    }
    // A name that is only a prefix plus Roi or Hist splits to "Roi" or "Hist"; the fuller word
    // then matches the Region and Histogram rows of LabelTexts.
    if (out == QLatin1String("Roi"))
        return QStringLiteral("Region");
    if (out == QLatin1String("Hist"))
        return QStringLiteral("Histogram");
    return out;
}

// Labels: derived English -> shown English and Chinese (a derived label not listed is shown as it
// is in both languages).
const QHash<QString, QPair<QString, QString>>& LabelTexts()
{
    // Keys are Label's output. Describe falls back to the derived label for both languages when a
    // key is missing, so an unlisted feature shows its derived English in the Chinese column too.
    static const QHash<QString, QPair<QString, QString>> t{
        {"Acquisition Frame Rate", {"Acquisition Frame Rate", QString::fromUtf8("采集帧率")}},
        {"Add Image Command", {"Add Image", QString::fromUtf8("添加图像")}},
        {"Blob Number Limit High", {"Blob Count Upper Limit", QString::fromUtf8("斑点数量上限")}},
        {"Blob Number Limit Low", {"Blob Count Lower Limit", QString::fromUtf8("斑点数量下限")}},
        {"Bound Parameter", {"Bound Parameter", QString::fromUtf8("绑定参数")}},
        {"Color Type Number Limit High", {"Color Type Count Upper Limit", QString::fromUtf8("颜色类型数量上限")}},
        {"Color Type Number Limit Low", {"Color Type Count Lower Limit", QString::fromUtf8("颜色类型数量下限")}},
        {"Compare Type", {"Compare Type", QString::fromUtf8("比较类型")}},
        {"Condition", {"Condition", QString::fromUtf8("保存条件")}},
        {"Current Class", {"Current Class", QString::fromUtf8("当前类别")}},
        {"Enable", {"Enable", QString::fromUtf8("启用")}},
        {"Exposure Time", {"Exposure Time", QString::fromUtf8("曝光时间")}},
        {"Extern Algo Run Img Name", {"Correction Image", QString::fromUtf8("位置修正图像")}},
        {"Fixture Roi", {"Fixture Region", QString::fromUtf8("定位区域")}},
        {"Focus Area", {"Focus Area", QString::fromUtf8("对焦区域")}},
        {"Format", {"Format", QString::fromUtf8("图像格式")}},
        {"Gain", {"Gain", QString::fromUtf8("增益")}},
        {"Gallery Command", {"Add to Gallery", QString::fromUtf8("加入图库")}},
        {"Gallery Image Type", {"Gallery Image Type", QString::fromUtf8("图库图像类型")}},
        {"Gallery", {"Gallery", QString::fromUtf8("图库")}},
        {"Histogram", {"Histogram", QString::fromUtf8("直方图")}},
        {"If Judge Compare String", {"Compare Text", QString::fromUtf8("比较文本")}},
        {"If Judge Condition", {"Expected Result", QString::fromUtf8("期望结果")}},
        {"If Judge Int Or String", {"Judge Kind", QString::fromUtf8("判断方式")}},
        {"Image Roi", {"Image ROI", QString::fromUtf8("图像区域")}},
        {"Match String", {"Match Text", QString::fromUtf8("匹配文本")}},
        {"Measure Limit High", {"Upper Limit", QString::fromUtf8("上限")}},
        {"Measure Limit Low", {"Lower Limit", QString::fromUtf8("下限")}},
        {"Number Limit High", {"Count Upper Limit", QString::fromUtf8("数量上限")}},
        {"Number Limit Low", {"Count Lower Limit", QString::fromUtf8("数量下限")}},
        {"Name Source", {"Picture Name From", QString::fromUtf8("图片名称来源")}},
        {"Output Condition", {"Output Condition", QString::fromUtf8("输出条件")}},
        {"Output Condition Enable", {"Conditional Output", QString::fromUtf8("条件输出")}},
        {"Output Line", {"Output Line", QString::fromUtf8("输出线路")}},
        {"Output Value", {"Output Value", QString::fromUtf8("输出值")}},
        {"Output Data", {"Output Data", QString::fromUtf8("输出数据")}},
        {"Output Strategy", {"Output When", QString::fromUtf8("输出条件")}},
        {"Port", {"Port", QString::fromUtf8("端口")}},
        {"Server Ip", {"Server Address", QString::fromUtf8("服务器地址")}},
        {"Server Port", {"Server Port", QString::fromUtf8("服务器端口")}},
        {"Local Port", {"Local Port", QString::fromUtf8("本地端口")}},
        {"Remote Ip", {"Remote Address", QString::fromUtf8("远端地址")}},
        {"Remote Port", {"Remote Port", QString::fromUtf8("远端端口")}},
        {"Baud Rate", {"Baud Rate", QString::fromUtf8("波特率")}},
        {"Data Bits", {"Data Bits", QString::fromUtf8("数据位")}},
        {"Parity", {"Parity", QString::fromUtf8("校验位")}},
        {"Stop Bits", {"Stop Bits", QString::fromUtf8("停止位")}},
        {"Unit Id", {"Unit ID", QString::fromUtf8("从站地址")}},
        {"Start Register", {"First Register", QString::fromUtf8("起始寄存器")}},
        {"Register Count", {"Register Count", QString::fromUtf8("寄存器数量")}},
        {"Pri Fixture Enable", {"Position Correction", QString::fromUtf8("位置修正")}},
        {"Received String", {"Received Text", QString::fromUtf8("接收文本")}},
        {"Region", {"Region", QString::fromUtf8("区域")}},
        {"Similarity Limit High", {"Similarity Upper Limit", QString::fromUtf8("相似度上限")}},
        {"Similarity Limit Low", {"Similarity Lower Limit", QString::fromUtf8("相似度下限")}},
        {"Similarity Limit", {"Similarity Limit", QString::fromUtf8("相似度下限")}},
        {"Template", {"Template", QString::fromUtf8("模板")}},
        {"Train Command", {"Train", QString::fromUtf8("训练")}},
        {"Trigger Mode", {"Trigger Mode", QString::fromUtf8("触发模式")}},
        {"Trigger Software", {"Trigger Software", QString::fromUtf8("软触发")}},
        {"Trigger Source", {"Trigger Source", QString::fromUtf8("触发源")}},
    };
    return t;
}

// Page group by kind: region editors go under Region, galleries and templates under Training, and
// anything else (links, sub_param, or no kind at all) under Basic.
QString GroupOf(const QString& kind)
{
    if (kind == QLatin1String("roi") || kind == QLatin1String("imageroi") || kind == QLatin1String("focus")
        || kind == QLatin1String("histogram"))
        return QStringLiteral("Region");
    if (kind == QLatin1String("gallery") || kind == QLatin1String("template"))
        return QStringLiteral("Training");
    return QStringLiteral("Basic");
}

// The region's area shapes in pixels. Radii are fractions of the width; angles run clockwise on
// the picture from 3 o'clock.
QPainterPath AreaOf(const YdParseUIXml::ROIParamValue& roi, int width, int height, bool* curved)
{
    using namespace YdParseUIXml;
    QPainterPath area;
    // Winding fill, so a point covered by any merged shape counts as inside.
    area.setFillRule(Qt::WindingFill);
    *curved = false;
    for (auto it = roi.entries.constBegin(); it != roi.entries.constEnd(); ++it)
        for (const ROITypeData* e : it.value()) {
            // Null or invalid entries add nothing to the area.
            if (e == nullptr || !e->isValid())
                continue;
            QPainterPath p;
            switch (e->typeBit()) {
            case ROITypeData::Box: {
                const auto* b = static_cast<const ROIBoxTypeData*>(e);
                // The box is built centred on the origin, rotated by angle degrees, then moved to
                // its centre in pixels; w and h scale by width and height separately.
                QTransform t;
                t.translate(double(b->cx) * width, double(b->cy) * height);
                t.rotate(double(b->angle));
                const double w = double(b->w) * width, h = double(b->h) * height;
                p.addPolygon(t.map(QPolygonF(QRectF(-w / 2, -h / 2, w, h))));
                break;
            }
            case ROITypeData::Rect: {
                const auto* r = static_cast<const ROIRectTypeData*>(e);
                p.addRect(double(r->x) * width, double(r->y) * height, double(r->w) * width, double(r->h) * height);
                break;
            }
            case ROITypeData::Circle: {
                const auto* c = static_cast<const ROICircleTypeData*>(e);
                // Both radii use the width, so a circle stays round on a non-square picture.
                p.addEllipse(QPointF(double(c->cx) * width, double(c->cy) * height), double(c->r) * width, double(c->r) * width);
                break;
            }
            case ROITypeData::Annular: {
                const auto* a = static_cast<const ROIAnnularTypeData*>(e);
                const QPointF c(double(a->cx) * width, double(a->cy) * height);
                const double ro = double(a->rOut) * width, ri = double(a->rIn) * width;
                QPainterPath outer;
                // A span of 360 or more is a full disc. Otherwise the outer shape is a pie slice
                // from the centre. Qt counts arc angles counter-clockwise on screen, so start and
                // span are negated to run clockwise.
                if (a->span >= 360) {
                    outer.addEllipse(c, ro, ro);
                } else {
                    outer.moveTo(c);
                    outer.arcTo(QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro), -double(a->start), -double(a->span));
                    outer.closeSubpath();
                }
                QPainterPath hole;
                hole.addEllipse(c, ri, ri);
                // Cutting the inner disc out leaves a ring or ring sector.
                p = outer.subtracted(hole);
                *curved = true;
                break;
            }
            case ROITypeData::Polygon:
                // Polygon points are fractions of the picture, scaled by width and height.
                p.addPolygon(QTransform::fromScale(width, height).map(QPolygonF(static_cast<const ROIPolygonTypeData*>(e)->points)));
                p.closeSubpath();
                *curved = true;
                break;
            default:
                break;
            }
            area = area.united(p);
        }
    return area;
}

// A box of about the object's size inside an area that is not a rectangle: the object's box when
// it lies inside; else the largest of a few smaller boxes that fits, at the place nearest to the
// object where it fits.
QRect InsideArea(const QPainterPath& area, const QRect& box)
{
    // An area under 2 px on either side returns the box unchanged, as does a box that already lies
    // wholly inside.
    const QRectF bounds = area.boundingRect();
    if (bounds.width() < 2 || bounds.height() < 2)
        return box;
    const QPointF object = QRectF(box).center();
    if (area.contains(QRectF(box)))
        return box;
    // The box size is capped at the area's bounds, so even scale 1.0 never exceeds the area's
    // extent.
    const QSizeF full = QSizeF(box.size()).boundedTo(bounds.size());
    // Gives a rectangle of full*scale centred on c.
    auto at = [&full](const QPointF& c, double scale) {
        return QRectF(c - QPointF(full.width() * scale / 2, full.height() * scale / 2), full * scale);
    };
    // places inside, nearest first
    QVector<QPointF> places;
    // Sample grid at cell centres, with a step of a 32nd of the shorter side and at least 2 px.
    // Bounds of 640x480 give step 15 and about 43x32 points; only those inside the area are kept.
    const double step = qMax(2.0, qMin(bounds.width(), bounds.height()) / 32);
    for (double y = bounds.top() + step / 2; y < bounds.bottom(); y += step)
        for (double x = bounds.left() + step / 2; x < bounds.right(); x += step)
            if (area.contains(QPointF(x, y)))
                places.append(QPointF(x, y));
    // Sorted by distance from the box centre, so the first fit found at a scale is the nearest
    // one.
    std::sort(places.begin(), places.end(), [&object](const QPointF& a, const QPointF& b) {
        return QLineF(a, object).length() < QLineF(b, object).length();
    });
    // Scales are tried largest first, and within each the nearest place wins. A full-size box far
    // away therefore beats a smaller box nearer the object.
    static const double scales[] = {1.0, 0.7, 0.5, 0.35, 0.25, 0.15};
    for (double scale : scales)
        for (const QPointF& c : places)
            if (area.contains(at(c, scale)))
                return at(c, scale).toRect();
    // If nothing fits even at 0.15, a 5% box sits at the nearest inside point. With no inside
    // point at all, the box is returned.
    return places.isEmpty() ? box : at(places.first(), 0.05).toRect();
}

// Texts bound with SetSubParam: a branch's and the result output's condition, a protocol's output.
bool IsBoundText(const QString& name)
{
    // Matches any name with the SINGLE_ prefix or the OutputData suffix, whatever the module type.
    return name.startsWith(QLatin1String("SINGLE_")) || name.endsWith(QLatin1String("OutputData"));
}

// Name of the type's first roi special. It is empty when the type has none, which makes
// InspectInside return the box as it is.
QString RoiFeature(const QString& type)
{
    for (const Special& s : Specials(type))
        if (s.kind == QLatin1String("roi"))
            return s.feature;
    return QString();
}

}

void YdSimParamDescription::AddFeatures(const QString& type, QHash<QString, YdSimFeatureDef>* defs)
{
    // Each special becomes a module-scoped string feature of up to 4095 characters with its
    // default text. Inserting by name replaces a catalog feature of the same name.
    for (const Special& s : Specials(type)) {
        YdSimFeatureDef d = YdSimFeatureDef::MakeString(s.feature, 4095, s.defaultText, true);
        d.scope = YdSimFeatureDef::Module;
        defs->insert(d.name, d);
        if (s.kind == QLatin1String("histogram")) {
            // A histogram also gets "<feature>Bins", defaulting to the Bins curve; Hidden keeps it
            // off the page.
            YdSimFeatureDef bins = YdSimFeatureDef::MakeString(s.feature + QStringLiteral("Bins"), 4095, Bins(), true, true);
            bins.scope = YdSimFeatureDef::Module;
            defs->insert(bins.name, bins);
        }
    }
}

QJsonObject YdSimParamDescription::Describe(const YdSimModule& m)
{
    const auto& defs = YdSimCatalog::ModuleFeatures(m.type);
    const auto& names = YdSimCatalog::NameMap();
    // Names are walked in sorted order, and the grouping below keeps that order within each group.
    QStringList featureNames = defs.keys();
    featureNames.sort();
    QHash<QString, QJsonArray> grouped;
    for (const QString& n : featureNames) {
        const YdSimFeatureDef& d = defs.value(n);
        const QString derived = Label(n, m.type);
        const QPair<QString, QString> label = LabelTexts().value(derived, qMakePair(derived, derived));
        // Qualified name, e.g. feature Gain of module 12 becomes "M12.Gain", which PlainName turns
        // back into "Gain".
        QJsonObject p{{"Name", n}, {"Feature", QStringLiteral("M%1.%2").arg(m.id).arg(n)}, {"LabelEN", label.first},
                      {"LabelCN", label.second}};
        if (d.readOnly)
            p.insert("ReadOnly", true);
        if (Hidden(n))
            p.insert("Hidden", true);
        switch (d.type) {
        case YdSimFeatureDef::Int:
            p.insert("Type", "int");
            p.insert("Min", double(d.min));
            p.insert("Max", double(d.max));
            p.insert("Inc", double(d.inc));
            break;
        case YdSimFeatureDef::Float:
            p.insert("Type", "float");
            p.insert("Min", d.fmin);
            p.insert("Max", d.fmax);
            break;
        case YdSimFeatureDef::Enum: {
            p.insert("Type", "enum");
            QJsonArray entries;
            for (const YdSimEnumEntry& e : d.entries) {
                // Entry labels come from the catalog's name map, with index 0 English and 1
                // Chinese. An entry missing from the map, or with a shorter list, shows its
                // Display text.
                const QStringList label = names.value(e.symbolic);
                entries.append(QJsonObject{{"Value", double(e.value)}, {"Name", e.symbolic},
                                           {"LabelEN", label.value(0, e.Display())},
                                           {"LabelCN", label.value(1, e.Display())}});
            }
            p.insert("Entries", entries);
            break;
        }
        case YdSimFeatureDef::Bool: p.insert("Type", "bool"); break;
        case YdSimFeatureDef::String:
            p.insert("Type", "string");
            p.insert("MaxLength", d.maxLength);
            if (IsBoundText(n)) {
                p.insert("Kind", "sub_param");
                // Bound texts always get Number 1. SINGLE_if names get the key "int", and every
                // other bound text gets "FILTER_NULL".
                p.insert("Key", n.startsWith(QLatin1String("SINGLE_if")) ? "int" : "FILTER_NULL");
                p.insert("Number", 1);
            }
            break;
        case YdSimFeatureDef::Command: p.insert("Type", "command"); break;
        }
        // A special of the same name sets Kind and copies its attrs. insert replaces any key
        // already set above, so a special's Kind wins over "sub_param".
        for (const Special& s : Specials(m.type)) {
            if (s.feature != n)
                continue;
            p.insert("Kind", s.kind);
            for (auto it = s.attrs.constBegin(); it != s.attrs.constEnd(); ++it)
                p.insert(it.key(), it.value());
        }
        // The group follows the final Kind; a parameter with no Kind lands in Basic.
        const QString group = GroupOf(p.value("Kind").toString());
        p.insert("Group", group);
        static const QHash<QString, QString> groupCn{{"Basic", QString::fromUtf8("基本")},
                                                     {"Region", QString::fromUtf8("区域")},
                                                     {"Training", QString::fromUtf8("训练")}};
        // Chinese group name, falling back to the English one.
        p.insert("GroupCN", groupCn.value(group, group));
        grouped[group].append(p);
    }
    // plain parameters first, then regions, then training
    QJsonArray params;
    // Groups are emitted in this fixed order; a group with no parameters adds nothing.
    for (const char* g : {"Basic", "Region", "Training"})
        for (const QJsonValue& p : grouped.value(QLatin1String(g)))
            params.append(p);
    return QJsonObject{{"ModuleID", m.id}, {"ModuleName", m.type}, {"Params", params}};
}

QRect YdSimParamDescription::InspectInside(const YdSimModule& m, const QRect& box, int width, int height)
{
    const QString feature = RoiFeature(m.type);
    // Without a roi feature or a positive picture size there is nothing to clamp to.
    if (feature.isEmpty() || width <= 0 || height <= 0)
        return box;
    YdParseUIXml::ROIParamValue roi;
    // A value that does not decode leaves the box unchanged.
    if (!YdParseUIXml::ParamValueCodec::Decode(YdSimResultBuilder::ModuleValue(m, feature).toString(), &roi))
        return box;
    bool curved = false;
    const QPainterPath area = AreaOf(roi, width, height, &curved);
    // Annulus and polygon regions go through the sampled search inside the real shape.
    if (curved)
        return InsideArea(area, box);
    // Otherwise the codec's bounds, clipped to the unit square, are converted to pixels by
    // truncation.
    const QRectF f = YdParseUIXml::ParamValueCodec::Bounds(roi).intersected(QRectF(0, 0, 1, 1));
    const QRect r(int(f.x() * width), int(f.y() * height), int(f.width() * width), int(f.height() * height));
    if (r.width() < 2 || r.height() < 2)
        return box;
    // Shrink to fit, then clamp the corner. E.g. on 1280x960 with bounds (0.25, 0.25, 0.5, 0.5), r
    // = (320, 240, 640, 480). Box (1000, 100, 400, 300) keeps its size, x = qBound(320, 1000, 560)
    // = 560 and y = qBound(240, 100, 420) = 240.
    const int w = qMin(box.width(), r.width());
    const int h = qMin(box.height(), r.height());
    const int x = qBound(r.left(), box.x(), r.right() + 1 - w);
    const int y = qBound(r.top(), box.y(), r.bottom() + 1 - h);
    return QRect(x, y, w, h);
}

QString YdSimParamDescription::PlainName(const QString& feature, int moduleId)
{
    // Only a match for this module id is stripped: "M12.Gain" with moduleId 12 gives "Gain", but
    // with 13 it stays "M12.Gain".
    static const QRegularExpression qualified(QStringLiteral("^M(\\d+)\\.(.+)$"));
    const QRegularExpressionMatch m = qualified.match(feature);
    if (m.hasMatch() && m.captured(1).toInt() == moduleId)
        return m.captured(2);
    return feature;
}

bool YdSimParamDescription::IsReference(const QString& type, const QString& name)
{
    // Bound texts are references for every type; otherwise only a link-kind special of this type
    // counts.
    if (IsBoundText(name))
        return true;
    for (const Special& s : Specials(type))
        if (s.feature == name && s.kind == QLatin1String("link"))
            return true;
    return false;
}
