/*
 * Holds the client's process-wide state: run and view values in statics, per-camera run states
 * behind a mutex, lazily loaded plug-in interfaces cached per plug-in, and the translators. It
 * also holds helpers for roles, rights, passwords and string encryption. The setters for module,
 * render mode and view state broadcast a change through YdListenManager only when the value
 * differs. Role and permission queries go to the camera found through YdControlManager and fall
 * back to fixed answers when there is none.
 */
#include "YdUtilInteface.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonValue>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <cmath>

#include <openssl/crypto.h>

#include "IYdDeviceControl.h"
#include "IYdParamPageRefresh.h"
#include "IYdParseUIXmlInterface.h"
#include "IYdResultDisplayCarry.h"
#include "IYdToolBoxInterface.h"
#include "QEB_Crypto.h"
#include "YdCoreLog.h"
#include "WKTPluginInterface.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdPluginPath.h"
#include "YdSharedConstants.h"

namespace {

// Read by YdControlManager::GetDevice on worker threads.
std::atomic<int> s_currentCameraIndex{-1};
std::atomic<int> s_multiCameraMode{0};

// Also read by the mask overlay and the result painter on the plug-in's callback threads.
std::atomic<int> s_currentModuleId{MODULE_ID_NONE};
std::atomic<int> s_runMode{RUN_MODE_STOP};
int s_renderMode = RENDER_MODE_CAMERA;
// The value RestoreRenderMode goes back to; only SaveRenderMode sets it.
int s_savedRenderMode = RENDER_MODE_CAMERA;
std::atomic<int> s_viewState{VIEW_STATE_RUN};
int s_windowDivision = 0;
int s_deviceModelType = 0;
// Set by SetMainWindow and never deleted here.
QWidget* s_mainWindow = nullptr;

BranchConditionMap& branchConditions()
{
    // Allocated once and never freed, so the map stays usable during the program's exit.
    static BranchConditionMap* s_map = new BranchConditionMap;
    return *s_map;
}

// Written by the login worker and callback threads, read on the GUI thread.
std::mutex& runStateMutex()
{
    // Guards runStates(); both run-state accessors below lock it for every access.
    static std::mutex s_mutex;
    return s_mutex;
}
QMap<int, CAMERA_RUN_STATE>& runStates()
{
    static QMap<int, CAMERA_RUN_STATE>* s_map = new QMap<int, CAMERA_RUN_STATE>;
    return *s_map;
}

// Null when there is no manager as well as when it has no device, so callers need only one null
// check.
IYdDeviceControl* device(int cameraIndex)
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(cameraIndex) : nullptr;
}


// One cached interface pointer per plug-in; a miss is tried again at the next call.
template <typename Interface>
Interface* loadInterface(std::atomic<Interface*>& cache, std::mutex& mutex, const QString& path,
                         const char* iid, std::atomic<QObject*>* rootCache = nullptr)
{
    // The lock-free load serves the common hit. The second load, under the mutex, stops two first
    // callers from both loading the plug-in.
    if (Interface* known = cache.load())
        return known;
    std::lock_guard<std::mutex> lock(mutex);
    if (Interface* known = cache.load())
        return known;
    Interface* found = nullptr;
    // qt_metacast with the iid returns the interface part of the root object, or null when the
    // plug-in does not implement it.
    if (QObject* root = YdUtilInteface::LoadPluginInstance(path, iid)) {
        found = static_cast<Interface*>(root->qt_metacast(iid));
        // The root is stored only on success, so GetResultDisplayCarry and GetParamPageRefresh can
        // ask it for further interfaces.
        if (found != nullptr && rootCache != nullptr)
            rootCache->store(root);
    }
    // A null result is stored too; it leaves the cache empty, so the next call tries the load
    // again.
    cache.store(found);
    return found;
}

// Each plug-in has its own cache and mutex, so loading one never waits on another.
std::atomic<IYdToolBoxInterface*> s_toolBox{nullptr};
std::atomic<IYdParseUIXmlInterface*> s_parseUIXml{nullptr};
// the roots of those two, asked for the client's own interfaces beside the published ones
std::atomic<QObject*> s_toolBoxRoot{nullptr};
std::atomic<QObject*> s_parseUIXmlRoot{nullptr};
std::atomic<YdCamSettingInterface*> s_camSetting{nullptr};
std::atomic<YdBaseImageInterface*> s_baseImage{nullptr};
std::atomic<WKTPluginInterface*> s_wktPlugin{nullptr};
std::mutex s_toolBoxMutex, s_parseUIXmlMutex, s_camSettingMutex, s_baseImageMutex, s_wktPluginMutex;

