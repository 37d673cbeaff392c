#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Where the messages of Qt, the client and its plug-ins (qDebug to qFatal) go: every one into
// the client's log; to the terminal only errors (qCritical, qFatal), which a user has to see.
// Messages from before the log is configured wait for it, and come out on the terminal too
// when the program dies before that.
class ClientMessageLog
{
public:
    // Before the application object: Qt's own start-up warnings come here too. Returns the
    // handler it replaced.
    static QtMessageHandler Install();
    // The log is configured: the waiting messages go into it, and from now on each message
    // goes there at once.
    static void LogReady();

    // Whether the log is configured (LogReady).
    static bool IsLogReady();
    // A fatal message (Qt's abort where it cannot connect) while this display no longer opens is
    // the display lost: the armed InnerExitGuard ends the process with a lost display's status
    // instead of Qt's abort.
    static void EndWhenDisplayLost(const QByteArray& display, int status);
    // Whether a message of that type is written to the terminal as well.
    static bool ShowsOnTerminal(QtMsgType type);
    // The log level of a message of that type (QEB_LOG_LEVEL_*).
    static int LogLevel(QtMsgType type);

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
