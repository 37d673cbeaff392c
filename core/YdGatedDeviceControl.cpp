#include "YdGatedDeviceControl.h"

#include <QtCore/QRegularExpression>

#include "YdAnswerTarget.h"
#include "YdCoreLog.h"

namespace {
// The refusal of the calling thread's last call, for GetLastErrorCode / GetLastErrorText.
thread_local const YdGatedDeviceControl* t_refusedBy = nullptr;
thread_local QString t_refusal;

struct EntryRow
{
    const char* name;
    YdGatedDeviceControl::Kind kind;
};
#define YD_GATED_ENTRY_ROW(name, kind) {#name, YdGatedDeviceControl::kind},
constexpr EntryRow kEntries[] = {YD_GATED_ENTRIES(YD_GATED_ENTRY_ROW)};
#undef YD_GATED_ENTRY_ROW
} // namespace

YdGatedDeviceControl::YdGatedDeviceControl(IYdDeviceControl* inner) : m_inner(inner), m_key(inner->GetDeviceKey())
{
    // Every camera's switches by its inputs are counted, whether or not a window listens to it.
    m_inner->RegisterMessageCallback(&YdGatedDeviceControl::TapMessage, this);
}

YdGatedDeviceControl::~YdGatedDeviceControl()
{
    if (m_owned)
        delete m_inner;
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
    t_refusedBy = this;
    t_refusal = why;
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
    t_refusedBy = this;
    t_refusal = YdWriteTicket::NoTicketRefusal();
    YdWriteTicket::TellNoTicket();
    YdWriteTicket::NoteHeldBack();
    return false;
}

void YdGatedDeviceControl::Forwarded()
{
    if (t_refusedBy == this)
        t_refusedBy = nullptr;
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
    return t_refusedBy == this ? kRefusedCode : m_inner->GetLastErrorCode();
}

QString YdGatedDeviceControl::GetLastErrorText()
{
    if (!Pass(Entry::GetLastErrorText))
        return QString();
    return t_refusedBy == this ? t_refusal : m_inner->GetLastErrorText();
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
    return m_inner->GetDeviceInfo(out);
}

bool YdGatedDeviceControl::Login(const char* userName16, const char* password, bool encrypted)
{
    if (!Pass(Entry::Login))
        return false;
    return m_inner->Login(userName16, password, encrypted);
}

bool YdGatedDeviceControl::Logout()
{
    if (!Pass(Entry::Logout))
        return false;
    return m_inner->Logout();
}

QString YdGatedDeviceControl::GetLoginRoleName()
{
    if (!Pass(Entry::GetLoginRoleName))
        return QString();
    return m_inner->GetLoginRoleName();
}

QString YdGatedDeviceControl::GetPermissionList()
{
    if (!Pass(Entry::GetPermissionList))
        return QString();
    return m_inner->GetPermissionList();
}

bool YdGatedDeviceControl::IsAdminSession()
{
    if (!Pass(Entry::IsAdminSession))
        return false;
    return m_inner->IsAdminSession();
}

QString YdGatedDeviceControl::GetLoginPassword()
{
    if (!Pass(Entry::GetLoginPassword))
        return QString();
    return m_inner->GetLoginPassword();
}

bool YdGatedDeviceControl::SetIpConfigType(int type)
{
    if (!Pass(Entry::SetIpConfigType))
        return false;
    return m_inner->SetIpConfigType(type);
}

bool YdGatedDeviceControl::SetStaticIp(quint32 ip, quint32 mask, quint32 gateway)
{
    if (!Pass(Entry::SetStaticIp))
        return false;
    return m_inner->SetStaticIp(ip, mask, gateway);
}

bool YdGatedDeviceControl::ResetPasswordByKeyFile(const char* keyFilePath)
{
    if (!Pass(Entry::ResetPasswordByKeyFile))
        return false;
    return m_inner->ResetPasswordByKeyFile(keyFilePath);
}

bool YdGatedDeviceControl::GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetIntValue))
        return false;
    return m_inner->GetIntValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetIntValue(const char* feature, qint64 value)
{
    if (!Pass(Entry::SetIntValue, feature))
        return false;
    return m_inner->SetIntValue(feature, value);
}

