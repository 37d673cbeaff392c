// The multi-camera window itself: construction, title bar, menus, geometry and the closing rule.
#include "YdMultiClient.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHideEvent>
#include <QScreen>
#include <QStyle>
#include <QDir>
#include <QHBoxLayout>
#include <QUrl>
#include <new>

#include "CSaveImageInfoDlg.h"
#include "ClientLanguage.h"
#include "ClientMoreMenu.h"
#include "IYdDeviceControl.h"
#include "Screen.h"
#include "TVNCustom.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomWidget.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdMultiCameraManger.h"
#include "YdMultiClientRules.h"
#include "YdMultiRenderWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdWorkerStop.h"
#include "ZRNInterface.h"
#include "YdWindowTickets.h"

// Init runs every setup step; at a failed step the remaining ones are skipped and the menus
// released, so members created later stay null for the window's life.
YdMultiClient::YdMultiClient(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdMultiClient"));
    // Shows whatever its cameras have loaded: what the user does here acts on that.
    YdWindowTickets::MarkFollower(this);
    m_mainWindowCameraId = -1;
    Init();
    // An ending client stops the run-state worker before the cameras go.
    YdWorkerStop::Add(this, [this] { m_runState.AskStop(); }, [this] { return m_runState.Running(); });
}

YdMultiClient::~YdMultiClient()
{
    // A worker still running goes on without the window (it uses nothing of it) and ends on its
    // own; the client's end waits for it within its bound.
    YdWorkerStop::Remove(this);
    m_runState.AskStop();
    // The cameras' disconnect callbacks name this window (waits for one under way).
    if (YdControlManager* manager = YdControlManager::Instance()) {
        // For each device index the manager lists, the exception callback is cleared with a null
        // function and a null user pointer.
        for (int index : manager->GetDeviceIndexList())
            if (IYdDeviceControl* device = manager->GetDevice(index))
                device->RegisterExceptionCallback(nullptr, nullptr);
    }
    // Deleting these children early is allowed: each one leaves this window's child list, so
    // QObject's own teardown does not delete it again.
    ReleaseMenus();
}

// The order matters: translators come first so the tr() texts built in InitMoreMenu use the
// current language, and InitToolBar dereferences both menus. InitConnections needs the camera
// manager and grid from InitMembers.
bool YdMultiClient::Init()
{
    ApplyTranslators();
    // The || chain stops at the first step that returns false.
    if (!InitMembers() || !InitMoreMenu() || !InitToolBar() || !InitCentralWidget() || !InitConnections()) {
        ReleaseMenus();
        return false;
    }
    // Look, geometry and language marks need every widget in place; Retranslate then sets the
    // title and the management button's text.
    InitLook();
    InitGeometry();
    RefreshLanguageChecked();
    Retranslate();
    return true;
}

void YdMultiClient::ApplyTranslators()
{
    ClientLanguage::ApplyTranslators();
}

bool YdMultiClient::InitMembers()
{
    // nothrow new gives null instead of throwing, which the following check turns into a false
    // result.
    m_actionGroup = new (std::nothrow) QActionGroup(this);
    if (m_actionGroup == nullptr)
        return false;
    // Not exclusive: the group only gathers the triggered signals of all five actions into one
    // slot; the language tick is kept by SetLanguageChecked instead.
    m_actionGroup->setExclusive(false);
    // Plain new throws, so bad_alloc is caught to give the same null-on-failure result as the
    // other members.
    try {
        m_cameraManager = new YdMultiCameraManger(this);
    } catch (const std::bad_alloc&) {
        m_cameraManager = nullptr;
    }
    m_grid = new (std::nothrow) YdMultiRenderWidget(this);
    // Both are required: InitCentralWidget lays out m_grid, and InitConnections connects to both.
    return m_cameraManager != nullptr && m_grid != nullptr;
}

