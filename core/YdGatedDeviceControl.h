#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <mutex>

#include "IYdDeviceControl.h"
#include "YdWriteTicket.h"

// Every entry point of the control object, what it does to the camera and how the gate forwards
// it: the one place that decides which calls the gate checks and how they reach the camera. A call
// missing here does not compile. Each row: name, kind, how, result, parameters, arguments.
// Kind: Reply reads what the calling thread's last call left (a refusal stays readable). Read
// reads, or drives the camera (runs, views, pages) without storing anything. Session: identity,
// login and callbacks. Load: loads a scheme (counted). SchemeContent / WholeCamera: writes,
// checked against the ticket's load and login counts (the camera as a whole only against its
// login). ByFeature: a write whose feature (the first argument) decides.
// How: Crossing runs on the camera's own thread for the client's thread (YdBoundedCall) and in
// place on others; InPlace runs in place on every thread (callbacks, the object's set-up); ByHand
// is written out below the generated ones (identity, replies, buffers).
#define YD_GATED_ENTRIES(X) \
    X(Init, Session, InPlace, bool, (const QEB_STRUCT_DEVICE_INFO* record), (record)) \
    X(GetDeviceIndex, Reply, ByHand, int, (), ()) \
    X(GetDeviceKey, Read, ByHand, QString, (), ()) \
    X(GetDisplayName, Read, ByHand, QString, (), ()) \
    X(GetDeviceModelType, Read, ByHand, int, (), ()) \
    X(IsVirtualDevice, Read, ByHand, bool, (), ()) \
    X(GetDeviceInfo, Read, Crossing, bool, (QEB_STRUCT_DEVICE_INFO* out), (out)) \
    X(GetLastErrorCode, Reply, ByHand, int, (), ()) \
    X(GetLastErrorText, Reply, ByHand, QString, (), ()) \
    X(Login, Session, Crossing, bool, (const char* userName16, const char* password, bool encrypted), \
        (userName16, password, encrypted)) \
    X(Logout, Session, Crossing, bool, (), ()) \
    X(GetLoginRoleName, Read, Crossing, QString, (), ()) \
    X(GetPermissionList, Read, Crossing, QString, (), ()) \
    X(IsAdminSession, Read, Crossing, bool, (), ()) \
    X(GetLoginPassword, Read, Crossing, QString, (), ()) \
    X(SetIpConfigType, WholeCamera, Crossing, bool, (int type), (type)) \
    X(SetStaticIp, WholeCamera, Crossing, bool, (quint32 ip, quint32 mask, quint32 gateway), (ip, mask, gateway)) \
    X(ResetPasswordByKeyFile, WholeCamera, Crossing, bool, (const char* keyFilePath), (keyFilePath)) \
    X(GetIntValue, Read, Crossing, bool, (const char* feature, IntValueInfo* out, bool bFromDevice), \
        (feature, out, bFromDevice)) \
    X(SetIntValue, ByFeature, Crossing, bool, (const char* feature, qint64 value), (feature, value)) \
    X(GetFloatValue, Read, Crossing, bool, (const char* feature, FloatValueInfo* out, bool bFromDevice), \
        (feature, out, bFromDevice)) \
    X(SetFloatValue, ByFeature, Crossing, bool, (const char* feature, float value), (feature, value)) \
    X(GetEnumValue, Read, Crossing, bool, (const char* feature, EnumValueInfo* out, bool bFromDevice), \
        (feature, out, bFromDevice)) \
    X(SetEnumValue, ByFeature, Crossing, bool, (const char* feature, quint32 value), (feature, value)) \
    X(GetEnumEntries, Read, Crossing, bool, (const char* feature, EnumEntryList* out), (feature, out)) \
    X(GetBoolValue, Read, Crossing, bool, (const char* feature, bool* out, bool bFromDevice), \
        (feature, out, bFromDevice)) \
    X(SetBoolValue, ByFeature, Crossing, bool, (const char* feature, bool value), (feature, value)) \
    X(GetStringValue, Read, Crossing, bool, (const char* feature, QString* out, int* maxLength, bool bFromDevice), \
        (feature, out, maxLength, bFromDevice)) \
    X(SetStringValue, ByFeature, Crossing, bool, (const char* feature, const QString& value), (feature, value)) \
    X(SetStringValueRaw, ByFeature, Crossing, bool, (const char* feature, const char* value), (feature, value)) \
    X(ExecuteCommand, ByFeature, Crossing, bool, (const char* command), (command)) \
    X(SetCurrentModule, Read, Crossing, bool, (int moduleId), (moduleId)) \
    X(GetCurrentModule, Read, Crossing, int, (), ()) \
    X(GetModuleInfo, Read, Crossing, MODULE_INFO, (int moduleId), (moduleId)) \
    X(GetModuleIdByName, Read, Crossing, MODULE_INFO, (const QString& typeName), (typeName)) \
    X(FindModuleByType, Read, Crossing, int, (const char* typeName), (typeName)) \
    X(ModuleExists, Read, Crossing, bool, (const MODULE_INFO& module), (module)) \
    X(CreateModule, SchemeContent, Crossing, MODULE_INFO, (const QString& typeName, int position), \
        (typeName, position)) \
    X(DeleteModule, SchemeContent, Crossing, bool, (int moduleId), (moduleId)) \
    X(RefreshModules, Read, Crossing, bool, (), ()) \
    X(GetModuleNameMap, Read, Crossing, bool, (QMap<QString, QStringList>* out), (out)) \
    X(GetModuleParamJson, Read, Crossing, bool, (const QString& filter, int number, int moduleId, QJsonObject* out), \
        (filter, number, moduleId, out)) \
    X(GetSubStatusJson, Read, Crossing, bool, (int moduleId, const char* feature, int number, QJsonObject* out), \
        (moduleId, feature, number, out)) \
    X(SetSubParam, SchemeContent, Crossing, bool, \
        (int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath), \
        (number, moduleId, feature, sourceModuleId, sourcePath)) \
    X(SetModuleCustomName, SchemeContent, ByHand, bool, (int moduleId, char* name64), (moduleId, name64)) \
    X(GetModuleEditInfo, Read, Crossing, bool, (QString* out, const QString& toolType), (out, toolType)) \
    X(GetSchemeList, Read, Crossing, bool, (char** text, quint32* length), (text, length)) \
    X(GetCurrentSchemeName, Read, Crossing, QString, (), ()) \
    X(CreateScheme, Load, Crossing, bool, (), ()) \
    X(CopyScheme, WholeCamera, Crossing, bool, (const char* source59, const char* target59), (source59, target59)) \
    X(RenameScheme, SchemeContent, Crossing, bool, (const char* oldName59, const char* newName59), \
        (oldName59, newName59)) \
    X(SaveScheme, SchemeContent, Crossing, bool, (const char* name59, int* reserved), (name59, reserved)) \
    X(SaveSchemeAs, SchemeContent, Crossing, bool, (const char* name59), (name59)) \
    X(DeleteScheme, WholeCamera, Crossing, bool, (const char* name59), (name59)) \
    X(SwitchScheme, Load, Crossing, bool, (const char* name59), (name59)) \
    X(IsSchemeModified, Read, Crossing, bool, (), ()) \
    X(SetSchemeModified, SchemeContent, Crossing, bool, (bool modified), (modified)) \
    X(GetAsyncProgress, Read, Crossing, bool, (int* operationType, int* failed, qint64* progress), \
        (operationType, failed, progress)) \
    X(GetErrorCodeText, Read, Crossing, QString, (quint32 code), (code)) \
    X(SetSolutionSwitchConfig, WholeCamera, Crossing, bool, (const char* name59), (name59)) \
    X(GetSwitchLineList, Read, Crossing, bool, (char** text, quint32* length), (text, length)) \
    X(GetSwitchConfigJson, Read, Crossing, bool, (QJsonObject* out), (out)) \
    X(SetSwitchConfig, WholeCamera, Crossing, bool, (const QString& json), (json)) \
    X(ImportSchemeFile, WholeCamera, Crossing, bool, (const QString& path), (path)) \
    X(GetExportSchemeSize, Read, Crossing, quint32, (const char* name59), (name59)) \
    X(ExportSchemeFile, Read, Crossing, bool, (const char* name59, const QString& path, quint32 size), \
        (name59, path, size)) \
    X(ImportSettingsFile, WholeCamera, Crossing, bool, (const QString& path), (path)) \
    X(ExportSettingsFile, Read, Crossing, bool, (const char* name59, const QString& path), (name59, path)) \
    X(GetFileAccessProgress, Read, Crossing, bool, (qint64* total, qint64* current), (total, current)) \
    X(GetImageSize, Read, Crossing, bool, (int* width, int* height, bool bFromDevice), (width, height, bFromDevice)) \
    X(SetPCBaseImage, SchemeContent, ByHand, bool, (const char* name128, const unsigned char* data, quint32 size), \
        (name128, data, size)) \
    X(SetBaseImageFromCurrent, SchemeContent, Crossing, bool, (), ()) \
    X(SetBaseImageFromAcquired, SchemeContent, Crossing, bool, (const char* name), (name)) \
    X(GetBaseImageSize, Read, Crossing, quint32, (const char* name128), (name128)) \
    X(GetBaseImage, Read, ByHand, bool, (const char* name128, char* buffer, quint32 capacity), \
        (name128, buffer, capacity)) \
    X(RegisterResultCallback, Session, InPlace, void, (YdResultCallback fn, void* user), (fn, user)) \
    X(RegisterMessageCallback, Session, ByHand, void, (YdMessageCallback fn, void* user), (fn, user)) \
    X(RegisterExceptionCallback, Session, InPlace, void, (YdExceptionCallback fn, void* user), (fn, user)) \
    X(StartRun, Read, Crossing, bool, (bool bUserRun), (bUserRun)) \
    X(StopRunMode, Read, Crossing, void, (), ()) \
    X(RunOnce, Read, Crossing, bool, (), ()) \
    X(RunSingleModule, Read, Crossing, bool, (), ()) \
    X(RunBaseImageMode, Read, Crossing, bool, (), ()) \
    X(StartRunAll, Read, Crossing, bool, (), ()) \
    X(StopRun, Read, Crossing, void, (), ()) \
    X(RunAllTestImages, Read, Crossing, bool, (), ()) \
    X(StopGrabbing, Read, Crossing, void, (), ()) \
    X(StartStream, Read, Crossing, void, (), ()) \
    X(IsRunning, Read, Crossing, bool, (), ()) \
    X(GetRunStatus, Read, Crossing, bool, (CAMERA_RUN_STATE* out), (out)) \
    X(GetRuntimeInfo, Read, Crossing, bool, (DEVICE_RUNTIME_INFO* out), (out)) \
    X(ResetRunCounters, WholeCamera, Crossing, bool, (), ()) \
    X(GetLastSolutionResult, Read, Crossing, bool, (SOLUTION_RESULT* out), (out)) \
    X(SetReduceImage, Read, Crossing, void, (bool reduce), (reduce)) \
    X(SetFrameRateLimit, Read, Crossing, void, (float fps), (fps)) \
    X(SetShowResult, Read, Crossing, void, (bool show), (show)) \
    X(SetTestImageMode, Read, Crossing, bool, (bool on), (on)) \
    X(GetTestImgCurrentRunPos, Read, Crossing, bool, (int* position), (position)) \
    X(SetTestImgCurrentRunPos, SchemeContent, Crossing, bool, (int position), (position)) \
    X(GetTestImageListJson, Read, Crossing, bool, (char** text, quint32* length), (text, length)) \
    X(QueryTestImageListJson, Read, Crossing, bool, \
        (const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length), \
        (query, text, length)) \
    X(GetDeviceTestImg, Read, ByHand, bool, (const char* name, void* buffer, quint32 capacity, quint32* size), \
        (name, buffer, capacity, size)) \
    X(UploadTestImage, WholeCamera, ByHand, bool, (const char* name, const char* data, quint32 size), \
        (name, data, size)) \
    X(PrepareTestImage, Read, Crossing, bool, (const char* name), (name)) \
    X(DeleteTestImage, WholeCamera, Crossing, bool, (const char* name), (name)) \
    X(ClearTestImages, WholeCamera, Crossing, bool, (), ()) \
    X(MoveTestImage, WholeCamera, Crossing, bool, (int from, int to), (from, to)) \
    X(GetImageListJson, Read, Crossing, bool, (const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length), \
        (query, text, length)) \
    X(GetDeviceImg, Read, ByHand, bool, (const char* name, void* buffer, quint32 capacity, quint32* size), \
        (name, buffer, capacity, size)) \
    X(DeleteDeviceImg, WholeCamera, Crossing, bool, (const char* name), (name)) \
    X(GetDeviceLogJson, Read, Crossing, bool, (const LOG_SEARCH_PARAMS* query, char** text, quint32* length), \
        (query, text, length)) \
    X(PrepareDeviceLogExport, Read, ByHand, bool, (const QDateTime* period), (period)) \
    X(ExportDeviceLog, Read, Crossing, bool, (char** data, quint32* length), (data, length)) \
    X(SetUserId, WholeCamera, Crossing, bool, (const char* userId), (userId)) \
    X(ReloadParams, Read, Crossing, bool, (), ()) \
    X(Reboot, WholeCamera, Crossing, bool, (), ()) \
    X(CheckPassword, Read, Crossing, bool, (const char* password), (password)) \
    X(ModifyPassword, WholeCamera, Crossing, bool, (const char* oldPassword, const char* newPassword), \
        (oldPassword, newPassword)) \
    X(FactoryReset, WholeCamera, Crossing, bool, (const char* password), (password)) \
    X(StartUpgrade, WholeCamera, Crossing, int, (const char* packagePath), (packagePath)) \
    X(GetUpgradeProgress, Read, Crossing, int, (int* percent), (percent)) \
    X(GetLogicParam, Read, Crossing, bool, (const QString& module, const QString& key, EnumValueInfo* out), \
        (module, key, out)) \
    X(SetLogicParam, SchemeContent, Crossing, bool, (const QString& module, const QString& key, int value), \
        (module, key, value)) \
    X(GetModuleBoolParam, Read, Crossing, bool, (const QString& module, const QString& key, bool* out), \
        (module, key, out)) \
    X(SetModuleBoolParam, SchemeContent, Crossing, bool, (const QString& module, const QString& key, bool* value), \
        (module, key, value)) \
    X(IsModuleFinished, Read, Crossing, bool, (const QString& module, bool* finished), (module, finished)) \
    X(GetNGOutputConfig, Read, Crossing, bool, (bool* enable, QString* text), (enable, text)) \
    X(SetNGOutputConfig, SchemeContent, Crossing, bool, (bool enable, const QString& text), (enable, text)) \
    X(GetOutputEditConfig, Read, Crossing, bool, (FormatOutputData* out), (out)) \
    X(SetOutputEditConfig, SchemeContent, Crossing, bool, (const FormatOutputData* data), (data)) \
    X(GetCustomLogicConfig, Read, Crossing, bool, (int moduleId, int* logicType, QVector<QStringList>* items), \
        (moduleId, logicType, items)) \
    X(SetCustomLogicConfig, SchemeContent, Crossing, bool, \
        (int moduleId, int* logicType, QVector<QStringList>* items), \
        (moduleId, logicType, items)) \
    X(GetOutputParamJson, Read, Crossing, bool, \
        (const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out), \
        (typeFilter, number, moduleName, out)) \
    X(GetCommModuleList, Read, Crossing, QList<MODULE_INFO>, (), ()) \
    X(GetSupportedCommModules, Read, Crossing, QList<COMM_MODULE_TYPE_INFO>, (), ()) \
    X(GetCommProtocolEnable, Read, Crossing, bool, (int moduleId, const char* feature, bool* enabled), \
        (moduleId, feature, enabled)) \
    X(SetCommProtocolEnable, SchemeContent, Crossing, bool, (int moduleId, const char* feature, bool enabled), \
        (moduleId, feature, enabled)) \
    X(CheckSavePath, Read, Crossing, bool, (), ()) \
    X(GetModuleTree, Read, Crossing, QList<MODULE_INFO>, (), ()) \
    X(GetSupportedToolModules, Read, Crossing, QList<COMM_MODULE_TYPE_INFO>, (), ()) \
    X(CreateModuleIn, SchemeContent, Crossing, MODULE_INFO, (const QString& typeName, int parentId, int position), \
        (typeName, parentId, position)) \
    X(CopyModule, SchemeContent, Crossing, MODULE_INFO, (int moduleId), (moduleId)) \
    X(GetModuleParamDesc, Read, Crossing, bool, (int moduleId, QJsonObject* out), (moduleId, out))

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
// (YdBoundedCall): past a short grace under the waiting window, with no cut-off, so the caller
// gets what the camera did. A read made meanwhile by a handler that runs inside that wait fails
// at once with kNotAnsweredCode (said in the log once per silence); a write is queued behind the
// waited call and made. Calls of other threads run in place.
// The plug-in's object lives while a call is in it: retired (the camera logged out) it is
// destroyed once its last call has come back; the wrapper itself stays and refuses calls.
class YdBoundedCall;

