#pragma once

#include <QtCore/QMap>

#include <QtCore/QString>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"
#include "YdLoginTypes.h"

class TVNCustomComboBox;
class YdLoginThread;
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
    // The role the switch asked for (0 before OK).
    int TriedRole() const { return m_role; }

    // 1 Administrator .. 4 Operator; empty for any other number.
    static QString GetRoleText(int role);
    // The role whose text the combo shows; 0 when none matches.
    int GetSelectedRole() const;

    void notify(int messageId, void* param) override;

    // After an accepted exec: waits, with the client's events flowing and the thread asleep in
    // between, until message 38 or 53 arrives for the camera, or until the owner's login run
    // (loginRun: the worker that logs out and in; none = already over) has ended without either:
    // the switch then failed. The run shows its own loading window and takes it along; this shows
    // none. Ends at once when the client ends (its event loops are told to quit).
    void WaitWhileSwitching(YdLoginThread* loginRun = nullptr);
    // The login with the new role the owner runs for SigNewUserRoleLogin (remembered, under the
    // record's camera index); the remembered logins note the role as the camera's last one.
    static QMap<int, CAMERA_LOGIN_PARAMS> NewRoleLoginRequest(int nUserRole, const QString& strCode,
                                                              const QEB_STRUCT_DEVICE_INFO& stDeviceInfo);

    TVNCustomComboBox* RoleCombo() const { return m_roleCombo; }
    TVNPasswordLineEdit* PasswordEdit() const { return m_password; }

signals:
    // The switch has an outcome (logged in with the new role, or refused).
    void SigSwitchEnded();
    void SigCurrentUserRoleLogout(int nCameraID);
    void SigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo);

public slots:
    void OnCurrentUserRoleLogoutSuc(int nCameraID);
    void cOnOKClicked() override;

private:
    void FillRoleCombo();
    // After the login with the new role: its password in the remembered logins, under that role.
    void RememberNewRolePassword();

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
