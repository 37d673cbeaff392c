/*
 * Keeps, per thread, the write ticket an action carries: each camera key's login and load counts,
 * with the steady-clock time they were taken. A later write is compared against these and refused
 * with a translated reason if the login changed. A changed load also refuses it, for scheme
 * content or events the program raised. Carry, Handling and ClientOwn install state around event
 * handling and restore the outer state on destruction, so nesting works. Held copies the current
 * ticket for work started from it, and CarryInto hands that copy to a QThread's next run. A copy
 * keeps weak links to the OwnLoads records of the tickets it came from, so loads done by its work
 * reach them; Holds then prefers the newer counts.
 */
#include "YdWriteTicket.h"

#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <chrono>
#include <mutex>

namespace {
// State of the calling thread only: its ticket, how many writes were held back, whether one was
// written in the current event, and whether the program raised that event.
thread_local std::shared_ptr<YdWriteTicket> t_current;
thread_local int t_heldBack = 0;
thread_local bool t_written = false;
thread_local bool t_byTheProgram = false;
// The event the calling thread handles (depth 0: none), for the log and the ticketless check.
thread_local int t_handling = 0;
thread_local QPointer<QObject> t_handledReceiver;
thread_local const char* t_handledClass = nullptr;
thread_local bool t_toldNoTicket = false;
thread_local int t_handledType = 0;
// Set from any thread and read without a lock, hence stored as atomic function pointers.
std::atomic<YdWriteTicket::FaultListener> g_faultListener{nullptr};
std::atomic<YdWriteTicket::RefusalListener> g_refusalListener{nullptr};
std::atomic<int> g_faults{0};
// Set by AskForTickets; until then WithoutTicket always answers NotAsked.
std::atomic<bool> g_asked{false};

// Gives every key the same time. Example: keys A and B with at = 500 give {A: 500, B: 500}.
QHash<QString, qint64> AllAt(const QHash<QString, YdAnswerTarget::Counts>& counts, qint64 at)
{
    QHash<QString, qint64> out;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        out.insert(it.key(), at);
    return out;
}

// Equal only when both hold the same keys with equal login and load. Times are not compared, so a
// renewal that changes no count keeps the tell flag in Take.
bool SameCounts(const QHash<QString, YdAnswerTarget::Counts>& a, const QHash<QString, YdAnswerTarget::Counts>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || other->login != it->login || other->load != it->load)
            return false;
    }
    return true;
}
std::atomic<YdWriteTicket::Teller> g_teller{nullptr};

// Name of the dynamic property on a QThread that points at its ThreadTicket.
const char kThreadTicket[] = "ydWriteTicket";

// The ticket a worker thread's next run carries, owned by the thread object.
class ThreadTicket : public QObject
{
public:
    // Parented to the thread, so it is deleted with the thread object. The mutex guards ticket
    // between the thread that sets it and the worker that adopts it.
    explicit ThreadTicket(QThread* thread) : QObject(thread) {}
    std::mutex mutex;
    std::shared_ptr<YdWriteTicket> ticket;
};
std::atomic<YdWriteTicket::LoadListener> g_loadListener{nullptr};

// Guards every ticket's record of its copies' loads: a worker's load reaches the ticket of the
// action on the GUI thread.
std::mutex g_ownLoadsMutex;
} // namespace

// Loads recorded for this ticket by work carrying a copy of it, by key and time; Holds prefers
// them when they are newer.
struct YdWriteTicket::OwnLoads
{
    QHash<QString, YdAnswerTarget::Counts> counts;
    QHash<QString, qint64> takenAt;
};

// An empty key snapshots every key AllCounts reports, all at one time; any other key makes the
// ticket hold only that key.
YdWriteTicket::YdWriteTicket(QObject* window, const QString& key)
    : m_window(window), m_ownLoads(std::make_shared<OwnLoads>())
{
    if (key.isEmpty()) {
        RenewAll();
    } else {
        m_counts.insert(key, YdAnswerTarget::CountsOf(key));
        m_takenAt.insert(key, SteadyMs());
    }
}

