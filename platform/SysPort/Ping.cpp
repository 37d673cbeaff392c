/*
 * Checks whether an IPv4 address answers one echo request. Run first rewrites the address in plain
 * decimal, then answers from the resolver if one is set, and otherwise starts the system's ping
 * program and judges its exit code. The resolver is shared between threads under g_resolverLock. A
 * cancel flag is read before the start and on every 100 ms poll while ping runs.
 */
#include "Ping.h"

#include "SysPortTest.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace SysPort {

namespace {
QMutex g_resolverLock;
std::function<int(const QString&)> g_resolver;

bool isLoopback(const QString& ip)
{
    // A plain text prefix test; Run only calls this with the canonical form, so a field like "127"
    // cannot carry leading zeros.
    return ip.startsWith(QLatin1String("127."));
}
} // namespace

namespace {
// The dotted quad with every field in plain decimal ("192.168.001.010" -> "192.168.1.10"), or
// an empty text. ping reads a leading zero as octal, so it only ever gets this form.
QString canonicalAddress(const QString& ipv4)
{
    // One to three digits per field, so "256" passes here and is rejected below; \z allows no
    // trailing newline.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\z"));
    const QRegularExpressionMatch m = re.match(ipv4);
    if (!m.hasMatch())
        return QString();
    QStringList fields;
    for (int i = 1; i <= 4; ++i) {
        const int field = m.captured(i).toInt();
        if (field > 255)
            return QString();
        fields.append(QString::number(field));
    }
    return fields.join(QLatin1Char('.'));
}
} // namespace

bool Ping::IsValidAddress(const QString& ipv4)
{
    return !canonicalAddress(ipv4).isEmpty();
}

void Ping::SetResolver(std::function<int(const QString&)> resolver)
{
    QMutexLocker l(&g_resolverLock);
    g_resolver = std::move(resolver);
}

Ping::Result Ping::Run(const QString& address, int timeoutMs, const std::atomic<bool>* cancel)
{
    const QString ipv4 = canonicalAddress(address);
    if (ipv4.isEmpty())
        return InvalidAddress;
    {
        std::function<int(const QString&)> resolver;
        {
            QMutexLocker l(&g_resolverLock);
            // The resolver is copied under the lock and called outside it, so a slow resolver does
            // not block SetResolver.
            resolver = g_resolver;
        }
        if (resolver)
            return resolver(ipv4) == 1 ? Reachable : NoReply;
    }
    if (cancel && cancel->load())
        return Cancelled;

    QString program = Test::PingProgram();
    if (program.isEmpty()) {
        // Test runs never send an echo request beyond the loopback network.
        if (qEnvironmentVariableIsSet("QXK_TEST") && !isLoopback(ipv4))
            return NoReply;
        program = QStandardPaths::findExecutable(QStringLiteral("ping"));
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("ping"),
                                                     {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                                      QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (program.isEmpty())
            return ToolMissing;
    }
    if (timeoutMs < 1000)
        timeoutMs = 1000;
    // Rounds up to whole seconds for -W: 2500 ms gives 3, and anything under 1000 gives 1.
    const int seconds = (timeoutMs + 999) / 1000;

    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.start(program, {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                         QStringLiteral("-W"), QString::number(seconds), ipv4});
    Test::NotePingProcessStarted();
    if (!proc.waitForStarted(5000))
        return ToolMissing;

    QElapsedTimer clock;
    clock.start();
    // One second more than ping's own wait: seconds 3 gives a limit of 4000 ms.
    const qint64 limit = static_cast<qint64>(seconds) * 1000 + 1000;
    while (!proc.waitForFinished(100)) {
        // A process that ended without being reaped by the wait still leaves the loop and is
        // judged by its exit.
        if (proc.state() == QProcess::NotRunning)
            break;
        if ((cancel && cancel->load()) || clock.elapsed() > limit) {
            proc.kill();
            proc.waitForFinished(1000);
            return (cancel && cancel->load()) ? Cancelled : NoReply;
        }
    }
    // Only a normal exit with code 0 counts as a reply; a crash or a nonzero code is NoReply.
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0 ? Reachable : NoReply;
}

} // namespace SysPort
