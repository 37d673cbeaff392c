/*
 * Turns each client call on one simulated camera connection into a gated, logged call on a shared
 * session. The constructor makes a YdSimSession bound to the camera and builds one operation
 * family per area, each holding that session by reference. Every public method passes an operation
 * name, a required level or a rights target, a refusal value, an argument-text lambda and a body
 * lambda to Call or CallVoid. Check, Permitted and Log below match those arguments: gate, rights
 * and call record. Close tears the families and the session down once.
 */
#include "YdSimControl.h"

#include "YdSimCamera.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"
#include "ops/YdSimExtensionOps.h"
#include "ops/YdSimFeatureOps.h"
#include "ops/YdSimFileOps.h"
#include "ops/YdSimIdentityOps.h"
#include "ops/YdSimLoginOps.h"
#include "ops/YdSimMaintenanceOps.h"
#include "ops/YdSimModuleOps.h"
#include "ops/YdSimOutputOps.h"
#include "ops/YdSimProtocolOps.h"
#include "ops/YdSimRunOps.h"
#include "ops/YdSimSaveOps.h"
#include "ops/YdSimSchemeOps.h"
#include "ops/YdSimStoreOps.h"
#include "ops/YdSimTestImageOps.h"

// The session takes the next world-wide session id and this device index. It is bound to the
// camera even when camera is null, but only a real camera is told about it; Check later answers
// NOT_FOUND for a null camera.
YdSimControl::YdSimControl(int deviceIndex, const std::shared_ptr<YdSimCamera>& camera)
    : m_session(std::make_shared<YdSimSession>(YdSimWorld::Instance().NextSessionId(), deviceIndex))
{
    m_session->SetCamera(camera);
    if (camera)
        camera->AddSession(m_session);
    // Every family gets this one session by reference. m_session keeps the session alive for as
    // long as this object holds the families, so all families share its error, login and current
    // module state.
    YdSimSession& s = *m_session;
    m_identity.reset(new YdSimIdentityOps(s));
    m_login.reset(new YdSimLoginOps(s));
    m_feature.reset(new YdSimFeatureOps(s));
    m_module.reset(new YdSimModuleOps(s));
    m_scheme.reset(new YdSimSchemeOps(s));
    m_file.reset(new YdSimFileOps(s));
    m_run.reset(new YdSimRunOps(s));
    m_testImage.reset(new YdSimTestImageOps(s));
    m_store.reset(new YdSimStoreOps(s));
    m_maintenance.reset(new YdSimMaintenanceOps(s));
    m_output.reset(new YdSimOutputOps(s));
    m_protocol.reset(new YdSimProtocolOps(s));
    m_save.reset(new YdSimSaveOps(s));
    m_extension.reset(new YdSimExtensionOps(s));
}

YdSimControl::~YdSimControl()
{
    // Close runs first, so the session is shut down before the world drops its record of this
    // control. If the client already closed the object, Close returns at once.
    Close();
    YdSimWorld::Instance().ForgetControl(this);
}

void YdSimControl::Close()
{
    // exchange lets only the first caller tear down: a second Close, or the destructor after an
    // explicit Close, returns here. Because closed flips before anything is stopped, calls
    // arriving meanwhile fail in Check with OBJECT_CLOSED.
    if (m_session->closed.exchange(true))
        return;
    // Stop what the families run for this object first (frames, timers), then the session.
    m_run->Close();
    m_testImage->Close();
    m_store->Close();
    m_maintenance->Close();
    m_output->Close();
    m_protocol->Close();
    m_save->Close();
    // Only these eight families get a Close step; identity, feature, module, scheme and file have
    // none here.
    m_extension->Close();
    // The login ends after the families have stopped and before the dispatcher closes.
    m_login->EndSession();
    m_session->dispatcher.Close();
    // The camera forgets this session by address. m_session still owns it, so the pointer stays
    // valid for this call and for the buffer release after it.
    if (auto cam = m_session->Camera())
        cam->RemoveSession(m_session.get());
    m_session->ReleaseBuffers();
}

// True as soon as Close has begun, even while its teardown is still running.
bool YdSimControl::IsClosed() const { return m_session->closed.load(); }

bool YdSimControl::Check(const char* operation, Need need, const YdSimRights::Target& target)
{
    YdSimSession& s = *m_session;
    // A closed object is refused with OBJECT_CLOSED before the camera is looked at.
    if (s.closed)
        return YdSimOps::Fail(s, YdSimError::OBJECT_CLOSED);
    std::shared_ptr<YdSimCamera> cam = s.Camera();
    QString serial;
    if (cam) {
        // The serial is copied under the camera mutex; with no camera it stays empty, and the hold
        // below is still consulted with that empty serial.
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
    }
    // A held operation (tests): the camera stops answering in the middle of the call.
    YdSimWorld::Instance().WaitWhileHeld(operation, serial);
    // The hold comes before the camera and online checks. A camera taken offline or removed while
    // the call was held is therefore seen as such when the call resumes.
    if (!cam)
        return YdSimOps::Fail(s, YdSimError::NOT_FOUND, QStringLiteral("Camera"));
    bool online = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // A removed camera counts as offline even if its online flag is still set.
        online = cam->online && !cam->removed;
    }
    // Need::Identity calls pass with the camera offline or the session dead; Object and Login
    // calls fail here with OFFLINE.
    if (need != Need::Identity && (s.dead || !online))
        return YdSimOps::Fail(s, YdSimError::OFFLINE);
    // Only Need::Login asks for a logged-in session and then for the role's right to this
    // operation; Permitted sets its own error code and text when it refuses.
    if (need == Need::Login && !s.LoggedIn())
        return YdSimOps::Fail(s, YdSimError::NOT_LOGGED_IN);
    if (need == Need::Login && !Permitted(operation, target))
        return false;
    YdSimFailure failure;
    // A failure queued in the world for this serial and operation name, of the synchronous kind,
    // is taken and returned with its own code and text, only after every real check has passed.
    if (YdSimWorld::Instance().TakeFailure(serial, QString::fromLatin1(operation), YdSimFailure::Sync, &failure))
        return YdSimOps::FailText(s, failure.code, failure.text);
    // Success clears the session error, so a call that passes the gate starts from code 0 and
    // empty text.
    s.SetError(0, QString());
    return true;
}

