#include "VextraClient.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPluginLoader>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <new>

#include "CSaveImageInfoDlg.h"
#include "CameraSettings.h"
#include "CommunicationSettingDlg.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ModifyPassword.h"
#include "QAboutDlg.h"
#include "QebLog.h"
#include "Registry.h"
#include "RoleManageDlg.h"
#include "SchemeManagerWidget.h"
#include "Screen.h"
#include "ScreenNotifier.h"
#include "SwitchUserRoleDlg.h"
#include "SystemSettingDlg.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClientRules.h"
#include "YdAsyncOperateThread.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdIOSettingInterface.h"
#include "YdLabelEdit.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdPluginPath.h"
#include "YdProgressWidget.h"
#include "YdRunningMgrWindow.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "ZeFtpServerWidget.h"

#if __has_include("QLocalCfg.h")
#include "QLocalCfg.h"
#define QXK_HAVE_LOCAL_CFG 1
#endif

namespace {

const char* const kModule = "QX-Kavrin";
const char* const kIconDir = ":/Client/VextraClient/";

QString icon(const char* name)
{
    return QString::fromLatin1(kIconDir) + QString::fromLatin1(name);
}

IYdDeviceControl* currentDevice()
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(-1) : nullptr;
}

QFont buttonFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(14);
    return font;
}

} // namespace

VextraClient::VextraClient(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("VextraClient"));
    YdListenManager::Instance()->AddListener(this, 1);
    YdUtilInteface::SetMainWindow(this);
    TVNCustom::setMainDialog(this);
    YdControlManager* manager = YdControlManager::Instance();
    if (YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr) {
        plugin->RegisterImageCallback(&VextraClient::OnImageCallBack, this);
#ifdef QXK_HAVE_LOCAL_CFG
        if (QLocalCfg* cfg = QLocalCfg::GetInstance())
            plugin->SetSaveImagePath(cfg->GetSaveImgPath());
#endif
    }
}

VextraClient::~VextraClient()
{
    YdUtilInteface::SetMainWindow(nullptr);
    YdListenManager::Instance()->RemoveListener(this);
    TVNCustom::setMainDialog(nullptr);
    ReleaseMembers();
    YdUtilInteface::ReleaseGlobalResources();
    delete m_multiClient;
    m_multiClient = nullptr;
    if (m_ioSetting != nullptr)
        m_ioSetting->Close();
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->RegisterCallback(nullptr, this);
    // The image callback must not reach a destroyed window.
    YdControlManager* manager = YdControlManager::Instance();
    if (YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr)
        plugin->RegisterImageCallback(nullptr, nullptr);
    ZeFtpServerWidget::StopFtpServer();
}

bool VextraClient::Init()
{
    InitLanguage();
    if (!InitMembers() || !InitMenus() || !InitTitleBar() || !InitLayout() || !InitConnections()) {
        ReleaseMembers();
        return false;
    }
    SetToolButtonsEnabled(false);
    SetCentralVisible(false);

    cSetParameter(TVNCustomMainWindow::ParamShadowMargin, false);
    cSetBackgroundColor(QStringLiteral("#101215"), 0);
    cSetStrechEdges(203);
    if (TVNCustomTitleBar* bar = cTitleBar()) {
        bar->cSetTitleControls(bar->cTitleControls() | TVNCustom::TitleMinMax);
        bar->setFixedHeight(56);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Default"), 0);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Hover"), 1);
        bar->cSetButtonAttributeValue(QStringLiteral("BackgroundColor"),
                                      QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_Btn_Bg_Pressed"), 2);
    }
    ApplyWindowGeometry();
    UpdateLanguageCheck();
    Retranslate();
    return true;
}

void VextraClient::ApplyWindowGeometry()
{
    const QRect geometry = VextraClientRules::WindowGeometry(SysPort::Screen::AvailableGeometry().size());
    setGeometry(geometry);
    setMinimumSize(geometry.size());
}

bool VextraClient::InitMembers()
{
    m_actionGroup = new (std::nothrow) QActionGroup(this);
    if (m_actionGroup == nullptr)
        return false;
    m_central = new (std::nothrow) YdCentralWindow(this);
    if (m_central == nullptr || !m_central->Init())
        return false;
    m_loginWindow = new (std::nothrow) YdLoginWindow(this);
    if (m_loginWindow == nullptr)
        return false;
    m_schemeManager = new (std::nothrow) SchemeManagerWidget(-1, 0, this);
    if (m_schemeManager == nullptr)
        return false;
    m_progress = new (std::nothrow) YdProgressWidget(this);
    if (m_progress == nullptr)
        return false;
    m_asyncThread = new (std::nothrow) YdAsyncOperateThread(-1, this);
    if (m_asyncThread == nullptr)
        return false;
    m_multiClient = new (std::nothrow) YdMultiClient(nullptr);
    if (m_multiClient == nullptr)
        return false;
    m_resTimer = new (std::nothrow) QTimer(this);
    if (m_resTimer == nullptr)
        return false;
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->RegisterCallback(&VextraClient::OnCamSettingCallBack, this);
    return true;
}

