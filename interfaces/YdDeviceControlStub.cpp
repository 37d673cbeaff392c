/*
 * Implements a device control that does no device work. Every operation from Init onward ignores
 * its arguments and calls Fail. Bool methods return Fail's own result, and the other methods
 * return a fixed empty value. The only real state is a last-error record kept per thread.
 * SetLastError writes the calling thread's entry under a mutex, and GetLastErrorCode and
 * GetLastErrorText read that same entry back, so an error set on one thread is never seen on
 * another. The device index given to the constructor is the only value reported back as given.
 */
#include "YdDeviceControlStub.h"

#include <QtCore/QThread>

// The index is stored unchecked; any value, negative included, is later returned unchanged by
// GetDeviceIndex.
YdDeviceControlStub::YdDeviceControlStub(int deviceIndex) : m_deviceIndex(deviceIndex) {}

YdDeviceControlStub::~YdDeviceControlStub() = default;

int YdDeviceControlStub::GetDeviceIndex() { return m_deviceIndex; }

// Reads only the calling thread's entry. value() on a thread id without an entry yields a
// default-constructed Error and inserts nothing, so a thread that never called SetLastError gets
// that default.
int YdDeviceControlStub::GetLastErrorCode()
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_errors.value(QThread::currentThreadId()).code;
}

QString YdDeviceControlStub::GetLastErrorText()
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_errors.value(QThread::currentThreadId()).text;
}

// Replaces the calling thread's code and text and reports success as code == 0, so a method can
// end with return SetLastError(...). For example, SetLastError(0, QString()) gives true and
// SetLastError(5, text) gives false. operator[] inserts the entry on first use, and nothing here
// removes it.
bool YdDeviceControlStub::SetLastError(int code, const QString& text)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    // The lock covers the possible insert, since another thread's value() could otherwise read the
    // map while it grows.
    Error& e = m_errors[QThread::currentThreadId()];
    e.code = code;
    e.text = text;
    return code == 0;
}