bool YdSimControl::Permitted(const char* operation, const YdSimRights::Target& target)
{
    YdSimSession& s = *m_session;
    // Precondition: the session has a camera, since cam is locked without a null test; Check
    // reaches here only after finding one.
    std::shared_ptr<YdSimCamera> cam = s.Camera();
    const int role = s.Role();
    // The operation's own rule wins. Only when it names no rights is the rule derived from the
    // target, the camera state and the session's current module, so one call such as SetIntValue
    // can need different rights for different features or modules.
    YdSimRights::Rule rule = YdSimRights::ForOperation(QString::fromLatin1(operation));
    QString rights;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The technician authority is read under the same lock as the target rule, so both come
        // from one camera state.
        rights = cam->technicianAuthority;
        if (rule.rights.isEmpty())
            rule = YdSimRights::ForTarget(*cam, s.currentModule.load(), target);
    }
    if (YdSimRights::Permits(role, rights, rule))
        return true;
    // The refusal text depends only on the role, not on the operation that was refused.
    return YdSimOps::FailText(s, YdSimError::ACCESS_DENIED, YdSimRights::RefusalText(role));
}

void YdSimControl::Log(const char* operation, const QString& arguments, const QString& result)
{
    // Without a camera nothing is recorded.
    std::shared_ptr<YdSimCamera> cam = m_session->Camera();
    if (!cam)
        return;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
    }
    // Values written to password features are never kept, not even enciphered.
    QString args = arguments;
    // Any argument text mentioning Password, in any case, keeps only what precedes its first
    // comma: "AdminPassword,abc" becomes "AdminPassword,***". This covers the feature setters,
    // which log feature name then value.
    if (args.contains(QLatin1String("Password"), Qt::CaseInsensitive))
        args = args.section(QLatin1Char(','), 0, 0) + QStringLiteral(",***");
    // The world keeps the record under the camera serial, with the operation, the masked arguments
    // and the result text.
    YdSimWorld::Instance().LogCall(serial, QString::fromLatin1(operation), args, result);
}

QString YdSimControl::Refusal() const
{
    // "closed" once Close has begun, "refused" otherwise.
    return m_session->closed.load() ? QStringLiteral("closed") : QStringLiteral("refused");
}

// A relaxed load is enough: only the index value is read, nothing else is ordered against it.
int YdSimControl::GetDeviceIndex() { return m_session->deviceIndex.load(std::memory_order_relaxed); }

// Error state lives in the session, so Check, Permitted and every family share one last code and
// text.
int YdSimControl::GetLastErrorCode() { return m_session->ErrorCode(); }

QString YdSimControl::GetLastErrorText() { return m_session->ErrorText(); }

void YdSimControl::RegisterResultCallback(YdResultCallback fn, void* user)
{
    // Callbacks can be set at Identity level, offline and before login. The log shows only whether
    // a function was given, never the pointer or the user data.
    CallVoid("RegisterResultCallback", Need::Identity, [&] { return QString::fromLatin1(fn != nullptr ? "set" : "null"); },
             [&] { m_session->dispatcher.RegisterResult(fn, user); });
}

void YdSimControl::RegisterMessageCallback(YdMessageCallback fn, void* user)
{
    // Same level and logging as the result callback.
    CallVoid("RegisterMessageCallback", Need::Identity, [&] { return QString::fromLatin1(fn != nullptr ? "set" : "null"); },
             [&] { m_session->dispatcher.RegisterMessage(fn, user); });
}

void YdSimControl::RegisterExceptionCallback(YdExceptionCallback fn, void* user)
{
    // Same level and logging as the result callback.
    CallVoid("RegisterExceptionCallback", Need::Identity, [&] { return QString::fromLatin1(fn != nullptr ? "set" : "null"); },
             [&] { m_session->dispatcher.RegisterException(fn, user); });
}

bool YdSimControl::Init(const QEB_STRUCT_DEVICE_INFO* record)
{
    // Identity calls such as Init work with the camera offline. The empty argument lambda keeps
    // the device record out of the log.
    return Call<bool>("Init", Need::Identity, false, [&] { return QString(); }, [&] { return m_identity->Init(record); });
}

QString YdSimControl::GetDeviceKey()
{
    return Call<QString>("GetDeviceKey", Need::Identity, QString(), [&] { return QString(); }, [&] { return m_identity->GetDeviceKey(); });
}

QString YdSimControl::GetDisplayName()
{
    return Call<QString>("GetDisplayName", Need::Identity, QString(), [&] { return QString(); }, [&] { return m_identity->GetDisplayName(); });
}

int YdSimControl::GetDeviceModelType()
{
    // -1 is the model type a refused call yields.
    return Call<int>("GetDeviceModelType", Need::Identity, -1, [&] { return QString(); }, [&] { return m_identity->GetDeviceModelType(); });
}

bool YdSimControl::IsVirtualDevice()
{
    // A refused call reports false, the same as a real device.
    return Call<bool>("IsVirtualDevice", Need::Identity, false, [&] { return QString(); }, [&] { return m_identity->IsVirtualDevice(); });
}

bool YdSimControl::GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out)
{
    return Call<bool>("GetDeviceInfo", Need::Identity, false, [&] { return QString(); }, [&] { return m_identity->GetDeviceInfo(out); });
}

bool YdSimControl::Login(const char* userName16, const char* password, bool encrypted)
{
    // Need::Object: the camera must be online but no login is needed yet. The log shows the user
    // name, given to ArgText with the 16 of userName16, and the encrypted flag; the password is
    // left out.
    return Call<bool>("Login", Need::Object, false, [&] { return YdSimOps::ArgText(userName16, 16) + QLatin1Char(',') + QString::fromLatin1(encrypted ? "true" : "false"); }, [&] { return m_login->Login(userName16, password, encrypted); });
}

bool YdSimControl::Logout()
{
    // Logout is at Object level too, so it passes the gate without a login.
    return Call<bool>("Logout", Need::Object, false, [&] { return QString(); }, [&] { return m_login->Logout(); });
}

