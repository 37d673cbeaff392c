// The frame display: a frame with its mask and result, the result layer redrawn from a result.
#include "YfRenderWidget.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "PLXDrawnPicture.h"
#include "PLXRenderWidget.h"
#include "QPrevStatusBar.h"
#include "ResultDisplayChoice.h"
#include "ResultRenderer.h"
#include "YdUtilInteface.h"

#include <functional>

void YfRenderWidget::SetDisplayImage(const QImage& image)
{
    if (image.isNull()) {
        m_imageWidth = m_imageHeight = 1;
        m_render->ClearImage();
        // Nothing of a frame stays over an empty view: its costs, the colour read off it and the
        // zoom figure go with it.
        m_statusBar->ClearCosts();
        m_statusBar->ClearPixelColor();
        UpdateZoomState();
        return;
    }
    // A picture made for the zoom stands for its full size.
    const QSize full = PLXDrawnPicture::FullSize(image);
    if (full.width() != m_imageWidth || full.height() != m_imageHeight) {
        m_imageWidth = full.width();
        m_imageHeight = full.height();
        m_render->SetImageZoomRange(qMin(1.0f, 280.0f / float(m_imageWidth)), 16.0f);
    }
    m_render->SetQImage(image);
    RefreshImageRoiRect();
    UpdateZoomState();
}

void YfRenderWidget::UpdateImage(const QImage& image, const QImage& maskImage, const QVariant& vecResult)
{
    if (!image.isNull()) {
        m_result = vecResult.value<SOLUTION_RESULT>();
        if (m_displayState != 1)
            return;
        SetDisplayImage(image);
        m_render->GetDrawEraserWidget()->ReplaceImage(maskImage);
        UpdateResult(&m_result);
        UpdateZoomState();
        return;
    }
    if (YdUtilInteface::GetRunMode() == 3)
        return;
    SetDisplayImage(QImage());
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    m_result = SOLUTION_RESULT();
    m_render->UpdateRender();
}

void YfRenderWidget::ClearResults()
{
    m_result = SOLUTION_RESULT();
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    m_statusBar->ClearCosts();
    m_render->UpdateRender();
}

void YfRenderWidget::ClearDisplay()
{
    m_result = SOLUTION_RESULT();
    UpdateResult(&m_result);
    ResetRoiEdit(-1);
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    SetDisplayImage(QImage());
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    m_render->UpdateRender();
}

void YfRenderWidget::ShowResultInToolEditor(const SOLUTION_RESULT& result)
{
    // Editors exist only off the run page; there a missing plug-in would be looked for per frame.
    if (YdUtilInteface::GetViewState() == 0)
        return;
    IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
    IYdParseUIXmlInterface* parseUi = toolBox ? YdUtilInteface::GetParseUIXmlInterface() : nullptr;
    QWidget* handle = parseUi ? toolBox->GetCurrentParamHandle() : nullptr;
    if (handle == nullptr)
        return;
    const int tool = toolBox->GetCurrentTool();
    for (const MODULE_RESULT& m : result.vecModuleResults)
        if (m.nModuleID == tool)
            parseUi->SetResultData(handle, m.vecItems);
}

void YfRenderWidget::UpdateResult(const SOLUTION_RESULT* result)
{
    if (result == nullptr)
        return;
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    const bool painter = m_paintOnly;
    ResultRenderer::Context ctx;
    ctx.device = device;
    ctx.colours = ResultRenderer::Colours::FromSettings();
    ctx.multi = YdUtilInteface::IsMultiCameraMode() == 1;
    ctx.painter = painter;
    ctx.runMode = YdUtilInteface::GetRunMode();
    ctx.viewState = YdUtilInteface::GetViewState();
    ctx.module = (ctx.multi || painter) ? -2 : YdUtilInteface::GetCurrentModuleID();
    ctx.showAll = ctx.multi || ctx.viewState == 0 || painter;
    ctx.hidden = HiddenResults();
    // The painter is never shown: its mask widget is only read on the GUI thread.
    ctx.maskShown = !painter && (!m_render->GetDrawEraserWidget()->IsNull() || m_render->MaskInImage());
    // The open tool editor shows the values of its tool (GUI thread only: never the painter).
    if (!painter)
        ShowResultInToolEditor(*result);
    ResultRenderer renderer(ctx);
    const ResultRenderer::Output out = renderer.Render(*result);

    m_render->ClearShapes(false, kResultLayer);
    m_render->SetPoints(out.points, false, kResultLayer);
    m_render->SetLines(out.lines, false, kResultLayer);
    m_render->SetCircles(out.circles, false, kResultLayer);
    m_render->SetAnnuluses(out.annuli, false, kResultLayer);
    m_render->SetRects(out.rects, false, kResultLayer);
    m_render->SetStrings(out.strings, false, kResultLayer);
    if (painter)
        return;
    // The costs are the shown frame's: none over an empty view (a redraw there, as at a change of
    // language, measured nothing), and a redraw of part of the frame keeps them.
    const int runMode = ctx.runMode;
    if (m_render->GetQImage().isNull()) {
        m_statusBar->ClearCosts();
    } else if (result == &m_result) {
        m_statusBar->SetTotalCost(runMode == 3 || runMode == 4 ? -1 : result->nTotalCost);
        m_statusBar->SetAlgorithmCost(out.algorithmCost);
        m_statusBar->SetToolCost(out.toolCost);
        m_statusBar->SetBaseImageCost(out.baseImageCost);
    }
    m_render->UpdateRender();
}

void YfRenderWidget::EmptyView()
{
    ResetRoiEdit(-1);
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    SetDisplayImage(QImage());
    m_render->UpdateRender();
}

QSet<int> YfRenderWidget::HiddenResults()
{
    if (m_paintOnly)
        return ResultDisplayChoice::Hidden(YdUtilInteface::GetCurrentCameraIndex());
    if (m_mode != 0)
        return ResultDisplayChoice::Hidden(m_cameraIndex);
    const int camera = YdUtilInteface::GetCurrentCameraIndex();
    if (!m_resultChoiceStale && camera == m_resultChoiceCamera)
        return ResultDisplayChoice::Hidden(camera);
    m_resultChoiceStale = false;
    m_resultChoiceCamera = camera;
    QSet<int> hidden;
    IYdToolBoxInterface* toolBox = camera >= 0 ? YdUtilInteface::GetToolBoxInterface() : nullptr;
    if (toolBox != nullptr) {
        std::function<void(const QList<YdToolBox::BaseToolInfo>&)> walk = [&](const QList<YdToolBox::BaseToolInfo>& tools) {
            for (const YdToolBox::BaseToolInfo& tool : tools) {
                if (tool.nResultShown == 0)
                    hidden.insert(tool.nToolID);
                walk(tool.lstChildren);
            }
        };
        walk(toolBox->GetToolList(1));
    }
    // The result painter and the mask overlay read it off the GUI thread.
    ResultDisplayChoice::SetHidden(camera, hidden);
    return hidden;
}
