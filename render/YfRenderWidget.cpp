#include "YfRenderWidget.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "PLXRender.h"
#include "PLXRenderWidget.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "ResultRenderer.h"
#include "TVNCustomMenu.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

#include <QContextMenuEvent>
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

    connect(m_titleBar, &QPrevTitleBar::SigZoomIn, this, &YfRenderWidget::OnSigZoomIn);
    connect(m_titleBar, &QPrevTitleBar::SigZoomOut, this, &YfRenderWidget::OnSigZoomOut);
    connect(m_titleBar, &QPrevTitleBar::SigFitToWindow, this, &YfRenderWidget::OnSigFitToWindow);
    connect(m_render, &PLXRenderWidget::SigMouseInImagePosChanged, this, &YfRenderWidget::OnSigMouseInImagePosChanged);
    connect(m_deleteAction, &QAction::triggered, this, &YfRenderWidget::OnDeleteShape);

    if (nMode == 1)
        m_statusBar->hide();
}

YfRenderWidget::~YfRenderWidget()
{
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
