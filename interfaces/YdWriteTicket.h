#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "YdAnswerTarget.h"
#include "YdInterfacesExport.h"

// The schemes a write is made for: the login and load counts of every camera, taken when the
// window the write comes from opened (a window that shows whatever is loaded takes them again
// whenever the user acts in it). While the GUI thread handles an event of such a window, its
// ticket is the thread's current one, and the client's side of each camera's control object lets
// a write through only while that camera's counts are still the ticket's. Every write the GUI
// thread makes while it handles an event carries a ticket: the window's, the one of the work an
// action started (Carried, CarryInto), or the client's own handling of a load or login
// (ClientOwn); a write without one is a fault of the client (WithoutTicket).
class YDIF_EXPORT YdWriteTicket
{
    Q_DECLARE_TR_FUNCTIONS(YdWriteTicket)

public:
    // What a write changes: the loaded scheme's content, or the camera as a whole (its user id,
    // clock, roles, stored schemes), which another loaded scheme leaves as it was.
    enum Scope { SchemeContent, WholeCamera };

    // For the camera with this key, or (empty key) for every camera logged in now.
    explicit YdWriteTicket(QObject* window = nullptr, const QString& key = QString());
    // The same window and counts, told with it: the work an action starts carries a copy, and
    // the action's refusal is told once, whichever of them meets it first. A load the copy's work
    // makes is the action's own: the ticket copied from takes its counts too (Renew).
    YdWriteTicket(const YdWriteTicket& other);
    YdWriteTicket& operator=(const YdWriteTicket&) = delete;

    // This camera's counts as they are now: the ticket's window loaded a scheme itself. The
    // tickets this one was copied from (the action whose work made the load, its window) take
    // them as well; tickets copied from this one before (other work of the action) keep theirs.
    void Renew(const QString& key);
    // Every camera's counts as they are now (a window that follows what is loaded).
    void RenewAll();
    // The counts of the cameras both tickets are for, as `from` has them.
    void KeepFrom(const YdWriteTicket& from);
    bool Covers(const QString& key) const { return m_counts.contains(key); }
    // The ticket of a window that shows one camera's scheme, or one camera as a whole: it writes
    // to that camera only, and a write to any other is refused (copies keep this).
    void KeepToOwnCameras() { m_ownCamerasOnly = true; }
    // Why a write of this scope to the camera with this key may not go; empty when it may. A
    // camera the ticket is not for (another camera, one logged in later) is not checked, unless
    // the ticket keeps to its own cameras.
    QString Refusal(const QString& key, Scope scope) const;
    // The same reason for the user when writes of the same action went through before this one.
    QString PartRefusal(const QString& key, Scope scope) const;
    QObject* Window() const { return m_window.data(); }
    // The counts of this camera the ticket holds, and when they were the camera's (a steady
    // clock's milliseconds, SteadyMs): what a check of a refusal compares with the cameras.
    YdAnswerTarget::Counts CountsTaken(const QString& key) const;
    qint64 TakenAt(const QString& key) const;
    static qint64 SteadyMs();
    // True the first time only: the window is told once why its writes go nowhere (once again
    // after its counts were taken anew).
    bool TakeTelling() { return !m_told->exchange(true); }

    // The ticket of the event the calling thread handles now, if any.
    static std::shared_ptr<YdWriteTicket> Current();
    // A write made while handling the calling thread's current event was held back and the user
    // told why: the handler's own failure box for it would say nothing more. Each held-back write
    // silences one failure box, the next one asked for in the same event (TakeHeldBack).
    static void NoteHeldBack();
    static bool HeldBackInThisEvent();
    static bool TakeHeldBack();
    // A write of the calling thread's current event went through (for telling what was written).
    static void NoteWritten();
    static bool WrittenInThisEvent();
    static void RenewCurrent(const QString& key);

