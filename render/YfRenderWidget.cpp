#include "YfRenderWidget.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "ImgFetchBuffer.h"
#include "ImportTestImageThread.h"
#include "QImageManagerWidget.h"
#include "PLXRender.h"
#include "PLXRenderWidget.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "ImageROIParamValue.h"
#include "AreaFocusParamValue.h"
#include "ParamNode.h"
#include "ROIParamValue.h"
#include "ResultRenderer.h"
#include "RoiShapeExchange.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "RegImgGallMangParamValue.h"
#include "TemplateTrainParamValue.h"
#include "YdBaseImageInterface.h"
#include "YdCoreLog.h"
#include "YdCamSettingInterface.h"
#include "YdFileAccessProgressWidget.h"
#include "YdFileAccessThread.h"
#include "YdHisrogramGrphic.h"
#include "YdListenManager.h"
#include "YdROIInfoWidget.h"
#include "YdRoiOperateWidget.h"
#include "ZRNInterface.h"
#include "YdMessageDefine.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

namespace {
std::atomic<YfRenderWidget*> g_painter{nullptr};

// Filled in once by the main window, read on the GUI thread.
YfRenderWidget::ParamPageSource& BranchParamPageSource()
{
    static YfRenderWidget::ParamPageSource source;
    return source;
}

YfRenderWidget::CameraImagePicker& CameraImagePickerHook()
{
    static YfRenderWidget::CameraImagePicker picker;
    return picker;
}
} // namespace

YfRenderWidget::YfRenderWidget(int nMode, QWidget* parent, bool bPaintOnly)
    : TVNCustomWidget(parent)
    , m_paintOnly(bPaintOnly)
    , m_mode(nMode)
{
    setObjectName(QStringLiteral("YfRenderWidget"));
    cSetBackgroundColor(QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3D3E40, stop:1 #3D3F42)"));
    if (nMode == 0 && !bPaintOnly && g_painter.load() == nullptr) {
        auto* painter = new YfRenderWidget(1, parent, true);
        painter->hide();
        g_painter.store(painter);
    }

    m_titleBar = new QPrevTitleBar(nMode, this);
    m_render = new PLXRenderWidget(this, bPaintOnly);
    m_statusBar = new QPrevStatusBar(this);
    m_menu = new TVNCustomMenu(this);
    m_deleteAction = m_menu->addAction(tr("Delete"));
    m_render->SetDisplayType(1);
    m_render->SetMouseCursorTypeFilePath(MCT_Rotate, QStringLiteral(":/Client/Cursor/rotateRect.png"));
    m_render->SetMouseCursorTypeFilePath(MCT_Move, QStringLiteral(":/Client/Cursor/moveRect.png"));
    m_render->SetMouseCursorTypeFilePath(MCT_Corner, QStringLiteral(":/Client/Cursor/dragRectCorner.png"));
    m_render->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(0,0,0);}"));
    m_render->SetMaxDragDrawNum(2147483647);
    m_render->SetImageZoomRange(0.1f, 16.0f);
    m_render->installEventFilter(this);
    m_render->setUpdatesEnabled(!bPaintOnly);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(m_titleBar);
    column->addWidget(m_render, 1);
    column->addWidget(m_statusBar);
    if (nMode == 0 && !bPaintOnly) {
        m_imageManager = new QImageManagerWidget(this);
        m_imageManager->hide();
        m_imageManager->setFixedHeight(166);
        column->addWidget(m_imageManager);
        m_import = new ImportTestImageThread(this);
        connect(m_import, &ImportTestImageThread::SigImportTestImage, this, &YfRenderWidget::OnSigImportTestImage);
        connect(m_import, &ImportTestImageThread::SigImportTestImageErr, this,
                &YfRenderWidget::OnSigImportTestImageErr);
    }

    connect(m_titleBar, &QPrevTitleBar::SigZoomIn, this, &YfRenderWidget::OnSigZoomIn);
    connect(m_titleBar, &QPrevTitleBar::SigZoomOut, this, &YfRenderWidget::OnSigZoomOut);
    connect(m_titleBar, &QPrevTitleBar::SigFitToWindow, this, &YfRenderWidget::OnSigFitToWindow);
    connect(m_render, &PLXRenderWidget::SigMouseInImagePosChanged, this, &YfRenderWidget::OnSigMouseInImagePosChanged);
    connect(m_deleteAction, &QAction::triggered, this, &YfRenderWidget::OnDeleteShape);
    connect(m_render, &PLXRenderWidget::SigShapeChanged, this, &YfRenderWidget::OnDrawShapeDone);
    if (!bPaintOnly) {
        m_histogram = new YdHisrogramGrphic(m_render);
        m_roiHint = new YdROIInfoWidget(this);
        m_roiOperate = new YdRoiOperateWidget(this);
        connect(m_roiOperate, &YdRoiOperateWidget::sigAction, this, &YfRenderWidget::OnROIOperateAction);
    }
    // The tool box keeps the view guarded: a destroyed view is handed on as null.
    if (nMode == 0 && !bPaintOnly) {
        if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
            toolBox->RegisterActionCallback(&YfRenderWidget::OnToolBoxAction, this);
        // These pages keep the view as a plain pointer: the destructor takes it back.
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            baseImage->RegisterCallback(&YfRenderWidget::OnBaseImagePageAction, this);
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            camSetting->RegisterCallback(&YfRenderWidget::OnCamSettingPageAction, this);
    }

    if (!bPaintOnly) {
        YdListenManager::Instance()->AddListener(this, 0);
        m_listening = true;
    }
    if (nMode == 1)
        m_statusBar->hide();
}

YfRenderWidget::~YfRenderWidget()
{
    if (m_listening)
        YdListenManager::Instance()->RemoveListener(this);
    if (m_mode == 0 && !m_paintOnly) {
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            baseImage->RegisterCallback(nullptr, this);
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            camSetting->RegisterCallback(nullptr, this);
    }
    // the import worker reports to this view: it ends before the view goes
    delete m_import;
    m_import = nullptr;
    YfRenderWidget* self = this;
    g_painter.compare_exchange_strong(self, nullptr);
}

YfRenderWidget* YfRenderWidget::GetResultPainter()
{
    return g_painter.load();
}

