#include "YdGatedDeviceControl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <atomic>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "YdAnswerTarget.h"
#include "YdBoundedCall.h"
#include "YdCoreLog.h"

namespace {
// The reply of the calling thread's last call where the gate gave it (a refusal, or a call run on
// the camera's thread for it), for GetLastErrorCode / GetLastErrorText.
thread_local const YdGatedDeviceControl* t_replyBy = nullptr;
thread_local int t_replyCode = 0;
thread_local QString t_replyText;

std::atomic<YdGatedDeviceControl::UnansweredTeller> g_unansweredTeller{nullptr};

struct EntryRow
{
    const char* name;
    YdGatedDeviceControl::Kind kind;
};
#define YD_GATED_ENTRY_ROW(name, kind) {#name, YdGatedDeviceControl::kind},
constexpr EntryRow kEntries[] = {YD_GATED_ENTRIES(YD_GATED_ENTRY_ROW)};
#undef YD_GATED_ENTRY_ROW

bool OnClientThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// How one argument crosses to the camera's thread: a copy the call works on there, given back to
// the caller's own out-argument only when the call answered in time.
template <typename P>
struct Carry // values
{
    using Store = std::decay_t<P>;
    static Store Take(P p) { return p; }
    static P Give(Store& s) { return s; }
    static void Back(Store&, P) {}
};
template <typename T>
struct Carry<const T&>
{
    using Store = T;
    static Store Take(const T& p) { return p; }
    static const T& Give(Store& s) { return s; }
    static void Back(Store&, const T&) {}
};
template <typename T>
struct Carry<T*> // out or in-out; may be null
{
    static_assert(!std::is_same<T, char>::value && !std::is_void<T>::value, "buffers are copied by hand");
    using Store = std::optional<T>;
    static Store Take(T* p) { return p != nullptr ? Store(*p) : Store(); }
    static T* Give(Store& s) { return s ? &*s : nullptr; }
    static void Back(Store& s, T* p)
    {
        if (p != nullptr && s)
            *p = std::move(*s);
    }
};
template <typename T>
struct Carry<const T*> // one record read by the call
{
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
    static Store Take(const char* p) { return p != nullptr ? Store(QByteArray(p)) : Store(); }
    static const char* Give(Store& s) { return s ? s->constData() : nullptr; }
    static void Back(Store&, const char*) {}
};

template <typename Box, typename R, typename... P, std::size_t... I>
R InvokeWith(IYdDeviceControl* inner, R (IYdDeviceControl::*fn)(P...), Box& box, std::index_sequence<I...>)
{
    return (inner->*fn)(Carry<P>::Give(std::get<I + 1>(box))...);
}

template <typename Box, typename... P, std::size_t... I>
void GiveBack(Box& box, std::index_sequence<I...>, P... args)
{
    (Carry<P>::Back(std::get<I + 1>(box), args), ...);
}
} // namespace

YdGatedDeviceControl::YdGatedDeviceControl(IYdDeviceControl* inner)
    : m_inner(inner), m_bound(std::make_unique<YdBoundedCall>(inner->GetDeviceKey())), m_key(inner->GetDeviceKey())
{
    // Every camera's switches by its inputs are counted, whether or not a window listens to it.
    m_inner->RegisterMessageCallback(&YdGatedDeviceControl::TapMessage, this);
}

YdGatedDeviceControl::~YdGatedDeviceControl()
{
    // A call still in the camera past its bound keeps the object it runs in.
    const bool inCall = m_bound->Waiting();
    m_bound.reset();
    if (m_owned && !inCall)
        delete m_inner;
}

QString YdGatedDeviceControl::NotAnsweredText()
{
    return QCoreApplication::translate("YdGatedDeviceControl", "The camera does not answer.");
}

void YdGatedDeviceControl::SetUnansweredTeller(UnansweredTeller teller) { g_unansweredTeller.store(teller); }

bool YdGatedDeviceControl::Run(Entry entry, std::function<void(IYdDeviceControl*)> call)
{
    if (!OnClientThread()) {
        call(m_inner);
        return true;
    }
    struct Reply
    {
        int code = 0;
        QString text;
    };
    auto reply = std::make_shared<Reply>();
    IYdDeviceControl* inner = m_inner;
    const YdBoundedCall::Outcome outcome = m_bound->Run(
        [inner, reply, call = std::move(call)] {
            call(inner);
            // The camera keeps a reply per calling thread: read on the thread that called.
            reply->code = inner->GetLastErrorCode();
            reply->text = inner->GetLastErrorText();
        },
        NameOf(entry));
    t_replyBy = this;
    if (outcome == YdBoundedCall::Answered) {
        t_replyCode = reply->code;
        t_replyText = reply->text;
        if (m_notMade > 0)
            YD_CORE_LOG(3, "YdGatedDeviceControl", "%s answers again; %d calls were not made meanwhile",
                        m_key.toUtf8().constData(), m_notMade);
        m_notMade = 0;
        m_toldUnanswered = false;
        return true;
    }
    t_replyCode = kNotAnsweredCode;
    t_replyText = NotAnsweredText();
    // Once, not once per call: a page's poll asks again every tick.
    if (outcome == YdBoundedCall::StillWaiting && m_notMade++ == 0)
        YD_CORE_LOG(3, "YdGatedDeviceControl", "%s to %s not made, nor the calls after it: the camera has not answered "
                    "an earlier call", NameOf(entry), m_key.toUtf8().constData());
    if (!m_toldUnanswered) {
        m_toldUnanswered = true;
        if (UnansweredTeller teller = g_unansweredTeller.load())
            teller(m_key);
    }
    return false;
}

template <typename R, typename... P>
R YdGatedDeviceControl::Call(Entry entry, typename Exactly<R>::Type failed, R (IYdDeviceControl::*fn)(P...),
                               typename Exactly<P>::Type... args)
{
    if (!OnClientThread())
        return (m_inner->*fn)(args...);
    using Box = std::tuple<R, typename Carry<P>::Store...>;
    auto box = std::make_shared<Box>(failed, Carry<P>::Take(args)...);
    if (!Run(entry, [box, fn](IYdDeviceControl* inner) {
            std::get<0>(*box) = InvokeWith(inner, fn, *box, std::index_sequence_for<P...>{});
        }))
        return failed;
    GiveBack<Box, P...>(*box, std::index_sequence_for<P...>{}, args...);
    return std::move(std::get<0>(*box));
}