bool VextraClient::InitMenus()
{
    if (m_actionGroup == nullptr)
        return false;
    TVNCustomTitleBar* bar = cTitleBar();
    if (bar == nullptr)
        return false;

    // User role.
    m_roleMenu = new (std::nothrow) TVNCustomMenu(this);
    if (m_roleMenu == nullptr)
        return false;
    m_roleMenuBtn = bar->cAddMenu(m_roleMenu, QString());
    if (m_roleMenuBtn != nullptr) {
        m_roleMenuBtn->setObjectName(QStringLiteral("UserRole"));
        m_roleMenuBtn->setIconSize(QSize(24, 24));
        m_roleMenuBtn->hide();
    }

    // Resource usage.
    m_resMenu = new (std::nothrow) TVNCustomMenu(this);
    if (m_resMenu == nullptr)
        return false;
    m_resMenuBtn = bar->cAddMenu(m_resMenu, QString());
    if (m_resMenuBtn != nullptr) {
        m_resMenuBtn->setObjectName(QStringLiteral("ResourceUsageMenu"));
        m_resMenuBtn->setFixedSize(24, 24);
        m_resMenuBtn->cSetBackgroundImage(icon("ic_topbar_data_normal.png"), 0);
        m_resMenuBtn->cSetBackgroundImage(icon("ic_topbar_data_click.png"), 2);
        m_resMenuBtn->cSetBackgroundImage(icon("ic_topbar_data_hover.png"), 1);
        m_resMenuBtn->cSetBackgroundImage(icon("ic_topbar_data_disable.png"), 3);
        m_resMenuBtn->setEnabled(false);
        m_resMenuBtn->hide();
    }
    bar->cSetMenuPosition(Qt::AlignRight);
    // Hooks of the client's style description for the main window's own bar and menus.
    bar->setProperty("clientMain", true);
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);

    // More.
    m_moreMenu = new (std::nothrow) TVNCustomMenu(this);
    if (m_moreMenu == nullptr)
        return false;
    m_moreMenuBtn = bar->cAddMenu(m_moreMenu, QString());
    if (m_moreMenuBtn != nullptr) {
        m_moreMenuBtn->setObjectName(QStringLiteral("MoreMenu"));
        m_moreMenuBtn->setFixedSize(24, 24);
        m_moreMenuBtn->cSetBackgroundImage(icon("ic_topbar_more_normal.png"), 0);
        m_moreMenuBtn->cSetBackgroundImage(icon("ic_topbar_more_click.png"), 2);
        m_moreMenuBtn->cSetBackgroundImage(icon("ic_topbar_more_hover.png"), 1);
        m_moreMenuBtn->cSetBackgroundImage(icon("ic_topbar_more_disable.png"), 3);
    }

    auto makeAction = [this](int data, const QString& text, const char* name, QMenu* menu) -> QAction* {
        auto* action = new (std::nothrow) QAction(text, this);
        if (action == nullptr)
            return nullptr;
        if (name != nullptr)
            action->setObjectName(QString::fromLatin1(name));
        if (data != 0) {
            action->setData(data);
            m_actionGroup->addAction(action);
        }
        if (menu != nullptr)
            menu->addAction(action);
        return action;
    };

    m_actChangePassword = makeAction(ActChangePassword, tr("Change Password"), nullptr, m_roleMenu);
    m_actSwitchRole = makeAction(ActSwitchRole, tr("Switch Role"), nullptr, m_roleMenu);
    m_actRoleManagement = makeAction(ActRoleManagement, tr("Role Management"), nullptr, m_roleMenu);
    m_actMemUsage = makeAction(0, tr("Memory Usage: %1").arg(m_memUsage), "MemoryUsageAction", m_resMenu);
    m_actMmzUsage = makeAction(0, tr("Smart Memory Usage: %1").arg(m_mmzUsage), "MmzUsageAction", m_resMenu);
    m_actCpuUsage = makeAction(0, tr("CPU Usage: %1").arg(m_cpuUsage), "CPUUsageAction", m_resMenu);

    m_langMenu = new (std::nothrow) TVNCustomMenu(tr("Language"), this);
    if (m_langMenu == nullptr)
        return false;
    m_langMenu->setObjectName(QStringLiteral("MoreLangMenu"));
    for (QMenu* menu : {static_cast<QMenu*>(m_roleMenu), static_cast<QMenu*>(m_resMenu),
                        static_cast<QMenu*>(m_moreMenu), static_cast<QMenu*>(m_langMenu)})
        menu->setProperty("clientMain", true);
    m_moreMenu->addMenu(m_langMenu);
    m_actEnglish = makeAction(ActEnglish, QStringLiteral("English"), "EngAction", m_langMenu);
    m_actChinese = makeAction(ActChinese, QString::fromUtf8("简体中文"), "ChsAction", m_langMenu);
    if (m_actEnglish == nullptr || m_actChinese == nullptr)
        return false;
    m_actEnglish->setCheckable(true);
    m_actChinese->setCheckable(true);
    m_actUserManual = makeAction(ActUserManual, tr("User Manual"), "UserManualAction", m_moreMenu);
    m_actSystemSettings = makeAction(ActSystemSettings, tr("System Settings"), "SystemSettingAction", m_moreMenu);
    m_actAbout = makeAction(ActAbout, tr("About"), "AboutAction", m_moreMenu);
    return m_actChangePassword != nullptr && m_actSwitchRole != nullptr && m_actRoleManagement != nullptr
        && m_actMemUsage != nullptr && m_actMmzUsage != nullptr && m_actCpuUsage != nullptr
        && m_actUserManual != nullptr && m_actSystemSettings != nullptr && m_actAbout != nullptr;
}

void VextraClient::SetButtonIcons(TVNCustomPushButton* button, const char* normal, const char* pressed,
                                  const char* hover, const char* disabled)
{
    if (button == nullptr)
        return;
    button->cSetIcon(icon(normal), 0);
    button->cSetIcon(icon(pressed), 2);
    button->cSetIcon(icon(hover), 1);
    if (disabled != nullptr)
        button->cSetIcon(icon(disabled), 3);
}

TVNCustomPushButton* VextraClient::AddTitleBarToolButton(TVNCustomTitleBar* titleBar, int spacing)
{
    TVNCustomPushButton* button = titleBar->cAddToolButton(true, spacing);
    if (button == nullptr)
        return nullptr;
    button->setIconSize(QSize(32, 32));
    button->setFocusPolicy(Qt::NoFocus);
    button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Default"), 0);
    button->cSetFontColor(QStringLiteral("#447FE2"), 2);
    button->cSetFontColor(QStringLiteral("#447FE2"), 1);
    button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Disable"), 3);
    button->cSetFont(buttonFont(), 0);
    // The texts are elided with this font before the style reaches the button.
    button->setFont(buttonFont());
    button->cSetControlClickEvent(true);
    button->cSetBackgroundColor(QStringLiteral("transparent"), 0);
    button->setMaximumWidth(150);
    return button;
}