IYdDeviceControl* YfRenderWidget::GetBoundDevice() const
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return nullptr;
    if (m_mode == 1 && !m_paintOnly)
        return manager->GetDevice(m_cameraIndex);
    return manager->GetDevice(YdUtilInteface::GetCurrentCameraIndex());
}

QImage YfRenderWidget::CurrentImage() const
{
    return m_render->GetQImage();
}

void YfRenderWidget::SetDisplayImage(const QImage& image)
{
    if (image.isNull()) {
        m_imageWidth = m_imageHeight = 1;
        m_render->ClearImage();
        return;
    }
    if (image.width() != m_imageWidth || image.height() != m_imageHeight) {
        m_imageWidth = image.width();
        m_imageHeight = image.height();
        m_render->SetImageZoomRange(qMin(1.0f, 280.0f / float(m_imageWidth)), 16.0f);
    }
    m_render->SetQImage(image);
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

void YfRenderWidget::ClearDisplay()
{
    m_result = SOLUTION_RESULT();
    UpdateResult(&m_result);
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    SetDisplayImage(QImage());
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    m_render->UpdateRender();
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
    // The painter is never shown: its mask widget is only read on the GUI thread.
    ctx.maskShown = !painter && !m_render->GetDrawEraserWidget()->IsNull();
    // The open tool editor shows the values of its tool (GUI thread only: never the painter).
    // Editors exist only off the run page; there a missing plug-in would be looked for per frame.
    if (!painter && ctx.viewState != 0) {
        IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
        IYdParseUIXmlInterface* parseUi = toolBox ? YdUtilInteface::GetParseUIXmlInterface() : nullptr;
        QWidget* handle = parseUi ? toolBox->GetCurrentParamHandle() : nullptr;
        if (handle != nullptr) {
            const int tool = toolBox->GetCurrentTool();
            for (const MODULE_RESULT& m : result->vecModuleResults)
                if (m.nModuleID == tool)
                    parseUi->SetResultData(handle, m.vecItems);
        }
    }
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
    MarkTestImageResult(*result);
    const int runMode = ctx.runMode;
    m_statusBar->SetTotalCost(runMode == 3 || runMode == 4 ? -1 : result->nTotalCost);
    m_statusBar->SetAlgorithmCost(out.algorithmCost);
    m_statusBar->SetToolCost(out.toolCost);
    m_statusBar->SetBaseImageCost(out.baseImageCost);
    m_render->UpdateRender();
}

namespace {

template <class T>
void AddToLayer(QVector<PLXShapeItem<T>>& items, const QVector<T>& shapes, const DefaultShapeParam& style)
{
    items.reserve(items.size() + shapes.size());
    for (const T& shape : shapes)
        items.append(PLXShapeItem<T>{shape, style, false});
}

} // namespace

bool YfRenderWidget::PaintResultToFile(const QString& path, const QImage& image, const SOLUTION_RESULT* result)
{
    // Runs on the plug-in's image-saving thread: no widget is touched; the shapes are built by
    // the painter's rules and drawn on a copy of the picture.
    static std::mutex s_paintMutex;
    if (image.isNull() || result == nullptr || path.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(s_paintMutex);
    ResultRenderer::Context ctx;
    ctx.device = GetBoundDevice();
    if (ctx.device == nullptr)
        return false;
    ctx.colours = ResultRenderer::Colours::FromSettings();
    ctx.multi = YdUtilInteface::IsMultiCameraMode() == 1;
    ctx.painter = true;
    ctx.runMode = YdUtilInteface::GetRunMode();
    ctx.viewState = YdUtilInteface::GetViewState();
    ctx.module = -2;
    ctx.showAll = true;
    const ResultRenderer::Output out = ResultRenderer(ctx).Render(*result);

    const DefaultShapeParam style = PLXRenderWidget::GetDefaultShapeParam();
    PLXShapeScene scene;
    PLXShapeLayer& layer = scene.Layer(kResultLayer);
    AddToLayer(layer.points, out.points, style);
    AddToLayer(layer.lines, out.lines, style);
    AddToLayer(layer.circles, out.circles, style);
    AddToLayer(layer.annuli, out.annuli, style);
    AddToLayer(layer.rects, out.rects, style);
    AddToLayer(layer.strings, out.strings, style);
    QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (!PLXRender::PaintShapes(picture, scene))
        return false;
    QString format = QFileInfo(path).suffix().toUpper();
    if (format.isEmpty())
        format = QStringLiteral("JPG");
    const bool jpeg = format == QLatin1String("JPG") || format == QLatin1String("JPEG");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!picture.save(&file, format.toLatin1().constData(), jpeg ? 95 : -1)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void YfRenderWidget::UpdateZoomState()
{
    if (m_titleBar == nullptr || m_render == nullptr)
        return;
    m_titleBar->SetZoomPercent(unsigned(m_render->GetCurrentZoomRatio() * 100.0f));
    m_titleBar->SetZoomButtonsDisabled(m_render->IsZoomInToMax(), m_render->IsZoomOutToMin());
}

void YfRenderWidget::OnSigZoomIn()
{
    m_render->ZoomIn();
    UpdateZoomState();
}

void YfRenderWidget::OnSigZoomOut()
{
    m_render->ZoomOut();
    UpdateZoomState();
}

void YfRenderWidget::OnSigFitToWindow(bool bFitToWindow)
{
    if (bFitToWindow)
        m_render->ZoomRawSize();
    else
        m_render->ZoomFitSize();
    UpdateZoomState();
}

void YfRenderWidget::OnSigMouseInImagePosChanged(QPoint point)
{
    if (m_statusBar == nullptr)
        return;
    if (point.x() >= 0 && point.y() >= 0)
        m_statusBar->SetPositionText(tr("X: %1 Y: %2").arg(point.x()).arg(point.y()));
    else
        m_statusBar->SetPositionText(tr("X: -- Y: --"));
    // The colour comes from the screen under the cursor, not from the image.
    const QPoint global = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(global);
    QColor colour(0, 0, 0);
    if (screen != nullptr) {
        const QPoint local = global - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
        if (!pixel.isNull())
            colour = pixel.pixelColor(0, 0);
    }
    m_statusBar->SetPixelColor(colour.red(), colour.green(), colour.blue());
}

void YfRenderWidget::OnDeleteShape()
{
    m_render->DeleteShapeAfterBtnRightClick();
}

bool YfRenderWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_render && event->type() == QEvent::Resize)
        m_titleBar->SetFitState(false);
    return TVNCustomWidget::eventFilter(watched, event);
}

void YfRenderWidget::wheelEvent(QWheelEvent* event)
{
    UpdateZoomState();
    TVNCustomWidget::wheelEvent(event);
}

void YfRenderWidget::resizeEvent(QResizeEvent* event)
{
    TVNCustomWidget::resizeEvent(event);
    UpdateZoomState();
}

void YfRenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_render->geometry().contains(event->pos()) && m_render->IsHoverShape() &&
        m_render->GetMouseDrawShape() == DZS_None) {
        m_deleteAction->setText(tr("Delete"));
        m_menu->exec(event->globalPos());
    }
}

void YfRenderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !m_paintOnly)
        UpdateResult(&m_result);
    TVNCustomWidget::changeEvent(event);
}

// ---- ROI editing -------------------------------------------------------------------------

using YdParseUIXml::ParamNode;
using YdParseUIXml::ROIParamValue;
using YdParseUIXml::ROITypeData;

namespace {
constexpr int kEditLayers[] = {4098, 4099, 4100, 4101, 4102, 4103, 4104};
} // namespace

int YfRenderWidget::EditLayerOf(const ParamNode* node, int* styleOut) const
{
    return RoiShapeExchange::EditLayerOf(node, styleOut);
}

void YfRenderWidget::SetShapeStyleForLayer(int layer, int style)
{
    RoiShapeExchange::SetShapeStyleForLayer(layer, style);
}

bool YfRenderWidget::IsCoderecog(IYdDeviceControl* device) const
{
    return device != nullptr
           && device->GetModuleInfo(YdUtilInteface::GetCurrentModuleID()).strModuleName == QLatin1String("coderecog");
}

void YfRenderWidget::StopMouseDrawing()
{
    m_render->SetAdjustShapeAvailable(true, 0);
    m_render->SetMouseDrawShape(DZS_None);
    m_render->SetDragImageAvailable(true);
}

void YfRenderWidget::StartRoiEdit(int owner, ParamNode* node)
{
    auto* roi = node ? dynamic_cast<ROIParamValue*>(node->value) : nullptr;
    IYdDeviceControl* device = GetBoundDevice();
    if (roi == nullptr || device == nullptr)
        return;
    const bool coderecog = IsCoderecog(device);
    m_render->SetDragImageAvailable(false);
    m_render->SetAdjustShapeAvailable(false, 0);
    SetRoiNode(owner, node);
    int style = 0;
    const int layer = EditLayerOf(node, &style);
    m_render->SetCurrentEditType(layer);
    SetShapeStyleForLayer(layer, style);
    const int shape = RoiShapeExchange::DrawShapeFor(*roi, coderecog);
    if (shape != DZS_None)
        m_render->SetMouseDrawShape(DrawZoomShape(shape));
}

void YfRenderWidget::DrawExistROI(int owner, ParamNode* node)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    const bool coderecog = IsCoderecog(device);
    int style = 0;
    const int layer = EditLayerOf(node, &style);
    SetShapeStyleForLayer(layer, style);
    if (node == nullptr)
        return;
    m_roiOwner = owner;
    if (owner == 2) {
        SetRoiNode(2, node);
        auto* image = dynamic_cast<YdParseUIXml::ImageROIParamValue*>(node->value);
        if (node->nodeType == ParamNode::AreaFocus || image == nullptr)
            return;
        m_render->ClearShapes(false, 4103);
        m_render->SetCurrentEditType(4103);
        if (m_roiOperate)
            m_roiOperate->SetImageSize(image->recordedWidth, image->recordedHeight);
        RectShape r;
        r.x = image->edit[0];
        r.y = image->edit[1];
        r.w = image->edit[2];
        r.h = image->edit[3];
        r.madeForShownImage = m_imageWidth == image->recordedWidth && m_imageHeight == image->recordedHeight;
        r.tailA = image->passA;
        r.tailB = image->passB;
        m_render->AddRect(r, true, 4103, true);
        m_render->SetAdjustRectEnable(true);
        return;
    }
    auto* roi = dynamic_cast<ROIParamValue*>(node->value);
    if (roi == nullptr)
        return;
    m_render->ClearShapes(false, layer);
    m_render->ClearStrings(RoiShapeExchange::kHintLayer);
    if (layer == 4101)
        m_render->ClearShapes(false, 4100);
    if (node == m_roiNode)
        StopMouseDrawing();
    if (roi->singlePoint)
        return;
    RoiShapeExchange exchange(m_render, YdUtilInteface::GetParseUIXmlInterface(), m_imageWidth, m_imageHeight,
                              coderecog);
    exchange.DrawRoiEntries(*roi, layer);
    if (layer == 4101 && roi->partner != nullptr) {
        SetShapeStyleForLayer(4100, roi->partner->styleValue);
        exchange.DrawRoiEntries(*roi->partner, 4100);
        SetShapeStyleForLayer(layer, style);
    }
    exchange.DrawRoiPoints(*roi, layer);
    m_render->UpdateRender();
    if (!roi->dragLockList.isEmpty()) {
        m_render->SetDragImageAvailable(false);
        m_render->SetAdjustShapeAvailable(false, 0);
    }
}

void YfRenderWidget::ResetRoiEdit(int layer)
{
    m_roiOwner = -1;
    m_roiNode = nullptr;
    m_render->SetCurrentEditType(-1);
    StopMouseDrawing();
    if (layer == -1) {
        for (int l : kEditLayers) {
            m_render->ClearShapes(false, l);
            m_render->ClearStrings(l);
        }
    } else if (layer > 0) {
        m_render->ClearShapes(false, layer);
        m_render->ClearStrings(layer);
    }
    m_render->UpdateRender();
}

void YfRenderWidget::SetRoiNode(int owner, ParamNode* node)
{
    m_roiOwner = owner;
    m_roiNode = node;
    m_roiPage = OwnerHandle(owner);
    m_roiPaged = !m_roiPage.isNull();
}

bool YfRenderWidget::RoiNodeAlive() const
{
    return !m_roiPaged || !m_roiPage.isNull();
}