template <typename... P>
void YdGatedDeviceControl::CallVoid(Entry entry, void (IYdDeviceControl::*fn)(P...), typename Exactly<P>::Type... args)
{
    if (!OnClientThread()) {
        (m_inner->*fn)(args...);
        return;
    }
    auto box = std::make_shared<std::tuple<int, typename Carry<P>::Store...>>(0, Carry<P>::Take(args)...);
    Run(entry, [box, fn](IYdDeviceControl* inner) {
        std::apply([inner, fn](int, auto&... stores) { (inner->*fn)(Carry<P>::Give(stores)...); }, *box);
    });
}

YdGatedDeviceControl::Kind YdGatedDeviceControl::KindOf(Entry entry) { return kEntries[static_cast<int>(entry)].kind; }

const char* YdGatedDeviceControl::NameOf(Entry entry) { return kEntries[static_cast<int>(entry)].name; }

QList<QPair<QString, YdGatedDeviceControl::Kind>> YdGatedDeviceControl::Entries()
{
    QList<QPair<QString, Kind>> out;
    for (const EntryRow& row : kEntries)
        out.append(qMakePair(QString::fromLatin1(row.name), row.kind));
    return out;
}

YdWriteTicket::Scope YdGatedDeviceControl::ScopeOfFeature(const char* feature)
{
    static const QRegularExpression camera(QStringLiteral(
        "^(OtDevice|Device|Line\\d|LineBackTime|LineTotalNum|IOPolarity|UpgradeTime|CommandSetRoleManagement|"
        "SaveImage|TestImage|LogPage|LogType$|Solution|DstOperateSolutionName$|CommandTriConfirm$)"));
    return feature != nullptr && camera.match(QLatin1String(feature)).hasMatch() ? YdWriteTicket::WholeCamera
                                                                                 : YdWriteTicket::SchemeContent;
}

bool YdGatedDeviceControl::Pass(Entry entry, const char* feature)
{
    YdWriteTicket::Scope scope = YdWriteTicket::SchemeContent;
    switch (KindOf(entry)) {
    case Reply:
        return true;
    case Read:
    case Session:
    case Load:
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
    if (!ticket)
        return PassWithoutTicket(entry, feature);
    const QString why = ticket->Refusal(m_key, scope);
    if (why.isEmpty()) {
        YdWriteTicket::NoteWritten();
        return true;
    }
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
    if (where == YdWriteTicket::NotAsked)
        return true;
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

void YdGatedDeviceControl::Forwarded()
{
    if (t_replyBy == this)
        t_replyBy = nullptr;
}

int YdGatedDeviceControl::GetDeviceIndex()
{
    if (!Pass(Entry::GetDeviceIndex))
        return -1;
    return m_inner->GetDeviceIndex();
}

int YdGatedDeviceControl::GetLastErrorCode()
{
    if (!Pass(Entry::GetLastErrorCode))
        return kRefusedCode;
    return t_replyBy == this ? t_replyCode : m_inner->GetLastErrorCode();
}

QString YdGatedDeviceControl::GetLastErrorText()
{
    if (!Pass(Entry::GetLastErrorText))
        return QString();
    return t_replyBy == this ? t_replyText : m_inner->GetLastErrorText();
}

void YdGatedDeviceControl::RegisterMessageCallback(YdMessageCallback fn, void* user)
{
    if (!Pass(Entry::RegisterMessageCallback))
        return;
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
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
    auto* self = static_cast<YdGatedDeviceControl*>(user);
    // The camera starts loading another scheme by its inputs: from now on nothing made for the
    // old one is written, whenever the client hears of the switch.
    if (message != nullptr && qstrcmp(message, "DISwitch") == 0) {
        YdWriteTicket::NoteSwitchUnshown(self->m_key);
        YdAnswerTarget::NoteSchemeLoad(self->m_key);
    }
    YdMessageCallback fn = nullptr;
    void* fnUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(self->m_messageMutex);
        fn = self->m_messageFn;
        fnUser = self->m_messageUser;
    }
    if (fn != nullptr)
        fn(message, deviceIndex, fnUser);
}

bool YdGatedDeviceControl::Init(const QEB_STRUCT_DEVICE_INFO* record)
{
    if (!Pass(Entry::Init))
        return false;
    return m_inner->Init(record);
}

// The object's identity is its own, known from the camera's discovery: read in place.
QString YdGatedDeviceControl::GetDeviceKey()
{
    if (!Pass(Entry::GetDeviceKey))
        return QString();
    return m_inner->GetDeviceKey();
}

QString YdGatedDeviceControl::GetDisplayName()
{
    if (!Pass(Entry::GetDisplayName))
        return QString();
    return m_inner->GetDisplayName();
}

int YdGatedDeviceControl::GetDeviceModelType()
{
    if (!Pass(Entry::GetDeviceModelType))
        return kRefusedCode;
    return m_inner->GetDeviceModelType();
}

bool YdGatedDeviceControl::IsVirtualDevice()
{
    if (!Pass(Entry::IsVirtualDevice))
        return false;
    return m_inner->IsVirtualDevice();
}

bool YdGatedDeviceControl::GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out)
{
    if (!Pass(Entry::GetDeviceInfo))
        return false;
    return Call(Entry::GetDeviceInfo, false, &IYdDeviceControl::GetDeviceInfo, out);
}

bool YdGatedDeviceControl::Login(const char* userName16, const char* password, bool encrypted)
{
    if (!Pass(Entry::Login))
        return false;
    return Call(Entry::Login, false, &IYdDeviceControl::Login, userName16, password, encrypted);
}

bool YdGatedDeviceControl::Logout()
{
    if (!Pass(Entry::Logout))
        return false;
    return Call(Entry::Logout, false, &IYdDeviceControl::Logout);
}

QString YdGatedDeviceControl::GetLoginRoleName()
{
    if (!Pass(Entry::GetLoginRoleName))
        return QString();
    return Call(Entry::GetLoginRoleName, QString(), &IYdDeviceControl::GetLoginRoleName);
}

QString YdGatedDeviceControl::GetPermissionList()
{
    if (!Pass(Entry::GetPermissionList))
        return QString();
    return Call(Entry::GetPermissionList, QString(), &IYdDeviceControl::GetPermissionList);
}