bool VextraClient::InitTitleBar()
{
    TVNCustomTitleBar* bar = cTitleBar();
    if (bar == nullptr)
        return false;
    m_editTitleLayout = new (std::nothrow) QHBoxLayout();
    m_toolButtonGroup = new (std::nothrow) QButtonGroup(this);
    if (m_editTitleLayout == nullptr || m_toolButtonGroup == nullptr)
        return false;

    m_cameraCombo = new (std::nothrow) TVNCustomComboBox(this, 1, false);
    if (m_cameraCombo == nullptr)
        return false;
    m_cameraCombo->setObjectName(QStringLiteral("CameraCombo"));
    bar->cSetTitleIsCustom(true);
    bar->cSetCustomTextSize(120, 56);
    // The main window shows no title text; its empty area would only crowd the tool buttons.
    if (QLabel* title = bar->cTitleLabel())
        title->setVisible(!bar->cTitleText().isEmpty());
    m_currentSchemeName = tr("Untitled");
    bar->cSetFontSize(18, 0);
    m_cameraCombo->setFixedSize(175, 32);
    m_cameraCombo->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_CameraComboText_Default"), 0);
    m_cameraCombo->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_CameraComboText_Disable"), 3);
    m_cameraCombo->cSetBorderWidth(0, TVNCustom::EdgeAll, 0);
    m_cameraCombo->cSetBorderRadius(0, TVNCustom::CornerAll, 0);
    m_cameraCombo->cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_Camera_Combo_Boder"),
                                   TVNCustom::EdgeAll, 0);
    m_cameraCombo->cSetBackgroundColor(QStringLiteral("#1C2B44"), 0);

    const QFont editFont = buttonFont();

    QWidget* comboArea = bar->cAddToolWidget(true, 0);
    if (comboArea == nullptr)
        return false;
    auto* comboLayout = new QHBoxLayout(comboArea);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->addWidget(m_cameraCombo);

    m_btnCameraManagement = AddTitleBarToolButton(bar, 16);
    if (m_btnCameraManagement == nullptr)
        return false;
    m_btnCameraManagement->setFixedSize(40, 32);
    m_btnCameraManagement->cSetBorderWidth(1, TVNCustom::EdgeAll, 0);
    m_btnCameraManagement->cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_CameraMgr_Btn_border"),
                                           TVNCustom::EdgeAll, 0);
    SetButtonIcons(m_btnCameraManagement, "ic_toolsettings_small_normal.png", "ic_toolsettings_small_click.png",
                   "ic_toolsettings_small_click.png", nullptr);
    m_toolButtonGroup->addButton(m_btnCameraManagement, BtnCameraManagement);

    // The kit puts separator lines into the right tool zone; this bar wants them between its
    // own buttons, so the line moves behind the last button added.
    auto addSeparator = [bar](QWidget* after) {
        QWidget* line = bar->cAddToolSeparatorLine();
        if (line == nullptr)
            return;
        line->setFixedHeight(16);
        line->setStyleSheet(QStringLiteral("background:#26EBEBEB"));
        QWidget* zoneHost = after != nullptr ? after->parentWidget() : nullptr;
        auto* zone = zoneHost != nullptr ? qobject_cast<QBoxLayout*>(zoneHost->layout()) : nullptr;
        if (zone != nullptr && zoneHost != line->parentWidget()) {
            line->setParent(zoneHost);
            zone->addSpacing(8);
            zone->addWidget(line);
            line->show();
        }
    };
    addSeparator(m_btnCameraManagement);

    m_btnProject = AddTitleBarToolButton(bar, 28);
    SetButtonIcons(m_btnProject, "ic_programme_noamal.png", "ic_programme_sel.png", "ic_programme_sel.png",
                   "ic_programme_disable.png");
    if (m_btnProject != nullptr)
        m_toolButtonGroup->addButton(m_btnProject, BtnProject);

    LoadIOSettingPlugin();

    struct ToolButtonDef
    {
        TVNCustomPushButton** button;
        int id;
        int spacing;
        const char* name;
        const char* icons[4];
    };
    const ToolButtonDef toolButtons[] = {
        {&m_btnCommunication, BtnCommunication, 28, "CommunicationSetting",
         {"ic_communication_normal.png", "ic_communication_click.png", "ic_communication_sel.png",
          "ic_communication_disable.png"}},
        {&m_btnCameraSettings, BtnCameraSettings, 28, "CameraSetting",
         {"ic_camera_normal.png", "ic_camera_click.png", "ic_camera_sel.png", "ic_camera_disable.png"}},
        {&m_btnIOSettings, BtnIOSettings, 28, "IOSetting",
         {"ic_iosetting_nomal.png", "ic_iosetting_click.png", "ic_iosetting_click.png",
          "ic_iosetting_disable.png"}},
        {&m_btnOperation, BtnOperation, 16, "RunManager",
         {"ic_operation_normal.png", "ic_operation_click.png", "ic_operation_sel.png",
          "ic_operation_disable.png"}},
    };
    for (const ToolButtonDef& def : toolButtons) {
        *def.button = AddTitleBarToolButton(bar, def.spacing);
        if (*def.button == nullptr)
            continue;
        (*def.button)->setObjectName(QString::fromLatin1(def.name));
        SetButtonIcons(*def.button, def.icons[0], def.icons[1], def.icons[2], def.icons[3]);
        m_toolButtonGroup->addButton(*def.button, def.id);
    }
    addSeparator(m_btnOperation);
    m_btnMonitoring = AddTitleBarToolButton(bar, 16);
    if (m_btnMonitoring != nullptr) {
        m_btnMonitoring->setObjectName(QStringLiteral("MulitCamera"));
        SetButtonIcons(m_btnMonitoring, "ic_monitor_normal.png", "ic_monitor_click.png", "ic_monitor_click.png",
                       "ic_monitor_disable.png");
        m_toolButtonGroup->addButton(m_btnMonitoring, BtnMonitoring);
    }
    bar->installEventFilter(this);

    m_btnExitEdit = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_schemeNameEdit = new (std::nothrow) YdLabelEdit(this);
    m_btnRename = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_btnSave = new (std::nothrow) TVNCustomPushButton(this, 0);
    m_btnSaveAs = new (std::nothrow) TVNCustomPushButton(this, 0);
    if (m_btnExitEdit == nullptr || m_schemeNameEdit == nullptr || m_btnRename == nullptr || m_btnSave == nullptr
        || m_btnSaveAs == nullptr)
        return false;
    m_btnExitEdit->setObjectName(QStringLiteral("ExitEdit"));
    m_btnSave->setObjectName(QStringLiteral("SaveScheme"));
    m_btnSaveAs->setObjectName(QStringLiteral("SaveSchemeAs"));
    m_btnRename->setObjectName(QStringLiteral("RenameScheme"));

    struct EditButtonDef
    {
        TVNCustomPushButton* button;
        int width;
        const char* icons[4];
    };
    const EditButtonDef editButtons[] = {
        {m_btnExitEdit, 100, {"icon_sign_normal.png", "icon_sign_click.png", "icon_sign_click.png",
                              "icon_sign_disable.png"}},
        {m_btnSave, 80, {"icon_save_normal.png", "icon_save_click.png", "icon_save_click.png",
                         "icon_save_disable.png"}},
        {m_btnSaveAs, 100, {"icon_save_as_normal.png", "icon_save_as_click.png", "icon_save_as_click.png",
                            "icon_save_as_disable.png"}},
    };
    for (const EditButtonDef& def : editButtons) {
        SetButtonIcons(def.button, def.icons[0], def.icons[1], def.icons[2], def.icons[3]);
        def.button->setIconSize(QSize(24, 24));
        def.button->setFixedSize(def.width, 32);
        def.button->setFocusPolicy(Qt::NoFocus);
        def.button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_SchemeEdit_TitleBar_BtnText_Default"), 0);
        def.button->cSetFontColor(QStringLiteral("#447FE2"), 2);
        def.button->cSetFontColor(QStringLiteral("#447FE2"), 1);
        def.button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_SchemeEdit_TitleBar_BtnText_Disable"), 3);
        def.button->cSetFont(editFont, 0);
    }
    m_btnExitEdit->cSetControlClickEvent(true);
    SetButtonIcons(m_btnRename, "icon_edit_normal.png", "icon_edit_click.png", "icon_edit_click.png", nullptr);
    m_btnRename->setIconSize(QSize(32, 32));
    m_btnRename->setFixedSize(32, 32);
    m_btnRename->setFocusPolicy(Qt::NoFocus);
    m_schemeNameEdit->cSetFontSize(22, 0);
    m_schemeNameEdit->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_SchemeName_Text"), 0);
    m_schemeNameEdit->SetText(QString());
    m_schemeNameEdit->SetEditVisible(false);
    m_schemeNameEdit->SetLabelWidth(250);

    m_editTitleWidget = bar->cAddCustomWidget();
    if (m_editTitleWidget == nullptr)
        return false;
    bar->cSetCustomTitleWidgetVisible(m_editTitleWidget, true);
    m_editTitleWidget->setStyleSheet(QStringLiteral(".QWidget{background-color:transparent;}"));
    m_editTitleLayout->setContentsMargins(0, 0, 0, 0);
    m_editTitleLayout->addWidget(m_btnExitEdit);
    m_editTitleLayout->addWidget(m_btnSave);
    m_editTitleLayout->addWidget(m_btnSaveAs);
    m_editTitleLayout->addStretch();
    m_editTitleLayout->addWidget(m_schemeNameEdit);
    m_editTitleLayout->addWidget(m_btnRename);
    m_editTitleLayout->addStretch();
    m_editTitleWidget->setLayout(m_editTitleLayout);
    return true;
}

