#include "TVNCustomStanding.h"

#include "TVNCustom.h"
#include "TVNCustomAttention.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#ifdef WENDAL_HAVE_SYSPORT
#include "KeyboardSteps.h"
#include "WindowOwner.h"
#endif

namespace {

const char kStandingName[] = "qxkStanding";

// Counted where the platform layer counts the client's window steps, so that one can tell when
// none is left to run.
void Later(QObject* context, std::function<void()> step)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::KeyboardSteps::Later(context, 0, std::move(step));
#else
    QTimer::singleShot(0, context, std::move(step));
#endif
}

// The window `w` stands over by the window manager's word, else by its widget parent.
QWidget* Above(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    if (const QWindow* owner = handle != nullptr ? handle->transientParent() : nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == owner)
                return top;
        }
    }
    return w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
}

// `w` stands over `window`, directly or over windows that do.
bool StandsOver(const QWidget* w, const QWidget* window)
{
    int steps = 0; // a cycle made elsewhere ends the walk
    for (const QWidget* o = Above(w); o != nullptr && steps < 32; o = Above(o), ++steps) {
        if (o == window)
            return true;
    }
    return false;
}

// A box the user must answer that a loading window would cover: shown, and not standing over it.
// Raised over it, or standing over it, the loading window would hide its question and buttons
// (a click at Cancel's place then lands on whatever lies under it).
bool BoxBelow(const QWidget* loading)
{
    if (qobject_cast<const TVNCustomLoadingDialog*>(loading) == nullptr)
        return false;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<const TVNCustomMessageBox*>(w) != nullptr && !StandsOver(w, loading))
            return true;
    }
    return false;
}

// A window of the client `window` may stand over: shown, no menu, tip or loading window, and not
// one that stands over `window` itself. A loading window never stands over a box.
bool Fits(const QWidget* window, const QWidget* w)
{
    if (w == nullptr || w == window || !w->isWindow() || !w->isVisible())
        return false;
    if (qobject_cast<const TVNCustomLoadingDialog*>(window) != nullptr && qobject_cast<const TVNCustomMessageBox*>(w) != nullptr)
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen
           && qobject_cast<const TVNCustomLoadingDialog*>(w) == nullptr && !StandsOver(w, window);
}

// The first window from `w` down the windows it stands over that `window` may stand over: a box
// over a loading window (the question about it) gives the window under that loading window.
QWidget* FirstFit(const QWidget* window, QWidget* w)
{
    if (w == window)
        return nullptr;
    int steps = 0;
    while (w != nullptr && !Fits(window, w) && steps++ < 32)
        w = Above(w);
    return w;
}

// A box or question stands over the loading window that holds the window it speaks for: under it,
// the loading window would cover its text and buttons, and Return would answer it unread.
QWidget* OverLoading(const QWidget* window, QWidget* owner)
{
    if (owner == nullptr || qobject_cast<const TVNCustomMessageBox*>(window) == nullptr)
        return owner;
    QWidget* loading = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible() && qobject_cast<TVNCustomLoadingDialog*>(w) != nullptr
            && TVNCustomStanding::Owner(w) == owner && !StandsOver(w, window))
            loading = w;
    }
    return loading != nullptr ? loading : owner;
}

void TellOwner(QWidget* window, QWidget* owner)
{
    QWindow* handle = window->windowHandle();
    if (handle == nullptr)
        return;
    QWindow* ownerHandle = owner != nullptr ? owner->windowHandle() : nullptr;
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::WindowOwner::Set(handle, ownerHandle);
#else
    handle->setTransientParent(ownerHandle);
#endif
}

// Keeps a window over the window the rule gives while it is shown.
class Standing : public QObject
{
public:
    static Standing* Of(const QWidget* window)
    {
        return window->findChild<Standing*>(QLatin1String(kStandingName), Qt::FindDirectChildrenOnly);
    }

    explicit Standing(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kStandingName));
        window->installEventFilter(this);
    }

    QWidget* Stand(QWidget* named, bool followShows)
    {
        m_named = named;
        if (followShows != m_followShows) {
            m_followShows = followShows;
            if (followShows)
                qApp->installEventFilter(this);
            else if (!m_waitShows)
                qApp->removeEventFilter(this);
        }
        SetOwner(TVNCustomStanding::OwnerFor(m_window, named));
        WaitForShows(m_owner == nullptr);
        return m_owner;
    }

    QWidget* Owner() const { return m_owner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window) {
            if (type == QEvent::Hide && !event->spontaneous())
                Stop();
            return false;
        }
        // The owner hidden by the client (a window minimized is hidden by the window system, its
        // boxes with it).
        if (watched == m_owner && type == QEvent::Hide && !event->spontaneous()) {
            Due();
            return false;
        }
        if (!m_followShows && !m_waitShows)
            return false;
        if (type == QEvent::Show && !event->spontaneous() && watched != m_window.data() && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            Due();
        // Its show done, that window stands where it opens: a window following the client's
        // shows goes over it now, in the same turn, before its own first frame is drawn
        // elsewhere (Project Management opened right after its list's loading window showed).
        else if (type == QEvent::ShowToParent && m_followShows && watched != m_window.data() && watched->isWidgetType()
                 && static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->isVisible())
            Again();
        else if (!m_followShows)
            return false;
        // The window manager raises a window the user clicks or comes back to (Alt+Tab, a taskbar),
        // and maps one shown over the others: a window that stands over it without being modal
        // stays where it lay, under it. Raised again once the window manager is done.
        // So is the window itself once on the screen: told its owner before the window manager
        // had mapped it (shown, then the dialog its work is for), it may lie where it was mapped,
        // under that dialog, on a machine slow to draw it.
        else if ((type == QEvent::MouseButtonPress && event->spontaneous()) || type == QEvent::WindowActivate
                 || (type == QEvent::Expose && m_owner != nullptr && watched == m_owner->windowHandle())
                 || (type == QEvent::Expose && watched == m_window->windowHandle()))
            RaiseDue();
        return false;
    }

