/*
 * Filters every event in the application to drop keys and clicks that were aimed at a
 * keyboard-holding window which has just hidden. eventFilter records each such close: the window,
 * its frame, the display time, and the last key and click it got. It also records the display time
 * at which another window next activates. DropKey and DropClick judge each spontaneous key or
 * button event against that record through Against, and Forget clears the record once input
 * reaches another window after the close. A dropped press puts its key or button in a set, so its
 * repeats and release are eaten too; Count logs each dropped press.
 */
#include "GoneWindowInput.h"

#include "ServerTime.h"
#include "TVNCustomLoadingDialog.h"
#include "YdCoreLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <cstdint>

namespace {

// A window that takes the keyboard: not a menu, tip, loading window or one that asks for none.
bool HoldsKeyboard(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
           && type != Qt::SplashScreen && !widget->testAttribute(Qt::WA_ShowWithoutActivating)
           && !(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus)
           && qobject_cast<const TVNCustomLoadingDialog*>(widget) == nullptr;
}

} // namespace

GoneWindowInput::GoneWindowInput(QObject* parent)
    : QObject(parent)
{
    // Installed on qApp, the filter sees the events of every object before they are delivered, so
    // it can stop input before any widget or shortcut of another window sees it.
    qApp->installEventFilter(this);
}

GoneWindowInput::~GoneWindowInput() = default;

GoneWindowInput::When GoneWindowInput::Against(unsigned long stamp, unsigned long closedAt, unsigned long backAt)
{
    // A stamp or close time of 0 is treated as none: nothing is judged then, so nothing is
    // dropped.
    if (stamp == 0 || closedAt == 0)
        return When::Later;
    // On the display's 32-bit clock, which wraps.
    const int32_t after = int32_t(uint32_t(stamp) - uint32_t(closedAt));
    // Input stamped more than kStaleMs before the close is too old to count: close 7000 and stamp
    // 1000 give after = -6000, so Later.
    if (after < -int32_t(kStaleMs))
        return When::Later;
    if (after < 0)
        return When::Before;
    // back is how long after the close the keyboard returned, and it moves the reaction window
    // only when it falls 1..kStaleMs after the close. Close 1000, back 1800, stamp 2200: after
    // 1200, since 400 ≤ 500, so Soon. Without backAt, since would be 1200, so Later.
    const int32_t back = backAt != 0 ? int32_t(uint32_t(backAt) - uint32_t(closedAt)) : 0;
    const int32_t since = back > 0 && back <= int32_t(kStaleMs) ? after - back : after;
    return since <= int32_t(kReactionMs) ? When::Soon : When::Later;
}

