#pragma once

#include <functional>

class QWidget;

// The entries of the "more" menu that the main window and the monitor share, by the data of
// their actions: the language, the user manual, System Settings and About. One handler for both
// windows; the two dialogs belong to the program and are handed in once at start-up.
class ClientMoreMenu
{
public:
    enum Action { English = 1, Chinese = 2, UserManual = 3, SystemSettings = 4, About = 5 };
    using Dialog = std::function<void(QWidget* parent)>;

    static void SetDialogs(Dialog systemSettings, Dialog about);
    // Carries out the entry `action` over `window`; false for any other action (not this menu's).
    static bool Handle(int action, QWidget* window);
};
