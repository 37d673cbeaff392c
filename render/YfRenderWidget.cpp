// The image pane: its parts, zoom, the mouse position and the shape menu.
#include "YfRenderWidget.h"

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ImportTestImageThread.h"
#include "PLXRenderWidget.h"
#include "QImageManagerWidget.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "TVNCustom.h"
#include "TVNCustomMenu.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdCameraPutBack.h"
#include "YdControlManager.h"
#include "YdFileAccessThread.h"
#include "YdHisrogramGrphic.h"
#include "YdListenManager.h"
#include "YdROIInfoWidget.h"
#include "YdToolEditorWatch.h"
#include "YdRoiOperateWidget.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "ZRNInterface.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <atomic>

namespace {
// The one hidden paint-only view shared by all views. It is created by the first interactive
// mode-0 view and cleared when that painter is destroyed. It is atomic so that GetResultPainter's
// reads and the destructor's reset do not race.
std::atomic<YfRenderWidget*> g_painter{nullptr};
} // namespace

YfRenderWidget::YfRenderWidget(int nMode, QWidget* parent, bool bPaintOnly)
    : TVNCustomWidget(parent)
    , m_paintOnly(bPaintOnly)
    , m_mode(nMode)
{
    setObjectName(QStringLiteral("YfRenderWidget"));
    cSetBackgroundColor(QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3D3E40, stop:1 #3D3F42)"));
    // The painter is built as mode 1 with bPaintOnly, so its own construction does not create
    // another. It gets this view's parent, not this view, as its parent.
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
    // Lifts any limit on the number of shapes drawn by dragging (INT_MAX).
    m_render->SetMaxDragDrawNum(2147483647);
    // Results keep their own look whatever style an ROI edit set last.
    m_render->SetLayerShapeParam(kResultLayer, DefaultShapeParam());
    // Shown in the title bar as 10% to 1600%, since UpdateZoomState multiplies the ratio by 100.
    m_render->SetImageZoomRange(0.1f, 16.0f);
    m_render->installEventFilter(this);
    // The paint-only instance never repaints on screen.
    m_render->setUpdatesEnabled(!bPaintOnly);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(m_titleBar);
    column->addWidget(m_render, 1);
    column->addWidget(m_statusBar);
    // Only the main window's interactive view gets the test-image strip and the import thread;
    // both stay null elsewhere.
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
    connect(m_titleBar, &QPrevTitleBar::SigShowSchematic, this, &YfRenderWidget::OnShowSchematic);
    // The figure and the zoom buttons follow every change, a fit redone for a new size as well.
    connect(m_render, &PLXRenderWidget::SigZoomChanged, this, &YfRenderWidget::UpdateZoomState);
    connect(m_render, &PLXRenderWidget::SigMouseInImagePosChanged, this, &YfRenderWidget::OnSigMouseInImagePosChanged);
    connect(m_deleteAction, &QAction::triggered, this, &YfRenderWidget::OnDeleteShape);
    connect(m_render, &PLXRenderWidget::SigShapeChanged, this, &YfRenderWidget::OnDrawShapeDone);
    // The painter gets no pop-ups: m_histogram, m_roiHint and m_roiOperate stay null there.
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
        // a run-page tool editor closed other than by its Close (no action says so)
        connect(YdToolEditorWatch::Instance(), &YdToolEditorWatch::SigEditorGone, this, [this] { EndToolEditing(false); });
        // These pages keep the view as a plain pointer: the destructor takes it back.
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            baseImage->RegisterCallback(&YfRenderWidget::OnBaseImagePageAction, this);
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            camSetting->RegisterCallback(&YfRenderWidget::OnCamSettingPageAction, this);
    }

    if (!bPaintOnly) {
        // m_listening records the registration, so the destructor removes only a listener that was
        // added.
        YdListenManager::Instance()->AddListener(this, 0);
        m_listening = true;
    }
    if (nMode == 1)
        m_statusBar->hide();
}

YfRenderWidget::~YfRenderWidget()
{
    // A test-image mode still held stays for the camera's logout.
    YdCameraPutBack::Disown(this);
    // Removed early in destruction, so no further bus message reaches the view.
    if (m_listening)
        YdListenManager::Instance()->RemoveListener(this);
    if (m_mode == 0 && !m_paintOnly) {
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            baseImage->RegisterCallback(nullptr, this);
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            camSetting->RegisterCallback(nullptr, this);
    }
    // The import and base-image workers report to this view: an idle one goes before it; one the
    // camera holds is the application's now and goes at its end (at the client's end its bound
    // holds for the wait).
    if (!TVNCustom::isEnding()) {
        YdWorkHold::MarkWork(m_import);
        YdWorkHold::MarkWork(m_fileAccess);
        YdWorkHold::HandOver(this);
    }
    // Deleted here only while this view is still its parent. If its parent has changed, the thread
    // is left to that parent.
    if (m_import != nullptr && m_import->parent() == this)
        delete m_import;
    m_import = nullptr;
    YfRenderWidget* self = this;
    // compare_exchange_strong takes the expected value by reference, hence the copy in self. It
    // clears the shared pointer only when it points at this view, so destroying any other view
    // leaves the painter in place.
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
    return manager->GetDevice(BoundCameraIndex());
}