void VextraClient::LoadIOSettingPlugin()
{
    QObject* root = Yd::LoadPlugin(QStringLiteral("YdIOSetting"), YdIOSettingInterface_iid);
    m_ioSetting = root != nullptr ? qobject_cast<YdIOSettingInterface*>(root) : nullptr;
    if (m_ioSetting == nullptr)
        return;
    m_ioSetting->SetDevice(nullptr);
    if (QWidget* page = m_ioSetting->GetWidget())
        page->hide();
    m_ioSetting->RegisterCallback(&VextraClient::OnIOSettingValueCallBack, this);
}

bool VextraClient::InitIOSettingWidget()
{
    IYdDeviceControl* device = currentDevice();
    if (m_ioSetting == nullptr || device == nullptr)
        return false;
    m_ioSetting->SetDevice(device);
    return m_ioSetting->GetWidget() != nullptr;
}

void VextraClient::SetCentralVisible(bool visible)
{
    if (m_central != nullptr)
        m_central->setVisible(visible);
    if (m_emptyHint != nullptr)
        m_emptyHint->setVisible(!visible);
}

bool VextraClient::InitLayout()
{
    auto* body = new (std::nothrow) QWidget(this);
    m_centralLayout = new (std::nothrow) QVBoxLayout();
    if (body == nullptr || m_centralLayout == nullptr)
        return false;
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    m_centralLayout->addWidget(m_central);
    // Shown in the body while no camera is current.
    m_emptyHint = new QLabel(body);
    m_emptyHint->setObjectName(QStringLiteral("EmptyHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->hide();
    m_centralLayout->addWidget(m_emptyHint);
    body->setLayout(m_centralLayout);
    cSetCentralWidget(body);
    return true;
}

bool VextraClient::InitConnections()
{
    const auto ok = [](const QMetaObject::Connection& c) { return bool(c); };
    if (!ok(connect(this, &VextraClient::SigSchemeSwitching, this, &VextraClient::OnSchemeSwitching))
        || !ok(connect(this, &VextraClient::SigSchemeSwitched, this, &VextraClient::OnSchemeSwitched))
        || !ok(connect(this, &VextraClient::SigTestImageEnd, this, &VextraClient::OnSigTestImageEnd))
        || !ok(connect(this, &VextraClient::SigIOSetting, this, &VextraClient::OnSigIOSetting))
        || !ok(connect(this, &VextraClient::SigDisconnect, this, &VextraClient::OnCameraExceptionDisconnect))
        || !ok(connect(m_toolButtonGroup, SIGNAL(buttonClicked(int)), this, SLOT(OnSigToolBarBtnClicked(int))))
        || !ok(connect(m_actionGroup, SIGNAL(triggered(QAction*)), this, SLOT(OnMenuActionTriggered(QAction*))))
        || !ok(connect(qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
                       SLOT(OnApplicationStateChange(Qt::ApplicationState))))
        || !ok(connect(SysPort::Screen::Notifier(), &SysPort::ScreenNotifier::SigGeometryChanged, this,
                       &VextraClient::OnDesktopResolutionChange))
        || !ok(connect(m_loginWindow, &YdLoginWindow::SigLogin, this, &VextraClient::OnSigLogin))
        || !ok(connect(m_loginWindow, &YdLoginWindow::SigLogout, this, &VextraClient::OnSigLogout))
        || !ok(connect(m_schemeNameEdit, &YdLabelEdit::cSigEditVisible, this, &VextraClient::OnSigEditVisible))
        || !ok(connect(m_btnExitEdit, &QPushButton::clicked, this, &VextraClient::OnBtnReturn))
        || !ok(connect(m_btnRename, &QPushButton::clicked, this, &VextraClient::OnBtnRename))
        || !ok(connect(m_btnSave, &QPushButton::clicked, this, &VextraClient::OnBtnSave))
        || !ok(connect(m_btnSaveAs, &QPushButton::clicked, this, &VextraClient::OnBtnSaveAs))
        || !ok(connect(m_central, &YdCentralWindow::SigEditScheme, this, &VextraClient::OnSigEditScheme))
        || !ok(connect(m_central, &YdCentralWindow::SigRunScheme, this, &VextraClient::OnSigRunScheme))
        || !ok(connect(m_central, &YdCentralWindow::SigShowIOSettingsWidget, this,
                       &VextraClient::OnSigShowIOSettingsWidget))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigCreateScheme, this, &VextraClient::OnSigCreateScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigSwitchScheme, this, &VextraClient::OnSigSwitchScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigEditScheme, this, &VextraClient::OnSigEditScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigUpdateRunInfo, this,
                       &VextraClient::OnSigUpdateRunInfo))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigUpdateScheme, this, &VextraClient::OnUpdateScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigSaveScheme, this, &VextraClient::OnSaveScheme))
        || !ok(connect(m_schemeManager, &SchemeManagerWidget::SigShowIOSettingsWidget, this,
                       &VextraClient::OnSigShowIOSettingsWidget))
        || !ok(connect(m_asyncThread, &YdAsyncOperateThread::SigAsyncProgress, this,
                       &VextraClient::OnSigAsyncProgress))
        || !ok(connect(m_asyncThread, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                       &VextraClient::OnSigEndAsyncOperate))
        || !ok(connect(m_multiClient, &YdMultiClient::SigCloseMultiClient, this, &VextraClient::OnMultiClientClosed))
        || !ok(connect(m_resTimer, &QTimer::timeout, this, &VextraClient::GetCameraResUsage))
        || !ok(connect(m_resMenu, &QMenu::aboutToShow, this, &VextraClient::OnMenuResUsageAboutToShow))
        || !ok(connect(m_resMenu, &QMenu::aboutToHide, this, &VextraClient::OnMenuResUsageAboutToHide)))
        return false;
    return true;
}

void VextraClient::ReleaseMembers()
{
    delete m_actionGroup;
    m_actionGroup = nullptr;
    delete m_langMenu;
    m_langMenu = nullptr;
    delete m_resMenu;
    m_resMenu = nullptr;
    delete m_moreMenu;
    m_moreMenu = nullptr;
    delete m_central;
    m_central = nullptr;
    delete m_loginWindow;
    m_loginWindow = nullptr;
    delete m_centralLayout;
    m_centralLayout = nullptr;
}

// --- tool buttons and role gating ------------------------------------------------------------

TVNCustomPushButton* VextraClient::ToolButton(int id) const
{
    return m_toolButtonGroup != nullptr ? qobject_cast<TVNCustomPushButton*>(m_toolButtonGroup->button(id))
                                        : nullptr;
}

