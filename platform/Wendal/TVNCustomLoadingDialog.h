#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QTimer;

// Busy indicator with a text. The statics keep one process-wide dialog per id: show while shown
// updates the text, one hide closes (not counted). They never block the caller, may be called
// from any thread (re-posted to the GUI thread) and hold the user's input from the windows shown
// before them except in test mode (without being modal: the window takes no keyboard, and Qt
// would hand it the keyboard of every window it blocks); the window manager's close of those
// windows (Alt+F4) is held as their own close button is. While a message box awaits its answer they are held back (hidden), and shown once it is
// answered where the work still goes on: the box is never covered nor blocked by them. A loading
// window stands over the window it holds by the kit's rule (TVNCustomStanding: the topmost modal
// window, else the one the user works in, else the main window or the monitor), on to the next
// as that one goes or another shows, and follows that window's moves and resizes while shown.
class TVNCustomLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TVNCustomLoadingDialog(QWidget* parent = nullptr);
    ~TVNCustomLoadingDialog() override;

    void SetLabelText(const QString& text);
    QString labelText() const;

    static void showLoading(const QString& text = QString(), int id = 0);
    static void hideLoading(int id = 0);
    static bool isLoading(int id = 0);
    // Dialog of id while shown (GUI thread); null otherwise.
    static TVNCustomLoadingDialog* instance(int id = 0);
    // Shows the loading windows held back while a box was up, once none is (GUI thread).
    static void ShowHeld();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void showOnGui(const QString& text, int id);
    static void hideOnGui(int id);
    // Centred over owner (the screen when null) and kept there while shown.
    void StandOver(QWidget* owner);
    void PlaceOverOwner();

    QLabel* m_label = nullptr;
    QWidget* m_spinner = nullptr;
    QTimer* m_timer = nullptr;
    int m_angle = 0;
    QPointer<QWidget> m_keyboardBefore;   // the window with the keyboard when it showed
    QPointer<QWidget> m_owner;            // the window it stands over while shown
    bool m_placing = false;               // a placing after the owner's change is due
    bool m_followsOwner = false;          // placed again when the kit's rule gives another owner
};