const char* const kTranslationFiles[] = {
    "./translation/Client_zh_CN.qm",      "./translation/Wendal_zh_CN.qm",
    "./translation/Pluvik_zh_CN.qm",      "./translation/ydbaseimagesetting_zh.qm",
    "./translation/ydcamsetting_zh.qm",   "./translation/ydcontrol_zh.qm",
    "./translation/ydiosetting_zh.qm",
    "./translation/ydparseuixml_zh.qm",   "./translation/ydtoolbox_zh.qm",
    "./translation/qt_zh_CN.qm",
};
constexpr int kTranslatorCount = int(sizeof(kTranslationFiles) / sizeof(kTranslationFiles[0]));

QTranslator** translators()
{
    // Never deleted: they may still be installed when the application object goes away.
    static QTranslator** s_translators = [] {
        // One translator per file, matched by index to kTranslationFiles.
        auto** list = new QTranslator*[kTranslatorCount];
        for (int i = 0; i < kTranslatorCount; ++i)
            list[i] = new QTranslator;
        return list;
    }();
    return s_translators;
}

void secureZero(QByteArray& bytes)
{
    // OPENSSL_cleanse overwrites the bytes in a way the compiler does not remove as a dead store.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

// AES-256-ECB over whole 16-byte blocks under the shared role-password key.
bool cipherBlocks(const QByteArray& in, bool encrypt, QByteArray* out)
{
    // Emptied first, so empty input gives an empty output and true without touching the cipher.
    out->clear();
    if (in.isEmpty())
        return true;
    // Each call makes its own handle and destroys it right after the cipher.
    QEB_CRYPTO_HANDLE handle = QEB_Crypto_CreateHandle();
    if (handle == nullptr)
        return false;
    QEB_CRYPTO_CIPHER_PARAM param;
    // Zeroed so that every field not set below is 0.
    memset(&param, 0, sizeof(param));
    param.nAlgorithm = 2;
    param.nMode = 2;
    param.nEncrypt = encrypt ? 1 : 0;
    // The key constant carries a terminating NUL, hence the minus one. The build fails if its
    // length differs from the key field.
    static_assert(sizeof(Yd::kStringCipherKey) - 1 == sizeof(param.key), "key size");
    memcpy(param.key, Yd::kStringCipherKey, sizeof(param.key));
    // The caller passes whole blocks, so the output needs exactly the input's size.
    out->resize(in.size());
    unsigned int written = 0;
    const int rc = QEB_Crypto_Cipher(handle, &param, reinterpret_cast<const unsigned char*>(in.constData()),
                                     unsigned(in.size()), reinterpret_cast<unsigned char*>(out->data()),
                                     unsigned(out->size()), &written);
    QEB_Crypto_DestroyHandle(handle);
    // The key copy is wiped once the handle is gone.
    OPENSSL_cleanse(param.key, sizeof(param.key));
    // A short write also counts as failure, and any partial output is wiped before it is dropped.
    if (rc != 0 || int(written) != in.size()) {
        secureZero(*out);
        out->clear();
        YD_CORE_LOG(5, "YdUtilInteface::cipherBlocks", "cipher failed: %#x", unsigned(rc));
        return false;
    }
    return true;
}

} // namespace

// --- run state ---------------------------------------------------------------------------------

int YdUtilInteface::GetCurrentCameraIndex() { return s_currentCameraIndex.load(); }
void YdUtilInteface::SetCurrentCameraIndex(int cameraIndex) { s_currentCameraIndex.store(cameraIndex); }
int YdUtilInteface::IsMultiCameraMode() { return s_multiCameraMode.load(); }
void YdUtilInteface::SetMultiCameraMode(int multi) { s_multiCameraMode.store(multi); }

int YdUtilInteface::GetCurrentModuleID() { return s_currentModuleId; }