QString YdSimControl::GetLoginRoleName()
{
    return Call<QString>("GetLoginRoleName", Need::Object, QString(), [&] { return QString(); }, [&] { return m_login->GetLoginRoleName(); });
}

QString YdSimControl::GetPermissionList()
{
    // From here on calls need a logged-in session; with no target, Permitted looks only at the
    // rule for the operation name.
    return Call<QString>("GetPermissionList", Need::Login, QString(), [&] { return QString(); }, [&] { return m_login->GetPermissionList(); });
}

bool YdSimControl::IsAdminSession()
{
    return Call<bool>("IsAdminSession", Need::Login, false, [&] { return QString(); }, [&] { return m_login->IsAdminSession(); });
}

QString YdSimControl::GetLoginPassword()
{
    // The stored password is read only by a logged-in session, and no argument text is logged.
    return Call<QString>("GetLoginPassword", Need::Login, QString(), [&] { return QString(); }, [&] { return m_login->GetLoginPassword(); });
}

bool YdSimControl::SetIpConfigType(int type)
{
    // Network setup works at Object level, like Login, so it can be done before anyone logs in.
    return Call<bool>("SetIpConfigType", Need::Object, false, [&] { return QString::number(type); }, [&] { return m_login->SetIpConfigType(type); });
}

bool YdSimControl::SetStaticIp(quint32 ip, quint32 mask, quint32 gateway)
{
    // The addresses go to the log as plain unsigned numbers, not dotted text.
    return Call<bool>("SetStaticIp", Need::Object, false, [&] { return QString::number(ip) + QLatin1Char(',') + QString::number(mask) + QLatin1Char(',') + QString::number(gateway); }, [&] { return m_login->SetStaticIp(ip, mask, gateway); });
}

bool YdSimControl::ResetPasswordByKeyFile(const char* keyFilePath)
{
    // Only the key file path is logged; no login is needed.
    return Call<bool>("ResetPasswordByKeyFile", Need::Object, false, [&] { return YdSimOps::ArgText(keyFilePath); }, [&] { return m_login->ResetPasswordByKeyFile(keyFilePath); });
}

bool YdSimControl::GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice)
{
    // Getters need only login; bFromDevice is logged as true or false.
    return Call<bool>("GetIntValue", Need::Login, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_feature->GetIntValue(feature, out, bFromDevice); });
}

bool YdSimControl::SetIntValue(const char* feature, qint64 value)
{
    // Setters pass a Feature target naming the feature, with -1 for no module. When the operation
    // name has no rule of its own, Permitted derives the right from that feature. The value is
    // logged as given.
    return Call<bool>("SetIntValue", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::number(value); }, [&] { return m_feature->SetIntValue(feature, value); });
}

bool YdSimControl::GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice)
{
    return Call<bool>("GetFloatValue", Need::Login, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_feature->GetFloatValue(feature, out, bFromDevice); });
}

bool YdSimControl::SetFloatValue(const char* feature, float value)
{
    // QString::number prints the float with six significant digits, so the logged value may be
    // rounded.
    return Call<bool>("SetFloatValue", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::number(value); }, [&] { return m_feature->SetFloatValue(feature, value); });
}

bool YdSimControl::GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice)
{
    return Call<bool>("GetEnumValue", Need::Login, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_feature->GetEnumValue(feature, out, bFromDevice); });
}

bool YdSimControl::SetEnumValue(const char* feature, quint32 value)
{
    return Call<bool>("SetEnumValue", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::number(value); }, [&] { return m_feature->SetEnumValue(feature, value); });
}

bool YdSimControl::GetEnumEntries(const char* feature, EnumEntryList* out)
{
    // Only the feature name is logged.
    return Call<bool>("GetEnumEntries", Need::Login, false, [&] { return YdSimOps::ArgText(feature); }, [&] { return m_feature->GetEnumEntries(feature, out); });
}

bool YdSimControl::GetBoolValue(const char* feature, bool* out, bool bFromDevice)
{
    return Call<bool>("GetBoolValue", Need::Login, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_feature->GetBoolValue(feature, out, bFromDevice); });
}

bool YdSimControl::SetBoolValue(const char* feature, bool value)
{
    return Call<bool>("SetBoolValue", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(value ? "true" : "false"); }, [&] { return m_feature->SetBoolValue(feature, value); });
}

bool YdSimControl::GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice)
{
    return Call<bool>("GetStringValue", Need::Login, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_feature->GetStringValue(feature, out, maxLength, bFromDevice); });
}

bool YdSimControl::SetStringValue(const char* feature, const QString& value)
{
    // The string value is logged verbatim unless the text mentions Password, in which case Log
    // masks everything after the feature name.
    return Call<bool>("SetStringValue", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + value; }, [&] { return m_feature->SetStringValue(feature, value); });
}

bool YdSimControl::SetStringValueRaw(const char* feature, const char* value)
{
    // The raw value goes to the log through ArgText like the feature name.
    return Call<bool>("SetStringValueRaw", YdSimRights::Target{YdSimRights::Gate::Feature, -1, YdSimOps::ArgText(feature)}, false, [&] { return YdSimOps::ArgText(feature) + QLatin1Char(',') + YdSimOps::ArgText(value); }, [&] { return m_feature->SetStringValueRaw(feature, value); });
}

bool YdSimControl::ExecuteCommand(const char* command)
{
    // Commands are gated as Command targets, not features, so the same name can carry a different
    // right.
    return Call<bool>("ExecuteCommand", YdSimRights::Target{YdSimRights::Gate::Command, -1, YdSimOps::ArgText(command)}, false, [&] { return YdSimOps::ArgText(command); }, [&] { return m_feature->ExecuteCommand(command); });
}

bool YdSimControl::SetCurrentModule(int moduleId)
{
    // Changing the current module needs only login. The session's currentModule is what Permitted
    // hands to later target rules.
    return Call<bool>("SetCurrentModule", Need::Login, false, [&] { return QString::number(moduleId); }, [&] { return m_module->SetCurrentModule(moduleId); });
}

