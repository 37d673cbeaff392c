/*
 * Shows a branch's position-correction parameter page as a window laid exactly over the scheme
 * editing or run page it was opened from, working on the camera of the card it came from. The
 * constructor switches that camera into ExternAlgoRunMode 1 and hands the reset to
 * YdCameraPutBack. Closing or done calls FinishOnCamera, which resets the mode while this window
 * still owns it and asks the client to run the base image again. The Test button toggles between
 * running the current module and the base image, and locks the page during a run. Page change
 * events are mapped by DrawKindOfEvent and passed to the callback given through SetDrawCallback.
 */
#include "BranchPosCorrectionWidget.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEvent>

#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomWidget.h"
#include "YdCameraPutBack.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"

namespace {

// Walks up from from through its parents to the first SchemeEditWidget or SchemeRunWidget. It
// returns null when none is in the chain, and the window is then neither placed nor tracked.
QWidget* FindAnchor(QWidget* from)
{
    for (QWidget* w = from; w != nullptr; w = w->parentWidget())
        if (w->inherits("SchemeEditWidget") || w->inherits("SchemeRunWidget"))
            return w;
    return nullptr;
}

// Returns the nearest TVNCustomMainWindow at or above anchor. When there is none it falls back to
// anchor itself, which is null when no anchor was found.
QWidget* FindWindow(QWidget* anchor)
{
    for (QWidget* w = anchor; w != nullptr; w = w->parentWidget())
        if (qobject_cast<TVNCustomMainWindow*>(w) != nullptr)
            return w;
    return anchor;
}

} // namespace

BranchPosCorrectionWidget::BranchPosCorrectionWidget(int moduleId, QWidget* parent)
    : TVNCustomMainWindow(parent), m_nModuleId(moduleId), m_cameraIndex(YdWindowTickets::CameraOf(parent))
{
    setObjectName(QStringLiteral("BranchPosCorrectionWidget"));
    YdWindowTickets::MarkCamera(this, m_cameraIndex);
    m_pAnchor = FindAnchor(parent);
    // Reparents to that window, keeping the flags already set, so the dialog belongs to the window
    // holding the page rather than to the widget that opened it.
    if (QWidget* window = FindWindow(m_pAnchor); window != nullptr && window != parent)
        setParent(window, windowFlags());
    // The filter lets later moves and resizes of the anchor carry this window along with it (see
    // eventFilter).
    if (!m_pAnchor.isNull()) {
        m_pAnchor->installEventFilter(this);
        PlaceOverAnchor();
    }

    IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface();
    IYdDeviceControl* camera = Camera();
    // Without the page interface or the camera the constructor stops here: no controls are made,
    // m_bBuilt stays false and the camera's mode is left untouched.
    if (pages == nullptr || camera == nullptr)
        return;
    // The value of IfmoduleExternAlgoRunImgName is read before the mode switch and written to
    // ExternAlgoRunImgName after it.
    QString image;
    camera->GetStringValue("IfmoduleExternAlgoRunImgName", &image);
    camera->SetIntValue("ExternAlgoRunMode", 1);
    // Put back by its close; by the camera's logout or the client's end when they come first.
    YdCameraPutBack::Hold(
        this, m_cameraIndex, QStringLiteral("ExternAlgoRunMode 1 (a branch's position correction)"),
        [](IYdDeviceControl* device) { device->SetIntValue("ExternAlgoRunMode", 0); }, YdWriteTicket::Held());
    camera->SetStringValue("ExternAlgoRunImgName", image);
    // runAgain is true with the base-image request, as in FinishOnCamera.
    camera->RunAllTestImages();
    bool runAgain = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);

    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_BranchPoseCorrect_Bg"));
    cSetTitleVisible(false);
    cSetEnableButtonBar(false);
    m_pTitle = new TVNCustomLabel(this);
    m_pTitle->setObjectName(QStringLiteral("lblFixtureTitle"));
    m_pTitle->cSetFontSize(18);
    m_pTitle->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_BranchPoseCorrect_Title_Text"));
    m_pTitle->setFixedHeight(48);
    m_pTitle->setAlignment(Qt::AlignCenter);
    m_pTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pBtnCross = new TVNCustomPushButton(this);
    m_pBtnCross->setObjectName(QStringLiteral("btnFixtureCross"));
    m_pBtnCross->setFixedSize(32, 32);
    const QString crossPressed = QStringLiteral(":Client/VextraClient/icon_popup_close_click.png");
    m_pBtnCross->cSetPictureOnly(
        {QStringLiteral(":Client/VextraClient/icon_popup_close_normal.png"), crossPressed, crossPressed});
    m_pBtnTest = new TVNCustomPushButton(this);
    m_pBtnTest->setObjectName(QStringLiteral("btnFixtureTest"));
    m_pBtnClose = new TVNCustomPushButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("btnFixtureClose"));
    for (TVNCustomPushButton* b : {m_pBtnTest, m_pBtnClose}) {
        b->setFixedSize(102, 40);
        b->cSetStyleSelector(QStringLiteral("OT_Btn_Black_Sub"));
    }
    SetTestIcons(false);
    m_pBtnTest->cSetIconAlign(Qt::AlignLeft);
    m_pBtnTest->setIconSize(QSize(24, 24));
    m_pLine = new TVNCustomLineWidget(this, 1);
    m_pLine->setFixedHeight(1);
    m_pLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLine->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_BranchPoseCorrect_SpliteLine_Bg"));

    // The page is made for moduleId on this camera and is released by the destructor through the
    // same interface. Its change events reach OnParamChanged with this as owner.
    m_pParamPage = pages->CreateParamUI(camera, moduleId, true, this);
    pages->RegisterChangeCallback(m_pParamPage, &BranchPosCorrectionWidget::OnParamChanged, this);
    if (auto* kit = qobject_cast<TVNCustomWidget*>(m_pParamPage.data()))
        kit->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_BranchPoseCorrect_ParamWidget_Text"));

    connect(m_pBtnCross, &QPushButton::clicked, this, &BranchPosCorrectionWidget::onCloseClicked);
    connect(m_pBtnClose, &QPushButton::clicked, this, &BranchPosCorrectionWidget::onCloseClicked);
    connect(m_pBtnTest, &QPushButton::clicked, this, &BranchPosCorrectionWidget::onTestRunClicked);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(40, 0, 8, 0);
    titleRow->addWidget(m_pTitle);
    titleRow->addWidget(m_pBtnCross);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_pBtnTest);
    buttonRow->addSpacing(12);
    buttonRow->addWidget(m_pBtnClose);
    buttonRow->addSpacing(12);
    auto* inner = new TVNCustomWidget(this);
    inner->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_BranchPoseCorrect_ParamWidget_Text"));
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(titleRow);
    column->addWidget(m_pLine);
    column->addSpacing(10);
    // When no page could be made, a stretch keeps the buttons at the bottom.
    if (!m_pParamPage.isNull())
        column->addWidget(m_pParamPage, 1);
    else
        column->addStretch(1);
    column->addSpacing(15);
    column->addLayout(buttonRow);
    column->addSpacing(16);
    auto* outer = new TVNCustomWidget(this);
    outer->cSetBorderWidth(0, TVNCustom::EdgeAll);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(16, 16, 16, 16);
    outerLayout->addWidget(inner);
    cSetCentralWidget(outer);
    RetranslateUi();
    // Matched by RemoveListener in the destructor.
    YdListenManager::Instance()->AddListener(this, 1);
    cSetBorderWidth(0, TVNCustom::EdgeAll);
    m_bBuilt = true;
}