    // A copy of the calling thread's current ticket that nothing renews (none when there is
    // none where one is asked for; one of no camera where none is): what work started now
    // carries to its end, whatever the window does meanwhile.
    static std::shared_ptr<YdWriteTicket> Held();
    // Work an action starts (a delayed or queued call, a pool task): it runs with the ticket
    // current when it was wrapped, on whichever thread and in whatever event it runs; work an
    // event of the program started (see Carry) stays the program's, not the user's answer.
    template <class F> static auto Carried(F fn)
    {
        return [ticket = Held(), byTheProgram = InProgramsEvent(), fn = std::move(fn)]() mutable {
            const Carry carry(ticket, byTheProgram);
            return fn();
        };
    }
    // The calling thread handles an event that ends what the user did without the user.
    static bool InProgramsEvent();
    // Crossed by ConnectCompletion's queued calls on both sides (see there).
    static std::mutex& CompletionCrossing();
    // Called just before the thread starts: its run carries the ticket current now, to its end.
    static void CarryInto(QThread* thread);
    // The completion of work (a worker's signal, from any thread): `slot` runs on `receiver`'s
    // thread with the ticket the work carried when it signalled (the one of the action that
    // started it), queued when the signal comes from another thread, at once from its own.
    template <class SenderBase, class... Args, class Sender, class Receiver, class Slot>
    static QMetaObject::Connection ConnectCompletion(Sender* sender, void (SenderBase::*signal)(Args...),
                                                     Receiver* receiver, Slot slot)
    {
        QPointer<Receiver> target(receiver);
        return QObject::connect(
            sender, signal, receiver,
            [target, slot](Args... args) {
                Receiver* now = target.data();
                if (now == nullptr)
                    return;
                if (QThread::currentThread() == now->thread()) {
                    (now->*slot)(args...);
                    return;
                }
                // A write of the work held back (its box told): the completion's own failure box
                // for it says nothing more. Posted under the crossing's lock and opened under it,
                // so that race checkers see what the call carries handed over (Qt's event queue
                // hands it over under a lock they cannot see).
                std::lock_guard<std::mutex> posting(CompletionCrossing());
                QMetaObject::invokeMethod(
                    now,
                    [target, slot, ticket = Held(), heldBack = HeldBackInThisEvent(), args...]() {
                        { std::lock_guard<std::mutex> received(CompletionCrossing()); }
                        if (Receiver* r = target.data()) {
                            const Carry carry(ticket);
                            if (heldBack)
                                NoteHeldBack();
                            (r->*slot)(args...);
                        }
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    // Makes a ticket (or none: an event of a window that carries none) the thread's current one
    // while it lives.
    class Carry
    {
    public:
        // `byTheProgram`: the event ends what the user did without the user (a field left as
        // another window takes the keyboard, a window hidden or closed, input to a hidden one).
        explicit Carry(std::shared_ptr<YdWriteTicket> ticket, bool byTheProgram = false);
        ~Carry();
        Carry(const Carry&) = delete;
        Carry& operator=(const Carry&) = delete;

    private:
        std::shared_ptr<YdWriteTicket> m_previous;
        int m_previousHeldBack = 0;
        bool m_previousWritten = false;
        bool m_previousByTheProgram = false;
    };

    // An event the client's application object hands to an object of the calling thread, while
    // it is handled.
    class Handling
    {
    public:
        Handling(QObject* receiver, int eventType);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        QPointer<QObject> m_previousReceiver;
        const char* m_previousClass;
        int m_previousType;
        bool m_previousTold;
    };
    // Where the calling thread would write without a ticket: the client's thread while it handles
    // an event (a fault of the client: refused), a worker thread (one not started by an action:
    // a fault of the client, logged, written), or where no ticket is asked for (a thread with a
    // ticket, the client's thread before its events begin or between them, a program without the
    // client's application object).
    enum Ticketless { NotAsked, ClientThread, WorkerThread };
    static Ticketless WithoutTicket();
    // The client's application object is up: from now on writes are asked for a ticket.
    static void AskForTickets();
    // What the event the calling thread handles is, for the log: "Class/type".
    static QString HandledEvent();
    // The box of a write refused for want of a ticket, and its telling: once per event, over
    // the window of the event's receiver.
    static QString NoTicketRefusal();
    static void TellNoTicket();
    // A write without a ticket was made (the log line said so): told to a listener of the
    // program's own checks (the explorer, tests), counted.
    using FaultListener = void (*)(const QString& line);
    static void SetFaultListener(FaultListener listener);
    static void NoteFault(const QString& line);
    static int FaultCount();
    // A write held back: the camera, the ticket's window, its counts and when they were taken,
    // the reason; told to a listener of the program's own checks (it may compare what the
    // camera did since).
    using RefusalListener = void (*)(const QString& key, const YdWriteTicket& ticket, const QString& why);
    static void SetRefusalListener(RefusalListener listener);
    static void NoteRefusal(const QString& key, const YdWriteTicket& ticket, const QString& why);

    // The client's own handling of a login or of a scheme the camera loaded (not an answer the
    // user gave before it): its writes are for what the cameras have now, whatever window's
    // event runs it. The one place that marks such handling.
    // Given a camera's key, the handling shows what that camera has loaded (NoteShown when it
    // ends).
    class ClientOwn
    {
    public:
        explicit ClientOwn(const QString& key = QString());
        ~ClientOwn();
        ClientOwn(const ClientOwn&) = delete;
        ClientOwn& operator=(const ClientOwn&) = delete;

    private:
        Carry m_carry;
        QString m_key;
    };
    static std::shared_ptr<YdWriteTicket> MakeClientOwn();

    // A camera started loading another scheme by its inputs: until the client shows it, a window
    // that follows what is loaded still shows the old one, and what the user does there is for
    // that. Any thread; called before the load is counted.
    static void NoteSwitchUnshown(const QString& key);
    // The client shows what the camera has loaded now (its handling of the switch or login ended).
    static void NoteShown(const QString& key);
    // The ticket of a user's action in a window that follows what is loaded: every camera as the
    // client shows it.
    static std::shared_ptr<YdWriteTicket> ForFollower(QObject* window);
    // True while the calling thread runs the client's own handling (ClientOwn).
    static bool InClientOwn();
    // A change of the loaded scheme's content made now for the camera with this key would be held
    // back: the user is told why, as by the control object, and true is returned. For a change
    // that picks its tool first (the pick is no write), so that a tool the new scheme lacks is
    // not given as the reason.
    static bool HoldsBackSchemeChange(const QString& key);

    // How a refused write is told to the user (a box over the window); set by the client.
    using Teller = void (*)(const std::shared_ptr<YdWriteTicket>& ticket, const QString& text);
    static void SetTeller(Teller teller);
    static void Tell(const std::shared_ptr<YdWriteTicket>& ticket, const QString& text);
    // Told of every scheme load (any thread): the client closes the windows of the old scheme.
    using LoadListener = void (*)(const QString& key);
    static void SetLoadListener(LoadListener listener);
    static void NoteLoad(const QString& key);

    // The counts a ticket's copies renewed it to by their loads (any thread).
    struct OwnLoads;

private:
    void Take(const QHash<QString, YdAnswerTarget::Counts>& counts, const QHash<QString, qint64>& takenAt);
    // The counts of this camera the ticket holds (its own, or newer ones its copies' loads took)
    // and when they were taken; false when it holds none.
    bool Holds(const QString& key, YdAnswerTarget::Counts* counts, qint64* at) const;
    // Makes the ticket the calling thread's current one until replaced (a worker's whole run).
    static void Adopt(std::shared_ptr<YdWriteTicket> ticket);

    QPointer<QObject> m_window;
    QHash<QString, YdAnswerTarget::Counts> m_counts;
    QHash<QString, qint64> m_takenAt;
    std::shared_ptr<std::atomic<bool>> m_told = std::make_shared<std::atomic<bool>>(false);
    // Where this ticket's copies leave the counts of their loads, and the records of the tickets
    // this one was copied from.
    std::shared_ptr<OwnLoads> m_ownLoads;
    QVector<std::weak_ptr<OwnLoads>> m_copiedFrom;
    bool m_clientOwn = false;
    bool m_ownCamerasOnly = false;
};
