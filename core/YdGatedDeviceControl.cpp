/*
 * Puts a gate in front of one camera's plug-in control object. A call is turned away once the
 * camera is retired, and a write must pass the current write ticket for its scope. A call from the
 * client's thread runs through YdBoundedCall, so a camera that never answers cannot hold that
 * thread. Forward copies each argument into a shared box with Carry, runs the call through Run,
 * and copies out-arguments back only when the camera answered. Run and the refusals record a reply
 * per thread, which GetLastErrorCode/Text read before asking the camera. Life counts the calls
 * inside the object on every thread, so Retire and the destructor leave destruction to the last
 * call to come back. One entry table (YD_GATED_ENTRIES) gives each entry's name and kind and makes
 * the one-line forwarders; buffers, identity and replies are written by hand.
 */
#include "YdGatedDeviceControl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

#include <atomic>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "YdAnswerTarget.h"
#include "YdBoundedCall.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"

namespace {
// The reply of the calling thread's last call where the gate gave it (a refusal, or a call run on
// the camera's thread for it), for GetLastErrorCode / GetLastErrorText.
thread_local const YdGatedDeviceControl* t_replyBy = nullptr;
// Read only while t_replyBy names the object asked. Forwarded clears t_replyBy, so a call that
// reaches the camera has its reply read from the camera again.
thread_local int t_replyCode = 0;
thread_local QString t_replyText;

// Set by SetNotMadeTeller and loaded in Run, only when a call is Refused for nesting too deep;
// while null, nobody is told.
std::atomic<YdGatedDeviceControl::NotMadeTeller> g_notMadeTeller{nullptr};
// Set by SetGoneListener and called by ReplyGone with the camera's key and the entry's name, each
// time a call reaches a retired object.
std::atomic<YdGatedDeviceControl::GoneListener> g_goneListener{nullptr};

// One row per entry. KindOf and NameOf index kEntries by the Entry's value, so the rows must stand
// in the order of Entry's values.
struct EntryRow
{
    const char* name;
    YdGatedDeviceControl::Kind kind;
};
// Stringifies the entry's name; only the name and the kind of each table row are kept here.
#define YD_GATED_ENTRY_ROW(name, kind, how, R, params, args) {#name, YdGatedDeviceControl::kind},
constexpr EntryRow kEntries[] = {YD_GATED_ENTRIES(YD_GATED_ENTRY_ROW)};
#undef YD_GATED_ENTRY_ROW

// With no QCoreApplication this is false, so every call then counts as a worker's and runs in
// place.
bool OnClientThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// What a call that was not made or not answered returns: nothing of the type, and for an int
// (an error code, an id) the gate's refusal code, which no camera gives.
template <typename R>
R Failed()
{
    // For int, kRefusedCode. For any other non-void type, a value-initialised R (false, 0, an
    // empty string or a null pointer). For void, nothing.
    if constexpr (std::is_same<R, int>::value)
        return YdGatedDeviceControl::kRefusedCode;
    else if constexpr (!std::is_void<R>::value)
        return R{};
}

// The feature a ByFeature entry writes: its first argument.
template <typename... A>
const char* FirstFeature(A...)
{
    // Catch-all when the first argument is not a string: a null feature, which ScopeOfFeature
    // turns into SchemeContent.
    return nullptr;
}
template <typename... A>
const char* FirstFeature(const char* feature, A...)
{
    // Chosen by overload ordering when the first argument is a const char*.
    return feature;
}

// How one argument crosses to the camera's thread: a copy the call works on there, given back to
// the caller's own out-argument only when the call answered.
template <typename P>
struct Carry // values
{
    using Store = std::decay_t<P>;
    // A plain value is copied into the box; the call gets a copy of the box's value, and nothing
    // goes back.
    static Store Take(P p) { return p; }
    static P Give(Store& s) { return s; }
    static void Back(Store&, P) {}
};
template <typename T>
struct Carry<const T&>
{
    using Store = T;
    // The box holds a copy of the caller's object, and the call gets a reference to that copy,
    // never to the caller's object.
    static Store Take(const T& p) { return p; }
    static const T& Give(Store& s) { return s; }
    static void Back(Store&, const T&) {}
};
template <typename T>
struct Carry<T*> // out or in-out; may be null
{
    // char* and void* are raw buffers of unknown length, so they cannot be boxed; those entries
    // are written by hand below.
    static_assert(!std::is_same<T, char>::value && !std::is_void<T>::value, "buffers are copied by hand");
    using Store = std::optional<T>;
    // The input value is copied too, so an in-out argument reaches the call with the caller's
    // contents; a null pointer stays null through Give.
    static Store Take(T* p) { return p != nullptr ? Store(*p) : Store(); }
    static T* Give(Store& s) { return s ? &*s : nullptr; }
    static void Back(Store& s, T* p)
    {
        // Store and pointer are either both set or both empty, so this writes back exactly when
        // the caller gave an out-argument.
        if (p != nullptr && s)
            *p = std::move(*s);
    }
};
template <typename T>
struct Carry<const T*> // one record read by the call
{
    // const unsigned char* stands for data buffers, which go by hand with an explicit size.
    static_assert(!std::is_same<T, unsigned char>::value && !std::is_void<T>::value, "buffers are copied by hand");
    using Store = std::optional<T>;
    static Store Take(const T* p) { return p != nullptr ? Store(*p) : Store(); }
    static const T* Give(Store& s) { return s ? &*s : nullptr; }
    static void Back(Store&, const T*) {}
};
template <>
struct Carry<const char*> // a name or path: a NUL-terminated string
{
    using Store = std::optional<QByteArray>;
    // The string is copied into a QByteArray, whose constData stays NUL-terminated and lives as
    // long as the box.
    static Store Take(const char* p) { return p != nullptr ? Store(QByteArray(p)) : Store(); }
    static const char* Give(Store& s) { return s ? s->constData() : nullptr; }
    static void Back(Store&, const char*) {}
};

template <typename Box, typename R, typename... P, std::size_t... I>
R InvokeWith(IYdDeviceControl* inner, R (IYdDeviceControl::*fn)(P...), Box& box, std::index_sequence<I...>)
{
    return (inner->*fn)(Carry<P>::Give(std::get<I + 1>(box))...);
}

// Writes back in argument order, with the same I + 1 offset past the result slot.
template <typename Box, typename... P, std::size_t... I>
void GiveBack(Box& box, std::index_sequence<I...>, P... args)
{
    (Carry<P>::Back(std::get<I + 1>(box), args), ...);
}
} // namespace

