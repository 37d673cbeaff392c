#include "YdWindowTickets.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"

namespace {

const char kFollows[] = "ydFollowsLoadedScheme";

// The ticket of input kept while a loading window held its window, taken when the user made it:
// delivered later, it acts for what the user acted on then, not for what is shown by then.
thread_local std::shared_ptr<YdWriteTicket> t_keptInput;
const char kCamera[] = "ydCameraIndex";
// The camera a window was told is gone (told once until that camera is seen again).
const char kToldGone[] = "ydToldCameraGone";

class Stamp;
QHash<const QWidget*, Stamp*>& Stamps()
{
    static QHash<const QWidget*, Stamp*> stamps;
    return stamps;
}

// A window's ticket, owned by the window: it goes with it.
class Stamp : public QObject
{
public:
    Stamp(QWidget* window, bool follows, const QString& key)
        : QObject(window), m_window(window), follows(follows), ticket(std::make_shared<YdWriteTicket>(window, key))
    {
        Stamps().insert(window, this);
    }
    ~Stamp() override
    {
        auto it = Stamps().find(m_window);
        if (it != Stamps().end() && it.value() == this)
            Stamps().erase(it);
    }

    const QWidget* m_window;
    const bool follows;
    bool part = false; // a part of a window (MarkSchemePart), not a window
    std::shared_ptr<YdWriteTicket> ticket;
};

// The stamp of the widget itself or of the nearest part or window holding it (a window's owner
// holds it too).
Stamp* NearestStamp(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (Stamp* stamp = Stamps().value(w))
            return stamp;
    return nullptr;
}

// A part carries its ticket for what the user does in it; anything else there (a timer, a queued
// call) is for the window around it, as before.
Stamp* StampForEvent(QWidget* widget, bool userEvent)
{
    Stamp* stamp = NearestStamp(widget);
    while (stamp != nullptr && stamp->part && !userEvent)
        stamp = NearestStamp(stamp->m_window->parentWidget());
    return stamp;
}

// What a part filled now speaks for: the scheme the client shows (a switch it has not shown yet
// is not it), or that of the work filling it.
std::shared_ptr<YdWriteTicket> PartTicket(QWidget* part)
{
    auto ticket = YdWriteTicket::ForFollower(part);
    if (const std::shared_ptr<YdWriteTicket> current = YdWriteTicket::Current())
        ticket->KeepFrom(*current);
    return ticket;
}

// The camera a window is opened for: the one it was bound to, or the one of the part of the client
// it opens from (a monitor cell), else the current camera. Empty for none.
QString CameraKeyFor(const QWidget* window)
{
    int index = -1;
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        const QVariant marked = w->property(kCamera);
        if (marked.isValid()) {
            index = marked.toInt();
            break;
        }
    }
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(index) : nullptr;
    if (device == nullptr)
        return QString();
    auto* gated = dynamic_cast<YdGatedDeviceControl*>(device);
    return gated != nullptr ? gated->Key() : device->GetDeviceKey();
}

std::shared_ptr<YdWriteTicket> FreshTicket(QWidget* window, const QString& key);
bool KeptWhenShownAgain(QWidget* window, const Stamp& own, const QString& key);

