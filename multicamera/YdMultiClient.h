#pragma once

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>

#include "ClientMoreMenu.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomMultiSquare.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"
#include "YdWorkerChain.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdMultiCameraManger;
class YdMultiRenderWidget;

// The multi-camera window: up to nine logged-in cameras in the monitoring grid, its own camera
// management, and the hand-over with the main window (which hides itself while this one shows).
class YdMultiClient : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    typedef TVNCustomMultiSquare::CeilIndex CeilIndex;

    enum MenuAction
    {
        MENU_ACTION_ENGLISH = ClientMoreMenu::English,
        MENU_ACTION_CHINESE = ClientMoreMenu::Chinese,
        MENU_ACTION_USER_MANUAL = ClientMoreMenu::UserManual,
        MENU_ACTION_SYSTEM_SETTINGS = ClientMoreMenu::SystemSettings,
        MENU_ACTION_ABOUT = ClientMoreMenu::About,
    };

    explicit YdMultiClient(QWidget* parent = nullptr);
    ~YdMultiClient() override;

    // Before every showing: placement from the stored bindings, frame rates, callbacks.
    void ResetWindowDivision();
    void SetCurrentCameraID(int nCameraID);
    // After the first showing of the process: automatic login of the bound cameras when the
    // settings ask for it.
    void StartupRunMonitor();
    int GetReturnCameraID() const { return m_returnCameraId; }
    // Its close is under way: the hand-over back to the main window runs inside it, and the
    // window hides only after it. A show meanwhile would be lost (SigCloseDone follows).
    bool IsClosing() const { return m_closingNow; }

    // Asks a running worker to end, then adjusts every logged-in camera's image transfer to the
    // shown ones once that one has ended (on the worker's thread: nothing here waits for it).
    // With a text, the worker's loading window shows it until the worker (or one that replaces it)
    // ends.
    QFuture<void>& StartExecCameraRunStateProc(const QList<int>& shown, const QString& loadingText = QString());
    // The last started worker (finished when none runs).
    QFuture<void> RunStateFuture() const { return m_runStateFuture; }
    // A worker was started and has not been stopped and joined yet (it may have run to its end).
    bool IsRunStateWorkerAlive() const { return m_runState.Alive(); }
    // Before a camera's control object goes: asks a running worker to end and gives it a short
    // time to (it looks at the ask between its camera calls). One the camera holds goes on over
    // the closed object (which stays valid) and ends on its own.
    void CancelRunStateWorker();
    // How long CancelRunStateWorker gives the worker.
    static constexpr int kCancelWaitMs = 1000;
    void GetCameraRuntimeInfo(int nCameraID, DEVICE_RUNTIME_INFO* pInfo);

    // The main window's dialogs (this library cannot link them).

    static void OnCameraDisconnectCallBack(int nEvent, int nCameraID, void* pUser);
    // The process-wide start-up flag, consumed by the first StartupRunMonitor (tests).
    static void ResetStartupFlag();

    YdMultiRenderWidget* Grid() const { return m_grid; }
    YdMultiCameraManger* CameraManager() const { return m_cameraManager; }
    TVNCustomPushButton* CameraManagementButton() const { return m_mgrButton; }
    TVNCustomMenu* MoreMenu() const { return m_moreMenu; }
    // The notice of failed automatic logins while it is up; null otherwise.
    TVNCustomMessageBox* LoginFailureNotice() const { return m_failureNotice.data(); }
    QAction* FindMenuAction(int data) const;

signals:
    void SigCameraExceptionDisconnect(int nDevID);
    void SigCloseMultiClient();
    // The close that SigCloseMultiClient began is over: the window is hidden.
    void SigCloseDone();
    void SigLogout(int nCameraID);

