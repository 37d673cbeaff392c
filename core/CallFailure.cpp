#include "CallFailure.h"

#include "IYdDeviceControl.h"
#include "YdGatedDeviceControl.h"

namespace {
// Codes of a call whose answer never reached the client (the network gone, or the client's own
// wait for the camera), and of a session that is over.
constexpr quint32 kNotLoggedIn = 0x90006001u;
constexpr quint32 kObjectClosed = 0x90006002u;
constexpr quint32 kOffline = 0x90006003u;
} // namespace

bool CallFailure::Silent(quint32 code)
{
    return code == kOffline || code == quint32(YdGatedDeviceControl::kNotAnsweredCode);
}

bool CallFailure::SessionOver(quint32 code)
{
    return code == kNotLoggedIn || code == kObjectClosed;
}

bool CallFailure::Silent(IYdDeviceControl* camera)
{
    return camera == nullptr || Silent(quint32(camera->GetLastErrorCode()));
}