int YdSimControl::GetCurrentModule()
{
    return Call<int>("GetCurrentModule", Need::Login, -1, [&] { return QString(); }, [&] { return m_module->GetCurrentModule(); });
}

MODULE_INFO YdSimControl::GetModuleInfo(int moduleId)
{
    // A refused call returns a default-constructed MODULE_INFO.
    return Call<MODULE_INFO>("GetModuleInfo", Need::Login, MODULE_INFO(), [&] { return QString::number(moduleId); }, [&] { return m_module->GetModuleInfo(moduleId); });
}

MODULE_INFO YdSimControl::GetModuleIdByName(const QString& typeName)
{
    return Call<MODULE_INFO>("GetModuleIdByName", Need::Login, MODULE_INFO(), [&] { return typeName; }, [&] { return m_module->GetModuleIdByName(typeName); });
}

int YdSimControl::FindModuleByType(const char* typeName)
{
    // -1 is the refusal value.
    return Call<int>("FindModuleByType", Need::Login, -1, [&] { return YdSimOps::ArgText(typeName); }, [&] { return m_module->FindModuleByType(typeName); });
}

bool YdSimControl::ModuleExists(const MODULE_INFO& module)
{
    return Call<bool>("ModuleExists", Need::Login, false, [&] { return QString(); }, [&] { return m_module->ModuleExists(module); });
}

MODULE_INFO YdSimControl::CreateModule(const QString& typeName, int position)
{
    // Creation is gated on the module type name, with no module id yet, so rights can differ per
    // type; position is only logged and passed on.
    return Call<MODULE_INFO>("CreateModule", YdSimRights::Target{YdSimRights::Gate::ModuleType, -1, typeName}, MODULE_INFO(), [&] { return typeName + QLatin1Char(',') + QString::number(position); }, [&] { return m_module->CreateModule(typeName, position); });
}

bool YdSimControl::DeleteModule(int moduleId)
{
    // Deletion is gated on the shape of the existing module, found by id.
    return Call<bool>("DeleteModule", YdSimRights::Target{YdSimRights::Gate::ModuleShape, moduleId, QString()}, false, [&] { return QString::number(moduleId); }, [&] { return m_module->DeleteModule(moduleId); });
}

bool YdSimControl::RefreshModules()
{
    return Call<bool>("RefreshModules", Need::Login, false, [&] { return QString(); }, [&] { return m_module->RefreshModules(); });
}

bool YdSimControl::GetModuleNameMap(QMap<QString, QStringList>* out)
{
    return Call<bool>("GetModuleNameMap", Need::Login, false, [&] { return QString(); }, [&] { return m_module->GetModuleNameMap(out); });
}

bool YdSimControl::GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out)
{
    return Call<bool>("GetModuleParamJson", Need::Login, false, [&] { return filter + QLatin1Char(',') + QString::number(number) + QLatin1Char(',') + QString::number(moduleId); }, [&] { return m_module->GetModuleParamJson(filter, number, moduleId, out); });
}

bool YdSimControl::GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out)
{
    return Call<bool>("GetSubStatusJson", Need::Login, false, [&] { return QString::number(moduleId) + QLatin1Char(',') + YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::number(number); }, [&] { return m_module->GetSubStatusJson(moduleId, feature, number, out); });
}

bool YdSimControl::SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath)
{
    // Wiring a parameter source is gated as a Module target on the receiving module; the source
    // module and the whole source path go into the log.
    return Call<bool>("SetSubParam", YdSimRights::Target{YdSimRights::Gate::Module, moduleId, QString()}, false, [&] { return QString::number(number) + QLatin1Char(',') + QString::number(moduleId) + QLatin1Char(',') + YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::number(sourceModuleId) + QLatin1Char(',') + YdSimOps::ArgText(sourcePath); }, [&] { return m_module->SetSubParam(number, moduleId, feature, sourceModuleId, sourcePath); });
}

bool YdSimControl::SetModuleCustomName(int moduleId, char* name64)
{
    // Only the id is logged, not the new name.
    return Call<bool>("SetModuleCustomName", YdSimRights::Target{YdSimRights::Gate::Module, moduleId, QString()}, false, [&] { return QString::number(moduleId); }, [&] { return m_module->SetModuleCustomName(moduleId, name64); });
}

bool YdSimControl::GetModuleEditInfo(QString* out, const QString& toolType)
{
    return Call<bool>("GetModuleEditInfo", Need::Login, false, [&] { return toolType; }, [&] { return m_module->GetModuleEditInfo(out, toolType); });
}

bool YdSimControl::GetSchemeList(char** text, quint32* length)
{
    // Every scheme call below needs login only, with no per-target gate.
    return Call<bool>("GetSchemeList", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->GetSchemeList(text, length); });
}

QString YdSimControl::GetCurrentSchemeName()
{
    return Call<QString>("GetCurrentSchemeName", Need::Login, QString(), [&] { return QString(); }, [&] { return m_scheme->GetCurrentSchemeName(); });
}

bool YdSimControl::CreateScheme()
{
    return Call<bool>("CreateScheme", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->CreateScheme(); });
}

bool YdSimControl::CopyScheme(const char* source59, const char* target59)
{
    // Scheme names go to ArgText with 59, the size in the name59 parameters.
    return Call<bool>("CopyScheme", Need::Login, false, [&] { return YdSimOps::ArgText(source59, 59) + QLatin1Char(',') + YdSimOps::ArgText(target59, 59); }, [&] { return m_scheme->CopyScheme(source59, target59); });
}

bool YdSimControl::RenameScheme(const char* oldName59, const char* newName59)
{
    return Call<bool>("RenameScheme", Need::Login, false, [&] { return YdSimOps::ArgText(oldName59, 59) + QLatin1Char(',') + YdSimOps::ArgText(newName59, 59); }, [&] { return m_scheme->RenameScheme(oldName59, newName59); });
}

bool YdSimControl::SaveScheme(const char* name59, int* reserved)
{
    // The reserved pointer is neither logged nor checked here.
    return Call<bool>("SaveScheme", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_scheme->SaveScheme(name59, reserved); });
}