bool YdMultiClient::InitMoreMenu()
{
    TVNCustomTitleBar* bar = cTitleBar();
    m_moreMenu = new (std::nothrow) TVNCustomMenu(this);
    if (m_moreMenu == nullptr)
        return false;
    m_moreMenuBtn = bar->cAddMenu(m_moreMenu, QString());
    // A null button only skips its styling; the menu itself stays attached to the bar.
    if (m_moreMenuBtn != nullptr) {
        m_moreMenuBtn->setObjectName(QStringLiteral("MoreMenu"));
        m_moreMenuBtn->setFixedSize(24, 24);
        m_moreMenuBtn->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/ic_topbar_more_normal.png"), 0);
        m_moreMenuBtn->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/ic_topbar_more_click.png"), 2);
        m_moreMenuBtn->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/ic_topbar_more_hover.png"), 1);
        m_moreMenuBtn->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/ic_topbar_more_disable.png"), 3);
    }
    bar->cSetMenuPosition(Qt::AlignRight);

    m_langMenu = new (std::nothrow) TVNCustomMenu(tr("Language"), this);
    if (m_langMenu == nullptr)
        return false;
    m_langMenu->setObjectName(QStringLiteral("MoreLangMenu"));
    // Returns null when allocation fails. Each action stores its MenuAction value as data, which
    // OnMenuActionTriggered reads back, and joins m_actionGroup so one connection covers them all.
    auto makeAction = [this](int data, const QString& text, const char* name, QMenu* menu, bool checkable) {
        auto* action = new (std::nothrow) QAction(text, this);
        if (action == nullptr)
            return action;
        action->setObjectName(QString::fromLatin1(name));
        action->setData(data);
        action->setCheckable(checkable);
        m_actionGroup->addAction(action);
        menu->addAction(action);
        return action;
    };
    m_actEnglish = makeAction(MENU_ACTION_ENGLISH, QStringLiteral("English"), "EngAction", m_langMenu, true);
    // The two language names are fixed and never passed to tr(), so Retranslate leaves them as
    // they are.
    m_actChinese = makeAction(MENU_ACTION_CHINESE, QString::fromUtf8("简体中文"), "ChsAction", m_langMenu, true);
    m_moreMenu->addMenu(m_langMenu);
    m_actUserManual = makeAction(MENU_ACTION_USER_MANUAL, tr("User Manual"), "UserManualAction", m_moreMenu, false);
    m_actSystemSettings =
        makeAction(MENU_ACTION_SYSTEM_SETTINGS, tr("System Settings"), "SystemSettingAction", m_moreMenu, false);
    m_actAbout = makeAction(MENU_ACTION_ABOUT, tr("About"), "AboutAction", m_moreMenu, false);
    // Any null action fails Init; actions already made stay children of this window.
    return m_actEnglish != nullptr && m_actChinese != nullptr && m_actUserManual != nullptr
        && m_actSystemSettings != nullptr && m_actAbout != nullptr;
}

bool YdMultiClient::InitToolBar()
{
    // The management button is added with id 0; idClicked passes that id to
    // OnSigToolBarBtnClicked.
    m_toolButtonGroup = new (std::nothrow) QButtonGroup(this);
    if (m_toolButtonGroup == nullptr)
        return false;
    TVNCustomTitleBar* bar = cTitleBar();
    bar->cSetTitleIsCustom(true);
    bar->cSetCustomTextSize(170, 56);
    bar->cSetFontSize(18, 0);
    m_mgrButton = bar->cAddToolButton(true, 0);
    if (m_mgrButton == nullptr)
        return false;
    m_mgrButton->setObjectName(QStringLiteral("CameraManagement"));
    m_mgrButton->cSetParentClassName(QString::fromLatin1(bar->metaObject()->className()));
    m_mgrButton->cSetStyleSelector(QStringLiteral("Menu"));
    m_mgrButton->setFixedHeight(31);
    m_mgrButton->cSetControlClickEvent(true);
    m_mgrButton->setFocusPolicy(Qt::NoFocus);
    m_mgrButton->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Default"), 0);
    m_mgrButton->cSetFontColor(QStringLiteral("#447FE2"), 1);
    m_mgrButton->cSetFontColor(QStringLiteral("#447FE2"), 2);
    m_mgrButton->cSetFontSize(14, 0);
    m_mgrButton->cSetBackgroundColor(QStringLiteral("transparent"), 0);
    // Framed and with the main window's camera-management icon, so it reads as a button, not a label.
    m_mgrButton->cSetBorderWidth(1, TVNCustom::EdgeAll, 0);
    m_mgrButton->cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_CameraMgr_Btn_border"),
                                 TVNCustom::EdgeAll, 0);
    m_mgrButton->cSetIcon(QStringLiteral(":/Client/VextraClient/ic_toolsettings_small_normal.png"), 0);
    m_mgrButton->cSetIcon(QStringLiteral(":/Client/VextraClient/ic_toolsettings_small_click.png"), 1);
    m_mgrButton->cSetIcon(QStringLiteral(":/Client/VextraClient/ic_toolsettings_small_click.png"), 2);
    m_mgrButton->setContentsMargins(8, 0, 10, 0);
    m_toolButtonGroup->addButton(m_mgrButton, 0);
    // The main window's dark title bar and menus: the monitor sits in its place.
    bar->setProperty("clientMain", true);
    // Both menus are dereferenced here, so InitMoreMenu must have succeeded first.
    for (QWidget* menu : {static_cast<QWidget*>(m_moreMenu), static_cast<QWidget*>(m_langMenu)})
        menu->setProperty("clientMain", true);
    // Changing a dynamic property does not restyle by itself; unpolish and polish make the bar's
    // style sheet match the new clientMain value.
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    return true;
}

