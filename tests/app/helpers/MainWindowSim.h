#pragma once

// The main window with a simulated camera logged in and current, on a fresh simulated world.

#include <QAction>
#include <QRect>
#include <memory>

#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "SimCameras.h"

namespace MainWindowSim {

// On the simulated world as it stands (what an earlier session set on its cameras stays).
inline VextraClient* OpenOnWorld(int index, const QString& role, const QRect& geometry = QRect())
{
    TVNCustomTest::Reset();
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

// Shown at `geometry` when one is given; null when a step fails.
inline VextraClient* OpenLoggedIn(int index, const QString& role, const QRect& geometry = QRect())
{
    YdSimWorld::Instance().Reset();
    return OpenOnWorld(index, role, geometry);
}

// Switches the language through the More menu, as a user does; true when it took.
inline bool SwitchLanguage(VextraClient* window, bool chinese)
{
    QAction* action = window->FindMenuAction(chinese ? VextraClient::ActChinese : VextraClient::ActEnglish);
    if (action == nullptr)
        return false;
    action->trigger();
    return ZRNInterface::language() == (chinese ? QLatin1String("CH") : QLatin1String("ENG"));
}

} // namespace MainWindowSim