QWidget* YfRenderWidget::OwnerHandle(int owner) const
{
    switch (owner) {
    case 0:
        if (YdBaseImageInterface* page = YdUtilInteface::GetBaseImageInterface())
            return page->GetParamHandle();
        return nullptr;
    case 1:
        if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
            return toolBox->GetCurrentParamHandle();
        return nullptr;
    case 2:
        if (YdCamSettingInterface* page = YdUtilInteface::GetCamSettingInterface())
            return page->GetParamHandle();
        return nullptr;
    case 3:
        return BranchParamPageSource() ? BranchParamPageSource()() : nullptr;
    default:
        return nullptr;
    }
}

void YfRenderWidget::ApplyToOwner()
{
    // The handle is asked for afresh: a page that closed meanwhile answers none, which the
    // parameter plug-in refuses, so a released page is never written through.
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (parseUi != nullptr && m_roiNode != nullptr)
        parseUi->ApplyParamValue(OwnerHandle(m_roiOwner), m_roiNode);
}

void YfRenderWidget::RefreshImageRoiParam(ParamNode* node)
{
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    YdCamSettingInterface* page = YdUtilInteface::GetCamSettingInterface();
    if (parseUi != nullptr && page != nullptr)
        parseUi->ApplyParamValue(page->GetParamHandle(), node);
}

void YfRenderWidget::OnDrawShapeDone(int nShapeType, int nIndex)
{
    m_render->ClearStrings(RoiShapeExchange::kHintLayer);
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (m_roiNode == nullptr || parseUi == nullptr)
        return;
    if (!RoiNodeAlive()) {
        ResetRoiEdit(-1);
        return;
    }
    ParamNode* node = m_roiNode;
    if (m_roiOwner == 2) {
        QVector<RectShape> rects;
        m_render->GetRects(rects, 4103);
        auto* image = dynamic_cast<YdParseUIXml::ImageROIParamValue*>(node->value);
        if (node->nodeType == ParamNode::AreaFocus || rects.isEmpty()) {
            RefreshImageRoiParam(node);
        } else if (m_render->GetQImage().isNull()) {
            TVNCustomMessageBox::error(this, tr("No image."));
            RefreshImageRoiParam(node);
        } else if (image != nullptr && YdUtilInteface::GetCamSettingInterface() != nullptr) {
            const RectShape& r = rects.first();
            image->edit[0] = r.x;
            image->edit[1] = r.y;
            image->edit[2] = r.w;
            image->edit[3] = r.h;
            parseUi->UpdateParamUI(OwnerHandle(2), node);
            DrawExistROI(2, node);
        }
        return;
    }
    auto* roi = dynamic_cast<ROIParamValue*>(node->value);
    if (roi == nullptr)
        return;
    const int layer = EditLayerOf(node, nullptr);
    int count = roi->entryCount();
    RoiShapeExchange exchange(m_render, parseUi, m_imageWidth, m_imageHeight, IsCoderecog(GetBoundDevice()));

    if (roi->singlePoint && nShapeType == DZS_Point) {
        QVector<PointShape> points;
        m_render->GetPoints(points, layer);
        if (points.isEmpty())
            return;
        exchange.ResizeRoiEntryList(*roi, ROITypeData::Box, 1, nIndex, count);
        auto* box = dynamic_cast<YdParseUIXml::ROIBoxTypeData*>(roi->entries[ROITypeData::Box].value(0));
        if (box == nullptr)
            return;
        box->w = 5.0f / float(m_imageWidth);
        box->h = 5.0f / float(m_imageHeight);
        box->cx = float(points.first().x);
        box->cy = float(points.first().y);
        box->angle = 0;
        box->flag = 1;
        m_render->ClearPoints(layer);
    } else if ((roi->roiTypeMask & (ROITypeData::LineSearch | ROITypeData::PointSearch)) != 0) {
        TakeSearchShapes(nShapeType, layer);
    } else if (roi->paired && roi->regionFlag && roi->pickPoint) {
        QVector<PointShape> points;
        m_render->GetPoints(points, layer);
        roi->pointX = points.isEmpty() ? 0.0f : float(m_imageWidth * points.first().x);
        roi->pointY = points.isEmpty() ? 0.0f : float(m_imageHeight * points.first().y);
        m_render->SetPoints({}, true, layer);
    } else {
        TakeRegionShapes(nShapeType, nIndex, layer, count);
    }
    if (!roi->singlePoint)
        StopMouseDrawing();
    ApplyToOwner();
}

void YfRenderWidget::TakeSearchShapes(int nShapeType, int layer)
{
    auto* roi = static_cast<ROIParamValue*>(m_roiNode->value);
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    RoiShapeExchange exchange(m_render, parseUi, m_imageWidth, m_imageHeight, false);
    QVector<RectShape> rects;
    QVector<LineShape> lines;
    QVector<PointShape> points;
    QVector<AnnulusShape> annuli;
    m_render->GetRects(rects, layer);
    m_render->GetLines(lines, layer);
    m_render->GetPoints(points, layer);
    m_render->GetAnnuluses(annuli, layer);
    QList<ROITypeData*>& lineList = roi->entries[ROITypeData::LineSearch];
    QList<ROITypeData*>& pointList = roi->entries[ROITypeData::PointSearch];
    auto clearBoth = [&]() {
        qDeleteAll(lineList);
        lineList.clear();
        qDeleteAll(pointList);
        pointList.clear();
    };
    const int bit = nShapeType == DZS_Line ? ROITypeData::LineSearch : ROITypeData::PointSearch;
    if ((nShapeType == DZS_Line && lines.size() == 1) || (nShapeType == DZS_Point && points.size() == 1)) {
        if (bit == ROITypeData::LineSearch && lineList.size() >= roi->maxSearchCount)
            clearBoth();
        ROITypeData* e = parseUi->CreateROITypeData(bit);
        if (e == nullptr || e->typeBit() != bit) {
            delete e;
            return;
        }
        e->flag = roi->regionFlag;
        e->number = roi->entryCount();
        roi->entries[bit].append(e);
        if (bit == ROITypeData::LineSearch) {
            auto* l = static_cast<YdParseUIXml::ROILineSearchTypeData*>(e);
            l->x1 = float(lines.first().x1);
            l->y1 = float(lines.first().y1);
            l->x2 = float(lines.first().x2);
            l->y2 = float(lines.first().y2);
        } else {
            auto* p = static_cast<YdParseUIXml::ROIPointSearchTypeData*>(e);
            p->px = float(points.first().x);
            p->py = float(points.first().y);
        }
        QPointF anchor;
        if (layer == RoiShapeExchange::kHintLayer && exchange.HintAnchor(*e, &anchor))
            exchange.ShowRoiHintText(anchor, unsigned(e->number));
        return;
    }
    if (nShapeType != DZS_Rect && nShapeType != DZS_RotRect && nShapeType != DZS_Annulus)
        return;
    if (rects.size() + annuli.size() < lineList.size() + pointList.size()) {
        clearBoth();
        m_render->ClearShapes(true, layer);
    }
    const int lines0 = lineList.size();
    for (int i = 0; i < lineList.size() && i < rects.size(); ++i) {
        auto* l = dynamic_cast<YdParseUIXml::ROILineSearchTypeData*>(lineList.at(i));
        if (l == nullptr)
            break;
        RoiShapeExchange::BoxOf(rects.at(i), &l->bcx, &l->bcy, &l->bw, &l->bh, &l->bangle);
    }
    for (int j = 0; j < pointList.size(); ++j) {
        auto* p = dynamic_cast<YdParseUIXml::ROIPointSearchTypeData*>(pointList.at(j));
        if (p == nullptr)
            break;
        if (lines0 + j < rects.size())
            RoiShapeExchange::BoxOf(rects.at(lines0 + j), &p->bcx, &p->bcy, &p->bw, &p->bh, &p->bangle);
        if (j < annuli.size())
            RoiShapeExchange::RingOf(annuli.at(j), &p->acx, &p->acy, &p->arIn, &p->arOut, &p->astart, &p->aspan);
    }
    if (layer != RoiShapeExchange::kHintLayer)
        return;
    for (QList<ROITypeData*>* list : {&lineList, &pointList})
        for (ROITypeData* e : *list) {
            QPointF anchor;
            if (exchange.HintAnchor(*e, &anchor))
                exchange.ShowRoiHintText(anchor, unsigned(e->number));
        }
}