class YdGatedDeviceControl : public IYdDeviceControl
{
public:
    // Error code of a write the gate held back.
    static constexpr int kRefusedCode = static_cast<int>(0x90006F01u);
    // Error code of a call of the client's thread the camera has not answered: a read behind a
    // call that has not come back, a wait the client let go (its end, the camera gone).
    static constexpr int kNotAnsweredCode = static_cast<int>(0x90006F02u);
    // Error code of a call to the object of a camera logged out meanwhile.
    static constexpr int kGoneCode = static_cast<int>(0x90006F03u);
    static QString NotAnsweredText();
    // The calling thread's last call to this camera failed because the camera has not answered
    // (not made behind a call that has not come back, or let go): a poll's skipped tick, which
    // says nothing of what the camera holds.
    static bool Unanswered(IYdDeviceControl* camera);
    // Says on the client's thread that a write was not made: too many waits were on the stack
    // (the camera, and the call with its feature).
    using NotMadeTeller = void (*)(const QString& key, const QString& call);
    static void SetNotMadeTeller(NotMadeTeller teller);
    // Told of every call refused because its camera's object was retired (a window or worker that
    // outlived its camera), on the calling thread: for the program's own checks.
    using GoneListener = void (*)(const QString& key, const char* entry);
    static void SetGoneListener(GoneListener listener);

