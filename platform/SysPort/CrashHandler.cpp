/*
 * Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that write a text report using
 * only signal-safe calls. Install does every allocating step in advance: it fills the fixed name
 * buffers, opens the report folder as a descriptor, fixes the UTC offset, warms the unwinder and
 * sets an alternate stack. onFatalSignal then builds the file name from those globals and a
 * hand-made time stamp, writes to the folder or to standard error, and re-raises the signal with
 * the default action. std::terminate is routed to abort, so uncaught exceptions take the same
 * path, and EndQuietlyAfter can turn a crash into a quiet exit.
 */
#include "CrashHandler.h"

#include "OwnFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace SysPort {

namespace {
constexpr int kPrefixMax = 4096;
constexpr int kAltStackSize = 64 * 1024;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler needs is prepared before a crash: no allocation inside it.
char g_prefix[kPrefixMax];   // the report's path up to its time stamp
char g_name[kPrefixMax];     // the report's name up to its time stamp
std::atomic<int> g_dumpDir{-1};   // the trusted folder (O_PATH), -1 without one
std::atomic<long> g_utcOffset{0};
std::atomic<bool> g_installed{false};
std::atomic<int> g_inHandler{0};
// Gives the handler its own stack, so a crash caused by stack exhaustion can still run it.
char g_altStack[kAltStackSize];

// cstrlen and putStr use only plain loops and write(), keeping the handler's calls within the
// async-signal-safe set.
size_t cstrlen(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void putStr(int fd, const char* s)
{
    size_t len = cstrlen(s);
    while (len > 0) {
        const ssize_t w = ::write(fd, s, len);
        // A short write advances and continues, and EINTR retries; an error or a zero-length write
        // gives up silently, since there is nowhere left to report it.
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return;
        }
        s += w;
        len -= static_cast<size_t>(w);
    }
}

// Decimal text of v into buf (at least 24 bytes), zero-padded to width.
char* fmtNum(char* buf, long long v, int width = 0)
{
    char tmp[24];
    int n = 0;
    const bool neg = v < 0;
    // The value is negated in unsigned arithmetic, so the lowest long long converts without
    // overflow.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && n < 22);
    while (n < width && n < 22)
        tmp[n++] = '0';
    int i = 0;
    if (neg)
        buf[i++] = '-';
    while (n)
        buf[i++] = tmp[--n];
    buf[i] = 0;
    return buf;
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long z, int* y, int* m, int* d)
{
    // Worked example: z = 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, so day 1, month 1
    // and year 1969 + 1, which is 1970-01-01. The year is counted from March (mp 0 maps to month
    // 3), which is why January and February add one to the year.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yy + (*m <= 2));
}

// "yyyyMMddhhmmss" of local time into out (15 bytes).
void stamp(char* out)
{
    // Local time is UTC plus the offset taken in Install; the offset is not looked up again here.
    const long long t = static_cast<long long>(::time(nullptr)) + g_utcOffset.load();
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division truncates toward zero. For t = -1, days is 0 and secs is -1, which is corrected to
    // secs 86399 on day -1, giving 1969-12-31 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y, mo, d;
    civilFromDays(days, &y, &mo, &d);
    const int parts[] = {mo, d, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                         static_cast<int>(secs % 60)};
    char num[24];
    char* p = out;
    // The year is padded to at least four digits, followed by five two-digit parts.
    fmtNum(num, y, 4);
    for (const char* c = num; *c; ++c)
        *p++ = *c;
    for (int v : parts) {
        fmtNum(num, v, 2);
        *p++ = num[0];
        *p++ = num[1];
    }
    *p = 0;
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "SIG?";
    }
}