bool YdSimControl::SaveSchemeAs(const char* name59)
{
    return Call<bool>("SaveSchemeAs", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_scheme->SaveSchemeAs(name59); });
}

bool YdSimControl::DeleteScheme(const char* name59)
{
    return Call<bool>("DeleteScheme", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_scheme->DeleteScheme(name59); });
}

bool YdSimControl::SwitchScheme(const char* name59)
{
    return Call<bool>("SwitchScheme", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_scheme->SwitchScheme(name59); });
}

bool YdSimControl::IsSchemeModified()
{
    return Call<bool>("IsSchemeModified", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->IsSchemeModified(); });
}

bool YdSimControl::SetSchemeModified(bool modified)
{
    return Call<bool>("SetSchemeModified", Need::Login, false, [&] { return QString::fromLatin1(modified ? "true" : "false"); }, [&] { return m_scheme->SetSchemeModified(modified); });
}

bool YdSimControl::GetAsyncProgress(int* operationType, int* failed, qint64* progress)
{
    // The three outputs are filled by the scheme family; nothing is logged as argument.
    return Call<bool>("GetAsyncProgress", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->GetAsyncProgress(operationType, failed, progress); });
}

// Calls the family directly instead of going through Call: no gate, no log, and it answers even on
// a closed or offline object.
QString YdSimControl::GetErrorCodeText(quint32 code)
{
    // A pure look-up: it leaves the thread's last error as it is.
    return m_scheme->GetErrorCodeText(code);
}

bool YdSimControl::SetSolutionSwitchConfig(const char* name59)
{
    return Call<bool>("SetSolutionSwitchConfig", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_scheme->SetSolutionSwitchConfig(name59); });
}

bool YdSimControl::GetSwitchLineList(char** text, quint32* length)
{
    return Call<bool>("GetSwitchLineList", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->GetSwitchLineList(text, length); });
}

bool YdSimControl::GetSwitchConfigJson(QJsonObject* out)
{
    return Call<bool>("GetSwitchConfigJson", Need::Login, false, [&] { return QString(); }, [&] { return m_scheme->GetSwitchConfigJson(out); });
}

bool YdSimControl::SetSwitchConfig(const QString& json)
{
    // The whole JSON text is logged as the argument.
    return Call<bool>("SetSwitchConfig", Need::Login, false, [&] { return json; }, [&] { return m_scheme->SetSwitchConfig(json); });
}

bool YdSimControl::ImportSchemeFile(const QString& path)
{
    return Call<bool>("ImportSchemeFile", Need::Login, false, [&] { return path; }, [&] { return m_file->ImportSchemeFile(path); });
}

quint32 YdSimControl::GetExportSchemeSize(const char* name59)
{
    // 0 is the refusal value for a size.
    return Call<quint32>("GetExportSchemeSize", Need::Login, 0, [&] { return YdSimOps::ArgText(name59, 59); }, [&] { return m_file->GetExportSchemeSize(name59); });
}

bool YdSimControl::ExportSchemeFile(const char* name59, const QString& path, quint32 size)
{
    // Name, target path and size are all logged.
    return Call<bool>("ExportSchemeFile", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59) + QLatin1Char(',') + path + QLatin1Char(',') + QString::number(size); }, [&] { return m_file->ExportSchemeFile(name59, path, size); });
}

bool YdSimControl::ImportSettingsFile(const QString& path)
{
    return Call<bool>("ImportSettingsFile", Need::Login, false, [&] { return path; }, [&] { return m_file->ImportSettingsFile(path); });
}

bool YdSimControl::ExportSettingsFile(const char* name59, const QString& path)
{
    return Call<bool>("ExportSettingsFile", Need::Login, false, [&] { return YdSimOps::ArgText(name59, 59) + QLatin1Char(',') + path; }, [&] { return m_file->ExportSettingsFile(name59, path); });
}

bool YdSimControl::GetFileAccessProgress(qint64* total, qint64* current)
{
    // Identity level: transfer progress can be read offline and without a login.
    return Call<bool>("GetFileAccessProgress", Need::Identity, false, [&] { return QString(); }, [&] { return m_file->GetFileAccessProgress(total, current); });
}

bool YdSimControl::GetImageSize(int* width, int* height, bool bFromDevice)
{
    return Call<bool>("GetImageSize", Need::Login, false, [&] { return QString::fromLatin1(bFromDevice ? "true" : "false"); }, [&] { return m_file->GetImageSize(width, height, bFromDevice); });
}

bool YdSimControl::SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size)
{
    // Only the name and byte count are logged, never the image data.
    return Call<bool>("SetPCBaseImage", Need::Login, false, [&] { return YdSimOps::ArgText(name128) + QLatin1Char(',') + QString::number(size); }, [&] { return m_file->SetPCBaseImage(name128, data, size); });
}

bool YdSimControl::SetBaseImageFromCurrent()
{
    return Call<bool>("SetBaseImageFromCurrent", Need::Login, false, [&] { return QString(); }, [&] { return m_file->SetBaseImageFromCurrent(); });
}

bool YdSimControl::SetBaseImageFromAcquired(const char* name)
{
    return Call<bool>("SetBaseImageFromAcquired", Need::Login, false, [&] { return YdSimOps::ArgText(name); }, [&] { return m_file->SetBaseImageFromAcquired(name); });
}

quint32 YdSimControl::GetBaseImageSize(const char* name128)
{
    return Call<quint32>("GetBaseImageSize", Need::Login, 0, [&] { return YdSimOps::ArgText(name128); }, [&] { return m_file->GetBaseImageSize(name128); });
}

bool YdSimControl::GetBaseImage(const char* name128, char* buffer, quint32 capacity)
{
    // The buffer capacity is logged, not the buffer.
    return Call<bool>("GetBaseImage", Need::Login, false, [&] { return YdSimOps::ArgText(name128) + QLatin1Char(',') + QString::number(capacity); }, [&] { return m_file->GetBaseImage(name128, buffer, capacity); });
}