void VextraClient::SetToolButtonsEnabled(bool on)
{
    const int role = YdUtilInteface::GetLoginRole(-1);
    if (m_editTitleWidget == nullptr || m_btnProject == nullptr)
        return;
    m_editTitleWidget->setEnabled(on);
    m_btnProject->setEnabled(on);
    if (m_btnCommunication == nullptr || m_btnCameraSettings == nullptr || m_btnIOSettings == nullptr)
        return;
    const VextraClientRules::Gates gates = VextraClientRules::GatedButtons(
        role, on, [](int right) { return YdUtilInteface::IsFunctionAllowed(right, -1); });
    m_btnCommunication->setEnabled(gates.communication);
    m_btnCameraSettings->setEnabled(gates.cameraSettings);
    m_btnIOSettings->setEnabled(gates.ioSettings);
    if (m_btnOperation == nullptr)
        return;
    m_btnOperation->setEnabled(on);
    if (m_cameraCombo != nullptr)
        m_cameraCombo->setEnabled(on || m_cameraCombo->count() > 0);
}

void VextraClient::UpdateRoleIcon()
{
    if (m_roleMenuBtn == nullptr || m_roleMenu == nullptr || m_btnCommunication == nullptr
        || m_btnCameraSettings == nullptr || m_btnIOSettings == nullptr)
        return;
    m_roleMenuBtn->hide();
    m_roleMenu->clear();
    IYdDeviceControl* device = currentDevice();
    if (device == nullptr || device->GetLoginRoleName().isEmpty())
        return;
    m_btnCommunication->setEnabled(true);
    m_btnCameraSettings->setEnabled(true);
    m_btnIOSettings->setEnabled(true);

    const int role = YdUtilInteface::GetLoginRole(-1);
    QString text;
    const char* iconName = nullptr;
    switch (role) {
    case USER_ROLE_ADMIN:
        text = tr("Administrator");
        iconName = "icon_guanliyuan.png";
        m_roleMenu->addAction(m_actChangePassword);
        m_roleMenu->addAction(m_actSwitchRole);
        m_roleMenu->addAction(m_actRoleManagement);
        break;
    case USER_ROLE_TECHNICIAN:
        text = tr("Technician");
        iconName = "icon_jishuyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    case USER_ROLE_MAINTAIN:
        text = tr("Maintainer");
        iconName = "icon_weixiuyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    case USER_ROLE_OPERATOR:
        text = tr("Operator");
        iconName = "icon_caozuoyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    default:
        return;
    }
    const VextraClientRules::Gates gates = VextraClientRules::GatedButtons(
        role, true, [](int right) { return YdUtilInteface::IsFunctionAllowed(right, -1); });
    m_btnCommunication->setEnabled(gates.communication);
    m_btnCameraSettings->setEnabled(gates.cameraSettings);
    m_btnIOSettings->setEnabled(gates.ioSettings);
    m_roleMenuBtn->setText(text);
    m_roleMenuBtn->setToolTip(text);
    m_roleMenuBtn->setIcon(QIcon(icon(iconName)));
    m_roleMenuBtn->show();
    if (m_actSwitchRole != nullptr)
        m_actSwitchRole->setVisible(!YdUtilInteface::GetSwitchableRoles(YdUtilInteface::GetCurrentCameraIndex()).isEmpty());
}

