// The main window's title bar: camera combo, tool buttons, the edit-page title and role gating.
#include "VextraClient.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <new>

#include "CameraSettings.h"
#include "CommunicationSettingDlg.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "SchemeManagerWidget.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMenu.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "UntitledScheme.h"
#include "VextraClientRules.h"
#include "YdControlManager.h"
#include "YdIOSettingInterface.h"
#include "YdLabelEdit.h"
#include "YdLoginOptWidget.h"
#include "YdPluginPath.h"
#include "YdRunningMgrWindow.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

// Loads the four state icons of a kit button through ClientIcon. Normal goes to state 0, hover to
// 1, pressed to 2 and disabled to 3, the same indices the font colours use in
// AddTitleBarToolButton. A null disabled name leaves state 3 untouched, so buttons such as camera
// management and rename pass nullptr.
void VextraClient::SetButtonIcons(TVNCustomPushButton* button, const char* normal, const char* pressed,
                                  const char* hover, const char* disabled)
{
    // A null button is tolerated so callers can hand over the result of AddTitleBarToolButton
    // unchecked, as InitTitleBar does for m_btnProject before testing it.
    if (button == nullptr)
        return;
    button->cSetIcon(ClientIcon(normal), 0);
    button->cSetIcon(ClientIcon(pressed), 2);
    button->cSetIcon(ClientIcon(hover), 1);
    if (disabled != nullptr)
        button->cSetIcon(ClientIcon(disabled), 3);
}

// Asks the bar for a new tool button with the given spacing and styles it for the main window's
// tool row. It returns nullptr when the bar gives no button, so each caller checks before adding
// it to the button group.
TVNCustomPushButton* VextraClient::AddTitleBarToolButton(TVNCustomTitleBar* titleBar, int spacing)
{
    TVNCustomPushButton* button = titleBar->cAddToolButton(true, spacing);
    if (button == nullptr)
        return nullptr;
    button->setIconSize(QSize(32, 32));
    button->setFocusPolicy(Qt::NoFocus);
    button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Default"), 0);
    // Pressed (2) and hover (1) share one highlight colour; default (0) and disabled (3) take
    // named theme colours.
    button->cSetFontColor(QStringLiteral("#447FE2"), 2);
    button->cSetFontColor(QStringLiteral("#447FE2"), 1);
    button->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_BtnText_Disable"), 3);
    // The kit font is set for state 0 only.
    button->cSetFont(ToolButtonFont(), 0);
    // The texts are elided with this font before the style reaches the button.
    button->setFont(ToolButtonFont());
    button->cSetControlClickEvent(true);
    button->cSetBackgroundColor(QStringLiteral("transparent"), 0);
    // Room for the longest English name in the fonts a Linux desktop has (wider than the
    // family the windows were laid out for); FitTitleBar drops the names when space runs out.
    button->setMaximumWidth(240);
    return button;
}

