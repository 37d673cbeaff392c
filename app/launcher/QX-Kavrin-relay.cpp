// The waiting part of the launcher (QX-Kavrin.sh) on a virtual display of its own: the script
// starts the display and makes way for this program, which keeps its process (its id, its
// terminal, its parent). It starts the client in a session of its own, says how to stop it, passes
// each stop it receives on to the client, waits for it and exits with its status, and ends the
// display after it.
//
// Usage: QX-Kavrin-relay <display server's id> <notice before the client's id> <notice after it>
//                        <client program> [arguments...]
//
// A stop (Ctrl+C in this terminal, a TERM, a HUP) is passed on as the same signal, queued with what
// it was here: its si_code, its sender and when it came (StopSignalsRelay). The client judges it as
// if it had come to it: the same signal from the same sender within 0.3 s is one stop passed on
// twice (as `script` passes its TERM on), a Ctrl+C typed here (from the kernel) a stop of its own.
// A shell cannot tell those apart, which is why this waiting is not done in the script.
//
// Plain system calls, without Qt.
#include "PipeSignal.h"
#include "StopSignalsRelay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The client, once started; set to ended once its end is known (it may then be reaped, and its id
// be another's): nothing is passed on after it.
volatile sig_atomic_t g_client = 0;
volatile sig_atomic_t g_clientEnded = 0;

// Time the display gets to end on a TERM before it is killed.
constexpr int kDisplayEndMs = 3000;

void onStop(int number, siginfo_t* info, void*)
{
    const int saved = errno;
    const pid_t client = pid_t(g_client);
    if (client > 0 && g_clientEnded == 0) {
        StopSignalsRelay::Received received;
        received.code = info != nullptr ? info->si_code : SI_USER;
        received.sender = info != nullptr ? info->si_pid : 0;
        received.atMs = StopSignalsRelay::NowMs();
        // The client ended meanwhile: it is not reaped yet, the signal reaches nobody.
        ::sigqueue(client, number, StopSignalsRelay::Pack(received));
    }
    errno = saved;
}

void say(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A terminal or pipe gone: nobody to say it to.
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, number);
    return set;
}

// The display server, a child of this process the script started, ended with a TERM, or a KILL
// after kDisplayEndMs. Nothing else reaps it, so its id is its own until then.
void endDisplay(pid_t server)
{
    if (server <= 0)
        return;
    ::kill(server, SIGTERM);
    for (int waited = 0; waited < kDisplayEndMs; waited += 10) {
        const pid_t ended = ::waitpid(server, nullptr, WNOHANG);
        if (ended == server || (ended < 0 && errno != EINTR))
            return;
        ::usleep(10000);
    }
    ::kill(server, SIGKILL);
    while (::waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The client in a session of its own (Ctrl+C in this terminal reaches this program only, which
// passes it on), ended by a HUP when this program is gone without passing a stop on (a KILL).
[[noreturn]] void execClient(pid_t relay, char** argv, const sigset_t& stops)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &standard, nullptr);
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    // Gone before the line above: nobody would pass a stop on or end the display after it.
    if (::getppid() != relay)
        ::_exit(1);
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    ::execv(argv[0], argv);
    say(STDERR_FILENO, std::string("QX-Kavrin: the client ") + argv[0] + " cannot be started: " + std::strerror(errno)
                           + ".\n");
    ::_exit(127);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        say(STDERR_FILENO, "usage: QX-Kavrin-relay <display server's id> <notice before the client's id> "
                           "<notice after it> <client program> [arguments...]\n");
        return 2;
    }
    pid_t server = pid_t(std::atol(argv[1]));
    // A write to a terminal gone fails instead of ending this program; the client gets the
    // default back.
    PipeSignal::Catch();
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    // Its children are reaped here, by their ids: never ignored away.
    ::sigaction(SIGCHLD, &standard, nullptr);
    // The display ended before this program took over: the script reaped it, its id is no longer
    // its own.
    if (server > 0 && ::waitpid(server, nullptr, WNOHANG) != 0)
        server = 0;

    // Held until the client's id is known: a stop meanwhile is passed on then.
    const sigset_t stops = stopSignals();
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    struct sigaction passOn = {};
    passOn.sa_sigaction = onStop;
    // One at a time, in the order they came.
    passOn.sa_mask = stops;
    passOn.sa_flags = SA_SIGINFO | SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &passOn, nullptr);

    const pid_t relay = ::getpid();
    // The client takes this program's queued signals for the stops it passes on.
    ::setenv("QXK_LAUNCHER_PID", std::to_string(relay).c_str(), 1);
    const pid_t client = ::fork();
    if (client == 0)
        execClient(relay, argv + 4, stops);
    if (client < 0) {
        say(STDERR_FILENO, std::string("QX-Kavrin: the client cannot be started: ") + std::strerror(errno) + ".\n");
        endDisplay(server);
        return 1;
    }
    g_client = client;
    say(STDOUT_FILENO, std::string(argv[2]) + std::to_string(client) + argv[3]);
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);

    // The client's end, learnt without reaping it: until the flag is set, a stop passed on reaches
    // the client or its remains, never a process that took its id.
    siginfo_t ended = {};
    while (::waitid(P_PID, id_t(client), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    g_clientEnded = 1;
    int status = 0;
    while (::waitpid(client, &status, 0) < 0 && errno == EINTR) {
    }
    endDisplay(server);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
