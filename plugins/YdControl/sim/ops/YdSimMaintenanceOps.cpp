#include "YdSimMaintenanceOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimMaintenanceOps::YdSimMaintenanceOps(YdSimSession& session) : m_session(session) {}

YdSimMaintenanceOps::~YdSimMaintenanceOps() = default;

void YdSimMaintenanceOps::Close() {}

bool YdSimMaintenanceOps::SetUserId(const char* /*userId*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimMaintenanceOps::ReloadParams()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimMaintenanceOps::Reboot()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimMaintenanceOps::CheckPassword(const char* /*password*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimMaintenanceOps::ModifyPassword(const char* /*oldPassword*/, const char* /*newPassword*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimMaintenanceOps::FactoryReset(const char* /*password*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

int YdSimMaintenanceOps::StartUpgrade(const char* /*packagePath*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return int(YdSimError::NOT_SUPPORTED);
}

int YdSimMaintenanceOps::GetUpgradeProgress(int* /*percent*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
    return int(YdSimError::NOT_SUPPORTED);
}