// Shares the source's m_told pointer but gets a fresh OwnLoads. Each count is read through
// other.Holds, so loads already recorded for the source are included.
YdWriteTicket::YdWriteTicket(const YdWriteTicket& other)
    : m_window(other.m_window), m_told(other.m_told), m_ownLoads(std::make_shared<OwnLoads>()),
      m_clientOwn(other.m_clientOwn), m_ownCamerasOnly(other.m_ownCamerasOnly)
{
    for (auto it = other.m_counts.constBegin(); it != other.m_counts.constEnd(); ++it) {
        YdAnswerTarget::Counts counts;
        qint64 at = -1;
        other.Holds(it.key(), &counts, &at);
        m_counts.insert(it.key(), counts);
        m_takenAt.insert(it.key(), at);
    }
    // Records of tickets gone (an action long over) are left behind.
    for (const std::weak_ptr<OwnLoads>& record : other.m_copiedFrom)
        if (!record.expired())
            m_copiedFrom.append(record);
    // With the source's own record added, Renew on this copy, or on copies of it, reaches the
    // source and all its live ancestors.
    m_copiedFrom.append(other.m_ownLoads);
}

// Returns false and leaves the outputs untouched for a key not held. Otherwise the newer of the
// own snapshot and the recorded load wins. Example: own at 100 with load 3 against a record at 150
// with load 4 gives the record; on equal times the higher load wins.
bool YdWriteTicket::Holds(const QString& key, YdAnswerTarget::Counts* counts, qint64* at) const
{
    const auto own = m_counts.constFind(key);
    if (own == m_counts.constEnd())
        return false;
    *counts = own.value();
    *at = m_takenAt.value(key, -1);
    std::lock_guard<std::mutex> lock(g_ownLoadsMutex);
    const auto loaded = m_ownLoads->counts.constFind(key);
    if (loaded != m_ownLoads->counts.constEnd()) {
        const qint64 loadedAt = m_ownLoads->takenAt.value(key, -1);
        if (loadedAt > *at || (loadedAt == *at && loaded->load > counts->load)) {
            *counts = loaded.value();
            *at = loadedAt;
        }
    }
    return true;
}

// Default-built counts when the key is not held.
YdAnswerTarget::Counts YdWriteTicket::CountsTaken(const QString& key) const
{
    YdAnswerTarget::Counts counts;
    qint64 at = -1;
    Holds(key, &counts, &at);
    return counts;
}

qint64 YdWriteTicket::TakenAt(const QString& key) const
{
    YdAnswerTarget::Counts counts;
    qint64 at = -1;
    return Holds(key, &counts, &at) ? at : -1;
}

// Monotonic milliseconds: only order and differences between values are meaningful, and wall-clock
// changes do not affect them.
qint64 YdWriteTicket::SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void YdWriteTicket::Renew(const QString& key)
{
    // A key this ticket never held is not added.
    if (!m_counts.contains(key))
        return;
    QHash<QString, YdAnswerTarget::Counts> counts = m_counts;
    QHash<QString, qint64> at = m_takenAt;
    const YdAnswerTarget::Counts now = YdAnswerTarget::CountsOf(key);
    const qint64 when = SteadyMs();
    counts.insert(key, now);
    at.insert(key, when);
    // Goes through Take, so the tell flag is reset when the counts changed.
    Take(counts, at);
    // What the action's work loaded, the action and its window go on with.
    std::lock_guard<std::mutex> lock(g_ownLoadsMutex);
    // Writes the same counts and time into every live record this ticket was copied from, so the
    // originating action sees this load as its own.
    for (const std::weak_ptr<OwnLoads>& from : qAsConst(m_copiedFrom))
        if (const std::shared_ptr<OwnLoads> record = from.lock()) {
            record->counts.insert(key, now);
            record->takenAt.insert(key, when);
        }
}

void YdWriteTicket::RenewAll()
{
    const QHash<QString, YdAnswerTarget::Counts> counts = YdAnswerTarget::AllCounts();
    Take(counts, AllAt(counts, SteadyMs()));
}

// Only keys already held are updated; keys held only by from are ignored.
void YdWriteTicket::KeepFrom(const YdWriteTicket& from)
{
    QHash<QString, YdAnswerTarget::Counts> counts = m_counts;
    QHash<QString, qint64> at = m_takenAt;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        YdAnswerTarget::Counts given;
        qint64 givenAt = -1;
        if (from.Holds(it.key(), &given, &givenAt)) {
            it.value() = given;
            at.insert(it.key(), givenAt);
        }
    }
    Take(counts, at);
}

void YdWriteTicket::Take(const QHash<QString, YdAnswerTarget::Counts>& counts, const QHash<QString, qint64>& takenAt)
{
    // A window whose counts moved on may be held back anew (a window that follows what is
    // loaded, after another switch): that is told again.
    if (!SameCounts(counts, m_counts))
        m_told = std::make_shared<std::atomic<bool>>(false);
    m_counts = counts;
    m_takenAt = takenAt;
}