BranchPosCorrectionWidget::~BranchPosCorrectionWidget()
{
    // Gone without its close: the camera's logout puts the mode back.
    YdCameraPutBack::Disown(this);
    if (!m_pParamPage.isNull())
        if (IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface())
            pages->ReleaseParamUI(m_pParamPage);
    YdListenManager::Instance()->RemoveListener(this);
}

void BranchPosCorrectionWidget::SetDrawCallback(YdParamChangeCallback callback, void* owner)
{
    m_pCallback = callback;
    m_pCallbackOwner = owner;
}

// Events not listed give 0. For example, event 11 gives kind 4 and event 12 gives kind 8.
int BranchPosCorrectionWidget::DrawKindOfEvent(int event)
{
    switch (event) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 10: return 7;
    case 11: return 4;
    case 12: return 8;
    case 13: return 6;
    case 15: return 5;
    default: return 0;
    }
}

// Static so the page interface can call it through a plain function pointer; owner is the pointer
// registered in the constructor.
void BranchPosCorrectionWidget::OnParamChanged(int event, void* data, void* owner)
{
    auto* self = static_cast<BranchPosCorrectionWidget*>(static_cast<QObject*>(owner));
    // Events without data, or those arriving before SetDrawCallback has set a callback, are
    // dropped.
    if (self == nullptr || data == nullptr || self->m_pCallback == nullptr)
        return;
    self->m_pCallback(DrawKindOfEvent(event), data, self->m_pCallbackOwner);
}

void BranchPosCorrectionWidget::notify(int, void*) {}

void BranchPosCorrectionWidget::onCloseClicked() { close(); }