void YdUtilInteface::SetCurrentModuleID(int moduleId)
{
    // An equal value returns early, with no broadcast and no camera call.
    if (moduleId == s_currentModuleId)
        return;
    s_currentModuleId = moduleId;
    YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_MODULE_CHANGED, nullptr);
    // The broadcast has already gone out, but negative ids such as MODULE_ID_NONE and
    // MODULE_ID_SCHEME are never sent to the camera.
    if (moduleId < 0)
        return;
    if (IYdDeviceControl* camera = device(-1))
        camera->SetCurrentModule(moduleId);
}

int YdUtilInteface::GetRunMode() { return s_runMode; }
// No broadcast here, unlike the module, render and view setters.
void YdUtilInteface::SetRunMode(int mode) { s_runMode = mode; }

int YdUtilInteface::GetRenderMode() { return s_renderMode; }

void YdUtilInteface::SetRenderMode(int mode, bool switchCamera)
{
    if (mode == s_renderMode)
        return;
    s_renderMode = mode;
    // The message carries the address of switchCamera, a local of this call.
    YdListenManager::Instance()->Broadcast(YD_MSG_RENDER_MODE_CHANGED, &switchCamera);
}

int YdUtilInteface::SaveRenderMode()
{
    // Overwrites any earlier save: saves do not nest.
    s_savedRenderMode = s_renderMode;
    return s_savedRenderMode;
}

void YdUtilInteface::RestoreRenderMode()
{
    // Nothing is broadcast when the current mode already equals the saved one.
    if (s_savedRenderMode == s_renderMode)
        return;
    s_renderMode = s_savedRenderMode;
    // A restore always asks the listeners to switch camera.
    bool switchCamera = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_RENDER_MODE_CHANGED, &switchCamera);
}

int YdUtilInteface::GetViewState() { return s_viewState; }

void YdUtilInteface::SetViewState(int state)
{
    if (state == s_viewState)
        return;
    s_viewState = state;
    YdListenManager::Instance()->Broadcast(YD_MSG_VIEW_STATE_CHANGED, nullptr);
}

int YdUtilInteface::GetWindowDivision() { return s_windowDivision; }
void YdUtilInteface::SetWindowDivision(int division) { s_windowDivision = division; }
int YdUtilInteface::GetCurrentDeviceModelType() { return s_deviceModelType; }
void YdUtilInteface::SetCurrentDeviceModelType(int modelType) { s_deviceModelType = modelType; }
QWidget* YdUtilInteface::GetMainWindow() { return s_mainWindow; }
void YdUtilInteface::SetMainWindow(QWidget* mainWindow) { s_mainWindow = mainWindow; }

void YdUtilInteface::SetCurrentSchemeModified(bool modified)
{
    // Forwarded to the current camera's device; nothing happens when there is none.
    if (IYdDeviceControl* camera = device(-1))
        camera->SetSchemeModified(modified);
}

CAMERA_RUN_STATE YdUtilInteface::GetCameraRunState(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(runStateMutex());
    return runStates()[cameraIndex]; // inserts a cleared entry for a new camera
}

void YdUtilInteface::SetCameraRunState(int cameraIndex, const CAMERA_RUN_STATE& state)
{
    std::lock_guard<std::mutex> lock(runStateMutex());
    // insert replaces any earlier state for the index.
    runStates().insert(cameraIndex, state);
}

BranchConditionMap* YdUtilInteface::GetBranchConditionMap() { return &branchConditions(); }
// Assigns into the one map in place, so a pointer returned by GetBranchConditionMap stays valid.
void YdUtilInteface::SetBranchConditionMap(const BranchConditionMap& conditions) { branchConditions() = conditions; }

void YdUtilInteface::ReleaseGlobalResources() {}

// --- roles and rights ----------------------------------------------------------------------------

USER_ROLE YdUtilInteface::GetLoginRole(int cameraIndex)
{
    IYdDeviceControl* camera = device(cameraIndex);
    // No camera, or a name that matches none of the four role names, is taken as Admin.
    if (camera == nullptr)
        return USER_ROLE_ADMIN;
    const QString name = camera->GetLoginRoleName();
    // Compares against the names from GetRoleName; for the name "Maintain" the loop stops at role
    // 3.
    for (int role = USER_ROLE_ADMIN; role <= USER_ROLE_OPERATOR; ++role) {
        if (name == GetRoleName(role))
            return static_cast<USER_ROLE>(role);
    }
    return USER_ROLE_ADMIN;
}