void VextraClient::OnSigToolBarBtnClicked(int nIndex)
{
    if (nIndex < 0 || nIndex >= ToolButtonCount)
        return;
    auto refuseVirtual = [this](IYdDeviceControl* device) {
        if (!device->IsVirtualDevice())
            return false;
        TVNCustomMessageBox::information(
            this, QCoreApplication::translate("VextraClient", "The Virtual Camera does not support this function."),
            QCoreApplication::translate("VextraClient", "Prompt"));
        return true;
    };
    switch (nIndex) {
    case BtnProject:
        if (m_schemeManager != nullptr) {
            m_schemeManager->RefreshSchemeList();
            m_schemeManager->exec();
        }
        break;
    case BtnIOSettings: {
        IYdDeviceControl* device = currentDevice();
        if (device == nullptr || refuseVirtual(device) || m_ioSetting == nullptr)
            break;
        if (InitIOSettingWidget())
            m_ioPageWidget = m_ioSetting->GetWidget();
        IOSettings dialog(m_ioPageWidget, this);
        m_lastIOSettings = &dialog;
        dialog.exec();
        m_lastIOSettings = nullptr;
        if (m_ioPageWidget != nullptr)
            m_ioSetting->Refresh();
        RefreshCameraCombo();
        break;
    }
    case BtnCommunication: {
        IYdDeviceControl* device = currentDevice();
        if (device == nullptr || refuseVirtual(device))
            break;
        CommunicationSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case BtnCameraSettings: {
        IYdDeviceControl* device = currentDevice();
        if (device == nullptr || refuseVirtual(device) || m_ioSetting == nullptr)
            break;
        QWidget* page = InitIOSettingWidget() ? m_ioSetting->GetWidget() : nullptr;
        CameraSettings dialog(page, this);
        dialog.exec();
        if (page != nullptr)
            m_ioSetting->Refresh();
        RefreshCameraCombo();
        break;
    }
    case BtnOperation: {
        YdRunningMgrWindow dialog(this);
        dialog.exec();
        break;
    }
    case BtnMonitoring:
        OnMultiCameraClicked();
        break;
    case BtnCameraManagement:
        ShowLoginWindow();
        break;
    default:
        break;
    }
}

// --- menus, language and resource usage -----------------------------------------------------

QAction* VextraClient::FindMenuAction(int id) const
{
    if (m_actionGroup == nullptr)
        return nullptr;
    for (QAction* action : m_actionGroup->actions()) {
        if (action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

void VextraClient::OnMenuActionTriggered(QAction* pAction)
{
    if (pAction == nullptr)
        return;
    const int data = pAction->data().toInt();
    switch (data) {
    case ActEnglish:
        SwitchToEnglish();
        break;
    case ActChinese:
        SwitchToChinese();
        break;
    case ActUserManual:
        OpenUserManual();
        break;
    case ActSystemSettings: {
        SystemSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case ActAbout: {
        QAboutDlg dialog(this);
        dialog.exec();
        break;
    }
    case ActChangePassword:
        ShowModifyPasswordDlg(this);
        break;
    case ActSwitchRole:
        SwitchUserRole(this, YdUtilInteface::GetCurrentCameraIndex());
        break;
    case ActRoleManagement: {
        RoleManageDlg dialog(this);
        dialog.exec();
        UpdateRoleIcon();
        break;
    }
    default:
        break;
    }
    CheckLanguageAction(data);
}

void VextraClient::CheckLanguageAction(int data)
{
    QAction* english = FindMenuAction(ActEnglish);
    QAction* chinese = FindMenuAction(ActChinese);
    if (english == nullptr || chinese == nullptr)
        return;
    if (data == ActEnglish) {
        english->setChecked(true);
        chinese->setChecked(false);
    } else if (data == ActChinese) {
        english->setChecked(false);
        chinese->setChecked(true);
    }
}

void VextraClient::UpdateLanguageCheck()
{
    CheckLanguageAction(ZRNInterface::language() == QLatin1String("CH") ? ActChinese : ActEnglish);
}

bool VextraClient::InitLanguage()
{
    const bool english = ZRNInterface::language() == QLatin1String("ENG");
    if (english)
        YdUtilInteface::RemoveTranslators();
    else
        YdUtilInteface::LoadTranslators();
    SysPort::Registry::SetValue(QString::fromLatin1(SysPort::kUninstallKey), QStringLiteral("Language"),
                                english ? QStringLiteral("English") : QStringLiteral("Chinese"));
    return true;
}

bool VextraClient::SwitchToEnglish()
{
    TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return InitLanguage();
}

bool VextraClient::SwitchToChinese()
{
    TVNCustom::setLanguage(TVNCustom::LanguageChinese);
    ZRNInterface::setLanguage(QStringLiteral("CH"));
    return InitLanguage();
}

void VextraClient::OpenUserManual()
{
    const QString folder = ZRNInterface::language() == QLatin1String("ENG")
        ? QStringLiteral("User_Manual_QX-Kavrin_English")
        : QStringLiteral("User_Manual_QX-Kavrin_Chinese");
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/%1/index.html").arg(folder);
    TVNCustomTest::OpenUrl(QUrl::fromLocalFile(path));
}

void VextraClient::ShowModifyPasswordDlg(QWidget* parent)
{
    ModifyPassword dialog(parent);
    if (connect(&dialog, &ModifyPassword::sigLogout, this, &VextraClient::OnSigLogOutCamera))
        dialog.exec();
}

void VextraClient::SwitchUserRole(QWidget* parent, int cameraIndex)
{
    SwitchUserRoleDlg dialog(cameraIndex, parent);
    if (!connect(&dialog, &SwitchUserRoleDlg::SigCurrentUserRoleLogout, this, &VextraClient::OnSigLogOutCamera)
        || !connect(this, &VextraClient::SigLogoutSuc, &dialog, &SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc)
        || !connect(&dialog, &SwitchUserRoleDlg::SigNewUserRoleLogin, this, &VextraClient::OnSigNewUserRoleLogin))
        return;
    if (dialog.exec() != 1)
        return;
    while (dialog.IsSwitching()) {
        if (!TVNCustomLoadingDialog::isLoading(0))
            TVNCustomLoadingDialog::showLoading(tr("Switching Role..."), 0);
        QCoreApplication::processEvents();
    }
    TVNCustomLoadingDialog::hideLoading(0);
}

void VextraClient::GetCameraResUsage()
{
    const int index = YdUtilInteface::GetCurrentCameraIndex();
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(index) : nullptr;
    if (device != nullptr) {
        auto read = [device](const char* feature) {
            IntValueInfo value;
            const bool ok = device->GetIntValue(feature, &value, true);
            return VextraClientRules::UsageValue(ok, value.nCurValue);
        };
        m_memUsage = read("OtDeviceMemUsage");
        m_mmzUsage = read("OtDeviceMmzUsage");
        m_cpuUsage = read("OtDeviceCpuUsage");
    }
    UpdateResUsageTexts();
    const QByteArray mem = (m_actMemUsage != nullptr ? m_actMemUsage->text() : QString()).toUtf8();
    const QByteArray mmz = (m_actMmzUsage != nullptr ? m_actMmzUsage->text() : QString()).toUtf8();
    QEB_LOG_Format(QEB_LOG_LEVEL_TRACK, kModule, "<%d>\t<%s>,Camera Usage : %s, %s", __LINE__,
                   "VextraClient::GetCameraResUsage", mem.constData(), mmz.constData());
}

void VextraClient::UpdateResUsageTexts()
{
    if (m_actMemUsage == nullptr || m_actMmzUsage == nullptr || m_actCpuUsage == nullptr)
        return;
    m_actMemUsage->setText(tr("Memory Usage: %1").arg(VextraClientRules::UsageShown(m_memUsage)));
    m_actMmzUsage->setText(tr("Smart Memory Usage: %1").arg(VextraClientRules::UsageShown(m_mmzUsage)));
    m_actCpuUsage->setText(tr("CPU Usage: %1").arg(VextraClientRules::UsageShown(m_cpuUsage)));
}

void VextraClient::UpdateResUsageVisible()
{
    if (m_resMenuBtn == nullptr)
        return;
    IYdDeviceControl* device = currentDevice();
    IntValueInfo value;
    m_resMenuBtn->setVisible(device != nullptr && device->GetIntValue("OtDeviceMemUsage", &value, true));
}

void VextraClient::OnUpdateResUsageTimeOut()
{
    GetCameraResUsage();
}

void VextraClient::OnMenuResUsageAboutToShow()
{
    GetCameraResUsage();
    if (m_resTimer != nullptr) {
        m_resTimer->start();
        m_resTimer->setInterval(1000);
    }
}

void VextraClient::OnMenuResUsageAboutToHide()
{
    if (m_resTimer != nullptr)
        m_resTimer->stop();
}

// --- texts ------------------------------------------------------------------------------------

QString VextraClient::ElideButtonText(const QFont& font, const QString& text) const
{
    const int width = VextraClientRules::ElideWidth(isMaximized(), ZRNInterface::language() == QLatin1String("ENG"));
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

void VextraClient::Retranslate()
{
    if (m_langMenu == nullptr)
        return;
    m_langMenu->setTitle(tr("Language"));
    if (m_actMemUsage == nullptr || m_actMmzUsage == nullptr || m_actCpuUsage == nullptr)
        return;
    UpdateResUsageTexts();
    if (m_actUserManual == nullptr || m_actSystemSettings == nullptr || m_actAbout == nullptr)
        return;
    m_actUserManual->setText(tr("User Manual"));
    m_actSystemSettings->setText(tr("System Settings"));
    m_actAbout->setText(tr("About"));

    if (m_btnCameraManagement == nullptr)
        return;
    m_btnCameraManagement->setToolTip(tr("Camera Management"));
    const struct
    {
        TVNCustomPushButton* button;
        QString text;
    } buttons[] = {
        {m_btnProject, tr("Project")},
        {m_btnCommunication, tr("Communication")},
        {m_btnCameraSettings, tr("Camera Settings")},
        {m_btnIOSettings, tr("IO Settings")},
        {m_btnOperation, tr("Operation Management")},
        {m_btnMonitoring, tr("Camera Monitoring")},
    };
    for (const auto& entry : buttons) {
        if (entry.button == nullptr)
            return;
        entry.button->setToolTip(entry.text);
        entry.button->setText(ElideButtonText(entry.button->font(), entry.text));
    }
    const struct
    {
        TVNCustomPushButton* button;
        QString text;
    } editButtons[] = {
        {m_btnExitEdit, tr("Exit Edit")},
        {m_btnSave, tr("Save")},
        {m_btnSaveAs, tr("Save As")},
    };
    for (const auto& entry : editButtons) {
        if (entry.button == nullptr)
            return;
        entry.button->setToolTip(entry.text);
        entry.button->setText(entry.text);
    }
    if (m_cameraCombo == nullptr)
        return;
    UpdateCameraComboText();
    if (m_emptyHint != nullptr)
        m_emptyHint->setText(QStringLiteral("<img src=\":/Client/AppIcon/logo80.png\"><br><br>%1<br>"
                                            "<span style=\"color:#7A818C;font-size:13px;\">%2</span>")
                                 .arg(tr("No camera is connected.").toHtmlEscaped(),
                                      tr("Use Camera Management to log in to a camera.").toHtmlEscaped()));
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->Retranslate();
    UpdateRoleIcon();
    if (m_actChangePassword == nullptr || m_actSwitchRole == nullptr || m_actRoleManagement == nullptr)
        return;
    m_actChangePassword->setText(tr("Change Password"));
    m_actSwitchRole->setText(tr("Switch Role"));
    m_actRoleManagement->setText(tr("Role Management"));
}

// --- events -------------------------------------------------------------------------------------

void VextraClient::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::WindowStateChange)
        Retranslate();
}

void VextraClient::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    TVNCustomMainWindow::showEvent(event);
}

bool VextraClient::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cTitleBar() && event->type() == QEvent::MouseButtonDblClick && m_toolButtonGroup != nullptr) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (QAbstractButton* button : m_toolButtonGroup->buttons()) {
                if (!button->isVisible())
                    continue;
                const QRect area(button->mapTo(cTitleBar(), QPoint(0, 0)), button->size());
                if (area.contains(mouse->pos())) {
                    event->accept();
                    return true;
                }
            }
        }
    }
    return TVNCustomMainWindow::eventFilter(watched, event);
}