bool YdSimControl::StartRun(bool bUserRun)
{
    // bUserRun is logged as true or false.
    return Call<bool>("StartRun", Need::Login, false, [&] { return QString::fromLatin1(bUserRun ? "true" : "false"); }, [&] { return m_run->StartRun(bUserRun); });
}

void YdSimControl::StopRunMode()
{
    // Void run controls go through CallVoid with the same login gate. The caller gets no result,
    // only whatever last error the session holds.
    CallVoid("StopRunMode", Need::Login, [&] { return QString(); }, [&] { m_run->StopRunMode(); });
}

bool YdSimControl::RunOnce()
{
    return Call<bool>("RunOnce", Need::Login, false, [&] { return QString(); }, [&] { return m_run->RunOnce(); });
}

bool YdSimControl::RunSingleModule()
{
    return Call<bool>("RunSingleModule", Need::Login, false, [&] { return QString(); }, [&] { return m_run->RunSingleModule(); });
}

bool YdSimControl::RunBaseImageMode()
{
    return Call<bool>("RunBaseImageMode", Need::Login, false, [&] { return QString(); }, [&] { return m_run->RunBaseImageMode(); });
}

bool YdSimControl::StartRunAll()
{
    return Call<bool>("StartRunAll", Need::Login, false, [&] { return QString(); }, [&] { return m_run->StartRunAll(); });
}

void YdSimControl::StopRun()
{
    CallVoid("StopRun", Need::Login, [&] { return QString(); }, [&] { m_run->StopRun(); });
}

bool YdSimControl::RunAllTestImages()
{
    return Call<bool>("RunAllTestImages", Need::Login, false, [&] { return QString(); }, [&] { return m_run->RunAllTestImages(); });
}

void YdSimControl::StopGrabbing()
{
    CallVoid("StopGrabbing", Need::Login, [&] { return QString(); }, [&] { m_run->StopGrabbing(); });
}

void YdSimControl::StartStream()
{
    CallVoid("StartStream", Need::Login, [&] { return QString(); }, [&] { m_run->StartStream(); });
}

bool YdSimControl::IsRunning()
{
    // false is also the refusal value, so a false answer alone does not mean the camera is idle.
    return Call<bool>("IsRunning", Need::Login, false, [&] { return QString(); }, [&] { return m_run->IsRunning(); });
}

bool YdSimControl::GetRunStatus(CAMERA_RUN_STATE* out)
{
    // The run state is written through out by the run family.
    return Call<bool>("GetRunStatus", Need::Login, false, [&] { return QString(); }, [&] { return m_run->GetRunStatus(out); });
}

bool YdSimControl::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out)
{
    return Call<bool>("GetRuntimeInfo", Need::Login, false, [&] { return QString(); }, [&] { return m_run->GetRuntimeInfo(out); });
}

bool YdSimControl::ResetRunCounters()
{
    return Call<bool>("ResetRunCounters", Need::Login, false, [&] { return QString(); }, [&] { return m_run->ResetRunCounters(); });
}

bool YdSimControl::GetLastSolutionResult(SOLUTION_RESULT* out)
{
    return Call<bool>("GetLastSolutionResult", Need::Login, false, [&] { return QString(); }, [&] { return m_run->GetLastSolutionResult(out); });
}

void YdSimControl::SetReduceImage(bool reduce)
{
    CallVoid("SetReduceImage", Need::Login, [&] { return QString::fromLatin1(reduce ? "true" : "false"); }, [&] { m_run->SetReduceImage(reduce); });
}

void YdSimControl::SetFrameRateLimit(float fps)
{
    // The limit is logged through QString::number.
    CallVoid("SetFrameRateLimit", Need::Login, [&] { return QString::number(fps); }, [&] { m_run->SetFrameRateLimit(fps); });
}

void YdSimControl::SetShowResult(bool show)
{
    CallVoid("SetShowResult", Need::Login, [&] { return QString::fromLatin1(show ? "true" : "false"); }, [&] { m_run->SetShowResult(show); });
}

bool YdSimControl::SetTestImageMode(bool on)
{
    // The flag is logged as true or false.
    return Call<bool>("SetTestImageMode", Need::Login, false, [&] { return QString::fromLatin1(on ? "true" : "false"); }, [&] { return m_testImage->SetTestImageMode(on); });
}

bool YdSimControl::GetTestImgCurrentRunPos(int* position)
{
    return Call<bool>("GetTestImgCurrentRunPos", Need::Login, false, [&] { return QString(); }, [&] { return m_testImage->GetTestImgCurrentRunPos(position); });
}

bool YdSimControl::SetTestImgCurrentRunPos(int position)
{
    // The new position is logged.
    return Call<bool>("SetTestImgCurrentRunPos", Need::Login, false, [&] { return QString::number(position); }, [&] { return m_testImage->SetTestImgCurrentRunPos(position); });
}

bool YdSimControl::GetTestImageListJson(char** text, quint32* length)
{
    return Call<bool>("GetTestImageListJson", Need::Login, false, [&] { return QString(); }, [&] { return m_testImage->GetTestImageListJson(text, length); });
}

bool YdSimControl::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    return Call<bool>("QueryTestImageListJson", Need::Login, false, [&] { return QString(); }, [&] { return m_testImage->QueryTestImageListJson(query, text, length); });
}

bool YdSimControl::GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    // The name and capacity are logged; the image bytes never are.
    return Call<bool>("GetDeviceTestImg", Need::Login, false, [&] { return YdSimOps::ArgText(name) + QLatin1Char(',') + QString::number(capacity); }, [&] { return m_testImage->GetDeviceTestImg(name, buffer, capacity, size); });
}

bool YdSimControl::UploadTestImage(const char* name, const char* data, quint32 size)
{
    // Only the name and size of the upload go to the log.
    return Call<bool>("UploadTestImage", Need::Login, false, [&] { return YdSimOps::ArgText(name) + QLatin1Char(',') + QString::number(size); }, [&] { return m_testImage->UploadTestImage(name, data, size); });
}

bool YdSimControl::PrepareTestImage(const char* name)
{
    return Call<bool>("PrepareTestImage", Need::Login, false, [&] { return YdSimOps::ArgText(name); }, [&] { return m_testImage->PrepareTestImage(name); });
}

