#include "ClientMessageLog.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

#include "DisplayProbe.h"
#include "InnerExitGuard.h"
#include "QebLog.h"

namespace {

struct Waiting
{
    QtMsgType type;
    QByteArray where;
    QByteArray text;
};

// Only the start-up is held back; a flood before the log is up keeps its first lines.
constexpr int kMaxWaiting = 500;

QMutex g_lock;
bool g_logReady = false;
QList<Waiting> g_waiting;
// The display whose loss ends the process at a fatal message, and the status of that end.
QByteArray g_display;
int g_displayLostStatus = 1;
// A message raised while the log writes one goes no further than the terminal rules.
thread_local bool t_inLog = false;

void toLog(QtMsgType type, const QByteArray& where, const QByteArray& text)
{
    if (t_inLog)
        return;
    t_inLog = true;
    QEB_LOG_Format(ClientMessageLog::LogLevel(type), "QX-Kavrin", "<0>\t<%s>,%s", where.constData(),
                   text.constData());
    if (type == QtFatalMsg)
        QEB_LOG_Flush(2000); // the process aborts next
    t_inLog = false;
}

void toTerminal(const QByteArray& text)
{
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

} // namespace

QtMessageHandler ClientMessageLog::Install()
{
    return qInstallMessageHandler(&ClientMessageLog::Handle);
}

void ClientMessageLog::LogReady()
{
    QList<Waiting> waiting;
    {
        QMutexLocker lock(&g_lock);
        g_logReady = true;
        waiting.swap(g_waiting);
    }
    for (const Waiting& w : qAsConst(waiting))
        toLog(w.type, w.where, w.text);
}

bool ClientMessageLog::IsLogReady()
{
    QMutexLocker lock(&g_lock);
    return g_logReady;
}

void ClientMessageLog::EndWhenDisplayLost(const QByteArray& display, int status)
{
    QMutexLocker lock(&g_lock);
    g_display = display;
    g_displayLostStatus = status;
}

bool ClientMessageLog::ShowsOnTerminal(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg;
}

int ClientMessageLog::LogLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QEB_LOG_LEVEL_DEBUG;
    case QtInfoMsg:
        return QEB_LOG_LEVEL_INFO;
    case QtWarningMsg:
        return QEB_LOG_LEVEL_ALARM;
    default:
        return QEB_LOG_LEVEL_ERROR;
    }
}

void ClientMessageLog::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Release builds carry no function name; the category says at least whose message it is.
    const QByteArray where = context.function != nullptr ? QByteArray(context.function)
                                                         : QByteArray(context.category != nullptr ? context.category
                                                                                                  : "default");
    const QByteArray line = text.toLocal8Bit();
    bool logged = false;
    QByteArray display;
    {
        QMutexLocker lock(&g_lock);
        display = g_display;
    }
    // Qt aborts where its display went away between the client's look at it and its own connection
    // (or later in its start): the client's own end and line instead, never an abort.
    if (type == QtFatalMsg && !display.isEmpty() && SysPort::InnerExitGuard::IsArmed()
        && !SysPort::DisplayProbe::Opens(display)) {
        if (IsLogReady())
            toLog(type, where, line);
        SysPort::InnerExitGuard::EndNow(g_displayLostStatus);
    }
    {
        QMutexLocker lock(&g_lock);
        if (!g_logReady) {
            if (type == QtFatalMsg) {
                // The program ends before its log: what led to it goes to the terminal.
                for (const Waiting& w : qAsConst(g_waiting))
                    toTerminal(w.text);
                g_waiting.clear();
            } else if (g_waiting.size() < kMaxWaiting) {
                g_waiting.append({type, where, line});
            }
        } else {
            logged = true;
        }
    }
    if (logged)
        toLog(type, where, line);
    if (ShowsOnTerminal(type))
        toTerminal(line);
    // Qt's X11 platform says this right before its exit(): the client's own end runs here,
    // before any exit handler (those registered since the start, such as the destructors of the
    // libraries' statics, would run first) takes away what its threads still use.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        SysPort::InnerExitGuard::EndNow(1);
}
