#include "TVNCustomLoadingDialog.h"

#include "TVNCustom.h"
#include "TVNCustomAttention.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomStanding.h"
#include "TVNCustomStyleRegistry.h"
#include "TVNCustomTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <memory>
#include <mutex>
#include <vector>

#ifdef WENDAL_HAVE_SYSPORT
#include "BlockedWindowInput.h"
#include "ServerTime.h"
#endif

namespace {

// The works whose loading window is shown, by their handle's number, readable from any thread (a
// standard mutex, which race checkers follow).
std::mutex& flagMutex()
{
    static std::mutex m;
    return m;
}
QSet<int>& flags()
{
    static QSet<int> f;
    return f;
}
void setFlag(int id, bool shown)
{
    std::lock_guard<std::mutex> lock(flagMutex());
    if (shown)
        flags().insert(id);
    else
        flags().remove(id);
}

// By the handle's number, which grows: the first shown first.
QMap<int, QPointer<TVNCustomLoadingDialog>>& dialogs()
{
    static QMap<int, QPointer<TVNCustomLoadingDialog>> d;
    return d;
}

// What input kept for later is delivered within (GUI thread).
std::function<TVNCustomLoadingDialog::Delivery()>& KeptInputContext()
{
    static std::function<TVNCustomLoadingDialog::Delivery()> take;
    return take;
}

// Texts of the loading windows held back while a box awaits its answer, by id (GUI thread).
QHash<int, QString>& heldTexts()
{
    static QHash<int, QString> h;
    return h;
}

int& answerBoundMs()
{
    static int bound = TVNCustomLoadingDialog::kAnswerBoundMs;
    return bound;
}

std::function<void(QWidget*)>& wayOut()
{
    static std::function<void(QWidget*)> w;
    return w;
}

// The windows of the client's own that hold the user as a loading window does, each with whether
// it has waited past its bound (GUI thread).
QHash<QWidget*, bool>& workWindows()
{
    static QHash<QWidget*, bool> w;
    return w;
}

bool IsWaitWindow(const QWidget* window)
{
    return qobject_cast<const TVNCustomLoadingDialog*>(window) != nullptr
           || workWindows().contains(const_cast<QWidget*>(window));
}

// The window a wait window holds: the loading window's by the kit's rule, a work window's owner.
QWidget* HeldBy(QWidget* wait)
{
    if (qobject_cast<TVNCustomLoadingDialog*>(wait) != nullptr)
        return TVNCustomStanding::Owner(wait);
    return wait->parentWidget() != nullptr ? wait->parentWidget()->window() : nullptr;
}

// A close past the bound goes to the way out once the close's event is over; one at a time.
void AskWayOut(QWidget* closed)
{
    static bool asking = false;
    if (asking || !wayOut())
        return;
    asking = true;
    QPointer<QWidget> window(closed);
    QTimer::singleShot(0, qApp, [window] {
        const std::function<void(QWidget*)> ask = wayOut();
        if (ask)
            ask(window.data());
        asking = false;
    });
}

// A button that closes its window: the kit's title bar close, or one marked so.
bool ClosesWindow(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) != nullptr
           && (widget->objectName() == QLatin1String("cCloseButton") || widget->property("closesWindow").toBool());
}

// A box the user must answer is up: a loading window would cover it and, modal, take its keys
// and clicks until the work ends.
bool AnswerAwaited()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<TVNCustomMessageBox*>(w) != nullptr)
            return true;
    }
    return false;
}

// Holds the user's clicks and keys from the client's windows while a loading window is shown, as a
// modal loading window did. It is no modal window itself: Qt hands the keyboard arriving at a window
// its modal window blocks on to that modal window, which the loading window (taking no keyboard)
// refused with a warning each time, and a box shown before it was blocked by it. Windows shown
// modal while it is up (a box, a dialog of the work) stay free, as they stood before a modal one.
class InputHold : public QObject
{
public:
    // Created on first use, with the application; null without one.
    static InputHold* Instance()
    {
        QPointer<InputHold>& hold = Existing();
        if (hold.isNull() && qApp != nullptr) {
            hold = new InputHold(qApp);
            qApp->installEventFilter(hold);
#ifdef WENDAL_HAVE_SYSPORT
            // Closes Qt drops for a window under a modal one (the main window under the login
            // dialog): past the bound they are the way out too.
            QPointer<InputHold> self = hold;
            SysPort::BlockedWindowInput::SetListener(
                [self](QWindow* window, SysPort::BlockedWindowInput::Kind kind, QPoint at) {
                    if (self != nullptr)
                        self->OnBlocked(window, kind == SysPort::BlockedWindowInput::Kind::Close, at);
                });
#endif
        }
        return hold.data();
    }

