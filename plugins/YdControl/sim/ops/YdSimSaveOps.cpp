#include "YdSimSaveOps.h"

#include "YdSimOps.h"
#include "YdSimSession.h"

YdSimSaveOps::YdSimSaveOps(YdSimSession& session) : m_session(session) {}

YdSimSaveOps::~YdSimSaveOps() = default;

void YdSimSaveOps::Close() {}

bool YdSimSaveOps::CheckSavePath()
{
    return YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
}