// Calls in the plug-in's object now, of every thread, and what destroys the object once the
// camera is retired and the last of them has come back.
struct YdGatedDeviceControl::Life
{
    std::mutex mutex;
    // Number of InCallGuards entered now, on every thread, including halves left running on the
    // camera's thread.
    int inCall = 0;
    // Once set by Retire or the destructor, First guards are refused; Again guards still enter.
    bool retired = false;
    // Pending destroy left by Retire while a call was in; swapped out, so it runs at most once.
    std::function<void()> destroy;

    // Runs a pending destroy: from the client's thread's events, where the plug-in's callbacks it
    // waits for cannot be the caller (a callback's own call may have been the last).
    static void DestroyWhenFree(const std::shared_ptr<Life>& life)
    {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object nothing can be queued, so the destroy is tried at once on
        // this thread.
        if (app == nullptr) {
            TakeDestroy(life);
            return;
        }
        // The lambda holds life, so Life outlives the gate until the queued event has run.
        QMetaObject::invokeMethod(app, [life] { TakeDestroy(life); }, Qt::QueuedConnection);
    }
    static void TakeDestroy(const std::shared_ptr<Life>& life)
    {
        std::function<void()> destroy;
        {
            std::lock_guard<std::mutex> lock(life->mutex);
            // Checked again under the lock: an Again guard may have entered between queueing and
            // running, and then the destroy waits for that guard's exit.
            if (life->inCall == 0)
                destroy.swap(life->destroy);
        }
        // Run outside the lock, so the mutex is not held while the plug-in object is destroyed.
        if (destroy)
            destroy();
    }
};

class YdGatedDeviceControl::InCallGuard
{
public:
    // Again: the part of a call already in (its half on the camera's thread), entered whatever.
    enum Entering { First, Again };
    explicit InCallGuard(std::shared_ptr<Life> life, Entering entering = First) : m_life(std::move(life))
    {
        std::lock_guard<std::mutex> lock(m_life->mutex);
        // An Again guard belongs to a call whose caller already entered with First, so retirement
        // after that point does not stop its half on the camera's thread.
        m_in = entering == Again || !m_life->retired;
        if (m_in)
            ++m_life->inCall;
    }
    ~InCallGuard()
    {
        if (!m_in)
            return;
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(m_life->mutex);
            // Only the guard that brings the count to zero with a destroy pending schedules it.
            last = --m_life->inCall == 0 && m_life->destroy;
        }
        if (last)
            Life::DestroyWhenFree(m_life);
    }
    InCallGuard(const InCallGuard&) = delete;
    InCallGuard& operator=(const InCallGuard&) = delete;
    // False when a First guard met a retired object; the holder must then not touch m_inner.
    explicit operator bool() const { return m_in; }

private:
    std::shared_ptr<Life> m_life;
    bool m_in = false;
};

