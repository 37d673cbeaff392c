// The main window's menus: user role, resource usage and "more" (language, manual, settings).
#include "VextraClient.h"

#include <QAction>
#include <QUrl>
#include <new>

#include "ClientLanguage.h"
#include "ClientMoreMenu.h"
#include "IYdDeviceControl.h"
#include "ModifyPassword.h"
#include "QAboutDlg.h"
#include "QebLog.h"
#include "Registry.h"
#include "RoleManageDlg.h"
#include "SwitchUserRoleDlg.h"
#include "SystemSettingDlg.h"
#include "TVNCustom.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClientRules.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

// Builds the role, resource-usage and "more" menus with a language submenu on the title bar. It
// returns false if the action group, the title bar, any menu or any action cannot be made.
// Anything created before a failure stays parented to this window.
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
    // A null button still leaves the menu in place; only the button's setup is skipped.
    m_roleMenuBtn = bar->cAddMenu(m_roleMenu, QString());
    if (m_roleMenuBtn != nullptr) {
        m_roleMenuBtn->setObjectName(QStringLiteral("UserRole"));
        m_roleMenuBtn->setIconSize(QSize(24, 24));
        // Starts hidden; nothing in this file shows it again.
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
        // Background images by state, following their names: 0 normal, 1 hover, 2 click, 3
        // disable.
        m_resMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_data_normal.png"), 0);
        m_resMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_data_click.png"), 2);
        m_resMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_data_hover.png"), 1);
        m_resMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_data_disable.png"), 3);
        m_resMenuBtn->setEnabled(false);
        // Hidden at start; UpdateResUsageVisible shows it once the current device answers the
        // memory-usage read.
        m_resMenuBtn->hide();
    }
    bar->cSetMenuPosition(Qt::AlignRight);
    // Hooks of the client's style description for the main window's own bar and menus.
    bar->setProperty("clientMain", true);
    // Unpolish and polish re-apply the style so selectors on the new property take effect now
    // rather than at the next polish.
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
        m_moreMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_more_normal.png"), 0);
        m_moreMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_more_click.png"), 2);
        m_moreMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_more_hover.png"), 1);
        m_moreMenuBtn->cSetBackgroundImage(ClientIcon("ic_topbar_more_disable.png"), 3);
    }

    // A nonzero data joins m_actionGroup, so OnMenuActionTriggered and FindMenuAction can reach
    // the action by its id. Data 0, used for the usage entries, makes a display-only entry. A
    // failed allocation yields null.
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
    // The first texts carry the raw field values; UpdateResUsageTexts later rewrites them with the
    // "%" form.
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
    // The language names stay untranslated so each reads in its own language.
    m_actChinese = makeAction(ActChinese, QString::fromUtf8("简体中文"), "ChsAction", m_langMenu);
    if (m_actEnglish == nullptr || m_actChinese == nullptr)
        return false;
    // Both language actions were checked for null just above because setCheckable would
    // dereference them.
    m_actEnglish->setCheckable(true);
    m_actChinese->setCheckable(true);
    m_actUserManual = makeAction(ActUserManual, tr("User Manual"), "UserManualAction", m_moreMenu);
    m_actSystemSettings = makeAction(ActSystemSettings, tr("System Settings"), "SystemSettingAction", m_moreMenu);
    m_actAbout = makeAction(ActAbout, tr("About"), "AboutAction", m_moreMenu);
    // True only when every other action was created as well.
    return m_actChangePassword != nullptr && m_actSwitchRole != nullptr && m_actRoleManagement != nullptr
        && m_actMemUsage != nullptr && m_actMmzUsage != nullptr && m_actCpuUsage != nullptr
        && m_actUserManual != nullptr && m_actSystemSettings != nullptr && m_actAbout != nullptr;
}

QAction* VextraClient::FindMenuAction(int id) const
{
    // Only actions in m_actionGroup, meaning those with nonzero data, can be found.
    return ClientLanguage::FindAction(m_actionGroup, id);
}

