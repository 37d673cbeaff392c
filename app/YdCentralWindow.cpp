#include "YdCentralWindow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <new>

#include "BranchBaseImgInstance.h"
#include "OutputMainWidget.h"
#include "QImageManagerWidget.h"
#include "SchemeEditWidget.h"
#include "YdDeviceImgImportWidget.h"
#include "PLXRenderWidget.h"
#include "SchemeRunWidget.h"
#include "ToolItemListWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

YdCentralWindow::YdCentralWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("YdCentralWindow"));
}

bool YdCentralWindow::Init()
{
    return CreatePages() && InitLayout() && InitConnections();
}

YdCentralWindow::~YdCentralWindow()
{
    // The broker lives as long as the process: a later dialog must not draw on a view that is gone.
    BranchBaseImgInstance* branch = BranchBaseImgInstance::GetInstance();
    if (branch != nullptr && m_render != nullptr && branch->CallbackOwner() == m_render)
        branch->RegisterCallback(nullptr, nullptr);
}

static int PickCameraImages(QWidget* parent, int purpose, int page, QStringList* names)
{
    YdDeviceImgImportWidget picker(parent, purpose, page);
    const int answer = picker.exec();
    if (answer == 1)
        *names = picker.GetSelectedImages();
    return answer;
}

bool YdCentralWindow::CreatePages()
{
    // The strip's "Import from Camera" picks among the images the camera saved; so does the
    // view when one of them becomes the base image.
    QImageManagerWidget::SetCameraImagePicker(
        [](QWidget* parent, QStringList* names) { return PickCameraImages(parent, 2, 0, names); });
    YfRenderWidget::SetCameraImagePicker(&PickCameraImages);
    m_render = new (std::nothrow) YfRenderWidget(0, this, false);
    if (m_render == nullptr)
        return false;
    // The branch's position-correction dialog draws on this view and is its page for owner 3.
    if (BranchBaseImgInstance* branch = BranchBaseImgInstance::GetInstance()) {
        branch->RegisterCallback(&YfRenderWidget::OnBranchAction, m_render);
        YfRenderWidget::SetBranchParamPageSource([] {
            BranchBaseImgInstance* instance = BranchBaseImgInstance::GetInstance();
            return instance != nullptr ? instance->GetParamHandle() : nullptr;
        });
    }
    m_stack = new (std::nothrow) QStackedWidget(this);
    if (m_stack == nullptr)
        return false;
    m_runPage = new (std::nothrow) SchemeRunWidget(this);
    if (m_runPage == nullptr)
        return false;
    // The scheme's tool cards belong to the editing pages; the run page shows them read-only.
    auto* toolItems = new (std::nothrow) ToolItemListWidget(true, m_runPage);
    if (toolItems == nullptr)
        return false;
    toolItems->setFrameShape(QFrame::NoFrame);
    toolItems->setStyleSheet(QStringLiteral("QListWidget{background:transparent;border:none;}"));
    m_runPage->SetToolItemList(toolItems);
    m_editPage = new (std::nothrow) SchemeEditWidget(this);
    if (m_editPage == nullptr)
        return false;
    // The output step's library builds on the wizard's, so the step is handed in from here.
    QPointer<OutputMainWidget> output = new (std::nothrow) OutputMainWidget(m_editPage);
    if (output.isNull())
        return false;
    m_editPage->SetOutputPage(output, [output] {
        if (output)
            output->LoadOutputParams();
    });
    return true;
}

bool YdCentralWindow::InitLayout()
{
    if (m_stack == nullptr || m_runPage == nullptr || m_editPage == nullptr || m_render == nullptr)
        return false;
    m_stack->addWidget(m_runPage);
    m_stack->addWidget(m_editPage);
    m_render->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* body = new QWidget(this);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack);
    layout->addWidget(m_render);
    setCentralWidget(body);
    return true;
}