void YfRenderWidget::TakeRegionShapes(int nShapeType, int nIndex, int layer, int& count)
{
    auto* roi = static_cast<ROIParamValue*>(m_roiNode->value);
    RoiShapeExchange exchange(m_render, YdUtilInteface::GetParseUIXmlInterface(), m_imageWidth, m_imageHeight,
                              IsCoderecog(GetBoundDevice()));
    QVector<RectShape> rects;
    QVector<CircleShape> circles;
    QVector<AnnulusShape> annuli;
    QVector<PolygonShape> polygons;
    m_render->GetRects(rects, layer);
    m_render->GetCircles(circles, layer);
    m_render->GetAnnuluses(annuli, layer);
    m_render->GetPolygons(polygons, layer);
    const int rectBit = RoiShapeExchange::RectBitOf(*roi);
    const QList<ROITypeData*> boxes = roi->entries.value(ROITypeData::Box);
    if (!rects.isEmpty() && !(layer == 4100 && rects.size() == boxes.size())) {
        // A locked box cannot be replaced by a drawing.
        for (int j = 0; j < rects.size() && j < boxes.size(); ++j) {
            auto* b = dynamic_cast<YdParseUIXml::ROIBoxTypeData*>(boxes.at(j));
            if (b != nullptr && b->locked) {
                rects.removeAt(j);
                m_render->SetRects(rects, true, layer, true);
                break;
            }
        }
        exchange.ResizeRoiEntryList(*roi, rectBit, rects.size(), nIndex, count);
    }
    const bool over = rects.size() + circles.size() + annuli.size() + polygons.size() > roi->maxShapeCount;
    // Keeps a kind within the limit: its own oldest shape goes, or one of another kind.
    auto limit = [&](auto& shapes, auto replace, int bit) {
        int removeAt = nIndex;
        if (over) {
            if (shapes.size() >= 2) {
                shapes.removeFirst();
                replace(shapes);
                removeAt = 0;
            } else {
                exchange.RemoveOldestOtherShape(*roi, nShapeType, layer, count);
            }
        }
        exchange.ResizeRoiEntryList(*roi, bit, shapes.size(), removeAt, count);
    };
    switch (nShapeType) {
    case DZS_Circle:
        limit(circles, [&](const QVector<CircleShape>& v) { m_render->SetCircles(v, true, layer); }, ROITypeData::Circle);
        break;
    case DZS_Rect:
    case DZS_RotRect:
        limit(rects, [&](const QVector<RectShape>& v) { m_render->SetRects(v, true, layer, true); }, rectBit);
        break;
    case DZS_Polygon:
        m_render->GetPolygons(polygons, layer);
        limit(polygons, [&](const QVector<PolygonShape>& v) { m_render->SetPolygons(v, true, layer); },
              ROITypeData::Polygon);
        break;
    case DZS_Annulus:
        limit(annuli, [&](const QVector<AnnulusShape>& v) { m_render->SetAnnuluses(v, true, layer); },
              ROITypeData::Annular);
        break;
    default:
        return;
    }
    // Another kind may have lost a shape: write back what the layer now holds.
    rects.clear();
    circles.clear();
    annuli.clear();
    polygons.clear();
    m_render->GetRects(rects, layer);
    m_render->GetCircles(circles, layer);
    m_render->GetAnnuluses(annuli, layer);
    m_render->GetPolygons(polygons, layer);
    exchange.ReadBackRectangles(*roi, rects, layer);
    exchange.ReadBackCircles(*roi, circles, layer);
    exchange.ReadBackPolygons(*roi, polygons, layer);
    exchange.ReadBackAnnuli(*roi, annuli, layer);
}

void YfRenderWidget::OnROIOperateAction(int nAction)
{
    if (nAction == 0)
        OnImageROIFinish();
    else if (nAction == 1)
        OnImageROICancel();
}

void YfRenderWidget::ToggleDrawingHint(const QString& name)
{
    if (m_roiHint == nullptr)
        return;
    const QString file = ZRNInterface::language() == QLatin1String("CH") ? name : name + QStringLiteral("_en");
    m_roiHint->move(1, 37);
    m_roiHint->setFixedSize(260, 204);
    m_roiHint->SetGif(QStringLiteral(":/Client/VextraClient/%1.gif").arg(file));
    m_roiHint->Start();
    m_roiHint->setVisible(!m_roiHint->isVisible());
}

