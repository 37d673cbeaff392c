#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"

class TVNCustomPushButton;
class YdDeviceOptWidget;
class YdLoginOptWidget;

// The login dialog of the main window: the camera list on the left, the login panel on the right.
// It hides itself after every successful login and comes back after a failed one.
class YdLoginWindow : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdLoginWindow(QWidget* parent = nullptr);

    // Through the login panel's worker; the results come back as SigLogin / SigLogout.
    void StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText);
    void StartLogout(const QList<int>& cameraIds, const QString& loadingText);
    // A login or logout started through the panel's worker has not ended yet.
    bool IsLoginThreadRunning() const;
    QString GetCameraName(int nCameraID) const;
    void Retranslate();
    // Refreshes the list and selects the current camera.
    void RefreshDeviceList();
    // The record the login panel shows (zeroed without a panel).
    QEB_STRUCT_DEVICE_INFO GetDeviceInfo() const;

    YdDeviceOptWidget* DeviceOptWidget() const { return m_deviceOpt; }
    YdLoginOptWidget* LoginOptWidget() const { return m_loginOpt; }
    TVNCustomPushButton* CloseButton() const { return m_closeBtn; }

    // The window has no OK button: Enter logs in through the panel and never closes it.
    void cOnOKClicked() override;

signals:
    void SigLogin(int lCamID);
    void SigLogout(int lCamID);

public slots:
    void OnCurrentCameraChanged(int nCameraID);
    void OnUpdateCamera(int lCamID);
    void OnLogin(int nCameraID);
    void OnLogout(int nCameraID);
    void OnShowLoginWindow(int lCamID);
    void OnCloseBtnClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool InitWidgets();
    bool InitLayout();
    bool InitConnections();
    void ShowCameraInLoginPanel(int nCameraID);

    YdDeviceOptWidget* m_deviceOpt = nullptr;
    YdLoginOptWidget* m_loginOpt = nullptr;
    TVNCustomPushButton* m_closeBtn = nullptr;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
