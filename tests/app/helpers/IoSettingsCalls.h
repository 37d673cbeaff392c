#pragma once

// IO Settings calls its camera on a thread of its own, under its loading window, which holds the
// user meanwhile: a test acts in the dialog as a user does, once that call has ended and no other
// work's loading window holds the user either (the login's project list, read on).

#include "IOSettings.h"
#include "TVNCustomLoadingDialog.h"
#include "TestWait.h"

namespace IoSettingsCalls {

inline bool Ended(IOSettings* io)
{
    return QXK_WAIT_FOR(io->CameraWork() == nullptr && io->WaitingCameraWork() == 0
                            && !TVNCustomLoadingDialog::AnyLoading() && TVNCustomLoadingDialog::Windows().isEmpty(),
                        "the end of IO Settings' calls to its camera", 30000);
}

} // namespace IoSettingsCalls
