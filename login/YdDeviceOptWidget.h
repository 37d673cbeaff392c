#pragma once

#include <functional>

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QElapsedTimer>
#include <QtGui/QFont>

#include "TVNCustomWidget.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"

class IYdDeviceControl;
class QAction;
class QTimer;
class QTreeWidgetItem;
class TVNCustomLabel;
class TVNCustomLineWidget;
class TVNCustomMenu;
class TVNCustomPushButton;
class YdDeviceInfoTree;
class YdDeviceTree;
class YdMultiLoginDlg;

// The camera list: the device tree, the information rows of the selected camera, a refresh
// timer and the per-camera context menu. Mode 0 sits in the login dialog, mode 1 in the camera
// manager of the multi-camera window.
class YdDeviceOptWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    enum Mode { ModeLoginDialog = 0, ModeMultiCamera = 1 };
    enum ActionData { ActLog = 6, ActEditIp = 7, ActStayTop = 8, ActAddRemote = 11, ActAddVirtual = 12 };
    enum InfoRow { RowNic, RowName, RowMac, RowIp, RowMask, RowGateway, RowMaker, RowModel, RowSerial,
                   RowVersion, RowCount };

    explicit YdDeviceOptWidget(int mode = ModeLoginDialog, QWidget* parent = nullptr);
    ~YdDeviceOptWidget() override;

    int GetCurrentCameraID() const { return m_currentCamera; }
    bool GetDeviceInfo(int nCameraID, QEB_STRUCT_DEVICE_INFO* out) const;
    QString GetCameraName(int nCameraID) const;
    bool GetNetworkInfo(uint nicIndex, QEB_NETWORK* out) const;
    void SelectCamera(int nCameraID);
    void RefreshDeviceList();
    void SetCameraItemState(int nCameraID, int state);
    void StartAutoRefresh();
    void StopAutoRefresh();
    // Fast refresh: 500 ms ticks for the window (serials logged in as they appear). Each login runs
    // on a worker of its own in the background, with no loading window, and ends in the event loop:
    // nothing on screen (a message box, another dialog) and no camera slow to answer holds up the
    // others. Once the window has run out, the cameras not found and those whose login has not come
    // back are said (SigAutoLoginFailed), and SigAutoLoginDone follows; a login that comes back
    // later is taken all the same (SigLogin).
    void SetAutoLoginList(const QStringList& serials, int timeWindowMs);
    // A camera of the list logged in again from its remembered password when it shows up again.
    void AddReconnectSerial(const QString& serial);
    void ClearReconnectList();
    QStringList ReconnectList() const { return m_reconnectList; }
    QStringList AutoLoginList() const { return m_autoLoginList; }
    // Serials of the start-up list not yet tried or still logging in within the window.
    QStringList PendingAutoLogins() const;
    int AutoLoginWindowMs() const { return m_autoLoginWindowMs; }
    // Batch operations through a hidden multi-camera login dialog.
    void LoginCameras(QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText);
    void LogoutCameras(QList<int> cameraIds, const QString& loadingText);
    void LogoutOfflineDevice(int nCameraID);
    // Edit IP Address for the camera; on success 20 fast ticks of 100 ms find it again.
    void ForceDeviceIP(int nCameraID);
    void EditCameraIp();
    void AddRemoteCamera();
    // The cameras added by address in earlier sessions.
    void RestoreRemoteCameras();
    void AddVirtualCamera();
    void ToggleStayTop(QTreeWidgetItem* item);
    void Retranslate();
    // A button that shows only its pictures: normal, hover, pressed, disabled (empty: none).
    static void SetImageButton(TVNCustomPushButton* button, const QStringList& images);
    // The login dialog, over `over`, for a camera whose login was just refused for `role` (a
    // switch of role): that role offered, the camera's reason shown. True when the camera is
    // logged in after it.
    bool OfferLoginAfterRefusal(QWidget* over, int cameraIndex, int role, const QString& reason);

    // Children, for the hosting windows and tests.
    YdDeviceTree* DeviceTree() const { return m_tree; }
    YdDeviceInfoTree* InfoTree() const { return m_infoTree; }
    QTreeWidgetItem* InfoItem(int row) const { return row >= 0 && row < RowCount ? m_infoItems[row] : nullptr; }
    TVNCustomMenu* ContextMenu() const { return m_menu; }
    TVNCustomPushButton* RefreshButton() const { return m_refreshBtn; }
    TVNCustomPushButton* AddButton() const { return m_addBtn; }
    TVNCustomPushButton* IpButton(int row) const;
    QTimer* RefreshTimer() const { return m_timer; }
    int CountdownTicks() const { return m_countdown; }

