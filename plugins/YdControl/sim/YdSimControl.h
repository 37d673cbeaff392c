/*
 * Declares the simulated camera's control object, which implements IYdDeviceControl and wraps each
 * operation in one of the private Call templates. A call first runs Check, which covers closed,
 * bound, online, login, the role's right and injected failures. If Check refuses, the call logs
 * its arguments with the Refusal() text and returns the method's fail value. Otherwise a lambda
 * hands the work to one of the owned operation-family objects, and the result is logged as text.
 * The families and the callbacks belong to one camera session held in m_session, and Close ends
 * that session while the object itself stays alive.
 */
#pragma once

#include <QtCore/QString>
#include <memory>
#include <type_traits>

#include "IYdDeviceControl.h"
#include "YdSimExport.h"
#include "YdSimRights.h"

// Operation families are only declared here. The control object owns one of each through the
// unique_ptr fields below, so their complete types are needed only where the constructor and
// destructor are defined.
class YdSimCamera;
class YdSimSession;
class YdSimIdentityOps;
class YdSimLoginOps;
class YdSimFeatureOps;
class YdSimModuleOps;
class YdSimSchemeOps;
class YdSimFileOps;
class YdSimRunOps;
class YdSimTestImageOps;
class YdSimStoreOps;
class YdSimMaintenanceOps;
class YdSimOutputOps;
class YdSimProtocolOps;
class YdSimSaveOps;
class YdSimExtensionOps;

// The control object of one camera session. Every operation goes through Call: closed objects
// fail with OBJECT_CLOSED, lost cameras with OFFLINE, operations that need a login with
// NOT_LOGGED_IN, an injected failure (FailNext) is reported, the calling thread's last error is
// cleared, then the operation family does the work and the call is logged (CallLog hook).
class YDSIM_EXPORT YdSimControl : public IYdDeviceControl
{
public:
    YdSimControl(int deviceIndex, const std::shared_ptr<YdSimCamera>& camera);
    // Declared here and defined out of line because the unique_ptr members point to
    // forward-declared family types. A unique_ptr deleter needs the complete type, and this header
    // does not include those types.
    ~YdSimControl() override;

    // Ends the session: logs out, unregisters callbacks, waits for a running callback (unless
    // called on the event thread), stops the families. The object stays a closed shell.
    void Close();
    bool IsClosed() const;
    // Returns a copy of the shared pointer, so the caller shares ownership and the session can
    // stay alive after this control object is destroyed.
    std::shared_ptr<YdSimSession> Session() const { return m_session; }

    int GetDeviceIndex() override;
    int GetLastErrorCode() override;
    QString GetLastErrorText() override;
    // Each registration pairs a plain function pointer with an opaque user pointer that the event
    // side passes back on every call of that callback.
    void RegisterResultCallback(YdResultCallback fn, void* user) override;
    void RegisterMessageCallback(YdMessageCallback fn, void* user) override;
    void RegisterExceptionCallback(YdExceptionCallback fn, void* user) override;