// Identity (key, index, model type, virtual flag, name) is read once here, so the hand-written
// getters can answer from these copies after the object goes.
YdGatedDeviceControl::YdGatedDeviceControl(IYdDeviceControl* inner)
    : m_inner(inner)
    , m_life(std::make_shared<Life>())
    , m_bound(std::make_unique<YdBoundedCall>(inner->GetDeviceKey()))
    , m_key(inner->GetDeviceKey())
    , m_index(inner->GetDeviceIndex())
    , m_modelType(inner->GetDeviceModelType())
    , m_virtual(inner->IsVirtualDevice())
    , m_name(inner->GetDisplayName())
{
    // Every camera's switches by its inputs are counted, whether or not a window listens to it.
    m_inner->RegisterMessageCallback(&YdGatedDeviceControl::TapMessage, this);
}

YdGatedDeviceControl::~YdGatedDeviceControl()
{
    std::function<void()> destroy;
    bool inCall = false;
    bool retired = false;
    {
        std::lock_guard<std::mutex> lock(m_life->mutex);
        // The pending destroy is taken only when no call is in; otherwise it stays in Life, which
        // the guards share, and their last exit runs it.
        inCall = m_life->inCall > 0;
        if (!inCall)
            destroy.swap(m_life->destroy);
        retired = m_life->retired;
        // Marked retired in the same locked step, so no new First call enters while the destructor
        // finishes.
        m_life->retired = true;
    }
    // The bounded-call runner is dropped before the plug-in object is destroyed.
    m_bound.reset();
    if (inCall) {
        // As a worker stuck in a call is left: the object it runs in stays.
        YD_CORE_LOG(5, "YdGatedDeviceControl", "%s left: a call still runs in its object",
                    m_key.toUtf8().constData());
        return;
    }
    // A pending destroy from Retire comes first; otherwise the object is deleted only when still
    // owned and not retired earlier.
    if (destroy)
        destroy();
    else if (m_owned && !retired)
        delete m_inner;
}

void YdGatedDeviceControl::Release()
{
    std::lock_guard<std::mutex> lock(m_life->mutex);
    // After this the destructor leaves the plug-in object alone.
    m_owned = false;
}

void YdGatedDeviceControl::Retire(std::function<void(IYdDeviceControl*)> destroy)
{
    IYdDeviceControl* inner = m_inner;
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(m_life->mutex);
        // A second Retire does nothing, and its destroy is never called.
        if (m_life->retired)
            return;
        m_life->retired = true;
        m_owned = false;
        now = m_life->inCall == 0;
        // With calls in and a null destroy, nothing runs later either; the object is just no
        // longer owned.
        if (!now && destroy)
            m_life->destroy = [destroy, inner] { destroy(inner); };
    }
    if (!now) {
        YD_CORE_LOG(3, "YdGatedDeviceControl", "%s logged out while a call runs in its object: destroyed once the "
                    "call has come back", m_key.toUtf8().constData());
        return;
    }
    // No call in: destroyed now, on the retiring thread.
    if (destroy)
        destroy(inner);
}

bool YdGatedDeviceControl::InCall() const
{
    std::lock_guard<std::mutex> lock(m_life->mutex);
    return m_life->inCall > 0;
}

QString YdGatedDeviceControl::NotAnsweredText()
{
    return QCoreApplication::translate("YdGatedDeviceControl", "The camera does not answer.");
}

bool YdGatedDeviceControl::Unanswered(IYdDeviceControl* camera)
{
    // Through a gate this reads the thread's recorded reply, so it is true exactly when Run's
    // bounded call went unanswered on this thread.
    return camera != nullptr && camera->GetLastErrorCode() == kNotAnsweredCode;
}

void YdGatedDeviceControl::SetNotMadeTeller(NotMadeTeller teller) { g_notMadeTeller.store(teller); }

void YdGatedDeviceControl::SetGoneListener(GoneListener listener) { g_goneListener.store(listener); }

void YdGatedDeviceControl::ReplyGone(Entry entry)
{
    // Recorded as this thread's reply, so the caller's GetLastErrorCode/Text give the gone code
    // and text rather than asking a retired object.
    t_replyBy = this;
    t_replyCode = kGoneCode;
    t_replyText = YdControlManager::CameraGoneText();
    if (GoneListener listener = g_goneListener.load())
        listener(m_key, NameOf(entry));
}

