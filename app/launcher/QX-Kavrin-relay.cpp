// The waiting part of the launcher (QX-Kavrin.sh) on a virtual display of its own: the script
// makes way for this program, which keeps its process (its id, its terminal, its parent). It
// brings the display up, starts the client on it in a session of its own, says how to stop it,
// passes each stop it receives on to the client, waits for it and exits with its status, and ends
// the display after it.
//
// Usage: QX-Kavrin-relay <notice before the client's id> <notice after it> <client program> [arguments...]
//
// In the notices, each kDisplayMark stands for the display's name (":N"), known once the display
// is up.
//
// A stop (Ctrl+C in this terminal, a TERM, a HUP) is passed on as the same signal, queued with what
// it was here: its si_code, its sender and when it came (StopSignalsRelay). The client judges it as
// if it had come to it: the same signal from the same sender within 0.3 s is one stop passed on
// twice (as `script` passes its TERM on), a Ctrl+C typed here (from the kernel) a stop of its own.
// A shell cannot tell those apart, which is why this waiting is not done in the script. The stops
// are held from this program's first moment on: one that comes while the display comes up ends
// the launcher in order (the display ended, said on the terminal); one that comes once the client
// is started waits in the client until it has set its own handling (the client is started with
// them held), which then ends it in order.
//
// Plain system calls, without Qt.
#include "PipeSignal.h"
#include "StopSignalsRelay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The client, once started; set to ended once its end is known (it may then be reaped, and its id
// be another's): nothing is passed on after it.
volatile sig_atomic_t g_client = 0;
volatile sig_atomic_t g_clientEnded = 0;

// A stop that came before the client was started: the number of its signal.
volatile sig_atomic_t g_stopBeforeClient = 0;

// Time the display gets to end on a TERM before it is killed.
constexpr int kDisplayEndMs = 3000;
// Time the display gets to come up (to say its number).
constexpr int kDisplayStartMs = 10000;
// Stands for the display's name in the notices.
constexpr char kDisplayMark = '\x01';

void onStop(int number, siginfo_t* info, void*)
{
    const int saved = errno;
    const pid_t client = pid_t(g_client);
    if (client <= 0) {
        // The display is still coming up: the launcher ends in order, without a client.
        if (g_stopBeforeClient == 0)
            g_stopBeforeClient = number;
    } else if (g_clientEnded == 0) {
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

// The display server, a child of this process, ended with a TERM, or a KILL after kDisplayEndMs.
// Nothing else reaps it, so its id is its own until then.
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

// A child of this program in a session of its own, the stops at their default, ended by
// deathSignal when this program is gone.
void ownSession(pid_t relay, int deathSignal)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &standard, nullptr);
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, deathSignal);
    // Gone before the line above: nobody would pass a stop on or end the display after it.
    if (::getppid() != relay)
        ::_exit(1);
}

// The client in a session of its own (Ctrl+C in this terminal reaches this program only, which
// passes it on), ended by a HUP when this program is gone without passing a stop on (a KILL). The
// stops stay held across the exec: a stop passed on before the client has set its own handling
// waits for it, where the default would kill the client on the spot.
[[noreturn]] void execClient(pid_t relay, char** argv)
{
    ownSession(relay, SIGHUP);
    ::execv(argv[0], argv);
    say(STDERR_FILENO, std::string("QX-Kavrin: the client ") + argv[0] + " cannot be started: " + std::strerror(errno)
                           + ".\n");
    ::_exit(127);
}

// The virtual display in a session of its own (a Ctrl+C here does not reach it), ended with this
// program however it ends (a KILL included: its parent-death signal); the client then loses its
// display and ends too. Xvfb picks a free number and writes it into the pipe once it accepts
// clients. Its id, or -1.
pid_t startDisplay(pid_t relay, int numberPipe[2])
{
    const pid_t server = ::fork();
    if (server != 0)
        return server;
    ownSession(relay, SIGTERM);
    const sigset_t stops = stopSignals();
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    // Without its close-on-exec flag: the number's way out.
    if (numberPipe[1] == 3)
        ::fcntl(3, F_SETFD, 0);
    else
        ::dup2(numberPipe[1], 3);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);
    const char* const argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr};
    ::execvp(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
}