void YfRenderWidget::OnImageROIFinish()
{
    auto* image = m_roiNode && RoiNodeAlive() ? dynamic_cast<YdParseUIXml::ImageROIParamValue*>(m_roiNode->value)
                                              : nullptr;
    if (m_roiOwner != 2 || image == nullptr)
        return;
    QVector<RectShape> rects;
    m_render->GetRects(rects, 4103);
    if (rects.size() == 1) {
        image->committed[0] = rects.first().x;
        image->committed[1] = rects.first().y;
        image->committed[2] = rects.first().w;
        image->committed[3] = rects.first().h;
    }
    RefreshImageRoiParam(m_roiNode);
}

void YfRenderWidget::OnImageROICancel()
{
    if (m_roiOwner == 2 && m_roiNode != nullptr && RoiNodeAlive())
        RefreshImageRoiParam(m_roiNode);
}

// ---- actions of the editing pages --------------------------------------------------------

void YfRenderWidget::AdjustNode(int owner, ParamNode* node)
{
    SetRoiNode(owner, node);
    m_render->SetCurrentEditType(EditLayerOf(node, nullptr));
    StopMouseDrawing();
}

void YfRenderWidget::ClearRoi(ParamNode* node)
{
    const int layer = EditLayerOf(node, nullptr);
    ResetRoiEdit(layer);
    if (layer == 4101)
        ResetRoiEdit(4100);
}

bool YfRenderWidget::ConfirmSetBaseImage()
{
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_ONCE);
    if (TVNCustomMessageBox::ask(this, tr("Set the current image as base image?"), QString(), 3) != 1) {
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        return false;
    }
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return false;
    bool ok = device->SetBaseImageFromCurrent();
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
    if (!ok)
        TVNCustomMessageBox::warning(this, tr("Setting base image failed."), QString(), 1);
    return ok;
}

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
    case 6:
        bus->Broadcast(YD_MSG_REQ_STOP_RUN);
        YdUtilInteface::RestoreRenderMode();
        if (YdUtilInteface::GetViewState() == 2)
            YdUtilInteface::SetViewState(0);
        break;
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

void YfRenderWidget::UseCurrentImage(unsigned action, ParamNode* node)
{
    const QString question = action == 20   ? tr("Set the current image as exception detect image?")
                             : action == 21 ? tr("Set the current image as model image?")
                                            : tr("Add this image to the image collection of the classification?");
    YdListenManager* bus = YdListenManager::Instance();
    if (TVNCustomMessageBox::ask(this, question, QString(), 3) != 1) {
        bus->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        return;
    }
    IYdDeviceControl* device = GetBoundDevice();
    auto* gallery = node ? dynamic_cast<YdParseUIXml::RegImgGallMangParamValue*>(node->value) : nullptr;
    auto* train = node ? dynamic_cast<YdParseUIXml::TemplateTrainParamValue*>(node->value) : nullptr;
    if (device == nullptr || (action == 21 ? train == nullptr : gallery == nullptr))
        return;
    bool ok = false;
    switch (action) {
    case 20: ok = device->SetEnumValue(gallery->enumFeature.toUtf8().constData(), quint32(gallery->enumValue)); break;
    case 21: ok = device->ExecuteCommand(train->commandFeature.toUtf8().constData()); break;
    case 23: {
        const QString name = gallery->className;
        gallery->className.clear();
        if (device->SetStringValue("OLClassifyCurrentClass", name)) {
            gallery->lastClassName = name;
            ok = device->ExecuteCommand(gallery->commandFeature.toUtf8().constData());
        } else {
            YD_CORE_LOG(1, "YfRenderWidget::UseCurrentImage", "Set OLClassifyCurrentClass = %s failed.",
                        name.toUtf8().constData());
        }
        break;
    }
    default: ok = device->ExecuteCommand(gallery->commandFeature.toUtf8().constData()); break;
    }
    if (train)
        train->result = ok;
    else
        gallery->result = ok;
    const QString error = device->GetLastErrorText();
    bus->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
    if (ok)
        return;
    const char* what = action == 20   ? "Abn model import current image failed. %0x."
                       : action == 21 ? "Template train import current image failed. %0x."
                       : action == 23 ? "Classification Registration import current image failed. %0x."
                                      : "Olodt model import current image failed. %0x.";
    const QByteArray line = QString::asprintf(what, unsigned(device->GetLastErrorCode())).toUtf8();
    YD_CORE_LOG(5, "YfRenderWidget::UseCurrentImage", "%s", line.constData());
    const QVariant message = error.isEmpty() ? tr("Importing current image failed.") : error;
    if (train)
        train->message = message;
    else
        gallery->message = message;
}

void YfRenderWidget::SelectLocalBaseImage(ParamNode* node)
{
    if (node == nullptr || GetBoundDevice() == nullptr)
        return;
    const QString path = ZRNInterface::getOpenFileName(nullptr, tr("Select Local Image"), QString(),
                                                       QStringLiteral("image(*.jpg *.bmp *.png)"));
    if (path.isEmpty())
        return;
    // The camera takes the name in a 128-byte field: a longer one would be cut to another name.
    constexpr int kMaxName = 128;
    const QString name = QFileInfo(path).fileName();
    if (name.toUtf8().size() > kMaxName) {
        TVNCustomMessageBox::error(this, tr("Image name length is larger than %1").arg(kMaxName), tr("Prompt"));
        return;
    }
    if (m_fileAccess == nullptr) {
        m_fileAccess = new YdFileAccessThread(-1, this);
        m_progressTimer = new QTimer(this);
        connect(m_fileAccess, &YdFileAccessThread::SigFileAccessThreadStart, this,
                &YfRenderWidget::OnSigFileAccessThreadStart);
        connect(m_fileAccess, &YdFileAccessThread::SigFileAccessThreadEnd, this,
                &YfRenderWidget::OnSigFileAccessThreadEnd);
        connect(m_progressTimer, &QTimer::timeout, this, &YfRenderWidget::OnUpdateFileAccessProgress);
    }
    if (m_fileAccess->isRunning())
        return;
    m_fileAccess->SetOperation(YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE, path, name);
    m_fileAccess->start();
    while (!m_fileAccess->isFinished()) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    // The worker's last signals are queued: let them arrive before the caller goes on.
    QCoreApplication::processEvents();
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

void YfRenderWidget::SetBranchParamPageSource(const ParamPageSource& source) { BranchParamPageSource() = source; }

void YfRenderWidget::SetCameraImagePicker(const CameraImagePicker& picker) { CameraImagePickerHook() = picker; }

void YfRenderWidget::ImportGalleryImages(int page, ParamNode* node)
{
    auto* gallery = node ? dynamic_cast<YdParseUIXml::RegImgGallMangParamValue*>(node->value) : nullptr;
    if (gallery == nullptr)
        return;
    // A cancelled pick leaves the list empty: the tool reads it as "nothing to import".
    gallery->imageNames.clear();
    const CameraImagePicker& picker = CameraImagePickerHook();
    if (!picker)
        return;
    QStringList names;
    if (picker(this, 2, page, &names) == 1 && !names.isEmpty())
        gallery->imageNames = names;
}

void YfRenderWidget::ImportBaseImageFromAcquired(ParamNode* node)
{
    const CameraImagePicker& picker = CameraImagePickerHook();
    if (node == nullptr || !picker)
        return;
    QStringList names;
    if (picker(this, 1, 0, &names) != 1)
        return;
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    bool ok = !names.isEmpty() && device->SetBaseImageFromAcquired(names.first().toUtf8().constData());
    if (!ok) {
        TVNCustomMessageBox::warning(this, tr("Importing base image from acquired images failed."), QString(), 3);
        return;
    }
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &ok);
}