int YfRenderWidget::BoundCameraIndex() const
{
    // An interactive multi-camera cell uses its own index; the main view and the painter follow
    // the current camera.
    return m_mode == 1 && !m_paintOnly ? m_cameraIndex : YdUtilInteface::GetCurrentCameraIndex();
}

QImage YfRenderWidget::CurrentImage() const
{
    return m_render->GetQImage();
}

void YfRenderWidget::UpdateZoomState()
{
    if (m_titleBar == nullptr || m_render == nullptr)
        return;
    // An empty view has no zoom to tell or change.
    if (m_render->GetQImage().isNull()) {
        m_titleBar->ClearZoomPercent();
        m_titleBar->SetZoomButtonsDisabled(true, true);
        return;
    }
    // The ratio is truncated to a whole percent: 1.255 shows as 125.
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
    // True shows the image at raw size and false fits it to the window.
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
    // A negative coordinate means the cursor is off the image.
    const bool onPicture = point.x() >= 0 && point.y() >= 0;
    if (onPicture)
        m_statusBar->SetPositionText(tr("X: %1 Y: %2").arg(point.x()).arg(point.y()));
    else
        m_statusBar->SetPositionText(tr("X: -- Y: --"));
    // Off the picture (or on an empty view) there is no colour to read: the last one read goes
    // with the position it was read at.
    if (!onPicture || m_render->GetQImage().isNull()) {
        m_statusBar->ClearPixelColor();
        return;
    }
    // The colour comes from the screen under the cursor, not from the image.
    const QPoint global = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(global);
    QColor colour(0, 0, 0);
    if (screen != nullptr) {
        // grabWindow(0, …) reads the whole screen, in coordinates relative to that screen. A
        // cursor at (2000, 300) on a screen starting at x 1920 reads pixel (80, 300). With no
        // screen or an empty grab, the colour stays black.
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

void YfRenderWidget::OnShowSchematic(int nBtnPosX)
{
    // Built once and reused; the picture is set again on every call, so it follows the current
    // language.
    if (m_schematic == nullptr) {
        // Opaque: without a compositor a translucent pop-up shows black.
        m_schematic = new TVNCustomWidget(this);
        m_schematic->setObjectName(QStringLiteral("schematicPopup"));
        m_schematic->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        m_schematic->cSetBackgroundColor(QStringLiteral("#222429"));
        auto* picture = new QLabel(m_schematic);
        picture->setObjectName(QStringLiteral("schematicPicture"));
    }
    // Language "CH" picks the Chinese picture; any other language picks the English one.
    const QString file = ZRNInterface::language() == QLatin1String("CH") ? QStringLiteral("axis_schematic_cn")
                                                                        : QStringLiteral("axis_schematic_en");
    const QPixmap pixmap(QStringLiteral(":/Client/VextraClient/%1.png").arg(file));
    auto* picture = m_schematic->findChild<QLabel*>(QStringLiteral("schematicPicture"));
    picture->setPixmap(pixmap);
    picture->setFixedSize(pixmap.size());
    m_schematic->setFixedSize(pixmap.size());
    // The pop-up is a top-level window, so the point relative to the button's x in this view is
    // mapped to screen coordinates.
    m_schematic->move(mapToGlobal(QPoint(nBtnPosX - 52, 31)));
    m_schematic->show();
}

bool YfRenderWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the render widget clears the title bar's fit state.
    if (watched == m_render && event->type() == QEvent::Resize)
        m_titleBar->SetFitState(false);
    else if (event->type() == QEvent::Hide && m_pageLayers.contains(watched))
        EndPageEdit(watched, false);
    return TVNCustomWidget::eventFilter(watched, event);
}

void YfRenderWidget::wheelEvent(QWheelEvent* event)
{
    // Refreshes the shown zoom before the event is passed on; zoom changes made by the render
    // widget itself also arrive through SigZoomChanged.
    UpdateZoomState();
    TVNCustomWidget::wheelEvent(event);
}

void YfRenderWidget::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the zoom is read after the resize has been handled.
    TVNCustomWidget::resizeEvent(event);
    UpdateZoomState();
}

void YfRenderWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens only over the render widget, on a hovered shape, and only while no shape is
    // being drawn. The text is set again each time so that it follows the language.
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
