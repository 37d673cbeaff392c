#pragma once

#include "SysPortExport.h"

class QWindow;

namespace SysPort {

// Whether another program holds the keyboard, as the window manager says (the active window of
// the display the application's windows are on). A window the client shows by itself at the end of work must not take the keyboard
// from a program the user types into. GUI thread only.
class SYSPORT_EXPORT KeyboardOwner
{
public:
    // True when the display's active window is a window of another program. False when it is one
    // of this process's windows, when there is none (a window of ours just closed), when it is
    // already gone, and off X (other platforms keep the keyboard in the application).
    static bool OtherProgramHasIt();

    // Marks a window as shown aside (before it maps) or ordinary again. Aside, it maps without the
    // keyboard (the window manager gives it none, whoever asks: Qt asks for every modal window it
    // maps); once on the screen it may take it again, and the client asks for it for no window
    // aside. It stays aside until the user comes to the client: a click on it, or the keyboard
    // arriving at a window of the client (NoFocusActivationFilter sees it first) makes every aside
    // window ordinary. Nothing of the client stays over the program in front for it: where the
    // window manager raised the window and its owners at Qt's request to activate it, that program
    // goes back on top once the window is on the screen.
    static void SetAside(QWindow* window, bool aside);
    static bool IsAside(const QWindow* window);
    // Makes every aside window ordinary again.
    static void ReleaseAll();
    // Asks the window manager for the keyboard for a window the user clicked (a request of the
    // user's, which a window manager grants where it refuses the program's own).
    static void ActivateForUser(const QWindow* window);
    // Asks the window manager to show a minimized window again, without the keyboard. Qt maps the
    // window for it, which does nothing where the window manager keeps a minimized window mapped
    // in a hidden frame.
    static void ShowMinimized(const QWindow* window);
};

} // namespace SysPort
