#pragma once

#include "SchemeSimFixture.h"
#include "TVNCustomTest.h"
#include "ZRNInterface.h"

// Start of a dialog test against the simulated cameras: the kit in test mode with a fixed font,
// English texts. False (the test should skip) without the device-control plug-in.
inline bool PrepareSimulatedCameras()
{
    TVNCustomTest::Enable();
    TVNCustomTest::UseFixedFont();
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return SchemeSimFixture::HasPlugin();
}
