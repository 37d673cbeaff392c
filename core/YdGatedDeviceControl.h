#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <mutex>

#include "IYdDeviceControl.h"
#include "YdWriteTicket.h"

// Every entry point of the control object and what it does to the camera: the one place that
// decides which calls the gate checks. A call missing here does not compile.
// Reply: reads what the calling thread's last call left (a refusal stays readable).
// Read: reads, or drives the camera (runs, views, pages) without storing anything.
// Session: identity, login and callbacks. Load: loads a scheme (counted).
// SchemeContent / WholeCamera: writes, checked against the ticket's load and login counts
// (the camera as a whole only against its login). ByFeature: a write whose feature decides.
#define YD_GATED_ENTRIES(X) \
    X(Init, Session) \
    X(GetDeviceIndex, Reply) \
    X(GetDeviceKey, Read) \
    X(GetDisplayName, Read) \
    X(GetDeviceModelType, Read) \
    X(IsVirtualDevice, Read) \
    X(GetDeviceInfo, Read) \
    X(GetLastErrorCode, Reply) \
    X(GetLastErrorText, Reply) \
    X(Login, Session) \
    X(Logout, Session) \
    X(GetLoginRoleName, Read) \
    X(GetPermissionList, Read) \
    X(IsAdminSession, Read) \
    X(GetLoginPassword, Read) \
    X(SetIpConfigType, WholeCamera) \
    X(SetStaticIp, WholeCamera) \
    X(ResetPasswordByKeyFile, WholeCamera) \
    X(GetIntValue, Read) \
    X(SetIntValue, ByFeature) \
    X(GetFloatValue, Read) \
    X(SetFloatValue, ByFeature) \
    X(GetEnumValue, Read) \
    X(SetEnumValue, ByFeature) \
    X(GetEnumEntries, Read) \
    X(GetBoolValue, Read) \
    X(SetBoolValue, ByFeature) \
    X(GetStringValue, Read) \
    X(SetStringValue, ByFeature) \
    X(SetStringValueRaw, ByFeature) \
    X(ExecuteCommand, ByFeature) \
    X(SetCurrentModule, Read) \
    X(GetCurrentModule, Read) \
    X(GetModuleInfo, Read) \
    X(GetModuleIdByName, Read) \
    X(FindModuleByType, Read) \
    X(ModuleExists, Read) \
    X(CreateModule, SchemeContent) \
    X(DeleteModule, SchemeContent) \
    X(RefreshModules, Read) \
    X(GetModuleNameMap, Read) \
    X(GetModuleParamJson, Read) \
    X(GetSubStatusJson, Read) \
    X(SetSubParam, SchemeContent) \
    X(SetModuleCustomName, SchemeContent) \
    X(GetModuleEditInfo, Read) \
    X(GetSchemeList, Read) \
    X(GetCurrentSchemeName, Read) \
    X(CreateScheme, Load) \
    X(CopyScheme, WholeCamera) \
    X(RenameScheme, SchemeContent) \
    X(SaveScheme, SchemeContent) \
    X(SaveSchemeAs, SchemeContent) \
    X(DeleteScheme, WholeCamera) \
    X(SwitchScheme, Load) \
    X(IsSchemeModified, Read) \
    X(SetSchemeModified, SchemeContent) \
    X(GetAsyncProgress, Read) \
    X(GetErrorCodeText, Read) \
    X(SetSolutionSwitchConfig, WholeCamera) \
    X(GetSwitchLineList, Read) \
    X(GetSwitchConfigJson, Read) \
    X(SetSwitchConfig, WholeCamera) \
    X(ImportSchemeFile, WholeCamera) \
    X(GetExportSchemeSize, Read) \
    X(ExportSchemeFile, Read) \
    X(ImportSettingsFile, WholeCamera) \
    X(ExportSettingsFile, Read) \
    X(GetFileAccessProgress, Read) \
    X(GetImageSize, Read) \
    X(SetPCBaseImage, SchemeContent) \
    X(SetBaseImageFromCurrent, SchemeContent) \
    X(SetBaseImageFromAcquired, SchemeContent) \
    X(GetBaseImageSize, Read) \
    X(GetBaseImage, Read) \
    X(RegisterResultCallback, Session) \
    X(RegisterMessageCallback, Session) \
    X(RegisterExceptionCallback, Session) \
    X(StartRun, Read) \
    X(StopRunMode, Read) \
    X(RunOnce, Read) \
    X(RunSingleModule, Read) \
    X(RunBaseImageMode, Read) \
    X(StartRunAll, Read) \
    X(StopRun, Read) \
    X(RunAllTestImages, Read) \
    X(StopGrabbing, Read) \
    X(StartStream, Read) \
    X(IsRunning, Read) \
    X(GetRunStatus, Read) \
    X(GetRuntimeInfo, Read) \
    X(ResetRunCounters, WholeCamera) \
    X(GetLastSolutionResult, Read) \
    X(SetReduceImage, Read) \
    X(SetFrameRateLimit, Read) \
    X(SetShowResult, Read) \
    X(SetTestImageMode, Read) \
    X(GetTestImgCurrentRunPos, Read) \
    X(SetTestImgCurrentRunPos, SchemeContent) \
    X(GetTestImageListJson, Read) \
    X(QueryTestImageListJson, Read) \
    X(GetDeviceTestImg, Read) \
    X(UploadTestImage, WholeCamera) \
    X(PrepareTestImage, Read) \
    X(DeleteTestImage, WholeCamera) \
    X(ClearTestImages, WholeCamera) \
    X(MoveTestImage, WholeCamera) \
    X(GetImageListJson, Read) \
    X(GetDeviceImg, Read) \
    X(DeleteDeviceImg, WholeCamera) \
    X(GetDeviceLogJson, Read) \
    X(PrepareDeviceLogExport, Read) \
    X(ExportDeviceLog, Read) \
    X(SetUserId, WholeCamera) \
    X(ReloadParams, Read) \
    X(Reboot, WholeCamera) \
    X(CheckPassword, Read) \
    X(ModifyPassword, WholeCamera) \
    X(FactoryReset, WholeCamera) \
    X(StartUpgrade, WholeCamera) \
    X(GetUpgradeProgress, Read) \
    X(GetLogicParam, Read) \
    X(SetLogicParam, SchemeContent) \
    X(GetModuleBoolParam, Read) \
    X(SetModuleBoolParam, SchemeContent) \
    X(IsModuleFinished, Read) \
    X(GetNGOutputConfig, Read) \
    X(SetNGOutputConfig, SchemeContent) \
    X(GetOutputEditConfig, Read) \
    X(SetOutputEditConfig, SchemeContent) \
    X(GetCustomLogicConfig, Read) \
    X(SetCustomLogicConfig, SchemeContent) \
    X(GetOutputParamJson, Read) \
    X(GetCommModuleList, Read) \
    X(GetSupportedCommModules, Read) \
    X(GetCommProtocolEnable, Read) \
    X(SetCommProtocolEnable, SchemeContent) \
    X(CheckSavePath, Read) \
    X(GetModuleTree, Read) \
    X(GetSupportedToolModules, Read) \
    X(CreateModuleIn, SchemeContent) \
    X(CopyModule, SchemeContent) \
    X(GetModuleParamDesc, Read)