void StampShown(QWidget* window)
{
    const Qt::WindowType kind = window->windowType();
    const bool popup = kind == Qt::Popup;
    if (kind != Qt::Window && kind != Qt::Dialog && kind != Qt::Sheet && kind != Qt::Tool && !popup)
        return;
    Stamp* own = Stamps().value(window);
    if (popup && window->parentWidget() != nullptr) {
        // A menu or list of a window that follows what is loaded speaks for what that window
        // showed when it opened: a load while it is open leaves it nothing to write to.
        Stamp* owner = NearestStamp(window->parentWidget());
        if (owner == nullptr || !owner->follows || owner == own) {
            delete own;
            return;
        }
        if (own == nullptr)
            own = new Stamp(window, false, QString());
        own->ticket = std::make_shared<YdWriteTicket>(*owner->ticket);
        return;
    }
    if (window->property(kFollows).toBool()) {
        if (own == nullptr)
            new Stamp(window, true, QString());
        return;
    }
    // A dialog of a window opened for a scheme speaks for that window's scheme.
    QWidget* owner = window->parentWidget();
    Stamp* above = owner != nullptr ? NearestStamp(owner) : nullptr;
    if (above != nullptr && above->part) {
        // A dialog of a part speaks for the scheme the part was filled with.
        if (own == nullptr)
            own = new Stamp(window, false, QString());
        own->ticket = std::make_shared<YdWriteTicket>(window);
        own->ticket->KeepFrom(*above->ticket);
        return;
    }
    // So does a window without an owner (a menu, a box) shown while such a window handles an
    // event: it is that window's question. Asked by a window that follows what is loaded (the
    // camera list's menu in the monitor's Camera Management), it speaks for what that window
    // showed when it asked, as the window's own menus do.
    const std::shared_ptr<YdWriteTicket> current = YdWriteTicket::Current();
    Stamp* asking = current ? Stamps().value(qobject_cast<QWidget*>(current->Window())) : nullptr;
    if (owner == nullptr && asking != nullptr && asking->ticket == current) {
        if (own == nullptr)
            own = new Stamp(window, false, QString());
        own->ticket = asking->follows ? std::make_shared<YdWriteTicket>(*current) : current;
        return;
    }
    const QString key = above != nullptr && !above->follows ? QString() : CameraKeyFor(window);
    if (key.isEmpty() || popup) {
        delete own;
        return;
    }
    if (own != nullptr && KeptWhenShownAgain(window, *own, key))
        return;
    if (own == nullptr)
        own = new Stamp(window, false, key);
    own->ticket = FreshTicket(window, key);
}

// What the user does in a following window, and what it ends (a field left): these act on what
// the window shows at the time.
bool IsUserEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    // a field hidden with its page ends its typing as when it is left (a spin box commits then)
    case QEvent::Hide:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    // a drag the user ends (a card dropped) acts on what the window showed when it began
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The same for an event as delivered: a move with a button held goes on with what the press
// began (a drag starts in it, a range's handle follows it).
bool IsUserInput(const QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove)
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    if (type == QEvent::TabletMove)
        return static_cast<const QTabletEvent*>(event)->buttons() != Qt::NoButton;
    return IsUserEvent(type);
}

bool StartsUserAction(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress
           || type == QEvent::Wheel || type == QEvent::ContextMenu || type == QEvent::TouchBegin
           || type == QEvent::TabletPress;
}

// Boxes and progress windows are answered or ended by the work they stand for, which checks
// the scheme itself.
bool ClosedByItsWork(const QWidget* window)
{
    return window->inherits("TVNCustomMessageBox") || window->inherits("TVNCustomLoadingDialog")
           || window->inherits("YdProgressWidget") || window->inherits("YdFileAccessProgressWidget");
}

// The windows that show or edit what a camera's loaded scheme holds (and every window opened
// from one: its menus, questions and dialogs): a load of that camera closes them. Every other
// window (logs, images and data export, roles, the client's settings, the camera's own settings,
// the logins, About) speaks for the camera as a whole or for none, and stays open with what the
// user typed in it. Project Management is one: it marks the loaded project, and its save
// question, Edit and Export act on it.
const char* const kSchemeWindows[] = {
    "YdToolEditor",                 // a tool's parameters, its link menus
    "YdToolPicker",                 // a tool to add to the scheme
    "BranchCtrConditionEditWindow", // a branch's condition
    "BranchPosCorrectionWidget",    // a branch's position correction
    "NGSettingDlg",                 // the failure prompt of Tool Results
    "OutputBaseWidget",             // Save Image, Tool Results, custom logic, output parameters
    "AddArrayWidget",               // an array of the output format
    "OutputValueEditDlg",           // a value of the output format
    "CommunicationSettingDlg",      // the scheme's protocols
    "CfgResultShowDialog",          // Result Display
    "IOSettings",                   // its project pages: switch table, output module
    "ConfirmSaveSchemeDlg",         // save the loaded scheme first?
    "SchemeNameDialog",             // a name to save the loaded scheme under, or a copy's
    "SchemeManagerWidget",          // Project Management
    "YdDeviceImgImportWidget",      // camera images picked for the scheme's base or test run
};