bool YdGatedDeviceControl::Run(Entry entry, const char* feature, std::function<void(IYdDeviceControl*)> call)
{
    // A worker blocks its own thread in the camera and records no reply; Pass already cleared
    // t_replyBy, so the camera's own reply is read.
    if (!OnClientThread()) {
        call(m_inner);
        return true;
    }
    // The reply, and the call's own hold on the object: its half on the camera's thread keeps the
    // object alive by itself (let go, it outlives the caller's).
    struct Answer
    {
        // This guard lives as long as the lambda's copy of reply. A call the caller gave up on
        // keeps the object alive until it comes back, even if the camera is retired meanwhile.
        explicit Answer(const std::shared_ptr<Life>& life) : inCall(life, InCallGuard::Again) {}
        InCallGuard inCall;
        int code = 0;
        QString text;
    };
    // Shared with the lambda, so a late answer writes into memory the caller no longer reads,
    // never into freed memory.
    auto reply = std::make_shared<Answer>(m_life);
    IYdDeviceControl* inner = m_inner;
    const Kind kind = KindOf(entry);
    const YdBoundedCall::Outcome outcome = m_bound->Run(
        [inner, reply, call = std::move(call)] {
            call(inner);
            // The camera keeps a reply per calling thread: read on the thread that called.
            reply->code = inner->GetLastErrorCode();
            reply->text = inner->GetLastErrorText();
        },
        NameOf(entry), kind == Read || kind == Reply);
    t_replyBy = this;
    // Only an answered call has its reply copied into this thread's slots; m_notMade counts
    // NotMade outcomes since the last answer and is reset here.
    if (outcome == YdBoundedCall::Answered) {
        t_replyCode = reply->code;
        t_replyText = reply->text;
        if (m_notMade > 0)
            YD_CORE_LOG(3, "YdGatedDeviceControl", "%s answers again; %d reads were not made meanwhile",
                        m_key.toUtf8().constData(), m_notMade);
        m_notMade = 0;
        return true;
    }
    // Any outcome but Answered is recorded as not answered, whatever the reason.
    t_replyCode = kNotAnsweredCode;
    t_replyText = NotAnsweredText();
    // The entry's name, followed by a space and the feature when there is one, for the log lines
    // below.
    const QString what = QLatin1String(NameOf(entry)) + (feature != nullptr ? QLatin1Char(' ') + QLatin1String(feature)
                                                                             : QString());
    if (outcome == YdBoundedCall::NotMade) {
        // Once, not once per call: a page's poll asks again every tick.
        if (m_notMade++ == 0)
            YD_CORE_LOG(3, "YdGatedDeviceControl", "%s to %s not made, nor the reads after it: an earlier call has "
                        "not come back", what.toUtf8().constData(), m_key.toUtf8().constData());
    } else if (outcome == YdBoundedCall::Refused) {
        // Refused because YdBoundedCall::kMaxDepth waits are nested already; unlike NotMade, this
        // is logged and told each time.
        YD_CORE_LOG(4, "YdGatedDeviceControl", "%s to %s not made: %d waits for cameras are on the stack already",
                    what.toUtf8().constData(), m_key.toUtf8().constData(), YdBoundedCall::kMaxDepth);
        if (NotMadeTeller teller = g_notMadeTeller.load())
            teller(m_key, what);
    }
    return false;
}

template <typename R, typename... P>
R YdGatedDeviceControl::Forward(Entry entry, R (IYdDeviceControl::*fn)(P...), typename Exactly<P>::Type... args)
{
    // Held for the whole call, the worker's in-place path included, so a Retire meanwhile defers
    // destruction.
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(entry);
        return Failed<R>();
    }
    const Kind kind = KindOf(entry);
    // Only ByFeature entries look at their first argument; every other kind passes a null feature.
    const char* feature = kind == ByFeature ? FirstFeature(args...) : nullptr;
    // A refusal has already recorded its reply for this thread.
    if (!Pass(entry, feature))
        return Failed<R>();
    if (!OnClientThread()) {
        if (kind != Load)
            return (m_inner->*fn)(args...);
        // A worker's load as the client thread's below, made in place.
        YdAnswerTarget::NoteSchemeLoad(m_key);
        // The scope guard renews the ticket and notes the scheme shown when the call returns or
        // throws.
        const auto renew = qScopeGuard([this] {
            YdWriteTicket::RenewCurrent(m_key);
            YdWriteTicket::NoteShown(m_key);
        });
        return (m_inner->*fn)(args...);
    }
    using Result = std::conditional_t<std::is_void<R>::value, int, R>;
    using Box = std::tuple<Result, typename Carry<P>::Store...>;
    // Arguments are copied on the caller's thread before the call crosses; the result starts as
    // the failed value.
    auto box = std::make_shared<Box>(Failed<Result>(), Carry<P>::Take(args)...);
    const auto call = [box, fn](IYdDeviceControl* inner) {
        if constexpr (std::is_void<R>::value)
            InvokeWith(inner, fn, *box, std::index_sequence_for<P...>{});
        else
            std::get<0>(*box) = InvokeWith(inner, fn, *box, std::index_sequence_for<P...>{});
    };
    // A load is counted before it is asked for; the window that loads goes on with the scheme it
    // loaded, which the client shows next.
    if (kind == Load)
        YdAnswerTarget::NoteSchemeLoad(m_key);
    // The load bookkeeping below runs whether or not the camera answered.
    const bool answered = Run(entry, feature, call);
    if (kind == Load) {
        YdWriteTicket::RenewCurrent(m_key);
        YdWriteTicket::NoteShown(m_key);
    }
    // Unanswered: the caller's out-arguments are left untouched even if the call later completes
    // into the box.
    if (!answered)
        return Failed<R>();
    // Only an answered call gets here, so out-arguments are written back only from a finished
    // call.
    GiveBack<Box, P...>(*box, std::index_sequence_for<P...>{}, args...);
    if constexpr (std::is_void<R>::value)
        return;
    else
        return std::move(std::get<0>(*box));
}

