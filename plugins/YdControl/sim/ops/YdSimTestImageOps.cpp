#include "YdSimTestImageOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimTestImageOps::YdSimTestImageOps(YdSimSession& session) : m_session(session) {}

YdSimTestImageOps::~YdSimTestImageOps() = default;

void YdSimTestImageOps::Close() {}

bool YdSimTestImageOps::SetTestImageMode(bool /*on*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::GetTestImgCurrentRunPos(int* /*position*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::SetTestImgCurrentRunPos(int /*position*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::GetTestImageListJson(char** /*text*/, quint32* /*length*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::QueryTestImageListJson(const IMAGE_SEARCH_PARAMS* /*query*/, char** /*text*/, quint32* /*length*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::GetDeviceTestImg(const char* /*name*/, void* /*buffer*/, quint32 /*capacity*/, quint32* /*size*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::UploadTestImage(const char* /*name*/, const char* /*data*/, quint32 /*size*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::PrepareTestImage(const char* /*name*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::DeleteTestImage(const char* /*name*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::ClearTestImages()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}

bool YdSimTestImageOps::MoveTestImage(int /*from*/, int /*to*/)
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