bool YdGatedDeviceControl::GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetFloatValue))
        return false;
    return m_inner->GetFloatValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetFloatValue(const char* feature, float value)
{
    if (!Pass(Entry::SetFloatValue, feature))
        return false;
    return m_inner->SetFloatValue(feature, value);
}

bool YdGatedDeviceControl::GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice)
{
    if (!Pass(Entry::GetEnumValue))
        return false;
    return m_inner->GetEnumValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetEnumValue(const char* feature, quint32 value)
{
    if (!Pass(Entry::SetEnumValue, feature))
        return false;
    return m_inner->SetEnumValue(feature, value);
}

bool YdGatedDeviceControl::GetEnumEntries(const char* feature, EnumEntryList* out)
{
    if (!Pass(Entry::GetEnumEntries))
        return false;
    return m_inner->GetEnumEntries(feature, out);
}

bool YdGatedDeviceControl::GetBoolValue(const char* feature, bool* out, bool bFromDevice)
{
    if (!Pass(Entry::GetBoolValue))
        return false;
    return m_inner->GetBoolValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetBoolValue(const char* feature, bool value)
{
    if (!Pass(Entry::SetBoolValue, feature))
        return false;
    return m_inner->SetBoolValue(feature, value);
}

bool YdGatedDeviceControl::GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice)
{
    if (!Pass(Entry::GetStringValue))
        return false;
    return m_inner->GetStringValue(feature, out, maxLength, bFromDevice);
}

bool YdGatedDeviceControl::SetStringValue(const char* feature, const QString& value)
{
    if (!Pass(Entry::SetStringValue, feature))
        return false;
    return m_inner->SetStringValue(feature, value);
}

bool YdGatedDeviceControl::SetStringValueRaw(const char* feature, const char* value)
{
    if (!Pass(Entry::SetStringValueRaw, feature))
        return false;
    return m_inner->SetStringValueRaw(feature, value);
}

bool YdGatedDeviceControl::ExecuteCommand(const char* command)
{
    if (!Pass(Entry::ExecuteCommand, command))
        return false;
    return m_inner->ExecuteCommand(command);
}

bool YdGatedDeviceControl::SetCurrentModule(int moduleId)
{
    if (!Pass(Entry::SetCurrentModule))
        return false;
    return m_inner->SetCurrentModule(moduleId);
}

int YdGatedDeviceControl::GetCurrentModule()
{
    if (!Pass(Entry::GetCurrentModule))
        return kRefusedCode;
    return m_inner->GetCurrentModule();
}

MODULE_INFO YdGatedDeviceControl::GetModuleInfo(int moduleId)
{
    if (!Pass(Entry::GetModuleInfo))
        return MODULE_INFO();
    return m_inner->GetModuleInfo(moduleId);
}

MODULE_INFO YdGatedDeviceControl::GetModuleIdByName(const QString& typeName)
{
    if (!Pass(Entry::GetModuleIdByName))
        return MODULE_INFO();
    return m_inner->GetModuleIdByName(typeName);
}

int YdGatedDeviceControl::FindModuleByType(const char* typeName)
{
    if (!Pass(Entry::FindModuleByType))
        return kRefusedCode;
    return m_inner->FindModuleByType(typeName);
}

bool YdGatedDeviceControl::ModuleExists(const MODULE_INFO& module)
{
    if (!Pass(Entry::ModuleExists))
        return false;
    return m_inner->ModuleExists(module);
}

MODULE_INFO YdGatedDeviceControl::CreateModule(const QString& typeName, int position)
{
    if (!Pass(Entry::CreateModule))
        return MODULE_INFO();
    return m_inner->CreateModule(typeName, position);
}

bool YdGatedDeviceControl::DeleteModule(int moduleId)
{
    if (!Pass(Entry::DeleteModule))
        return false;
    return m_inner->DeleteModule(moduleId);
}

bool YdGatedDeviceControl::RefreshModules()
{
    if (!Pass(Entry::RefreshModules))
        return false;
    return m_inner->RefreshModules();
}

bool YdGatedDeviceControl::GetModuleNameMap(QMap<QString, QStringList>* out)
{
    if (!Pass(Entry::GetModuleNameMap))
        return false;
    return m_inner->GetModuleNameMap(out);
}

bool YdGatedDeviceControl::GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out)
{
    if (!Pass(Entry::GetModuleParamJson))
        return false;
    return m_inner->GetModuleParamJson(filter, number, moduleId, out);
}