    static QPointer<InputHold>& Existing()
    {
        static QPointer<InputHold> hold;
        return hold;
    }

    void Begin(QWidget* loading)
    {
        if (m_loadings.isEmpty()) {
            m_free.clear();
#ifdef WENDAL_HAVE_SYSPORT
            m_since = SysPort::ServerTime::Now();
#endif
        }
        m_loadings.insert(loading);
    }

    void End(QWidget* loading)
    {
        m_loadings.remove(loading);
        if (!m_loadings.isEmpty())
            return;
        m_free.clear();
        // What was made before the hold goes on to its widget now, in order, each on its own
        // (it comes after the work that showed the loading window has returned), unless a modal
        // window has come up over that widget meanwhile (a box of the work): dropped then, as the
        // window system's own would be.
        std::vector<Early> early;
        early.swap(m_early);
        for (Early& e : early) {
            std::shared_ptr<QEvent> event(std::move(e.event));
            QPointer<QWidget> to = e.to;
            TVNCustomLoadingDialog::Delivery within = std::move(e.within);
            QTimer::singleShot(0, qApp, [to, event, within] {
                if (to.isNull() || UnderAModal(to.data()))
                    return;
                const auto deliver = [&] { QCoreApplication::sendEvent(to.data(), event.get()); };
                if (within)
                    within(deliver);
                else
                    deliver();
            });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_loadings.isEmpty())
            return false;
        // The window manager's close, taken at the native window before Qt hands it to the widget:
        // a window in the middle of its own close (the monitor logging its camera out) would take
        // it for done and lose its native window, with no event to hold.
        if (event->type() == QEvent::Close && watched->isWindowType() && event->spontaneous())
            return HoldClose(WidgetOf(static_cast<QWindow*>(watched)), event);
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QEvent::Type type = event->type();
        // Shown by the client, not restored by the window manager (which shows again what it
        // minimized along with a window, the window held among them).
        if (type == QEvent::Show && !event->spontaneous() && widget->isWindow() && widget->isModal()
            && qobject_cast<TVNCustomLoadingDialog*>(widget) == nullptr)
            m_free.insert(widget);
        const bool closing = type == QEvent::Close && widget->isWindow();
        if (!event->spontaneous() || !(closing || Input(type)))
            return false;
        QWidget* top = widget->window();
        if (closing)
            return HoldClose(top, event);
        if (!Held(top))
            return false;
        // Typed or clicked before the loading window came (read late on a busy machine): it goes
        // where it was meant to once the hold ends. Never while it holds: the work shows its
        // loading window and lets events run, and a click let through there (Save As while the
        // edit page loads) would start its own dialog inside that work, under the loading window.
#ifdef WENDAL_HAVE_SYSPORT
        if (SysPort::ServerTime::Before(static_cast<QInputEvent*>(event)->timestamp(), m_since)) {
            Keep(widget, event);
            if (type == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }
#endif
        // Past the bound a close button's click is the way out.
        if (TVNCustomLoadingDialog::AnyPastBound() && type == QEvent::MouseButtonRelease && ClosesWindow(widget)
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && widget->rect().contains(static_cast<QMouseEvent*>(event)->pos()))
            AskWayOut(top);
        // Taken, so that no shortcut answers for the key either.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }

private:
    using QObject::QObject;

    // Input made before the hold, delivered once it ends.
    struct Early
    {
        QPointer<QWidget> to;
        std::unique_ptr<QEvent> event;
        TVNCustomLoadingDialog::Delivery within; // as what it was made for (SetKeptInputContext)
    };

    // A copy of a click, key, wheel turn or context menu made before the hold. Moves are not kept
    // (the pointer's place is read again), nor is a key's shortcut: the key goes to its widget.
    void Keep(QWidget* to, QEvent* event)
    {
        std::unique_ptr<QEvent> copy;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            copy = std::make_unique<QMouseEvent>(*static_cast<QMouseEvent*>(event));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            copy = std::make_unique<QKeyEvent>(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::Wheel:
            copy = std::make_unique<QWheelEvent>(*static_cast<QWheelEvent*>(event));
            break;
        case QEvent::ContextMenu:
            copy = std::make_unique<QContextMenuEvent>(*static_cast<QContextMenuEvent*>(event));
            break;
        default:
            return;
        }
        const std::function<TVNCustomLoadingDialog::Delivery()>& take = KeptInputContext();
        m_early.push_back(Early{QPointer<QWidget>(to), std::move(copy), take ? take() : nullptr});
    }

    static bool UnderAModal(const QWidget* widget)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return false;
        for (const QWidget* w = widget->window(); w != nullptr;
             w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr) {
            if (w == modal)
                return false;
        }
        return true;
    }

    static QWidget* WidgetOf(const QWindow* handle)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == handle)
                return top;
        }
        return nullptr;
    }

    // The loading windows hold `top`'s input: a window of the client shown before them, no menu
    // or tip, no loading or work window, and none shown modal for their work (nor one over such a one).
    bool Held(QWidget* top) const
    {
        if (top == nullptr || IsWaitWindow(top))
            return false;
        const Qt::WindowType kind = top->windowType();
        if (kind == Qt::Popup || kind == Qt::ToolTip)
            return false;
        // The window a loading window stands over is held, though shown after it (Project
        // Management, whose list's refresh starts as it opens), and so are those under it.
        if (UnderALoading(top))
            return true;
        for (QWidget* w = top; w != nullptr; w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr) {
            if (m_free.contains(w))
                return false;
        }
        return true;
    }

    bool UnderALoading(const QWidget* top) const
    {
        const QWindow* handle = top->windowHandle();
        for (QWidget* loading : m_loadings) {
            const QWidget* owner = HeldBy(loading);
            int steps = 0;
            for (const QWindow* o = owner != nullptr ? owner->windowHandle() : nullptr; o != nullptr && steps < 32;
                 o = o->transientParent(), ++steps) {
                if (o == handle)
                    return true;
            }
        }
        return false;
    }

    // A close from the window manager (Alt+F4, a taskbar's close) is held as the window's own
    // close button is: it would ask "Exit now?" over the work under way, or end a dialog whose
    // work it is. The loading window itself stays while its work goes on. Past the bound it is
    // the way out.
    bool HoldClose(QWidget* top, QEvent* event)
    {
        if (top == nullptr)
            return false;
        if (IsWaitWindow(top)) {
            event->ignore();
            // Its own close: the way out, for the window it stands over.
            if (TVNCustomLoadingDialog::AnyPastBound()) {
                QWidget* over = HeldBy(top);
                AskWayOut(over != nullptr ? over : top->parentWidget());
            }
            return true;
        }
        if (!Held(top))
            return false;
        // The window closes unless its close event comes back refused, whatever the filter says.
        event->ignore();
        if (TVNCustomLoadingDialog::AnyPastBound())
            AskWayOut(top);
        return true;
    }

    // A close or a click Qt drops for a window under a modal one: past the bound, a close (the
    // window manager's, or its close button's) is the way out there too.
    void OnBlocked(QWindow* handle, bool close, QPoint at)
    {
        if (m_loadings.isEmpty() || !TVNCustomLoadingDialog::AnyPastBound())
            return;
        QWidget* top = WidgetOf(handle);
        if (!Held(top))
            return;
        if (close) {
            AskWayOut(top);
            return;
        }
        QWidget* child = top->childAt(at);
        for (QWidget* w = child; w != nullptr && w != top; w = w->parentWidget()) {
            if (ClosesWindow(w)) {
                AskWayOut(top);
                return;
            }
        }
    }

    static bool Input(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

    QSet<QWidget*> m_loadings;
    unsigned long m_since = 0; // the display's time as the first loading window of a hold showed
    QSet<QWidget*> m_free; // compared only, never used: a gone window just stays in the set
    std::vector<Early> m_early;
};

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Spinner of twelve fading bars.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget* parent, int* angle) : QWidget(parent), m_angle(angle) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const QBrush b = TVNCustom::getDataBaseColor(QStringLiteral("Color_Loading_Spinner"));
        const QColor base = b.style() == Qt::NoBrush ? QColor(0xF7, 0x69, 0x00) : b.color();
        for (int i = 0; i < 12; ++i) {
            QColor c = base;
            c.setAlphaF(0.15 + 0.85 * ((i + *m_angle) % 12) / 11.0);
            p.save();
            p.rotate(i * 30.0);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(-2, -18, 4, 9), 2, 2);
            p.restore();
        }
    }