void YfRenderWidget::ExecCamSettingAction(int action, ParamNode* node)
{
    const bool noImage = m_render->GetQImage().isNull();
    switch (action) {
    case 1:
        if (noImage) {
            TVNCustomMessageBox::error(this, tr("No image."));
            SetRoiNode(2, node);
            RefreshImageRoiParam(node);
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
            TVNCustomMessageBox::error(this, tr("No image."));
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

// ---- messages and test images ----

void YfRenderWidget::EmptyView()
{
    ResetRoiEdit(-1);
    m_render->ClearShapes(false, kResultLayer);
    m_render->ClearStrings(kResultLayer);
    m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
    SetDisplayImage(QImage());
    m_render->UpdateRender();
}

void YfRenderWidget::notify(int messageId, void* param)
{
    switch (messageId) {
    case YD_MSG_RUN_ONCE_DONE:
    case YD_MSG_RUN_STARTED:
    case YD_MSG_REQ_RUN_BASE_IMAGE:
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        // a run starts or ends: its frames are shown again
        if (m_mode == 0)
            m_displayState = 1;
        break;
    default:
        break;
    }
    if (m_mode != 0 || m_paintOnly)
        return;

    switch (messageId) {
    case YD_MSG_DELETE_TEST_IMAGE:
        if (param != nullptr)
            DeleteTestImage(*static_cast<int*>(param));
        break;
    case YD_MSG_RESET_IMAGE_VIEW:
        ClearDisplay();
        break;
    case YD_MSG_RELOAD_TEST_IMAGES:
        if (m_imageManager)
            m_imageManager->ReloadImages();
        EmptyView();
        break;
    case YD_MSG_CLEAR_TEST_IMAGES:
        m_displayState = -1;
        ClearTestImages();
        break;
    case YD_MSG_IMPORT_TEST_IMAGE:
        if (param != nullptr)
            ImportTestImage(*static_cast<QString*>(param));
        break;
    case YD_MSG_IMPORT_TEST_IMAGES_FROM_PC:
        if (param != nullptr)
            ImportTestImagesFromPC(*static_cast<QStringList*>(param));
        break;
    case YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA:
        if (param != nullptr)
            ImportTestImagesFromCamera(*static_cast<QStringList*>(param));
        break;
    case YD_MSG_SHOW_IMAGE:
        if (param != nullptr)
            SetDisplayImage(*static_cast<QImage*>(param));
        break;
    case YD_MSG_SET_TEST_IMAGE_RUN_POS:
        if (param != nullptr)
            SetCurRunIndex(*static_cast<int*>(param));
        break;
    case YD_MSG_TOOL_EDITOR_OPENED:
        OnToolEditorOpened();
        break;
    case YD_MSG_CURRENT_MODULE_CHANGED:
        OnCurrentModuleChanged();
        break;
    case YD_MSG_RUN_PAGE_ENTERING:
        if (m_roiHint && m_roiHint->isVisible())
            m_roiHint->hide();
        break;
    case YD_MSG_CURRENT_CAMERA_LOGGED_OUT:
    case YD_MSG_CURRENT_CAMERA_CHANGING:
        m_testImagesLoaded = false;
        m_displayState = -1;
        if (m_histogram)
            m_histogram->CloseAll();
        if (m_roiOperate)
            m_roiOperate->close();
        EmptyView();
        if (m_roiHint && m_roiHint->isVisible())
            m_roiHint->hide();
        break;
    case YD_MSG_RENDER_MODE_CHANGED:
        if (param != nullptr)
            OnRenderModeChanged(*static_cast<bool*>(param));
        m_displayState = -1;
        break;
    case YD_MSG_MULTI_CLIENT_CLOSED:
        if (m_imageManager && m_imageManager->isVisible()) {
            if (IYdDeviceControl* device = GetBoundDevice()) {
                int position = 1;
                if (device->GetTestImgCurrentRunPos(&position))
                    m_imageManager->SetRunPosition(position);
            }
        }
        break;
    case YD_MSG_TEST_IMAGES_EMPTY:
        m_displayState = -1;
        if (m_imageManager)
            m_imageManager->ClearImages();
        ClearDisplay();
        break;
    default:
        break;
    }
}

void YfRenderWidget::OnRenderModeChanged(bool switchCamera)
{
    EmptyView();
    const bool testImages = YdUtilInteface::GetRenderMode() == RENDER_MODE_IMAGE;
    if (m_imageManager == nullptr)
        return;
    if (switchCamera && !SetTestImageMode(testImages)) {
        TVNCustomMessageBox::error(this, tr("Set run mode failed"), tr("Prompt"));
        return;
    }
    if (switchCamera)
        EmptyView();
    m_imageManager->setVisible(testImages);
    if (!testImages)
        return;
    if (!switchCamera) {
        m_imageManager->ClearSelection();
    } else if (!m_testImagesLoaded) {
        m_imageManager->ReloadImages();
        m_testImagesLoaded = true;
    }
}

bool YfRenderWidget::SetTestImageMode(bool on)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return true;
    return device->SetTestImageMode(on);
}

void YfRenderWidget::OnCurrentModuleChanged()
{
    const int module = YdUtilInteface::GetCurrentModuleID();
    if (module == -1 || (YdUtilInteface::GetViewState() == 1 && module == -2)) {
        m_render->GetDrawEraserWidget()->ReplaceImage(QImage());
        const SOLUTION_RESULT empty;
        UpdateResult(&empty);
        return;
    }
    const int runMode = YdUtilInteface::GetRunMode();
    const bool show = runMode == 0 || runMode == 2;
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    const QString header = device->GetDataExportHeader();
    DEVICE_RUNTIME_INFO info;
    const bool haveInfo = device->GetRuntimeInfo(&info);
    const QString scheme = QString::fromUtf8(info.szSchemeName, int(qstrnlen(info.szSchemeName, sizeof info.szSchemeName)));
    if (!haveInfo || header.isEmpty() || header == scheme)
        device->SetShowResult(show);
}

void YfRenderWidget::OnToolEditorOpened()
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr || m_titleBar == nullptr)
        return;
    static const QStringList kSchematic = {QStringLiteral("lineexist"), QStringLiteral("linetool"),
                                           QStringLiteral("edgecount"), QStringLiteral("edgeexist")};
    const MODULE_INFO info = device->GetModuleInfo(YdUtilInteface::GetCurrentModuleID());
    m_titleBar->SetSchematicButtonVisible(kSchematic.contains(info.strModuleName));
}