// The client's side of a camera's control object: every call goes to the plug-in's object, and
// every write of scheme content or of the camera as a whole first passes one gate. A write made
// while the GUI thread handles an event of a window whose ticket no longer holds for this camera
// (it loaded another scheme, or the login changed, since the window opened) reaches nothing: the
// call fails with the reason as its error text, the reason is logged, and the window is told once.
// A write with no ticket at all while the GUI thread handles an event speaks for nothing the user
// did: a fault of the client, refused the same way and logged as such ("client fault: ...").
// The gate also counts the loads it sees: the loads it is asked for and the switches the camera
// announces ("DISwitch") on its own thread, before the client has heard of them.
// A call made on the client's (GUI) thread runs on the camera's own thread and is waited for
// within a bound (YdBoundedCall): one the camera does not answer in time fails with
// kNotAnsweredCode and its text, as does every call of that thread to this camera until the
// camera has answered it; the user is told once. Calls of other threads run in place.
class YdBoundedCall;

class YdGatedDeviceControl : public IYdDeviceControl
{
public:
    // Error code of a write the gate held back.
    static constexpr int kRefusedCode = static_cast<int>(0x90006F01u);
    // Error code of a call of the client's thread the camera did not answer within the bound.
    static constexpr int kNotAnsweredCode = static_cast<int>(0x90006F02u);
    static QString NotAnsweredText();
    // Says on the client's thread that this camera does not answer (once until it answers again).
    using UnansweredTeller = void (*)(const QString& key);
    static void SetUnansweredTeller(UnansweredTeller teller);

    // Takes over an initialised object: deleting the wrapper deletes it while owned.
    explicit YdGatedDeviceControl(IYdDeviceControl* inner);
    ~YdGatedDeviceControl() override;

    IYdDeviceControl* Inner() const { return m_inner; }
    QString Key() const { return m_key; }
    // The plug-in destroyed the object itself: it stays a closed shell the wrapper does not free.
    void Release() { m_owned = false; }

    enum Kind { Reply, Read, Session, Load, SchemeContent, WholeCamera, ByFeature };
#define YD_GATED_ENTRY_ID(name, kind) name,
    enum class Entry { YD_GATED_ENTRIES(YD_GATED_ENTRY_ID) };
#undef YD_GATED_ENTRY_ID
    static Kind KindOf(Entry entry);
    static const char* NameOf(Entry entry);
    // The whole table, in order (name, kind).
    static QList<QPair<QString, Kind>> Entries();