bool GoneWindowInput::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Objects that are not widgets pass untouched.
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Only a hide the application makes itself, not one the window system reports, starts a watch,
    // and only for the active or focus window. A later close replaces the earlier record.
    if (type == QEvent::Hide && !event->spontaneous() && widget->isWindow() && HoldsKeyboard(widget)
        && (QApplication::activeWindow() == widget
            || (widget->windowHandle() != nullptr && QGuiApplication::focusWindow() == widget->windowHandle()))) {
        // Read from the display as the window goes: its clock is what input is stamped with.
        const unsigned long now = SysPort::ServerTime::Now();
        // When the display time reads as 0 the earlier record stays as it was.
        if (now != 0) {
            m_closed = widget;
            m_closedPlace = widget->frameGeometry();
            m_closedAt = now;
            // The last key and click are kept only when they went to this window. backAt restarts
            // for the new close.
            m_closedKey = m_keyTop == widget ? m_lastKey : 0;
            m_closedPress = m_pressTop == widget ? m_lastPress : QPoint();
            m_backAt = 0;
        }
        // The hide itself is passed on either way.
        return QObject::eventFilter(watched, event);
    }
    // The keyboard back on a window after the close: the user may answer that window from now on.
    if (type == QEvent::WindowActivate && m_closedAt != 0 && m_backAt == 0 && widget->isWindow()
        && widget != m_closed.data() && HoldsKeyboard(widget))
        m_backAt = SysPort::ServerTime::Now();
    // Events that did not come from the window system are never judged or dropped.
    if (!event->spontaneous())
        return QObject::eventFilter(watched, event);
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Input is judged by its top-level window, so a key in any child widget counts as reaching
        // that window.
        if (DropKey(widget->window(), static_cast<QInputEvent*>(event))) {
            Count(event, widget->window());
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (DropClick(widget->window(), static_cast<QInputEvent*>(event))) {
            Count(event, widget->window());
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool GoneWindowInput::DropKey(QWidget* top, QInputEvent* input)
{
    auto* event = static_cast<QKeyEvent*>(input);
    const int key = event->key();
    const QEvent::Type type = event->type();
    // A release ends the key: its first-press window is forgotten, and the release is eaten
    // exactly when its press was.
    if (type == QEvent::KeyRelease) {
        m_keyWindow.remove(key);
        return m_droppedKeys.remove(key);
    }
    // Once a key's press was dropped, every ShortcutOverride and repeat of it is eaten until its
    // release. Accepting the override keeps shortcuts from firing.
    if (m_droppedKeys.contains(key)) {
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
    // A key held down where it was first pressed repeats there only.
    if (event->isAutoRepeat()) {
        const auto first = m_keyWindow.constFind(key);
        // A repeat that reaches a window other than the one its first press went to is dropped,
        // and the key is marked so that its release goes too.
        if (first != m_keyWindow.constEnd() && first.value() != top) {
            if (type == QEvent::KeyPress)
                m_droppedKeys.insert(key);
            else
                event->accept();
            return true;
        }
        return false;
    }
    // While the closed window object still exists it must still be hidden; once it is deleted, a
    // recorded close is enough. Input into the closed window itself is never judged.
    const bool gone = !m_closed.isNull() ? !m_closed->isVisible() : m_closedAt != 0;
    const When when = gone && top != m_closed.data() ? Against(event->timestamp(), m_closedAt, m_backAt) : When::Later;
    // Before the close, every key is dropped; soon after it, only the key the closed window last
    // got. For example, the second Return typed 80 ms after the close that the first one caused.
    if (when == When::Before || (when == When::Soon && key == m_closedKey)) {
        // Taken, so that no shortcut answers for the key either.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
        } else {
            // Only the press marks the key as dropped; the ShortcutOverride before it is only
            // accepted.
            m_droppedKeys.insert(key);
            m_keyWindow.remove(key);
        }
        return true;
    }
    if (type == QEvent::KeyPress) {
        // A press that passes records where the key went, for its repeats and for the next close.
        m_keyWindow.insert(key, top);
        m_keyTop = top;
        m_lastKey = key;
        // A press that passes into another window after the close is taken as the user's own
        // answer and ends the watch.
        if (gone && top != m_closed.data() && when != When::Before)
            Forget();
    }
    return false;
}

bool GoneWindowInput::DropClick(QWidget* top, QInputEvent* input)
{
    auto* event = static_cast<QMouseEvent*>(input);
    const int button = int(event->button());
    // A release is eaten only when its button's press was.
    if (event->type() == QEvent::MouseButtonRelease)
        return m_droppedButtons.remove(button);
    const bool gone = !m_closed.isNull() ? !m_closed->isVisible() : m_closedAt != 0;
    const When when = gone && top != m_closed.data() ? Against(event->timestamp(), m_closedAt, m_backAt) : When::Later;
    const QPoint at = event->globalPos();
    // again means the click lands within the double-click distance, in Manhattan pixels, of where
    // the closed window was last clicked. With no such click recorded it is false.
    const bool again = !m_closedPress.isNull()
                       && (at - m_closedPress).manhattanLength() <= QGuiApplication::styleHints()->mouseDoubleClickDistance();
    // A click stamped before the close is dropped only over the closed window's frame. A Soon
    // click is dropped only when it repeats the last click on that window.
    if ((when == When::Before && m_closedPlace.contains(at)) || (when == When::Soon && again)) {
        m_droppedButtons.insert(button);
        return true;
    }
    m_pressTop = top;
    m_lastPress = at;
    if (gone && top != m_closed.data() && when != When::Before)
        Forget();
    return false;
}

void GoneWindowInput::Forget()
{
    // The user has answered what is shown now: a key he types next in the window he opened
    // himself (a Return in a dialog he clicked open) is his, however soon it follows.
    m_closed = nullptr;
    m_closedPlace = QRect();
    m_closedAt = 0;
    m_backAt = 0;
    m_closedKey = 0;
    m_closedPress = QPoint();
}

void GoneWindowInput::Count(QEvent* event, const QWidget* top)
{
    // Only presses are counted, so one dropped key or click adds one, not one for its override,
    // press and release.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return;
    ++m_dropped;
    YD_CORE_LOG(3, "GoneWindowInput", "input meant for a window that closed dropped at %s",
                top != nullptr ? top->metaObject()->className() : "?");
}
