#include "YdBaseImageSettingPlugin.h"

#include "YdParamPageHost.h"

namespace {
const int kActionStop = 8;

// Page events of the base-image page -> the image view's base-image actions.
int ActionOf(int reason, const YdParseUIXml::ParamNode*)
{
    switch (reason) {
    case 3: return 0;   // set the current image as base image
    case 11: return 1;  // show the ROI
    case 15: return 2;  // select the ROI for adjusting
    case 13: return 3;  // redraw
    case 10: return 4;  // start drawing
    case 12: return 5;  // clear
    case 4: return 6;   // import from acquired images
    case 5: return 7;   // import from the PC
    case 6: return 9;   // run on the base image
    default: return -1;
    }
}
} // namespace

YdBaseImageSettingPlugin::YdBaseImageSettingPlugin()
    : m_host(new YdParamPageHost(1, &ActionOf, this))
{
    m_host->SetButtons({{QStringLiteral("btnStopBase"), "YdBaseImageSettingPlugin",
                         QT_TRANSLATE_NOOP("YdBaseImageSettingPlugin", "Stop"), kActionStop}});
}

void YdBaseImageSettingPlugin::SetDevice(IYdDeviceControl* device) { m_host->SetDevice(device); }
void YdBaseImageSettingPlugin::Reset() { m_host->Reset(); }
void YdBaseImageSettingPlugin::SetParent(QWidget* parent) { m_host->SetParent(parent); }
QWidget* YdBaseImageSettingPlugin::GetWidget() { return m_host->GetWidget(); }
void YdBaseImageSettingPlugin::RegisterCallback(YdPageActionCallback callback, void* user) { m_host->RegisterCallback(callback, user); }
QWidget* YdBaseImageSettingPlugin::GetParamHandle() { return m_host->GetParamHandle(); }
