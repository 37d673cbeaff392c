// The seeded explorer: walks the whole client at random from the login dialog.
//   qxk_explore SEED STEPS      the walk (scripts/explore.sh runs it)
//   qxk_explore --life SEED FIRST LAST ENDING FILES     one life of it, started by the walk
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ClientMessageLog.h"
#include "ClientStartup.h"
#include "YdApplication.h"
#include "ExploreRun.h"
#include "ExploreWalker.h"

namespace {

// Said when a life ends through exit(), after which a sanitizer's leak check runs (registered
// before main, it runs last). A life that ends by _exit() (an end cut short, a lost display) is
// not checked for leaks: the walk says so.
void SayExitPath()
{
    static const char kLine[] = "@exit-path\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kLine, sizeof kLine - 1);
}

int Life(int argc, char* argv[])
{
    // A life never outlives the walk that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::atexit(&SayExitPath);
    const quint64 seed = QByteArray(argv[2]).toULongLong();
    const int first = QByteArray(argv[3]).toInt();
    const int last = QByteArray(argv[4]).toInt();
    const QString ending = QString::fromLatin1(argv[5]);
    const QString files = QString::fromLocal8Bit(argv[6]);
    // As the client's own main() does.
    ::umask(077);
    ClientMessageLog::Install();
    ExploreWalker::InstallMessageCheck();
    YdApplication app(argc, argv);
    ExploreWalker walker(seed, first, last, ending, files);
    walker.Start();
    return ClientStartup::Run();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 7 && qstrcmp(argv[1], "--life") == 0)
        return Life(argc, argv);
    bool seedOk = false;
    bool stepsOk = false;
    const quint64 seed = argc == 3 ? QByteArray(argv[1]).toULongLong(&seedOk) : 0;
    const int steps = argc == 3 ? QByteArray(argv[2]).toInt(&stepsOk) : 0;
    if (!seedOk || !stepsOk || steps < 1) {
        std::fprintf(stderr, "usage: %s SEED STEPS\n", argc > 0 ? argv[0] : "qxk_explore");
        return 2;
    }
    QCoreApplication app(argc, argv);
    ExploreRun run(seed, steps);
    return run.Run();
}