void YfRenderWidget::SetCurRunIndex(int index)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    if (device->SetTestImgCurrentRunPos(index))
        emit SigRunOnce();
    else
        YD_CORE_LOG(5, "YfRenderWidget::SetCurRunIndex", "SetTestImgCurrentRunPos failed");
}

bool YfRenderWidget::DeleteTestImage(int index)
{
    static const char* kFunction = "YfRenderWidget::DeleteTestImage";
    IYdDeviceControl* device = GetBoundDevice();
    if (m_imageManager == nullptr || device == nullptr)
        return false;
    const QString name = m_imageManager->GetImageName(index);
    QByteArray utf8;
    // a name cut to fit would delete another image
    if (!ImgFetchBuffer::NameUtf8(name, &utf8) || !device->DeleteTestImage(utf8.constData())) {
        YD_CORE_LOG(5, kFunction, "Delete Img Name %s Failed %s", name.toUtf8().constData(),
                    device->GetLastErrorText().toUtf8().constData());
        return false;
    }
    m_imageManager->RemoveImage(index);
    m_imageManager->ChangeImageCount(-1);
    return true;
}

bool YfRenderWidget::ClearTestImages()
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr || !device->ClearTestImages())
        return false;
    if (m_imageManager)
        m_imageManager->ClearImages();
    ClearDisplay();
    return true;
}

bool YfRenderWidget::StartImport(int mode, const QString& path, const QStringList& list)
{
    if (m_import == nullptr || m_import->isRunning())
        return false;
    m_import->SetLoadingText(tr("Importing..."));
    m_import->SetImportMode(mode);
    if (mode == ImportTestImageThread::kOneLocal)
        m_import->SetLocalPath(path);
    else if (mode == ImportTestImageThread::kLocalList)
        m_import->SetLocalPaths(list);
    else
        m_import->SetCameraImageNames(list);
    m_import->start(QThread::InheritPriority);
    return true;
}

bool YfRenderWidget::ImportTestImage(const QString& path)
{
    return StartImport(ImportTestImageThread::kOneLocal, path, QStringList());
}

bool YfRenderWidget::ImportTestImagesFromPC(const QStringList& paths)
{
    return StartImport(ImportTestImageThread::kLocalList, QString(), paths);
}

bool YfRenderWidget::ImportTestImagesFromCamera(const QStringList& names)
{
    return StartImport(ImportTestImageThread::kCameraNames, QString(), names);
}

void YfRenderWidget::OnSigImportTestImage(QString strName, QImage img)
{
    if (m_imageManager == nullptr)
        return;
    m_imageManager->ChangeImageCount(1);
    m_imageManager->AddTestImage(strName, img);
}

void YfRenderWidget::OnSigImportTestImageErr(QString strError)
{
    TVNCustomMessageBox::error(this, strError, QString());
}

void YfRenderWidget::MarkTestImageResult(const SOLUTION_RESULT& result)
{
    if (m_imageManager == nullptr || !m_imageManager->isVisible())
        return;
    for (const MODULE_RESULT& m : result.vecModuleResults) {
        if (m.nModuleID != 0)
            continue;
        if (m.nTestRunPos > 0) {
            m_imageManager->SetRunResult(unsigned(m.nTestRunPos), result.nResult == 0 ? 0 : 1);
            YD_CORE_LOG(2, "YfRenderWidget::UpdateResult", "m_nTestRunPos:%d", int(m.nTestRunPos));
        }
        break;
    }
}

// ---- base image from the PC ----

void YfRenderWidget::OnSigFileAccessThreadStart(int nThreadType)
{
    if (nThreadType != YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE)
        return;
    ShowFileAccessProgress(1);
    bool again = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
}

void YfRenderWidget::ShowFileAccessProgress(int importing)
{
    if (m_fileProgress == nullptr)
        m_fileProgress = new YdFileAccessProgressWidget(importing != 0, this);
    else
        m_fileProgress->SetAccessType(importing != 0);
    if (m_progressTimer)
        m_progressTimer->start(200);
    m_fileProgress->exec();
}

void YfRenderWidget::OnUpdateFileAccessProgress()
{
    IYdDeviceControl* device = GetBoundDevice();
    qint64 total = 0;
    qint64 current = 0;
    if (device == nullptr || !device->GetFileAccessProgress(&total, &current))
        return;
    qDebug("Total %lld Cur %lld", total, current);
    if (m_fileProgress) {
        m_fileProgress->SetTotalSize(total);
        m_fileProgress->SetCurrentSize(current);
    }
}

void YfRenderWidget::OnSigFileAccessThreadEnd(int nThreadType, bool bResult, QString)
{
    if (m_fileProgress) {
        m_fileProgress->SetTotalSize(0);
        m_fileProgress->SetCurrentSize(0);
        m_fileProgress->close();
    }
    if (m_progressTimer)
        m_progressTimer->stop();
    if (nThreadType == YdFileAccessThread::YD_FILE_ACCESS_IMPORT_BASE_IMAGE && !bResult)
        TVNCustomMessageBox::error(this, tr("Importing base image from PC failed."), QString());
}