public slots:
    void OnMenuActionTriggered(QAction* pAction);
    void OnSigToolBarBtnClicked(int nIndex);
    void OnSigLogin(int nDevID);
    void OnSigLogout(int nDevID);
    void OnCameraExceptionDisconnect(int nDevID);
    void OnEditCameraID(int nCameraID);
    void OnLoginCamera(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo);
    void OnLogoutCamera(int nCameraID);
    // Shown in the camera's bound cell at once and said in the notice of failed logins (at
    // start-up once every bound camera was tried).
    void OnAutoLoginFailed(const AUTO_LOGIN_FAILURE& failure);
    void OnAutoLoginDone();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Init();
    bool InitMembers();
    bool InitMoreMenu();
    bool InitToolBar();
    bool InitCentralWidget();
    bool InitConnections();
    void InitLook();
    void InitGeometry();
    void ReleaseMenus();
    void Retranslate();
    void RefreshLanguageChecked();
    void SetLanguageChecked(int data);
    void ApplyTranslators();
    void RestoreFullImageTransfer();

    static void ExecCameraRunStateProc(QList<int> shown, const std::atomic<bool>& cancel);
    // Full-size frames again from every camera, once (the monitor's close asked for it).
    static void RestoreFullFramesIfDue(std::atomic<bool>& due);
    // Waits for the worker with events flowing, in an event loop that ends with it; its loading
    // window holds the user meanwhile (and past its bound lets a close end the client). A wait
    // made while one is under way returns at once: the outer one goes on when the work ends.
    void AwaitRunStateWorker();
    QMap<CeilIndex, int> BuildCellCameraMap() const;
    // The stored bindings of the cells the saved layout has.
    static QMap<QPair<int, int>, QString> LayoutBindings();
    // Bindings of the shown cells plus the cells kept for bound cameras that are not logged in.
    void SaveCellBindings(const QMap<CeilIndex, int>& cells, const QMap<CeilIndex, QString>& absent);
    // Bound cameras logged in while Camera Management was open take their free cells; true when
    // one did.
    bool PlaceBoundCameras();
    QList<int> ShownCameras() const;
    // Bound cameras that are not logged in, by name, in their free cells (with why, when their
    // automatic login failed).
    void ShowAbsentCameras();
    static QString FailureText(const AUTO_LOGIN_FAILURE& failure);
    // The failures not yet said join the notice; it asks for no answer, so nothing waits on it.
    void SayLoginFailures();
    // (Re)builds the notice from the failures it says, in the current language, where it stood.
    void ShowFailureNotice();
    QString FailureLine(const AUTO_LOGIN_FAILURE& failure) const;
    void CloseTowards(int nCameraID);

    bool m_returnSettled = false;
    bool m_awaitingRunState = false;
    bool m_editRequested = false;
    bool m_closingNow = false;
    int m_returnCameraId = -1;
    YdMultiRenderWidget* m_grid = nullptr;
    YdMultiCameraManger* m_cameraManager = nullptr;
    TVNCustomPushButton* m_moreMenuBtn = nullptr;
    TVNCustomMenu* m_moreMenu = nullptr;
    TVNCustomMenu* m_langMenu = nullptr;
    QActionGroup* m_actionGroup = nullptr;
    QAction* m_actEnglish = nullptr;
    QAction* m_actChinese = nullptr;
    QAction* m_actUserManual = nullptr;
    QAction* m_actSystemSettings = nullptr;
    QAction* m_actAbout = nullptr;
    QFuture<void> m_runStateFuture;
    // The worker's own threads, each joined by the next one or handed over when the window goes,
    // so that the race checker can follow what it hands over (a pool task it cannot).
    YdWorkerChain m_runState;
    // The monitor's close gave the cameras their full frames back and no worker run did it yet.
    const std::shared_ptr<std::atomic<bool>> m_fullFramesDue = std::make_shared<std::atomic<bool>>(false);
    QButtonGroup* m_toolButtonGroup = nullptr;
    TVNCustomPushButton* m_mgrButton = nullptr;
    // Failed automatic logins by camera key, until the camera is logged in.
    QMap<QString, AUTO_LOGIN_FAILURE> m_loginFailures;
    QList<AUTO_LOGIN_FAILURE> m_unsaidFailures;
    bool m_sayingFailures = false;
    // The start-up's automatic login runs: its failures are said together when it is over.
    bool m_startupRound = false;
    QPointer<TVNCustomMessageBox> m_failureNotice;
    QList<AUTO_LOGIN_FAILURE> m_noticeFailures;
    int m_mainWindowCameraId = -1;
};
