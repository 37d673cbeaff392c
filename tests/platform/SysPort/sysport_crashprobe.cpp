// Crashes on purpose after installing the crash handler, so a test can check the report.
// Usage: sysport_crashprobe segv|abort|terminate
// QXK_PROBE_OTHERS: paths (":" between them) the trust rule takes as another user's.
#include "CrashHandler.h"
#include "OwnFile.h"
#include "Paths.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "segv";
    // Crashing is its work: no core file of it is left where it runs (the build folder), however
    // the machine has core files set up.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    const QStringList others = QString::fromLocal8Bit(qgetenv("QXK_PROBE_OTHERS")).split(':', Qt::SkipEmptyParts);
    if (!others.isEmpty())
        SysPort::OwnFile::SetOwnerSeam([others](const QString& path, unsigned owner) { return others.contains(path) ? 4242u : owner; });
    QString refusal;
    if (!SysPort::CrashHandler::Install(SysPort::Paths::UserDataRoot() + "/Dump", "QX-Kavrin", "V7.2.4", &refusal)) {
        std::fprintf(stderr, "install failed\n");
        return 2;
    }
    if (!refusal.isEmpty())
        std::fprintf(stderr, "refused: %s\n", qPrintable(refusal));
    if (std::strcmp(mode, "abort") == 0)
        std::abort();
    if (std::strcmp(mode, "terminate") == 0)
        throw std::runtime_error("uncaught on purpose");
    // A page that is never mapped, but not null: a sanitizer build reports a null store itself
    // instead of faulting.
    volatile int* p = reinterpret_cast<volatile int*>(std::uintptr_t(64));
    *p = 42;
    return 0;
}
