// The FTP server under a flood of commands from one client (after a wrong password, before
// login with the replies unread, after login with the replies unread): the time until a second
// client (another address) is logged in, counted from the start of the flood; when the flooding
// session ended and how much of the flood the server took; the time a third client takes to log
// in once the wrong password's pause is over; and the time deleting the server takes.
//
//   bench_ftpserver [flood size in MB, default 200]

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <cstdio>
#include <memory>

#include "FtpFlood.h"
#include "FtpServer.h"
#include "RawFtpControl.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long long total = (argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 200) * 1024LL * 1024;
    QTemporaryDir root;
    const QString user = QStringLiteral("camera");
    const QString password = QStringLiteral("s3cret-pw");
    struct Case
    {
        const char* name;
        std::string prologue;
    } cases[] = {
        {"NOOPs during the pause after a wrong password", "USER camera\r\nPASS wrong\r\n"},
        {"NOOPs before login, replies unread", ""},
        {"NOOPs after login, replies unread", "USER camera\r\nPASS s3cret-pw\r\n"},
    };
    std::printf("flood of %lld MB of NOOP lines\n", total / (1024 * 1024));
    std::printf("%-48s %10s %13s %10s %13s %10s\n", "case", "login ms", "flood end ms", "taken KB", "later login", "delete ms");
    for (const Case& c : cases) {
        auto server = std::make_unique<FtpServer>(nullptr, root.path(), 0, user, password);
        if (!server->isListening()) {
            std::fprintf(stderr, "the server does not listen: %s\n", qPrintable(server->errorString()));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        FtpFlood flood;
        flood.Start(server->serverPort(), c.prologue, "NOOP\r\n", total);
        while (flood.Sent() < 256 * 1024 && !flood.Done())
            QThread::msleep(1);
        RawFtpControl camera(server->serverPort(), QStringLiteral("127.0.0.2"));
        const int code = camera.Login(user, password);
        const qint64 loginMs = clock.elapsed();
        while (!flood.Done() && clock.elapsed() < 120000)
            QThread::msleep(1);
        const qint64 floodEndMs = clock.elapsed();
        while (clock.elapsed() < 1500)
            QThread::msleep(1);
        QElapsedTimer later;
        later.start();
        const int laterCode = RawFtpControl(server->serverPort(), QStringLiteral("127.0.0.3")).Login(user, password);
        const qint64 laterMs = later.elapsed();
        QElapsedTimer stop;
        stop.start();
        server.reset();
        const qint64 deleteMs = stop.elapsed();
        const auto shown = [](int code, qint64 ms) {
            return code == 230 ? QString::number(ms) : QStringLiteral("failed %1").arg(code);
        };
        std::printf("%-48s %10s %13lld %10lld %13s %10lld\n", c.name, qPrintable(shown(code, loginMs)), floodEndMs,
                    flood.Sent() / 1024, qPrintable(shown(laterCode, laterMs)), deleteMs);
        flood.Join();
    }
    return 0;
}
