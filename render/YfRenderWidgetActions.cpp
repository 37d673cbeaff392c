// The actions the editing pages (tool editor, base-image page, camera settings, branch
// position correction) ask of the view.
#include "YfRenderWidget.h"

#include "AreaFocusParamValue.h"
#include "IYdToolBoxInterface.h"
#include "PLXRenderWidget.h"
#include "ParamNode.h"
#include "QPrevTitleBar.h"
#include "TVNCustomMessageBox.h"
#include "YdHisrogramGrphic.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdPageWatch.h"
#include "YdUtilDefine.h"
#include "YdROIInfoWidget.h"
#include "YdRoiOperateWidget.h"
#include "YdUtilInteface.h"

using YdParseUIXml::ParamNode;

void YfRenderWidget::ExecToolBoxAction(unsigned action, ParamNode* node)
{
    qDebug("ToolBoxAction:%u", action);
    YdListenManager* bus = YdListenManager::Instance();
    switch (action) {
    case 1: DrawExistROI(1, node); break;
    case 2: AdjustNode(1, node); break;
    case 3:
        if (node != nullptr && node->value != nullptr && node->value->drawFlag)
            DrawExistROI(1, node);
        break;
    case 4: StartRoiEdit(1, node); break;
    case 5: ClearRoi(node); break;
    case 6: EndToolEditing(true); break;
    case 7:
    case 8:
    case 18:
        if (m_histogram)
            m_histogram->SetWindowsEnabled(action == 8);
        bus->Broadcast(action == 7 ? YD_MSG_REQ_RUN_CURRENT_MODULE
                                   : action == 8 ? YD_MSG_REQ_RUN_BASE_IMAGE : YD_MSG_REQ_RUN_ONCE);
        break;
    case 9:
        if (m_histogram) {
            IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
            m_histogram->ShowHistogram(toolBox ? toolBox->GetCurrentParamHandle() : nullptr, node);
        }
        break;
    case 10:
        if (m_histogram)
            m_histogram->CloseHistogram(node);
        break;
    case 12:
        if (node != nullptr)
            ToggleDrawingHint(node->attrs.value(QStringLiteral("ui_hint_type")));
        break;
    case 13:
        if (m_roiHint && m_roiHint->isVisible())
            m_roiHint->hide();
        break;
    case 14:
        if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
            toolBox->GetToolList(1);
        m_titleBar->SetSchematicButtonVisible(false);
        bus->Broadcast(YD_MSG_TOOL_LIST_CHANGED);
        break;
    case 15:
    case 16: {
        int mode = action == 15 ? 0 : 1;
        bus->Broadcast(YD_MSG_TOOL_ADD_MODE, &mode);
        break;
    }
    case 17: ImportGalleryImages(0, node); break;
    case 19: bus->Broadcast(YD_MSG_REQ_SAVE_SCHEME); break;
    case 20:
    case 21:
    case 23:
    case 25: UseCurrentImage(action, node); break;
    case 22: {
        bool again = true;
        bus->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
        break;
    }
    case 24: ImportGalleryImages(1, node); break;
    default: break;
    }
}

void YfRenderWidget::EndToolEditing(bool closedByUser)
{
    // the schematic belongs to the editor of a line or edge tool
    m_titleBar->SetSchematicButtonVisible(false);
    if (m_schematic != nullptr)
        m_schematic->hide();
    YdListenManager* bus = YdListenManager::Instance();
    const int state = YdUtilInteface::GetViewState();
    if (state != VIEW_STATE_TOOL_EDITOR) {
        if (!closedByUser)
            return;
        // In the wizard the view goes back to the base image (which ends a test run of the tool)
        // instead of stopping, which would leave it empty until the next run.
        bus->Broadcast(state == VIEW_STATE_EDIT ? YD_MSG_REQ_RUN_BASE_IMAGE : YD_MSG_REQ_STOP_RUN);
        YdUtilInteface::RestoreRenderMode();
        return;
    }
    // An editor of the run page: the view is the run page's again, however the editor went (its
    // Close, a project switch, another camera, a logout, the monitor): the run's header, every
    // tool's shapes and the project's verdict. No tool stays chosen by the editor that went (its
    // number may be another tool of the next project).
    if (closedByUser) {
        // Its run on the base image ends (the run page keeps its counts) and its picture goes.
        bus->Broadcast(YD_MSG_REQ_STOP_RUN);
        YdUtilInteface::RestoreRenderMode();
        ResetRoiEdit(-1);
    } else {
        // the base image's inspection is no frame of the run
        ClearDisplay();
    }
    YdUtilInteface::SetCurrentModuleID(-2);
    YdUtilInteface::SetViewState(VIEW_STATE_RUN);
}

