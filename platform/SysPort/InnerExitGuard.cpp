#include "InnerExitGuard.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace SysPort {

namespace {
std::atomic<InnerExitGuard::LastWork> g_lastWork{nullptr};
std::atomic<bool> g_armed{false};
std::atomic<bool> g_registered{false};

void onExit(int status, void*)
{
    if (!g_armed.exchange(false))
        return;
    if (InnerExitGuard::LastWork work = g_lastWork.load())
        work(status);
    // Nothing of the half-ended process may run after this: no destructors, no unloading.
    ::_exit(status);
}
} // namespace

void InnerExitGuard::Arm(LastWork lastWork)
{
    g_lastWork = lastWork;
    // Registered on the first arming, after the libraries and plug-ins of the start-up: exit()
    // calls it before their destructors.
    if (!g_registered.exchange(true))
        ::on_exit(onExit, nullptr);
    g_armed = true;
}

void InnerExitGuard::ArmForStart(LastWork lastWork)
{
    g_lastWork = lastWork;
    g_armed = true;
}

void InnerExitGuard::Disarm()
{
    g_armed = false;
}

void InnerExitGuard::EndNow(int status)
{
    onExit(status, nullptr);
}

bool InnerExitGuard::IsArmed()
{
    return g_armed;
}

} // namespace SysPort
