/*
 * When no display is found, starts Xvfb as a child, reads the display number it picked, and sets
 * DISPLAY to it before Qt starts. Stop, registered with atexit, ends and reaps that child; the
 * child's pid in s_xvfb is the only state they share.
 */
#include "DemoDisplay.h"
#include "PipeSignal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
pid_t s_xvfb = -1;

bool Set(const char* name)
{
    // A variable set to the empty string counts as unset.
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}
}

bool DemoDisplay::Ensure(int argc, char** argv)
{
    // As the client: a display that goes away ends the demo through Qt, not by SIGPIPE.
    PipeSignal::Catch();
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("No display found, and no virtual one could be started");
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Xvfb writes the free display number it took to fd 3 once it accepts clients; it ends
        // when this program does, also when the program is killed.
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        close(fds[0]);
        // If the pipe's write end already is fd 3, it is kept as is, since closing it would lose
        // the pipe.
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec failed; the parent then reads end of file with no digits.
        _exit(127);
    }
    // The parent closes its write end so that the read loop sees end of file once Xvfb exits or
    // fails to start.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        std::perror("No display found, and no virtual one could be started");
        return false;
    }
    std::string number;
    char c = 0;
    ssize_t n = 0;
    // Reads byte by byte up to a newline, retrying on EINTR and dropping anything that is not a
    // digit; for example, "99\n" gives display :99.
    while ((n = read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR))
        if (n == 1) {
            if (c == '\n')
                break;
            if (c >= '0' && c <= '9')
                number += c;
        }
    close(fds[0]);
    if (number.empty()) {
        // Kills and reaps the child so that no stray server or zombie process remains.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::fprintf(stderr, "No display found, and Xvfb did not start (scripts/install-deps.sh installs it).\n");
        return false;
    }
    s_xvfb = pid;
    std::atexit(&DemoDisplay::Stop);
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    std::fprintf(stderr,
                 "No display found: %s runs on the virtual display %s (Xvfb, 1920x1080), not on this screen.\n"
                 "  See it:  DISPLAY=%s import -window root /tmp/screen.png   (ImageMagick), or a VNC server on %s\n",
                 argc > 0 ? argv[0] : "the program", display.c_str(), display.c_str(), display.c_str());
    return true;
}

void DemoDisplay::Stop()
{
    // There is nothing to stop when no server was started, or after a first Stop has run.
    if (s_xvfb <= 0)
        return;
    kill(s_xvfb, SIGTERM);
    waitpid(s_xvfb, nullptr, 0);
    s_xvfb = -1;
}
