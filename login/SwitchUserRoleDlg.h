#pragma once

#include <QtCore/QString>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

class TVNCustomComboBox;
class TVNCustomLabel;
class TVNPasswordLineEdit;

// Picks another role of the logged-in camera and its password. On OK it asks its owner to log
// the current session out; the owner's report of that starts the login with the new role, and
// the outcome arrives on the message bus (logged in, or login failed).
class SwitchUserRoleDlg : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    SwitchUserRoleDlg(int nCameraID, QWidget* parent = nullptr);
    ~SwitchUserRoleDlg() override;

    bool IsSwitching() const { return m_switching; }
    bool IsSwitchSuccess() const { return m_success; }
    QString GetErrorMsg() const { return m_error; }

    // 1 Administrator .. 4 Operator; empty for any other number.
    static QString GetRoleText(int role);
    // The role whose text the combo shows; 0 when none matches.
    int GetSelectedRole() const;

    void notify(int messageId, void* param) override;

    TVNCustomComboBox* RoleCombo() const { return m_roleCombo; }
    TVNPasswordLineEdit* PasswordEdit() const { return m_password; }

signals:
    void SigCurrentUserRoleLogout(int nCameraID);
    void SigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo);

public slots:
    void OnCurrentUserRoleLogoutSuc(int nCameraID);
    void cOnOKClicked() override;

private:
    void FillRoleCombo();

    TVNCustomLabel* m_roleLabel = nullptr;
    TVNCustomComboBox* m_roleCombo = nullptr;
    TVNCustomLabel* m_passwordLabel = nullptr;
    TVNPasswordLineEdit* m_password = nullptr;
    int m_role = 0;
    QString m_code;
    int m_cameraId = -1;
    QEB_STRUCT_DEVICE_INFO m_deviceInfo;
    bool m_switching = false;
    bool m_success = false;
    QString m_error;
};