bool YdMultiClient::InitCentralWidget()
{
    auto* central = new (std::nothrow) TVNCustomWidget(this);
    if (central == nullptr)
        return false;
    central->setObjectName(QStringLiteral("MultiClientCenter"));
    central->cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Center_Bg"), 0);
    // The layout belongs to central, and adding m_grid makes central its parent.
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    cSetCentralWidget(central);
    return true;
}

bool YdMultiClient::InitConnections()
{
    // The chain stops at the first failed connect, so Init fails and later connections are not
    // made. The disconnect signal is connected to this window itself: when it is emitted from
    // another thread, Qt's automatic connection queues the slot onto this window's thread.
    return connect(m_toolButtonGroup, &QButtonGroup::idClicked, this,
                   &YdMultiClient::OnSigToolBarBtnClicked)
        && connect(m_actionGroup, &QActionGroup::triggered, this, &YdMultiClient::OnMenuActionTriggered)
        && connect(this, &YdMultiClient::SigCameraExceptionDisconnect, this, &YdMultiClient::OnCameraExceptionDisconnect)
        && connect(m_cameraManager, &YdMultiCameraManger::SigLogin, this, &YdMultiClient::OnSigLogin)
        && connect(m_cameraManager, &YdMultiCameraManger::SigLogout, this, &YdMultiClient::OnSigLogout)
        && connect(m_cameraManager, &YdMultiCameraManger::SigAutoLoginFailed, this, &YdMultiClient::OnAutoLoginFailed)
        && connect(m_cameraManager, &YdMultiCameraManger::SigAutoLoginDone, this, &YdMultiClient::OnAutoLoginDone)
        && connect(m_grid, &YdMultiRenderWidget::SigEditCamera, this, &YdMultiClient::OnEditCameraID);
}

void YdMultiClient::InitLook()
{
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_Bg"), 0);
    cSetStrechEdges(203);
    TVNCustomTitleBar* bar = cTitleBar();
    bar->cSetTitleControls(TVNCustom::TitleClose | TVNCustom::TitleMinMax);
    bar->setFixedHeight(56);
    bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                  QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_TitleBtn_Bg_Default"), 0);
    bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                  QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_TitleBtn_Bg_Hover"), 1);
    bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                  QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_TitleBtn_Bg_Pressed"), 2);
}

void YdMultiClient::InitGeometry()
{
    // An empty available area falls back to 1366 by 768. The minimum size equals the computed
    // rectangle, so the window cannot be made smaller than its first size.
    QRect available = SysPort::Screen::AvailableGeometry();
    if (available.isEmpty())
        available = QRect(0, 0, 1366, 768);
    const QRect rect = YdMultiClientRules::WindowRect(available.width(), available.height());
    setGeometry(rect);
    setMinimumSize(rect.width(), rect.height());
}

void YdMultiClient::ReleaseMenus()
{
    delete m_actionGroup;
    m_actionGroup = nullptr;
    delete m_langMenu;
    m_langMenu = nullptr;
    delete m_moreMenu;
    m_moreMenu = nullptr;
}

QAction* YdMultiClient::FindMenuAction(int data) const
{
    return ClientLanguage::FindAction(m_actionGroup, data);
}

void YdMultiClient::OnMenuActionTriggered(QAction* pAction)
{
    if (pAction == nullptr)
        return;
    // data is the MenuAction value set by makeAction; ClientMoreMenu::Handle acts on it before the
    // language tick is updated.
    const int data = pAction->data().toInt();
    ClientMoreMenu::Handle(data, this);
    SetLanguageChecked(data);
}

void YdMultiClient::SetLanguageChecked(int data)
{
    ClientLanguage::Check(m_actionGroup, data, MENU_ACTION_ENGLISH, MENU_ACTION_CHINESE);
}

void YdMultiClient::RefreshLanguageChecked()
{
    ClientLanguage::CheckCurrent(m_actionGroup, MENU_ACTION_ENGLISH, MENU_ACTION_CHINESE);
}

// Each pointer is checked because changeEvent calls this at any time, including after a failed
// Init, when ReleaseMenus has left the language menu null.
void YdMultiClient::Retranslate()
{
    if (m_langMenu != nullptr)
        m_langMenu->setTitle(tr("Language"));
    if (m_actUserManual != nullptr)
        m_actUserManual->setText(tr("User Manual"));
    if (m_actSystemSettings != nullptr)
        m_actSystemSettings->setText(tr("System Settings"));
    if (m_actAbout != nullptr)
        m_actAbout->setText(tr("About"));
    cSetTitleText(tr("Run Monitoring"));
    if (m_mgrButton != nullptr)
        m_mgrButton->setText(tr("Camera Management"));
}

