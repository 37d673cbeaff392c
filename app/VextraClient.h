#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <functional>
#include <QString>
#include "IYdListen.h"
#include "ClientMoreMenu.h"
#include "OwnFile.h"
#include "TVNCustomMainWindow.h"
#include "YdBoundCamera.h"
#include "YdControlTypes.h"
#include "YdIOLineInfo.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QMenu;
class QTimer;
class QVBoxLayout;
class SchemeManagerWidget;
class TVNCustomComboBox;
class TVNCustomMenu;
class TVNCustomPushButton;
class TVNCustomTitleBar;
class IOSettings;
class IYdDeviceControl;
class QFont;
class YdAsyncOperateThread;
class YdCameraEnd;
class YdCentralWindow;
class YdIOSettingInterface;
class YdLabelEdit;
class YdLoginWindow;
class YdMultiClient;
class YdProgressWidget;

// The client's main window and hub: title bar with the camera combo, tool buttons and menus,
// the central window below it, and the windows it owns.
class VextraClient : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    // Ids of the tool buttons in their group.
    enum ToolButtonId {
        BtnProject = 0,
        BtnIOSettings = 1,
        BtnCommunication = 2,
        BtnCameraSettings = 3,
        BtnOperation = 4,
        BtnMonitoring = 5,
        BtnCameraManagement = 6,
        ToolButtonCount = 7
    };
    // Data of the menu actions in the action group.
    enum MenuActionId {
        ActEnglish = ClientMoreMenu::English,
        ActChinese = ClientMoreMenu::Chinese,
        ActUserManual = ClientMoreMenu::UserManual,
        ActSystemSettings = ClientMoreMenu::SystemSettings,
        ActAbout = ClientMoreMenu::About,
        ActChangePassword = 13,
        ActSwitchRole = 14,
        ActRoleManagement = 15
    };

    explicit VextraClient(QWidget* parent = nullptr);
    ~VextraClient() override;

    bool Init();
    // The first show: maximized on a desktop too small for the title bar's names.
    void ShowAtStart();
    // Damaged files found at start, said once over the first window (Init posts it, so it comes up
    // over the login dialog or the monitor, like the shared-data notice): the settings file (what
    // was kept aside and what was reset) and the log store.
    void ReportRepairsAtStart();
    // Data another client holds (this user's settings and remembered logins, the simulated
    // cameras' folder), said at start over the first window: this one writes none of it. Empty
    // when this client holds all it writes.
    static QString SharedDataNotice();
    void ReportSharedDataAtStart();
    // The client's own files it did not read (no regular file, a link not followed) or could not
    // write, with their reasons in the user's language; empty without notes.
    static QString OwnFileNotice(const QList<SysPort::OwnFile::Note>& notes);
    // Says the notes taken so far in one box over the window given.
    void ReportOwnFileNotes(QWidget* over);
    // A prompt raised while the login dialog is up (at start, at a login) waits until the dialog
    // has gone and shows over the main window; without the dialog it shows at the next turn of
    // the event loop.
    void SayWhenLoginGone(std::function<void()> prompt);

    // Title bar and role gating.
    void SetToolButtonsEnabled(bool on);
    void UpdateRoleIcon();
    // Fits the title bar into the window's width: the tool buttons' names whole, then closer
    // spacing, then the role button's icon alone, then the tool buttons' icons alone. A name
    // left out stays the button's tool tip; no name is ever cut.
    void FitTitleBar();

    // Menus, language and resource usage.
    void CheckLanguageAction(int data);
    void UpdateLanguageCheck();
    bool InitLanguage();
    void ShowModifyPasswordDlg(QWidget* parent);
    void SwitchUserRole(QWidget* parent, int cameraIndex);
    void GetCameraResUsage();
    void UpdateResUsageTexts();
    void UpdateResUsageVisible();
    QAction* FindMenuAction(int id) const;

    // Current camera.
    void ShowLoginWindow();
    void RefreshCameraCombo();
    void UpdateCameraComboText();
    // The page shown without a current camera says whether any camera is logged in.
    void UpdateEmptyHint();
    void ShowRunPage(bool restoreRenderMode, bool stopOnCamera);
    void TurnToSchemeEditWidget(bool fromCreate);
    bool SaveScheme(bool updateSchemeList);
    bool SaveSchemeFromEditor(bool updateSchemeList);
    QString CurrentSchemeName() const { return m_currentSchemeName; }
    YdLabelEdit* SchemeNameEdit() const { return m_schemeNameEdit; }
    YdProgressWidget* ProgressDialog() const { return m_progress; }

    // IO settings bridge.
    bool LoadIOSettingParams();
    bool RefreshIOSetting() { return LoadIOSettingParams(); }
    bool WriteIOSettingValue(int kind, const QString& feature, int value);
    const QList<IO_LINE_INFO>& IOLines() const { return m_ioLines; }
    YdIOSettingInterface* IOSettingPlugin() const { return m_ioSetting; }
    IOSettings* LastIOSettings() const { return m_lastIOSettings; }

    void Retranslate();
    void notify(int messageId, void* param) override;

    // Read access for the owner's checks.
    YdCentralWindow* CentralWindow() const { return m_central; }
    YdLoginWindow* LoginWindow() const { return m_loginWindow; }
    YdMultiClient* MultiClient() const { return m_multiClient; }
    TVNCustomComboBox* CameraCombo() const { return m_cameraCombo; }
    TVNCustomPushButton* ToolButton(int id) const;
    TVNCustomPushButton* RoleMenuButton() const { return m_roleMenuBtn; }
    TVNCustomMenu* RoleMenu() const { return m_roleMenu; }
    TVNCustomMenu* MoreMenu() const { return m_moreMenu; }
    TVNCustomPushButton* ResUsageMenuButton() const { return m_resMenuBtn; }
    TVNCustomMenu* ResUsageMenu() const { return m_resMenu; }
    QTimer* ResourceTimer() const { return m_resTimer; }
    QWidget* EditTitleWidget() const { return m_editTitleWidget; }
    QLabel* EmptyHint() const { return m_emptyHint; }
    bool IsClosing() const { return m_closing; }
    // The exit asked for from outside (OnStopRequested) is over: the window has closed.
    bool HasStopped() const { return m_stopped; }
    // The window closed with a camera not logged out: it did not answer in the ending's time.
    bool SkippedLogouts() const { return m_skippedLogouts; }
    // What is left of the ending's share for waiting (YdWorkerStop::kWaitLimitMs from its
    // beginning: the stop from outside or the confirmed Exit; the whole share before), less
    // reserveMs kept for what comes after the wait (the cameras' own end).
    int EndWaitLeftMs(int reserveMs = 0) const;
    // The loading window of the cameras' end ("Logging out all cameras...").
    static constexpr int kEndLoadingId = 4117;

