#include "YdGatedDeviceControl.h"

#include <QtCore/QRegularExpression>

#include "YdAnswerTarget.h"
#include "YdCoreLog.h"

namespace {
// The refusal of the calling thread's last call, for GetLastErrorCode / GetLastErrorText.
thread_local const YdGatedDeviceControl* t_refusedBy = nullptr;
thread_local QString t_refusal;
} // namespace

YdGatedDeviceControl::YdGatedDeviceControl(IYdDeviceControl* inner) : m_inner(inner), m_key(inner->GetDeviceKey()) {}

YdGatedDeviceControl::~YdGatedDeviceControl()
{
    if (m_owned)
        delete m_inner;
}

YdWriteTicket::Scope YdGatedDeviceControl::ScopeOfFeature(const char* feature)
{
    static const QRegularExpression camera(QStringLiteral(
        "^(OtDevice|Device|Line\\d|LineBackTime|LineTotalNum|IOPolarity|UpgradeTime|CommandSetRoleManagement|"
        "SaveImage|TestImage|LogPage)"));
    return feature != nullptr && camera.match(QLatin1String(feature)).hasMatch() ? YdWriteTicket::WholeCamera
                                                                                 : YdWriteTicket::SchemeContent;
}

bool YdGatedDeviceControl::Admit(const char* operation, YdWriteTicket::Scope scope)
{
    Forwarded();
    const std::shared_ptr<YdWriteTicket> ticket = YdWriteTicket::Current();
    if (!ticket)
        return true;
    const QString why = ticket->Refusal(m_key, scope);
    if (why.isEmpty())
        return true;
    YD_CORE_LOG(3, "YdGatedDeviceControl", "%s to %s held back: %s", operation, m_key.toUtf8().constData(),
                why.toUtf8().constData());
    t_refusedBy = this;
    t_refusal = why;
    YdWriteTicket::Tell(ticket, why);
    // After the telling: the gate's own box is not the handler's failure box, which says no more.
    YdWriteTicket::NoteHeldBack();
    return false;
}

void YdGatedDeviceControl::Forwarded()
{
    if (t_refusedBy == this)
        t_refusedBy = nullptr;
}

int YdGatedDeviceControl::GetDeviceIndex() { return m_inner->GetDeviceIndex(); }

int YdGatedDeviceControl::GetLastErrorCode() { return t_refusedBy == this ? kRefusedCode : m_inner->GetLastErrorCode(); }

QString YdGatedDeviceControl::GetLastErrorText() { return t_refusedBy == this ? t_refusal : m_inner->GetLastErrorText(); }

void YdGatedDeviceControl::RegisterMessageCallback(YdMessageCallback fn, void* user)
{
    Forwarded();
    {
        std::lock_guard<std::mutex> lock(m_messageMutex);
        m_messageFn = fn;
        m_messageUser = user;
    }
    // The object's own registration waits for a running callback, as the contract says.
    m_inner->RegisterMessageCallback(fn != nullptr ? &YdGatedDeviceControl::TapMessage : nullptr,
                                     fn != nullptr ? this : nullptr);
}

void YdGatedDeviceControl::TapMessage(const char* message, int deviceIndex, void* user)
{
    auto* self = static_cast<YdGatedDeviceControl*>(user);
    // The camera starts loading another scheme by its inputs: from now on nothing made for the
    // old one is written, whenever the client hears of the switch.
    if (message != nullptr && qstrcmp(message, "DISwitch") == 0)
        YdAnswerTarget::NoteSchemeLoad(self->m_key);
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
    Forwarded();
    return m_inner->Init(record);
}

QString YdGatedDeviceControl::GetDeviceKey()
{
    Forwarded();
    return m_inner->GetDeviceKey();
}

QString YdGatedDeviceControl::GetDisplayName()
{
    Forwarded();
    return m_inner->GetDisplayName();
}

int YdGatedDeviceControl::GetDeviceModelType()
{
    Forwarded();
    return m_inner->GetDeviceModelType();
}

bool YdGatedDeviceControl::IsVirtualDevice()
{
    Forwarded();
    return m_inner->IsVirtualDevice();
}

bool YdGatedDeviceControl::GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out)
{
    Forwarded();
    return m_inner->GetDeviceInfo(out);
}

bool YdGatedDeviceControl::Login(const char* userName16, const char* password, bool encrypted)
{
    Forwarded();
    return m_inner->Login(userName16, password, encrypted);
}

