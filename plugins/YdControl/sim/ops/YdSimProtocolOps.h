#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "IYdDeviceControl.h"

class YdSimSession;
struct YdSimScheme;
struct YdSimModule;

// Operations of one control object: communication protocols.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimProtocolOps
{
public:
    explicit YdSimProtocolOps(YdSimSession& session);
    ~YdSimProtocolOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    QList<MODULE_INFO> GetCommModuleList();
    QList<COMM_MODULE_TYPE_INFO> GetSupportedCommModules();
    bool GetCommProtocolEnable(int moduleId, const char* feature, bool* enabled);
    bool SetCommProtocolEnable(int moduleId, const char* feature, bool enabled);

private:
    // The protocol module and its enable feature (camera mutex held); false with the error set.
    bool Find(YdSimScheme& scheme, int moduleId, const char* feature, YdSimModule** module);

    YdSimSession& m_session;
};
