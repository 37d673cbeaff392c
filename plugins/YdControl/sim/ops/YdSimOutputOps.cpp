#include "YdSimOutputOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimOutputOps::YdSimOutputOps(YdSimSession& session) : m_session(session) {}

YdSimOutputOps::~YdSimOutputOps() = default;

void YdSimOutputOps::Close() {}

bool YdSimOutputOps::GetLogicParam(const QString& /*module*/, const QString& /*key*/, EnumValueInfo* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::SetLogicParam(const QString& /*module*/, const QString& /*key*/, int /*value*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::GetModuleBoolParam(const QString& /*module*/, const QString& /*key*/, bool* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::SetModuleBoolParam(const QString& /*module*/, const QString& /*key*/, bool* /*value*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::IsModuleFinished(const QString& /*module*/, bool* /*finished*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::GetNGOutputConfig(bool* /*enable*/, QString* /*text*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::SetNGOutputConfig(bool /*enable*/, const QString& /*text*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::GetOutputEditConfig(FormatOutputData* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::SetOutputEditConfig(const FormatOutputData* /*data*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::GetCustomLogicConfig(int /*moduleId*/, int* /*logicType*/, QVector<QStringList>* /*items*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::SetCustomLogicConfig(int /*moduleId*/, int* /*logicType*/, QVector<QStringList>* /*items*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimOutputOps::GetOutputParamJson(const QString& /*typeFilter*/, int /*number*/, const QString& /*moduleName*/, QJsonObject* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
