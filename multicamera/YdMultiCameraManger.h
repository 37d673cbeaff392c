#pragma once

#include <QButtonGroup>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "TVNCustomMainWindow.h"
#include "TVNCustomMultiSquare.h"
#include "YdLoginTypes.h"
#include "YdMultiFrameLayout.h"

class TVNCustomCheckBox;
class TVNCustomLabel;
class TVNCustomSliderSpinBox;
class YdDeviceOptWidget;
class YdMultiFrameLayout;

// "Camera Management" of the multi-camera window: the camera list on the left, the division
// buttons, the layout preview and the Default Settings on the right. The window also reaches the
// camera list through it (automatic login, reconnect list, logins and logouts on its behalf).
class YdMultiCameraManger : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    typedef TVNCustomMultiSquare::CeilIndex CeilIndex;

    explicit YdMultiCameraManger(QWidget* parent = nullptr);

    // Shows the dialog modally with the grid's cells and the stored bindings of cameras that are
    // not in the grid; 1 after OK, 0 without the control manager.
    int ExecWithCellCameras(const QMap<CeilIndex, int>& cells);
    void GetCellCameras(QMap<CeilIndex, int>* out) const;
    // The preview's cells kept for bound cameras that are not logged in: cell -> camera key.
    void GetAbsentCameras(QMap<CeilIndex, QString>* out) const;
    void SetAutoRefresh(bool on);

    void AddReconnectSerial(const QString& key);
    void SetAutoLoginList(const QStringList& keys, int nTimeWindowMs);
    // Keys of the start-up list not yet tried or still logging in.
    QStringList PendingAutoLogins() const;
    void LogoutOfflineDevice(int nCameraID);
    void LoginCameras(QMap<int, CAMERA_LOGIN_PARAMS>& logins, const QString& text);
    void LogoutCameras(QList<int> ids, const QString& text);
    QString GetCameraName(int nCameraID) const;
    // The camera list's name of a camera that is not logged in; its key when the list lacks it.
    QString ListedName(const QString& key) const;

    // Tooltip and picture name of a division button; the tooltip is empty for unknown numbers.
    static QPair<QString, QString> GetDivisionButtonInfo(int nCells);

    YdDeviceOptWidget* CameraList() const { return m_cameraList; }
    YdMultiFrameLayout* FrameLayout() const { return m_frameLayout; }
    QAbstractButton* DivisionButton(int nCells) const;
    TVNCustomCheckBox* RunMonitorSwitch() const { return m_runMonitor; }
    TVNCustomCheckBox* MaxWindowSwitch() const { return m_maxWindow; }
    TVNCustomCheckBox* ReconnectSwitch() const { return m_reconnect; }
    TVNCustomSliderSpinBox* DurationSlider() const { return m_duration; }

signals:
    void SigLogin(int nCameraID);
    void SigLogout(int nCameraID);
    void SigAutoLoginFailed(const AUTO_LOGIN_FAILURE& failure);
    void SigAutoLoginDone();

public slots:
    void OnDevOptLogin(int nCameraID);
    void OnDevOptLogout(int nCameraID);
    void OnFrameLayoutClicked(int nIndex);
    void cOnOKClicked() override;

private:
    bool InitUI();
    bool InitWidgets();
    bool InitConnections();
    bool InitLayout();
    void AddDivisionButton(int nCells);
    void RefreshUI();
    // The bindings of cells the grid's cells leave free, inside the preview's division.
    void AddBoundCameras(QMap<CeilIndex, CELL_CAMERA_INFO>* shown) const;
    static void SetSettingLabelStyle(TVNCustomLabel* label);

    YdDeviceOptWidget* m_cameraList = nullptr;
    YdMultiFrameLayout* m_frameLayout = nullptr;
    QMap<int, class TVNCustomPushButton*> m_divisionButtons;
    QButtonGroup m_buttonGroup;
    TVNCustomLabel* m_titleLabel = nullptr;
    TVNCustomLabel* m_runMonitorLabel = nullptr;
    TVNCustomLabel* m_maxWindowLabel = nullptr;
    TVNCustomLabel* m_reconnectLabel = nullptr;
    TVNCustomLabel* m_durationLabel = nullptr;
    TVNCustomCheckBox* m_runMonitor = nullptr;
    TVNCustomCheckBox* m_maxWindow = nullptr;
    TVNCustomCheckBox* m_reconnect = nullptr;
    TVNCustomSliderSpinBox* m_duration = nullptr;
};