bool YdGatedDeviceControl::GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out)
{
    if (!Pass(Entry::GetSubStatusJson))
        return false;
    return m_inner->GetSubStatusJson(moduleId, feature, number, out);
}

bool YdGatedDeviceControl::SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath)
{
    if (!Pass(Entry::SetSubParam))
        return false;
    return m_inner->SetSubParam(number, moduleId, feature, sourceModuleId, sourcePath);
}

bool YdGatedDeviceControl::SetModuleCustomName(int moduleId, char* name64)
{
    if (!Pass(Entry::SetModuleCustomName))
        return false;
    return m_inner->SetModuleCustomName(moduleId, name64);
}

bool YdGatedDeviceControl::GetModuleEditInfo(QString* out, const QString& toolType)
{
    if (!Pass(Entry::GetModuleEditInfo))
        return false;
    return m_inner->GetModuleEditInfo(out, toolType);
}

bool YdGatedDeviceControl::GetSchemeList(char** text, quint32* length)
{
    if (!Pass(Entry::GetSchemeList))
        return false;
    return m_inner->GetSchemeList(text, length);
}

QString YdGatedDeviceControl::GetCurrentSchemeName()
{
    if (!Pass(Entry::GetCurrentSchemeName))
        return QString();
    return m_inner->GetCurrentSchemeName();
}

bool YdGatedDeviceControl::CreateScheme()
{
    if (!Pass(Entry::CreateScheme))
        return false;
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = m_inner->CreateScheme();
    // the window that loads goes on with the scheme it loaded, which the client shows next
    YdWriteTicket::RenewCurrent(m_key);
    YdWriteTicket::NoteShown(m_key);
    return done;
}

bool YdGatedDeviceControl::CopyScheme(const char* source59, const char* target59)
{
    if (!Pass(Entry::CopyScheme))
        return false;
    return m_inner->CopyScheme(source59, target59);
}

bool YdGatedDeviceControl::RenameScheme(const char* oldName59, const char* newName59)
{
    if (!Pass(Entry::RenameScheme))
        return false;
    return m_inner->RenameScheme(oldName59, newName59);
}

bool YdGatedDeviceControl::SaveScheme(const char* name59, int* reserved)
{
    if (!Pass(Entry::SaveScheme))
        return false;
    return m_inner->SaveScheme(name59, reserved);
}

bool YdGatedDeviceControl::SaveSchemeAs(const char* name59)
{
    if (!Pass(Entry::SaveSchemeAs))
        return false;
    return m_inner->SaveSchemeAs(name59);
}

bool YdGatedDeviceControl::DeleteScheme(const char* name59)
{
    if (!Pass(Entry::DeleteScheme))
        return false;
    return m_inner->DeleteScheme(name59);
}

bool YdGatedDeviceControl::SwitchScheme(const char* name59)
{
    if (!Pass(Entry::SwitchScheme))
        return false;
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = m_inner->SwitchScheme(name59);
    // the window that loads goes on with the scheme it loaded, which the client shows next
    YdWriteTicket::RenewCurrent(m_key);
    YdWriteTicket::NoteShown(m_key);
    return done;
}

bool YdGatedDeviceControl::IsSchemeModified()
{
    if (!Pass(Entry::IsSchemeModified))
        return false;
    return m_inner->IsSchemeModified();
}

bool YdGatedDeviceControl::SetSchemeModified(bool modified)
{
    if (!Pass(Entry::SetSchemeModified))
        return false;
    return m_inner->SetSchemeModified(modified);
}

bool YdGatedDeviceControl::GetAsyncProgress(int* operationType, int* failed, qint64* progress)
{
    if (!Pass(Entry::GetAsyncProgress))
        return false;
    return m_inner->GetAsyncProgress(operationType, failed, progress);
}