template <typename R, typename... P>
auto YdGatedDeviceControl::Crossing(Entry entry, R (IYdDeviceControl::*fn)(P...))
{
    // The lambda takes exactly IYdDeviceControl's parameter types, so the generated forwarder can
    // pass its argument list straight through.
    return [this, entry, fn](typename Exactly<P>::Type... args) -> R { return Forward(entry, fn, args...); };
}

template <typename R, typename... P>
auto YdGatedDeviceControl::InPlace(Entry entry, R (IYdDeviceControl::*fn)(P...))
{
    // Runs on the caller's thread, the client's thread included, with no bounded wait, no reply
    // recorded and no load bookkeeping.
    return [this, entry, fn](typename Exactly<P>::Type... args) -> R {
        const InCallGuard guard(m_life);
        if (!guard) {
            ReplyGone(entry);
            return Failed<R>();
        }
        if (!Pass(entry))
            return Failed<R>();
        return (m_inner->*fn)(args...);
    };
}

// The forwarders the table makes, each one line: the rule is Forward's (and InPlace's) alone.
#define YD_GATED_DEFINE_Crossing(name, R, params, args) \
    R YdGatedDeviceControl::name params { return Crossing(Entry::name, &IYdDeviceControl::name) args; }
// Each entry's how picks one of these: Crossing forwards through Forward, and InPlace calls
// directly.
#define YD_GATED_DEFINE_InPlace(name, R, params, args) \
    R YdGatedDeviceControl::name params { return InPlace(Entry::name, &IYdDeviceControl::name) args; }
// ByHand makes nothing; those members are written out below.
#define YD_GATED_DEFINE_ByHand(name, R, params, args)
// Pastes how onto the macro name, so an entry whose how is none of the three fails to compile.
#define YD_GATED_DEFINE(name, kind, how, R, params, args) YD_GATED_DEFINE_##how(name, R, params, args)
YD_GATED_ENTRIES(YD_GATED_DEFINE)
#undef YD_GATED_DEFINE
#undef YD_GATED_DEFINE_ByHand
#undef YD_GATED_DEFINE_InPlace
#undef YD_GATED_DEFINE_Crossing

YdGatedDeviceControl::Kind YdGatedDeviceControl::KindOf(Entry entry) { return kEntries[static_cast<int>(entry)].kind; }

// A name from the table, stringified from the entry, for log lines and listeners.
const char* YdGatedDeviceControl::NameOf(Entry entry) { return kEntries[static_cast<int>(entry)].name; }

// All entries in table order, with their names as QStrings.
QList<QPair<QString, YdGatedDeviceControl::Kind>> YdGatedDeviceControl::Entries()
{
    QList<QPair<QString, Kind>> out;
    for (const EntryRow& row : kEntries)
        out.append(qMakePair(QString::fromLatin1(row.name), row.kind));
    return out;
}

YdWriteTicket::Scope YdGatedDeviceControl::ScopeOfFeature(const char* feature)
{
    // Anchored only at the start. Most alternatives match a prefix, those ending in $ the whole
    // name. For example, SolutionName and Line3Mode are WholeCamera, while LogTypeX matches
    // nothing and stays SchemeContent.
    static const QRegularExpression camera(QStringLiteral(
        "^(OtDevice|Device|Line\\d|LineBackTime|LineTotalNum|IOPolarity|UpgradeTime|CommandSetRoleManagement|"
        "SaveImage|TestImage|LogPage|LogType$|Solution|DstOperateSolutionName$|CommandTriConfirm$)"));
    // A null feature is always SchemeContent.
    return feature != nullptr && camera.match(QLatin1String(feature)).hasMatch() ? YdWriteTicket::WholeCamera
                                                                                 : YdWriteTicket::SchemeContent;
}

