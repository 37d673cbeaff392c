#pragma once
#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

// Role switch dialog. Stand-in: opens empty, switches nothing.
class SwitchUserRoleDlg : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    SwitchUserRoleDlg(int cameraIndex, QWidget* parent = nullptr);
    bool IsSwitching() const { return false; }

public slots:
    void OnCurrentUserRoleLogoutSuc(int nCameraID);

signals:
    void SigCurrentUserRoleLogout();
    void SigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo);

private:
    int m_cameraIndex;
};