QString YdGatedDeviceControl::GetErrorCodeText(quint32 code)
{
    if (!Pass(Entry::GetErrorCodeText))
        return QString();
    return m_inner->GetErrorCodeText(code);
}

bool YdGatedDeviceControl::SetSolutionSwitchConfig(const char* name59)
{
    if (!Pass(Entry::SetSolutionSwitchConfig))
        return false;
    return m_inner->SetSolutionSwitchConfig(name59);
}

bool YdGatedDeviceControl::GetSwitchLineList(char** text, quint32* length)
{
    if (!Pass(Entry::GetSwitchLineList))
        return false;
    return m_inner->GetSwitchLineList(text, length);
}

bool YdGatedDeviceControl::GetSwitchConfigJson(QJsonObject* out)
{
    if (!Pass(Entry::GetSwitchConfigJson))
        return false;
    return m_inner->GetSwitchConfigJson(out);
}

bool YdGatedDeviceControl::SetSwitchConfig(const QString& json)
{
    if (!Pass(Entry::SetSwitchConfig))
        return false;
    return m_inner->SetSwitchConfig(json);
}

bool YdGatedDeviceControl::ImportSchemeFile(const QString& path)
{
    // An import stores one more project beside the others and loads none: the loaded scheme and
    // the windows that show it stay as they are.
    if (!Pass(Entry::ImportSchemeFile))
        return false;
    return m_inner->ImportSchemeFile(path);
}

quint32 YdGatedDeviceControl::GetExportSchemeSize(const char* name59)
{
    if (!Pass(Entry::GetExportSchemeSize))
        return 0;
    return m_inner->GetExportSchemeSize(name59);
}

bool YdGatedDeviceControl::ExportSchemeFile(const char* name59, const QString& path, quint32 size)
{
    if (!Pass(Entry::ExportSchemeFile))
        return false;
    return m_inner->ExportSchemeFile(name59, path, size);
}

bool YdGatedDeviceControl::ImportSettingsFile(const QString& path)
{
    if (!Pass(Entry::ImportSettingsFile))
        return false;
    return m_inner->ImportSettingsFile(path);
}

bool YdGatedDeviceControl::ExportSettingsFile(const char* name59, const QString& path)
{
    if (!Pass(Entry::ExportSettingsFile))
        return false;
    return m_inner->ExportSettingsFile(name59, path);
}

bool YdGatedDeviceControl::GetFileAccessProgress(qint64* total, qint64* current)
{
    if (!Pass(Entry::GetFileAccessProgress))
        return false;
    return m_inner->GetFileAccessProgress(total, current);
}

bool YdGatedDeviceControl::GetImageSize(int* width, int* height, bool bFromDevice)
{
    if (!Pass(Entry::GetImageSize))
        return false;
    return m_inner->GetImageSize(width, height, bFromDevice);
}

bool YdGatedDeviceControl::SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size)
{
    if (!Pass(Entry::SetPCBaseImage))
        return false;
    return m_inner->SetPCBaseImage(name128, data, size);
}

bool YdGatedDeviceControl::SetBaseImageFromCurrent()
{
    if (!Pass(Entry::SetBaseImageFromCurrent))
        return false;
    return m_inner->SetBaseImageFromCurrent();
}

bool YdGatedDeviceControl::SetBaseImageFromAcquired(const char* name)
{
    if (!Pass(Entry::SetBaseImageFromAcquired))
        return false;
    return m_inner->SetBaseImageFromAcquired(name);
}

quint32 YdGatedDeviceControl::GetBaseImageSize(const char* name128)
{
    if (!Pass(Entry::GetBaseImageSize))
        return 0;
    return m_inner->GetBaseImageSize(name128);
}

bool YdGatedDeviceControl::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    if (!Pass(Entry::GetBaseImage))
        return false;
    return m_inner->GetBaseImage(name128, buffer, capacity);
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
    return m_inner->StartRun(bUserRun);
}

void YdGatedDeviceControl::StopRunMode()
{
    if (!Pass(Entry::StopRunMode))
        return;
    m_inner->StopRunMode();
}

bool YdGatedDeviceControl::RunOnce()
{
    if (!Pass(Entry::RunOnce))
        return false;
    return m_inner->RunOnce();
}

