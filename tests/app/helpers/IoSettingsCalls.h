#pragma once

// IO Settings calls its camera on a thread of its own, under its loading window, which holds the
// user meanwhile: a test acts in the dialog as a user does, once that call has ended.

#include "IOSettings.h"
#include "TestWait.h"

namespace IoSettingsCalls {

inline bool Ended(IOSettings* io)
{
    return QXK_WAIT_FOR(io->CameraWork() == nullptr && io->WaitingCameraWork() == 0,
                        "the end of IO Settings' calls to its camera", 30000);
}

} // namespace IoSettingsCalls