QString YdUtilInteface::GetRoleName(int role)
{
    switch (role) {
    case USER_ROLE_ADMIN: return QStringLiteral("Admin");
    case USER_ROLE_TECHNICIAN: return QStringLiteral("Technician");
    case USER_ROLE_MAINTAIN: return QStringLiteral("Maintain");
    case USER_ROLE_OPERATOR: return QStringLiteral("Operator");
    default: return QString();
    }
}

// Admin has no enable feature, so it maps to an empty name like unknown roles.
QString YdUtilInteface::GetRoleEnableFeatureName(int role)
{
    switch (role) {
    case USER_ROLE_TECHNICIAN: return QStringLiteral("OtDeviceTechnicianEnable");
    case USER_ROLE_MAINTAIN: return QStringLiteral("OtDeviceMaintainEnable");
    case USER_ROLE_OPERATOR: return QStringLiteral("OtDeviceOperatorEnable");
    default: return QString();
    }
}

QList<USER_ROLE> YdUtilInteface::GetSwitchableRoles(int cameraIndex)
{
    QList<USER_ROLE> roles;
    IYdDeviceControl* camera = device(cameraIndex);
    // No camera gives an empty list.
    if (camera == nullptr)
        return roles;
    const USER_ROLE current = GetLoginRole(cameraIndex);
    for (int role = USER_ROLE_ADMIN; role <= USER_ROLE_OPERATOR; ++role) {
        // The role logged in now is never offered.
        if (role == current)
            continue;
        // Admin is offered whenever it is not current. The other roles need their enable feature
        // read as true, and a failed read skips the role.
        if (role != USER_ROLE_ADMIN) {
            bool enabled = false;
            const QByteArray feature = GetRoleEnableFeatureName(role).toLatin1();
            if (!camera->GetBoolValue(feature.constData(), &enabled, true) || !enabled)
                continue;
        }
        roles.append(static_cast<USER_ROLE>(role));
    }
    return roles;
}

bool YdUtilInteface::IsFunctionAllowed(int authority, int cameraIndex)
{
    IYdDeviceControl* camera = device(cameraIndex);
    // No camera: no authority is allowed.
    if (camera == nullptr)
        return false;
    // Whole parts only: "11,2" does not allow 1.
    const QStringList parts = camera->GetPermissionList().split(QLatin1Char(','));
    // Parts are not trimmed: for "1, 2", 1 matches and 2 does not, because the second part is "
    // 2".
    return parts.contains(QString::number(authority));
}

void YdUtilInteface::GetEditPermissions(bool* cameraParameters, bool* baseImage, bool* tools, bool* output,
                                        int cameraIndex)
{
    // Order: camera parameters, base image, tools, output, matching targets below.
    bool allowed[4] = {false, false, false, false};
    // Admin gets all four, Technician one per listed authority, and every other role none.
    switch (GetLoginRole(cameraIndex)) {
    case USER_ROLE_ADMIN:
        allowed[0] = allowed[1] = allowed[2] = allowed[3] = true;
        break;
    case USER_ROLE_TECHNICIAN:
        allowed[0] = IsFunctionAllowed(TECH_AUTHORITY_CAMERA_PARAMETERS, cameraIndex);
        allowed[1] = IsFunctionAllowed(TECH_AUTHORITY_BASE_IMAGE, cameraIndex);
        allowed[2] = IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, cameraIndex);
        allowed[3] = IsFunctionAllowed(TECH_AUTHORITY_OUTPUT_SETTINGS, cameraIndex);
        break;
    default:
        break;
    }
    // Tools and output also need an admin session on the camera, whatever the role; with no camera
    // they are cleared too.
    IYdDeviceControl* camera = device(cameraIndex);
    if (camera == nullptr || !camera->IsAdminSession())
        allowed[2] = allowed[3] = false;
    // Null out-pointers are skipped, so a caller can ask for only some of the four.
    bool* targets[4] = {cameraParameters, baseImage, tools, output};
    for (int i = 0; i < 4; ++i) {
        if (targets[i] != nullptr)
            *targets[i] = allowed[i];
    }
}