    // Takes over an initialised object: deleting the wrapper deletes it while owned.
    explicit YdGatedDeviceControl(IYdDeviceControl* inner);
    ~YdGatedDeviceControl() override;

    IYdDeviceControl* Inner() const { return m_inner; }
    QString Key() const { return m_key; }
    // The plug-in destroyed the object itself: it stays a closed shell the wrapper does not free.
    void Release();
    // The camera logged out: destroy (the plug-in's) runs once no call is in the object any more,
    // at once when none is (on the calling thread), else on the client's thread after the last
    // one came back. From now on every call fails (kGoneCode); the identity stays readable.
    void Retire(std::function<void(IYdDeviceControl*)> destroy);
    // A call of any thread is in the plug-in's object now.
    bool InCall() const;

    enum Kind { Reply, Read, Session, Load, SchemeContent, WholeCamera, ByFeature };
#define YD_GATED_ENTRY_ID(name, kind, how, R, params, args) name,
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

#define YD_GATED_DECLARE(name, kind, how, R, params, args) R name params override;
    YD_GATED_ENTRIES(YD_GATED_DECLARE)
#undef YD_GATED_DECLARE

private:
    struct Life;
    // Holds the plug-in's object alive while a call is in it; false once it is retired.
    class InCallGuard;

    // Lets the call through, or refuses it (a stale write); `feature` for a ByFeature entry.
    bool Pass(Entry entry, const char* feature = nullptr);
    // A write without a ticket: a fault of the client on its thread (refused) or on a worker
    // (logged), or no ticket asked for.
    bool PassWithoutTicket(Entry entry, const char* feature);
    void Forwarded();
    // The reply of a call to a retired object, told to the listener.
    void ReplyGone(Entry entry);
    static void TapMessage(const char* message, int deviceIndex, void* user);

