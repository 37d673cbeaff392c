#pragma once

// Callback signatures of our plug-ins; every one is called on the GUI thread.

#include <QtCore/QString>

namespace YdParseUIXml {
class ParamNode;
}

typedef void (*YdToolBoxActionCallback)(unsigned action, YdParseUIXml::ParamNode* node, void* user);
typedef void (*YdPageActionCallback)(int action, void* data, void* user);
typedef void (*YdParamChangeCallback)(int reason, void* data, void* owner);
typedef void (*YdIOValueCallback)(int kind, QString feature, int value, void* user);