bool ShowsScheme(const QWidget* window)
{
    for (const QWidget* w = window; w != nullptr;) {
        for (const char* name : kSchemeWindows)
            if (w->inherits(name))
                return true;
        const QWidget* owner = w->parentWidget();
        w = owner != nullptr ? owner->window() : nullptr;
    }
    return false;
}

// The windows of one camera as a whole, opened for the current camera: they write to that camera
// only, whatever becomes current while they are open.
const char* const kOneCameraWindows[] = {
    "CameraSettings", // its information, time, settings files, firmware, password, reset
    "RoleManageDlg",  // its roles
    "ModifyPassword", // its login password
    "YdRunningMgrWindow", // its logs and images
};

bool KeepsToItsCamera(const QWidget* window)
{
    if (ShowsScheme(window))
        return true;
    for (const QWidget* w = window; w != nullptr;) {
        for (const char* name : kOneCameraWindows)
            if (w->inherits(name))
                return true;
        const QWidget* owner = w->parentWidget();
        w = owner != nullptr ? owner->window() : nullptr;
    }
    return false;
}

int Depth(const QWidget* window)
{
    int depth = 0;
    for (const QWidget* owner = window->parentWidget(); owner != nullptr; owner = owner->window()->parentWidget())
        ++depth;
    return depth;
}

// What the camera has now; opened or filled by a handler's work: for the scheme that work is
// for, not whatever is loaded now.
// A window of a camera's scheme, or of one camera as a whole, writes to that camera only.
std::shared_ptr<YdWriteTicket> FreshTicket(QWidget* window, const QString& key)
{
    auto ticket = std::make_shared<YdWriteTicket>(window, key);
    if (const std::shared_ptr<YdWriteTicket> current = YdWriteTicket::Current())
        ticket->KeepFrom(*current);
    if (KeepsToItsCamera(window))
        ticket->KeepToOwnCameras();
    return ticket;
}

// A window of a scheme the client shows again (hidden, not gone) shows what it showed for its
// ticket, and keeps it: a fresh one would send that into whatever the camera loaded meanwhile.
// Its scheme gone (a load, a new login, another camera current), it ends at once, as the load
// ends a shown one; what it still writes before that is held back. The client's own refill
// (Refilled) renews the ticket beforehand.
bool KeptWhenShownAgain(QWidget* window, const Stamp& own, const QString& key)
{
    if (own.follows || ClosedByItsWork(window) || !ShowsScheme(window))
        return false;
    if (!own.ticket->Covers(key) || !own.ticket->Refusal(key, YdWriteTicket::SchemeContent).isEmpty()) {
        const QPointer<QWidget> stale(window);
        QMetaObject::invokeMethod(
            window,
            [stale] {
                if (stale != nullptr && stale->isVisible())
                    YdWindowTickets::End(stale.data());
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TellOnce(const std::shared_ptr<YdWriteTicket>& ticket, const QString& text)
{
    // A worker's write held back: told by the GUI thread, which owns the windows.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [ticket, text] { TellOnce(ticket, text); }, Qt::QueuedConnection);
        return;
    }
    // Outside the handling whose write was held back: this box is the one that says why.
    const YdWriteTicket::Carry apart(nullptr);
    auto* window = qobject_cast<QWidget*>(ticket->Window());
    TVNCustomMessageBox::warningLater(window != nullptr && window->isVisible() ? window : nullptr, text,
                                      YdWindowTickets::tr("Prompt"));
}

void LoadNoted(const QString& key)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [key] { YdWindowTickets::CloseStale(key); }, Qt::QueuedConnection);
}

} // namespace