signals:
    void SigChangedItem(int lCamID);
    void SigLogin(int nCameraID);
    void SigLogout(int lCamID);
    void SigUpdateCamera(int lCamID);
    // An automatic login (start-up list or reconnect) left its camera logged out.
    void SigAutoLoginFailed(const AUTO_LOGIN_FAILURE& failure);
    // Every camera of the start-up list was tried, or its time ran out.
    void SigAutoLoginDone();

public slots:
    void OnLoginBtnClicked(QTreeWidgetItem* pItem);
    void OnTreeItemDoubleClicked(QTreeWidgetItem* item, int column);
    void OnTreeSelectesChanged();
    // A camera's record changed (its state after a login or logout, its address after a refresh):
    // the shown one's details and IP pencils follow.
    void OnTreeDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void OnNewCamera(QTreeWidgetItem* pDevItem);
    void OnUpdateCamera(QTreeWidgetItem* item);
    void OnDeleteCamera(QTreeWidgetItem* item);
    void OnSigCurSelectedDeviceDelete();
    void OnDevListCunstomContextMenuRequested(const QPoint& pos);
    void OnRBtnClicked(QAction* action);
    void OnAddDevMenuClicked(QAction* action);
    void OnRefreshBtnClicked();
    void OnAddDevBtnClicked();
    void OnRefreshDeviceTimeOut();
    void OnIPAddrBtnClicked();
    void OnSubMaskBtnClicked();
    void OnGateWayBtnClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    void ShowCameraInfo(int nCameraID);
    void SetInfoRowsHidden(bool hidden);
    void UpdateIpButtons(int state);
    void RestartTimer(int intervalMs);
    // Writes the dialog's result in the order the camera's state needs; false after a refusal.
    // Writes the edited settings; outcome is what to tell the user (said once the object is gone).
    bool WriteIpParams(IYdDeviceControl* device, int state, const FORCE_IP_PARAMS& params,
                       std::function<void()>* outcome);
    // False when the login failed; error then holds why.
    bool LoginOne(const QEB_STRUCT_DEVICE_INFO& record, const CAMERA_LOGIN_PARAMS& params, const QString& loadingText,
                  QString* error = nullptr);
    // The cameras of the start-up list still not found, or whose login has not come back, when its
    // time has run out.
    void OnAutoLoginWindowEnd();
    // An automatic login (start-up list or reconnect), on a worker of its own.
    void StartAutoLogin(const CAMERA_LOGIN_PARAMS& params, const AUTO_LOGIN_FAILURE& failure, bool fromList);
    void OnAutoLoginResult(const CAMERA_LOGIN_INFO& info, const QString& error);
    // Logins of the start-up list under way within its time.
    int RunningListLogins() const;
    qint64 AutoLoginTimeLeftMs() const;
    void EndAutoLoginRoundIfDone();

    int m_currentCamera = -1;
    bool m_autoRefresh = false;
    int m_countdown = 0;
    int m_mode = ModeLoginDialog;
    YdDeviceTree* m_tree = nullptr;
    YdDeviceInfoTree* m_infoTree = nullptr;
    TVNCustomLineWidget* m_line = nullptr;
    TVNCustomPushButton* m_ipBtn = nullptr;
    TVNCustomPushButton* m_maskBtn = nullptr;
    TVNCustomPushButton* m_gatewayBtn = nullptr;
    QTreeWidgetItem* m_infoItems[RowCount] = {};
    TVNCustomMenu* m_menu = nullptr;
    QAction* m_logAction = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_stayTopAction = nullptr;
    QFont m_normalFont;
    QFont m_boldFont;
    TVNCustomLabel* m_title = nullptr;
    TVNCustomPushButton* m_refreshBtn = nullptr;
    TVNCustomPushButton* m_addBtn = nullptr;
    TVNCustomMenu* m_addMenu = nullptr;
    QAction* m_addRemoteAction = nullptr;
    QAction* m_addVirtualAction = nullptr;
    QTimer* m_timer = nullptr;
    QStringList m_reconnectList;
    QStringList m_autoLoginList;
    int m_autoLoginWindowMs = -1;
    QElapsedTimer m_autoLoginClock;
    QTimer* m_autoLoginEnd = nullptr;
    bool m_autoLoginRound = false;
    struct RunningAutoLogin
    {
        AUTO_LOGIN_FAILURE failure;        // what is said when it is refused
        bool fromList = false;             // the start-up list's, not a reconnect
        bool late = false;                 // the list's time ran out first: said as not answered
        YdMultiLoginDlg* dialog = nullptr; // hidden; its panel's worker runs this login alone
    };
    QMap<int, RunningAutoLogin> m_runningAutoLogins; // by camera index
};
