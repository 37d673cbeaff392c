#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: module tree, tool catalogue and parameter descriptions for our own plug-ins.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimExtensionOps
{
public:
    explicit YdSimExtensionOps(YdSimSession& session);
    ~YdSimExtensionOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    QList<MODULE_INFO> GetModuleTree();
    QList<COMM_MODULE_TYPE_INFO> GetSupportedToolModules();
    MODULE_INFO CreateModuleIn(const QString& typeName, int parentId, int position);
    MODULE_INFO CopyModule(int moduleId);
    bool GetModuleParamDesc(int moduleId, QJsonObject* out);

private:
    YdSimSession& m_session;
};