    // identity of the bound camera
    bool Init(const QEB_STRUCT_DEVICE_INFO* record) override;
    QString GetDeviceKey() override;
    QString GetDisplayName() override;
    int GetDeviceModelType() override;
    bool IsVirtualDevice() override;
    bool GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out) override;

    // login, roles, IP settings, password reset
    bool Login(const char* userName16, const char* password, bool encrypted) override;
    bool Logout() override;
    QString GetLoginRoleName() override;
    QString GetPermissionList() override;
    bool IsAdminSession() override;
    QString GetLoginPassword() override;
    bool SetIpConfigType(int type) override;
    bool SetStaticIp(quint32 ip, quint32 mask, quint32 gateway) override;
    bool ResetPasswordByKeyFile(const char* keyFilePath) override;

    // camera features (device, scheme and module scope)
    bool GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice) override;
    bool SetIntValue(const char* feature, qint64 value) override;
    bool GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice) override;
    bool SetFloatValue(const char* feature, float value) override;
    bool GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice) override;
    bool SetEnumValue(const char* feature, quint32 value) override;
    bool GetEnumEntries(const char* feature, EnumEntryList* out) override;
    bool GetBoolValue(const char* feature, bool* out, bool bFromDevice) override;
    bool SetBoolValue(const char* feature, bool value) override;
    bool GetStringValue(const char* feature, QString* out, int* maxLength, bool bFromDevice) override;
    bool SetStringValue(const char* feature, const QString& value) override;
    bool SetStringValueRaw(const char* feature, const char* value) override;
    bool ExecuteCommand(const char* command) override;

    // modules of the loaded scheme
    bool SetCurrentModule(int moduleId) override;
    int GetCurrentModule() override;
    MODULE_INFO GetModuleInfo(int moduleId) override;
    MODULE_INFO GetModuleIdByName(const QString& typeName) override;
    int FindModuleByType(const char* typeName) override;
    bool ModuleExists(const MODULE_INFO& module) override;
    MODULE_INFO CreateModule(const QString& typeName, int position) override;
    bool DeleteModule(int moduleId) override;
    bool RefreshModules() override;
    bool GetModuleNameMap(QMap<QString, QStringList>* out) override;
    bool GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out) override;
    bool GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out) override;
    bool SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath) override;
    bool SetModuleCustomName(int moduleId, char* name64) override;
    bool GetModuleEditInfo(QString* out, const QString& toolType) override;

    // schemes, asynchronous operations, automatic switching
    bool GetSchemeList(char** text, quint32* length) override;
    QString GetCurrentSchemeName() override;
    bool CreateScheme() override;
    bool CopyScheme(const char* source59, const char* target59) override;
    bool RenameScheme(const char* oldName59, const char* newName59) override;
    bool SaveScheme(const char* name59, int* reserved) override;
    bool SaveSchemeAs(const char* name59) override;
    bool DeleteScheme(const char* name59) override;
    bool SwitchScheme(const char* name59) override;
    bool IsSchemeModified() override;
    bool SetSchemeModified(bool modified) override;
    bool GetAsyncProgress(int* operationType, int* failed, qint64* progress) override;
    QString GetErrorCodeText(quint32 code) override;
    bool SetSolutionSwitchConfig(const char* name59) override;
    bool GetSwitchLineList(char** text, quint32* length) override;
    bool GetSwitchConfigJson(QJsonObject* out) override;
    bool SetSwitchConfig(const QString& json) override;

    // files, transfers and the base image
    bool ImportSchemeFile(const QString& path) override;
    quint32 GetExportSchemeSize(const char* name59) override;
    bool ExportSchemeFile(const char* name59, const QString& path, quint32 size) override;
    bool ImportSettingsFile(const QString& path) override;
    bool ExportSettingsFile(const char* name59, const QString& path) override;
    bool GetFileAccessProgress(qint64* total, qint64* current) override;
    bool GetImageSize(int* width, int* height, bool bFromDevice) override;
    bool SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size) override;
    bool SetBaseImageFromCurrent() override;
    bool SetBaseImageFromAcquired(const char* name) override;
    quint32 GetBaseImageSize(const char* name128) override;
    bool GetBaseImage(const char* name128, char* buffer, quint32 capacity) override;

    // running and results
    bool StartRun(bool bUserRun) override;
    void StopRunMode() override;
    bool RunOnce() override;
    bool RunSingleModule() override;
    bool RunBaseImageMode() override;
    bool StartRunAll() override;
    void StopRun() override;
    bool RunAllTestImages() override;
    void StopGrabbing() override;
    void StartStream() override;
    bool IsRunning() override;
    bool GetRunStatus(CAMERA_RUN_STATE* out) override;
    bool GetRuntimeInfo(DEVICE_RUNTIME_INFO* out) override;
    bool ResetRunCounters() override;
    bool GetLastSolutionResult(SOLUTION_RESULT* out) override;
    void SetReduceImage(bool reduce) override;
    void SetFrameRateLimit(float fps) override;
    void SetShowResult(bool show) override;

    // test images
    bool SetTestImageMode(bool on) override;
    bool GetTestImgCurrentRunPos(int* position) override;
    bool SetTestImgCurrentRunPos(int position) override;
    bool GetTestImageListJson(char** text, quint32* length) override;
    bool QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length) override;
    bool GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size) override;
    bool UploadTestImage(const char* name, const char* data, quint32 size) override;
    bool PrepareTestImage(const char* name) override;
    bool DeleteTestImage(const char* name) override;
    bool ClearTestImages() override;
    bool MoveTestImage(int from, int to) override;

    // images and logs kept on the camera
    bool GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length) override;
    bool GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size) override;
    bool DeleteDeviceImg(const char* name) override;
    bool GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length) override;
    bool PrepareDeviceLogExport(const QDateTime* period) override;
    bool ExportDeviceLog(char** data, quint32* length) override;

    // maintenance: user ID, settings, reboot, password, factory reset, firmware
    bool SetUserId(const char* userId) override;
    bool ReloadParams() override;
    bool Reboot() override;
    bool CheckPassword(const char* password) override;
    bool ModifyPassword(const char* oldPassword, const char* newPassword) override;
    bool FactoryReset(const char* password) override;
    int StartUpgrade(const char* packagePath) override;
    int GetUpgradeProgress(int* percent) override;

    // output configuration and result logic
    bool GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out) override;
    bool SetLogicParam(const QString& module, const QString& key, int value) override;
    bool GetModuleBoolParam(const QString& module, const QString& key, bool* out) override;
    bool SetModuleBoolParam(const QString& module, const QString& key, bool* value) override;
    bool IsModuleFinished(const QString& module, bool* finished) override;
    bool GetNGOutputConfig(bool* enable, QString* text) override;
    bool SetNGOutputConfig(bool enable, const QString& text) override;
    bool GetOutputEditConfig(FormatOutputData* out) override;
    bool SetOutputEditConfig(const FormatOutputData* data) override;
    bool GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items) override;
    bool SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items) override;
    bool GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out) override;

    // communication protocols
    QList<MODULE_INFO> GetCommModuleList() override;
    QList<COMM_MODULE_TYPE_INFO> GetSupportedCommModules() override;
    bool GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled) override;
    bool SetCommProtocolEnable(int moduleId, const char* feature, bool enabled) override;

    // local image saving of this camera
    bool CheckSavePath() override;

    // module tree, tool catalogue and parameter descriptions for our own plug-ins
    QList<MODULE_INFO> GetModuleTree() override;
    QList<COMM_MODULE_TYPE_INFO> GetSupportedToolModules() override;
    MODULE_INFO CreateModuleIn(const QString& typeName, int parentId, int position) override;
    MODULE_INFO CopyModule(int moduleId) override;
    bool GetModuleParamDesc(int moduleId, QJsonObject* out) override;

