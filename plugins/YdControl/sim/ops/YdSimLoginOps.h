#pragma once

#include <QtCore/QString>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: login, roles, IP settings, password reset.
class YdSimLoginOps
{
public:
    explicit YdSimLoginOps(YdSimSession& session);
    bool Login(const char* userName16, const char* password, bool encrypted);
    bool Logout();
    QString GetLoginRoleName();
    QString GetPermissionList();
    bool IsAdminSession();
    QString GetLoginPassword();
    bool SetIpConfigType(int type);
    bool SetStaticIp(quint32 ip, quint32 mask, quint32 gateway);
    bool ResetPasswordByKeyFile(const char* keyFilePath);

    // Ends a logged-in session (object closed); no-op otherwise.
    void EndSession();

private:
    // Refuses IP changes while another session or a foreign client holds the camera.
    bool CheckIpChangeAllowed();
    void ApplyIpChange();

    YdSimSession& m_session;
};
