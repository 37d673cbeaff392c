#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: local image saving of this camera.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimSaveOps
{
public:
    explicit YdSimSaveOps(YdSimSession& session);
    ~YdSimSaveOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool CheckSavePath();

private:
    YdSimSession& m_session;
};