bool YdGatedDeviceControl::IsAdminSession()
{
    if (!Pass(Entry::IsAdminSession))
        return false;
    return Call(Entry::IsAdminSession, false, &IYdDeviceControl::IsAdminSession);
}

QString YdGatedDeviceControl::GetLoginPassword()
{
    if (!Pass(Entry::GetLoginPassword))
        return QString();
    return Call(Entry::GetLoginPassword, QString(), &IYdDeviceControl::GetLoginPassword);
}

bool YdGatedDeviceControl::SetIpConfigType(int type)
{
    if (!Pass(Entry::SetIpConfigType))
        return false;
    return Call(Entry::SetIpConfigType, false, &IYdDeviceControl::SetIpConfigType, type);
}

bool YdGatedDeviceControl::SetStaticIp(quint32 ip, quint32 mask, quint32 gateway)
{
    if (!Pass(Entry::SetStaticIp))
        return false;
    return Call(Entry::SetStaticIp, false, &IYdDeviceControl::SetStaticIp, ip, mask, gateway);
}

bool YdGatedDeviceControl::ResetPasswordByKeyFile(const char* keyFilePath)
{
    if (!Pass(Entry::ResetPasswordByKeyFile))
        return false;
    return Call(Entry::ResetPasswordByKeyFile, false, &IYdDeviceControl::ResetPasswordByKeyFile, keyFilePath);
}

bool YdGatedDeviceControl::GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetIntValue))
        return false;
    return Call(Entry::GetIntValue, false, &IYdDeviceControl::GetIntValue, feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetIntValue(const char* feature, qint64 value)
{
    if (!Pass(Entry::SetIntValue, feature))
        return false;
    return Call(Entry::SetIntValue, false, &IYdDeviceControl::SetIntValue, feature, value);
}

bool YdGatedDeviceControl::GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetFloatValue))
        return false;
    return Call(Entry::GetFloatValue, false, &IYdDeviceControl::GetFloatValue, feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetFloatValue(const char* feature, float value)
{
    if (!Pass(Entry::SetFloatValue, feature))
        return false;
    return Call(Entry::SetFloatValue, false, &IYdDeviceControl::SetFloatValue, feature, value);
}

bool YdGatedDeviceControl::GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetEnumValue))
        return false;
    return Call(Entry::GetEnumValue, false, &IYdDeviceControl::GetEnumValue, feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetEnumValue(const char* feature, quint32 value)
{
    if (!Pass(Entry::SetEnumValue, feature))
        return false;
    return Call(Entry::SetEnumValue, false, &IYdDeviceControl::SetEnumValue, feature, value);
}

bool YdGatedDeviceControl::GetEnumEntries(const char* feature, EnumEntryList* out)
{
    if (!Pass(Entry::GetEnumEntries))
        return false;
    return Call(Entry::GetEnumEntries, false, &IYdDeviceControl::GetEnumEntries, feature, out);
}

bool YdGatedDeviceControl::GetBoolValue(const char* feature, bool* out, bool bFromDevice)
{
    if (!Pass(Entry::GetBoolValue))
        return false;
    return Call(Entry::GetBoolValue, false, &IYdDeviceControl::GetBoolValue, feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetBoolValue(const char* feature, bool value)
{
    if (!Pass(Entry::SetBoolValue, feature))
        return false;
    return Call(Entry::SetBoolValue, false, &IYdDeviceControl::SetBoolValue, feature, value);
}

bool YdGatedDeviceControl::GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice)
{
    if (!Pass(Entry::GetStringValue))
        return false;
    return Call(Entry::GetStringValue, false, &IYdDeviceControl::GetStringValue, feature, out, maxLength, bFromDevice);
}

bool YdGatedDeviceControl::SetStringValue(const char* feature, const QString& value)
{
    if (!Pass(Entry::SetStringValue, feature))
        return false;
    return Call(Entry::SetStringValue, false, &IYdDeviceControl::SetStringValue, feature, value);
}

bool YdGatedDeviceControl::SetStringValueRaw(const char* feature, const char* value)
{
    if (!Pass(Entry::SetStringValueRaw, feature))
        return false;
    return Call(Entry::SetStringValueRaw, false, &IYdDeviceControl::SetStringValueRaw, feature, value);
}

bool YdGatedDeviceControl::ExecuteCommand(const char* command)
{
    if (!Pass(Entry::ExecuteCommand, command))
        return false;
    return Call(Entry::ExecuteCommand, false, &IYdDeviceControl::ExecuteCommand, command);
}

bool YdGatedDeviceControl::SetCurrentModule(int moduleId)
{
    if (!Pass(Entry::SetCurrentModule))
        return false;
    return Call(Entry::SetCurrentModule, false, &IYdDeviceControl::SetCurrentModule, moduleId);
}

int YdGatedDeviceControl::GetCurrentModule()
{
    if (!Pass(Entry::GetCurrentModule))
        return kRefusedCode;
    return Call(Entry::GetCurrentModule, kRefusedCode, &IYdDeviceControl::GetCurrentModule);
}

MODULE_INFO YdGatedDeviceControl::GetModuleInfo(int moduleId)
{
    if (!Pass(Entry::GetModuleInfo))
        return MODULE_INFO();
    return Call(Entry::GetModuleInfo, MODULE_INFO(), &IYdDeviceControl::GetModuleInfo, moduleId);
}

MODULE_INFO YdGatedDeviceControl::GetModuleIdByName(const QString& typeName)
{
    if (!Pass(Entry::GetModuleIdByName))
        return MODULE_INFO();
    return Call(Entry::GetModuleIdByName, MODULE_INFO(), &IYdDeviceControl::GetModuleIdByName, typeName);
}

int YdGatedDeviceControl::FindModuleByType(const char* typeName)
{
    if (!Pass(Entry::FindModuleByType))
        return kRefusedCode;
    return Call(Entry::FindModuleByType, kRefusedCode, &IYdDeviceControl::FindModuleByType, typeName);
}

bool YdGatedDeviceControl::ModuleExists(const MODULE_INFO& module)
{
    if (!Pass(Entry::ModuleExists))
        return false;
    return Call(Entry::ModuleExists, false, &IYdDeviceControl::ModuleExists, module);
}

MODULE_INFO YdGatedDeviceControl::CreateModule(const QString& typeName, int position)
{
    if (!Pass(Entry::CreateModule))
        return MODULE_INFO();
    return Call(Entry::CreateModule, MODULE_INFO(), &IYdDeviceControl::CreateModule, typeName, position);
}

bool YdGatedDeviceControl::DeleteModule(int moduleId)
{
    if (!Pass(Entry::DeleteModule))
        return false;
    return Call(Entry::DeleteModule, false, &IYdDeviceControl::DeleteModule, moduleId);
}

bool YdGatedDeviceControl::RefreshModules()
{
    if (!Pass(Entry::RefreshModules))
        return false;
    return Call(Entry::RefreshModules, false, &IYdDeviceControl::RefreshModules);
}

bool YdGatedDeviceControl::GetModuleNameMap(QMap<QString, QStringList>* out)
{
    if (!Pass(Entry::GetModuleNameMap))
        return false;
    return Call(Entry::GetModuleNameMap, false, &IYdDeviceControl::GetModuleNameMap, out);
}

bool YdGatedDeviceControl::GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out)
{
    if (!Pass(Entry::GetModuleParamJson))
        return false;
    return Call(Entry::GetModuleParamJson, false, &IYdDeviceControl::GetModuleParamJson, filter, number, moduleId, out);
}

bool YdGatedDeviceControl::GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out)
{
    if (!Pass(Entry::GetSubStatusJson))
        return false;
    return Call(Entry::GetSubStatusJson, false, &IYdDeviceControl::GetSubStatusJson, moduleId, feature, number, out);
}

