#include "YdSimStoreOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimStoreOps::YdSimStoreOps(YdSimSession& session) : m_session(session) {}

YdSimStoreOps::~YdSimStoreOps() = default;

void YdSimStoreOps::Close() {}

bool YdSimStoreOps::GetImageListJson(const IMAGE_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimStoreOps::GetDeviceImg(const char* /*name*/, void* /*buffer*/, quint32 /*capacity*/, quint32* /*size*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimStoreOps::DeleteDeviceImg(const char* /*name*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimStoreOps::GetDeviceLogJson(const LOG_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimStoreOps::PrepareDeviceLogExport(const QDateTime* /*period*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimStoreOps::ExportDeviceLog(char** /*data*/, quint32* /*length*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