// Builds the title bar. It places the camera combo, then the camera-management button, a
// separator, and the project button. Next come the communication, camera, IO and operation
// buttons, another separator, and the monitoring button. Every button joins m_toolButtonGroup
// under the Btn id that OnSigToolBarBtnClicked switches on. It then assembles the edit-page title
// widget. It returns false at the first failed allocation or kit call, keeping members created so
// far; a failed button inside the loops is only skipped.
bool VextraClient::InitTitleBar()
{
    TVNCustomTitleBar* bar = cTitleBar();
    if (bar == nullptr)
        return false;
    // Both allocations are nothrow and are checked together before either is used.
    m_editTitleLayout = new (std::nothrow) QHBoxLayout();
    // The group is parented to the window, so Qt deletes it with the window.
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
    // Until something else sets it, the current scheme name is the value of
    // UntitledScheme::CameraName().
    m_currentSchemeName = UntitledScheme::CameraName();
    bar->cSetFontSize(18, 0);
    m_cameraCombo->setFixedSize(175, 32);
    m_cameraCombo->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_CameraComboText_Default"), 0);
    m_cameraCombo->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_TitleBar_CameraComboText_Disable"), 3);
    m_cameraCombo->cSetBorderWidth(0, TVNCustom::EdgeAll, 0);
    m_cameraCombo->cSetBorderRadius(0, TVNCustom::CornerAll, 0);
    m_cameraCombo->cSetBorderColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_Camera_Combo_Boder"),
                                   TVNCustom::EdgeAll, 0);
    m_cameraCombo->cSetBackgroundColor(QStringLiteral("#1C2B44"), 0);

    const QFont editFont = ToolButtonFont();

    // The combo gets its own zero-margin host widget from the bar, so it sits in the tool zone
    // beside the buttons.
    QWidget* comboArea = bar->cAddToolWidget(true, 0);
    if (comboArea == nullptr)
        return false;
    auto* comboLayout = new QHBoxLayout(comboArea);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->addWidget(m_cameraCombo);

    // Spacing 16 here against 28 for most later buttons.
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
        // The line is moved only when the host of `after` has a QBoxLayout and differs from the
        // line's current parent. With a null `after` or a host without a box layout, the line
        // stays where the kit put it.
        QWidget* zoneHost = after != nullptr ? after->parentWidget() : nullptr;
        auto* zone = zoneHost != nullptr ? qobject_cast<QBoxLayout*>(zoneHost->layout()) : nullptr;
        if (zone != nullptr && zoneHost != line->parentWidget()) {
            line->setParent(zoneHost);
            zone->addSpacing(8);
            zone->addWidget(line);
            line->show();
        }
    };
    // First separator, between the camera-management button and the project button.
    addSeparator(m_btnCameraManagement);

    m_btnProject = AddTitleBarToolButton(bar, 28);
    SetButtonIcons(m_btnProject, "ic_programme_noamal.png", "ic_programme_sel.png", "ic_programme_sel.png",
                   "ic_programme_disable.png");
    if (m_btnProject != nullptr)
        m_toolButtonGroup->addButton(m_btnProject, BtnProject);

    // Loaded before the settings buttons exist. m_ioSetting stays null when the plugin or its
    // interface is missing, and then the IO and camera settings clicks do nothing.
    LoadIOSettingPlugin();

    // The row holds the member's address, so the loop writes each created button back into its
    // member.
    struct ToolButtonDef
    {
        TVNCustomPushButton** button;
        int id;
        int spacing;
        const char* name;
        const char* icons[4];
    };
    // Operation uses spacing 16; the other three use 28.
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
        // A failed button leaves its member null. SetToolButtonsEnabled, UpdateRoleIcon and
        // FitTitleBar test those members before use.
        if (*def.button == nullptr)
            continue;
        (*def.button)->setObjectName(QString::fromLatin1(def.name));
        SetButtonIcons(*def.button, def.icons[0], def.icons[1], def.icons[2], def.icons[3]);
        m_toolButtonGroup->addButton(*def.button, def.id);
    }
    // Second separator, between the operation and monitoring buttons.
    addSeparator(m_btnOperation);
    m_btnMonitoring = AddTitleBarToolButton(bar, 16);
    if (m_btnMonitoring != nullptr) {
        m_btnMonitoring->setObjectName(QStringLiteral("MulitCamera"));
        SetButtonIcons(m_btnMonitoring, "ic_monitor_normal.png", "ic_monitor_click.png", "ic_monitor_click.png",
                       "ic_monitor_disable.png");
        m_toolButtonGroup->addButton(m_btnMonitoring, BtnMonitoring);
    }
    // The window filters the bar's resize and double-click events; see eventFilter.
    bar->installEventFilter(this);

    // The edit-page widgets are parented to the window and checked as a group; on failure, the
    // ones that were made stay owned by the window.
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

    // Unlike ToolButtonDef, this holds the button pointer itself, since the edit buttons already
    // exist.
    struct EditButtonDef
    {
        TVNCustomPushButton* button;
        int width;
        const char* icons[4];
    };
    // Exit and save-as are 100 wide, save is 80; all are 32 high.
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
    // Of the edit buttons, only exit gets the control-click setting.
    m_btnExitEdit->cSetControlClickEvent(true);
    SetButtonIcons(m_btnRename, "icon_edit_normal.png", "icon_edit_click.png", "icon_edit_click.png", nullptr);
    m_btnRename->setIconSize(QSize(32, 32));
    m_btnRename->setFixedSize(32, 32);
    m_btnRename->setFocusPolicy(Qt::NoFocus);
    m_schemeNameEdit->cSetFontSize(22, 0);
    m_schemeNameEdit->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MainWindow_SchemeName_Text"), 0);
    // The name starts empty with its edit box hidden and a 250-wide label.
    m_schemeNameEdit->SetText(QString());
    m_schemeNameEdit->SetEditVisible(false);
    m_schemeNameEdit->SetLabelWidth(250);

    m_editTitleWidget = bar->cAddCustomWidget();
    if (m_editTitleWidget == nullptr)
        return false;
    bar->cSetCustomTitleWidgetVisible(m_editTitleWidget, true);
    m_editTitleWidget->setStyleSheet(QStringLiteral(".QWidget{background-color:transparent;}"));
    m_editTitleLayout->setContentsMargins(0, 0, 0, 0);
    // Exit, save and save-as sit at the left. The two stretches share the remaining space,
    // centring the scheme name and rename button in it.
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