void YfRenderWidget::ExecBaseImageAction(int action, ParamNode* node)
{
    switch (action) {
    case 0: ConfirmSetBaseImage(); break;
    case 1:
    case 3: DrawExistROI(0, node); break;
    case 2: AdjustNode(0, node); break;
    case 4: StartRoiEdit(0, node); break;
    case 5: ClearRoi(node); break;
    case 6: ImportBaseImageFromAcquired(node); break;
    case 7: SelectLocalBaseImage(node); break;
    case 8: YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CURRENT_MODULE); break;
    case 9: YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE); break;
    default: break;
    }
}

void YfRenderWidget::ExecBranchAction(int action, ParamNode* node)
{
    switch (action) {
    case 1: ConfirmSetBaseImage(); break;
    case 2: ImportBaseImageFromAcquired(node); break;
    case 3: SelectLocalBaseImage(node); break;
    case 4:
    case 6: DrawExistROI(3, node); break;
    case 5: AdjustNode(3, node); break;
    case 7: StartRoiEdit(3, node); break;
    case 8: ClearRoi(node); break; // ends with image dragging on
    default: break;
    }
}

void YfRenderWidget::ExecCamSettingAction(int action, ParamNode* node)
{
    const bool noImage = m_render->GetQImage().isNull();
    switch (action) {
    case 1:
        if (noImage) {
            // the settings page (and its node) may be gone when the box closes: its camera lost
            const YdPageWatch page(OwnerHandle(2));
            TVNCustomMessageBox::error(this, tr("No image."));
            if (page.Gone())
                break;
            SetRoiNode(2, node);
            ShowImageRoiParam(node);
        } else {
            if (m_roiOperate)
                m_roiOperate->show();
            DrawExistROI(2, node);
        }
        break;
    case 2: DrawExistROI(2, node); break;
    case 3:
        if (m_roiOperate)
            m_roiOperate->hide();
        ResetRoiEdit(4103);
        break;
    case 4:
        if (noImage) {
            const YdPageWatch page(OwnerHandle(2));
            TVNCustomMessageBox::error(this, tr("No image."));
            if (page.Gone())
                break;
            SetRoiNode(2, node);
            if (auto* focus = node ? dynamic_cast<YdParseUIXml::AreaFocusParamValue*>(node->value) : nullptr) {
                focus->state = 2;
                RefreshImageRoiParam(node);
            }
        } else {
            if (m_roiOperate)
                m_roiOperate->hide();
            StartRoiEdit(2, node);
        }
        break;
    default: break;
    }
}

void YfRenderWidget::OnToolBoxAction(unsigned action, ParamNode* node, void* view)
{
    if (view != nullptr)
        static_cast<YfRenderWidget*>(view)->ExecToolBoxAction(action, node);
}

void YfRenderWidget::OnBaseImagePageAction(int action, void* node, void* view)
{
    if (view != nullptr)
        static_cast<YfRenderWidget*>(view)->ExecBaseImageAction(action, static_cast<ParamNode*>(node));
}

void YfRenderWidget::OnCamSettingPageAction(int action, void* node, void* view)
{
    if (view != nullptr)
        static_cast<YfRenderWidget*>(view)->ExecCamSettingAction(action, static_cast<ParamNode*>(node));
}

void YfRenderWidget::OnBranchAction(int action, void* node, void* view)
{
    if (view != nullptr)
        static_cast<YfRenderWidget*>(view)->ExecBranchAction(action, static_cast<ParamNode*>(node));
}