bool YdGatedDeviceControl::RunSingleModule()
{
    if (!Pass(Entry::RunSingleModule))
        return false;
    return m_inner->RunSingleModule();
}

bool YdGatedDeviceControl::RunBaseImageMode()
{
    if (!Pass(Entry::RunBaseImageMode))
        return false;
    return m_inner->RunBaseImageMode();
}

bool YdGatedDeviceControl::StartRunAll()
{
    if (!Pass(Entry::StartRunAll))
        return false;
    return m_inner->StartRunAll();
}

void YdGatedDeviceControl::StopRun()
{
    if (!Pass(Entry::StopRun))
        return;
    m_inner->StopRun();
}

bool YdGatedDeviceControl::RunAllTestImages()
{
    if (!Pass(Entry::RunAllTestImages))
        return false;
    return m_inner->RunAllTestImages();
}

void YdGatedDeviceControl::StopGrabbing()
{
    if (!Pass(Entry::StopGrabbing))
        return;
    m_inner->StopGrabbing();
}

void YdGatedDeviceControl::StartStream()
{
    if (!Pass(Entry::StartStream))
        return;
    m_inner->StartStream();
}

bool YdGatedDeviceControl::IsRunning()
{
    if (!Pass(Entry::IsRunning))
        return false;
    return m_inner->IsRunning();
}

bool YdGatedDeviceControl::GetRunStatus(CAMERA_RUN_STATE* out)
{
    if (!Pass(Entry::GetRunStatus))
        return false;
    return m_inner->GetRunStatus(out);
}

bool YdGatedDeviceControl::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out)
{
    if (!Pass(Entry::GetRuntimeInfo))
        return false;
    return m_inner->GetRuntimeInfo(out);
}

bool YdGatedDeviceControl::ResetRunCounters()
{
    if (!Pass(Entry::ResetRunCounters))
        return false;
    return m_inner->ResetRunCounters();
}

bool YdGatedDeviceControl::GetLastSolutionResult(SOLUTION_RESULT* out)
{
    if (!Pass(Entry::GetLastSolutionResult))
        return false;
    return m_inner->GetLastSolutionResult(out);
}

void YdGatedDeviceControl::SetReduceImage(bool reduce)
{
    if (!Pass(Entry::SetReduceImage))
        return;
    m_inner->SetReduceImage(reduce);
}

void YdGatedDeviceControl::SetFrameRateLimit(float fps)
{
    if (!Pass(Entry::SetFrameRateLimit))
        return;
    m_inner->SetFrameRateLimit(fps);
}

void YdGatedDeviceControl::SetShowResult(bool show)
{
    if (!Pass(Entry::SetShowResult))
        return;
    m_inner->SetShowResult(show);
}

bool YdGatedDeviceControl::SetTestImageMode(bool on)
{
    if (!Pass(Entry::SetTestImageMode))
        return false;
    return m_inner->SetTestImageMode(on);
}

bool YdGatedDeviceControl::GetTestImgCurrentRunPos(int* position)
{
    if (!Pass(Entry::GetTestImgCurrentRunPos))
        return false;
    return m_inner->GetTestImgCurrentRunPos(position);
}

bool YdGatedDeviceControl::SetTestImgCurrentRunPos(int position)
{
    if (!Pass(Entry::SetTestImgCurrentRunPos))
        return false;
    return m_inner->SetTestImgCurrentRunPos(position);
}

bool YdGatedDeviceControl::GetTestImageListJson(char** text, quint32* length)
{
    if (!Pass(Entry::GetTestImageListJson))
        return false;
    return m_inner->GetTestImageListJson(text, length);
}

bool YdGatedDeviceControl::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::QueryTestImageListJson))
        return false;
    return m_inner->QueryTestImageListJson(query, text, length);
}

bool YdGatedDeviceControl::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    if (!Pass(Entry::GetDeviceTestImg))
        return false;
    return m_inner->GetDeviceTestImg(name, buffer, capacity, size);
}

bool YdGatedDeviceControl::UploadTestImage(const char* name, const char* data, quint32 size)
{
    if (!Pass(Entry::UploadTestImage))
        return false;
    return m_inner->UploadTestImage(name, data, size);
}

