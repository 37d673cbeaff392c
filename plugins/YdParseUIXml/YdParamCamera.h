#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

class IYdDeviceControl;
namespace YdParseUIXml {
class ParamNode;
}

// Reads and writes a parameter node on the camera under the node's scheme-unique feature name, so
// a page never moves the camera's current module. Successful writes mark the scheme modified.
class YdParamCamera
{
public:
    // Plain kinds (int, float, bool, enum, string, link, sub_param): qint64, double, bool,
    // quint32, QString.
    static bool ReadPlain(IYdDeviceControl* device, const YdParseUIXml::ParamNode& node, QVariant* out);
    static bool WritePlain(IYdDeviceControl* device, const YdParseUIXml::ParamNode& node, const QVariant& value);
    static bool Execute(IYdDeviceControl* device, const YdParseUIXml::ParamNode& node);
    // Value kinds (ROI, image ROI, focus, histogram with its bins, gallery, template): the node's
    // value from / to its JSON feature. A malformed text leaves the value as it was and fails.
    static bool ReadValue(IYdDeviceControl* device, YdParseUIXml::ParamNode* node);
    static bool WriteValue(IYdDeviceControl* device, const YdParseUIXml::ParamNode& node);
    // The camera's text for the last failure of this thread.
    static QString ErrorText(IYdDeviceControl* device);
};