// Makes the same checks as Refusal, worded for a change of which something was already written in
// this event.
QString YdWriteTicket::PartRefusal(const QString& key, Scope scope) const
{
    YdAnswerTarget::Counts held;
    qint64 heldAt = -1;
    const YdAnswerTarget::Counts* taken = Holds(key, &held, &heldAt) ? &held : nullptr;
    if (taken == nullptr)
        return m_ownCamerasOnly ? tr("Only part of this change was written to the camera; the rest was not: this "
                                     "window was opened for another camera.")
                                : QString();
    const YdAnswerTarget::Counts now = YdAnswerTarget::CountsOf(key);
    if (now.login != taken->login)
        return tr("Only part of this change was written to the camera; the rest was not: its login changed while this "
                  "window was open.");
    if ((scope == SchemeContent || t_byTheProgram) && now.load != taken->load)
        return tr("Only part of this change was written to the camera; the rest was not: it loaded another project (or "
                  "the same one again) while this window was open.");
    return QString();
}

QString YdWriteTicket::Refusal(const QString& key, Scope scope) const
{
    YdAnswerTarget::Counts held;
    qint64 heldAt = -1;
    const YdAnswerTarget::Counts* taken = Holds(key, &held, &heldAt) ? &held : nullptr;
    // A key not held passes with an empty reason unless m_ownCamerasOnly is set.
    if (taken == nullptr)
        return m_ownCamerasOnly
                   ? tr("Nothing was written to the camera: this window was opened for another camera.")
                   : QString();
    const YdAnswerTarget::Counts now = YdAnswerTarget::CountsOf(key);
    // A login change always refuses; a load change refuses only for scheme content or for an event
    // the program raised.
    if (now.login != taken->login)
        return tr("Nothing was written to the camera: its login changed while this window was open.");
    // A value the switch ended (not the user) is not the user's answer, whatever it changes.
    if ((scope == SchemeContent || t_byTheProgram) && now.load != taken->load)
        return tr("Nothing was written to the camera: it loaded another project (or the same one again) while this "
                  "window was open.");
    // An empty reason means the write may go ahead.
    return QString();
}

std::shared_ptr<YdWriteTicket> YdWriteTicket::Current() { return t_current; }

bool YdWriteTicket::InProgramsEvent() { return t_byTheProgram; }

std::mutex& YdWriteTicket::CompletionCrossing()
{
    static std::mutex crossing;
    return crossing;
}

// Copies the current ticket for work started now. Without one, it returns null where a ticket is
// asked for, and an open ticket otherwise.
std::shared_ptr<YdWriteTicket> YdWriteTicket::Held()
{
    if (!t_current) {
        // Work started where no ticket is asked for (before the client's events begin, by a
        // program of its own) is not asked for one either: it carries a ticket of no camera.
        // Started without one where one is asked for, it carries none, and its writes say so.
        if (WithoutTicket() != NotAsked)
            return nullptr;
        // Built for the key "-" and then emptied, so it holds no camera at all.
        auto open = std::make_shared<YdWriteTicket>(nullptr, QStringLiteral("-"));
        open->m_counts.clear();
        open->m_takenAt.clear();
        return open;
    }
    auto held = std::make_shared<YdWriteTicket>(*t_current);
    return held;
}

// Replaces the thread's state without saving it; runs at the start and end of a worker's run.
void YdWriteTicket::Adopt(std::shared_ptr<YdWriteTicket> ticket)
{
    t_current = std::move(ticket);
    t_heldBack = 0;
    t_written = false;
    t_byTheProgram = false;
}

void YdWriteTicket::CarryInto(QThread* thread)
{
    if (thread == nullptr)
        return;
    // The holder is created and connected only on first use; later calls only replace its ticket.
    auto* holder = dynamic_cast<ThreadTicket*>(thread->property(kThreadTicket).value<QObject*>());
    if (holder == nullptr) {
        holder = new ThreadTicket(thread);
        thread->setProperty(kThreadTicket, QVariant::fromValue<QObject*>(holder));
        // started and finished come on the worker's own thread, around its run
        QObject::connect(
            thread, &QThread::started, holder,
            [holder] {
                // Direct connection: this runs on the worker itself as its run starts, so Adopt
                // sets the worker's thread-locals.
                std::lock_guard<std::mutex> lock(holder->mutex);
                Adopt(holder->ticket);
            },
            Qt::DirectConnection);
        // Clears the worker's ticket when its run ends. The holder keeps its ticket, so a later
        // start adopts it again unless CarryInto replaced it.
        QObject::connect(
            thread, &QThread::finished, holder, [] { Adopt(nullptr); }, Qt::DirectConnection);
    }
    std::lock_guard<std::mutex> lock(holder->mutex);
    // Replaces what the next start adopts; this is null when Held refuses to give a ticket.
    holder->ticket = Held();
}