std::shared_ptr<YdWriteTicket> YdWindowTickets::ForEvent(QObject* receiver, QEvent* event)
{
    QObject* object = receiver;
    while (object != nullptr && !object->isWidgetType())
        object = object->parent();
    if (object == nullptr)
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && object == receiver && widget->isWindow() && !event->spontaneous())
        StampShown(widget);
    // Taken by the kept event itself, not by what its handling goes on to (a dialog's loop).
    const bool byTheUser = IsUserInput(event);
    if (t_keptInput && byTheUser)
        return std::move(t_keptInput);
    Stamp* stamp = StampForEvent(widget, byTheUser);
    if (stamp == nullptr)
        return nullptr;
    if (!stamp->follows)
        return stamp->ticket;
    if (!byTheUser)
        return nullptr;
    // A new ticket, not the old one renewed: work still under way (a handler in a nested loop)
    // keeps the ticket it started with.
    if (StartsUserAction(type))
        stamp->ticket = YdWriteTicket::ForFollower(stamp->ticket->Window());
    return stamp->ticket;
}

bool YdWindowTickets::ByTheProgram(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || !receiver->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(receiver);
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::OtherFocusReason
               || !widget->window()->isVisible();
    }
    case QEvent::Hide:
    case QEvent::Close:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::InputMethod:
        return !widget->window()->isVisible();
    default:
        return false;
    }
}

void YdWindowTickets::MarkFollower(QWidget* window) { window->setProperty(kFollows, true); }

void YdWindowTickets::MarkCamera(QWidget* part, int cameraIndex) { part->setProperty(kCamera, cameraIndex); }

int YdWindowTickets::CameraOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant marked = w->property(kCamera);
        if (marked.isValid() && marked.toInt() >= 0)
            return marked.toInt();
    }
    return YdControlManager::CameraFor(-1);
}

IYdDeviceControl* YdWindowTickets::DeviceOf(const QWidget* widget) { return DeviceOfCamera(CameraOf(widget)); }

IYdDeviceControl* YdWindowTickets::DeviceOfCamera(int cameraIndex)
{
    // The manager is gone once the program shuts down, before the last windows are.
    YdControlManager* manager = YdControlManager::Instance();
    // Never the current camera: what is bound to none reaches none.
    return manager != nullptr && cameraIndex >= 0 ? manager->GetDevice(cameraIndex) : nullptr;
}

bool YdWindowTickets::TellCameraGone(QWidget* over, int cameraIndex)
{
    QWidget* window = over != nullptr ? over->window() : nullptr;
    if (window != nullptr) {
        const QVariant told = window->property(kToldGone);
        if (told.isValid() && told.toInt() == cameraIndex)
            return false;
        window->setProperty(kToldGone, cameraIndex);
    }
    TVNCustomMessageBox::warning(over, YdControlManager::CameraGoneText(),
                                 QCoreApplication::translate("YdAnswerGuard", "Prompt"));
    return true;
}

void YdWindowTickets::CameraSeen(QWidget* over)
{
    if (QWidget* window = over != nullptr ? over->window() : nullptr)
        window->setProperty(kToldGone, QVariant());
}

bool YdWindowTickets::ToolBoxServes(QWidget* widget)
{
    const int index = CameraOf(widget);
    if (index >= 0 && index == YdControlManager::CameraFor(-1)) {
        CameraSeen(widget);
        return true;
    }
    if (index < 0)
        return false;
    if (DeviceOf(widget) == nullptr)
        TellCameraGone(widget, index);
    else
        TVNCustomMessageBox::warning(widget, YdControlManager::OtherCameraText(),
                                     QCoreApplication::translate("YdAnswerGuard", "Prompt"));
    return false;
}