bool YdGatedDeviceControl::Pass(Entry entry, const char* feature)
{
    YdWriteTicket::Scope scope = YdWriteTicket::SchemeContent;
    switch (KindOf(entry)) {
    case Reply:
        // Reply entries do not clear the recorded reply, so the reply a refusal left stays
        // readable.
        return true;
    case Read:
    case Session:
    case Load:
        // Reads, sessions and loads pass without a ticket, but a recorded reply of this object is
        // dropped, since the camera will answer them.
        Forwarded();
        return true;
    case SchemeContent:
        break;
    case WholeCamera:
        scope = YdWriteTicket::WholeCamera;
        break;
    case ByFeature:
        scope = ScopeOfFeature(feature);
        break;
    }
    Forwarded();
    const std::shared_ptr<YdWriteTicket> ticket = YdWriteTicket::Current();
    // No ticket on this thread: PassWithoutTicket decides.
    if (!ticket)
        return PassWithoutTicket(entry, feature);
    const QString why = ticket->Refusal(m_key, scope);
    // An empty refusal means allowed.
    if (why.isEmpty()) {
        YdWriteTicket::NoteWritten();
        return true;
    }
    // Logs the window, the counts taken with the ticket and the counts now, together with the
    // ticket's age in milliseconds.
    const QObject* window = ticket->Window();
    const YdAnswerTarget::Counts taken = ticket->CountsTaken(m_key);
    const YdAnswerTarget::Counts now = YdAnswerTarget::CountsOf(m_key);
    YD_CORE_LOG(3, "YdGatedDeviceControl",
                "%s%s%s to %s held back: %s (window %s, counts login %llu load %llu taken %lld ms ago, now login %llu "
                "load %llu)",
                NameOf(entry), feature != nullptr ? " " : "", feature != nullptr ? feature : "",
                m_key.toUtf8().constData(), why.toUtf8().constData(),
                window != nullptr ? window->metaObject()->className() : "none", taken.login, taken.load,
                YdWriteTicket::SteadyMs() - ticket->TakenAt(m_key), now.login, now.load);
    YdWriteTicket::NoteRefusal(m_key, *ticket, why);
    t_replyBy = this;
    t_replyCode = kRefusedCode;
    t_replyText = why;
    // The box says so when earlier writes of the same action went through.
    YdWriteTicket::Tell(ticket, YdWriteTicket::WrittenInThisEvent() ? ticket->PartRefusal(m_key, scope) : why);
    // After the telling: the gate's own box is not the handler's failure box, which says no more.
    YdWriteTicket::NoteHeldBack();
    return false;
}

bool YdGatedDeviceControl::PassWithoutTicket(Entry entry, const char* feature)
{
    const YdWriteTicket::Ticketless where = YdWriteTicket::WithoutTicket();
    // NotAsked passes without a word.
    if (where == YdWriteTicket::NotAsked)
        return true;
    // Only the client's thread is refused; a worker's write is logged and noted as a fault but
    // still made.
    const bool refused = where == YdWriteTicket::ClientThread;
    const QByteArray line = QStringLiteral("client fault: %1%2%3 to %4 %5 without a ticket on %6 (event %7)")
                                .arg(QLatin1String(NameOf(entry)), QLatin1String(feature != nullptr ? " " : ""),
                                     QLatin1String(feature != nullptr ? feature : ""), m_key,
                                     refused ? QStringLiteral("refused") : QStringLiteral("written"),
                                     refused ? QStringLiteral("the client's thread") : QStringLiteral("a worker thread"),
                                     YdWriteTicket::HandledEvent())
                                .toUtf8();
    YD_CORE_LOG(4, "YdGatedDeviceControl", "%s", line.constData());
    YdWriteTicket::NoteFault(QString::fromUtf8(line));
    // A worker not started by an action (none carried into it) writes as before: what it was
    // started for is its starter's to say, and the line above names it.
    if (!refused)
        return true;
    t_replyBy = this;
    t_replyCode = kRefusedCode;
    t_replyText = YdWriteTicket::NoTicketRefusal();
    YdWriteTicket::TellNoTicket();
    YdWriteTicket::NoteHeldBack();
    return false;
}

// Clears only this object's record, so a reply another gate recorded for the thread stays for that
// gate.
void YdGatedDeviceControl::Forwarded()
{
    if (t_replyBy == this)
        t_replyBy = nullptr;
}

// ----- Written by hand: the identity, the replies, the message callback, buffers -----

// The object's identity is its own, known from the camera's discovery: read in place, and from
// what was read once after the object went.
int YdGatedDeviceControl::GetDeviceIndex()
{
    const InCallGuard guard(m_life);
    // Not gated by Pass; after retirement it is the index read at construction.
    return guard ? m_inner->GetDeviceIndex() : m_index;
}