bool YdGatedDeviceControl::Logout()
{
    Forwarded();
    return m_inner->Logout();
}

QString YdGatedDeviceControl::GetLoginRoleName()
{
    Forwarded();
    return m_inner->GetLoginRoleName();
}

QString YdGatedDeviceControl::GetPermissionList()
{
    Forwarded();
    return m_inner->GetPermissionList();
}

bool YdGatedDeviceControl::IsAdminSession()
{
    Forwarded();
    return m_inner->IsAdminSession();
}

QString YdGatedDeviceControl::GetLoginPassword()
{
    Forwarded();
    return m_inner->GetLoginPassword();
}

bool YdGatedDeviceControl::SetIpConfigType(int type)
{
    Forwarded();
    return m_inner->SetIpConfigType(type);
}

bool YdGatedDeviceControl::SetStaticIp(quint32 ip, quint32 mask, quint32 gateway)
{
    Forwarded();
    return m_inner->SetStaticIp(ip, mask, gateway);
}

bool YdGatedDeviceControl::ResetPasswordByKeyFile(const char* keyFilePath)
{
    Forwarded();
    return m_inner->ResetPasswordByKeyFile(keyFilePath);
}

bool YdGatedDeviceControl::GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetIntValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetIntValue(const char* feature, qint64 value)
{
    if (!Admit("SetIntValue", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetIntValue(feature, value);
}

bool YdGatedDeviceControl::GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetFloatValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetFloatValue(const char* feature, float value)
{
    if (!Admit("SetFloatValue", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetFloatValue(feature, value);
}

bool YdGatedDeviceControl::GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetEnumValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetEnumValue(const char* feature, quint32 value)
{
    if (!Admit("SetEnumValue", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetEnumValue(feature, value);
}

bool YdGatedDeviceControl::GetEnumEntries(const char* feature, EnumEntryList* out)
{
    Forwarded();
    return m_inner->GetEnumEntries(feature, out);
}

bool YdGatedDeviceControl::GetBoolValue(const char* feature, bool* out, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetBoolValue(feature, out, bFromDevice);
}

bool YdGatedDeviceControl::SetBoolValue(const char* feature, bool value)
{
    if (!Admit("SetBoolValue", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetBoolValue(feature, value);
}

bool YdGatedDeviceControl::GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetStringValue(feature, out, maxLength, bFromDevice);
}

bool YdGatedDeviceControl::SetStringValue(const char* feature, const QString& value)
{
    if (!Admit("SetStringValue", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetStringValue(feature, value);
}

bool YdGatedDeviceControl::SetStringValueRaw(const char* feature, const char* value)
{
    if (!Admit("SetStringValueRaw", ScopeOfFeature(feature)))
        return false;
    return m_inner->SetStringValueRaw(feature, value);
}

bool YdGatedDeviceControl::ExecuteCommand(const char* command)
{
    if (!Admit("ExecuteCommand", ScopeOfFeature(command)))
        return false;
    return m_inner->ExecuteCommand(command);
}

bool YdGatedDeviceControl::SetCurrentModule(int moduleId)
{
    Forwarded();
    return m_inner->SetCurrentModule(moduleId);
}

int YdGatedDeviceControl::GetCurrentModule()
{
    Forwarded();
    return m_inner->GetCurrentModule();
}

MODULE_INFO YdGatedDeviceControl::GetModuleInfo(int moduleId)
{
    Forwarded();
    return m_inner->GetModuleInfo(moduleId);
}

MODULE_INFO YdGatedDeviceControl::GetModuleIdByName(const QString& typeName)
{
    Forwarded();
    return m_inner->GetModuleIdByName(typeName);
}

int YdGatedDeviceControl::FindModuleByType(const char* typeName)
{
    Forwarded();
    return m_inner->FindModuleByType(typeName);
}

bool YdGatedDeviceControl::ModuleExists(const MODULE_INFO& module)
{
    Forwarded();
    return m_inner->ModuleExists(module);
}

MODULE_INFO YdGatedDeviceControl::CreateModule(const QString& typeName, int position)
{
    if (!Admit("CreateModule", YdWriteTicket::SchemeContent))
        return MODULE_INFO();
    return m_inner->CreateModule(typeName, position);
}

bool YdGatedDeviceControl::DeleteModule(int moduleId)
{
    if (!Admit("DeleteModule", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->DeleteModule(moduleId);
}

bool YdGatedDeviceControl::RefreshModules()
{
    Forwarded();
    return m_inner->RefreshModules();
}

bool YdGatedDeviceControl::GetModuleNameMap(QMap<QString, QStringList>* out)
{
    Forwarded();
    return m_inner->GetModuleNameMap(out);
}

bool YdGatedDeviceControl::GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out)
{
    Forwarded();
    return m_inner->GetModuleParamJson(filter, number, moduleId, out);
}

bool YdGatedDeviceControl::GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out)
{
    Forwarded();
    return m_inner->GetSubStatusJson(moduleId, feature, number, out);
}

bool YdGatedDeviceControl::SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath)
{
    if (!Admit("SetSubParam", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetSubParam(number, moduleId, feature, sourceModuleId, sourcePath);
}

bool YdGatedDeviceControl::SetModuleCustomName(int moduleId, char* name64)
{
    if (!Admit("SetModuleCustomName", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetModuleCustomName(moduleId, name64);
}

bool YdGatedDeviceControl::GetModuleEditInfo(QString* out, const QString& toolType)
{
    Forwarded();
    return m_inner->GetModuleEditInfo(out, toolType);
}

bool YdGatedDeviceControl::GetSchemeList(char** text, quint32* length)
{
    Forwarded();
    return m_inner->GetSchemeList(text, length);
}

QString YdGatedDeviceControl::GetCurrentSchemeName()
{
    Forwarded();
    return m_inner->GetCurrentSchemeName();
}

bool YdGatedDeviceControl::CreateScheme()
{
    Forwarded();
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = m_inner->CreateScheme();
    // the window that loads goes on with the scheme it loaded
    YdWriteTicket::RenewCurrent(m_key);
    return done;
}

bool YdGatedDeviceControl::CopyScheme(const char* source59, const char* target59)
{
    if (!Admit("CopyScheme", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->CopyScheme(source59, target59);
}

bool YdGatedDeviceControl::RenameScheme(const char* oldName59, const char* newName59)
{
    if (!Admit("RenameScheme", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->RenameScheme(oldName59, newName59);
}

bool YdGatedDeviceControl::SaveScheme(const char* name59, int* reserved)
{
    if (!Admit("SaveScheme", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SaveScheme(name59, reserved);
}

bool YdGatedDeviceControl::SaveSchemeAs(const char* name59)
{
    if (!Admit("SaveSchemeAs", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SaveSchemeAs(name59);
}

bool YdGatedDeviceControl::DeleteScheme(const char* name59)
{
    if (!Admit("DeleteScheme", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->DeleteScheme(name59);
}

bool YdGatedDeviceControl::SwitchScheme(const char* name59)
{
    Forwarded();
    YdAnswerTarget::NoteSchemeLoad(m_key);
    const bool done = m_inner->SwitchScheme(name59);
    // the window that loads goes on with the scheme it loaded
    YdWriteTicket::RenewCurrent(m_key);
    return done;
}

bool YdGatedDeviceControl::IsSchemeModified()
{
    Forwarded();
    return m_inner->IsSchemeModified();
}

bool YdGatedDeviceControl::SetSchemeModified(bool modified)
{
    if (!Admit("SetSchemeModified", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetSchemeModified(modified);
}

bool YdGatedDeviceControl::GetAsyncProgress(int* operationType, int* failed, qint64* progress)
{
    Forwarded();
    return m_inner->GetAsyncProgress(operationType, failed, progress);
}

QString YdGatedDeviceControl::GetErrorCodeText(quint32 code)
{
    Forwarded();
    return m_inner->GetErrorCodeText(code);
}

bool YdGatedDeviceControl::SetSolutionSwitchConfig(const char* name59)
{
    if (!Admit("SetSolutionSwitchConfig", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->SetSolutionSwitchConfig(name59);
}

bool YdGatedDeviceControl::GetSwitchLineList(char** text, quint32* length)
{
    Forwarded();
    return m_inner->GetSwitchLineList(text, length);
}

bool YdGatedDeviceControl::GetSwitchConfigJson(QJsonObject* out)
{
    Forwarded();
    return m_inner->GetSwitchConfigJson(out);
}

bool YdGatedDeviceControl::SetSwitchConfig(const QString& json)
{
    if (!Admit("SetSwitchConfig", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->SetSwitchConfig(json);
}

bool YdGatedDeviceControl::ImportSchemeFile(const QString& path)
{
    // An import stores one more project beside the others and loads none: the loaded scheme and
    // the windows that show it stay as they are.
    if (!Admit("ImportSchemeFile", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->ImportSchemeFile(path);
}

quint32 YdGatedDeviceControl::GetExportSchemeSize(const char* name59)
{
    Forwarded();
    return m_inner->GetExportSchemeSize(name59);
}

bool YdGatedDeviceControl::ExportSchemeFile(const char* name59, const QString& path, quint32 size)
{
    Forwarded();
    return m_inner->ExportSchemeFile(name59, path, size);
}

bool YdGatedDeviceControl::ImportSettingsFile(const QString& path)
{
    if (!Admit("ImportSettingsFile", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->ImportSettingsFile(path);
}

bool YdGatedDeviceControl::ExportSettingsFile(const char* name59, const QString& path)
{
    Forwarded();
    return m_inner->ExportSettingsFile(name59, path);
}

bool YdGatedDeviceControl::GetFileAccessProgress(qint64* total, qint64* current)
{
    Forwarded();
    return m_inner->GetFileAccessProgress(total, current);
}

bool YdGatedDeviceControl::GetImageSize(int* width, int* height, bool bFromDevice)
{
    Forwarded();
    return m_inner->GetImageSize(width, height, bFromDevice);
}

bool YdGatedDeviceControl::SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size)
{
    if (!Admit("SetPCBaseImage", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetPCBaseImage(name128, data, size);
}

bool YdGatedDeviceControl::SetBaseImageFromCurrent()
{
    if (!Admit("SetBaseImageFromCurrent", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetBaseImageFromCurrent();
}

bool YdGatedDeviceControl::SetBaseImageFromAcquired(const char* name)
{
    if (!Admit("SetBaseImageFromAcquired", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetBaseImageFromAcquired(name);
}

quint32 YdGatedDeviceControl::GetBaseImageSize(const char* name128)
{
    Forwarded();
    return m_inner->GetBaseImageSize(name128);
}

bool YdGatedDeviceControl::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    Forwarded();
    return m_inner->GetBaseImage(name128, buffer, capacity);
}

void YdGatedDeviceControl::RegisterResultCallback(YdResultCallback fn, void* user)
{
    Forwarded();
    m_inner->RegisterResultCallback(fn, user);
}

void YdGatedDeviceControl::RegisterExceptionCallback(YdExceptionCallback fn, void* user)
{
    Forwarded();
    m_inner->RegisterExceptionCallback(fn, user);
}

bool YdGatedDeviceControl::StartRun(bool bUserRun)
{
    Forwarded();
    return m_inner->StartRun(bUserRun);
}

void YdGatedDeviceControl::StopRunMode()
{
    Forwarded();
    m_inner->StopRunMode();
}

bool YdGatedDeviceControl::RunOnce()
{
    Forwarded();
    return m_inner->RunOnce();
}

bool YdGatedDeviceControl::RunSingleModule()
{
    Forwarded();
    return m_inner->RunSingleModule();
}

bool YdGatedDeviceControl::RunBaseImageMode()
{
    Forwarded();
    return m_inner->RunBaseImageMode();
}

bool YdGatedDeviceControl::StartRunAll()
{
    Forwarded();
    return m_inner->StartRunAll();
}

void YdGatedDeviceControl::StopRun()
{
    Forwarded();
    m_inner->StopRun();
}

bool YdGatedDeviceControl::RunAllTestImages()
{
    Forwarded();
    return m_inner->RunAllTestImages();
}

void YdGatedDeviceControl::StopGrabbing()
{
    Forwarded();
    m_inner->StopGrabbing();
}

void YdGatedDeviceControl::StartStream()
{
    Forwarded();
    m_inner->StartStream();
}

bool YdGatedDeviceControl::IsRunning()
{
    Forwarded();
    return m_inner->IsRunning();
}

bool YdGatedDeviceControl::GetRunStatus(CAMERA_RUN_STATE* out)
{
    Forwarded();
    return m_inner->GetRunStatus(out);
}

bool YdGatedDeviceControl::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out)
{
    Forwarded();
    return m_inner->GetRuntimeInfo(out);
}

bool YdGatedDeviceControl::ResetRunCounters()
{
    Forwarded();
    return m_inner->ResetRunCounters();
}

bool YdGatedDeviceControl::GetLastSolutionResult(SOLUTION_RESULT* out)
{
    Forwarded();
    return m_inner->GetLastSolutionResult(out);
}

void YdGatedDeviceControl::SetReduceImage(bool reduce)
{
    Forwarded();
    m_inner->SetReduceImage(reduce);
}

void YdGatedDeviceControl::SetFrameRateLimit(float fps)
{
    Forwarded();
    m_inner->SetFrameRateLimit(fps);
}

void YdGatedDeviceControl::SetShowResult(bool show)
{
    Forwarded();
    m_inner->SetShowResult(show);
}

bool YdGatedDeviceControl::SetTestImageMode(bool on)
{
    Forwarded();
    return m_inner->SetTestImageMode(on);
}

bool YdGatedDeviceControl::GetTestImgCurrentRunPos(int* position)
{
    Forwarded();
    return m_inner->GetTestImgCurrentRunPos(position);
}

bool YdGatedDeviceControl::SetTestImgCurrentRunPos(int position)
{
    Forwarded();
    return m_inner->SetTestImgCurrentRunPos(position);
}

bool YdGatedDeviceControl::GetTestImageListJson(char** text, quint32* length)
{
    Forwarded();
    return m_inner->GetTestImageListJson(text, length);
}

bool YdGatedDeviceControl::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    Forwarded();
    return m_inner->QueryTestImageListJson(query, text, length);
}

bool YdGatedDeviceControl::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    Forwarded();
    return m_inner->GetDeviceTestImg(name, buffer, capacity, size);
}

bool YdGatedDeviceControl::UploadTestImage(const char* name, const char* data, quint32 size)
{
    if (!Admit("UploadTestImage", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->UploadTestImage(name, data, size);
}

bool YdGatedDeviceControl::PrepareTestImage(const char* name)
{
    Forwarded();
    return m_inner->PrepareTestImage(name);
}

bool YdGatedDeviceControl::DeleteTestImage(const char* name)
{
    if (!Admit("DeleteTestImage", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->DeleteTestImage(name);
}

bool YdGatedDeviceControl::ClearTestImages()
{
    if (!Admit("ClearTestImages", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->ClearTestImages();
}

bool YdGatedDeviceControl::MoveTestImage(int from, int to)
{
    if (!Admit("MoveTestImage", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->MoveTestImage(from, to);
}

bool YdGatedDeviceControl::GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    Forwarded();
    return m_inner->GetImageListJson(query, text, length);
}

bool YdGatedDeviceControl::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    Forwarded();
    return m_inner->GetDeviceImg(name, buffer, capacity, size);
}

bool YdGatedDeviceControl::DeleteDeviceImg(const char* name)
{
    if (!Admit("DeleteDeviceImg", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->DeleteDeviceImg(name);
}

bool YdGatedDeviceControl::GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length)
{
    Forwarded();
    return m_inner->GetDeviceLogJson(query, text, length);
}

bool YdGatedDeviceControl::PrepareDeviceLogExport(const QDateTime* period)
{
    Forwarded();
    return m_inner->PrepareDeviceLogExport(period);
}

bool YdGatedDeviceControl::ExportDeviceLog(char** data, quint32* length)
{
    Forwarded();
    return m_inner->ExportDeviceLog(data, length);
}

bool YdGatedDeviceControl::SetUserId(const char* userId)
{
    if (!Admit("SetUserId", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->SetUserId(userId);
}

bool YdGatedDeviceControl::ReloadParams()
{
    Forwarded();
    return m_inner->ReloadParams();
}

bool YdGatedDeviceControl::Reboot()
{
    Forwarded();
    return m_inner->Reboot();
}

bool YdGatedDeviceControl::CheckPassword(const char* password)
{
    Forwarded();
    return m_inner->CheckPassword(password);
}

bool YdGatedDeviceControl::ModifyPassword(const char* oldPassword, const char* newPassword)
{
    if (!Admit("ModifyPassword", YdWriteTicket::WholeCamera))
        return false;
    return m_inner->ModifyPassword(oldPassword, newPassword);
}

bool YdGatedDeviceControl::FactoryReset(const char* password)
{
    Forwarded();
    return m_inner->FactoryReset(password);
}

int YdGatedDeviceControl::StartUpgrade(const char* packagePath)
{
    Forwarded();
    return m_inner->StartUpgrade(packagePath);
}

int YdGatedDeviceControl::GetUpgradeProgress(int* percent)
{
    Forwarded();
    return m_inner->GetUpgradeProgress(percent);
}

bool YdGatedDeviceControl::GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out)
{
    Forwarded();
    return m_inner->GetLogicParam(module, key, out);
}

bool YdGatedDeviceControl::SetLogicParam(const QString& module, const QString& key, int value)
{
    if (!Admit("SetLogicParam", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetLogicParam(module, key, value);
}

bool YdGatedDeviceControl::GetModuleBoolParam(const QString& module, const QString& key, bool* out)
{
    Forwarded();
    return m_inner->GetModuleBoolParam(module, key, out);
}

bool YdGatedDeviceControl::SetModuleBoolParam(const QString& module, const QString& key, bool* value)
{
    if (!Admit("SetModuleBoolParam", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetModuleBoolParam(module, key, value);
}

bool YdGatedDeviceControl::IsModuleFinished(const QString& module, bool* finished)
{
    Forwarded();
    return m_inner->IsModuleFinished(module, finished);
}

bool YdGatedDeviceControl::GetNGOutputConfig(bool* enable, QString* text)
{
    Forwarded();
    return m_inner->GetNGOutputConfig(enable, text);
}

bool YdGatedDeviceControl::SetNGOutputConfig(bool enable, const QString& text)
{
    if (!Admit("SetNGOutputConfig", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetNGOutputConfig(enable, text);
}

bool YdGatedDeviceControl::GetOutputEditConfig(FormatOutputData* out)
{
    Forwarded();
    return m_inner->GetOutputEditConfig(out);
}

bool YdGatedDeviceControl::SetOutputEditConfig(const FormatOutputData* data)
{
    if (!Admit("SetOutputEditConfig", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetOutputEditConfig(data);
}

bool YdGatedDeviceControl::GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    Forwarded();
    return m_inner->GetCustomLogicConfig(moduleId, logicType, items);
}

bool YdGatedDeviceControl::SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    if (!Admit("SetCustomLogicConfig", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetCustomLogicConfig(moduleId, logicType, items);
}

bool YdGatedDeviceControl::GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out)
{
    Forwarded();
    return m_inner->GetOutputParamJson(typeFilter, number, moduleName, out);
}

QList<MODULE_INFO> YdGatedDeviceControl::GetCommModuleList()
{
    Forwarded();
    return m_inner->GetCommModuleList();
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedCommModules()
{
    Forwarded();
    return m_inner->GetSupportedCommModules();
}

bool YdGatedDeviceControl::GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled)
{
    Forwarded();
    return m_inner->GetCommProtocolEnable(moduleId, feature, enabled);
}

bool YdGatedDeviceControl::SetCommProtocolEnable(int moduleId, const char* feature, bool enabled)
{
    if (!Admit("SetCommProtocolEnable", YdWriteTicket::SchemeContent))
        return false;
    return m_inner->SetCommProtocolEnable(moduleId, feature, enabled);
}

bool YdGatedDeviceControl::CheckSavePath()
{
    Forwarded();
    return m_inner->CheckSavePath();
}

QList<MODULE_INFO> YdGatedDeviceControl::GetModuleTree()
{
    Forwarded();
    return m_inner->GetModuleTree();
}

QList<COMM_MODULE_TYPE_INFO> YdGatedDeviceControl::GetSupportedToolModules()
{
    Forwarded();
    return m_inner->GetSupportedToolModules();
}

MODULE_INFO YdGatedDeviceControl::CreateModuleIn(const QString& typeName, int parentId, int position)
{
    if (!Admit("CreateModuleIn", YdWriteTicket::SchemeContent))
        return MODULE_INFO();
    return m_inner->CreateModuleIn(typeName, parentId, position);
}

MODULE_INFO YdGatedDeviceControl::CopyModule(int moduleId)
{
    if (!Admit("CopyModule", YdWriteTicket::SchemeContent))
        return MODULE_INFO();
    return m_inner->CopyModule(moduleId);
}

bool YdGatedDeviceControl::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
    Forwarded();
    return m_inner->GetModuleParamDesc(moduleId, out);
}