void YdWindowTickets::MarkSchemePart(QWidget* part)
{
    if (part == nullptr)
        return;
    // Filled now for the camera of what holds it, or for the current one (none: unbound).
    const int camera = CameraOf(part->parentWidget());
    part->setProperty(kCamera, camera >= 0 ? QVariant(camera) : QVariant());
    Stamp* stamp = Stamps().value(part);
    if (stamp == nullptr) {
        stamp = new Stamp(part, false, QString());
        stamp->part = true;
    }
    stamp->ticket = PartTicket(part);
}

std::shared_ptr<YdWriteTicket> YdWindowTickets::HeldFor(QWidget* widget)
{
    Stamp* stamp = NearestStamp(widget);
    if (stamp == nullptr)
        return nullptr;
    if (stamp->follows)
        return YdWriteTicket::ForFollower(stamp->ticket->Window());
    return std::make_shared<YdWriteTicket>(*stamp->ticket);
}

void YdWindowTickets::CloseStale(const QString& key)
{
    QList<QPair<int, QPointer<QWidget>>> stale;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || ClosedByItsWork(window))
            continue;
        Stamp* stamp = NearestStamp(window);
        if (stamp == nullptr || stamp->follows || !stamp->ticket->Covers(key)
            || stamp->ticket->Refusal(key, YdWriteTicket::SchemeContent).isEmpty())
            continue;
        // A window without an owner (a menu) asked while a window of the scheme handled an event
        // carries that window's ticket: it is that window's.
        if (!ShowsScheme(window) && !ShowsScheme(qobject_cast<QWidget*>(stamp->ticket->Window())))
            continue;
        stale.append(qMakePair(Depth(window), QPointer<QWidget>(window)));
    }
    // Innermost first: a dialog's own dialogs and menus end before it does.
    std::stable_sort(stale.begin(), stale.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : qAsConst(stale)) {
        QWidget* window = entry.second.data();
        if (window == nullptr || !window->isVisible())
            continue;
        End(window);
    }
}

void YdWindowTickets::End(QWidget* window)
{
    if (window == nullptr)
        return;
    Stamp* stamp = StampForEvent(window, false);
    std::shared_ptr<YdWriteTicket> ticket = YdWriteTicket::Current();
    if (stamp != nullptr)
        ticket = stamp->follows ? YdWriteTicket::ForFollower(stamp->ticket->Window()) : stamp->ticket;
    const YdWriteTicket::Carry carry(std::move(ticket), true);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

void YdWindowTickets::Refilled(QWidget* window)
{
    Stamp* own = window != nullptr && !window->isVisible() ? Stamps().value(window) : nullptr;
    if (own == nullptr || own->follows)
        return;
    const QString key = CameraKeyFor(window);
    if (key.isEmpty())
        delete own; // for no camera now: its next show decides
    else
        own->ticket = FreshTicket(window, key);
}

void YdWindowTickets::Install()
{
    YdWriteTicket::SetTeller(&TellOnce);
    YdWriteTicket::SetLoadListener(&LoadNoted);
    // A handler's own failure box for a write held back says nothing the gate's box did not.
    TVNCustomMessageBox::setFailureHush(&YdWriteTicket::TakeHeldBack);
    // A click or key kept back while a loading window held its window carries the ticket of when
    // the user made it.
    TVNCustomLoadingDialog::SetKeptInputContext([]() -> TVNCustomLoadingDialog::Delivery {
        std::shared_ptr<YdWriteTicket> made = YdWriteTicket::Held();
        if (!made)
            return nullptr;
        return [made](const std::function<void()>& deliver) {
            std::shared_ptr<YdWriteTicket> outer = std::move(t_keptInput);
            t_keptInput = made;
            deliver();
            t_keptInput = std::move(outer);
        };
    });
}