private:
    void SetOwner(QWidget* owner)
    {
        if (m_owner != owner) {
            if (m_owner != nullptr)
                m_owner->removeEventFilter(this);
            disconnect(m_ownerGone);
            m_owner = owner;
            if (owner != nullptr) {
                owner->installEventFilter(this);
                m_ownerGone = connect(owner, &QObject::destroyed, this, [this] { Due(); });
            }
        }
        QWindow* handle = m_window->windowHandle();
        const QWindow* before = handle != nullptr ? handle->transientParent() : nullptr;
        TellOwner(m_window, owner);
        // On the screen already: the window manager restacks it over its new owner only at a
        // raise. Not over the program the user types into meanwhile; the owner's own raise,
        // when the user comes back, brings it along.
        if (handle != nullptr && handle->transientParent() != before && owner != nullptr && handle->isExposed()
            && TVNCustomAttention::ClientInUse() && !BoxBelow(m_window))
            m_window->raise();
    }

    void WaitForShows(bool wait)
    {
        if (wait == m_waitShows)
            return;
        m_waitShows = wait;
        if (m_followShows)
            return; // watched already
        if (wait)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void RaiseDue()
    {
        if (m_raiseDue)
            return;
        m_raiseDue = true;
        Later(this, [this] {
            m_raiseDue = false;
            QWindow* handle = m_window != nullptr ? m_window->windowHandle() : nullptr;
            if (handle != nullptr && m_window->isVisible() && handle->isExposed() && TVNCustomAttention::ClientInUse()
                && !BoxBelow(m_window))
                m_window->raise();
        });
    }

    void Due()
    {
        if (m_due)
            return;
        m_due = true;
        Later(this, [this] {
            m_due = false;
            Again();
        });
    }

    // The window it stood over while that is still shown (the rule may prefer a window shown
    // since), else the nearest shown window that one stood over, else the rule's.
    void Again()
    {
        if (m_window.isNull() || !m_window->isVisible())
            return;
        QWidget* owner = nullptr;
        if (!m_followShows) {
            int steps = 0;
            for (QWidget* o = m_owner; o != nullptr && owner == nullptr && steps < 32; o = Above(o), ++steps) {
                if (Fits(m_window, o))
                    owner = o;
            }
        }
        owner = owner != nullptr ? OverLoading(m_window, owner) : TVNCustomStanding::OwnerFor(m_window, m_named);
        SetOwner(owner);
        // None shown (the monitor closed, the main window not back yet): it goes over the next
        // window of the client that shows, rather than stay over a hidden one, out of reach.
        WaitForShows(owner == nullptr);
    }

    void Stop()
    {
        if (m_owner != nullptr)
            m_owner->removeEventFilter(this);
        disconnect(m_ownerGone);
        m_owner = nullptr;
        if (m_followShows || m_waitShows)
            qApp->removeEventFilter(this);
        m_followShows = false;
        m_waitShows = false;
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_named;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_ownerGone;
    bool m_followShows = false;
    bool m_waitShows = false;   // left without a window to stand over: the next one shown
    bool m_due = false;
    bool m_raiseDue = false;
};

} // namespace

QWidget* TVNCustomStanding::OwnerFor(const QWidget* window, QWidget* named)
{
    return OverLoading(window, [window, named]() -> QWidget* {
        // The named window, or the nearest shown one it stands over (a dialog closed meanwhile).
        QWidget* asked = FirstFit(window, named != nullptr ? named->window() : nullptr);
        // The topmost modal window, or the one under it where that one is a box over `window`.
        QWidget* modal = FirstFit(window, QApplication::activeModalWidget());
        if (modal != nullptr)
            return asked != nullptr && (asked == modal || StandsOver(asked, modal)) ? asked : modal;
        if (asked != nullptr)
            return asked;
        if (QWidget* active = FirstFit(window, QApplication::activeWindow()))
            return active;
        QWidget* main = TVNCustom::mainDialog() != nullptr ? TVNCustom::mainDialog()->window() : nullptr;
        if (Fits(window, main))
            return main;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowType() == Qt::Window && Fits(window, w))
                return w;
        }
        return nullptr;
    }());
}

QWidget* TVNCustomStanding::Apply(QWidget* window, QWidget* named, bool followShows)
{
    if (window == nullptr || !window->isWindow())
        return nullptr;
    Standing* standing = Standing::Of(window);
    if (standing == nullptr)
        standing = new Standing(window);
    return standing->Stand(named, followShows);
}

QWidget* TVNCustomStanding::Owner(const QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    if (const Standing* standing = Standing::Of(window))
        return standing->Owner();
    return nullptr;
}