bool YdSimControl::DeleteTestImage(const char* name)
{
    return Call<bool>("DeleteTestImage", Need::Login, false, [&] { return YdSimOps::ArgText(name); }, [&] { return m_testImage->DeleteTestImage(name); });
}

bool YdSimControl::ClearTestImages()
{
    return Call<bool>("ClearTestImages", Need::Login, false, [&] { return QString(); }, [&] { return m_testImage->ClearTestImages(); });
}

bool YdSimControl::MoveTestImage(int from, int to)
{
    // Both positions are logged, source first.
    return Call<bool>("MoveTestImage", Need::Login, false, [&] { return QString::number(from) + QLatin1Char(',') + QString::number(to); }, [&] { return m_testImage->MoveTestImage(from, to); });
}

bool YdSimControl::GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    // The search parameters are not logged; the record shows only the operation name.
    return Call<bool>("GetImageListJson", Need::Login, false, [&] { return QString(); }, [&] { return m_store->GetImageListJson(query, text, length); });
}

bool YdSimControl::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    return Call<bool>("GetDeviceImg", Need::Login, false, [&] { return YdSimOps::ArgText(name) + QLatin1Char(',') + QString::number(capacity); }, [&] { return m_store->GetDeviceImg(name, buffer, capacity, size); });
}

bool YdSimControl::DeleteDeviceImg(const char* name)
{
    return Call<bool>("DeleteDeviceImg", Need::Login, false, [&] { return YdSimOps::ArgText(name); }, [&] { return m_store->DeleteDeviceImg(name); });
}

bool YdSimControl::GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length)
{
    return Call<bool>("GetDeviceLogJson", Need::Login, false, [&] { return QString(); }, [&] { return m_store->GetDeviceLogJson(query, text, length); });
}

bool YdSimControl::PrepareDeviceLogExport(const QDateTime* period)
{
    // The period is not written to the log.
    return Call<bool>("PrepareDeviceLogExport", Need::Login, false, [&] { return QString(); }, [&] { return m_store->PrepareDeviceLogExport(period); });
}

bool YdSimControl::ExportDeviceLog(char** data, quint32* length)
{
    return Call<bool>("ExportDeviceLog", Need::Login, false, [&] { return QString(); }, [&] { return m_store->ExportDeviceLog(data, length); });
}

bool YdSimControl::SetUserId(const char* userId)
{
    // The user id is logged as text.
    return Call<bool>("SetUserId", Need::Login, false, [&] { return YdSimOps::ArgText(userId); }, [&] { return m_maintenance->SetUserId(userId); });
}

bool YdSimControl::ReloadParams()
{
    return Call<bool>("ReloadParams", Need::Login, false, [&] { return QString(); }, [&] { return m_maintenance->ReloadParams(); });
}

bool YdSimControl::Reboot()
{
    return Call<bool>("Reboot", Need::Login, false, [&] { return QString(); }, [&] { return m_maintenance->Reboot(); });
}

bool YdSimControl::CheckPassword(const char* password)
{
    // Password arguments are never put into the argument text: CheckPassword, ModifyPassword and
    // FactoryReset all log empty arguments.
    return Call<bool>("CheckPassword", Need::Login, false, [&] { return QString(); }, [&] { return m_maintenance->CheckPassword(password); });
}

bool YdSimControl::ModifyPassword(const char* oldPassword, const char* newPassword)
{
    return Call<bool>("ModifyPassword", Need::Login, false, [&] { return QString(); }, [&] { return m_maintenance->ModifyPassword(oldPassword, newPassword); });
}

bool YdSimControl::FactoryReset(const char* password)
{
    return Call<bool>("FactoryReset", Need::Login, false, [&] { return QString(); }, [&] { return m_maintenance->FactoryReset(password); });
}

int YdSimControl::StartUpgrade(const char* packagePath)
{
    // a refused call answers with its own error code (the caller shows the code)
    const int r = Call<int>("StartUpgrade", Need::Login, -1, [&] { return YdSimOps::ArgText(packagePath); }, [&] { return m_maintenance->StartUpgrade(packagePath); });
    // Any -1, from a refusal or from the family itself, is replaced by the session's error code,
    // so callers get a code rather than -1.
    return r == -1 ? m_session->ErrorCode() : r;
}

int YdSimControl::GetUpgradeProgress(int* percent)
{
    const int r = Call<int>("GetUpgradeProgress", Need::Login, -1, [&] { return QString(); }, [&] { return m_maintenance->GetUpgradeProgress(percent); });
    // Same mapping as StartUpgrade: -1 becomes the session's error code.
    return r == -1 ? m_session->ErrorCode() : r;
}

bool YdSimControl::GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out)
{
    // Module and key are logged, comma separated.
    return Call<bool>("GetLogicParam", Need::Login, false, [&] { return module + QLatin1Char(',') + key; }, [&] { return m_output->GetLogicParam(module, key, out); });
}

bool YdSimControl::SetLogicParam(const QString& module, const QString& key, int value)
{
    // Setting a logic parameter needs only login, unlike SetModuleBoolParam, which is gated by
    // module name.
    return Call<bool>("SetLogicParam", Need::Login, false, [&] { return module + QLatin1Char(',') + key + QLatin1Char(',') + QString::number(value); }, [&] { return m_output->SetLogicParam(module, key, value); });
}

bool YdSimControl::GetModuleBoolParam(const QString& module, const QString& key, bool* out)
{
    return Call<bool>("GetModuleBoolParam", Need::Login, false, [&] { return module + QLatin1Char(',') + key; }, [&] { return m_output->GetModuleBoolParam(module, key, out); });
}

bool YdSimControl::SetModuleBoolParam(const QString& module, const QString& key, bool* value)
{
    // Gated as a ModuleName target on the module's name; the value pointer is not logged.
    return Call<bool>("SetModuleBoolParam", YdSimRights::Target{YdSimRights::Gate::ModuleName, -1, module}, false, [&] { return module + QLatin1Char(',') + key; }, [&] { return m_output->SetModuleBoolParam(module, key, value); });
}

