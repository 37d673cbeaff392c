/*
 * Builds the edit page: a step bar on the left, and beside it a column holding the caption, a
 * scrolling stack of step pages and the Previous/Next row. The camera and base-image pages come
 * from plug-in interfaces reached through YdUtilInteface; the tools page and an empty output
 * placeholder are made here, and SetOutputPage can swap in a real output page. Every step change
 * runs through OnSigListChanged, directly connected to the step bar: it records m_nCurrentStep,
 * updates caption, bar and buttons, shows and re-reads the step's page, and broadcasts which image
 * the view should run. Previous and Next only ask the bar for the nearest allowed step and set it
 * there.
 */
#include "SchemeEditWidget.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include "IYdDeviceControl.h"
#include "IYdParamPageRefresh.h"
#include "SchemeEditRules.h"
#include "SchemeIndexDesWidget.h"
#include "TVNCustom.h"
#include "TVNCustomLoading.h"
#include "TVNCustomPushButton.h"
#include "ToolApplicateWidget.h"
#include "ToolItemListWidget.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdListenManager.h"

#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

SchemeEditWidget::SchemeEditWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("SchemeEditWidget"));
    m_pRootLayout = new QHBoxLayout(this);
    m_pButtonLayout = new QHBoxLayout;
    m_pStack = new QStackedWidget(this);
    m_pStepWidget = new YdEditStepWidget(this);
    m_pIndexDes = new SchemeIndexDesWidget(this);
    // The plug-ins build their pages under this widget from here on; the destructor hands them a
    // null parent again.
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->SetParent(this);
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
        baseImage->SetParent(this);
    m_pToolApplicate = new ToolApplicateWidget(this);
    m_pEmptyOutputPage = MakeEmptyOutputPage();
    m_pButtonRow = new QWidget(this);
    m_pBtnBack = new TVNCustomPushButton(m_pButtonRow);
    m_pBtnBack->setObjectName(QStringLiteral("btnEditPrevious"));
    m_pBtnNext = new TVNCustomPushButton(m_pButtonRow);
    m_pBtnNext->setObjectName(QStringLiteral("btnEditNext"));
    m_pBtnBack->cSetStyleSelector(QStringLiteral("OT_Btn_Black_Sub"));
    m_pBtnNext->cSetStyleSelector(QStringLiteral("OT_Btn_Next_Selector"));
    // Hidden because the first step is the camera step; OnSigListChanged shows it on every other
    // step.
    m_pBtnBack->hide();
    m_pBtnBack->setFixedHeight(40);
    m_pBtnNext->setFixedHeight(40);

    m_pButtonLayout->setContentsMargins(24, 0, 24, 11);
    m_pButtonLayout->addWidget(m_pBtnBack);
    m_pButtonLayout->addSpacing(0);
    m_pButtonLayout->addWidget(m_pBtnNext);
    m_pButtonRow->setLayout(m_pButtonLayout);
    // Adds each plug-in step's page to the stack, which needs StepCamera and StepBaseImage to be
    // the lowest step numbers with no gap. Stack order does not matter, since pages are always
    // chosen by widget and never by index.
    for (int step = SchemeEditRules::StepCamera; step <= SchemeEditRules::StepBaseImage; ++step)
        PageOfStep(step); // adds the plug-in's page
    m_pStack->addWidget(m_pToolApplicate);
    m_pStack->addWidget(m_pEmptyOutputPage);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pIndexDes);
    // A step taller than the window scrolls rather than squeezing its controls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("StepPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->verticalScrollBar()->setStyleSheet(
        TVNCustom::readFileContent(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss")));
    scroll->setWidget(m_pStack);
    // the page's own colour shows through, as before it scrolled
    scroll->viewport()->setAutoFillBackground(false);
    // With both the viewport and the stack left unfilled, each page's own background shows through
    // the scroll area.
    m_pStack->setAutoFillBackground(false);
    column->addWidget(scroll);
    column->addSpacing(16);
    column->addWidget(m_pButtonRow);
    m_pRootLayout->setContentsMargins(0, 0, 0, 0);
    m_pRootLayout->setSpacing(0);
    m_pRootLayout->addWidget(m_pStepWidget);
    m_pRootLayout->addLayout(column);

    connect(m_pBtnBack, &QPushButton::clicked, this, &SchemeEditWidget::OnBtnBackClicked);
    connect(m_pBtnNext, &QPushButton::clicked, this, &SchemeEditWidget::OnBtnNextClicked);
    // Direct, so a step change is fully handled before SetCurrentStep returns; OnBtnNextClicked
    // reads m_nCurrentStep right after that call.
    connect(m_pStepWidget, &YdEditStepWidget::SigListOptionsChanged, this, &SchemeEditWidget::OnSigListChanged,
            Qt::DirectConnection);

    RetranslateUi();
    setFixedWidth(494);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_SchemeEdit_Left_Bg"));
    // Paired with RemoveListener in the destructor; notify only acts on YD_MSG_REQ_RUN_BASE_IMAGE.
    YdListenManager::Instance()->AddListener(this, 1);
}