bool YdGatedDeviceControl::SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath)
{
    if (!Pass(Entry::SetSubParam))
        return false;
    return Call(Entry::SetSubParam, false, &IYdDeviceControl::SetSubParam, number, moduleId, feature, sourceModuleId, sourcePath);
}

bool YdGatedDeviceControl::SetModuleCustomName(int moduleId, char* name64)
{
    if (!Pass(Entry::SetModuleCustomName))
        return false;
    // An in-out buffer of 64 bytes.
    auto name = std::make_shared<QByteArray>(name64 != nullptr ? QByteArray(name64, 64) : QByteArray());
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::SetModuleCustomName, [moduleId, name, done](IYdDeviceControl* inner) {
            *done = inner->SetModuleCustomName(moduleId, name->isNull() ? nullptr : name->data());
        }))
        return false;
    if (name64 != nullptr)
        memcpy(name64, name->constData(), 64);
    return *done;
}

bool YdGatedDeviceControl::GetModuleEditInfo(QString* out, const QString& toolType)
{
    if (!Pass(Entry::GetModuleEditInfo))
        return false;
    return Call(Entry::GetModuleEditInfo, false, &IYdDeviceControl::GetModuleEditInfo, out, toolType);
}

bool YdGatedDeviceControl::GetSchemeList(char** text, quint32* length)
{
    if (!Pass(Entry::GetSchemeList))
        return false;
    return Call(Entry::GetSchemeList, false, &IYdDeviceControl::GetSchemeList, text, length);
}

QString YdGatedDeviceControl::GetCurrentSchemeName()
{
    if (!Pass(Entry::GetCurrentSchemeName))
        return QString();
    return Call(Entry::GetCurrentSchemeName, QString(), &IYdDeviceControl::GetCurrentSchemeName);
}

bool YdGatedDeviceControl::CreateScheme()
{
    if (!Pass(Entry::CreateScheme))
        return false;
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = Call(Entry::CreateScheme, false, &IYdDeviceControl::CreateScheme);
    // the window that loads goes on with the scheme it loaded, which the client shows next
    YdWriteTicket::RenewCurrent(m_key);
    YdWriteTicket::NoteShown(m_key);
    return done;
}

bool YdGatedDeviceControl::CopyScheme(const char* source59, const char* target59)
{
    if (!Pass(Entry::CopyScheme))
        return false;
    return Call(Entry::CopyScheme, false, &IYdDeviceControl::CopyScheme, source59, target59);
}

bool YdGatedDeviceControl::RenameScheme(const char* oldName59, const char* newName59)
{
    if (!Pass(Entry::RenameScheme))
        return false;
    return Call(Entry::RenameScheme, false, &IYdDeviceControl::RenameScheme, oldName59, newName59);
}

bool YdGatedDeviceControl::SaveScheme(const char* name59, int* reserved)
{
    if (!Pass(Entry::SaveScheme))
        return false;
    return Call(Entry::SaveScheme, false, &IYdDeviceControl::SaveScheme, name59, reserved);
}

bool YdGatedDeviceControl::SaveSchemeAs(const char* name59)
{
    if (!Pass(Entry::SaveSchemeAs))
        return false;
    return Call(Entry::SaveSchemeAs, false, &IYdDeviceControl::SaveSchemeAs, name59);
}

bool YdGatedDeviceControl::DeleteScheme(const char* name59)
{
    if (!Pass(Entry::DeleteScheme))
        return false;
    return Call(Entry::DeleteScheme, false, &IYdDeviceControl::DeleteScheme, name59);
}

bool YdGatedDeviceControl::SwitchScheme(const char* name59)
{
    if (!Pass(Entry::SwitchScheme))
        return false;
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = Call(Entry::SwitchScheme, false, &IYdDeviceControl::SwitchScheme, name59);
    // the window that loads goes on with the scheme it loaded, which the client shows next
    YdWriteTicket::RenewCurrent(m_key);
    YdWriteTicket::NoteShown(m_key);
    return done;
}

bool YdGatedDeviceControl::IsSchemeModified()
{
    if (!Pass(Entry::IsSchemeModified))
        return false;
    return Call(Entry::IsSchemeModified, false, &IYdDeviceControl::IsSchemeModified);
}

bool YdGatedDeviceControl::SetSchemeModified(bool modified)
{
    if (!Pass(Entry::SetSchemeModified))
        return false;
    return Call(Entry::SetSchemeModified, false, &IYdDeviceControl::SetSchemeModified, modified);
}

bool YdGatedDeviceControl::GetAsyncProgress(int* operationType, int* failed, qint64* progress)
{
    if (!Pass(Entry::GetAsyncProgress))
        return false;
    return Call(Entry::GetAsyncProgress, false, &IYdDeviceControl::GetAsyncProgress, operationType, failed, progress);
}

