#pragma once

// The main window with a simulated camera logged in and current, on a fresh simulated world.

#include <QRect>
#include <memory>

#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdSimWorld.h"
#include "SimCameras.h"

namespace MainWindowSim {

// Shown at `geometry` when one is given; null when a step fails.
inline VextraClient* OpenLoggedIn(int index, const QString& role, const QRect& geometry = QRect())
{
    TVNCustomTest::Reset();
    YdSimWorld::Instance().Reset();
    YdSimWorld::Instance().SetTimeScale(0.05);
    auto window = std::make_unique<VextraClient>();
    if (!window->Init())
        return nullptr;
    if (geometry.isValid())
        window->setGeometry(geometry);
    window->show();
    if (!SimCameras::Login(index, role))
        return nullptr;
    window->OnSigLogin(index);
    return window.release();
}

} // namespace MainWindowSim