SchemeEditWidget::~SchemeEditWidget()
{
    YdListenManager::Instance()->RemoveListener(this);
    // The plug-ins outlive this page: their pages go with it, and later pages must not be built
    // into a destroyed parent.
    for (const QPointer<QWidget>& page : m_pluginPages)
        delete page.data();
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->SetParent(nullptr);
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
        baseImage->SetParent(nullptr);
}

// RetranslateUi finds the label by its object name "lblOutputEmpty" to set its text, so that name
// must not change.
QWidget* SchemeEditWidget::MakeEmptyOutputPage()
{
    auto* page = new TVNCustomWidget(this);
    page->setObjectName(QStringLiteral("OutputEmptyPage"));
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("lblOutputEmpty"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:#999999; font-size:14px;"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(label);
    return page;
}

void SchemeEditWidget::SetOutputPage(QWidget* page, std::function<void()> onOpen)
{
    // Setting the same page again keeps the old onOpen callback as well.
    if (page == m_pOutputPage)
        return;
    if (!m_pOutputPage.isNull())
        m_pStack->removeWidget(m_pOutputPage);
    m_pOutputPage = page;
    m_fnOutputOpened = std::move(onOpen);
    // With a null page the output step falls back to the empty placeholder the next time
    // PageOfStep is called.
    if (page == nullptr)
        return;
    m_pStack->addWidget(page);
    // The output page may offer a way to the IO settings; pass it on when it does.
    if (page->metaObject()->indexOfSignal("SigShowIOSettingsWidget(int)") >= 0)
        connect(page, SIGNAL(SigShowIOSettingsWidget(int)), this, SIGNAL(SigShowIOSettingsWidget(int)),
                Qt::UniqueConnection);
    // Only the page is shown here; onOpen runs on the next entry to the output step, not now.
    if (m_nCurrentStep == SchemeEditRules::StepOutput)
        m_pStack->setCurrentWidget(page);
}

// Returns null for unknown steps or when a plug-in interface is missing, so callers must check the
// result.
QWidget* SchemeEditWidget::PageOfStep(int step)
{
    QWidget* page = nullptr;
    switch (step) {
    case SchemeEditRules::StepCamera:
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            page = camSetting->GetWidget();
        break;
    case SchemeEditRules::StepBaseImage:
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            page = baseImage->GetWidget();
        break;
    case SchemeEditRules::StepTools:
        page = m_pToolApplicate;
        break;
    case SchemeEditRules::StepOutput:
        page = m_pOutputPage.isNull() ? m_pEmptyOutputPage : m_pOutputPage.data();
        break;
    default:
        break;
    }
    // A plug-in page built again since the last visit joins the stack now.
    if (page != nullptr && m_pStack != nullptr && m_pStack->indexOf(page) < 0) {
        m_pStack->addWidget(page);
        if (step <= SchemeEditRules::StepBaseImage)
            m_pluginPages.append(page);
    }
    return page;
}

void SchemeEditWidget::ReadStepAgain(int step)
{
    // A step shows what the camera holds each time it is entered, not what it showed when it was
    // left: a write or deletion answered late may have been made, a failure's line may be stale.
    QWidget* handle = nullptr;
    // The tools step never reaches the param-handle refresh below, and the output step matches no
    // branch, so nothing is re-read for it.
    if (step == SchemeEditRules::StepTools) {
        // Only a list a deletion left unsure of is read again: cards rebuilt for nothing would
        // drop what the user opened on them.
        if (m_pToolApplicate != nullptr && m_pToolApplicate->List()->NeedsReading())
            m_pToolApplicate->Refresh();
        return;
    }
    if (step == SchemeEditRules::StepCamera) {
        if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
            handle = camSetting->GetParamHandle();
    } else if (step == SchemeEditRules::StepBaseImage) {
        if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
            handle = baseImage->GetParamHandle();
    }
    // A page plug-in without the refresh keeps what it showed until the page is built again.
    IYdParamPageRefresh* pages = handle != nullptr ? YdUtilInteface::GetParamPageRefresh() : nullptr;
    if (pages != nullptr)
        pages->RefreshParamUI(handle);
}

// The scheme is marked unmodified first. If no step is allowed, the page is left as it was.
void SchemeEditWidget::StartEdit(bool askCamera)
{
    YdUtilInteface::SetCurrentSchemeModified(false);
    const int step = m_pStepWidget->FindAllowedStep(-1, true);
    if (step == -1)
        return;
    // Called directly rather than through the bar, so the first step is shown even when the bar
    // already points at it.
    OnSigListChanged(step);
    if (askCamera) {
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(-1);
        // Without a device this returns before step enabling is updated and the tool list is read.
        if (camera == nullptr)
            return;
        camera->IsAdminSession();
    }
    m_pStepWidget->UpdateStepEnabling();
    // Unlike ReadStepAgain, the tool list is read here whether or not it was marked unsure.
    m_pToolApplicate->Refresh();
}

void SchemeEditWidget::OnSigListChanged(int nIndex)
{
    if (m_pIndexDes == nullptr || m_pStepWidget == nullptr || m_pBtnNext == nullptr || m_pBtnBack == nullptr
        || m_pStack == nullptr)
        return;
    // The loading overlay closes when this object goes out of scope; processEvents lets it paint
    // before the slow work below.
    TVNCustomLoading loading(tr("Loading..."));
    QCoreApplication::processEvents();
    // Set before UpdateNavButtons, which computes the buttons from the current step.
    m_nCurrentStep = nIndex;
    m_pIndexDes->SetStep(nIndex);
    m_pStepWidget->SetCurrentStep(nIndex);
    UpdateNavButtons();
    // An index outside the steps still updates caption, bar and buttons, but switches no page and
    // changes no text.
    if (nIndex >= SchemeEditRules::StepCamera && nIndex < SchemeEditRules::StepCount) {
        m_pBtnBack->setVisible(nIndex != SchemeEditRules::StepCamera);
        YdUtilInteface::SetCurrentModuleID(SchemeEditRules::ModuleOfStep(nIndex));
        if (QWidget* page = PageOfStep(nIndex)) {
            m_pStack->setCurrentWidget(page);
            // The step shows the scheme loaded now: what reaches its page once the camera
            // switched (a field left on a page the switch hid) is for no other.
            YdWindowTickets::MarkSchemePart(page);
            ReadStepAgain(nIndex);
        }
        if (nIndex == SchemeEditRules::StepOutput && !m_pOutputPage.isNull() && m_fnOutputOpened)
            m_fnOutputOpened();
        // Must come before UpdateNextButtonStyle, which picks the style by comparing this text
        // with "Done".
        m_pBtnNext->setText(nIndex == SchemeEditRules::StepOutput ? tr("Done") : tr("Next"));
    }
    UpdateNextButtonStyle();
    // From the base-image step onward the base image runs, and the flag is true only on that step
    // itself. For example, the tools step broadcasts REQ_RUN_BASE_IMAGE with false, and the camera
    // step asks for the camera image.
    if (nIndex >= SchemeEditRules::StepBaseImage && nIndex < SchemeEditRules::StepCount) {
        bool baseImage = nIndex == SchemeEditRules::StepBaseImage;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &baseImage);
    } else {
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CAMERA_IMAGE, nullptr);
    }
    loading.Hide();
}