public slots:
    void OnSigToolBarBtnClicked(int nIndex);
    void OnMenuActionTriggered(QAction* pAction);
    void OnApplicationStateChange(Qt::ApplicationState state);
    void OnDesktopResolutionChange();
    void OnSigLogin(int lDevID);
    void OnSigLogout(int lDevID);
    void OnBtnReturn();
    void OnSigEditVisible(bool bVisible);
    void OnBtnRename();
    void OnBtnSave();
    void OnBtnSaveAs();
    void OnSigCreateScheme();
    void OnSigEditScheme();
    void OnSigUpdateRunInfo();
    void OnSigRunScheme();
    void OnSigSwitchScheme(bool bIsNeedEdit);
    void OnSigAsyncProgress(qint64 nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);
    void OnCameraExceptionDisconnect(int nCameraID);
    void OnSchemeSwitching();
    void OnSchemeSwitched(bool bOK);
    void OnSigTestImageEnd();
    void OnSigIOSetting();
    void OnCameraComboChanged(int nIndex);
    void OnMultiCameraClicked();
    void OnMultiClientClosed();
    // The monitor's close is over: an opening asked for while it closed comes now.
    void OnMultiClientCloseDone();
    void OnUpdateScheme();
    void OnUpdateCommunication();
    void OnUpdateResUsageTimeOut();
    void OnMenuResUsageAboutToShow();
    void OnMenuResUsageAboutToHide();
    void OnSigLogOutCamera();
    void OnSigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo);
    void OnSaveScheme(bool bUpdateShemeList);
    void OnSigShowIOSettingsWidget(int nIndex);
    // Ctrl+C in the terminal or a kill: the window's Exit without its question. Open dialogs
    // are closed, every camera is logged out, the window closes and the event loop ends, so
    // the services are stopped and the settings written as after Exit. Once; repeats do nothing.
    void OnStopRequested();
    // A close while a loading window has waited past its bound on a camera that does not answer:
    // "Exit now?", and on Yes the end a stop makes (cut short where the camera still holds it).
    void AskExitWhileWaiting(QWidget* closed);

signals:
    void SigDisconnect(int nCameraID);
    void SigSchemeSwitching();
    void SigSchemeSwitched(bool bOK);
    void SigTestImageEnd();
    void SigIOSetting();
    void SigLogoutSuc(int nCameraID);
    // The window's close was accepted: the client ends (ClientStartup ends the event loop on it;
    // no other window closing ends it).
    void SigClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Steps of Init, each false on failure; virtual so a test can fail one.
    virtual bool InitMembers();
    virtual bool InitMenus();
    virtual bool InitTitleBar();
    virtual bool InitLayout();
    virtual bool InitConnections();
    void ReleaseMembers();