// Each method from here on is a placeholder: its parameters are unnamed and unused, and a bool
// method hands back whatever Fail returns.
bool YdDeviceControlStub::Init(const QEB_STRUCT_DEVICE_INFO* /*record*/) { return Fail(); }
// Non-bool methods call Fail and discard its result, then return an empty value: an empty QString
// here, and 0 for the model type below.
QString YdDeviceControlStub::GetDeviceKey() { Fail(); return QString(); }
QString YdDeviceControlStub::GetDisplayName() { Fail(); return QString(); }
int YdDeviceControlStub::GetDeviceModelType() { Fail(); return 0; }
bool YdDeviceControlStub::IsVirtualDevice() { return Fail(); }
bool YdDeviceControlStub::GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* /*out*/) { return Fail(); }
// No session is ever opened, so the role, permission list and stored password queries come back as
// empty strings.
bool YdDeviceControlStub::Login(const char* /*userName16*/, const char* /*password*/, bool /*encrypted*/) { return Fail(); }
bool YdDeviceControlStub::Logout() { return Fail(); }
QString YdDeviceControlStub::GetLoginRoleName() { Fail(); return QString(); }
QString YdDeviceControlStub::GetPermissionList() { Fail(); return QString(); }
bool YdDeviceControlStub::IsAdminSession() { return Fail(); }
QString YdDeviceControlStub::GetLoginPassword() { Fail(); return QString(); }
// Network settings and password reset by key file change nothing and report only through Fail.
bool YdDeviceControlStub::SetIpConfigType(int /*type*/) { return Fail(); }
bool YdDeviceControlStub::SetStaticIp(quint32 /*ip*/, quint32 /*mask*/, quint32 /*gateway*/) { return Fail(); }
bool YdDeviceControlStub::ResetPasswordByKeyFile(const char* /*keyFilePath*/) { return Fail(); }
// Feature access by name never writes the out structure or pointer, so after a call it still holds
// whatever the caller put there; bFromDevice has no effect.
bool YdDeviceControlStub::GetIntValue(const char* /*feature*/, IntValueInfo* /*out*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetIntValue(const char* /*feature*/, qint64 /*value*/) { return Fail(); }
bool YdDeviceControlStub::GetFloatValue(const char* /*feature*/, FloatValueInfo* /*out*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetFloatValue(const char* /*feature*/, float /*value*/) { return Fail(); }
bool YdDeviceControlStub::GetEnumValue(const char* /*feature*/, EnumValueInfo* /*out*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetEnumValue(const char* /*feature*/, quint32 /*value*/) { return Fail(); }
bool YdDeviceControlStub::GetEnumEntries(const char* /*feature*/, EnumEntryList* /*out*/) { return Fail(); }
bool YdDeviceControlStub::GetBoolValue(const char* /*feature*/, bool* /*out*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetBoolValue(const char* /*feature*/, bool /*value*/) { return Fail(); }
// maxLength is an in/out pointer in the signature but is neither read nor written.
bool YdDeviceControlStub::GetStringValue(const char* /*feature*/, QString* /*out*/, int* /*maxLength*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetStringValue(const char* /*feature*/, const QString& /*value*/) { return Fail(); }
bool YdDeviceControlStub::SetStringValueRaw(const char* /*feature*/, const char* /*value*/) { return Fail(); }
bool YdDeviceControlStub::ExecuteCommand(const char* /*command*/) { return Fail(); }
bool YdDeviceControlStub::SetCurrentModule(int /*moduleId*/) { return Fail(); }
// An unknown current module is reported as -1, the same value FindModuleByType returns. The
// MODULE_INFO lookups give a default-constructed record instead.
int YdDeviceControlStub::GetCurrentModule() { Fail(); return -1; }
MODULE_INFO YdDeviceControlStub::GetModuleInfo(int /*moduleId*/) { Fail(); return MODULE_INFO(); }
MODULE_INFO YdDeviceControlStub::GetModuleIdByName(const QString& /*typeName*/) { Fail(); return MODULE_INFO(); }
int YdDeviceControlStub::FindModuleByType(const char* /*typeName*/) { Fail(); return -1; }
bool YdDeviceControlStub::ModuleExists(const MODULE_INFO& /*module*/) { return Fail(); }
// No module is created or deleted; CreateModule returns a default-constructed MODULE_INFO rather
// than a new module.
MODULE_INFO YdDeviceControlStub::CreateModule(const QString& /*typeName*/, int /*position*/) { Fail(); return MODULE_INFO(); }
bool YdDeviceControlStub::DeleteModule(int /*moduleId*/) { return Fail(); }
bool YdDeviceControlStub::RefreshModules() { return Fail(); }
bool YdDeviceControlStub::GetModuleNameMap(QMap<QString, QStringList>* /*out*/) { return Fail(); }
bool YdDeviceControlStub::GetModuleParamJson(const QString& /*filter*/, int /*number*/, int /*moduleId*/, QJsonObject* /*out*/) { return Fail(); }
bool YdDeviceControlStub::GetSubStatusJson(int /*moduleId*/, const char* /*feature*/, int /*number*/, QJsonObject* /*out*/) { return Fail(); }
bool YdDeviceControlStub::SetSubParam(int /*number*/, int /*moduleId*/, const char* /*feature*/, int /*sourceModuleId*/, const char* /*sourcePath*/) { return Fail(); }
// name64 is a writable buffer but is left unmodified.
bool YdDeviceControlStub::SetModuleCustomName(int /*moduleId*/, char* /*name64*/) { return Fail(); }
bool YdDeviceControlStub::GetModuleEditInfo(QString* /*out*/, const QString& /*toolType*/) { return Fail(); }
// Neither text nor length is written, so a caller must have initialised both before deciding
// whether to use or free the buffer.
bool YdDeviceControlStub::GetSchemeList(char** /*text*/, quint32* /*length*/) { return Fail(); }
QString YdDeviceControlStub::GetCurrentSchemeName() { Fail(); return QString(); }
bool YdDeviceControlStub::CreateScheme() { return Fail(); }
bool YdDeviceControlStub::CopyScheme(const char* /*source59*/, const char* /*target59*/) { return Fail(); }
bool YdDeviceControlStub::RenameScheme(const char* /*oldName59*/, const char* /*newName59*/) { return Fail(); }
bool YdDeviceControlStub::SaveScheme(const char* /*name59*/, int* /*reserved*/) { return Fail(); }
bool YdDeviceControlStub::SaveSchemeAs(const char* /*name59*/) { return Fail(); }
bool YdDeviceControlStub::DeleteScheme(const char* /*name59*/) { return Fail(); }
bool YdDeviceControlStub::SwitchScheme(const char* /*name59*/) { return Fail(); }
bool YdDeviceControlStub::IsSchemeModified() { return Fail(); }
bool YdDeviceControlStub::SetSchemeModified(bool /*modified*/) { return Fail(); }
// The three progress outputs stay as the caller left them.
bool YdDeviceControlStub::GetAsyncProgress(int* /*operationType*/, int* /*failed*/, qint64* /*progress*/) { return Fail(); }
QString YdDeviceControlStub::GetErrorCodeText(quint32 /*code*/) { Fail(); return QString(); }
bool YdDeviceControlStub::SetSolutionSwitchConfig(const char* /*name59*/) { return Fail(); }
bool YdDeviceControlStub::GetSwitchLineList(char** /*text*/, quint32* /*length*/) { return Fail(); }
bool YdDeviceControlStub::GetSwitchConfigJson(QJsonObject* /*out*/) { return Fail(); }
bool YdDeviceControlStub::SetSwitchConfig(const QString& /*json*/) { return Fail(); }
bool YdDeviceControlStub::ImportSchemeFile(const QString& /*path*/) { return Fail(); }
// A size of 0 comes back, so a buffer sized from it is empty. ExportSchemeFile fails whatever size
// it is given.
quint32 YdDeviceControlStub::GetExportSchemeSize(const char* /*name59*/) { Fail(); return 0; }
bool YdDeviceControlStub::ExportSchemeFile(const char* /*name59*/, const QString& /*path*/, quint32 /*size*/) { return Fail(); }
bool YdDeviceControlStub::ImportSettingsFile(const QString& /*path*/) { return Fail(); }
bool YdDeviceControlStub::ExportSettingsFile(const char* /*name59*/, const QString& /*path*/) { return Fail(); }
bool YdDeviceControlStub::GetFileAccessProgress(qint64* /*total*/, qint64* /*current*/) { return Fail(); }
// Width and height are not written.
bool YdDeviceControlStub::GetImageSize(int* /*width*/, int* /*height*/, bool /*bFromDevice*/) { return Fail(); }
bool YdDeviceControlStub::SetPCBaseImage(const char* /*name128*/, const unsigned char* /*data*/, quint32 /*size*/) { return Fail(); }
bool YdDeviceControlStub::SetBaseImageFromCurrent() { return Fail(); }
bool YdDeviceControlStub::SetBaseImageFromAcquired(const char* /*name*/) { return Fail(); }
// GetBaseImageSize reports 0, and GetBaseImage writes nothing into buffer whatever its capacity.
quint32 YdDeviceControlStub::GetBaseImageSize(const char* /*name128*/) { Fail(); return 0; }
bool YdDeviceControlStub::GetBaseImage(const char* /*name128*/, char* /*buffer*/, quint32 /*capacity*/) { return Fail(); }
// The callback and user pointer are dropped, so nothing registered here is ever called back; Fail
// still runs.
void YdDeviceControlStub::RegisterResultCallback(YdResultCallback /*fn*/, void* /*user*/) { Fail(); }
void YdDeviceControlStub::RegisterMessageCallback(YdMessageCallback /*fn*/, void* /*user*/) { Fail(); }
void YdDeviceControlStub::RegisterExceptionCallback(YdExceptionCallback /*fn*/, void* /*user*/) { Fail(); }
// Run control: the void start and stop calls still invoke Fail. IsRunning returns Fail's result
// rather than a fixed false.
bool YdDeviceControlStub::StartRun(bool /*bUserRun*/) { return Fail(); }
void YdDeviceControlStub::StopRunMode() { Fail(); }
bool YdDeviceControlStub::RunOnce() { return Fail(); }
bool YdDeviceControlStub::RunSingleModule() { return Fail(); }
bool YdDeviceControlStub::RunBaseImageMode() { return Fail(); }
bool YdDeviceControlStub::StartRunAll() { return Fail(); }
void YdDeviceControlStub::StopRun() { Fail(); }
bool YdDeviceControlStub::RunAllTestImages() { return Fail(); }
void YdDeviceControlStub::StopGrabbing() { Fail(); }
void YdDeviceControlStub::StartStream() { Fail(); }
bool YdDeviceControlStub::IsRunning() { return Fail(); }
// The status, runtime and result records are not filled in.
bool YdDeviceControlStub::GetRunStatus(CAMERA_RUN_STATE* /*out*/) { return Fail(); }
bool YdDeviceControlStub::GetRuntimeInfo(DEVICE_RUNTIME_INFO* /*out*/) { return Fail(); }
bool YdDeviceControlStub::ResetRunCounters() { return Fail(); }
bool YdDeviceControlStub::GetLastSolutionResult(SOLUTION_RESULT* /*out*/) { return Fail(); }
void YdDeviceControlStub::SetReduceImage(bool /*reduce*/) { Fail(); }
void YdDeviceControlStub::SetFrameRateLimit(float /*fps*/) { Fail(); }
void YdDeviceControlStub::SetShowResult(bool /*show*/) { Fail(); }
// The test-image mode and run position are not changed, and the position output is not written.
bool YdDeviceControlStub::SetTestImageMode(bool /*on*/) { return Fail(); }
bool YdDeviceControlStub::GetTestImgCurrentRunPos(int* /*position*/) { return Fail(); }
bool YdDeviceControlStub::SetTestImgCurrentRunPos(int /*position*/) { return Fail(); }
bool YdDeviceControlStub::GetTestImageListJson(char** /*text*/, quint32* /*length*/) { return Fail(); }
bool YdDeviceControlStub::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/) { return Fail(); }
bool YdDeviceControlStub::GetDeviceTestImg(const char* /*name*/, void* /*buffer*/, quint32 /*capacity*/, quint32* /*size*/) { return Fail(); }
bool YdDeviceControlStub::UploadTestImage(const char* /*name*/, const char* /*data*/, quint32 /*size*/) { return Fail(); }
bool YdDeviceControlStub::PrepareTestImage(const char* /*name*/) { return Fail(); }
bool YdDeviceControlStub::DeleteTestImage(const char* /*name*/) { return Fail(); }
bool YdDeviceControlStub::ClearTestImages() { return Fail(); }
bool YdDeviceControlStub::MoveTestImage(int /*from*/, int /*to*/) { return Fail(); }
// Image and log queries leave text, length, buffer and size untouched.
bool YdDeviceControlStub::GetImageListJson(const IMAGE_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/) { return Fail(); }
bool YdDeviceControlStub::GetDeviceImg(const char* /*name*/, void* /*buffer*/, quint32 /*capacity*/, quint32* /*size*/) { return Fail(); }
bool YdDeviceControlStub::DeleteDeviceImg(const char* /*name*/) { return Fail(); }
bool YdDeviceControlStub::GetDeviceLogJson(const LOG_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/) { return Fail(); }
// The period pointer is not read.
bool YdDeviceControlStub::PrepareDeviceLogExport(const QDateTime* /*period*/) { return Fail(); }
bool YdDeviceControlStub::ExportDeviceLog(char** /*data*/, quint32* /*length*/) { return Fail(); }
// User id, reload, reboot, password and factory-reset requests change nothing.
bool YdDeviceControlStub::SetUserId(const char* /*userId*/) { return Fail(); }
bool YdDeviceControlStub::ReloadParams() { return Fail(); }
bool YdDeviceControlStub::Reboot() { return Fail(); }
bool YdDeviceControlStub::CheckPassword(const char* /*password*/) { return Fail(); }
bool YdDeviceControlStub::ModifyPassword(const char* /*oldPassword*/, const char* /*newPassword*/) { return Fail(); }
bool YdDeviceControlStub::FactoryReset(const char* /*password*/) { return Fail(); }
// The upgrade calls return an int status instead of a bool. Both give ERROR_NOT_SUPPORTED, and
// percent is left unset.
int YdDeviceControlStub::StartUpgrade(const char* /*packagePath*/) { Fail(); return ERROR_NOT_SUPPORTED; }
int YdDeviceControlStub::GetUpgradeProgress(int* /*percent*/) { Fail(); return ERROR_NOT_SUPPORTED; }
// Logic and module parameters addressed by module and key names: the out pointers are not written.
bool YdDeviceControlStub::GetLogicParam(const QString& /*module*/, const QString& /*key*/, EnumValueInfo* /*out*/) { return Fail(); }
bool YdDeviceControlStub::SetLogicParam(const QString& /*module*/, const QString& /*key*/, int /*value*/) { return Fail(); }
bool YdDeviceControlStub::GetModuleBoolParam(const QString& /*module*/, const QString& /*key*/, bool* /*out*/) { return Fail(); }
// The value arrives by pointer here but is never dereferenced.
bool YdDeviceControlStub::SetModuleBoolParam(const QString& /*module*/, const QString& /*key*/, bool* /*value*/) { return Fail(); }
bool YdDeviceControlStub::IsModuleFinished(const QString& /*module*/, bool* /*finished*/) { return Fail(); }
bool YdDeviceControlStub::GetNGOutputConfig(bool* /*enable*/, QString* /*text*/) { return Fail(); }
bool YdDeviceControlStub::SetNGOutputConfig(bool /*enable*/, const QString& /*text*/) { return Fail(); }
// The output configuration records are neither read nor filled.
bool YdDeviceControlStub::GetOutputEditConfig(FormatOutputData* /*out*/) { return Fail(); }
bool YdDeviceControlStub::SetOutputEditConfig(const FormatOutputData* /*data*/) { return Fail(); }
// Both custom-logic calls take logicType and items by pointer and dereference neither.
bool YdDeviceControlStub::GetCustomLogicConfig(int /*moduleId*/, int* /*logicType*/, QVector<QStringList>* /*items*/) { return Fail(); }
bool YdDeviceControlStub::SetCustomLogicConfig(int /*moduleId*/, int* /*logicType*/, QVector<QStringList>* /*items*/) { return Fail(); }
bool YdDeviceControlStub::GetOutputParamJson(const QString& /*typeFilter*/, int /*number*/, const QString& /*moduleName*/, QJsonObject* /*out*/) { return Fail(); }
// The list queries return empty lists, so a loop over the result runs zero times.
QList<MODULE_INFO> YdDeviceControlStub::GetCommModuleList() { Fail(); return QList<MODULE_INFO>(); }
QList<COMM_MODULE_TYPE_INFO> YdDeviceControlStub::GetSupportedCommModules() { Fail(); return QList<COMM_MODULE_TYPE_INFO>(); }
bool YdDeviceControlStub::GetCommProtocolEnable(int /*moduleId*/, const char* /*feature*/, bool* /*enabled*/) { return Fail(); }
bool YdDeviceControlStub::SetCommProtocolEnable(int /*moduleId*/, const char* /*feature*/, bool /*enabled*/) { return Fail(); }
bool YdDeviceControlStub::CheckSavePath() { return Fail(); }
QList<MODULE_INFO> YdDeviceControlStub::GetModuleTree() { Fail(); return QList<MODULE_INFO>(); }
QList<COMM_MODULE_TYPE_INFO> YdDeviceControlStub::GetSupportedToolModules() { Fail(); return QList<COMM_MODULE_TYPE_INFO>(); }
// Creating a module inside a parent, or copying one, yields a default-constructed MODULE_INFO.
MODULE_INFO YdDeviceControlStub::CreateModuleIn(const QString& /*typeName*/, int /*parentId*/, int /*position*/) { Fail(); return MODULE_INFO(); }
MODULE_INFO YdDeviceControlStub::CopyModule(int /*moduleId*/) { Fail(); return MODULE_INFO(); }
bool YdDeviceControlStub::GetModuleParamDesc(int /*moduleId*/, QJsonObject* /*out*/) { return Fail(); }