void SchemeEditWidget::OnBtnBackClicked()
{
    // Searches backward from the current step; -1 means no earlier step is allowed, and the button
    // then does nothing.
    const int step = m_pStepWidget->FindAllowedStep(m_nCurrentStep, false);
    if (step != -1)
        m_pStepWidget->SetCurrentStep(step);
}

void SchemeEditWidget::OnBtnNextClicked()
{
    // On the last step the button reads "Done" and asks the main window to run the scheme instead
    // of moving on.
    if (m_nCurrentStep == SchemeEditRules::StepOutput) {
        emit SigRunScheme();
    } else {
        const int step = m_pStepWidget->FindAllowedStep(m_nCurrentStep, true);
        if (step == -1)
            return;
        m_pStepWidget->SetCurrentStep(step);
        // m_nCurrentStep has already been changed here by OnSigListChanged, through the direct
        // connection to the bar.
        if (m_nCurrentStep == SchemeEditRules::StepOutput)
            m_pBtnNext->setText(tr("Done"));
    }
    UpdateNextButtonStyle();
}

void SchemeEditWidget::OnSigShowIOSettingsWidget(int index) { emit SigShowIOSettingsWidget(index); }

void SchemeEditWidget::UpdateNavButtons()
{
    if (m_pBtnBack == nullptr || m_pBtnNext == nullptr)
        return;
    // Both buttons stay disabled if the permission query or NavEnabled leaves a flag unset.
    m_pBtnBack->setEnabled(false);
    m_pBtnNext->setEnabled(false);
    bool p[SchemeEditRules::StepCount] = {};
    // Fills one flag per step in step order, so StepCount must be at least four for the array to
    // hold them.
    YdUtilInteface::GetEditPermissions(&p[0], &p[1], &p[2], &p[3], -1);
    bool previous = false;
    bool next = false;
    SchemeEditRules::NavEnabled(m_nCurrentStep, p, &previous, &next);
    m_pBtnBack->setEnabled(previous);
    m_pBtnNext->setEnabled(next);
}

