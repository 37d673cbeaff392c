#include "StopSignals.h"

#include "OwnFile.h"
#include "PipeSignal.h"
#include "StopSignalsRelay.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QX11Info>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
// Last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace SysPort {

namespace {
int g_pipe[2] = {-1, -1};
StopSignals* g_instance = nullptr;
// Read by the GUI thread from the stop pipe: the watch has decided, the last work is due (no
// signal has the number 0).
constexpr unsigned char kEndNowByte = 0;

// The watch: its own pipe (the handler writes each signal's number, BeginEnd a zero), the limit,
// the exit status and the last work.
int g_watchPipe[2] = {-1, -1};
std::atomic<bool> g_watching{false};
std::atomic<int> g_watchLimitMs{0};
std::atomic<int> g_watchStatus{0};
std::atomic<StopSignals::LastWork> g_watchWork{nullptr};
std::atomic<bool> g_watchEndNow{false};
std::atomic<bool> g_watchWorkTaken{false};
std::atomic<bool> g_endNoted{false};
constexpr unsigned char kWatchBeginByte = 0;
// The display went away: the end begins, but nobody asked for it, so the first stop signal after
// it is no second stop (the launcher killed takes the display and sends its HUP at once).
constexpr unsigned char kWatchDisplayGoneByte = 255;
std::atomic<bool> g_displayWentAway{false};
// Part of the limit left for the last work and the end once the watch has decided: the GUI
// thread's answer, its last work, and a moment for the exit itself.
constexpr int kWatchReserveMs = StopSignals::kGuiAnswerMs + StopSignals::kLastWorkMs + 300;

// Whether the watch may still act. Armed -> Deciding when it decides to end the process, Armed ->
// Done when the orderly end is over: whichever comes first holds.
enum WatchState : int { kUnarmed, kArmed, kDeciding, kDone };
std::atomic<int> g_watchState{kUnarmed};

// The display's connection of the watch; its socket is all the watch looks at. Only held, never
// read: volatile, or the optimiser drops it and the leak checker finds the connection lost.
xcb_connection_t* volatile g_displayConnection = nullptr;
int g_displayFd = -1;

// The note of an end cut short: the log's folder (trusted and opened beforehand) and the file's
// name in it, the line made ready, the local time's offset for its time stamp.
int g_noteFolder = -1;
char g_noteName[NAME_MAX + 1] = {};
char g_noteText[256] = {};
std::atomic<bool> g_noteSet{false};
std::atomic<bool> g_noteClaimed{false};
std::atomic<long> g_noteUtcOffset{0};
// The note is written by a thread of its own, started beforehand: the watch gives it kNoteMs and
// ends the process whether it is done or not (a file on a disk that does not answer).
int g_notePipe[2] = {-1, -1};
constexpr int kNoteMs = 300;

// The lines for the terminal (standard error), made ready beforehand, each said once: written by
// the watching thread with a plain write.
char g_lines[StopSignals::kLineCount][256] = {};
std::atomic<bool> g_lineSet[StopSignals::kLineCount] = {};
std::atomic<bool> g_lineSaid[StopSignals::kLineCount] = {};
// Why the watch cut the end short: a further stop signal (true) or the limit run out.
std::atomic<bool> g_bySecondStop{false};

void sayLine(int line)
{
    if (line < 0 || line >= StopSignals::kLineCount || !g_lineSet[line].load(std::memory_order_acquire)
        || g_lineSaid[line].exchange(true))
        return;
    const size_t length = ::strlen(g_lines[line]);
    // A terminal gone fails the write (SIGPIPE is caught): nothing to say it to.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, g_lines[line], length);
}

void writeWatchByte(int fd, unsigned char byte)
{
    // A full pipe drops it: the bytes before it already ask for the same end.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// The first stop signal of the last burst taken: its number, its sender (si_code, si_pid) and
// when it came. A repeat within the burst's time leaves it as it is: repeats that come quicker
// than kRepeatMs each do not stretch the burst, and one past its time is a second stop.
std::atomic<int> g_lastNumber{0};
std::atomic<int> g_lastCode{0};
std::atomic<pid_t> g_lastSender{0};
std::atomic<long long> g_lastAtMs{0};
// The launcher that started this process and passes each stop signal it receives on
// (StopSignalsRelay): what its queued signals carry is what it received.
std::atomic<pid_t> g_relay{0};

// The same signal from the same sender as the first of the last burst, within
// StopSignals::kRepeatMs of it: the same stop passed on again (as `script` passes its TERM on),
// not a second one. A signal the kernel sends (a Ctrl+C typed in the terminal) is a key press of
// its own, always.
bool sameStopAgain(int signalNumber, const StopSignalsRelay::Received& received)
{
    const bool again = received.code != SI_KERNEL && g_lastNumber.load() == signalNumber
        && g_lastCode.load() == received.code && g_lastSender.load() == received.sender
        && received.atMs - g_lastAtMs.load() < StopSignals::kRepeatMs;
    if (again)
        return true;
    g_lastNumber = signalNumber;
    g_lastCode = received.code;
    g_lastSender = received.sender;
    g_lastAtMs = received.atMs;
    return false;
}

// The signal as this process received it, or, passed on by the launcher, as the launcher did.
StopSignalsRelay::Received receivedAs(const siginfo_t* info)
{
    StopSignalsRelay::Received received;
    received.atMs = StopSignalsRelay::NowMs();
    if (info == nullptr)
        return received;
    const pid_t relay = g_relay.load();
    if (info->si_code == SI_QUEUE && relay != 0 && info->si_pid == relay)
        return StopSignalsRelay::Unpack(info->si_value, received.atMs);
    received.code = info->si_code;
    received.sender = info->si_pid;
    return received;
}

void onSignal(int signalNumber, siginfo_t* info, void*)
{
    const int saved = errno;
    if (sameStopAgain(signalNumber, receivedAs(info))) {
        errno = saved;
        return;
    }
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

[[noreturn]] void parkForGood()
{
    for (;;)
        ::pause();
}

// value written with `width` digits, zeros in front.
char* putNumber(char* out, long value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "yyyy-MM-dd HH:mm:ss.zzz" in local time, as the log's other lines; only arithmetic, no locale
// or time zone lookup (they take locks).
char* putLocalTime(char* out)
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = now.tv_sec + g_noteUtcOffset.load();
    long long days = seconds / 86400;
    long secondOfDay = long(seconds % 86400);
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = long(days - era * 146097);
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long year = long(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
    out = putNumber(out, year, 4);
    *out++ = '-';
    out = putNumber(out, month, 2);
    *out++ = '-';
    out = putNumber(out, day, 2);
    *out++ = ' ';
    out = putNumber(out, secondOfDay / 3600, 2);
    *out++ = ':';
    out = putNumber(out, secondOfDay / 60 % 60, 2);
    *out++ = ':';
    out = putNumber(out, secondOfDay % 60, 2);
    *out++ = '.';
    return putNumber(out, now.tv_nsec / 1000000, 3);
}

// From the note's thread while the GUI thread may hold any lock: system calls only. The file is
// opened in its folder without waiting (a named pipe there refuses at once) and without following
// a link; only a regular file of this user, written by nobody else, takes the line.
void writeNote()
{
    const int fd = ::openat(g_noteFolder, g_noteName,
                            O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat file = {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid()
        || (file.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return;
    }
    char line[sizeof g_noteText + 32];
    char* end = putLocalTime(line);
    *end++ = ' ';
    const size_t textLength = ::strlen(g_noteText);
    ::memcpy(end, g_noteText, textLength);
    end += textLength;
    *end++ = '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, line, size_t(end - line));
    ::close(fd);
}

void noteLoop()
{
    pollfd asked = {g_notePipe[1], POLLIN, 0};
    while (::poll(&asked, 1, -1) != 1) {
    }
    writeNote();
    writeWatchByte(g_notePipe[1], 1);
    parkForGood();
}

// The note written, or kNoteMs gone by: whichever comes first.
void noteWithin()
{
    if (!g_noteSet.load(std::memory_order_acquire))
        return;
    writeWatchByte(g_notePipe[0], 1);
    pollfd done = {g_notePipe[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoteMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&done, 1, int(left.count())) != -1 || errno != EINTR)
            return;
    }
}

[[noreturn]] void endFromWatch(bool bySecondStop)
{
    int armed = kArmed;
    if (!g_watchState.compare_exchange_strong(armed, kDeciding))
        parkForGood();   // the orderly end is over: the process's own tear-down runs
    g_bySecondStop = bySecondStop;
    sayLine(bySecondStop ? StopSignals::kSecondStop : StopSignals::kTimeRanOut);
    g_watchEndNow = true;
    // The GUI thread takes the last work over when it runs events or looks at EndNowDue.
    writeWatchByte(g_pipe[0], kEndNowByte);
    const auto step = std::chrono::milliseconds(10);
    for (int waited = 0; waited < StopSignals::kGuiAnswerMs && !g_watchWorkTaken.load(); waited += 10)
        std::this_thread::sleep_for(step);
    if (g_watchWorkTaken.exchange(true)) {
        // The GUI thread is at it (saves, the log written out): its time to end the process
        // itself. A last work that outlasts it (a save stuck on the disk) ends with the note.
        for (int waited = 0; waited < StopSignals::kLastWorkMs; waited += 10)
            std::this_thread::sleep_for(step);
    }
    // The GUI thread is stuck, maybe inside a lock of the log or of Qt, or its last work did not
    // end: the note, unless that work wrote its own.
    if (!g_endNoted.load())
        noteWithin();
    ::_exit(g_watchStatus.load());
}

// Reads what the display sent to the watch's connection (events it did not ask for, such as a
// keyboard mapping's change); false once the display is gone.
bool displayStillThere(short revents)
{
    if ((revents & (POLLERR | POLLNVAL)) != 0)
        return false;
    char discarded[4096];
    for (;;) {
        const ssize_t count = ::read(g_displayFd, discarded, sizeof discarded);
        if (count > 0)
            continue;
        if (count == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void watchLoop()
{
    using Clock = std::chrono::steady_clock;
    bool begun = false;
    Clock::time_point deadline;
    auto begin = [&] {
        if (begun)
            return;
        begun = true;
        deadline = Clock::now() + std::chrono::milliseconds(qMax(0, g_watchLimitMs.load() - kWatchReserveMs));
    };
    // Whether a stop (a stop signal, the window's Exit) has been given: only a stop after one is
    // a second stop.
    bool stopGiven = false;
    bool displayWatched = g_displayFd >= 0;
    for (;;) {
        int timeoutMs = -1;
        if (begun) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeoutMs = int(qMax<qint64>(0, left));
        }
        pollfd readable[2] = {{g_watchPipe[1], POLLIN, 0}, {g_displayFd, POLLIN, 0}};
        const int ready = ::poll(readable, displayWatched ? 2 : 1, timeoutMs);
        if (g_watchState.load() != kArmed)
            parkForGood();
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && begun)
            endFromWatch(false);   // the limit has run out
        if (displayWatched && readable[1].revents != 0 && !displayStillThere(readable[1].revents)) {
            // Like a stop: the GUI thread may never learn of it.
            displayWatched = false;
            g_displayWentAway = true;
            sayLine(StopSignals::kDisplayGone);
            begin();
        }
        if ((readable[0].revents & POLLIN) == 0)
            continue;
        unsigned char bytes[64];
        const ssize_t count = ::read(g_watchPipe[1], bytes, sizeof bytes);
        for (ssize_t i = 0; i < count; ++i) {
            const unsigned char byte = bytes[i];
            const bool signal = byte != kWatchBeginByte && byte != kWatchDisplayGoneByte;
            if (byte == kWatchDisplayGoneByte)
                g_displayWentAway = true;
            if (!begun) {
                if (signal)
                    sayLine(StopSignals::kEnding);
                begin();
                stopGiven = byte != kWatchDisplayGoneByte;
            } else if (signal && stopGiven) {
                endFromWatch(true);   // a further stop signal
            } else if (byte != kWatchDisplayGoneByte) {
                stopGiven = true;   // the first stop, after the display went away
            }
        }
    }
}
} // namespace

namespace {
sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signalNumber);
    return set;
}
} // namespace

void StopSignals::Hold()
{
    const sigset_t stops = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

void StopSignals::ReleaseHeld()
{
    const sigset_t stops = stopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

StopSignals* StopSignals::Install()
{
    if (g_instance != nullptr)
        return g_instance;
    if (!makeStopPipe(g_pipe))
        return nullptr;
    g_instance = new StopSignals;
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    // One handler at a time per thread: each compares with the stop taken before it.
    action.sa_mask = stopSignalSet();
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    // Also where the parent left INT ignored, as a shell does for a program started with "&".
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
    // A program that ends only by these signals or in order: a peer gone (its display, a socket)
    // must not end it by SIGPIPE meanwhile.
    PipeSignal::Catch();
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
    g_watchState = kArmed;
    // Blocks in poll until the ending begins; it never ends before the process does.
    std::thread(watchLoop).detach();
    g_watching = true;
}

bool StopSignals::WatchDisplay()
{
    if (g_watching.load() || g_displayFd >= 0)
        return false;
    // The display Qt was given (-display), not DISPLAY's, which may name another.
    const char* name = nullptr;
    if (QX11Info::isPlatformX11() && QX11Info::display() != nullptr)
        name = DisplayString(QX11Info::display());
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr)
            xcb_disconnect(connection);
        return false;
    }
    // The connection stays open for the process's life (held here, where the leak checker sees
    // it); only its socket is read from now on.
    g_displayConnection = connection;
    const int fd = xcb_get_file_descriptor(connection);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    g_displayFd = fd;
    return true;
}

void StopSignals::NoteEndIn(const QString& path, const QByteArray& line)
{
    const QFileInfo file(path);
    const QByteArray name = QFile::encodeName(file.fileName());
    if (name.isEmpty() || size_t(name.size()) >= sizeof g_noteName || size_t(line.size()) >= sizeof g_noteText
        || g_noteClaimed.exchange(true))
        return;
    // The folder is trusted now, while it may be looked at; the note opens the file in it.
    QString refusal;
    const int folder = OwnFile::OpenFolder(file.absolutePath(), false, &refusal);
    if (folder < 0 || !makeStopPipe(g_notePipe)) {
        if (folder >= 0)
            ::close(folder);
        return;
    }
    ::fcntl(folder, F_SETFD, ::fcntl(folder, F_GETFD) | FD_CLOEXEC);
    g_noteFolder = folder;
    ::memcpy(g_noteName, name.constData(), size_t(name.size()) + 1);
    ::memcpy(g_noteText, line.constData(), size_t(line.size()) + 1);
    g_noteUtcOffset = QDateTime::currentDateTime().offsetFromUtc();
    std::thread(noteLoop).detach();
    g_noteSet.store(true, std::memory_order_release);
}

void StopSignals::TakeRelayedFrom(qint64 processId)
{
    g_relay = pid_t(processId);
}

void StopSignals::SetLine(Line line, const QByteArray& text)
{
    if (line < 0 || line >= kLineCount || size_t(text.size()) + 2 > sizeof g_lines[line] || g_lineSet[line].load())
        return;
    ::memcpy(g_lines[line], text.constData(), size_t(text.size()));
    g_lines[line][text.size()] = '\n';
    g_lines[line][text.size() + 1] = '\0';
    g_lineSet[line].store(true, std::memory_order_release);
}

void StopSignals::Say(Line line)
{
    sayLine(line);
}

bool StopSignals::CutShortBySecondStop()
{
    return g_bySecondStop.load();
}

void StopSignals::BeginEnd()
{
    if (g_watching.load())
        writeWatchByte(g_watchPipe[0], kWatchBeginByte);
}

void StopSignals::BeginEndDisplayGone()
{
    g_displayWentAway = true;
    if (g_watching.load())
        writeWatchByte(g_watchPipe[0], kWatchDisplayGoneByte);
}

bool StopSignals::DisplayWentAway()
{
    return g_displayWentAway.load();
}

void StopSignals::EndDone()
{
    int armed = kArmed;
    if (g_watchState.compare_exchange_strong(armed, kDone) || armed != kDeciding)
        return;
    // The watch ends the process; nothing may be torn down under it meanwhile.
    parkForGood();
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
            work();
        ::_exit(g_watchStatus.load());
    }
    // The watching thread has taken it and ends the process.
    parkForGood();
}

void StopSignals::EndNoted()
{
    g_endNoted = true;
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
    for (ssize_t i = 0; i < count; ++i) {
        if (numbers[i] == kEndNowByte)
            EndNow();
        else
            emit SigStop(numbers[i]);
    }
}

} // namespace SysPort