// The display's number as Xvfb says it, waited for with the stops let in: empty when the display
// did not come up in its time, or a stop came meanwhile (g_stopBeforeClient).
std::string displayNumber(int from)
{
    std::string said;
    const sigset_t none = [] {
        sigset_t set;
        sigemptyset(&set);
        return set;
    }();
    timespec until = {};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += kDisplayStartMs / 1000;
    while (g_stopBeforeClient == 0) {
        timespec now = {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        long long leftNs = (until.tv_sec - now.tv_sec) * 1000000000LL + (until.tv_nsec - now.tv_nsec);
        if (leftNs <= 0)
            return std::string();
        const timespec left = {time_t(leftNs / 1000000000LL), long(leftNs % 1000000000LL)};
        pollfd readable = {from, POLLIN, 0};
        // The only moment the stops are let in before the client runs.
        const int ready = ::ppoll(&readable, 1, &left, &none);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::string();
        char bytes[32];
        const ssize_t count = ::read(from, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        // The server ended without a number.
        if (count <= 0)
            return std::string();
        said.append(bytes, size_t(count));
        const size_t end = said.find('\n');
        if (end != std::string::npos) {
            said.resize(end);
            return said.find_first_not_of("0123456789") == std::string::npos ? said : std::string();
        }
        if (said.size() > 16)
            return std::string();
    }
    return std::string();
}

std::string withDisplay(std::string text, const std::string& display)
{
    for (size_t at = text.find(kDisplayMark); at != std::string::npos; at = text.find(kDisplayMark, at + display.size()))
        text.replace(at, 1, display);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // Held from the first moment on (a stop meanwhile is taken below, at its time).
    const sigset_t stops = stopSignals();
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    if (argc < 4) {
        say(STDERR_FILENO, "usage: QX-Kavrin-relay <notice before the client's id> <notice after it> "
                           "<client program> [arguments...]\n");
        return 2;
    }
    // A write to a terminal gone fails instead of ending this program; the client gets the
    // default back.
    PipeSignal::Catch();
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    // Its children are reaped here, by their ids: never ignored away.
    ::sigaction(SIGCHLD, &standard, nullptr);
    struct sigaction passOn = {};
    passOn.sa_sigaction = onStop;
    // One at a time, in the order they came.
    passOn.sa_mask = stops;
    passOn.sa_flags = SA_SIGINFO | SA_RESTART;
    // Also where the caller left INT ignored, as a shell does for a program started with "&".
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &passOn, nullptr);

    const pid_t relay = ::getpid();
    // The display's number comes through a pipe: nothing is left behind in a file, whenever this
    // program ends (a KILL included).
    int numberPipe[2] = {-1, -1};
    pid_t server = -1;
    if (::pipe2(numberPipe, O_CLOEXEC) == 0) {
        server = startDisplay(relay, numberPipe);
        ::close(numberPipe[1]);
    }
    if (server < 0) {
        say(STDERR_FILENO, "No display found, and Xvfb did not start.\n");
        return 1;
    }
    const std::string number = displayNumber(numberPipe[0]);
    ::close(numberPipe[0]);
    if (g_stopBeforeClient != 0) {
        endDisplay(server);
        say(STDERR_FILENO, "QX-Kavrin: stopped before the client started; nothing was changed.\n");
        return 0;
    }
    if (number.empty()) {
        endDisplay(server);
        say(STDERR_FILENO, "No display found, and Xvfb did not start.\n");
        return 1;
    }
    const std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    // The client takes this program's queued signals for the stops it passes on.
    ::setenv("QXK_LAUNCHER_PID", std::to_string(relay).c_str(), 1);
    const pid_t client = ::fork();
    if (client == 0)
        execClient(relay, argv + 3);
    if (client < 0) {
        say(STDERR_FILENO, std::string("QX-Kavrin: the client cannot be started: ") + std::strerror(errno) + ".\n");
        endDisplay(server);
        return 1;
    }
    g_client = client;
    say(STDOUT_FILENO, withDisplay(argv[1], display) + std::to_string(client) + withDisplay(argv[2], display));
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