    template <typename T>
    struct Exactly
    {
        using Type = T;
    };
    // The generated forwarders: Crossing(entry, fn)(args...) and InPlace(entry, fn)(args...).
    template <typename R, typename... P>
    auto Crossing(Entry entry, R (IYdDeviceControl::*fn)(P...));
    template <typename R, typename... P>
    auto InPlace(Entry entry, R (IYdDeviceControl::*fn)(P...));
    // fn on the camera's thread for the client's thread, with copies of the arguments that are
    // handed back when it answered; failed when it did not. In place on other threads.
    template <typename R, typename... P>
    R Forward(Entry entry, R (IYdDeviceControl::*fn)(P...), typename Exactly<P>::Type... args);
    // call runs with the wrapped object, on the camera's thread when asked on the client's thread;
    // false when it was not made there or its wait was let go (then the calling thread's reply is
    // the gate's). call owns what it touches.
    bool Run(Entry entry, const char* feature, std::function<void(IYdDeviceControl*)> call);
    using ReadPictureFn = bool (IYdDeviceControl::*)(const char*, void*, quint32, quint32*);
    // A picture read into the caller's buffer.
    bool ReadPicture(Entry entry, ReadPictureFn fn, const char* name, void* buffer, quint32 capacity, quint32* size);

    IYdDeviceControl* m_inner;
    std::shared_ptr<Life> m_life;
    std::unique_ptr<YdBoundedCall> m_bound;
    int m_notMade = 0; // client thread only: reads not made since the camera last answered
    bool m_owned = true;
    QString m_key;
    // The identity, readable after the object went: read once, the name again at each read.
    int m_index = -1;
    int m_modelType = 0;
    bool m_virtual = false;
    std::mutex m_nameMutex;
    QString m_name;
    std::mutex m_messageMutex; // guards the client's message callback
    YdMessageCallback m_messageFn = nullptr;
    void* m_messageUser = nullptr;
};