private:
    // Says what Check must confirm before an operation may run. The target overload of Call always
    // asks for Login, since judging a role's right needs a logged-in role.
    enum class Need { Identity, Object, Login };

    // Checks closed / bound / online / login, the role's right and injected failures; clears the
    // last error.
    bool Check(const char* operation, Need need, const YdSimRights::Target& target = YdSimRights::Target());
    // The session's role may do the operation on that target.
    bool Permitted(const char* operation, const YdSimRights::Target& target);
    // Records one call for the CallLog hook. It takes the operation name, the argument text, and
    // either the result text or Refusal().
    void Log(const char* operation, const QString& arguments, const QString& result);
    // The logged result of a refused call: "closed" for a call on a closed object (nothing may be
    // asked of an object after its camera's loss; tests look for it), else "refused".
    QString Refusal() const;

    // Turns a return value into log text: a bool becomes "true" or "false", any other integer type
    // becomes its decimal value, and anything else (QString, MODULE_INFO, lists, structs) becomes
    // an empty string. The bool branch must come first because bool is itself an integral type;
    // without it, true would be logged as "1".
    template <class R> static QString ResultText(const R& r)
    {
        if constexpr (std::is_same<R, bool>::value)
            return r ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_integral<R>::value)
            return QString::number(r);
        else
            return QString();
    }

    // R is deduced from failValue alone and fn's result is converted to it. Passing a plain 0 as
    // failValue for a quint32 method would therefore make R int. The arguments callable builds the
    // logged argument text and is invoked only for logging.
    template <class R, class A, class F> R Call(const char* operation, Need need, R failValue, A&& arguments, F&& fn)
    {
        // A refused call never runs fn, so the operation family sees nothing of it, but the
        // refusal is still logged together with the argument text.
        if (!Check(operation, need)) {
            Log(operation, arguments(), Refusal());
            return failValue;
        }
        // fn runs before arguments() is evaluated for the log. Argument text that reads through
        // output pointers therefore shows the values fn has written.
        R r = fn();
        Log(operation, arguments(), ResultText(r));
        return r;
    }

    // A logged-in operation whose right depends on what it changes.
    template <class R, class A, class F> R Call(const char* operation, const YdSimRights::Target& target, R failValue, A&& arguments, F&& fn)
    {
        // Same flow as the overload above, but Check always gets Need::Login plus the target. The
        // role's right is therefore judged against what the call changes, not against the
        // operation name alone.
        if (!Check(operation, Need::Login, target)) {
            Log(operation, arguments(), Refusal());
            return failValue;
        }
        R r = fn();
        Log(operation, arguments(), ResultText(r));
        return r;
    }

    // Variant for void operations with the same check and logging. A successful call logs an empty
    // result text, so only the Refusal() text marks a refused one.
    template <class A, class F> void CallVoid(const char* operation, Need need, A&& arguments, F&& fn)
    {
        if (!Check(operation, need)) {
            Log(operation, arguments(), Refusal());
            return;
        }
        fn();
        Log(operation, arguments(), QString());
    }

    // Held as a shared pointer, so anyone who got it from Session() keeps the session alive after
    // this object is destroyed.
    std::shared_ptr<YdSimSession> m_session;
    // One owned object per operation family, each destroyed together with this control object.
    std::unique_ptr<YdSimIdentityOps> m_identity;
    std::unique_ptr<YdSimLoginOps> m_login;
    std::unique_ptr<YdSimFeatureOps> m_feature;
    std::unique_ptr<YdSimModuleOps> m_module;
    std::unique_ptr<YdSimSchemeOps> m_scheme;
    std::unique_ptr<YdSimFileOps> m_file;
    std::unique_ptr<YdSimRunOps> m_run;
    std::unique_ptr<YdSimTestImageOps> m_testImage;
    std::unique_ptr<YdSimStoreOps> m_store;
    std::unique_ptr<YdSimMaintenanceOps> m_maintenance;
    std::unique_ptr<YdSimOutputOps> m_output;
    std::unique_ptr<YdSimProtocolOps> m_protocol;
    std::unique_ptr<YdSimSaveOps> m_save;
    std::unique_ptr<YdSimExtensionOps> m_extension;
};
