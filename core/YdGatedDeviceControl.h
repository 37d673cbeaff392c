#pragma once

#include <QtCore/QString>
#include <mutex>

#include "IYdDeviceControl.h"
#include "YdWriteTicket.h"

// The client's side of a camera's control object: every call goes to the plug-in's object, and
// every write of scheme content or of the camera as a whole first passes one gate. A write made
// while the GUI thread handles an event of a window whose ticket no longer holds for this camera
// (it loaded another scheme, or the login changed, since the window opened) reaches nothing: the
// call fails with the reason as its error text, the reason is logged, and the window is told once.
// The gate also counts the loads it sees: the loads it is asked for and the switches the camera
// announces ("DISwitch") on its own thread, before the client has heard of them.
class YdGatedDeviceControl : public IYdDeviceControl
{
public:
    // Error code of a write the gate held back.
    static constexpr int kRefusedCode = static_cast<int>(0x90006F01u);

    // Takes over an initialised object: deleting the wrapper deletes it while owned.
    explicit YdGatedDeviceControl(IYdDeviceControl* inner);
    ~YdGatedDeviceControl() override;

    IYdDeviceControl* Inner() const { return m_inner; }
    QString Key() const { return m_key; }
    // The plug-in destroyed the object itself: it stays a closed shell the wrapper does not free.
    void Release() { m_owned = false; }

    // Features of the camera as a whole (roles, clock, lines, pages); the rest are the scheme's.
    static YdWriteTicket::Scope ScopeOfFeature(const char* feature);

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
    bool Admit(const char* operation, YdWriteTicket::Scope scope);
    void Forwarded();
    static void TapMessage(const char* message, int deviceIndex, void* user);

    IYdDeviceControl* m_inner;
    bool m_owned = true;
    QString m_key;
    std::mutex m_messageMutex; // guards the client's message callback
    YdMessageCallback m_messageFn = nullptr;
    void* m_messageUser = nullptr;
};