void VextraClient::OnMenuActionTriggered(QAction* pAction)
{
    if (pAction == nullptr)
        return;
    const int data = pAction->data().toInt();
    // Ids that ClientMoreMenu handles skip the switch below. Either way the language check marks
    // are brought in line with the id.
    if (ClientMoreMenu::Handle(data, this)) {
        CheckLanguageAction(data);
        return;
    }
    switch (data) {
    case ActChangePassword:
        ShowModifyPasswordDlg(this);
        break;
    case ActSwitchRole:
        SwitchUserRole(this, YdUtilInteface::GetCurrentCameraIndex());
        break;
    case ActRoleManagement: {
        RoleManageDlg dialog(this);
        dialog.exec();
        // The role icon is updated only after the modal dialog closes, when roles may have
        // changed.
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
    ClientLanguage::Check(m_actionGroup, data, ActEnglish, ActChinese);
}

void VextraClient::UpdateLanguageCheck()
{
    ClientLanguage::CheckCurrent(m_actionGroup, ActEnglish, ActChinese);
}

bool VextraClient::InitLanguage()
{
    // The language is read before the translators are applied. Anything other than "ENG" is
    // recorded as "Chinese" in the registry.
    const bool english = ZRNInterface::language() == QLatin1String("ENG");
    ClientLanguage::ApplyTranslators();
    SysPort::Registry::SetValue(QString::fromLatin1(SysPort::kUninstallKey), QStringLiteral("Language"),
                                english ? QStringLiteral("English") : QStringLiteral("Chinese"));
    return true;
}

void VextraClient::ShowModifyPasswordDlg(QWidget* parent)
{
    ModifyPassword dialog(parent);
    // The login that ends is that of the camera whose password changed, whatever is current now.
    const int camera = dialog.CameraIndex();
    // The dialog opens only if the logout connection was made. A negative camera index makes the
    // logout a no-op.
    if (connect(&dialog, &ModifyPassword::sigLogout, this, [this, camera] {
            if (m_loginWindow != nullptr && camera >= 0)
                m_loginWindow->StartLogout({camera}, tr("Logging out..."));
        }))
        dialog.exec();
}

void VextraClient::SwitchUserRole(QWidget* parent, int cameraIndex)
{
    SwitchUserRoleDlg dialog(cameraIndex, parent);
    // All three connections are needed: one missing returns without showing the dialog.
    if (!connect(&dialog, &SwitchUserRoleDlg::SigCurrentUserRoleLogout, this, &VextraClient::OnSigLogOutCamera)
        || !connect(this, &VextraClient::SigLogoutSuc, &dialog, &SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc)
        || !connect(&dialog, &SwitchUserRoleDlg::SigNewUserRoleLogin, this, &VextraClient::OnSigNewUserRoleLogin))
        return;
    // The wait runs only after an accepted dialog (exec returns 1). It gets the login thread when
    // the login window and its option widget exist, and null otherwise.
    if (dialog.exec() != 1)
        return;
    dialog.WaitWhileSwitching(m_loginWindow != nullptr && m_loginWindow->LoginOptWidget() != nullptr
                                  ? m_loginWindow->LoginOptWidget()->LoginThread()
                                  : nullptr);
}

void VextraClient::GetCameraResUsage()
{
    const int index = YdUtilInteface::GetCurrentCameraIndex();
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(index) : nullptr;
    // With no device the previous figures stay, but the texts are still rebuilt and logged.
    if (device != nullptr) {
        auto read = [device](const char* feature, const QString& shown) {
            IntValueInfo value;
            const bool ok = device->GetIntValue(feature, &value, true);
            // A tick the camera could not take yet (busy with an earlier call) keeps the figure.
            if (!ok && YdGatedDeviceControl::Unanswered(device))
                return shown;
            // Success gives value / 100, and any other failure gives "--". So 4567 shows "45.67%"
            // and a failed read shows "--".
            return VextraClientRules::UsageValue(ok, value.nCurValue);
        };
        m_memUsage = read("OtDeviceMemUsage", m_memUsage);
        m_mmzUsage = read("OtDeviceMmzUsage", m_mmzUsage);
        m_cpuUsage = read("OtDeviceCpuUsage", m_cpuUsage);
    }
    UpdateResUsageTexts();
    const QByteArray mem = (m_actMemUsage != nullptr ? m_actMemUsage->text() : QString()).toUtf8();
    const QByteArray mmz = (m_actMmzUsage != nullptr ? m_actMmzUsage->text() : QString()).toUtf8();
    QEB_LOG_Format(QEB_LOG_LEVEL_TRACK, kLogModule, "<%d>\t<%s>,Camera Usage : %s, %s", __LINE__,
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
    IYdDeviceControl* device = CurrentDevice();
    IntValueInfo value;
    // The button is visible only when the current device answers the memory-usage read; a failure
    // hides it.
    m_resMenuBtn->setVisible(device != nullptr && device->GetIntValue("OtDeviceMemUsage", &value, true));
}

void VextraClient::OnUpdateResUsageTimeOut()
{
    GetCameraResUsage();
}

void VextraClient::OnMenuResUsageAboutToShow()
{
    // Read once at once so the menu opens with fresh figures, then every 1000 ms while it stays
    // open.
    GetCameraResUsage();
    if (m_resTimer != nullptr) {
        m_resTimer->start();
        m_resTimer->setInterval(1000);
    }
}

void VextraClient::OnMenuResUsageAboutToHide()
{
    // Stopping on hide means the camera is not polled while the menu is closed.
    if (m_resTimer != nullptr)
        m_resTimer->stop();
}
