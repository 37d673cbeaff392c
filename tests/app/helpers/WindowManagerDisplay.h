#pragma once

// A virtual display of the test program's own (Xvfb) with a window manager on it (openbox), for a
// test that must see what only a window manager does: which window has the keyboard, where
// windows go. Started in main() before the application object, so that the program's windows open
// on it (QT_QPA_PLATFORM=xcb); ended after the application object is gone. Both processes go with
// the test program however it ends (a crash, a kill by ctest): the kernel ends them with it.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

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
        // (and ends) and the next one is tried. It says its number once it takes connections.
        for (int n = first; n <= last && m_display.isEmpty(); ++n) {
            const QByteArray name = ":" + QByteArray::number(n);
            const QByteArray number = QByteArray::number(n) + '\n';
            const pid_t pid = Spawn({xvfb, name, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, number);
            if (pid > 0) {
                m_xvfb = pid;
                m_display = name;
            }
        }
        if (m_display.isEmpty())
            return QStringLiteral("no virtual display could be started on :%1 to :%2").arg(first).arg(last);
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Its start-up command runs once it manages the display.
        m_openbox = Spawn({openbox, "--sm-disable", "--startup", "echo window-manager-ready"}, "window-manager-ready\n");
        if (m_openbox <= 0) {
            const QString display = Display();
            Stop();
            return QStringLiteral("openbox did not start on the virtual display %1").arg(display);
        }
        return QString();
    }

    QString Display() const { return QString::fromLatin1(m_display); }

    void Stop()
    {
        End(m_openbox);
        m_openbox = 0;
        // Removes its lock and socket as it ends.
        End(m_xvfb);
        m_xvfb = 0;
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

    // Runs the program with its output into a file without a name (nothing to leave behind, and
    // no pipe that fills up while nobody reads it) and waits until `ready` stands in it. Its pid;
    // 0, and ended, when it did not get there within 30 s (a loaded machine) or ended.
    static pid_t Spawn(const QList<QByteArray>& argv, const QByteArray& ready)
    {
        QByteArray folder = qgetenv("TMPDIR");
        if (folder.isEmpty())
            folder = "/tmp";
        QByteArray name = folder + "/qxk-display-output-XXXXXX";
        const int output = ::mkostemp(name.data(), O_CLOEXEC);
        if (output < 0)
            return 0;
        ::unlink(name.constData());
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
            ::dup2(output, 1);
            ::dup2(null, 2);
            // Its own process group: a Ctrl+C in the terminal reaches the test program, which ends it.
            ::setpgid(0, 0);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        bool there = false;
        for (int waited = 0; pid > 0 && !there && waited < 30000; waited += 10) {
            char text[4096];
            const ssize_t n = ::pread(output, text, sizeof text, 0);
            there = n > 0 && QByteArray(text, int(n)).contains(ready);
            if (!there && ::waitpid(pid, nullptr, WNOHANG) == pid) {
                ::close(output);
                return 0;
            }
            if (!there)
                ::usleep(10000);
        }
        ::close(output);
        if (there)
            return pid;
        End(pid);
        return 0;
    }

    // Asks it to end, and ends it after 5 s.
    static void End(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            ::usleep(10000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    QByteArray m_display;
    pid_t m_xvfb = 0;
    pid_t m_openbox = 0;
};