bool YdSimControl::IsModuleFinished(const QString& module, bool* finished)
{
    return Call<bool>("IsModuleFinished", Need::Login, false, [&] { return module; }, [&] { return m_output->IsModuleFinished(module, finished); });
}

bool YdSimControl::GetNGOutputConfig(bool* enable, QString* text)
{
    return Call<bool>("GetNGOutputConfig", Need::Login, false, [&] { return QString(); }, [&] { return m_output->GetNGOutputConfig(enable, text); });
}

bool YdSimControl::SetNGOutputConfig(bool enable, const QString& text)
{
    // The flag and the text are logged.
    return Call<bool>("SetNGOutputConfig", Need::Login, false, [&] { return QString::fromLatin1(enable ? "true" : "false") + QLatin1Char(',') + text; }, [&] { return m_output->SetNGOutputConfig(enable, text); });
}

bool YdSimControl::GetOutputEditConfig(FormatOutputData* out)
{
    return Call<bool>("GetOutputEditConfig", Need::Login, false, [&] { return QString(); }, [&] { return m_output->GetOutputEditConfig(out); });
}

bool YdSimControl::SetOutputEditConfig(const FormatOutputData* data)
{
    // The edit data itself is not logged.
    return Call<bool>("SetOutputEditConfig", Need::Login, false, [&] { return QString(); }, [&] { return m_output->SetOutputEditConfig(data); });
}

bool YdSimControl::GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    // Only the module id is logged, not the logic items.
    return Call<bool>("GetCustomLogicConfig", Need::Login, false, [&] { return QString::number(moduleId); }, [&] { return m_output->GetCustomLogicConfig(moduleId, logicType, items); });
}

bool YdSimControl::SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items)
{
    // Setting custom logic needs only login; neither logic type nor items go into the log.
    return Call<bool>("SetCustomLogicConfig", Need::Login, false, [&] { return QString::number(moduleId); }, [&] { return m_output->SetCustomLogicConfig(moduleId, logicType, items); });
}

bool YdSimControl::GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out)
{
    // Filter, number and module name are logged.
    return Call<bool>("GetOutputParamJson", Need::Login, false, [&] { return typeFilter + QLatin1Char(',') + QString::number(number) + QLatin1Char(',') + moduleName; }, [&] { return m_output->GetOutputParamJson(typeFilter, number, moduleName, out); });
}

QList<MODULE_INFO> YdSimControl::GetCommModuleList()
{
    // A refused call returns an empty list.
    return Call<QList<MODULE_INFO>>("GetCommModuleList", Need::Login, QList<MODULE_INFO>(), [&] { return QString(); }, [&] { return m_protocol->GetCommModuleList(); });
}

QList<COMM_MODULE_TYPE_INFO> YdSimControl::GetSupportedCommModules()
{
    return Call<QList<COMM_MODULE_TYPE_INFO>>("GetSupportedCommModules", Need::Login, QList<COMM_MODULE_TYPE_INFO>(), [&] { return QString(); }, [&] { return m_protocol->GetSupportedCommModules(); });
}

bool YdSimControl::GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled)
{
    return Call<bool>("GetCommProtocolEnable", Need::Login, false, [&] { return QString::number(moduleId) + QLatin1Char(',') + YdSimOps::ArgText(feature); }, [&] { return m_protocol->GetCommProtocolEnable(moduleId, feature, enabled); });
}

bool YdSimControl::SetCommProtocolEnable(int moduleId, const char* feature, bool enabled)
{
    // The enable flag is logged as true or false.
    return Call<bool>("SetCommProtocolEnable", Need::Login, false, [&] { return QString::number(moduleId) + QLatin1Char(',') + YdSimOps::ArgText(feature) + QLatin1Char(',') + QString::fromLatin1(enabled ? "true" : "false"); }, [&] { return m_protocol->SetCommProtocolEnable(moduleId, feature, enabled); });
}

bool YdSimControl::CheckSavePath()
{
    // Needs login; nothing is logged as argument.
    return Call<bool>("CheckSavePath", Need::Login, false, [&] { return QString(); }, [&] { return m_save->CheckSavePath(); });
}

QList<MODULE_INFO> YdSimControl::GetModuleTree()
{
    // The module tree comes from the extension family; an empty list is the refusal value.
    return Call<QList<MODULE_INFO>>("GetModuleTree", Need::Login, QList<MODULE_INFO>(), [&] { return QString(); }, [&] { return m_extension->GetModuleTree(); });
}

QList<COMM_MODULE_TYPE_INFO> YdSimControl::GetSupportedToolModules()
{
    return Call<QList<COMM_MODULE_TYPE_INFO>>("GetSupportedToolModules", Need::Login, QList<COMM_MODULE_TYPE_INFO>(), [&] { return QString(); }, [&] { return m_extension->GetSupportedToolModules(); });
}

MODULE_INFO YdSimControl::CreateModuleIn(const QString& typeName, int parentId, int position)
{
    // Same type gate as CreateModule. parentId and position are only logged and passed on.
    return Call<MODULE_INFO>("CreateModuleIn", YdSimRights::Target{YdSimRights::Gate::ModuleType, -1, typeName}, MODULE_INFO(), [&] { return typeName + QLatin1Char(',') + QString::number(parentId) + QLatin1Char(',') + QString::number(position); }, [&] { return m_extension->CreateModuleIn(typeName, parentId, position); });
}

MODULE_INFO YdSimControl::CopyModule(int moduleId)
{
    // Copying is gated on the shape of the source module, like deletion.
    return Call<MODULE_INFO>("CopyModule", YdSimRights::Target{YdSimRights::Gate::ModuleShape, moduleId, QString()}, MODULE_INFO(), [&] { return QString::number(moduleId); }, [&] { return m_extension->CopyModule(moduleId); });
}

bool YdSimControl::GetModuleParamDesc(int moduleId, QJsonObject* out)
{
    // Reading a parameter description needs only login; the module id is logged.
    return Call<bool>("GetModuleParamDesc", Need::Login, false, [&] { return QString::number(moduleId); }, [&] { return m_extension->GetModuleParamDesc(moduleId, out); });
}