QString YdGatedDeviceControl::GetDeviceKey()
{
    const InCallGuard guard(m_life);
    if (!guard)
        return m_key;
    // Refused by Pass, the key is an empty string; gone, it is the key read at construction.
    if (!Pass(Entry::GetDeviceKey))
        return QString();
    return m_inner->GetDeviceKey();
}

QString YdGatedDeviceControl::GetDisplayName()
{
    const InCallGuard guard(m_life);
    // Held across the camera call, so concurrent callers refresh m_name one at a time; gone or
    // refused, the last name read is returned.
    std::lock_guard<std::mutex> lock(m_nameMutex);
    if (guard && Pass(Entry::GetDisplayName))
        m_name = m_inner->GetDisplayName();
    return m_name;
}

int YdGatedDeviceControl::GetDeviceModelType()
{
    const InCallGuard guard(m_life);
    if (!guard)
        return m_modelType;
    // Refused gives kRefusedCode as the model type; gone, the model type read at construction.
    if (!Pass(Entry::GetDeviceModelType))
        return kRefusedCode;
    return m_inner->GetDeviceModelType();
}

bool YdGatedDeviceControl::IsVirtualDevice()
{
    const InCallGuard guard(m_life);
    if (!guard)
        return m_virtual;
    if (!Pass(Entry::IsVirtualDevice))
        return false;
    return m_inner->IsVirtualDevice();
}

int YdGatedDeviceControl::GetLastErrorCode()
{
    // A reply this object recorded for the thread wins over asking the camera.
    if (t_replyBy == this)
        return t_replyCode;
    const InCallGuard guard(m_life);
    // Gone: kGoneCode without touching the plug-in object.
    return guard ? m_inner->GetLastErrorCode() : kGoneCode;
}

QString YdGatedDeviceControl::GetLastErrorText()
{
    if (t_replyBy == this)
        return t_replyText;
    const InCallGuard guard(m_life);
    return guard ? m_inner->GetLastErrorText() : YdControlManager::CameraGoneText();
}

void YdGatedDeviceControl::RegisterMessageCallback(YdMessageCallback fn, void* user)
{
    const InCallGuard guard(m_life);
    if (!guard || !Pass(Entry::RegisterMessageCallback))
        return;
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
        // Only the client's callback changes; TapMessage stays the one the plug-in calls.
        m_messageFn = fn;
        m_messageUser = user;
    }
    // The gate stays registered; registering again waits for a running callback, as the contract
    // says, so the client's old callback is not called once this returns.
    m_inner->RegisterMessageCallback(&YdGatedDeviceControl::TapMessage, this);
}

bool YdGatedDeviceControl::ClientListens()
{
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_messageFn != nullptr;
}

void YdGatedDeviceControl::TapMessage(const char* message, int deviceIndex, void* user)
{
    // Runs on whatever thread the plug-in calls it from; user is the gate registered in the
    // constructor and in RegisterMessageCallback.
    auto* self = static_cast<YdGatedDeviceControl*>(user);
    // The camera starts loading another scheme by its inputs: from now on nothing made for the
    // old one is written, whenever the client hears of the switch.
    if (message != nullptr && qstrcmp(message, "DISwitch") == 0) {
        // Noted before the client is told, and even when no client listens.
        YdWriteTicket::NoteSwitchUnshown(self->m_key);
        YdAnswerTarget::NoteSchemeLoad(self->m_key);
    }
    YdMessageCallback fn = nullptr;
    void* fnUser = nullptr;
    {
        // Copied under the lock and called outside it, so a callback that calls
        // RegisterMessageCallback does not deadlock on m_messageMutex.
        std::lock_guard<std::mutex> lock(self->m_messageMutex);
        fn = self->m_messageFn;
        fnUser = self->m_messageUser;
    }
    if (fn != nullptr)
        fn(message, deviceIndex, fnUser);
}

bool YdGatedDeviceControl::SetModuleCustomName(int moduleId, char* name64)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(Entry::SetModuleCustomName);
        return false;
    }
    if (!Pass(Entry::SetModuleCustomName))
        return false;
    // An in-out buffer of 64 bytes.
    auto name = std::make_shared<QByteArray>(name64 != nullptr ? QByteArray(name64, 64) : QByteArray());
    // The result lives in shared memory, so a late answer writes it safely after the caller gave
    // up.
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::SetModuleCustomName, nullptr, [moduleId, name, done](IYdDeviceControl* inner) {
            *done = inner->SetModuleCustomName(moduleId, name->isNull() ? nullptr : name->data());
        }))
        return false;
    // name64 must hold at least 64 bytes; they are copied back only when the camera answered.
    if (name64 != nullptr)
        memcpy(name64, name->constData(), 64);
    return *done;
}

