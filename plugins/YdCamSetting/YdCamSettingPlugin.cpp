/*
 * Builds the camera-setting page by giving a YdParamPageHost for page 0 two things: a translator
 * from page events to page actions, and one extra I/O Settings button. Every interface method then
 * forwards to that host.
 */
#include "YdCamSettingPlugin.h"

#include "ParamNode.h"
#include "YdParamPageHost.h"

using YdParseUIXml::ParamNode;

namespace {
enum Action { OpenIOSettings = 0, EditImageRoi = 1, Redraw = 2, RoiDone = 3, TakeFocus = 4 };
enum Reason { DrawRoi = 10, ShowRoi = 11, ClearRoi = 12, RedrawRoi = 13 };

// Maps a page event and the node it came from to an action, or to -1 when the event has no action.
// Example: a DrawRoi (10) event on an AreaFocus node gives TakeFocus (4); on any other node, or on
// a null node, it gives EditImageRoi (1).
int ActionOf(int reason, const ParamNode* node)
{
    const bool focus = node != nullptr && node->nodeType == ParamNode::AreaFocus;
    switch (reason) {
    case DrawRoi:
        return focus ? TakeFocus : EditImageRoi;
    case ShowRoi:
        // the focus area is only shown; the image ROI is shown ready to edit
        return focus ? Redraw : EditImageRoi;
    case RedrawRoi:
        return Redraw;
    case ClearRoi:
        return RoiDone;
    default:
        return -1;
    }
}
} // namespace

YdCamSettingPlugin::YdCamSettingPlugin()
    : m_host(new YdParamPageHost(0, &ActionOf, this))
{
    m_host->SetButtons({{QStringLiteral("btnIOSettings"), "YdCamSettingPlugin",
                         QT_TRANSLATE_NOOP("YdCamSettingPlugin", "I/O Settings"), OpenIOSettings}});
}

void YdCamSettingPlugin::SetDevice(IYdDeviceControl* device) { m_host->SetDevice(device); }
void YdCamSettingPlugin::Reset() { m_host->Reset(); }
void YdCamSettingPlugin::Refresh() { m_host->Refresh(); }
void YdCamSettingPlugin::SetParent(QWidget* parent) { m_host->SetParent(parent); }
QWidget* YdCamSettingPlugin::GetWidget() { return m_host->GetWidget(); }
void YdCamSettingPlugin::RegisterCallback(YdPageActionCallback callback, void* user) { m_host->RegisterCallback(callback, user); }
QWidget* YdCamSettingPlugin::GetParamHandle() { return m_host->GetParamHandle(); }
