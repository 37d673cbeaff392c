#pragma once

#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include "YdControlTypes.h"

// One login request; requests travel as QMap<camera index, CAMERA_LOGIN_PARAMS>.
struct CAMERA_LOGIN_PARAMS
{
    bool bRemember = false;       // store the password after a successful login
    int nLoginRole = 1;           // USER_ROLE 1-4
    QEB_STRUCT_DEVICE_INFO stDeviceInfo;
    QString strPassword;          // as typed
};

// Result of one login; crosses from the login worker to the GUI thread in a queued signal.
struct CAMERA_LOGIN_INFO
{
    bool bRemember = false;
    int nCameraID = -1;
    int nLoginRole = 1;
    QString strSerialNumber;
    QString strPassword;          // as typed, plain text: never log it
};

Q_DECLARE_METATYPE(CAMERA_LOGIN_INFO)

// An automatic login (start-up list or reconnect) that left its camera logged out.
struct AUTO_LOGIN_FAILURE
{
    enum Reason { Refused, NoPassword, NotFound, NotAnswered };
    QString strSerialNumber;
    QString strCameraName;        // the camera list's name; empty when the camera was not found
    int nReason = Refused;
    int nLoginRole = 1;           // the remembered role it was (or would have been) tried with
    QString strError;             // the login's error text when refused
};

using CameraLoginRequests = QMap<int, CAMERA_LOGIN_PARAMS>;