bool YdGatedDeviceControl::PrepareTestImage(const char* name)
{
    if (!Pass(Entry::PrepareTestImage))
        return false;
    return m_inner->PrepareTestImage(name);
}

bool YdGatedDeviceControl::DeleteTestImage(const char* name)
{
    if (!Pass(Entry::DeleteTestImage))
        return false;
    return m_inner->DeleteTestImage(name);
}

bool YdGatedDeviceControl::ClearTestImages()
{
    if (!Pass(Entry::ClearTestImages))
        return false;
    return m_inner->ClearTestImages();
}

bool YdGatedDeviceControl::MoveTestImage(int from, int to)
{
    if (!Pass(Entry::MoveTestImage))
        return false;
    return m_inner->MoveTestImage(from, to);
}

bool YdGatedDeviceControl::GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::GetImageListJson))
        return false;
    return m_inner->GetImageListJson(query, text, length);
}

bool YdGatedDeviceControl::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    if (!Pass(Entry::GetDeviceImg))
        return false;
    return m_inner->GetDeviceImg(name, buffer, capacity, size);
}

bool YdGatedDeviceControl::DeleteDeviceImg(const char* name)
{
    if (!Pass(Entry::DeleteDeviceImg))
        return false;
    return m_inner->DeleteDeviceImg(name);
}

bool YdGatedDeviceControl::GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (!Pass(Entry::GetDeviceLogJson))
        return false;
    return m_inner->GetDeviceLogJson(query, text, length);
}

bool YdGatedDeviceControl::PrepareDeviceLogExport(const QDateTime* period)
{
    if (!Pass(Entry::PrepareDeviceLogExport))
        return false;
    return m_inner->PrepareDeviceLogExport(period);
}

bool YdGatedDeviceControl::ExportDeviceLog(char** data, quint32* length)
{
    if (!Pass(Entry::ExportDeviceLog))
        return false;
    return m_inner->ExportDeviceLog(data, length);
}

bool YdGatedDeviceControl::SetUserId(const char* userId)
{
    if (!Pass(Entry::SetUserId))
        return false;
    return m_inner->SetUserId(userId);
}

bool YdGatedDeviceControl::ReloadParams()
{
    if (!Pass(Entry::ReloadParams))
        return false;
    return m_inner->ReloadParams();
}

bool YdGatedDeviceControl::Reboot()
{
    if (!Pass(Entry::Reboot))
        return false;
    return m_inner->Reboot();
}

bool YdGatedDeviceControl::CheckPassword(const char* password)
{
    if (!Pass(Entry::CheckPassword))
        return false;
    return m_inner->CheckPassword(password);
}

bool YdGatedDeviceControl::ModifyPassword(const char* oldPassword, const char* newPassword)
{
    if (!Pass(Entry::ModifyPassword))
        return false;
    return m_inner->ModifyPassword(oldPassword, newPassword);
}

bool YdGatedDeviceControl::FactoryReset(const char* password)
{
    if (!Pass(Entry::FactoryReset))
        return false;
    return m_inner->FactoryReset(password);
}

int YdGatedDeviceControl::StartUpgrade(const char* packagePath)
{
    if (!Pass(Entry::StartUpgrade))
        return kRefusedCode;
    return m_inner->StartUpgrade(packagePath);
}

int YdGatedDeviceControl::GetUpgradeProgress(int* percent)
{
    if (!Pass(Entry::GetUpgradeProgress))
        return kRefusedCode;
    return m_inner->GetUpgradeProgress(percent);
}

bool YdGatedDeviceControl::GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out)
{
    if (!Pass(Entry::GetLogicParam))
        return false;
    return m_inner->GetLogicParam(module, key, out);
}

bool YdGatedDeviceControl::SetLogicParam(const QString& module, const QString& key, int value)
{
    if (!Pass(Entry::SetLogicParam))
        return false;
    return m_inner->SetLogicParam(module, key, value);
}

bool YdGatedDeviceControl::GetModuleBoolParam(const QString& module, const QString& key, bool* out)
{
    if (!Pass(Entry::GetModuleBoolParam))
        return false;
    return m_inner->GetModuleBoolParam(module, key, out);
}

