#include "PipeSignal.h"

#include <csignal>

namespace {
void onPipe(int)
{
    // Nothing: the write that raised it fails with EPIPE, and its writer sees that.
}
} // namespace

void PipeSignal::Catch()
{
    struct sigaction action = {};
    action.sa_handler = onPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