private:
    int* m_angle;
};

} // namespace

TVNCustomLoadingDialog::TVNCustomLoadingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    TVNCustomStyleRegistry::instance()->applyToApplication();
    setObjectName(QStringLiteral("TVNCustomLoadingDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    // It takes no input: shown and hidden around the client's own windows, it must never take
    // the keyboard from them (nor keep it once gone, where the window manager gives it no back).
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(28, 22, 28, 20);
    l->setSpacing(12);
    m_spinner = new Spinner(this, &m_angle);
    l->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_label = new QLabel(TVNCustom::kitText("Loading..."), this);
    m_label->setObjectName(QStringLiteral("cLoadingText"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMaximumWidth(360);
    l->addWidget(m_label);
    setMinimumWidth(180);
    m_boundTimer = new QTimer(this);
    m_boundTimer->setSingleShot(true);
    connect(m_boundTimer, &QTimer::timeout, this, &TVNCustomLoadingDialog::OnPastBound);
    m_timer = new QTimer(this);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        m_angle = (m_angle + 1) % 12;
        m_spinner->update();
    });
}

TVNCustomLoadingDialog::~TVNCustomLoadingDialog()
{
    if (InputHold* hold = InputHold::Existing())
        hold->End(this);
}

void TVNCustomLoadingDialog::SetLabelText(const QString& text)
{
    m_text = text.isEmpty() ? TVNCustom::kitText("Loading...") : text;
    // Each sentence on a line of its own: wrapped, a sentence stays whole where it fits.
    m_label->setText(m_pastBound ? QStringList{m_text, TVNCustom::kitText("The camera does not answer."),
                                               TVNCustom::kitText("Close the window to exit.")}
                                       .join(QLatin1Char('\n'))
                                 : m_text);
    adjustSize();
    if (isVisible())
        PlaceOverOwner();
}

void TVNCustomLoadingDialog::StandOver(QWidget* owner)
{
    if (m_owner != owner) {
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = owner;
        if (m_owner)
            m_owner->installEventFilter(this);
    }
    PlaceOverOwner();
}

void TVNCustomLoadingDialog::PlaceOverOwner()
{
    // Over a window that is on the screen; one not shown (yet) has no place of its own, which
    // would leave this one wherever the window manager maps it: the main window's then, else
    // the middle of the screen. Placed at every show, before its native window maps.
    QWidget* over = m_owner;
    if (over == nullptr || !over->isVisible() || over->frameGeometry().isEmpty()) {
        QWidget* main = TVNCustom::mainDialog() != nullptr ? TVNCustom::mainDialog()->window() : nullptr;
        over = main != nullptr && main != this && main->isVisible() ? main : nullptr;
    }
    const QScreen* screen = over != nullptr ? over->screen() : this->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect desk = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect area = over != nullptr ? over->frameGeometry() : desk;
    if (area.isEmpty())
        return;
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(area.center());
    // On the owner's screen as a whole, where the owner stands partly off it.
    if (!desk.isEmpty()) {
        frame.moveLeft(qMax(desk.left(), qMin(frame.left(), desk.right() + 1 - frame.width())));
        frame.moveTop(qMax(desk.top(), qMin(frame.top(), desk.bottom() + 1 - frame.height())));
    }
    move(frame.topLeft());
}

bool TVNCustomLoadingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // It stands over its owner while shown, as the window manager or the user moves the owner,
    // resizes, maximises or restores it. Once the owner's change is done, and so is what the
    // owner does about it in the turn after: a window the window manager maps where its own rule
    // puts it (the screen's corner) puts itself back then, and this one never goes there.
    if (watched == m_owner && isVisible()) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) && !m_placing) {
            m_placing = true;
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    m_placing = false;
                    if (isVisible())
                        StandOver(m_owner);
                });
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TVNCustomLoadingDialog::OnPastBound()
{
    m_pastBound = true;
    SetLabelText(m_text);
}

