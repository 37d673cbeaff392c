#pragma once

// A virtual display of the test program's own (Xvfb) with a window manager on it (openbox), for a
// test that must see what only a window manager does: which window has the keyboard, where
// windows go. Started in main() before the application object, so that the program's windows open
// on it (QT_QPA_PLATFORM=xcb); ended after the application object is gone. Both processes go with
// the test program however it ends (a crash, a kill by ctest): the kernel ends them with it.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>
#include <unistd.h>

class WindowManagerDisplay
{
public:
    WindowManagerDisplay() = default;
    ~WindowManagerDisplay() { Stop(); }
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // The tools named that are not on PATH, empty when all are there.
    static QStringList Missing(const QStringList& tools)
    {
        QStringList missing;
        for (const QString& tool : tools)
            if (Find(tool).isEmpty())
                missing << tool;
        return missing;
    }

    // Starts Xvfb on the first free display of first..last and openbox on it, and points DISPLAY
    // and the Qt platform there. Empty when done, else what failed.
    QString Start(int first, int last, const QByteArray& screen = "1366x768x24")
    {
        const QByteArray xvfb = Find(QStringLiteral("Xvfb"));
        const QByteArray openbox = Find(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            return QStringLiteral("Xvfb or openbox is not installed");
        // Another program may take a number between the look and the start: Xvfb then refuses it
        // and the next one is tried.
        for (int n = first; n <= last && m_display.isEmpty(); ++n) {
            const QByteArray name = ":" + QByteArray::number(n);
            QByteArray ready;
            int out = -1;
            const pid_t pid =
                Spawn({xvfb, name, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, "\n", &ready, &out);
            if (pid > 0 && ready.trimmed() == QByteArray::number(n)) {
                m_xvfb = pid;
                m_xvfbOut = out;
                m_display = name;
            } else {
                End(pid, out);
            }
        }
        if (m_display.isEmpty())
            return QStringLiteral("no virtual display could be started on :%1 to :%2").arg(first).arg(last);
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Its start-up command runs once it manages the display; its word comes through the pipe.
        QByteArray ready;
        m_openbox = Spawn({openbox, "--sm-disable", "--startup", "echo window-manager-ready"}, "window-manager-ready",
                          &ready, &m_openboxOut);
        if (m_openbox <= 0 || !ready.contains("window-manager-ready")) {
            Stop();
            return QStringLiteral("openbox did not start on the virtual display");
        }
        return QString();
    }

    QString Display() const { return QString::fromLatin1(m_display); }

    void Stop()
    {
        End(m_openbox, m_openboxOut);
        m_openbox = 0;
        m_openboxOut = -1;
        // Removes its lock and socket as it ends.
        End(m_xvfb, m_xvfbOut);
        m_xvfb = 0;
        m_xvfbOut = -1;
        m_display.clear();
    }

private:
    static QByteArray Find(const QString& tool)
    {
        for (const QByteArray& folder : qgetenv("PATH").split(':')) {
            const QByteArray path = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + tool.toLocal8Bit();
            struct stat st;
            if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0)
                return path;
        }
        return QByteArray();
    }

    // Runs the program with its standard output on a pipe read here until `until` comes, the
    // output ends (it exited) or 30 s pass (a loaded machine). Its pid, 0 when it did not start;
    // the pipe stays open in *output until it is ended (a closed one would end it at its next word).
    static pid_t Spawn(const QList<QByteArray>& argv, const QByteArray& until, QByteArray* out, int* output)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return 0;
        QList<QByteArray> args = argv;
        std::vector<char*> raw;
        for (QByteArray& a : args)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Ends with the test program, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(fds[1], 1);
            ::dup2(null, 2);
            // Its own process group: a Ctrl+C in the terminal reaches the test program, which ends it.
            ::setpgid(0, 0);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return 0;
        }
        timespec start;
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (out->contains(until) || elapsed > 30000)
                break;
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, int(30000 - elapsed)) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n == 0)
                break;   // it exited
            if (n > 0)
                out->append(buffer, int(n));
            else if (errno != EINTR)
                break;
        }
        *output = fds[0];
        return pid;
    }

    // Asks it to end, and ends it after 5 s.
    static void End(pid_t pid, int output)
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            bool ended = false;
            for (int i = 0; i < 500 && !ended; ++i) {
                ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
                if (!ended)
                    ::usleep(10000);
            }
            if (!ended) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        if (output >= 0)
            ::close(output);
    }

    QByteArray m_display;
    pid_t m_xvfb = 0;
    pid_t m_openbox = 0;
    int m_xvfbOut = -1;
    int m_openboxOut = -1;
};