void BranchPosCorrectionWidget::SetTestIcons(bool stopIcons)
{
    const QString base = stopIcons ? QStringLiteral(":/Client/ParameterWidget/btn_stop_run")
                                   : QStringLiteral(":/Client/ParameterWidget/btn_test_run");
    m_pBtnTest->cSetIcon(base + QStringLiteral(".png"), TVNCustom::StateNormal);
    m_pBtnTest->cSetIcon(base + QStringLiteral(".png"), TVNCustom::StateHover);
    m_pBtnTest->cSetIcon(base + QStringLiteral("_sel.png"), TVNCustom::StatePressed);
}

void BranchPosCorrectionWidget::onTestRunClicked()
{
    if (m_pBtnTest == nullptr)
        return;
    // m_bIdle still holds the state from before the click. Starting a run from idle shows the stop
    // icons, and stopping shows the test icons again.
    SetTestIcons(m_bIdle);
    if (m_bIdle) {
        IYdDeviceControl* camera = Camera();
        if (camera == nullptr)
            return;
        // The camera's current module becomes the client's current module before the run request
        // is broadcast.
        YdUtilInteface::SetCurrentModuleID(camera->GetCurrentModule());
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CURRENT_MODULE, nullptr);
        m_pBtnTest->setText(tr("Stop"));
    } else {
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, nullptr);
        m_pBtnTest->setText(tr("Test"));
    }
    m_bIdle = !m_bIdle;
    // The parameters can be edited only while no test run is going on.
    if (!m_pParamPage.isNull())
        m_pParamPage->setEnabled(m_bIdle);
}

// Both done and an accepted close end the camera side; m_bFinished keeps that to once per showing.
void BranchPosCorrectionWidget::done(int result)
{
    TVNCustomMainWindow::done(result);
    FinishOnCamera();
}

void BranchPosCorrectionWidget::closeEvent(QCloseEvent* event)
{
    TVNCustomMainWindow::closeEvent(event);
    // A close that the base class refused leaves the camera as it is.
    if (event->isAccepted())
        FinishOnCamera();
}

void BranchPosCorrectionWidget::showEvent(QShowEvent* event)
{
    // Reset on each show, so a window shown again finishes on the camera again when it closes.
    m_bFinished = false;
    PlaceOverAnchor();
    TVNCustomMainWindow::showEvent(event);
}

void BranchPosCorrectionWidget::FinishOnCamera()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    // Not its own any more once the camera's logout or the client's end took it: they put the
    // camera back on its own thread, and nothing here calls that camera.
    const bool own = YdCameraPutBack::Release(this, m_cameraIndex);
    // The next Test click starts a run again.
    m_bIdle = true;
    IYdDeviceControl* camera = Camera();
    if (YdUtilInteface::GetParseUIXmlInterface() == nullptr || camera == nullptr)
        return;
    // The mode is written only while the put-back is still this window's; otherwise its holder has
    // already reset it.
    if (own)
        camera->SetIntValue("ExternAlgoRunMode", 0);
    // -1 returns the client's current module to the whole scheme before the base image is run
    // again.
    YdUtilInteface::SetCurrentModuleID(-1);
    bool runAgain = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &runAgain);
}

IYdDeviceControl* BranchPosCorrectionWidget::Camera() const
{
    // None once the camera is gone: nothing then reaches another camera.
    YdControlManager* manager = YdControlManager::Instance();
    // A negative index also gives null.
    return manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
}

// Called on construction, on every show, and on each move or resize of the anchor.
void BranchPosCorrectionWidget::PlaceOverAnchor()
{
    if (m_pAnchor.isNull())
        return;
    // A dialog is a window of its own: its geometry is in screen coordinates.
    setGeometry(QRect(m_pAnchor->mapToGlobal(QPoint(0, 0)), m_pAnchor->size()));
}

bool BranchPosCorrectionWidget::eventFilter(QObject* watched, QEvent* event)
{
    // This only repositions the window; the event still goes on to the base class and is not
    // consumed.
    if (watched == m_pAnchor && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceOverAnchor();
    return TVNCustomMainWindow::eventFilter(watched, event);
}

void BranchPosCorrectionWidget::RetranslateUi()
{
    if (!m_bBuilt && m_pTitle == nullptr)
        return;
    m_pTitle->setText(tr("Fixture"));
    m_pBtnClose->setText(tr("Close"));
    // The Test button's text follows m_bIdle, so a language change during a run keeps showing
    // Stop.
    m_pBtnTest->setText(m_bIdle ? tr("Test") : tr("Stop"));
}

void BranchPosCorrectionWidget::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // m_pTitle is null when the constructor stopped early, and nothing is retranslated then.
    if (event->type() == QEvent::LanguageChange && m_pTitle != nullptr)
        RetranslateUi();
}
