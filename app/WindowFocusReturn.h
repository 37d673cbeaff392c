#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace SysPort {
class NoFocusActivationFilter;
}

class QWidget;

// Gives the keyboard back when a window that had it closes (a dialog, a message box, the loading
// box of a login or logout): to the modal window still open, else to the window it was opened
// over, else to the main window. A window manager may leave the keyboard with no window at all
// (or keep it on one the client no longer shows): the main window then took no key until it was
// minimized and restored. A window shown (again) takes the keyboard the same way. All of it only
// while the client is the program in use: with another one in front the keyboard stays there,
// and a window shown meanwhile asks for attention instead (TVNCustomAttention). A window the user
// closes by a click or key in it (a box answered) leaves the client in use, whatever the window
// manager says by then.
class WindowFocusReturn : public QObject
{
    Q_OBJECT

public:
    // Watches the application's windows for as long as it lives (a child of the main window).
    explicit WindowFocusReturn(QWidget* mainWindow);
    ~WindowFocusReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A modal window the user came to while the window it stands over is minimized (a taskbar may
    // bring only the modal window back, Alt+Tab only goes to it): the windows it belongs to come
    // back under it, the main window under an application-modal one; the answer would otherwise
    // leave the keyboard to no window of the client.
    void RestoreOwners(QWidget* window);
    void NoteUserInput();
    // owed: the user closed the window by a click or key in the client, which is then in use
    // whatever the window manager says by now.
    void ReturnFocus(const QPointer<QWidget>& closed, const QPointer<QWidget>& opener, bool owed);
    // Asks for the keyboard for a shown window; a second look later tells the client itself
    // when the window manager said nothing back.
    void GiveKeyboard(const QPointer<QWidget>& window, int attempt, bool owed);

    QPointer<QWidget> m_main;
    // While a click or key of the user's in the client's windows is handled.
    bool m_handlingUserInput = false;
    bool m_inputEndPosted = false;
    bool m_launching = true;
    // Keeps the window system's activation of windows that take no keyboard from the client.
    std::unique_ptr<SysPort::NoFocusActivationFilter> m_activationFilter;
};
