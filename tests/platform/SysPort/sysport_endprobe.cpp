// A program whose ending is watched with StopSignals::EndWithin (exit status 3 when the watch
// ends it). Usage: sysport_endprobe <limit ms> <folder> <way>; prints "ready" once the watch is on.
// The last work writes "gui" into <folder>/marker; the watch notes an end it cuts short in
// <folder>/log; its lines for the terminal are "probe: ending", "probe: cut short, time ran out",
// "probe: cut short, second stop" and "probe: display gone". Ways:
//   answers  the event loop runs, but nothing answers the stop signals
//   slowwork as answers; the last work takes 300 ms before it writes the marker
//   stuckwork as answers; the last work never ends
//   notedwork as stuckwork, but it says it has noted the end itself (EndNoted) first
//   stuck    the GUI thread is stuck from the first stop signal on
//   display  the watch also watches the display; the GUI thread is stuck from the start
//   orderly  a stop ends the event loop, and the program's tear-down outlasts the limit; it
//            writes "done" into <folder>/tail at its very end
#include "StopSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
QString g_folder;
QByteArray g_way;

void write(const QString& name, const QByteArray& text)
{
    QFile file(QDir(g_folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

[[noreturn]] void stuck()
{
    for (;;)
        ::pause();
}

void lastWork()
{
    if (g_way == "slowwork")
        QThread::msleep(300);
    if (g_way == "notedwork")
        SysPort::StopSignals::EndNoted();
    if (g_way == "stuckwork" || g_way == "notedwork")
        stuck();
    write(QStringLiteral("marker"), "gui");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const int limitMs = std::atoi(argv[1]);
    g_folder = QString::fromLocal8Bit(argv[2]);
    const QByteArray way = argv[3];
    g_way = way;
    SysPort::StopSignals* stop = SysPort::StopSignals::Install();
    if (stop == nullptr || (way == "display" && !SysPort::StopSignals::WatchDisplay()))
        return 2;
    SysPort::StopSignals::EndWithin(limitMs, 3, &lastWork);
    SysPort::StopSignals::NoteEndIn(QDir(g_folder).filePath(QStringLiteral("log")), "the end was cut short");
    using SysPort::StopSignals;
    StopSignals::SetLine(StopSignals::kEnding, "probe: ending");
    StopSignals::SetLine(StopSignals::kTimeRanOut, "probe: cut short, time ran out");
    StopSignals::SetLine(StopSignals::kSecondStop, "probe: cut short, second stop");
    StopSignals::SetLine(StopSignals::kDisplayGone, "probe: display gone");
    if (way == "stuck")
        QObject::connect(stop, &SysPort::StopSignals::SigStop, &app, [] { stuck(); });
    if (way == "orderly")
        QObject::connect(stop, &SysPort::StopSignals::SigStop, &app, &QCoreApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    if (way == "display")
        stuck();
    const int code = app.exec();
    SysPort::StopSignals::EndDone();
    QThread::msleep(limitMs + 1500);
    write(QStringLiteral("tail"), "done");
    return code;
}