    // Features of the camera as a whole (roles, clock, lines, pages, log and switch settings);
    // the rest are the scheme's.
    static YdWriteTicket::Scope ScopeOfFeature(const char* feature);
    // Whether the client listens to this camera's messages (the gate itself always does).
    bool ClientListens();

    int GetDeviceIndex() override;
    int GetLastErrorCode() override;
    QString GetLastErrorText() override;
    void RegisterMessageCallback(YdMessageCallback fn, void* user) override;

    bool Init(const QEB_STRUCT_DEVICE_INFO* record) override;
    QString GetDeviceKey() override;
    QString GetDisplayName() override;
    int GetDeviceModelType() override;
    bool IsVirtualDevice() override;
    bool GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out) override;
    bool Login(const char* userName16, const char* password, bool encrypted) override;
    bool Logout() override;
    QString GetLoginRoleName() override;
    QString GetPermissionList() override;
    bool IsAdminSession() override;
    QString GetLoginPassword() override;
    bool SetIpConfigType(int type) override;
    bool SetStaticIp(quint32 ip, quint32 mask, quint32 gateway) override;
    bool ResetPasswordByKeyFile(const char* keyFilePath) override;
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
    void RegisterResultCallback(YdResultCallback fn, void* user) override;
    void RegisterExceptionCallback(YdExceptionCallback fn, void* user) override;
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
    bool GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length) override;
    bool GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size) override;
    bool DeleteDeviceImg(const char* name) override;
    bool GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length) override;
    bool PrepareDeviceLogExport(const QDateTime* period) override;
    bool ExportDeviceLog(char** data, quint32* length) override;
    bool SetUserId(const char* userId) override;
    bool ReloadParams() override;
    bool Reboot() override;
    bool CheckPassword(const char* password) override;
    bool ModifyPassword(const char* oldPassword, const char* newPassword) override;
    bool FactoryReset(const char* password) override;
    int StartUpgrade(const char* packagePath) override;
    int GetUpgradeProgress(int* percent) override;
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
    QList<MODULE_INFO> GetCommModuleList() override;
    QList<COMM_MODULE_TYPE_INFO> GetSupportedCommModules() override;
    bool GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled) override;
    bool SetCommProtocolEnable(int moduleId, const char* feature, bool enabled) override;
    bool CheckSavePath() override;
    QList<MODULE_INFO> GetModuleTree() override;
    QList<COMM_MODULE_TYPE_INFO> GetSupportedToolModules() override;
    MODULE_INFO CreateModuleIn(const QString& typeName, int parentId, int position) override;
    MODULE_INFO CopyModule(int moduleId) override;
    bool GetModuleParamDesc(int moduleId, QJsonObject* out) override;

private:
    // Lets the call through, or refuses it (a stale write); `feature` for a ByFeature entry.
    bool Pass(Entry entry, const char* feature = nullptr);
    // A write without a ticket: a fault of the client on its thread (refused) or on a worker
    // (logged), or no ticket asked for.
    bool PassWithoutTicket(Entry entry, const char* feature);
    void Forwarded();
    static void TapMessage(const char* message, int deviceIndex, void* user);

    template <typename T>
    struct Exactly
    {
        using Type = T;
    };
    // fn on the camera's thread for the client's thread, with copies of the arguments that are
    // handed back when it answered in time; failed when it did not. In place on other threads.
    template <typename R, typename... P>
    R Call(Entry entry, typename Exactly<R>::Type failed, R (IYdDeviceControl::*fn)(P...),
           typename Exactly<P>::Type... args);
    template <typename... P>
    void CallVoid(Entry entry, void (IYdDeviceControl::*fn)(P...), typename Exactly<P>::Type... args);
    // call runs with the wrapped object, on the camera's thread when asked on the client's thread;
    // false when the camera did not answer it within the bound (then the calling thread's reply is
    // the bound's). call owns what it touches.
    bool Run(Entry entry, std::function<void(IYdDeviceControl*)> call);
    using ReadPictureFn = bool (IYdDeviceControl::*)(const char*, void*, quint32, quint32*);
    // A picture read into the caller's buffer.
    bool ReadPicture(Entry entry, ReadPictureFn fn, const char* name, void* buffer, quint32 capacity, quint32* size);

    IYdDeviceControl* m_inner;
    std::unique_ptr<YdBoundedCall> m_bound;
    bool m_toldUnanswered = false; // client thread only
    int m_notMade = 0;             // client thread only: calls failed at once since the last answer
    bool m_owned = true;
    QString m_key;
    std::mutex m_messageMutex; // guards the client's message callback
    YdMessageCallback m_messageFn = nullptr;
    void* m_messageUser = nullptr;
};
