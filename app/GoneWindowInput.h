#pragma once

#include <QHash>
#include <QPoint>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

class QInputEvent;
class QWidget;

// A key or click meant for a window of the client that has just gone reaches no other window.
// When a window that had the keyboard closes (a Log In window on its first Return, a box on its
// OK), the keyboard goes back to the window under it (WindowFocusReturn), where a dialog's default
// button acts on Return: the second of two Returns typed 80 ms apart, or a key still read from the
// queue, would answer that dialog, which the user never saw. Where input reaches another window
// than the one that closed, it is dropped when the display stamped it before the close (keys; a
// click over the place the window stood), or as a repeat of what the window last had (the same
// key again, with its auto-repeats; a click again where it was clicked) within a human's reaction
// time after the close, or after the keyboard came back to a window (on a busy machine that comes
// later): nobody answers a window before it is there. Other input after the close is the user's
// answer to what is shown now and goes through, and ends the watch: what he types after it (a
// Return in the dialog his click opened) is his. Only where the display stamps input with its own
// clock (X); elsewhere nothing is dropped. GUI thread.
class GoneWindowInput : public QObject
{
    Q_OBJECT

public:
    // Faster than anyone reacts to a window that came up unasked.
    static constexpr unsigned long kReactionMs = 500;
    // Older input is no late copy of what was meant for the window.
    static constexpr unsigned long kStaleMs = 5000;

    // Watches the application's windows for as long as it lives.
    explicit GoneWindowInput(QObject* parent);
    ~GoneWindowInput() override;

    // When input stamped `stamp` came, on the display's clock (which wraps), against a close at
    // `closedAt` whose keyboard came back to a window at `backAt` (0: not yet): before the close,
    // soon after it or after the keyboard's return (too soon to answer what came up then), or later.
    enum class When { Before, Soon, Later };
    static When Against(unsigned long stamp, unsigned long closedAt, unsigned long backAt = 0);

    // Input dropped so far (tests, logs).
    int Dropped() const { return m_dropped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DropKey(QWidget* top, QInputEvent* event);
    bool DropClick(QWidget* top, QInputEvent* event);
    void Count(QEvent* event, const QWidget* top);
    // Input of the user's that went through after the close ends the watch over that close.
    void Forget();

    QPointer<QWidget> m_closed;   // the window that had the keyboard and closed last
    QRect m_closedPlace;          // where it stood on the screen
    unsigned long m_closedAt = 0; // the display's time of its close; 0: none
    unsigned long m_backAt = 0;   // the display's time the keyboard came back to a window after it
    int m_closedKey = 0;          // the last key it had (0: none)
    QPoint m_closedPress;         // where it was last clicked (null: nowhere)
    QPointer<QWidget> m_keyTop;   // the window of the last key press, and the key
    int m_lastKey = 0;
    QPointer<QWidget> m_pressTop; // the window of the last click, and where
    QPoint m_lastPress;
    QSet<int> m_droppedKeys;      // keys whose press was dropped: their repeats and release too
    QHash<int, QPointer<QWidget>> m_keyWindow; // the window each key's first press reached
    QSet<int> m_droppedButtons;   // buttons whose press was dropped: their release too
    int m_dropped = 0;
};