bool YdCentralWindow::InitConnections()
{
    if (!connect(m_runPage, SIGNAL(SigEditScheme()), this, SIGNAL(SigEditScheme())))
        return false;
    if (!connect(m_runPage, &SchemeRunWidget::SigResultsReset, m_render, &YfRenderWidget::ClearResults))
        return false;
    if (!connect(m_runPage, &SchemeRunWidget::SigImageUpdated, this, &YdCentralWindow::OnImageUpdated))
        return false;
    // Frames are made at the size the view draws them.
    if (!connect(m_render->GetRenderWidget(), &PLXRenderWidget::SigZoomChanged, m_runPage,
                 &SchemeRunWidget::OnDrawnScaleChanged))
        return false;
    m_runPage->OnDrawnScaleChanged(m_render->GetRenderWidget()->GetCurrentZoomRatio());
    // and handed over as fast as the view paints them
    if (!connect(m_render->GetRenderWidget(), &PLXRenderWidget::SigPictureShown, m_runPage,
                 &SchemeRunWidget::OnPictureShown))
        return false;
    // Queued from the camera's thread, one per result: every test image gets its mark.
    if (!connect(m_runPage, &SchemeRunWidget::SigTestImageMark, m_render, &YfRenderWidget::MarkTestImage))
        return false;
    if (!connect(m_render, SIGNAL(SigRunOnce()), this, SLOT(OnSigRunOnce())))
        return false;
    if (!connect(m_editPage, SIGNAL(SigRunScheme()), this, SIGNAL(SigRunScheme())))
        return false;
    return bool(connect(m_editPage, &SchemeEditWidget::SigShowIOSettingsWidget, this,
                        &YdCentralWindow::SigShowIOSettingsWidget));
}

void YdCentralWindow::OnImageUpdated(QImage image, QImage maskImage, QVariant vecResult)
{
    if (m_render != nullptr)
        m_render->UpdateImage(image, maskImage, QVariant(vecResult));
}

void YdCentralWindow::OnSigRunOnce()
{
    if (m_runPage != nullptr)
        m_runPage->OnRunMode(RUN_MODE_ONCE, false, true);
}

void YdCentralWindow::OnSigShowIOSettingsWidget(int nIndex)
{
    emit SigShowIOSettingsWidget(nIndex);
}

void YdCentralWindow::ShowRunPage(bool restoreRenderMode, bool stopOnCamera)
{
    if (m_stack == nullptr || m_runPage == nullptr)
        return;
    m_stack->setCurrentWidget(m_runPage);
    if (restoreRenderMode) {
        YdUtilInteface::RestoreRenderMode();
        if (stopOnCamera && YdUtilInteface::GetRenderMode() == RENDER_MODE_CAMERA)
            m_runPage->OnRunMode(RUN_MODE_STOP, false, true);
    }
    // The run page opens with no card selected: a tool chosen in the wizard or for another
    // camera is no choice made here, and the image's badge gives the scheme's verdict.
    YdUtilInteface::SetCurrentModuleID(-2);
    m_runPage->UpdateToolList(true);
    if (m_render != nullptr)
        m_render->ClearDisplay();
    YdUtilInteface::SetViewState(VIEW_STATE_RUN);
}

void YdCentralWindow::ShowEditPage(bool fromCreate)
{
    if (m_stack == nullptr || m_editPage == nullptr)
        return;
    YdUtilInteface::SaveRenderMode();
    YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
    m_editPage->StartEdit(!fromCreate);
    m_stack->setCurrentWidget(m_editPage);
    YdUtilInteface::SetViewState(VIEW_STATE_EDIT);
}

void YdCentralWindow::SyncRunStatus(bool resetCounters)
{
    if (m_runPage != nullptr)
        m_runPage->SyncRunStatus(resetCounters);
}

void YdCentralWindow::ApplyStartMode()
{
    if (m_runPage != nullptr)
        m_runPage->ApplyStartMode();
}

void YdCentralWindow::ResumeRun(const DEVICE_RUNTIME_INFO* info)
{
    if (m_runPage != nullptr)
        m_runPage->ResumeRun(info);
}

void YdCentralWindow::ShowCameraLastFrame()
{
    if (m_runPage != nullptr)
        m_runPage->ShowCameraLastFrame();
}

void YdCentralWindow::ResetRunPage(bool resetCamera)
{
    if (m_runPage != nullptr)
        m_runPage->OnSigReset(resetCamera);
}

void YdCentralWindow::StopRunning()
{
    if (m_runPage != nullptr)
        m_runPage->StopRunning();
}

void YdCentralWindow::RefreshRunPage()
{
    if (m_runPage == nullptr)
        return;
    m_runPage->UpdateRuntimeInfo();
    m_runPage->UpdateToolList(false, true);
}

void YdCentralWindow::UpdateSchemeName()
{
    if (m_runPage != nullptr)
        m_runPage->UpdateSchemeName();
}

bool YdCentralWindow::IsEditPageShown() const
{
    return m_stack != nullptr && m_editPage != nullptr && m_stack->currentWidget() == m_editPage;
}

bool YdCentralWindow::IsEditAtCameraStep()
{
    // A save from the scheme manager on the run page must not restart the camera image.
    return IsEditPageShown() && m_editPage->IsCameraStep();
}

void YdCentralWindow::resizeEvent(QResizeEvent* event)
{
    if (m_render != nullptr)
        m_render->setFixedWidth(qMax(0, event->size().width() - RunPageWidth));
    QMainWindow::resizeEvent(event);
}