QString YdGatedDeviceControl::GetErrorCodeText(quint32 code)
{
    if (!Pass(Entry::GetErrorCodeText))
        return QString();
    return Call(Entry::GetErrorCodeText, QString(), &IYdDeviceControl::GetErrorCodeText, code);
}

bool YdGatedDeviceControl::SetSolutionSwitchConfig(const char* name59)
{
    if (!Pass(Entry::SetSolutionSwitchConfig))
        return false;
    return Call(Entry::SetSolutionSwitchConfig, false, &IYdDeviceControl::SetSolutionSwitchConfig, name59);
}

bool YdGatedDeviceControl::GetSwitchLineList(char** text, quint32* length)
{
    if (!Pass(Entry::GetSwitchLineList))
        return false;
    return Call(Entry::GetSwitchLineList, false, &IYdDeviceControl::GetSwitchLineList, text, length);
}

bool YdGatedDeviceControl::GetSwitchConfigJson(QJsonObject* out)
{
    if (!Pass(Entry::GetSwitchConfigJson))
        return false;
    return Call(Entry::GetSwitchConfigJson, false, &IYdDeviceControl::GetSwitchConfigJson, out);
}

bool YdGatedDeviceControl::SetSwitchConfig(const QString& json)
{
    if (!Pass(Entry::SetSwitchConfig))
        return false;
    return Call(Entry::SetSwitchConfig, false, &IYdDeviceControl::SetSwitchConfig, json);
}

bool YdGatedDeviceControl::ImportSchemeFile(const QString& path)
{
    // An import stores one more project beside the others and loads none: the loaded scheme and
    // the windows that show it stay as they are.
    if (!Pass(Entry::ImportSchemeFile))
        return false;
    return Call(Entry::ImportSchemeFile, false, &IYdDeviceControl::ImportSchemeFile, path);
}

quint32 YdGatedDeviceControl::GetExportSchemeSize(const char* name59)
{
    if (!Pass(Entry::GetExportSchemeSize))
        return 0;
    return Call(Entry::GetExportSchemeSize, 0, &IYdDeviceControl::GetExportSchemeSize, name59);
}

bool YdGatedDeviceControl::ExportSchemeFile(const char* name59, const QString& path, quint32 size)
{
    if (!Pass(Entry::ExportSchemeFile))
        return false;
    return Call(Entry::ExportSchemeFile, false, &IYdDeviceControl::ExportSchemeFile, name59, path, size);
}

bool YdGatedDeviceControl::ImportSettingsFile(const QString& path)
{
    if (!Pass(Entry::ImportSettingsFile))
        return false;
    return Call(Entry::ImportSettingsFile, false, &IYdDeviceControl::ImportSettingsFile, path);
}

bool YdGatedDeviceControl::ExportSettingsFile(const char* name59, const QString& path)
{
    if (!Pass(Entry::ExportSettingsFile))
        return false;
    return Call(Entry::ExportSettingsFile, false, &IYdDeviceControl::ExportSettingsFile, name59, path);
}

bool YdGatedDeviceControl::GetFileAccessProgress(qint64* total, qint64* current)
{
    if (!Pass(Entry::GetFileAccessProgress))
        return false;
    return Call(Entry::GetFileAccessProgress, false, &IYdDeviceControl::GetFileAccessProgress, total, current);
}

bool YdGatedDeviceControl::GetImageSize(int* width, int* height, bool bFromDevice)
{
    if (!Pass(Entry::GetImageSize))
        return false;
    return Call(Entry::GetImageSize, false, &IYdDeviceControl::GetImageSize, width, height, bFromDevice);
}

bool YdGatedDeviceControl::SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size)
{
    if (!Pass(Entry::SetPCBaseImage))
        return false;
    auto name = std::make_shared<QByteArray>(name128);
    auto bytes = std::make_shared<QByteArray>(reinterpret_cast<const char*>(data), data != nullptr ? int(size) : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::SetPCBaseImage, [name, bytes, size, done, given = data != nullptr](IYdDeviceControl* inner) {
            *done = inner->SetPCBaseImage(name->constData(),
                                          given ? reinterpret_cast<const unsigned char*>(bytes->constData()) : nullptr,
                                          size);
        }))
        return false;
    return *done;
}

bool YdGatedDeviceControl::SetBaseImageFromCurrent()
{
    if (!Pass(Entry::SetBaseImageFromCurrent))
        return false;
    return Call(Entry::SetBaseImageFromCurrent, false, &IYdDeviceControl::SetBaseImageFromCurrent);
}

bool YdGatedDeviceControl::SetBaseImageFromAcquired(const char* name)
{
    if (!Pass(Entry::SetBaseImageFromAcquired))
        return false;
    return Call(Entry::SetBaseImageFromAcquired, false, &IYdDeviceControl::SetBaseImageFromAcquired, name);
}

quint32 YdGatedDeviceControl::GetBaseImageSize(const char* name128)
{
    if (!Pass(Entry::GetBaseImageSize))
        return 0;
    return Call(Entry::GetBaseImageSize, 0, &IYdDeviceControl::GetBaseImageSize, name128);
}

bool YdGatedDeviceControl::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    if (!Pass(Entry::GetBaseImage))
        return false;
    auto name = std::make_shared<QByteArray>(name128);
    auto bytes = std::make_shared<QByteArray>(buffer != nullptr ? int(capacity) : 0, '\0');
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::GetBaseImage, [name, bytes, capacity, done, given = buffer != nullptr](IYdDeviceControl* inner) {
            *done = inner->GetBaseImage(name->constData(), given ? bytes->data() : nullptr, capacity);
        }))
        return false;
    if (buffer != nullptr)
        memcpy(buffer, bytes->constData(), capacity);
    return *done;
}

void YdGatedDeviceControl::RegisterResultCallback(YdResultCallback fn, void* user)
{
    if (!Pass(Entry::RegisterResultCallback))
        return;
    m_inner->RegisterResultCallback(fn, user);
}

void YdGatedDeviceControl::RegisterExceptionCallback(YdExceptionCallback fn, void* user)
{
    if (!Pass(Entry::RegisterExceptionCallback))
        return;
    m_inner->RegisterExceptionCallback(fn, user);
}

