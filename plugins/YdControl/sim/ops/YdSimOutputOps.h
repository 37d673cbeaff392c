#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: output configuration and result logic.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimOutputOps
{
public:
    explicit YdSimOutputOps(YdSimSession& session);
    ~YdSimOutputOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool GetLogicParam(const QString& module, const QString& key, EnumValueInfo* out);
    bool SetLogicParam(const QString& module, const QString& key, int value);
    bool GetModuleBoolParam(const QString& module, const QString& key, bool* out);
    bool SetModuleBoolParam(const QString& module, const QString& key, bool* value);
    bool IsModuleFinished(const QString& module, bool* finished);
    bool GetNGOutputConfig(bool* enable, QString* text);
    bool SetNGOutputConfig(bool enable, const QString& text);
    bool GetOutputEditConfig(FormatOutputData* out);
    bool SetOutputEditConfig(const FormatOutputData* data);
    bool GetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items);
    bool SetCustomLogicConfig(int moduleId, int* logicType, QVector<QStringList>* items);
    bool GetOutputParamJson(const QString& typeFilter, int number, const QString& moduleName, QJsonObject* out);

private:
    YdSimSession& m_session;
};
