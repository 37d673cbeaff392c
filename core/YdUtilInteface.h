#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "YdBranchConditionInfo.h"
#include "YdControlTypes.h"
#include "YdUtilDefine.h"

class QObject;
class QWidget;
class IYdToolBoxInterface;
class IYdParseUIXmlInterface;
class IYdParamPageRefresh;
class IYdResultDisplayCarry;
class YdCamSettingInterface;
class YdBaseImageInterface;
class WKTPluginInterface;

// Process-wide run state shared by the client's windows, the role rules, the plug-in accessors,
// the translators and a few text helpers. GUI thread unless a function says otherwise.
class YdUtilInteface
{
public:
    // --- run state -------------------------------------------------------------------------
    // Current camera and multi-camera flag: any thread.
    static int GetCurrentCameraIndex();
    static void SetCurrentCameraIndex(int cameraIndex);
    static int IsMultiCameraMode();
    static void SetMultiCameraMode(int multi);

    static int GetCurrentModuleID();
    // Announces a change on the bus first, then selects the module on the current camera.
    static void SetCurrentModuleID(int moduleId);

    static int GetRunMode();
    static void SetRunMode(int mode);

    static int GetRenderMode();
    static void SetRenderMode(int mode, bool switchCamera);
    static int SaveRenderMode();
    static void RestoreRenderMode();

    static int GetViewState();
    static void SetViewState(int state);

    static int GetWindowDivision();
    static void SetWindowDivision(int division);
    static int GetCurrentDeviceModelType();
    static void SetCurrentDeviceModelType(int modelType);
    static QWidget* GetMainWindow();
    static void SetMainWindow(QWidget* mainWindow);

    static void SetCurrentSchemeModified(bool modified);

    // Any thread. Reading an unknown camera adds it with both flags false.
    static CAMERA_RUN_STATE GetCameraRunState(int cameraIndex);
    static void SetCameraRunState(int cameraIndex, const CAMERA_RUN_STATE& state);

    static BranchConditionMap* GetBranchConditionMap();
    static void SetBranchConditionMap(const BranchConditionMap& conditions);

    static void ReleaseGlobalResources();

    // --- roles and rights (camera index -1 = current camera) ---------------------------------
    static USER_ROLE GetLoginRole(int cameraIndex = -1);
    static QString GetRoleName(int role);
    static QString GetRoleEnableFeatureName(int role);
    static QList<USER_ROLE> GetSwitchableRoles(int cameraIndex = -1);
    static bool IsFunctionAllowed(int authority, int cameraIndex = -1);
    static void GetEditPermissions(bool* cameraParameters, bool* baseImage, bool* tools, bool* output,
                                   int cameraIndex = -1);
    static bool IsPasswordValid(const QString& password);

    // --- plug-in accessors: null when the plug-in or its interface is missing (tried again at
    // the next call) ---------------------------------------------------------------------------
    static IYdToolBoxInterface* GetToolBoxInterface();
    static IYdParseUIXmlInterface* GetParseUIXmlInterface();
    // The client's own interfaces beside those two (null for a plug-in built without them).
    static IYdResultDisplayCarry* GetResultDisplayCarry();
    static IYdParamPageRefresh* GetParamPageRefresh();
    static YdCamSettingInterface* GetCamSettingInterface();
    static YdBaseImageInterface* GetBaseImageInterface();
    static WKTPluginInterface* GetWKTPluginInterface();
    // Path of the virtual-camera plug-in (without the platform's prefix and suffix).
    static QString GetWKTPluginPath();
    // Root object of the plug-in at path; with an interface id the file's metadata must declare
    // it, otherwise the library is not loaded at all. The module stays loaded.
    static QObject* LoadPluginInstance(const QString& path, const char* iid = nullptr);

    // --- translators -------------------------------------------------------------------------
    static void LoadTranslators();
    static void RemoveTranslators();

    // --- text helpers ------------------------------------------------------------------------
    static QString ParseSubscriptionData(const QJsonObject& subscription);
    static QString MakeRichTextSpan(const QString& text, const QString& colour, int pixelSize);

    // Role passwords exchanged with the camera: AES-256-ECB, space padded, lower-case hex.
    // Any thread.
    static QString EncryptString(const QString& plain);
    static QString DecryptString(const QString& hex);
};