bool YdGatedDeviceControl::StartRun(bool bUserRun)
{
    if (!Pass(Entry::StartRun))
        return false;
    return Call(Entry::StartRun, false, &IYdDeviceControl::StartRun, bUserRun);
}

void YdGatedDeviceControl::StopRunMode()
{
    if (!Pass(Entry::StopRunMode))
        return;
    CallVoid(Entry::StopRunMode, &IYdDeviceControl::StopRunMode);
}

bool YdGatedDeviceControl::RunOnce()
{
    if (!Pass(Entry::RunOnce))
        return false;
    return Call(Entry::RunOnce, false, &IYdDeviceControl::RunOnce);
}

bool YdGatedDeviceControl::RunSingleModule()
{
    if (!Pass(Entry::RunSingleModule))
        return false;
    return Call(Entry::RunSingleModule, false, &IYdDeviceControl::RunSingleModule);
}

bool YdGatedDeviceControl::RunBaseImageMode()
{
    if (!Pass(Entry::RunBaseImageMode))
        return false;
    return Call(Entry::RunBaseImageMode, false, &IYdDeviceControl::RunBaseImageMode);
}

bool YdGatedDeviceControl::StartRunAll()
{
    if (!Pass(Entry::StartRunAll))
        return false;
    return Call(Entry::StartRunAll, false, &IYdDeviceControl::StartRunAll);
}

void YdGatedDeviceControl::StopRun()
{
    if (!Pass(Entry::StopRun))
        return;
    CallVoid(Entry::StopRun, &IYdDeviceControl::StopRun);
}

bool YdGatedDeviceControl::RunAllTestImages()
{
    if (!Pass(Entry::RunAllTestImages))
        return false;
    return Call(Entry::RunAllTestImages, false, &IYdDeviceControl::RunAllTestImages);
}

void YdGatedDeviceControl::StopGrabbing()
{
    if (!Pass(Entry::StopGrabbing))
        return;
    CallVoid(Entry::StopGrabbing, &IYdDeviceControl::StopGrabbing);
}

void YdGatedDeviceControl::StartStream()
{
    if (!Pass(Entry::StartStream))
        return;
    CallVoid(Entry::StartStream, &IYdDeviceControl::StartStream);
}

bool YdGatedDeviceControl::IsRunning()
{
    if (!Pass(Entry::IsRunning))
        return false;
    return Call(Entry::IsRunning, false, &IYdDeviceControl::IsRunning);
}

bool YdGatedDeviceControl::GetRunStatus(CAMERA_RUN_STATE* out)
{
    if (!Pass(Entry::GetRunStatus))
        return false;
    return Call(Entry::GetRunStatus, false, &IYdDeviceControl::GetRunStatus, out);
}

bool YdGatedDeviceControl::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out)
{
    if (!Pass(Entry::GetRuntimeInfo))
        return false;
    return Call(Entry::GetRuntimeInfo, false, &IYdDeviceControl::GetRuntimeInfo, out);
}

bool YdGatedDeviceControl::ResetRunCounters()
{
    if (!Pass(Entry::ResetRunCounters))
        return false;
    return Call(Entry::ResetRunCounters, false, &IYdDeviceControl::ResetRunCounters);
}

bool YdGatedDeviceControl::GetLastSolutionResult(SOLUTION_RESULT* out)
{
    if (!Pass(Entry::GetLastSolutionResult))
        return false;
    return Call(Entry::GetLastSolutionResult, false, &IYdDeviceControl::GetLastSolutionResult, out);
}

void YdGatedDeviceControl::SetReduceImage(bool reduce)
{
    if (!Pass(Entry::SetReduceImage))
        return;
    CallVoid(Entry::SetReduceImage, &IYdDeviceControl::SetReduceImage, reduce);
}

void YdGatedDeviceControl::SetFrameRateLimit(float fps)
{
    if (!Pass(Entry::SetFrameRateLimit))
        return;
    CallVoid(Entry::SetFrameRateLimit, &IYdDeviceControl::SetFrameRateLimit, fps);
}

void YdGatedDeviceControl::SetShowResult(bool show)
{
    if (!Pass(Entry::SetShowResult))
        return;
    CallVoid(Entry::SetShowResult, &IYdDeviceControl::SetShowResult, show);
}

bool YdGatedDeviceControl::SetTestImageMode(bool on)
{
    if (!Pass(Entry::SetTestImageMode))
        return false;
    return Call(Entry::SetTestImageMode, false, &IYdDeviceControl::SetTestImageMode, on);
}

bool YdGatedDeviceControl::GetTestImgCurrentRunPos(int* position)
{
    if (!Pass(Entry::GetTestImgCurrentRunPos))
        return false;
    return Call(Entry::GetTestImgCurrentRunPos, false, &IYdDeviceControl::GetTestImgCurrentRunPos, position);
}

bool YdGatedDeviceControl::SetTestImgCurrentRunPos(int position)
{
    if (!Pass(Entry::SetTestImgCurrentRunPos))
        return false;
    return Call(Entry::SetTestImgCurrentRunPos, false, &IYdDeviceControl::SetTestImgCurrentRunPos, position);
}

bool YdGatedDeviceControl::GetTestImageListJson(char** text, quint32* length)
{
    if (!Pass(Entry::GetTestImageListJson))
        return false;
    return Call(Entry::GetTestImageListJson, false, &IYdDeviceControl::GetTestImageListJson, text, length);
}

bool YdGatedDeviceControl::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::QueryTestImageListJson))
        return false;
    return Call(Entry::QueryTestImageListJson, false, &IYdDeviceControl::QueryTestImageListJson, query, text, length);
}

bool YdGatedDeviceControl::ReadPicture(Entry entry, ReadPictureFn fn, const char* name, void* buffer, quint32 capacity,
                                       quint32* size)
{
    auto named = std::make_shared<QByteArray>(name);
    auto bytes = std::make_shared<QByteArray>(buffer != nullptr ? int(capacity) : 0, '\0');
    auto got = std::make_shared<quint32>(size != nullptr ? *size : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(entry, [fn, named, bytes, capacity, got, done, given = buffer != nullptr, sized = size != nullptr](
                        IYdDeviceControl* inner) {
            *done = (inner->*fn)(named->isNull() ? nullptr : named->constData(), given ? bytes->data() : nullptr,
                                 capacity, sized ? got.get() : nullptr);
        }))
        return false;
    if (buffer != nullptr)
        memcpy(buffer, bytes->constData(), qMin<quint32>(capacity, quint32(bytes->size())));
    if (size != nullptr)
        *size = *got;
    return *done;
}

