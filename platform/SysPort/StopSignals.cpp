#include "StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace SysPort {

namespace {
int g_pipe[2] = {-1, -1};
StopSignals* g_instance = nullptr;

// The watch: its own pipe (the handler writes each signal's number, BeginEnd a zero), the limit,
// the exit status and the last work.
int g_watchPipe[2] = {-1, -1};
std::atomic<bool> g_watching{false};
std::atomic<int> g_watchLimitMs{0};
std::atomic<int> g_watchStatus{0};
std::atomic<StopSignals::LastWork> g_watchWork{nullptr};
std::atomic<bool> g_watchEndNow{false};
std::atomic<bool> g_watchWorkTaken{false};
constexpr unsigned char kWatchBeginByte = 0;   // no signal has the number 0
// Part of the limit left for the last work and the end once the watch has decided.
constexpr int kWatchReserveMs = StopSignals::kGuiAnswerMs + 1500;

void writeWatchByte(int fd, unsigned char byte)
{
    // A full pipe drops it: the bytes before it already ask for the same end.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

void onSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The watch first: it must see this signal before any BeginEnd the GUI thread makes of it.
    if (g_watching.load())
        writeWatchByte(g_watchPipe[0], number);
    writeWatchByte(g_pipe[0], number);
    errno = saved;
}

bool makeStopPipe(int fds[2])
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    for (int i = 0; i < 2; ++i)
        ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    return true;
}

[[noreturn]] void endFromWatch()
{
    g_watchEndNow = true;
    // The GUI thread takes the last work over when it runs events or looks at EndNowDue.
    if (g_instance != nullptr)
        QMetaObject::invokeMethod(g_instance, [] { StopSignals::EndNow(); }, Qt::QueuedConnection);
    const auto step = std::chrono::milliseconds(10);
    for (int waited = 0; waited < StopSignals::kGuiAnswerMs && !g_watchWorkTaken.load(); waited += 10)
        std::this_thread::sleep_for(step);
    if (!g_watchWorkTaken.exchange(true)) {
        // The GUI thread is stuck: only the work safe from here.
        if (StopSignals::LastWork work = g_watchWork.load())
            work(false);
    } else {
        // The GUI thread is at it; a moment for it to end the process itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(StopSignals::kGuiAnswerMs / 2));
    }
    ::_exit(g_watchStatus.load());
}

void watchLoop()
{
    using Clock = std::chrono::steady_clock;
    bool begun = false;
    Clock::time_point deadline;
    for (;;) {
        int timeoutMs = -1;
        if (begun) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeoutMs = int(qMax<qint64>(0, left));
        }
        pollfd readable = {g_watchPipe[1], POLLIN, 0};
        const int ready = ::poll(&readable, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && begun)
            endFromWatch();   // the limit has run out
        unsigned char bytes[64];
        const ssize_t count = ::read(g_watchPipe[1], bytes, sizeof bytes);
        for (ssize_t i = 0; i < count; ++i) {
            if (!begun) {
                begun = true;
                deadline = Clock::now() + std::chrono::milliseconds(qMax(0, g_watchLimitMs.load() - kWatchReserveMs));
            } else if (bytes[i] != kWatchBeginByte) {
                endFromWatch();   // a further INT or TERM
            }
        }
    }
}
} // namespace

StopSignals* StopSignals::Install()
{
    if (g_instance != nullptr)
        return g_instance;
    if (!makeStopPipe(g_pipe))
        return nullptr;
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

void StopSignals::EndWithin(int limitMs, int status, LastWork lastWork)
{
    if (g_instance == nullptr || g_watching.load() || !makeStopPipe(g_watchPipe))
        return;
    g_watchLimitMs = limitMs;
    g_watchStatus = status;
    g_watchWork = lastWork;
    // Blocks in poll until the ending begins; it never ends before the process does.
    std::thread(watchLoop).detach();
    g_watching = true;
}

void StopSignals::BeginEnd()
{
    if (g_watching.load())
        writeWatchByte(g_watchPipe[0], kWatchBeginByte);
}

bool StopSignals::EndNowDue()
{
    return g_watchEndNow.load();
}

void StopSignals::EndNow()
{
    if (!g_watchEndNow.load())
        return;
    if (!g_watchWorkTaken.exchange(true)) {
        if (LastWork work = g_watchWork.load())
            work(true);
        ::_exit(g_watchStatus.load());
    }
    // The watching thread has taken it and ends the process.
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