// Loads the YdIOSetting plugin by name and interface id. qobject_cast yields null when the root
// object does not implement YdIOSettingInterface.
void VextraClient::LoadIOSettingPlugin()
{
    QObject* root = Yd::LoadPlugin(QStringLiteral("YdIOSetting"), YdIOSettingInterface_iid);
    m_ioSetting = root != nullptr ? qobject_cast<YdIOSettingInterface*>(root) : nullptr;
    if (m_ioSetting == nullptr)
        return;
    // The plugin starts with no device and a hidden page; a settings dialog hosts the page later.
    // Callbacks reach OnIOSettingValueCallBack with this window as context.
    m_ioSetting->SetDevice(nullptr);
    if (QWidget* page = m_ioSetting->GetWidget())
        page->hide();
    m_ioSetting->RegisterCallback(&VextraClient::OnIOSettingValueCallBack, this);
}

// Returns null when the group was never created, when no button has that id, or when the button is
// not a TVNCustomPushButton.
TVNCustomPushButton* VextraClient::ToolButton(int id) const
{
    return m_toolButtonGroup != nullptr ? qobject_cast<TVNCustomPushButton*>(m_toolButtonGroup->button(id))
                                        : nullptr;
}

// Enables or disables the tool row. The early returns give partial updates: with the project
// button present but a settings button missing, the operation button and combo are left unchanged.
void VextraClient::SetToolButtonsEnabled(bool on)
{
    const int role = YdUtilInteface::GetLoginRole(-1);
    if (m_editTitleWidget == nullptr || m_btnProject == nullptr)
        return;
    m_editTitleWidget->setEnabled(on);
    m_btnProject->setEnabled(on);
    if (m_btnCommunication == nullptr || m_btnCameraSettings == nullptr || m_btnIOSettings == nullptr)
        return;
    // GatedButtons decides the three settings buttons from the role, `on` and a rights check
    // against the current camera (-1).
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

// Rebuilds the role button, its menu and the settings-button gates for the logged-in role on the
// window's camera.
void VextraClient::UpdateRoleIcon()
{
    if (m_roleMenuBtn == nullptr || m_roleMenu == nullptr || m_btnCommunication == nullptr
        || m_btnCameraSettings == nullptr || m_btnIOSettings == nullptr)
        return;
    // The role button's width changes what else fits beside it.
    const auto refit = qScopeGuard([this] { FitTitleBar(); });
    // Hidden and emptied first, so any early return leaves the role button hidden with an empty
    // menu.
    m_roleMenuBtn->hide();
    m_roleMenu->clear();
    // The window's camera by its index: while the monitor is up, "the current camera" (-1) means
    // none, and a language switch made there would leave this button hidden and its name unset.
    const int camera = YdUtilInteface::GetCurrentCameraIndex();
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = camera < 0 || manager == nullptr ? nullptr : manager->GetDevice(camera);
    if (device == nullptr || device->GetLoginRoleName().isEmpty())
        return;
    // With a role outside the four cases below, the function returns with these three buttons left
    // enabled.
    m_btnCommunication->setEnabled(true);
    m_btnCameraSettings->setEnabled(true);
    m_btnIOSettings->setEnabled(true);

    const int role = YdUtilInteface::GetLoginRole(camera);
    QString text;
    const char* iconName = nullptr;
    // Each role sets its text, icon and menu. Admin gets password change, role switch and role
    // management; the other roles only get role switch.
    switch (role) {
    case USER_ROLE_ADMIN:
        text = YdLoginOptWidget::GetRoleText(role);
        iconName = "icon_guanliyuan.png";
        m_roleMenu->addAction(m_actChangePassword);
        m_roleMenu->addAction(m_actSwitchRole);
        m_roleMenu->addAction(m_actRoleManagement);
        break;
    case USER_ROLE_TECHNICIAN:
        text = YdLoginOptWidget::GetRoleText(role);
        iconName = "icon_jishuyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    case USER_ROLE_MAINTAIN:
        text = YdLoginOptWidget::GetRoleText(role);
        iconName = "icon_weixiuyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    case USER_ROLE_OPERATOR:
        text = YdLoginOptWidget::GetRoleText(role);
        iconName = "icon_caozuoyuan.png";
        m_roleMenu->addAction(m_actSwitchRole);
        break;
    default:
        return;
    }
    // The gates here use `on` = true and rights checked for this camera index instead of -1.
    const VextraClientRules::Gates gates = VextraClientRules::GatedButtons(
        role, true, [camera](int right) { return YdUtilInteface::IsFunctionAllowed(right, camera); });
    m_btnCommunication->setEnabled(gates.communication);
    m_btnCameraSettings->setEnabled(gates.cameraSettings);
    m_btnIOSettings->setEnabled(gates.ioSettings);
    // Kept so FitTitleBar's showRole can put the text back after dropping it.
    m_roleText = text;
    m_roleMenuBtn->setText(text);
    m_roleMenuBtn->setToolTip(text);
    m_roleMenuBtn->setIcon(QIcon(ClientIcon(iconName)));
    m_roleMenuBtn->show();
    // Switch role shows only when some role is switchable for the current camera index.
    if (m_actSwitchRole != nullptr)
        m_actSwitchRole->setVisible(!YdUtilInteface::GetSwitchableRoles(YdUtilInteface::GetCurrentCameraIndex()).isEmpty());
}

// Dispatches a tool-button click by its group id; ids outside 0..ToolButtonCount-1 are ignored.
void VextraClient::OnSigToolBarBtnClicked(int nIndex)
{
    if (nIndex < 0 || nIndex >= ToolButtonCount)
        return;
    // Shows the prompt and returns true for a virtual camera, so the caller abandons the click.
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
        // The list is refreshed before the modal dialog opens, so it shows the current schemes.
        if (m_schemeManager != nullptr) {
            m_schemeManager->RefreshSchemeList();
            m_schemeManager->exec();
        }
        break;
    case BtnIOSettings: {
        IYdDeviceControl* device = CurrentDevice();
        if (device == nullptr || refuseVirtual(device) || m_ioSetting == nullptr)
            break;
        // When InitIOSettingWidget fails, m_ioPageWidget keeps its earlier value, which IOSettings
        // then receives.
        if (InitIOSettingWidget())
            m_ioPageWidget = m_ioSetting->GetWidget();
        // the dialog deletes itself when it closes; it keeps to the camera current now
        m_lastIOSettings = new IOSettings(m_ioPageWidget, this, m_ioCamera.Index());
        m_lastIOSettings->exec();
        // The dialog deletes itself on close, so the pointer is cleared right after exec.
        m_lastIOSettings = nullptr;
        if (m_ioPageWidget != nullptr)
            m_ioSetting->Refresh();
        RefreshCameraCombo();
        break;
    }
    case BtnCommunication: {
        IYdDeviceControl* device = CurrentDevice();
        if (device == nullptr || refuseVirtual(device))
            break;
        // The dialog lives on the stack and is destroyed when the case ends.
        CommunicationSettingDlg dialog(this);
        dialog.exec();
        break;
    }
    case BtnCameraSettings: {
        IYdDeviceControl* device = CurrentDevice();
        if (device == nullptr || refuseVirtual(device) || m_ioSetting == nullptr)
            break;
        // A null page is passed on when InitIOSettingWidget fails; the plugin is then not
        // refreshed afterwards.
        QWidget* page = InitIOSettingWidget() ? m_ioSetting->GetWidget() : nullptr;
        CameraSettings dialog(page, this);
        // The IO page shows the lines of the imported package, not the ones read before.
        connect(&dialog, &CameraSettings::SigSettingsImported, this, [this]() { RefreshIOSetting(); });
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
    // Camera management opens the login window.
    case BtnCameraManagement:
        ShowLoginWindow();
        break;
    default:
        break;
    }
}

// Steps through ever more compact title-bar variants, stopping at the first whose minimum width
// fits the bar and whose names are not clipped.
void VextraClient::FitTitleBar()
{
    TVNCustomTitleBar* bar = cTitleBar();
    // m_fittingTitleBar makes a call that arrives during a fit return at once, for instance a bar
    // resize reaching eventFilter while texts change.
    if (m_fittingTitleBar || bar == nullptr || bar->layout() == nullptr || m_btnProject == nullptr)
        return;
    TVNCustomPushButton* const buttons[] = {m_btnProject,  m_btnCommunication, m_btnCameraSettings,
                                            m_btnIOSettings, m_btnOperation,     m_btnMonitoring};
    // All six tool buttons are required; with any missing, nothing is fitted.
    for (TVNCustomPushButton* button : buttons)
        if (button == nullptr)
            return;
    m_fittingTitleBar = true;
    QWidget* toolZone = m_btnProject->parentWidget();
    // Each spacer in the tool zone is recorded once, on the first call, with its width then, so
    // compact(false) can restore it.
    if (m_titleSpacings.isEmpty() && toolZone->layout() != nullptr) {
        QLayout* zone = toolZone->layout();
        for (int i = 0; i < zone->count(); ++i)
            if (QSpacerItem* spacer = zone->itemAt(i)->spacerItem())
                m_titleSpacings << qMakePair(spacer, spacer->sizeHint().width());
    }
    // The names are shown whole or not at all (the icon, with the name as tool tip): a cut name
    // ("Operation…", "Camera…") leaves the user guessing which button is which.
    enum Names { NamesWhole, NamesNone };
    enum Role { RoleWhole, RoleNone };
    auto showNames = [&buttons](Names names) {
        for (TVNCustomPushButton* button : buttons)
            button->setText(names == NamesWhole ? button->toolTip() : QString());
    };
    auto compact = [this](bool on) {
        for (const auto& spacing : qAsConst(m_titleSpacings))
            spacing.first->changeSize(on ? qMin(spacing.second, 8) : spacing.second, 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum);
    };
    auto showRole = [this](Role role) {
        if (m_roleMenuBtn != nullptr)
            m_roleMenuBtn->setText(role == RoleWhole ? m_roleText : QString());
    };
    // A button asking for more than its maximum width would clip its name.
    auto namesClipped = [&buttons]() {
        for (TVNCustomPushButton* button : buttons)
            if (!button->text().isEmpty() && button->sizeHint().width() > button->maximumWidth())
                return true;
        return false;
    };
    // Invalidates the tool zone, the role button's host and the bar layout so minimumSize reflects
    // the texts just set, then returns the bar's minimum width.
    auto needed = [bar, toolZone, this]() {
        for (QWidget* host : {toolZone, m_roleMenuBtn != nullptr ? m_roleMenuBtn->parentWidget() : nullptr}) {
            if (host != nullptr && host->layout() != nullptr) {
                host->layout()->invalidate();
                host->updateGeometry();
            }
        }
        bar->layout()->invalidate();
        return bar->layout()->minimumSize().width();
    };
    // The role's icon tells who is logged in (its name is the tool tip), so its name goes
    // before the buttons' names.
    const struct
    {
        Names names;
        bool compact;
        Role role;
    } levels[] = {{NamesWhole, false, RoleWhole}, {NamesWhole, true, RoleWhole}, {NamesWhole, true, RoleNone},
                  {NamesNone, true, RoleWhole},   {NamesNone, true, RoleNone}};
    for (const auto& level : levels) {
        showNames(level.names);
        compact(level.compact);
        showRole(level.role);
        if (!namesClipped() && needed() <= bar->width())
            break;
    }
    // Cleared only here; the early returns above happen before it is set.
    m_fittingTitleBar = false;
}

// Refits the bar on resize, shows waiting prompts once the login window hides, and swallows left
// double-clicks on visible tool buttons.
bool VextraClient::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cTitleBar() && event->type() == QEvent::Resize)
        FitTitleBar();
    // singleShot(0) runs ShowWaitingPrompts from the event loop, after the hide has been handled.
    if (watched == m_loginWindow && event->type() == QEvent::Hide && !m_waitingPrompts.isEmpty())
        QTimer::singleShot(0, this, &VextraClient::ShowWaitingPrompts);
    // A left double-click landing on a visible tool button is consumed by returning true, so the
    // title bar never receives it; clicks elsewhere go to the base filter.
    if (watched == cTitleBar() && event->type() == QEvent::MouseButtonDblClick && m_toolButtonGroup != nullptr) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (QAbstractButton* button : m_toolButtonGroup->buttons()) {
                if (!button->isVisible())
                    continue;
                // Maps the button into title-bar coordinates, matching mouse->pos(), which is
                // relative to the watched title bar.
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