bool YdUtilInteface::IsPasswordValid(const QString& password)
{
    // Needs at least 6 characters from at least two of the four classes: "abc123" passes (lower
    // case and digit), "abcdef" fails.
    if (password.length() < 6)
        return false;
    // Compiled once on first use. Each class counts once however often it appears.
    static const QRegularExpression classes[] = {
        QRegularExpression(QStringLiteral("[0-9]")),
        QRegularExpression(QStringLiteral("[a-z]")),
        QRegularExpression(QStringLiteral("[A-Z]")),
        QRegularExpression(QStringLiteral("[$@$!%*#_~?&]")),
    };
    int found = 0;
    for (const QRegularExpression& re : classes) {
        if (password.contains(re))
            ++found;
    }
    return found >= 2;
}

// --- plug-in accessors ---------------------------------------------------------------------------

QObject* YdUtilInteface::LoadPluginInstance(const QString& path, const char* iid)
{
    // With an iid the load goes through Yd::LoadPluginFile. Without one, a plain QPluginLoader is
    // used and its error is logged.
    if (iid != nullptr)
        return Yd::LoadPluginFile(path, iid);
    QPluginLoader loader(path);
    QObject* root = loader.instance();
    if (root == nullptr)
        YD_CORE_LOG(3, "YdUtilInteface::LoadPluginInstance", "%s", loader.errorString().toUtf8().constData());
    return root;
}

IYdToolBoxInterface* YdUtilInteface::GetToolBoxInterface()
{
    // Passes the root cache so GetResultDisplayCarry can reuse the same root object.
    return loadInterface(s_toolBox, s_toolBoxMutex, Yd::PluginFilePath(QStringLiteral("YdToolBox")),
                         IYdToolBoxInterface_iid, &s_toolBoxRoot);
}

IYdResultDisplayCarry* YdUtilInteface::GetResultDisplayCarry()
{
    // Loads the tool box first so its root is cached; null when that load failed.
    if (GetToolBoxInterface() == nullptr)
        return nullptr;
    // qobject_cast yields null when the root does not implement the carry interface.
    return qobject_cast<IYdResultDisplayCarry*>(s_toolBoxRoot.load());
}

IYdParseUIXmlInterface* YdUtilInteface::GetParseUIXmlInterface()
{
    return loadInterface(s_parseUIXml, s_parseUIXmlMutex, Yd::PluginFilePath(QStringLiteral("YdParseUIXml")),
                         IYdParseUIXmlInterface_iid, &s_parseUIXmlRoot);
}

IYdParamPageRefresh* YdUtilInteface::GetParamPageRefresh()
{
    if (GetParseUIXmlInterface() == nullptr)
        return nullptr;
    // Same pattern as the carry: null unless the parse plug-in's root also implements the refresh
    // interface.
    return qobject_cast<IYdParamPageRefresh*>(s_parseUIXmlRoot.load());
}

YdCamSettingInterface* YdUtilInteface::GetCamSettingInterface()
{
    return loadInterface(s_camSetting, s_camSettingMutex, Yd::PluginFilePath(QStringLiteral("YdCamSetting")),
                         YdCamSettingInterface_iid);
}

YdBaseImageInterface* YdUtilInteface::GetBaseImageInterface()
{
    return loadInterface(s_baseImage, s_baseImageMutex,
                         Yd::PluginFilePath(QStringLiteral("YdBaseImageSetting")), YdBaseImageInterface_iid);
}

QString YdUtilInteface::GetWKTPluginPath()
{
    // An unset WKTAppPlugin gives an empty root, and the path then starts at the platform
    // subfolder.
    const QString root = qEnvironmentVariable("WKTAppPlugin");
    return QDir::toNativeSeparators(root + QStringLiteral("/" YD_WKT_PLATFORM_SUBDIR) +
                                    QStringLiteral("/WKTPlugin"));
}

WKTPluginInterface* YdUtilInteface::GetWKTPluginInterface()
{
    return loadInterface(s_wktPlugin, s_wktPluginMutex, GetWKTPluginPath(), WKTPluginInterface_iid);
}

// --- translators ---------------------------------------------------------------------------------

void YdUtilInteface::LoadTranslators()
{
    QTranslator** list = translators();
    // Exact file names relative to the working folder: no suffix or delimiter guessing.
    const QString none(QLatin1String(""));
    for (int i = 0; i < kTranslatorCount; ++i) {
        // A file that fails to load is not installed. Qt searches the translator installed last
        // first, so a later file wins on a text both contain.
        if (list[i]->load(QString::fromLatin1(kTranslationFiles[i]), none, none, none))
            QCoreApplication::installTranslator(list[i]);
    }
}