bool YdGatedDeviceControl::SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(Entry::SetPCBaseImage);
        return false;
    }
    if (!Pass(Entry::SetPCBaseImage))
        return false;
    // The name is copied as a NUL-terminated string.
    auto name = std::make_shared<QByteArray>(name128);
    // A null data pointer gives an empty copy, and the call still gets null together with the size
    // as given.
    auto bytes = std::make_shared<QByteArray>(reinterpret_cast<const char*>(data), data != nullptr ? int(size) : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::SetPCBaseImage, nullptr,
             [name, bytes, size, done, given = data != nullptr](IYdDeviceControl* inner) {
                 *done = inner->SetPCBaseImage(
                     name->constData(), given ? reinterpret_cast<const unsigned char*>(bytes->constData()) : nullptr,
                     size);
             }))
        return false;
    return *done;
}

bool YdGatedDeviceControl::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(Entry::GetBaseImage);
        return false;
    }
    if (!Pass(Entry::GetBaseImage))
        return false;
    auto name = std::make_shared<QByteArray>(name128);
    // A zeroed buffer of capacity bytes for the camera to fill, or an empty one when buffer is
    // null.
    auto bytes = std::make_shared<QByteArray>(buffer != nullptr ? int(capacity) : 0, '\0');
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::GetBaseImage, nullptr,
             [name, bytes, capacity, done, given = buffer != nullptr](IYdDeviceControl* inner) {
                 *done = inner->GetBaseImage(name->constData(), given ? bytes->data() : nullptr, capacity);
             }))
        return false;
    // Only after an answer; the whole capacity is copied, filled or not.
    if (buffer != nullptr)
        memcpy(buffer, bytes->constData(), capacity);
    return *done;
}

bool YdGatedDeviceControl::ReadPicture(Entry entry, ReadPictureFn fn, const char* name, void* buffer, quint32 capacity,
                                       quint32* size)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(entry);
        return false;
    }
    if (!Pass(entry))
        return false;
    auto named = std::make_shared<QByteArray>(name);
    auto bytes = std::make_shared<QByteArray>(buffer != nullptr ? int(capacity) : 0, '\0');
    // Seeded with the caller's *size, so an in-out size reaches the camera.
    auto got = std::make_shared<quint32>(size != nullptr ? *size : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(entry, nullptr,
             [fn, named, bytes, capacity, got, done, given = buffer != nullptr,
              sized = size != nullptr](IYdDeviceControl* inner) {
                 *done = (inner->*fn)(named->isNull() ? nullptr : named->constData(),
                                      given ? bytes->data() : nullptr, capacity, sized ? got.get() : nullptr);
             }))
        return false;
    // Copies at most capacity bytes, and no more than the copy holds.
    if (buffer != nullptr)
        memcpy(buffer, bytes->constData(), qMin<quint32>(capacity, quint32(bytes->size())));
    if (size != nullptr)
        *size = *got;
    return *done;
}

bool YdGatedDeviceControl::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    return ReadPicture(Entry::GetDeviceTestImg, &IYdDeviceControl::GetDeviceTestImg, name, buffer, capacity, size);
}

bool YdGatedDeviceControl::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    return ReadPicture(Entry::GetDeviceImg, &IYdDeviceControl::GetDeviceImg, name, buffer, capacity, size);
}

bool YdGatedDeviceControl::UploadTestImage(const char* name, const char* data, quint32 size)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(Entry::UploadTestImage);
        return false;
    }
    if (!Pass(Entry::UploadTestImage))
        return false;
    auto named = std::make_shared<QByteArray>(name);
    // The data is copied up front, so the caller's buffer is not read after this returns.
    auto bytes = std::make_shared<QByteArray>(data, data != nullptr ? int(size) : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::UploadTestImage, nullptr,
             [named, bytes, size, done, given = data != nullptr](IYdDeviceControl* inner) {
                 *done = inner->UploadTestImage(named->isNull() ? nullptr : named->constData(),
                                                given ? bytes->constData() : nullptr, size);
             }))
        return false;
    return *done;
}

bool YdGatedDeviceControl::PrepareDeviceLogExport(const QDateTime* period)
{
    const InCallGuard guard(m_life);
    if (!guard) {
        ReplyGone(Entry::PrepareDeviceLogExport);
        return false;
    }
    if (!Pass(Entry::PrepareDeviceLogExport))
        return false;
    // period[0] start, period[1] end.
    auto copy = std::make_shared<QVector<QDateTime>>();
    // period must point at two QDateTimes, start and end; null gives an empty vector, and the
    // camera then gets null.
    if (period != nullptr)
        *copy = {period[0], period[1]};
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::PrepareDeviceLogExport, nullptr, [copy, done](IYdDeviceControl* inner) {
            *done = inner->PrepareDeviceLogExport(copy->isEmpty() ? nullptr : copy->constData());
        }))
        return false;
    return *done;
}
