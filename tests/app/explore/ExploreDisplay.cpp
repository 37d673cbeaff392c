/*
 * Starts an Xvfb virtual X server in the given QProcess and returns its display name, such as
 * ":99", or an empty string on failure. Start either tries each free number of a "from-to" range
 * through StartOn, or, for any other range text, lets Xvfb pick a number and report it on its
 * standard output. A number counts as taken while its lock file or socket exists, and the pid in
 * the lock file shows which server holds it.
 */
#include "ExploreDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace {

const QStringList& ScreenArguments()
{
    static const QStringList arguments{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp")};
    return arguments;
}

QString LockPath(int number)
{
    return QStringLiteral("/tmp/.X%1-lock").arg(number);
}

QString SocketPath(int number)
{
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
}

// The server that holds the display: the pid its lock file names (0 while there is none).
qint64 Holder(int number)
{
    QFile lock(LockPath(number));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // Lock text that is not a number also gives 0, which matches no running process.
    return lock.readAll().trimmed().toLongLong();
}

void Stop(QProcess* xvfb)
{
    if (xvfb->state() == QProcess::NotRunning)
        return;
    xvfb->kill();
    xvfb->waitForFinished(2000);
}

} // namespace

QString ExploreDisplay::StartOn(QProcess* xvfb, int number)
{
    xvfb->start(QStringLiteral("Xvfb"), QStringList{QStringLiteral(":%1").arg(number)} + ScreenArguments());
    if (!xvfb->waitForStarted(5000))
        return QString();
    // A server that finds the number taken ends at once; until then the socket there may be the
    // other server's.
    for (int i = 0; i < 100 && xvfb->state() != QProcess::NotRunning; ++i) {
        // Up to 100 checks 50 ms apart, about 5 s in all. The display counts as this server's only
        // when the lock names this process and the socket exists.
        if (Holder(number) == xvfb->processId() && QFileInfo::exists(SocketPath(number)))
            return QStringLiteral(":%1").arg(number);
        QThread::msleep(50);
    }
    Stop(xvfb);
    return QString();
}

QString ExploreDisplay::Start(QProcess* xvfb, const QString& range)
{
    const QStringList bounds = range.split(QLatin1Char('-'));
    if (bounds.size() == 2) {
        // For "99-101" the numbers 99, 100 and 101 are tried in order. An empty or one-part range
        // skips to the -displayfd start below.
        for (int n = bounds.at(0).toInt(); n <= bounds.at(1).toInt(); ++n) {
            if (QFileInfo::exists(LockPath(n)) || QFileInfo::exists(SocketPath(n)))
                continue;
            const QString display = StartOn(xvfb, n);
            if (!display.isEmpty())
                return display;
        }
        return QString();
    }
    xvfb->start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")} + ScreenArguments());
    if (!xvfb->waitForStarted(5000))
        return QString();
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // Xvfb writes the chosen number followed by a newline; reading stops at the newline, after 10
    // s, or when the process ends.
    while (!number.contains('\n') && clock.elapsed() < 10000 && xvfb->state() != QProcess::NotRunning) {
        xvfb->waitForReadyRead(100);
        number += xvfb->readAllStandardOutput();
    }
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}
