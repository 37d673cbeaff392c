/*
 * Turns a module's JSON parameter description into ParamNode objects grouped by their Group key.
 * Parse walks the Params array, and MakeNode builds each node from its kind, its feature and its
 * scalar keys. MakeValue attaches the structured value object that the ROI, image ROI, focus,
 * histogram, gallery and template kinds need. Entries that are hidden, have an unknown kind or
 * have no feature are dropped without error.
 */
#include "YdParamDescriptionParser.h"

#include <QtCore/QJsonArray>

#include "AreaFocusParamValue.h"
#include "HistDataParamValue.h"
#include "ImageROIParamValue.h"
#include "ParamNode.h"
#include "ROIParamValue.h"
#include "RegImgGallMangParamValue.h"
#include "TemplateTrainParamValue.h"

using YdParseUIXml::ParamNode;

namespace {

// Turns a scalar JSON value into attribute text. Numbers go through QString::number, so 10 gives
// "10" and 1000000 gives "1e+06". Booleans become "1" or "0", strings stay as they are, and null
// or other values give empty text.
QString Text(const QJsonValue& v)
{
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Returns a newly allocated value for the structured kinds and nullptr for every other kind.
// Missing numeric keys read as 0 and missing texts as empty, except MaxShapes, which defaults to
// 1.
YdParseUIXml::ParamValue* MakeValue(const ParamNode& node, const QJsonObject& p)
{
    using namespace YdParseUIXml;
    switch (node.nodeType) {
    case ParamNode::Roi: {
        auto* v = new ROIParamValue;
        // Bits outside kAllBits are dropped from the mask.
        v->roiTypeMask = p.value("RoiMask").toInt() & ROITypeData::kAllBits;
        v->drawType = p.value("DrawType").toInt();
        v->regionFlag = quint8(p.value("Region").toInt());
        v->numbered = quint8(p.value("Numbered").toInt());
        v->singlePoint = quint8(p.value("SinglePoint").toInt());
        v->paired = quint8(p.value("Paired").toInt());
        v->pickPoint = p.value("PickPoint").toInt();
        v->maxShapeCount = p.value("MaxShapes").toInt(1);
        v->maxSearchCount = p.value("MaxSearch").toInt();
        v->styleValue = p.value("Style").toInt();
        return v;
    }
    case ParamNode::ImageRoi: return new ImageROIParamValue;
    case ParamNode::AreaFocus: {
        auto* v = new AreaFocusParamValue;
        v->focusMin = p.value("Min").toInt();
        v->focusMax = p.value("Max").toInt();
        return v;
    }
    case ParamNode::Histogram: {
        auto* v = new HistDataParamValue;
        v->window = p.value("Window").toInt();
        return v;
    }
    case ParamNode::Gallery: {
        auto* v = new RegImgGallMangParamValue;
        v->enumFeature = p.value("EnumFeature").toString();
        v->enumValue = p.value("EnumValue").toInt();
        v->commandFeature = p.value("CommandFeature").toString();
        return v;
    }
    case ParamNode::Template: {
        auto* v = new TemplateTrainParamValue;
        v->commandFeature = p.value("CommandFeature").toString();
        return v;
    }
    default:
        return nullptr;
    }
}

}

ParamNode* YdParamDescriptionParser::MakeNode(const QJsonObject& p, int moduleId)
{
    // Kind wins over Type when both are present.
    const QString kind = p.contains("Kind") ? p.value("Kind").toString() : p.value("Type").toString();
    const int type = ParamNode::TypeOfKind(kind);
    const QString feature = p.value("Feature").toString();
    // TypeOfKind gives 0 for a kind it does not know; such entries, and entries without a feature,
    // produce no node.
    if (type == 0 || feature.isEmpty())
        return nullptr;
    auto* node = new ParamNode;
    node->nodeType = type;
    node->kind = kind;
    node->featureName = feature;
    node->moduleId = moduleId;
    // Falls back to the Type key when ValueType is absent.
    node->valueTypeName = p.value("ValueType").toString(p.value("Type").toString());
    node->number = p.value("Number").toInt(1);
    node->key = p.value("Key").toString();
    // every other key of the parameter travels as a text attribute for the rows and the host
    static const QMap<QString, QString> renamed{{"LabelEN", "label_en"}, {"LabelCN", "label_cn"}, {"UiHint", "ui_hint_type"}};
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        if (!it.value().isArray() && !it.value().isObject())
            node->attrs.insert(renamed.value(it.key(), it.key()), Text(it.value()));
    node->value = MakeValue(*node, p);
    return node;
}

bool YdParamDescriptionParser::Parse(const QJsonObject& description, QList<Group>* out, QString* error)
{
    // Sets the message when the caller asked for one and always yields false; *out is untouched on
    // every failure.
    auto fail = [&](const QString& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (out == nullptr)
        return fail(QStringLiteral("no output"));
    const QJsonValue params = description.value("Params");
    if (!params.isArray())
        return fail(QStringLiteral("The parameter description has no parameter list."));
    // -1 when the description carries no ModuleID.
    const int moduleId = description.value("ModuleID").toInt(-1);
    QList<Group> groups;
    for (const QJsonValue& v : params.toArray()) {
        // A non-object entry becomes an empty object and is then dropped for lacking a feature.
        const QJsonObject p = v.toObject();
        if (p.value("Hidden").toBool())
            continue;
        ParamNode* node = MakeNode(p, moduleId);
        if (node == nullptr)
            continue;
        // Groups keep the order of first appearance: parameters in groups A, B, A give A with two
        // nodes, then B with one. A parameter without a Group goes to "Basic".
        const QString group = p.value("Group").toString(QStringLiteral("Basic"));
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == group; });
        if (it == groups.end()) {
            groups.append(Group{group, {}});
            it = groups.end() - 1;
        }
        it->nodes.append(node);
    }
    *out = groups;
    return true;
}
