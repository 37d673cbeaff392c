#include "YdSimExtensionOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimExtensionOps::YdSimExtensionOps(YdSimSession& session) : m_session(session) {}

YdSimExtensionOps::~YdSimExtensionOps() = default;

void YdSimExtensionOps::Close() {}

QList<MODULE_INFO> YdSimExtensionOps::GetModuleTree()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return QList<MODULE_INFO>();
}

QList<COMM_MODULE_TYPE_INFO> YdSimExtensionOps::GetSupportedToolModules()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return QList<COMM_MODULE_TYPE_INFO>();
}

MODULE_INFO YdSimExtensionOps::CreateModuleIn(const QString& /*typeName*/, int /*parentId*/, int /*position*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return MODULE_INFO();
}

MODULE_INFO YdSimExtensionOps::CopyModule(int /*moduleId*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return MODULE_INFO();
}

bool YdSimExtensionOps::GetModuleParamDesc(int /*moduleId*/, QJsonObject* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
