#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: maintenance: user ID, settings, reboot, password, factory reset, firmware.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimMaintenanceOps
{
public:
    explicit YdSimMaintenanceOps(YdSimSession& session);
    ~YdSimMaintenanceOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool SetUserId(const char* userId);
    bool ReloadParams();
    bool Reboot();
    bool CheckPassword(const char* password);
    bool ModifyPassword(const char* oldPassword, const char* newPassword);
    bool FactoryReset(const char* password);
    int StartUpgrade(const char* packagePath);
    int GetUpgradeProgress(int* percent);

private:
    // True when password is the logged-in role's password.
    bool Matches(const char* password);

    YdSimSession& m_session;
};