int TVNCustomLoadingDialog::AnswerBoundMs()
{
    return answerBoundMs();
}

void TVNCustomLoadingDialog::SetAnswerBoundMs(int ms)
{
    answerBoundMs() = ms > 0 ? ms : kAnswerBoundMs;
}

void TVNCustomLoadingDialog::SetWayOut(std::function<void(QWidget*)> wayOut)
{
    ::wayOut() = std::move(wayOut);
}

void TVNCustomLoadingDialog::BeginWorkWindow(QWidget* window)
{
    workWindows().insert(window, false);
    if (InputHold* hold = InputHold::Instance(); hold != nullptr && !TVNCustomTest::IsEnabled())
        hold->Begin(window);
}

void TVNCustomLoadingDialog::EndWorkWindow(QWidget* window)
{
    workWindows().remove(window);
    if (InputHold* hold = InputHold::Existing())
        hold->End(window);
}

void TVNCustomLoadingDialog::SetWorkWindowPastBound(QWidget* window, bool past)
{
    if (workWindows().contains(window))
        workWindows()[window] = past;
}

void TVNCustomLoadingDialog::AskWayOutFor(QWidget* closed)
{
    AskWayOut(closed);
}

void TVNCustomLoadingDialog::SetKeptInputContext(std::function<Delivery()> take)
{
    KeptInputContext() = std::move(take);
}