std::atomic<CrashHandler::DisplayLost> g_displayLost{nullptr};
std::atomic<int> g_displayLostStatus{1};

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    if (CrashHandler::DisplayLost lost = g_displayLost.load()) {
        // The check runs only on the first entry, so a signal raised while a report is being
        // written is not diverted.
        if (g_inHandler.load() == 0 && lost())
            ::_exit(g_displayLostStatus.load());
    }
    // A second fatal signal while reporting: just die.
    if (g_inHandler.fetch_add(1) == 0) {
        char st[16];
        stamp(st);
        char name[kPrefixMax + 32];
        size_t n = cstrlen(g_name);
        std::memcpy(name, g_name, n);
        std::memcpy(name + n, st, cstrlen(st));
        n += cstrlen(st);
        // The five bytes include the terminating zero. The name fits because Install keeps the
        // path under kPrefixMax - 32, and the stamp and extension add 18 bytes.
        std::memcpy(name + n, ".DMP", 5);
        // Made in the folder checked at the start, never through a link put in its place since.
        const int dir = g_dumpDir.load();
        // O_EXCL with O_NOFOLLOW refuses an existing file or link of that name, so nothing already
        // there is overwritten or followed.
        int fd = dir >= 0 ? ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
        if (fd < 0) {
            fd = STDERR_FILENO;
            putStr(fd, "QX-Kavrin: the crash report could not be written to ");
            putStr(fd, g_prefix);
            putStr(fd, st);
            putStr(fd, ".DMP; it follows here.\n");
        }
        if (fd >= 0) {
            char num[24];
            putStr(fd, "Crash report\nsignal: ");
            putStr(fd, fmtNum(num, sig));
            putStr(fd, " (");
            putStr(fd, signalName(sig));
            putStr(fd, ")\ncode: ");
            putStr(fd, fmtNum(num, info ? info->si_code : 0));
            putStr(fd, "\naddress: 0x");
            {
                // Up to 16 hex digits are filled in from the end; a zero or missing address prints
                // as 0.
                unsigned long long a = info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0;
                char hex[20];
                int i = 16;
                hex[i] = 0;
                do {
                    hex[--i] = "0123456789abcdef"[a & 15];
                    a >>= 4;
                } while (a && i > 0);
                putStr(fd, hex + i);
            }
            putStr(fd, "\npid: ");
            putStr(fd, fmtNum(num, ::getpid()));
            putStr(fd, "\ntid: ");
            putStr(fd, fmtNum(num, static_cast<long long>(::syscall(SYS_gettid))));
            putStr(fd, "\ntime: ");
            putStr(fd, st);
            putStr(fd, "\nbacktrace:\n");
            void* frames[128];
            const int count = ::backtrace(frames, 128);
            ::backtrace_symbols_fd(frames, count, fd);
            if (fd != STDERR_FILENO) {
                ::fsync(fd);
                ::close(fd);
            }
        }
    }
    // SA_RESETHAND restored the default action; end the process by the same signal.
    struct sigaction dfl;
    // The default action is set explicitly and the signal is unblocked, because it stays blocked
    // while its handler runs. Only then does raise end the process by that same signal.
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

[[noreturn]] void onTerminate()
{
    // abort raises SIGABRT, so an uncaught exception reaches onFatalSignal and leaves a report.
    std::abort();
}
} // namespace

bool CrashHandler::Install(const QString& dumpDir, const QString& appName, const QString& version, QString* refusal)
{
    // An empty folder installs nothing and leaves refusal untouched.
    if (dumpDir.isEmpty())
        return false;
    const QByteArray name = appName.toUtf8() + "_" + version.toUtf8() + "_";
    const QByteArray prefix = QDir::cleanPath(dumpDir).toUtf8() + "/" + name;
    // This leaves room in the handler's name buffer for the stamp and the extension.
    if (prefix.size() >= kPrefixMax - 32)
        return false;
    // The folder is trusted now, from the top, and made the owner's only when it is made; one
    // refused (another user's link in a shared folder) takes no report.
    QString why;
    // A refused folder still lets the handler install: g_dumpDir becomes -1 and reports go to
    // standard error.
    const int dir = OwnFile::OpenFolder(dumpDir, true, &why);
    if (refusal != nullptr)
        *refusal = dir < 0 ? why : QString();
    // On a repeated Install, the previous folder descriptor is swapped out and closed.
    const int old = g_dumpDir.exchange(dir);
    if (old >= 0)
        ::close(old);
    std::memset(g_prefix, 0, sizeof g_prefix);
    std::memcpy(g_prefix, prefix.constData(), static_cast<size_t>(prefix.size()));
    std::memset(g_name, 0, sizeof g_name);
    std::memcpy(g_name, name.constData(), static_cast<size_t>(name.size()));
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    // Load the unwinder now; it may allocate on first use.
    void* warm[4];
    ::backtrace(warm, 4);

    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    // The alternate stack applies to the calling thread only.
    if (::sigaltstack(&ss, nullptr) != 0)
        return false;

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = &onFatalSignal;
    // SA_RESETHAND returns each signal to its default action after its first delivery.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) {
        if (::sigaction(sig, &sa, nullptr) != 0)
            return false;
    }
    std::set_terminate(&onTerminate);
    g_installed = true;
    return true;
}

void CrashHandler::EndQuietlyAfter(DisplayLost lost, int status)
{
    // The status is stored before the function, so a handler that sees the function also sees its
    // status.
    g_displayLostStatus = status;
    g_displayLost = lost;
}

bool CrashHandler::IsInstalled()
{
    return g_installed;
}

QString CrashHandler::PathPrefix()
{
    // Stays empty until every step of Install has succeeded, even though the buffer is filled
    // earlier.
    return g_installed ? QString::fromUtf8(g_prefix) : QString();
}

} // namespace SysPort
