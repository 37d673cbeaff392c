#include "YdSimRunOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimRunOps::YdSimRunOps(YdSimSession& session) : m_session(session) {}

YdSimRunOps::~YdSimRunOps() = default;

void YdSimRunOps::Close() {}

bool YdSimRunOps::StartRun(bool /*bUserRun*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::StopRunMode()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::RunOnce()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::RunSingleModule()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::RunBaseImageMode()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::StartRunAll()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::StopRun()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::RunAllTestImages()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::StopGrabbing()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::StartStream()
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::IsRunning()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::GetRunStatus(CAMERA_RUN_STATE* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::GetRuntimeInfo(DEVICE_RUNTIME_INFO* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::ResetRunCounters()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimRunOps::GetLastSolutionResult(SOLUTION_RESULT* /*out*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::SetReduceImage(bool /*reduce*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::SetFrameRateLimit(float /*fps*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

void YdSimRunOps::SetShowResult(bool /*show*/)
{
    YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