void VextraClient::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    if (plugin == nullptr) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    if (plugin->IsSavingImage(-1)) {
        event->ignore();
        CSaveImageInfoDlg dialog(-1, this);
        dialog.exec();
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED, nullptr);
        return;
    }
    const QList<int> cameras = manager->GetDeviceIndexList();
    if (cameras.isEmpty()) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    const int answer = TVNCustomMessageBox::ask(this, QCoreApplication::translate("VextraClient", "Exit now?"),
                                                QCoreApplication::translate("VextraClient", "Prompt"), 3);
    if (answer != 1)
        return;
    DisableReducedImages();
    m_closing = true;
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout(cameras, tr("Logging out all cameras..."));
}

void VextraClient::DisableReducedImages()
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->SetReduceImage(false);
    }
}

void VextraClient::notify(int messageId, void* param)
{
    switch (messageId) {
    case YD_MSG_REQ_RUN_BASE_IMAGE:
    case YD_MSG_REQ_RUN_CAMERA_IMAGE:
    case YD_MSG_REQ_STOP_RUN:
        SetToolButtonsEnabled(true);
        break;
    case YD_MSG_REQ_RUN_CURRENT_MODULE:
        SetToolButtonsEnabled(false);
        break;
    case YD_MSG_REQ_LOGOUT_CURRENT_CAMERA:
        OnSigLogOutCamera();
        break;
    case YD_MSG_CAMERA_LOGGED_OUT:
        if (param != nullptr)
            OnSigLogout(*static_cast<int*>(param));
        break;
    case YD_MSG_SCHEME_SWITCH_STARTED: {
        if (param == nullptr)
            break;
        const int index = *static_cast<int*>(param);
        IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
        if (toolBox != nullptr && (index == -1 || index == YdUtilInteface::GetCurrentCameraIndex())) {
            toolBox->Reset();
            toolBox->Close();
        }
        break;
    }
    default:
        break;
    }
}

// --- current camera -------------------------------------------------------------------------------

void VextraClient::ShowLoginWindow()
{
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->RefreshDeviceList();
    m_loginWindow->exec();
}

void VextraClient::ShowRunPage(bool restoreRenderMode, bool stopOnCamera)
{
    if (m_central != nullptr)
        m_central->ShowRunPage(restoreRenderMode, stopOnCamera);
}

void VextraClient::OnSigLogin(int lDevID)
{
    SetCentralVisible(true);
    YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
    YdUtilInteface::SaveRenderMode();
    YdControlManager* manager = YdControlManager::Instance();
    const int previous = YdUtilInteface::GetCurrentCameraIndex();
    if (previous != -1) {
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_CHANGING, nullptr);
        ResetPlugins();
        if (IYdDeviceControl* old = manager != nullptr ? manager->GetDevice(previous) : nullptr) {
            old->RegisterMessageCallback(nullptr, nullptr);
            old->RegisterResultCallback(nullptr, nullptr);
        }
    }
    YdUtilInteface::SetCurrentCameraIndex(lDevID);
    if (IYdDeviceControl* device = currentDevice())
        m_currentSchemeName = device->GetCurrentSchemeName();
    UpdateRoleIcon();
    if (m_resMenuBtn != nullptr)
        m_resMenuBtn->setEnabled(true);
    UpdateResUsageVisible();
    InitPluginsForDevice();
    RegisterDeviceCallbacks();
    ShowRunPage(false, true);
    int index = lDevID;
    YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
    RefreshCameraCombo();
    if (m_schemeManager != nullptr)
        m_schemeManager->RefreshSchemeList();
    if (YdUtilInteface::GetLoginRole(lDevID) == USER_ROLE_OPERATOR)
        OnMultiCameraClicked();
}

void VextraClient::OnSigLogout(int lDevID)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    if (lDevID == YdUtilInteface::GetCurrentCameraIndex()) {
        if (m_resMenuBtn != nullptr)
            m_resMenuBtn->setEnabled(false);
        UpdateResUsageVisible();
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
        SetCentralVisible(false);
        ResetPlugins();
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        YdUtilInteface::SaveRenderMode();
        YdUtilInteface::SetCurrentCameraIndex(-1);
        ShowRunPage(false, true);
    }
    manager->RemoveDevice(lDevID);
    UpdateRoleIcon();
    if (m_closing && manager->GetDeviceIndexList().isEmpty()) {
        close();
        return;
    }
    RefreshCameraCombo();
    emit SigLogoutSuc(lDevID);
}

void VextraClient::OnSigLogOutCamera()
{
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout({YdUtilInteface::GetCurrentCameraIndex()}, tr("Logging out..."));
}

void VextraClient::RefreshCameraCombo()
{
    if (m_cameraCombo == nullptr)
        return;
    disconnect(m_cameraCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCameraComboChanged(int)));
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    m_cameraCombo->clear();
    int selected = -1;
    const int current = YdUtilInteface::GetCurrentCameraIndex();
    for (int index : manager->GetDeviceIndexList()) {
        IYdDeviceControl* device = manager->GetDevice(index);
        if (device == nullptr)
            continue;
        if (index == current)
            selected = m_cameraCombo->count();
        m_cameraCombo->addItem(QIcon(), device->GetDisplayName(), index);
    }
    m_cameraCombo->setCurrentIndex(selected);
    SetToolButtonsEnabled(selected != -1);
    UpdateCameraComboText();
    connect(m_cameraCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCameraComboChanged(int)));
}