void SchemeEditWidget::UpdateNextButtonStyle()
{
    // The style follows the translated text, so this must run after the text is set in the current
    // language.
    m_pBtnNext->cSetStyleSelector(m_pBtnNext->text() == tr("Done") ? QStringLiteral("OT_Btn_Orangle_Main")
                                                                    : QStringLiteral("OT_Btn_Next_Selector"));
}

void SchemeEditWidget::RetranslateUi()
{
    m_pBtnBack->setText(tr("Previous"));
    m_pBtnNext->setText(m_nCurrentStep == SchemeEditRules::StepOutput ? tr("Done") : tr("Next"));
    UpdateNextButtonStyle();
    // Also runs from the constructor, after the placeholder page exists.
    if (auto* label = m_pEmptyOutputPage->findChild<QLabel*>(QStringLiteral("lblOutputEmpty")))
        label->setText(tr("The output settings are not available."));
}

void SchemeEditWidget::notify(int messageId, void* /*param*/)
{
    if (messageId != YD_MSG_REQ_RUN_BASE_IMAGE || m_pStepWidget == nullptr)
        return;
    m_pStepWidget->UpdateStepEnabling();
    UpdateNavButtons();
}

void SchemeEditWidget::changeEvent(QEvent* event)
{
    TVNCustomWidget::changeEvent(event);
    // The base class handles the event first; the caption widget retranslates itself from its own
    // changeEvent.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}