void YdMultiClient::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The base class handles the event first; only a language change triggers the rebuilds below.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The reasons in the cells of cameras not logged in, and the notice of failed logins,
        // are composed in the new language.
        ShowAbsentCameras();
        if (!m_failureNotice.isNull() && m_failureNotice->isVisible())
            ShowFailureNotice();
    }
}

void YdMultiClient::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    TVNCustomMainWindow::showEvent(event);
}

void YdMultiClient::hideEvent(QHideEvent* event)
{
    TVNCustomMainWindow::hideEvent(event);
    // Only a hide the application itself makes ends a close that closeEvent left pending.
    // m_closingNow is cleared before the emit, so SigCloseDone is sent once per close.
    if (m_closingNow && !event->spontaneous()) {
        m_closingNow = false;
        emit SigCloseDone();
    }
}

void YdMultiClient::RestoreFullImageTransfer()
{
    // On the worker, after the settings before it: a camera that holds it holds nothing here. A
    // setting started before this began (the main window's return) makes it first.
    *m_fullFramesDue = true;
    // The task holds its own copy of the shared pointer, so the flag stays valid even if the
    // window is destroyed before the task runs. The task ignores the worker's cancel flag.
    const std::shared_ptr<std::atomic<bool>> due = m_fullFramesDue;
    // The future of the appended task replaces the stored one, so RunStateFuture reports it.
    m_runStateFuture = m_runState.Append([due](const std::atomic<bool>&) { RestoreFullFramesIfDue(*due); });
}

void YdMultiClient::RestoreFullFramesIfDue(std::atomic<bool>& due)
{
    YdControlManager* manager = YdControlManager::Instance();
    // exchange reads and clears the flag in one step, so of several tasks sharing it only the
    // first restores full frames. Without a manager the flag is still cleared.
    if (due.exchange(false) && manager != nullptr)
        manager->RestoreFullFrames();
}

void YdMultiClient::closeEvent(QCloseEvent* event)
{
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    if (plugin == nullptr) {
        // Without the cameras' plug-in there is nothing to hand back, but the main window still
        // shows again: closed, this window would leave none on the screen.
        event->accept();
        m_closingNow = isVisible();
        emit SigCloseMultiClient();
        if (m_closingNow && isHidden()) {
            m_closingNow = false;
            emit SigCloseDone();
        }
        return;
    }
    // m_editRequested skips both saving checks; every path that goes on closing clears it.
    if (!m_editRequested && plugin->IsSavingImage(-1) && TVNCustom::isEnding()) {
        // The client ends: nobody answers the saving's window. The cells take no more frames,
        // what is queued is written meanwhile, and the monitor closes.
        plugin->StopSaveImage(-1, true);
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED, nullptr);
    } else if (!m_editRequested && plugin->IsSavingImage(-1)) {
        m_editRequested = false;
        event->ignore();
        CSaveImageInfoDlg dialog(-1, this);
        dialog.exec();
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED, nullptr);
        return;
    }
    m_editRequested = false;
    // The hand-over is settled once per window, as m_returnSettled is only ever set here. If the
    // main window's camera is still listed, it becomes the return camera; an operator login is
    // instead logged out and leaves none. For example, with camera 3 under a non-operator role,
    // the return id is 3 and DetachAllRenders gets 3; under the operator role it gets -1.
    if (!m_returnSettled && m_returnCameraId == -1) {
        m_returnSettled = true;
        RestoreFullImageTransfer();
        if (m_mainWindowCameraId != -1 && manager->GetDeviceIndexList().contains(m_mainWindowCameraId)) {
            m_returnCameraId = m_mainWindowCameraId;
            if (YdUtilInteface::GetLoginRole(m_mainWindowCameraId) == USER_ROLE_OPERATOR) {
                m_cameraManager->LogoutCameras({m_mainWindowCameraId}, tr("Logging Out..."));
                m_returnCameraId = -1;
            }
            m_grid->DetachAllRenders(m_returnCameraId);
        }
    }
    event->accept();
    // Auto refresh is turned off before the window is hidden.
    m_cameraManager->SetAutoRefresh(false);
    // Hidden once this returns; unless the hand-over hid it already, or it was not shown.
    m_closingNow = isVisible();
    emit SigCloseMultiClient();
    // A hide made during the signal has already emitted SigCloseDone in hideEvent and cleared
    // m_closingNow, so nothing is emitted twice. A window that is still visible finishes later in
    // hideEvent.
    if (m_closingNow && isHidden()) {
        m_closingNow = false;
        emit SigCloseDone();
    }
}