bool TVNCustomLoadingDialog::AnyPastBound()
{
    for (auto it = workWindows().cbegin(); it != workWindows().cend(); ++it) {
        if (it.value())
            return true;
    }
    const auto& shown = dialogs();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (it.value() && it.value()->m_pastBound && isLoading(it.key()))
            return true;
    }
    return false;
}

QString TVNCustomLoadingDialog::labelText() const
{
    return m_label->text();
}

void TVNCustomLoadingDialog::showEvent(QShowEvent* event)
{
    if (InputHold* hold = InputHold::Instance(); hold != nullptr && !TVNCustomTest::IsEnabled())
        hold->Begin(this);
    m_timer->start();
    // Before its native window maps: over the window it holds by the kit's rule, and on to the
    // next one as that one goes or another one of the client's shows (the main window back from
    // the monitor, the dialog its work is for).
    if (!event->spontaneous()) {
        StandOver(TVNCustomStanding::Apply(this, nullptr, true));
        if (!m_followsOwner && windowHandle() != nullptr) {
            m_followsOwner = true;
            connect(windowHandle(), &QWindow::transientParentChanged, this, [this] {
                if (isVisible())
                    StandOver(TVNCustomStanding::Owner(this));
            });
        }
    }
    QDialog::showEvent(event);
}

void TVNCustomLoadingDialog::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    // Minimized along with the window it holds, it still holds it: restored, that window comes
    // back held, and a window shown for its work meanwhile stays free.
    if (!event->spontaneous()) {
        if (InputHold* hold = InputHold::Existing())
            hold->End(this);
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = nullptr;
    }
    QDialog::hideEvent(event);
}

void TVNCustomLoadingDialog::showLoading(const QString& text, int id)
{
    setFlag(id, true);
    if (onGuiThread()) {
        showOnGui(text, id);
        return;
    }
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text, id]() { showOnGui(text, id); },
                                  Qt::QueuedConnection);
}

void TVNCustomLoadingDialog::hideLoading(int id)
{
    setFlag(id, false);
    if (onGuiThread()) {
        hideOnGui(id);
        return;
    }
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [id]() { hideOnGui(id); }, Qt::QueuedConnection);
}

bool TVNCustomLoadingDialog::isLoading(int id)
{
    std::lock_guard<std::mutex> lock(flagMutex());
    return flags().contains(id);
}