void YdUtilInteface::RemoveTranslators()
{
    QTranslator** list = translators();
    // Removes every translator, including any never installed; removing one of those has no
    // effect.
    for (int i = 0; i < kTranslatorCount; ++i)
        QCoreApplication::removeTranslator(list[i]);
}

// --- text helpers --------------------------------------------------------------------------------

QString YdUtilInteface::ParseSubscriptionData(const QJsonObject& subscription)
{
    static const char* const kFunction = "YdUtilInteface::ParseSubscriptionData";
    // Each failed check logs and returns an empty string, the same result for every failure.
    if (subscription.isEmpty()) {
        YD_CORE_LOG(5, kFunction, "Subscription data is empty.");
        return QString();
    }
    const QJsonValue status = subscription.value(QStringLiteral("status"));
    if (!status.isString() || status.toString() != QLatin1String("Success")) {
        YD_CORE_LOG(5, kFunction, "Subscription data status is not success.");
        return QString();
    }
    const QJsonValue data = subscription.value(QStringLiteral("data"));
    if (!data.isObject()) {
        YD_CORE_LOG(5, kFunction, "Parsing subscription data failed.");
        return QString();
    }
    const QJsonObject fields = data.toObject();
    const QJsonValue idValue = fields.value(QStringLiteral("PubModuleID"));
    int moduleId = 0;
    // Only a whole number within int range is used, otherwise 0 is shown: 3.0 gives 3, while 3.5
    // or 1e12 gives 0.
    if (idValue.isDouble()) {
        const double d = idValue.toDouble();
        if (std::floor(d) == d && d >= double(INT_MIN) && d <= double(INT_MAX))
            moduleId = int(d);
    }
    // Builds "<id> <module>.<param>", for example "3 Blob.Area"; a missing name becomes empty.
    return QStringLiteral("%1 %2.%3")
        .arg(QString::number(moduleId), fields.value(QStringLiteral("PubModuleName")).toString(),
             fields.value(QStringLiteral("PubParamName")).toString());
}

QString YdUtilInteface::MakeRichTextSpan(const QString& text, const QString& colour, int pixelSize)
{
    // One pass, so a "%" in the text is never taken for a placeholder.
    return QStringLiteral("<span style=\" color:%1; font-size:%2px;font-family:%4\">%3</span>")
        .arg(colour, QString::number(pixelSize), text, QStringLiteral("Microsoft YaHei"));
}

QString YdUtilInteface::EncryptString(const QString& plain)
{
    QByteArray bytes = plain.toUtf8();
    // Pads to whole 16-byte blocks: 5 bytes become 20 and are cut to 16, 16 bytes become 31 and
    // are cut to 16, and empty stays empty.
    bytes.append(15, ' ');
    bytes.truncate(bytes.size() / 16 * 16);
    QByteArray cipher;
    const bool ok = cipherBlocks(bytes, true, &cipher);
    // The plain bytes are wiped whether or not the cipher succeeded.
    secureZero(bytes);
    if (!ok)
        return QString();
    // Two hex characters per byte: one block gives 32 characters, and empty input gives an empty
    // string.
    return QString::fromLatin1(cipher.toHex());
}

QString YdUtilInteface::DecryptString(const QString& hex)
{
    // Characters that are not hexadecimal digits are skipped. Pairs are taken from the start and
    // a partial block at the end is dropped (fromHex alone would pair an odd count from the end).
    QByteArray digits;
    digits.reserve(hex.size());
    for (const QChar c : hex) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            digits.append(char(u));
    }
    // 32 hex digits make one block: 70 digits keep 64, giving two blocks.
    digits.truncate(digits.size() / 32 * 32);
    QByteArray cipher = QByteArray::fromHex(digits);
    QByteArray plain;
    if (!cipherBlocks(cipher, false, &plain))
        return QString();
    // trimmed drops the space padding, and also any whitespace at either end of the original text.
    QByteArray trimmed = plain.trimmed();
    secureZero(plain);
    // The text ends at the first NUL byte, if there is one.
    const int zero = trimmed.indexOf('\0');
    const QString result = QString::fromUtf8(trimmed.constData(), zero < 0 ? trimmed.size() : zero);
    secureZero(trimmed);
    return result;
}