void VextraClient::UpdateCameraComboText()
{
    if (m_cameraCombo == nullptr)
        return;
    if (m_cameraCombo->count() == 0)
        m_cameraCombo->cSetCustomDisplayText(tr("Not Connect Camera"));
    else if (m_cameraCombo->currentIndex() < 0)
        m_cameraCombo->cSetCustomDisplayText(tr("Please Select"));
    else
        m_cameraCombo->cSetCustomDisplayText(QString());
}

void VextraClient::OnCameraComboChanged(int nIndex)
{
    if (m_cameraCombo == nullptr || nIndex < 0)
        return;
    const int camera = m_cameraCombo->itemData(nIndex).toInt();
    TVNCustomLoadingDialog::showLoading(tr("Switching camera..."), 0);
    QCoreApplication::processEvents();
    QFuture<void> future = m_multiClient != nullptr ? m_multiClient->StartExecCameraRunStateProc({camera})
                                                    : QFuture<void>();
    if (camera != YdUtilInteface::GetCurrentCameraIndex())
        OnSigLogin(camera);
    while (future.isRunning()) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    TVNCustomLoadingDialog::hideLoading(0);
}

void VextraClient::InitPluginsForDevice()
{
    IYdDeviceControl* device = currentDevice();
    if (device == nullptr)
        return;
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->SetDevice(device);
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->SetDevice(device);
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
        baseImage->SetDevice(device);
    YdUtilInteface::SetCurrentDeviceModelType(device->GetDeviceModelType());
}

void VextraClient::ResetPlugins()
{
    if (currentDevice() == nullptr)
        return;
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface()) {
        toolBox->Reset();
        toolBox->Close();
        toolBox->SetDevice(nullptr);
    }
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface()) {
        camSetting->Reset();
        camSetting->SetDevice(nullptr);
    }
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface()) {
        baseImage->Reset();
        baseImage->SetDevice(nullptr);
    }
}

void VextraClient::RegisterDeviceCallbacks()
{
    IYdDeviceControl* device = currentDevice();
    if (device == nullptr || m_central == nullptr)
        return;
    device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
}

void VextraClient::OnMultiCameraClicked()
{
    YdUtilInteface::SetMultiCameraMode(1);
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->Close();
    if (m_multiClient != nullptr)
        m_multiClient->ResetWindowDivision();
    hide();
    if (YdControlManager::Instance() == nullptr || m_multiClient == nullptr)
        return;
    IYdDeviceControl* device = currentDevice();
    m_schemeNameAtMonitorEntry = device != nullptr ? device->GetCurrentSchemeName() : QString();
    m_multiClient->SetCurrentCameraID(YdUtilInteface::GetCurrentCameraIndex());
#ifdef QXK_HAVE_LOCAL_CFG
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg != nullptr && cfg->GetMaxWindow())
        m_multiClient->cShowMaximized();
    else
        m_multiClient->show();
#else
    m_multiClient->show();
#endif
    m_multiClient->StartupRunMonitor();
}

void VextraClient::OnMultiClientClosed()
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr || m_multiClient == nullptr)
        return;
    const int camera = m_multiClient->GetReturnCameraID();
    show();
    UpdateLanguageCheck();
    YdUtilInteface::SetMultiCameraMode(0);
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
    }
    RefreshCameraCombo();
    if (camera != YdUtilInteface::GetCurrentCameraIndex() && camera != -1)
        OnSigLogin(camera);
    YdListenManager::Instance()->Broadcast(YD_MSG_MULTI_CLIENT_CLOSED, nullptr);
    UpdateRoleIcon();
}

void VextraClient::OnSigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo)
{
    Q_UNUSED(nUserRole);
    Q_UNUSED(strCode);
    Q_UNUSED(stDeviceInfo);
}

// --- handlers whose pages are not built yet ------------------------------------------------------

void VextraClient::OnApplicationStateChange(Qt::ApplicationState state) { Q_UNUSED(state); }
void VextraClient::OnDesktopResolutionChange() {}
void VextraClient::OnBtnReturn() {}
void VextraClient::OnSigEditVisible(bool bVisible) { Q_UNUSED(bVisible); }
void VextraClient::OnBtnRename() {}
void VextraClient::OnBtnSave() {}
void VextraClient::OnBtnSaveAs() {}
void VextraClient::OnSigCreateScheme() {}
void VextraClient::OnSigEditScheme() {}
void VextraClient::OnSigUpdateRunInfo() {}
void VextraClient::OnSigRunScheme() {}
void VextraClient::OnSigSwitchScheme(bool bIsNeedEdit) { Q_UNUSED(bIsNeedEdit); }
void VextraClient::OnSigAsyncProgress(qint64 nProgress) { Q_UNUSED(nProgress); }
void VextraClient::OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult)
{
    Q_UNUSED(nThreadType);
    Q_UNUSED(strInfo);
    Q_UNUSED(bResult);
}
void VextraClient::OnSchemeSwitching() {}
void VextraClient::OnSchemeSwitched(bool bOK) { Q_UNUSED(bOK); }
void VextraClient::OnSigTestImageEnd() {}
void VextraClient::OnSigIOSetting() {}
void VextraClient::OnUpdateScheme() {}
void VextraClient::OnSaveScheme(bool bUpdateShemeList) { Q_UNUSED(bUpdateShemeList); }
void VextraClient::OnSigShowIOSettingsWidget(int nIndex) { Q_UNUSED(nIndex); }

void VextraClient::OnCameraExceptionDisconnect(int nCameraID)
{
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout({nCameraID}, tr("%1 : the camera is offline.").arg(m_loginWindow->GetCameraName(nCameraID)));
}

void VextraClient::OnUpdateCommunication()
{
    CommunicationSettingDlg dialog(this);
    dialog.close();
}

// Plug-in threads: only queued signals reach the window.
void VextraClient::OnImageCallBack(const QString* path, QImage* image, const SOLUTION_RESULT* result, int flag)
{
    Q_UNUSED(path);
    Q_UNUSED(image);
    Q_UNUSED(result);
    Q_UNUSED(flag);
}

void VextraClient::OnCameraDisconnectCallBack(int msgType, int deviceIndex, void* user)
{
    if (msgType != YD_EXCEPTION_DISCONNECTED || user == nullptr)
        return;
    QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, kModule, "<%d>\t<%s>,ExceptionCallBack, Camera Disconnect", __LINE__,
                   "VextraClient::OnCameraDisconnectCallBack");
    emit static_cast<VextraClient*>(user)->SigDisconnect(deviceIndex);
}

void VextraClient::OnCamSettingCallBack(int action, void* data, void* user)
{
    Q_UNUSED(data);
    if (action == 0 && user != nullptr)
        emit static_cast<VextraClient*>(user)->SigIOSetting();
}

void VextraClient::OnIOSettingValueCallBack(int kind, QString feature, int value, void* user)
{
    Q_UNUSED(kind);
    Q_UNUSED(feature);
    Q_UNUSED(value);
    Q_UNUSED(user);
}