bool YdGatedDeviceControl::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    if (!Pass(Entry::GetDeviceTestImg))
        return false;
    return ReadPicture(Entry::GetDeviceTestImg, &IYdDeviceControl::GetDeviceTestImg, name, buffer, capacity, size);
}

bool YdGatedDeviceControl::UploadTestImage(const char* name, const char* data, quint32 size)
{
    if (!Pass(Entry::UploadTestImage))
        return false;
    auto named = std::make_shared<QByteArray>(name);
    auto bytes = std::make_shared<QByteArray>(data, data != nullptr ? int(size) : 0);
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::UploadTestImage, [named, bytes, size, done, given = data != nullptr](IYdDeviceControl* inner) {
            *done = inner->UploadTestImage(named->isNull() ? nullptr : named->constData(),
                                           given ? bytes->constData() : nullptr, size);
        }))
        return false;
    return *done;
}

bool YdGatedDeviceControl::PrepareTestImage(const char* name)
{
    if (!Pass(Entry::PrepareTestImage))
        return false;
    return Call(Entry::PrepareTestImage, false, &IYdDeviceControl::PrepareTestImage, name);
}

bool YdGatedDeviceControl::DeleteTestImage(const char* name)
{
    if (!Pass(Entry::DeleteTestImage))
        return false;
    return Call(Entry::DeleteTestImage, false, &IYdDeviceControl::DeleteTestImage, name);
}

bool YdGatedDeviceControl::ClearTestImages()
{
    if (!Pass(Entry::ClearTestImages))
        return false;
    return Call(Entry::ClearTestImages, false, &IYdDeviceControl::ClearTestImages);
}

bool YdGatedDeviceControl::MoveTestImage(int from, int to)
{
    if (!Pass(Entry::MoveTestImage))
        return false;
    return Call(Entry::MoveTestImage, false, &IYdDeviceControl::MoveTestImage, from, to);
}

bool YdGatedDeviceControl::GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::GetImageListJson))
        return false;
    return Call(Entry::GetImageListJson, false, &IYdDeviceControl::GetImageListJson, query, text, length);
}

bool YdGatedDeviceControl::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    if (!Pass(Entry::GetDeviceImg))
        return false;
    return ReadPicture(Entry::GetDeviceImg, &IYdDeviceControl::GetDeviceImg, name, buffer, capacity, size);
}

bool YdGatedDeviceControl::DeleteDeviceImg(const char* name)
{
    if (!Pass(Entry::DeleteDeviceImg))
        return false;
    return Call(Entry::DeleteDeviceImg, false, &IYdDeviceControl::DeleteDeviceImg, name);
}

bool YdGatedDeviceControl::GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::GetDeviceLogJson))
        return false;
    return Call(Entry::GetDeviceLogJson, false, &IYdDeviceControl::GetDeviceLogJson, query, text, length);
}

bool YdGatedDeviceControl::PrepareDeviceLogExport(const QDateTime* period)
{
    if (!Pass(Entry::PrepareDeviceLogExport))
        return false;
    // period[0] start, period[1] end.
    auto copy = std::make_shared<QVector<QDateTime>>();
    if (period != nullptr)
        *copy = {period[0], period[1]};
    auto done = std::make_shared<bool>(false);
    if (!Run(Entry::PrepareDeviceLogExport, [copy, done](IYdDeviceControl* inner) {
            *done = inner->PrepareDeviceLogExport(copy->isEmpty() ? nullptr : copy->constData());
        }))
        return false;
    return *done;
}

bool YdGatedDeviceControl::ExportDeviceLog(char** data, quint32* length)
{
    if (!Pass(Entry::ExportDeviceLog))
        return false;
    return Call(Entry::ExportDeviceLog, false, &IYdDeviceControl::ExportDeviceLog, data, length);
}

bool YdGatedDeviceControl::SetUserId(const char* userId)
{
    if (!Pass(Entry::SetUserId))
        return false;
    return Call(Entry::SetUserId, false, &IYdDeviceControl::SetUserId, userId);
}

bool YdGatedDeviceControl::ReloadParams()
{
    if (!Pass(Entry::ReloadParams))
        return false;
    return Call(Entry::ReloadParams, false, &IYdDeviceControl::ReloadParams);
}

bool YdGatedDeviceControl::Reboot()
{
    if (!Pass(Entry::Reboot))
        return false;
    return Call(Entry::Reboot, false, &IYdDeviceControl::Reboot);
}

bool YdGatedDeviceControl::CheckPassword(const char* password)
{
    if (!Pass(Entry::CheckPassword))
        return false;
    return Call(Entry::CheckPassword, false, &IYdDeviceControl::CheckPassword, password);
}

bool YdGatedDeviceControl::ModifyPassword(const char* oldPassword, const char* newPassword)
{
    if (!Pass(Entry::ModifyPassword))
        return false;
    return Call(Entry::ModifyPassword, false, &IYdDeviceControl::ModifyPassword, oldPassword, newPassword);
}

bool YdGatedDeviceControl::FactoryReset(const char* password)
{
    if (!Pass(Entry::FactoryReset))
        return false;
    return Call(Entry::FactoryReset, false, &IYdDeviceControl::FactoryReset, password);
}

int YdGatedDeviceControl::StartUpgrade(const char* packagePath)
{
    if (!Pass(Entry::StartUpgrade))
        return kRefusedCode;
    return Call(Entry::StartUpgrade, kRefusedCode, &IYdDeviceControl::StartUpgrade, packagePath);
}

int YdGatedDeviceControl::GetUpgradeProgress(int* percent)
{
    if (!Pass(Entry::GetUpgradeProgress))
        return kRefusedCode;
    return Call(Entry::GetUpgradeProgress, kRefusedCode, &IYdDeviceControl::GetUpgradeProgress, percent);
}

bool YdGatedDeviceControl::GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out)
{
    if (!Pass(Entry::GetLogicParam))
        return false;
    return Call(Entry::GetLogicParam, false, &IYdDeviceControl::GetLogicParam, module, key, out);
}

