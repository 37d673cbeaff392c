#include "StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SysPort {

namespace {
int g_pipe[2] = {-1, -1};
StopSignals* g_instance = nullptr;

void onSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe drops the signal: the ones before it already ask for the same end.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}
} // namespace

StopSignals* StopSignals::Install()
{
    if (g_instance != nullptr)
        return g_instance;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return nullptr;
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    g_instance = new StopSignals;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Also where the parent left INT ignored, as a shell does for a program started with "&".
    for (int signalNumber : {SIGINT, SIGTERM})
        ::sigaction(signalNumber, &action, nullptr);
    return g_instance;
}

StopSignals* StopSignals::Instance()
{
    return g_instance;
}

StopSignals::StopSignals()
{
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::OnReadable);
}

void StopSignals::OnReadable()
{
    unsigned char numbers[64];
    const ssize_t count = ::read(g_pipe[1], numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        emit SigStop(numbers[i]);
}

} // namespace SysPort
