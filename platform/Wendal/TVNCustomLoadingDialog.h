#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QTimer;

// Busy indicator with a text, one per work: a work shows and hides it through a handle of its own
// (TVNCustomLoading), so that no other work's end takes it down. Shown again, it says the new text.
// Shows and hides never block the caller, may be made from any thread (re-posted to the GUI
// thread) and hold the user's input from the windows shown
// before them except in test mode (without being modal: the window takes no keyboard, and Qt
// would hand it the keyboard of every window it blocks); the window manager's close of those
// windows (Alt+F4) is held as their own close button is. No click or key reaches a held window
// while the work runs (it may let events run with its loading window up): one made during the
// hold is dropped, one made before it (read late by a busy client) goes on once the hold ends. While a message box awaits its answer they are held back (hidden), and shown once it is
// answered where the work still goes on: the box is never covered nor blocked by them. A loading
// window stands over the window it holds by the kit's rule (TVNCustomStanding: the topmost modal
// window, else the one the user works in, else the main window or the monitor), on to the next
// as that one goes or another shows, and follows that window's moves and resizes while shown.
//
// A way out: once its work has run past AnswerBoundMs, a loading window says that the camera does
// not answer, and a close of the client's windows (a title bar's close, the window manager's close
// of any of them, its own included) goes to the way out set with SetWayOut instead of being held.
class TVNCustomLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TVNCustomLoadingDialog(QWidget* parent = nullptr);
    ~TVNCustomLoadingDialog() override;

    void SetLabelText(const QString& text);
    QString labelText() const;

    // The work's own text, without what is added past the bound.
    QString WorkText() const { return m_text; }

    // Some work's loading window is shown (any thread; set as the show is asked for).
    static bool AnyLoading();
    // The loading windows on the screen, the first shown first (GUI thread).
    static QList<TVNCustomLoadingDialog*> Windows();
    // The last shown of them, or null (GUI thread).
    static TVNCustomLoadingDialog* Latest();
    // The one on the screen whose work says text, or null (GUI thread).
    static TVNCustomLoadingDialog* Saying(const QString& workText);
    // Shows the loading windows held back while a box was up, once none is (GUI thread).
    static void ShowHeld();

    // How long a loading window waits before it says that the camera does not answer and lets a
    // close through to the way out.
    static constexpr int kAnswerBoundMs = 10000;
    static int AnswerBoundMs();
    // A shorter bound (tests); 0 or less: kAnswerBoundMs again. For loading windows shown after it.
    static void SetAnswerBoundMs(int ms);
    // Called on the GUI thread, after the close's event, for a close while a loading window has
    // waited past the bound; with the window closed (the loading window's owner for its own close).
    static void SetWayOut(std::function<void(QWidget* closed)> wayOut);
    // A shown loading window has waited past the bound.
    static bool AnyPastBound();
    // Input made before the hold goes on later as what it was made for: `take` runs as the input
    // is kept (inside its event) and returns what delivers it later, given the delivery.
    using Delivery = std::function<void(const std::function<void()>& deliver)>;
    static void SetKeptInputContext(std::function<Delivery()> take);
    bool IsPastBound() const { return m_pastBound; }

    // A window of the client's own that holds the user while its work runs, as a loading window
    // does (a progress window): from Begin to End the windows it stands over are held with their
    // closes, its own close is held, and once it is marked past its bound every close of the
    // client's windows, its own included, goes to the way out. GUI thread.
    static void BeginWorkWindow(QWidget* window);
    static void EndWorkWindow(QWidget* window);
    static void SetWorkWindowPastBound(QWidget* window, bool past);
    // The way out for a close of `closed` made past the bound (once the close's event is over).
    static void AskWayOutFor(QWidget* closed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TVNCustomLoading;
    // By the number of a work's handle (TVNCustomLoading).
    static void showLoading(const QString& text, int id);
    static void hideLoading(int id);
    static bool isLoading(int id);
    static TVNCustomLoadingDialog* instance(int id);
    static void showOnGui(const QString& text, int id);
    static void hideOnGui(int id);
    // Centred over owner (the screen when null) and kept there while shown.
    void StandOver(QWidget* owner);
    void PlaceOverOwner();

    // The bound has run out: the text says that the camera does not answer.
    void OnPastBound();

    QLabel* m_label = nullptr;
    QString m_text;                       // the work's own text
    QTimer* m_boundTimer = nullptr;
    bool m_pastBound = false;
    QWidget* m_spinner = nullptr;
    QTimer* m_timer = nullptr;
    int m_angle = 0;
    QPointer<QWidget> m_keyboardBefore;   // the window with the keyboard when it showed
    QPointer<QWidget> m_owner;            // the window it stands over while shown
    bool m_placing = false;               // a placing after the owner's change is due
    bool m_followsOwner = false;          // placed again when the kit's rule gives another owner
};
