#pragma once

#include <QtCore/QString>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: identity of the bound camera (no login needed).
class YdSimIdentityOps
{
public:
    explicit YdSimIdentityOps(YdSimSession& session);
    bool Init(const QEB_STRUCT_DEVICE_INFO* record);
    QString GetDeviceKey();
    QString GetDisplayName();
    int GetDeviceModelType();
    bool IsVirtualDevice();
    bool GetDeviceInfo(QEB_STRUCT_DEVICE_INFO* out);

private:
    YdSimSession& m_session;
};
