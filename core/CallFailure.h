#pragma once

#include <QtCore/QtGlobal>

class IYdDeviceControl;

// What a failed camera call tells of the camera. Either the camera answered and said no (a
// refusal: it did not do it), or nothing came back from it (offline, not answered in time, not
// sent while an earlier call to it was still waiting): then nothing is known of what it did, and a
// window neither says that the camera refused nor that it did it. A session that ended (logged
// out, its object closed) takes no call any more: what the camera does after is no longer told.
class CallFailure
{
public:
    // The last error code of a failed call: nothing came back from the camera.
    static bool Silent(quint32 code);
    // The same for the calling thread's last failed call on that camera (true without one).
    static bool Silent(IYdDeviceControl* camera);
    // The call failed because the session is over: it was not made, and no later one will be.
    static bool SessionOver(quint32 code);
    // The camera's code for a password that is not the logged-in role's.
    static constexpr quint32 kWrongPassword = 0x90006600u;
};
