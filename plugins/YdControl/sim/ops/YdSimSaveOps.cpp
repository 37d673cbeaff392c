/*
 * Checks that local image saving can start for the session's camera: index and serial are copied
 * under the camera mutex, the world-wide saving service is asked to start, and its code becomes
 * the session's last error.
 */
#include "YdSimSaveOps.h"

#include "YdSimCamera.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

YdSimSaveOps::YdSimSaveOps(YdSimSession& session) : m_session(session) {}

YdSimSaveOps::~YdSimSaveOps() = default;

void YdSimSaveOps::Close() {}

bool YdSimSaveOps::CheckSavePath()
{
    auto cam = m_session.Camera();
    int index = 0;
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        index = cam->index;
        serial = cam->serial;
    }
    QString why;
    const quint32 code = YdSimWorld::Instance().Saving().Start(index, serial, &why);
    // The system's reason as it is, for the client to say in the user's language.
    if (code == YdSimError::FILE_ERROR && !why.isEmpty())
        return YdSimOps::FailText(m_session, code, why);
    // A file error that comes without a system reason gets this fixed description instead.
    if (code == YdSimError::FILE_ERROR)
        return YdSimOps::Fail(m_session, code, QStringLiteral("the save folder cannot be created"));
    if (code != 0)
        return YdSimOps::Fail(m_session, code);
    return true;
}