bool TVNCustomLoadingDialog::AnyLoading()
{
    std::lock_guard<std::mutex> lock(flagMutex());
    return !flags().isEmpty();
}

QList<TVNCustomLoadingDialog*> TVNCustomLoadingDialog::Windows()
{
    QList<TVNCustomLoadingDialog*> shown;
    for (const QPointer<TVNCustomLoadingDialog>& d : dialogs()) {
        if (d && d->isVisible())
            shown << d.data();
    }
    return shown;
}

TVNCustomLoadingDialog* TVNCustomLoadingDialog::Latest()
{
    const QList<TVNCustomLoadingDialog*> shown = Windows();
    return shown.isEmpty() ? nullptr : shown.last();
}

TVNCustomLoadingDialog* TVNCustomLoadingDialog::Saying(const QString& workText)
{
    for (TVNCustomLoadingDialog* d : Windows()) {
        if (d->WorkText() == workText)
            return d;
    }
    return nullptr;
}

TVNCustomLoadingDialog* TVNCustomLoadingDialog::instance(int id)
{
    QPointer<TVNCustomLoadingDialog> d = dialogs().value(id);
    return d && d->isVisible() ? d.data() : nullptr;
}

void TVNCustomLoadingDialog::showOnGui(const QString& text, int id)
{
    // A hide posted after this show from another thread has already cleared the flag.
    if (!isLoading(id))
        return;
    if (AnswerAwaited()) {
        // Shown once the box is answered, where the work still goes on.
        heldTexts().insert(id, text);
        QPointer<TVNCustomLoadingDialog> shown = dialogs().value(id);
        if (shown && shown->isVisible()) {
            TVNCustomTest::RecordLoading(id, false, QString());
            shown->hide();
        }
        return;
    }
    heldTexts().remove(id);
    TVNCustomTest::RecordLoading(id, true, text);
    QPointer<TVNCustomLoadingDialog>& d = dialogs()[id];
    if (!d) {
        d = new TVNCustomLoadingDialog(TVNCustom::mainDialog());
        d->setObjectName(QStringLiteral("TVNCustomLoadingDialog_%1").arg(id));
        // From the work's first show: held back behind a box, it still waits.
        d->m_boundTimer->start(answerBoundMs());
    }
    d->SetLabelText(text);
    if (!d->isVisible()) {
        QWidget* active = QApplication::activeWindow();
        d->m_keyboardBefore = active != d.data() && qobject_cast<TVNCustomLoadingDialog*>(active) == nullptr ? active : nullptr;
        d->adjustSize();
        d->show();
    }
    // Over the client's windows; not over the program the user types into meanwhile.
    if (TVNCustomAttention::ClientInUse())
        d->raise();
}

void TVNCustomLoadingDialog::ShowHeld()
{
    if (AnswerAwaited())
        return;
    const QHash<int, QString> held = heldTexts();
    heldTexts().clear();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (isLoading(it.key()))
            showOnGui(it.value(), it.key());
    }
}

void TVNCustomLoadingDialog::hideOnGui(int id)
{
    if (isLoading(id))
        return; // shown again meanwhile
    heldTexts().remove(id);
    QPointer<TVNCustomLoadingDialog> d = dialogs().value(id);
    if (!d)
        return;
    if (!d->isVisible()) {
        // Its work has ended unseen (held back behind a box, or not yet shown): it goes all the
        // same, so that the next work of this id has a window, and a bound, of its own.
        dialogs().remove(id);
        d->deleteLater();
        return;
    }
    TVNCustomTest::RecordLoading(id, false, QString());
    d->hide();
    // Gone with its native window: the window system then forgets it as a keyboard holder. It
    // leaves the table at once, so a show before the deferred delete runs makes a new one
    // rather than showing the one about to go.
    dialogs().remove(id);
    d->deleteLater();
    // Where a window system gave it the keyboard all the same, the window that had it gets it back.
    const QWindow* focus = QGuiApplication::focusWindow();
    QWidget* back = d->m_keyboardBefore.data();
    if (back != nullptr && back->isVisible() && TVNCustomAttention::ClientInUse() && (focus == nullptr || focus == d->windowHandle() || !focus->isVisible()))
        back->activateWindow();
}
