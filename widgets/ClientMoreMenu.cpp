/*
 * Dispatches the shared "more" menu's actions by their data value. The System Settings and About
 * dialogs are kept in function-local statics that SetDialogs fills.
 */
#include "ClientMoreMenu.h"

#include "ClientLanguage.h"
#include "ClientUserManual.h"

namespace {
ClientMoreMenu::Dialog& SystemSettingsDialog()
{
    static ClientMoreMenu::Dialog dialog;
    return dialog;
}
ClientMoreMenu::Dialog& AboutDialog()
{
    static ClientMoreMenu::Dialog dialog;
    return dialog;
}
} // namespace

void ClientMoreMenu::SetDialogs(Dialog systemSettings, Dialog about)
{
    SystemSettingsDialog() = std::move(systemSettings);
    AboutDialog() = std::move(about);
}

bool ClientMoreMenu::Handle(int action, QWidget* window)
{
    switch (action) {
    case English:
    case Chinese:
        ClientLanguage::Switch(action == English);
        return true;
    case UserManual:
        ClientUserManual::Open(window);
        return true;
    case SystemSettings:
        // Before SetDialogs, or with an empty function, the entry still counts as handled but
        // opens nothing.
        if (SystemSettingsDialog())
            SystemSettingsDialog()(window);
        return true;
    case About:
        if (AboutDialog())
            AboutDialog()(window);
        return true;
    default:
        return false;
    }
}