void YdWriteTicket::RenewCurrent(const QString& key)
{
    if (t_current)
        t_current->Renew(key);
}

void YdWriteTicket::NoteHeldBack() { ++t_heldBack; }

bool YdWriteTicket::HeldBackInThisEvent() { return t_heldBack > 0; }

// Consumes one held-back write; returns false when none is left.
bool YdWriteTicket::TakeHeldBack()
{
    if (t_heldBack <= 0)
        return false;
    --t_heldBack;
    return true;
}

void YdWriteTicket::NoteWritten() { t_written = true; }

bool YdWriteTicket::WrittenInThisEvent() { return t_written; }

// An event handled inside another's handling (a modal loop) has a held-back write of its own.
YdWriteTicket::Carry::Carry(std::shared_ptr<YdWriteTicket> ticket, bool byTheProgram)
    : m_previous(std::move(t_current)), m_previousHeldBack(t_heldBack), m_previousWritten(t_written),
      m_previousByTheProgram(t_byTheProgram)
{
    // Each nested event starts with nothing held back or written, and the destructor restores the
    // outer event's values.
    t_current = std::move(ticket);
    t_heldBack = 0;
    t_written = false;
    t_byTheProgram = byTheProgram;
}

YdWriteTicket::Carry::~Carry()
{
    t_current = std::move(m_previous);
    t_heldBack = m_previousHeldBack;
    t_written = m_previousWritten;
    t_byTheProgram = m_previousByTheProgram;
}

// Runs under a fresh client-own ticket; a non-empty key is marked shown when the scope ends.
YdWriteTicket::ClientOwn::ClientOwn(const QString& key) : m_carry(MakeClientOwn()), m_key(key) {}

YdWriteTicket::ClientOwn::~ClientOwn()
{
    if (!m_key.isEmpty())
        NoteShown(m_key);
}

namespace {
// The counts recorded per key at a switch the client has not shown yet, and when.
struct Unshown
{
    YdAnswerTarget::Counts counts; // the counts the client still shows
    qint64 at = 0;                 // until then
};
std::mutex g_unshownMutex;
QHash<QString, Unshown> g_unshown;
} // namespace

void YdWriteTicket::NoteSwitchUnshown(const QString& key)
{
    if (key.isEmpty())
        return;
    const Unshown shown{YdAnswerTarget::CountsOf(key), SteadyMs()};
    std::lock_guard<std::mutex> lock(g_unshownMutex);
    // Keeps the first record: a second switch before the first is shown leaves the older counts.
    if (!g_unshown.contains(key))
        g_unshown.insert(key, shown);
}

void YdWriteTicket::NoteShown(const QString& key)
{
    std::lock_guard<std::mutex> lock(g_unshownMutex);
    g_unshown.remove(key);
}

// Each held key still at the recorded login is set back to the unshown load and time. A load done
// since then therefore differs from what the window holds, and a scheme-content write is refused.
std::shared_ptr<YdWriteTicket> YdWriteTicket::ForFollower(QObject* window)
{
    auto ticket = std::make_shared<YdWriteTicket>(window);
    std::lock_guard<std::mutex> lock(g_unshownMutex);
    for (auto it = g_unshown.constBegin(); it != g_unshown.constEnd(); ++it) {
        auto counted = ticket->m_counts.find(it.key());
        // Only while the camera is still logged in as it was (a new login is shown anew).
        if (counted != ticket->m_counts.end() && counted->login == it->counts.login) {
            counted->load = it->counts.load;
            ticket->m_takenAt.insert(it.key(), it->at);
        }
    }
    return ticket;
}

std::shared_ptr<YdWriteTicket> YdWriteTicket::MakeClientOwn()
{
    auto ticket = std::make_shared<YdWriteTicket>();
    ticket->m_clientOwn = true;
    return ticket;
}

bool YdWriteTicket::InClientOwn() { return t_current && t_current->m_clientOwn; }