bool YdGatedDeviceControl::SetLogicParam(const QString& module, const QString& key, int value)
{
    if (!Pass(Entry::SetLogicParam))
        return false;
    return Call(Entry::SetLogicParam, false, &IYdDeviceControl::SetLogicParam, module, key, value);
}

bool YdGatedDeviceControl::GetModuleBoolParam(const QString& module, const QString& key, bool* out)
{
    if (!Pass(Entry::GetModuleBoolParam))
        return false;
    return Call(Entry::GetModuleBoolParam, false, &IYdDeviceControl::GetModuleBoolParam, module, key, out);
}

bool YdGatedDeviceControl::SetModuleBoolParam(const QString& module, const QString& key, bool* value)
{
    if (!Pass(Entry::SetModuleBoolParam))
        return false;
    return Call(Entry::SetModuleBoolParam, false, &IYdDeviceControl::SetModuleBoolParam, module, key, value);
}

bool YdGatedDeviceControl::IsModuleFinished(const QString& module, bool* finished)
{
    if (!Pass(Entry::IsModuleFinished))
        return false;
    return Call(Entry::IsModuleFinished, false, &IYdDeviceControl::IsModuleFinished, module, finished);
}

bool YdGatedDeviceControl::GetNGOutputConfig(bool* enable, QString* text)
{
    if (!Pass(Entry::GetNGOutputConfig))
        return false;
    return Call(Entry::GetNGOutputConfig, false, &IYdDeviceControl::GetNGOutputConfig, enable, text);
}

bool YdGatedDeviceControl::SetNGOutputConfig(bool enable, const QString& text)
{
    if (!Pass(Entry::SetNGOutputConfig))
        return false;
    return Call(Entry::SetNGOutputConfig, false, &IYdDeviceControl::SetNGOutputConfig, enable, text);
}

bool YdGatedDeviceControl::GetOutputEditConfig(FormatOutputData* out)
{
    if (!Pass(Entry::GetOutputEditConfig))
        return false;
    return Call(Entry::GetOutputEditConfig, false, &IYdDeviceControl::GetOutputEditConfig, out);
}

bool YdGatedDeviceControl::SetOutputEditConfig(const FormatOutputData* data)
{
    if (!Pass(Entry::SetOutputEditConfig))
        return false;
    return Call(Entry::SetOutputEditConfig, false, &IYdDeviceControl::SetOutputEditConfig, data);
}

bool YdGatedDeviceControl::GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (!Pass(Entry::GetCustomLogicConfig))
        return false;
    return Call(Entry::GetCustomLogicConfig, false, &IYdDeviceControl::GetCustomLogicConfig, moduleId, logicType, items);
}

bool YdGatedDeviceControl::SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (!Pass(Entry::SetCustomLogicConfig))
        return false;
    return Call(Entry::SetCustomLogicConfig, false, &IYdDeviceControl::SetCustomLogicConfig, moduleId, logicType, items);
}

bool YdGatedDeviceControl::GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out)
{
    if (!Pass(Entry::GetOutputParamJson))
        return false;
    return Call(Entry::GetOutputParamJson, false, &IYdDeviceControl::GetOutputParamJson, typeFilter, number, moduleName, out);
}

QList<MODULE_INFO> YdGatedDeviceControl::GetCommModuleList()
{
    if (!Pass(Entry::GetCommModuleList))
        return QList<MODULE_INFO>();
    return Call(Entry::GetCommModuleList, QList<MODULE_INFO>(), &IYdDeviceControl::GetCommModuleList);
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedCommModules()
{
    if (!Pass(Entry::GetSupportedCommModules))
        return QList<COMM_MODULE_TYPE_INFO>();
    return Call(Entry::GetSupportedCommModules, QList<COMM_MODULE_TYPE_INFO>(), &IYdDeviceControl::GetSupportedCommModules);
}

bool YdGatedDeviceControl::GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled)
{
    if (!Pass(Entry::GetCommProtocolEnable))
        return false;
    return Call(Entry::GetCommProtocolEnable, false, &IYdDeviceControl::GetCommProtocolEnable, moduleId, feature, enabled);
}

bool YdGatedDeviceControl::SetCommProtocolEnable(int moduleId, const char* feature, bool enabled)
{
    if (!Pass(Entry::SetCommProtocolEnable))
        return false;
    return Call(Entry::SetCommProtocolEnable, false, &IYdDeviceControl::SetCommProtocolEnable, moduleId, feature, enabled);
}

bool YdGatedDeviceControl::CheckSavePath()
{
    if (!Pass(Entry::CheckSavePath))
        return false;
    return Call(Entry::CheckSavePath, false, &IYdDeviceControl::CheckSavePath);
}

QList<MODULE_INFO> YdGatedDeviceControl::GetModuleTree()
{
    if (!Pass(Entry::GetModuleTree))
        return QList<MODULE_INFO>();
    return Call(Entry::GetModuleTree, QList<MODULE_INFO>(), &IYdDeviceControl::GetModuleTree);
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedToolModules()
{
    if (!Pass(Entry::GetSupportedToolModules))
        return QList<COMM_MODULE_TYPE_INFO>();
    return Call(Entry::GetSupportedToolModules, QList<COMM_MODULE_TYPE_INFO>(), &IYdDeviceControl::GetSupportedToolModules);
}

MODULE_INFO YdGatedDeviceControl::CreateModuleIn(const QString& typeName, int parentId, int position)
{
    if (!Pass(Entry::CreateModuleIn))
        return MODULE_INFO();
    return Call(Entry::CreateModuleIn, MODULE_INFO(), &IYdDeviceControl::CreateModuleIn, typeName, parentId, position);
}

MODULE_INFO YdGatedDeviceControl::CopyModule(int moduleId)
{
    if (!Pass(Entry::CopyModule))
        return MODULE_INFO();
    return Call(Entry::CopyModule, MODULE_INFO(), &IYdDeviceControl::CopyModule, moduleId);
}

bool YdGatedDeviceControl::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
    if (!Pass(Entry::GetModuleParamDesc))
        return false;
    return Call(Entry::GetModuleParamDesc, false, &IYdDeviceControl::GetModuleParamDesc, moduleId, out);
}
