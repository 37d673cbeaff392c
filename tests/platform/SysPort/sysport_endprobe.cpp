// A program whose ending never completes by itself (nothing answers the stop signals), watched
// with StopSignals::EndWithin. Usage: sysport_endprobe <limit ms> <marker file>; prints "ready"
// once the watch is on; the last work writes "gui" or "watch" into the marker file.
#include "StopSignals.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {
QString g_marker;

void lastWork(bool onGuiThread)
{
    QFile file(g_marker);
    if (file.open(QIODevice::WriteOnly))
        file.write(onGuiThread ? "gui" : "watch");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    g_marker = QString::fromLocal8Bit(argv[2]);
    if (SysPort::StopSignals::Install() == nullptr)
        return 2;
    SysPort::StopSignals::EndWithin(std::atoi(argv[1]), 0, &lastWork);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
