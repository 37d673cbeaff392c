/*
 * Declares the abstract control surface for one camera that the client and its plug-ins call,
 * grouped as identity, login, named features, modules, schemes, file and image transfer, running,
 * test images, stored images and logs, maintenance, output logic and communication. Most
 * operations report success as a bool and hand values back through pointer arguments that the
 * caller passes in. The few non-virtual members are inline conveniences built only from virtual
 * calls, so every implementation gets them without code of its own.
 */
#pragma once

// One control object per camera session. Every operation is thread-safe; after a false result the
// calling thread reads GetLastErrorCode / GetLastErrorText.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "FormatOutputTypes.h"
#include "YdControlTypes.h"
#include "YdInterfacesExport.h"
#include "YdResultTypes.h"

class YDIF_EXPORT IYdDeviceControl
{
public:
    // Virtual, so deleting an implementation through an IYdDeviceControl pointer runs the derived
    // destructor.
    virtual ~IYdDeviceControl();

    // identity and errors
    virtual bool    Init(const QEB_STRUCT_DEVICE_INFO* record) = 0;
    virtual int     GetDeviceIndex() = 0;
    virtual QString GetDeviceKey() = 0;
    virtual QString GetDisplayName() = 0;
    virtual int     GetDeviceModelType() = 0;
    virtual bool    IsVirtualDevice() = 0;
    virtual bool    GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out) = 0;
    virtual int     GetLastErrorCode() = 0;
    virtual QString GetLastErrorText() = 0;

    // login, roles, IP settings, password reset
    virtual bool    Login(const char* userName16, const char* password, bool encrypted) = 0;
    virtual bool    Logout() = 0;
    virtual QString GetLoginRoleName() = 0;
    virtual QString GetPermissionList() = 0;
    virtual bool    IsAdminSession() = 0;
    virtual QString GetLoginPassword() = 0;
    virtual bool    SetIpConfigType(int type) = 0;                       // 0x05000000 / 0x06000000 / 0x04000000
    virtual bool    SetStaticIp(quint32 ip, quint32 mask, quint32 gateway) = 0;
    virtual bool    ResetPasswordByKeyFile(const char* keyFilePath) = 0;

    // features
    virtual bool GetIntValue(const char* feature, IntValueInfo* out, bool bFromDevice = true) = 0;
    virtual bool SetIntValue(const char* feature, qint64 value) = 0;
    virtual bool GetFloatValue(const char* feature, FloatValueInfo* out, bool bFromDevice = true) = 0;
    virtual bool SetFloatValue(const char* feature, float value) = 0;
    virtual bool GetEnumValue(const char* feature, EnumValueInfo* out, bool bFromDevice = true) = 0;
    virtual bool SetEnumValue(const char* feature, quint32 value) = 0;
    // Fills the caller's list with the entries of the named enum feature.
    virtual bool GetEnumEntries(const char* feature, EnumEntryList* out) = 0;
    virtual bool GetBoolValue(const char* feature, bool* out, bool bFromDevice = true) = 0;
    virtual bool SetBoolValue(const char* feature, bool value) = 0;
    // maxLength defaults to null, so a caller that omits it asks for no length back.
    virtual bool GetStringValue(const char* feature, QString* out, int* maxLength = nullptr, bool bFromDevice = true) = 0;
    virtual bool SetStringValue(const char* feature, const QString& value) = 0;
    virtual bool SetStringValueRaw(const char* feature, const char* value) = 0;
    virtual bool ExecuteCommand(const char* command) = 0;

    // modules
    virtual bool        SetCurrentModule(int moduleId) = 0;
    virtual int         GetCurrentModule() = 0;
    // This and GetModuleIdByName both return a whole MODULE_INFO by value, one looked up by id and
    // one by type name; FindModuleByType gives only an int.
    virtual MODULE_INFO GetModuleInfo(int moduleId) = 0;
    virtual MODULE_INFO GetModuleIdByName(const QString& typeName) = 0;
    virtual int         FindModuleByType(const char* typeName) = 0;
    virtual bool        ModuleExists(const MODULE_INFO& module) = 0;
    // Returns the new module's record by value; CreateModuleIn below also takes a parent id.
    virtual MODULE_INFO CreateModule(const QString& typeName, int position) = 0;
    virtual bool        DeleteModule(int moduleId) = 0;
    virtual bool        RefreshModules() = 0;
    virtual bool        GetModuleNameMap(QMap<QString, QStringList>* out) = 0;
    virtual bool        GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out) = 0;
    virtual bool        GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out) = 0;
    virtual bool        SetSubParam(int number, int moduleId, const char* feature,
                                    int sourceModuleId, const char* sourcePath) = 0;
    virtual bool        SetModuleCustomName(int moduleId, char* name64) = 0;   // in/out buffer
    virtual bool        GetModuleEditInfo(QString* out, const QString& toolType) = 0;

    // schemes, asynchronous operations, automatic switching
    virtual bool    GetSchemeList(char** text, quint32* length) = 0;
    virtual QString GetCurrentSchemeName() = 0;
    virtual bool    CreateScheme() = 0;
    virtual bool    CopyScheme(const char* source59, const char* target59) = 0;
    virtual bool    RenameScheme(const char* oldName59, const char* newName59) = 0;
    virtual bool    SaveScheme(const char* name59, int* reserved) = 0;
    virtual bool    SaveSchemeAs(const char* name59) = 0;
    virtual bool    DeleteScheme(const char* name59) = 0;
    virtual bool    SwitchScheme(const char* name59) = 0;
    virtual bool    IsSchemeModified() = 0;
    virtual bool    SetSchemeModified(bool modified) = 0;
    // Reports the type, the failure flag and the progress of an asynchronous operation through
    // three out values.
    virtual bool    GetAsyncProgress(int* operationType, int* failed, qint64* progress) = 0;
    virtual QString GetErrorCodeText(quint32 code) = 0;
    virtual bool    SetSolutionSwitchConfig(const char* name59) = 0;
    virtual bool    GetSwitchLineList(char** text, quint32* length) = 0;
    virtual bool    GetSwitchConfigJson(QJsonObject* out) = 0;
    virtual bool    SetSwitchConfig(const QString& json) = 0;

    // files, transfers, base image
    virtual bool    ImportSchemeFile(const QString& path) = 0;
    // Pairs with ExportSchemeFile, which takes a size for the same scheme name.
    virtual quint32 GetExportSchemeSize(const char* name59) = 0;
    virtual bool    ExportSchemeFile(const char* name59, const QString& path, quint32 size) = 0;
    virtual bool    ImportSettingsFile(const QString& path) = 0;
    virtual bool    ExportSettingsFile(const char* name59, const QString& path) = 0;
    virtual bool    GetFileAccessProgress(qint64* total, qint64* current) = 0;
    virtual bool    GetImageSize(int* width, int* height, bool bFromDevice = true) = 0;
    virtual bool    SetPCBaseImage(const char* name128, const unsigned char* data, quint32 size) = 0;
    virtual bool    SetBaseImageFromCurrent() = 0;
    virtual bool    SetBaseImageFromAcquired(const char* name) = 0;
    // Pairs with GetBaseImage, whose buffer and capacity the caller provides.
    virtual quint32 GetBaseImageSize(const char* name128) = 0;
    virtual bool    GetBaseImage(const char* name128, char* buffer, quint32 capacity) = 0;

    // running and results
    virtual void RegisterResultCallback(YdResultCallback fn, void* user) = 0;
    virtual void RegisterMessageCallback(YdMessageCallback fn, void* user) = 0;
    virtual void RegisterExceptionCallback(YdExceptionCallback fn, void* user) = 0;
    virtual bool StartRun(bool bUserRun) = 0;
    // StopRunMode, StopRun, StopGrabbing and StartStream return void, so they give the caller no
    // success flag to act on.
    virtual void StopRunMode() = 0;
    virtual bool RunOnce() = 0;
    virtual bool RunSingleModule() = 0;
    virtual bool RunBaseImageMode() = 0;
    virtual bool StartRunAll() = 0;
    virtual void StopRun() = 0;
    virtual bool RunAllTestImages() = 0;
    virtual void StopGrabbing() = 0;
    virtual void StartStream() = 0;
    virtual bool IsRunning() = 0;
    virtual bool GetRunStatus(CAMERA_RUN_STATE* out) = 0;
    virtual bool GetRuntimeInfo(DEVICE_RUNTIME_INFO* out) = 0;
    virtual bool ResetRunCounters() = 0;
    virtual bool GetLastSolutionResult(SOLUTION_RESULT* out) = 0;
    virtual void SetReduceImage(bool reduce) = 0;
    virtual void SetFrameRateLimit(float fps) = 0;
    virtual void SetShowResult(bool show) = 0;
    // Non-virtual and inline, it forwards to ResetRunCounters, so a derived class changes its
    // behaviour by overriding ResetRunCounters; a same-named function in a derived class would
    // only hide this one.
    bool            ResetRuntimeInfo()    { return ResetRunCounters(); }
    // The bool from GetLastSolutionResult is dropped, so on failure the caller gets r as
    // SOLUTION_RESULT's default constructor left it, plus anything the failed call wrote.
    SOLUTION_RESULT GetLastFrameResult()  { SOLUTION_RESULT r; GetLastSolutionResult(&r); return r; }
    // Yields the scheme name of the last result, or a null QString when GetLastSolutionResult
    // fails.
    QString         GetDataExportHeader() { SOLUTION_RESULT r;
                                            return GetLastSolutionResult(&r) ? r.strSchemeName : QString(); }

    // test images
    virtual bool SetTestImageMode(bool on) = 0;
    virtual bool GetTestImgCurrentRunPos(int* position) = 0;
    virtual bool SetTestImgCurrentRunPos(int position) = 0;
    virtual bool GetTestImageListJson(char** text, quint32* length) = 0;
    virtual bool QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length) = 0;
    // The caller supplies the buffer and its capacity, and size comes back through the last
    // pointer; GetDeviceImg has the same shape.
    virtual bool GetDeviceTestImg(const char* name, void* buffer, quint32 capacity, quint32* size) = 0;
    virtual bool UploadTestImage(const char* name, const char* data, quint32 size) = 0;
    virtual bool PrepareTestImage(const char* name) = 0;
    virtual bool DeleteTestImage(const char* name) = 0;
    virtual bool ClearTestImages() = 0;
    virtual bool MoveTestImage(int from, int to) = 0;                    // 1-based positions

    // images and logs kept on the camera
    virtual bool GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length) = 0;
    virtual bool GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size) = 0;
    virtual bool DeleteDeviceImg(const char* name) = 0;
    virtual bool GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length) = 0;
    virtual bool PrepareDeviceLogExport(const QDateTime* period) = 0;     // period[0] start, period[1] end
    virtual bool ExportDeviceLog(char** data, quint32* length) = 0;

    // maintenance: user ID, settings, reboot, password, factory reset, firmware
    virtual bool SetUserId(const char* userId) = 0;
    virtual bool ReloadParams() = 0;
    virtual bool Reboot() = 0;
    virtual bool CheckPassword(const char* password) = 0;
    virtual bool ModifyPassword(const char* oldPassword, const char* newPassword) = 0;
    virtual bool FactoryReset(const char* password) = 0;
    virtual int  StartUpgrade(const char* packagePath) = 0;              // 0 = started, else error code
    virtual int  GetUpgradeProgress(int* percent) = 0;                   // 0 = ok, else error code

    // output configuration and result logic
    virtual bool GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out) = 0;
    virtual bool SetLogicParam(const QString& module, const QString& key, int value) = 0;
    virtual bool GetModuleBoolParam(const QString& module, const QString& key, bool* out) = 0;
    // Takes the value through a bool pointer, unlike the other setters, which take it by value.
    virtual bool SetModuleBoolParam(const QString& module, const QString& key, bool* value) = 0;
    virtual bool IsModuleFinished(const QString& module, bool* finished) = 0;
    virtual bool GetNGOutputConfig(bool* enable, QString* text) = 0;
    virtual bool SetNGOutputConfig(bool enable, const QString& text) = 0;
    // The size and member offsets of FormatOutputData are pinned by static_asserts in
    // FormatOutputTypes.h, so a change to those structs breaks the build before it reaches this
    // call.
    virtual bool GetOutputEditConfig(FormatOutputData* out) = 0;
    virtual bool SetOutputEditConfig(const FormatOutputData* data) = 0;
    virtual bool GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items) = 0;
    virtual bool SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items) = 0;
    virtual bool GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName,
                                    QJsonObject* out) = 0;

    // communication protocols
    virtual QList<MODULE_INFO>           GetCommModuleList() = 0;
    virtual QList<COMM_MODULE_TYPE_INFO> GetSupportedCommModules() = 0;
    virtual bool GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled) = 0;
    virtual bool SetCommProtocolEnable(int moduleId, const char* feature, bool enabled) = 0;

    // local image saving of this camera
    virtual bool CheckSavePath() = 0;

    // used only by our own tool-box / parameter-UI / camera-setting plug-ins
    virtual QList<MODULE_INFO>           GetModuleTree() = 0;
    virtual QList<COMM_MODULE_TYPE_INFO> GetSupportedToolModules() = 0;
    // Like CreateModule, but it also takes a parent module id.
    virtual MODULE_INFO CreateModuleIn(const QString& typeName, int parentId, int position) = 0;
    virtual MODULE_INFO CopyModule(int moduleId) = 0;
    virtual bool        GetModuleParamDesc(int moduleId, QJsonObject* out) = 0;
};