// Without a current ticket nothing is held back. Otherwise the refusal is told, worded as partial
// when something was already written in this event, and counted as held back.
bool YdWriteTicket::HoldsBackSchemeChange(const QString& key)
{
    const std::shared_ptr<YdWriteTicket> ticket = t_current;
    const QString why = ticket ? ticket->Refusal(key, SchemeContent) : QString();
    if (why.isEmpty())
        return false;
    Tell(ticket, t_written ? ticket->PartRefusal(key, SchemeContent) : why);
    NoteHeldBack();
    return true;
}

void YdWriteTicket::SetTeller(Teller teller) { g_teller.store(teller); }

void YdWriteTicket::Tell(const std::shared_ptr<YdWriteTicket>& ticket, const QString& text)
{
    Teller teller = g_teller.load();
    // Told only with a ticket, a teller set, and TakeTelling agreeing.
    if (ticket && teller != nullptr && ticket->TakeTelling())
        teller(ticket, text);
}

void YdWriteTicket::SetLoadListener(LoadListener listener) { g_loadListener.store(listener); }

void YdWriteTicket::NoteLoad(const QString& key)
{
    // The window whose own work loads the scheme goes on with it.
    RenewCurrent(key);
    if (LoadListener listener = g_loadListener.load())
        listener(key);
}

YdWriteTicket::Handling::Handling(QObject* receiver, int eventType)
    : m_previousReceiver(t_handledReceiver), m_previousClass(t_handledClass), m_previousType(t_handledType),
      m_previousTold(t_toldNoTicket)
{
    // Saves the outer event's details and clears the told-no-ticket flag, so each event may tell
    // once; the destructor restores them.
    ++t_handling;
    t_handledReceiver = receiver;
    t_handledClass = receiver != nullptr ? receiver->metaObject()->className() : nullptr;
    t_handledType = eventType;
    t_toldNoTicket = false;
}

YdWriteTicket::Handling::~Handling()
{
    --t_handling;
    t_handledReceiver = m_previousReceiver;
    t_handledClass = m_previousClass;
    t_handledType = m_previousType;
    t_toldNoTicket = m_previousTold;
}

YdWriteTicket::Ticketless YdWriteTicket::WithoutTicket()
{
    // Example: after AskForTickets, a worker thread without a ticket is WorkerThread. The GUI
    // thread outside any Handling is NotAsked, and inside one it is ClientThread.
    if (t_current || !g_asked.load())
        return NotAsked;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return NotAsked;
    if (QThread::currentThread() != app->thread())
        return WorkerThread;
    return t_handling > 0 ? ClientThread : NotAsked;
}

void YdWriteTicket::AskForTickets() { g_asked = true; }

QString YdWriteTicket::HandledEvent()
{
    if (t_handling <= 0)
        return QStringLiteral("no event");
    // Example: "QPushButton/2"; "?" when the receiver was null.
    return QStringLiteral("%1/%2").arg(QLatin1String(t_handledClass != nullptr ? t_handledClass : "?")).arg(t_handledType);
}

QString YdWriteTicket::NoTicketRefusal()
{
    return tr("Nothing was written to the camera: the client could not tell which window or action this change "
              "belongs to. This is a fault of the client; please report it.");
}

void YdWriteTicket::TellNoTicket()
{
    // At most once per handled event.
    if (t_toldNoTicket)
        return;
    t_toldNoTicket = true;
    // Over the window of what the event went to, when that is a window's part.
    QObject* window = t_handledReceiver;
    while (window != nullptr && !window->isWidgetType())
        window = window->parent();
    if (window != nullptr)
        window = static_cast<QWidget*>(window)->window();
    // A throwaway ticket for key "-" only carries the window to the teller.
    Tell(std::make_shared<YdWriteTicket>(window, QStringLiteral("-")), NoTicketRefusal());
}

void YdWriteTicket::SetFaultListener(FaultListener listener) { g_faultListener.store(listener); }

void YdWriteTicket::NoteFault(const QString& line)
{
    // Counted even when no listener is set.
    ++g_faults;
    if (FaultListener listener = g_faultListener.load())
        listener(line);
}

int YdWriteTicket::FaultCount() { return g_faults.load(); }

void YdWriteTicket::SetRefusalListener(RefusalListener listener) { g_refusalListener.store(listener); }

void YdWriteTicket::NoteRefusal(const QString& key, const YdWriteTicket& ticket, const QString& why)
{
    if (RefusalListener listener = g_refusalListener.load())
        listener(key, ticket, why);
}
