/*
 * Translates between parameter nodes and the device's feature calls, always addressing the feature
 * by the node's featureName. Plain kinds go through the typed getters and setters. Value kinds go
 * through one JSON text feature that ParamValueCodec decodes and encodes. Every write or command
 * the device accepts also flags the scheme as modified, and a null device makes every call fail,
 * or makes ErrorText return an empty text.
 */
#include "YdParamCamera.h"

#include "HistDataParamValue.h"
#include "IYdDeviceControl.h"
#include "ParamNode.h"
#include "ParamValueCodec.h"

using YdParseUIXml::ParamNode;

namespace {

// Flags the scheme only on success and passes the result through unchanged, so callers can wrap
// the set call directly.
bool Modified(IYdDeviceControl* device, bool ok)
{
    if (ok)
        device->SetSchemeModified(true);
    return ok;
}

}

bool YdParamCamera::ReadPlain(IYdDeviceControl* device, const ParamNode& node, QVariant* out)
{
    if (device == nullptr || out == nullptr)
        return false;
    const QByteArray f = node.featureName.toUtf8();
    // On any failure, *out is left untouched.
    switch (node.nodeType) {
    case ParamNode::Int: {
        IntValueInfo v;
        if (!device->GetIntValue(f.constData(), &v))
            return false;
        *out = v.nCurValue;
        return true;
    }
    case ParamNode::Float: {
        FloatValueInfo v;
        if (!device->GetFloatValue(f.constData(), &v))
            return false;
        *out = double(v.fCurValue);
        return true;
    }
    case ParamNode::Bool: {
        bool v = false;
        if (!device->GetBoolValue(f.constData(), &v))
            return false;
        *out = v;
        return true;
    }
    case ParamNode::Enum: {
        EnumValueInfo v;
        if (!device->GetEnumValue(f.constData(), &v))
            return false;
        *out = v.nCurValue;
        return true;
    }
    case ParamNode::String:
    case ParamNode::Link:
    // Links and sub-parameters are read from the device as plain strings, like String.
    case ParamNode::SubParam: {
        QString v;
        if (!device->GetStringValue(f.constData(), &v))
            return false;
        *out = v;
        return true;
    }
    // Command and value kinds have no plain value here and fail.
    default:
        return false;
    }
}

bool YdParamCamera::WritePlain(IYdDeviceControl* device, const ParamNode& node, const QVariant& value)
{
    if (device == nullptr)
        return false;
    const QByteArray f = node.featureName.toUtf8();
    switch (node.nodeType) {
    case ParamNode::Int: return Modified(device, device->SetIntValue(f.constData(), value.toLongLong()));
    // The double is narrowed to float for the device call.
    case ParamNode::Float: return Modified(device, device->SetFloatValue(f.constData(), value.toFloat()));
    case ParamNode::Bool: return Modified(device, device->SetBoolValue(f.constData(), value.toBool()));
    case ParamNode::Enum: return Modified(device, device->SetEnumValue(f.constData(), value.toUInt()));
    case ParamNode::String:
    case ParamNode::Link:
    case ParamNode::SubParam:
        // String kinds are sent as raw UTF-8 bytes, unlike WriteValue, which passes a QString.
        return Modified(device, device->SetStringValueRaw(f.constData(), value.toString().toUtf8().constData()));
    default:
        return false;
    }
}

bool YdParamCamera::Execute(IYdDeviceControl* device, const ParamNode& node)
{
    // Nodes of any other type are refused without touching the device.
    return device != nullptr && node.nodeType == ParamNode::Command
        && Modified(device, device->ExecuteCommand(node.featureName.toUtf8().constData()));
}

bool YdParamCamera::ReadValue(IYdDeviceControl* device, ParamNode* node)
{
    if (device == nullptr || node == nullptr || node->value == nullptr)
        return false;
    QString text;
    if (!device->GetStringValue(node->featureName.toUtf8().constData(), &text))
        return false;
    if (!YdParseUIXml::ParamValueCodec::Decode(text, node->value))
        return false;
    // A histogram keeps its bins in a second feature named after the first with "Bins" appended,
    // e.g. "Hist" reads "HistBins"; if that read fails, the whole call fails.
    if (auto* hist = dynamic_cast<YdParseUIXml::HistDataParamValue*>(node->value)) {
        QString bins;
        const QByteArray f = (node->featureName + QStringLiteral("Bins")).toUtf8();
        if (!device->GetStringValue(f.constData(), &bins) || !YdParseUIXml::ParamValueCodec::DecodeBins(bins, &hist->bins))
            return false;
    }
    return true;
}

bool YdParamCamera::WriteValue(IYdDeviceControl* device, const ParamNode& node)
{
    if (device == nullptr || node.value == nullptr)
        return false;
    const QString text = YdParseUIXml::ParamValueCodec::Encode(node.value);
    // Encodes the node's current value as text and writes it as one string feature.
    return Modified(device, device->SetStringValue(node.featureName.toUtf8().constData(), text));
}

QString YdParamCamera::ErrorText(IYdDeviceControl* device)
{
    return device != nullptr ? device->GetLastErrorText() : QString();
}
