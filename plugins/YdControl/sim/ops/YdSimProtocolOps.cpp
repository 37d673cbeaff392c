#include "YdSimProtocolOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimProtocolOps::YdSimProtocolOps(YdSimSession& session) : m_session(session) {}

YdSimProtocolOps::~YdSimProtocolOps() = default;

void YdSimProtocolOps::Close() {}

QList<MODULE_INFO> YdSimProtocolOps::GetCommModuleList()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return QList<MODULE_INFO>();
}

QList<COMM_MODULE_TYPE_INFO> YdSimProtocolOps::GetSupportedCommModules()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return QList<COMM_MODULE_TYPE_INFO>();
}

bool YdSimProtocolOps::GetCommProtocolEnable(int /*moduleId*/, const char* /*feature*/, bool* /*enabled*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimProtocolOps::SetCommProtocolEnable(int /*moduleId*/, const char* /*feature*/, bool /*enabled*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