bool YdGatedDeviceControl::SetModuleBoolParam(const QString& module, const QString& key, bool* value)
{
    if (!Pass(Entry::SetModuleBoolParam))
        return false;
    return m_inner->SetModuleBoolParam(module, key, value);
}

bool YdGatedDeviceControl::IsModuleFinished(const QString& module, bool* finished)
{
    if (!Pass(Entry::IsModuleFinished))
        return false;
    return m_inner->IsModuleFinished(module, finished);
}

bool YdGatedDeviceControl::GetNGOutputConfig(bool* enable, QString* text)
{
    if (!Pass(Entry::GetNGOutputConfig))
        return false;
    return m_inner->GetNGOutputConfig(enable, text);
}

bool YdGatedDeviceControl::SetNGOutputConfig(bool enable, const QString& text)
{
    if (!Pass(Entry::SetNGOutputConfig))
        return false;
    return m_inner->SetNGOutputConfig(enable, text);
}

bool YdGatedDeviceControl::GetOutputEditConfig(FormatOutputData* out)
{
    if (!Pass(Entry::GetOutputEditConfig))
        return false;
    return m_inner->GetOutputEditConfig(out);
}

bool YdGatedDeviceControl::SetOutputEditConfig(const FormatOutputData* data)
{
    if (!Pass(Entry::SetOutputEditConfig))
        return false;
    return m_inner->SetOutputEditConfig(data);
}

bool YdGatedDeviceControl::GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (!Pass(Entry::GetCustomLogicConfig))
        return false;
    return m_inner->GetCustomLogicConfig(moduleId, logicType, items);
}

bool YdGatedDeviceControl::SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (!Pass(Entry::SetCustomLogicConfig))
        return false;
    return m_inner->SetCustomLogicConfig(moduleId, logicType, items);
}

bool YdGatedDeviceControl::GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out)
{
    if (!Pass(Entry::GetOutputParamJson))
        return false;
    return m_inner->GetOutputParamJson(typeFilter, number, moduleName, out);
}

QList<MODULE_INFO> YdGatedDeviceControl::GetCommModuleList()
{
    if (!Pass(Entry::GetCommModuleList))
        return QList<MODULE_INFO>();
    return m_inner->GetCommModuleList();
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedCommModules()
{
    if (!Pass(Entry::GetSupportedCommModules))
        return QList<COMM_MODULE_TYPE_INFO>();
    return m_inner->GetSupportedCommModules();
}

bool YdGatedDeviceControl::GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled)
{
    if (!Pass(Entry::GetCommProtocolEnable))
        return false;
    return m_inner->GetCommProtocolEnable(moduleId, feature, enabled);
}

bool YdGatedDeviceControl::SetCommProtocolEnable(int moduleId, const char* feature, bool enabled)
{
    if (!Pass(Entry::SetCommProtocolEnable))
        return false;
    return m_inner->SetCommProtocolEnable(moduleId, feature, enabled);
}

bool YdGatedDeviceControl::CheckSavePath()
{
    if (!Pass(Entry::CheckSavePath))
        return false;
    return m_inner->CheckSavePath();
}

QList<MODULE_INFO> YdGatedDeviceControl::GetModuleTree()
{
    if (!Pass(Entry::GetModuleTree))
        return QList<MODULE_INFO>();
    return m_inner->GetModuleTree();
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedToolModules()
{
    if (!Pass(Entry::GetSupportedToolModules))
        return QList<COMM_MODULE_TYPE_INFO>();
    return m_inner->GetSupportedToolModules();
}

MODULE_INFO YdGatedDeviceControl::CreateModuleIn(const QString& typeName, int parentId, int position)
{
    if (!Pass(Entry::CreateModuleIn))
        return MODULE_INFO();
    return m_inner->CreateModuleIn(typeName, parentId, position);
}

MODULE_INFO YdGatedDeviceControl::CopyModule(int moduleId)
{
    if (!Pass(Entry::CopyModule))
        return MODULE_INFO();
    return m_inner->CopyModule(moduleId);
}

bool YdGatedDeviceControl::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
    if (!Pass(Entry::GetModuleParamDesc))
        return false;
    return m_inner->GetModuleParamDesc(moduleId, out);
}