private:
    void ShowWaitingPrompts();
    QList<std::function<void()>> m_waitingPrompts;

    // Shared by the window's source files.
    static constexpr const char* kLogModule = "QX-Kavrin";
    static QString ClientIcon(const char* name);
    static IYdDeviceControl* CurrentDevice();
    static QFont ToolButtonFont();

    TVNCustomPushButton* AddTitleBarToolButton(TVNCustomTitleBar* titleBar, int spacing);
    void SetButtonIcons(TVNCustomPushButton* button, const char* normal, const char* pressed, const char* hover,
                        const char* disabled);
    void ApplyWindowGeometry();
    void SetCentralVisible(bool visible);
    void LoadIOSettingPlugin();
    // Binds the IO page's bridge to the camera (negative: the current one) and fills the page.
    bool InitIOSettingWidget(int cameraIndex = -1);
    // The end of the window's Exit: every camera put back and logged out, each on a thread of its
    // own (YdCameraEnd), then the window closes.
    void LogOutAllAndClose();
    // Every camera's end is over, or the end's time for them ran out: the window closes.
    void OnCamerasEnded();
    void ExitWithoutQuestion();
    void InitPluginsForDevice();
    void ResetPlugins();
    void RegisterDeviceCallbacks();
    void UpdateBranchConditions();
    void ApplyRunStatus(IYdDeviceControl* device);
    void TakeSchemeNameFromCamera();

    // Run and edit pages, saving and renaming.
    void FitSchemeNameLabel(const QString& text);
    // The title-bar editor shows a camera name as a person reads it (and fits its label).
    void ShowSchemeName(const QString& cameraName);
    void RetranslateSchemeName();
    // The editor's text as the camera name.
    QString EditedSchemeName() const;
    // Runs the operation on the camera worker under the progress window: its start call (if any)
    // too, so the GUI thread never waits in one of the operation's camera calls. True when it
    // ended with success.
    bool RunAsyncOperation(int type, std::function<bool(IYdDeviceControl*)> start = {});
    // Leaves the editing without saving: the camera loads the saved scheme again and every page
    // follows. False (and said) when it could not.
    bool DiscardSchemeEdits();
    bool AskSchemeName(const QString& name);
    QStringList SchemeNamesOnCamera();
    void ResumeCameraImageAfterSave();
    void RefuseSchemeName(const QString& message, const QString& restore);
    void CarryResultDisplay(const QString& from, const QString& to, bool keepSource);

    // IO settings bridge.
    bool ReadEnumOptions(const QString& feature, QMap<int, QString>* options, int* current);
    bool ReadIntRange(const QString& feature, QStringList* range, QString* current);
    bool SelectIOModule();
    // The camera the IO page was filled for (the current one while it never was); for a write,
    // null after telling the user when that camera is logged out.
    IYdDeviceControl* IODevice(bool forWrite);
    // IO Settings for the camera (negative: the current one), on its page.
    bool OpenIOSettings(int page, bool checkRole, int cameraIndex = -1);

    static void OnImageCallBack(const QString* path, QImage* image, const SOLUTION_RESULT* result, int flag);
    static void OnCameraDisconnectCallBack(int msgType, int deviceIndex, void* user);
    static void OnCameraMessageCallBack(const char* message, int deviceIndex, void* user);
    static void OnCamSettingCallBack(int action, void* data, void* user);
    static void OnIOSettingValueCallBack(int kind, QString feature, int value, void* user);
    // What the settings file's repair at the start changed, for the start's box; empty: nothing.
    QString SettingsRepairText();
    void ReportLogStoreRepair(QWidget* over);
    // The window the user is in: the modal dialog, else the login dialog when it is up, else the
    // active window, else the monitor when it is up, else this.
    QWidget* FrontWindow() const;
    // A setting the user changed could not be written: said once the action that changed it is
    // over, one box for the writes of one action.
    void OnSettingsWriteFailed();
    void ReportSettingsWriteFailure();
    bool m_settingsFailurePending = false;
    // A remembered login (a password remembered or forgotten) could not be written: said the
    // same way, so a password is never lost at the next start without a word.
    void OnLoginInfoWriteFailed();
    void ReportLoginInfoWriteFailure();
    bool m_loginInfoFailurePending = false;
    // A note on the client's own files came (any thread): said once what is under way is over.
    static void OnOwnFileNoted();
    bool m_fileNoticePending = false;
    // Once per failure spell of a camera's run-data export, wherever the user is.
    static void OnDataExportFailure(const QString& key, const QString& error);

    // The ending began (the first stop or the confirmed Exit): its waits share one limit.
    void BeginEnding();
    // Ends every open menu, list and dialog (a loading window excepted), innermost first, each as
    // its Cancel would and with its own ticket. They call no camera on the way (the end has shut
    // the windows out of them): what they changed on a camera is put back by the camera's own
    // end (YdCameraPutBack, YdCameraEnd).
    void EndOpenWindows();
    QDeadlineTimer m_endDeadline{QDeadlineTimer::Forever};
    bool m_closing = false;
    bool m_stopRequested = false;
    bool m_stopped = false;
    bool m_skippedLogouts = false;
    YdCameraEnd* m_cameraEnd = nullptr;
    bool m_camerasEnded = false;
    QString m_schemeNameAtMonitorEntry;
    // The monitor was asked for while its close was under way.
    bool m_monitorAfterClose = false;
    // Shown once: the monitor opened at start-up leaves the first showing to its close.
    bool m_everShown = false;
    // Whether the close is accepted, and what it does; closeEvent says the outcome.
    void HandleClose(QCloseEvent* event);

    TVNCustomPushButton* m_roleMenuBtn = nullptr;
    TVNCustomMenu* m_roleMenu = nullptr;
    QAction* m_actChangePassword = nullptr;
    QAction* m_actSwitchRole = nullptr;
    QAction* m_actRoleManagement = nullptr;

    TVNCustomPushButton* m_resMenuBtn = nullptr;
    TVNCustomMenu* m_resMenu = nullptr;
    TVNCustomPushButton* m_moreMenuBtn = nullptr;
    TVNCustomMenu* m_moreMenu = nullptr;
    TVNCustomMenu* m_langMenu = nullptr;
    QAction* m_actMemUsage = nullptr;
    QAction* m_actMmzUsage = nullptr;
    QAction* m_actCpuUsage = nullptr;

    QActionGroup* m_actionGroup = nullptr;
    QAction* m_actEnglish = nullptr;
    QAction* m_actChinese = nullptr;
    QAction* m_actUserManual = nullptr;
    QAction* m_actSystemSettings = nullptr;
    QAction* m_actAbout = nullptr;

    YdCentralWindow* m_central = nullptr;
    YdLoginWindow* m_loginWindow = nullptr;
    YdMultiClient* m_multiClient = nullptr;
    QVBoxLayout* m_centralLayout = nullptr;
    QLabel* m_emptyHint = nullptr;

    QWidget* m_editTitleWidget = nullptr;
    QHBoxLayout* m_editTitleLayout = nullptr;
    TVNCustomComboBox* m_cameraCombo = nullptr;
    QButtonGroup* m_toolButtonGroup = nullptr;
    TVNCustomPushButton* m_btnCameraManagement = nullptr;
    TVNCustomPushButton* m_btnProject = nullptr;
    TVNCustomPushButton* m_btnCommunication = nullptr;
    TVNCustomPushButton* m_btnCameraSettings = nullptr;
    TVNCustomPushButton* m_btnIOSettings = nullptr;
    TVNCustomPushButton* m_btnOperation = nullptr;
    TVNCustomPushButton* m_btnMonitoring = nullptr;
    TVNCustomPushButton* m_btnExitEdit = nullptr;
    YdLabelEdit* m_schemeNameEdit = nullptr;
    TVNCustomPushButton* m_btnRename = nullptr;
    TVNCustomPushButton* m_btnSave = nullptr;
    TVNCustomPushButton* m_btnSaveAs = nullptr;

    SchemeManagerWidget* m_schemeManager = nullptr;
    YdIOSettingInterface* m_ioSetting = nullptr;
    IOSettings* m_lastIOSettings = nullptr;
    QWidget* m_ioPageWidget = nullptr;
    // The camera the IO page was last filled for: what it reads and writes goes there.
    YdBoundCamera m_ioCamera = YdBoundCamera::Unbound();

    QString m_currentSchemeName;
    QString m_asyncEndText;  // text of the last camera operation's end
    QString m_nameToSave;
    // What ShowSchemeName last put into the editor, and for which camera name.
    QString m_shownSchemeName;
    QString m_shownCameraName;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_asyncThread = nullptr;
    QList<IO_LINE_INFO> m_ioLines;
    QString m_polarity;
    bool m_diSwitching = false;
    int m_ioLineCount = 0;

    QString m_memUsage = QStringLiteral("--");
    QString m_mmzUsage = QStringLiteral("--");
    QString m_cpuUsage = QStringLiteral("--");
    QTimer* m_resTimer = nullptr;

    QString m_roleText;
    QList<QPair<QSpacerItem*, int>> m_titleSpacings; // the tool zone's spacers and their full widths
    bool m_fittingTitleBar = false;
};
