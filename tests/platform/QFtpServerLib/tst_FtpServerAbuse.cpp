// The FTP server against clients that misbehave, on 127.0.0.x with raw sockets: floods of
// commands, an upload whose data connection is reset, connections that never log in, parallel
// password guessing and names with control characters. The cameras (other addresses, or the
// same one later) must keep being served, and the server must stop promptly whatever happens.
// Also why a server does not start, as its error tells it.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>
#include <algorithm>
#include <linux/capability.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "FtpFlood.h"
#include "FtpServer.h"
#include "FtpServerLimits.h"
#include "RawFtpControl.h"

namespace {

const QString kUser = QStringLiteral("camera");
const QString kPassword = QStringLiteral("s3cret-pw");

int ConnectData(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Takes the right to bind ports below the unprivileged range from the calling thread only
// (credentials are per thread in the kernel; the C library's set*id calls would change every
// thread). The threads it starts afterwards inherit the reduced set.
bool DropBindCapabilityOfThisThread()
{
    __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_NET_BIND_SERVICE)].effective &= ~CAP_TO_MASK(CAP_NET_BIND_SERVICE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

class tst_FtpServerAbuse : public QObject
{
    Q_OBJECT

    QTemporaryDir m_base;
    QString m_root;

    std::unique_ptr<FtpServer> MakeServer(const FtpServerLimits& limits = FtpServerLimits())
    {
        auto server = std::make_unique<FtpServer>(nullptr, m_root, 0, kUser, kPassword, false, false, limits);
        return server;
    }

private slots:
    void init()
    {
        static int round = 0;
        m_root = m_base.path() + QStringLiteral("/root%1").arg(++round);
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/sub")));
        QFile hello(m_root + QStringLiteral("/hello.txt"));
        QVERIFY(hello.open(QIODevice::WriteOnly));
        hello.write("hello");
    }

    // One client floods its control connection; its session ends, a camera still logs in, and
    // deleting the server returns at once.
    void flood_data()
    {
        QTest::addColumn<QByteArray>("prologue");
        QTest::addColumn<QByteArray>("piece");
        const QByteArray login = "USER " + kUser.toUtf8() + "\r\nPASS " + kPassword.toUtf8() + "\r\n";
        QTest::newRow("NOOPs during the pause after a wrong password") << QByteArray("USER camera\r\nPASS wrong\r\n") << QByteArray("NOOP\r\n");
        QTest::newRow("NOOPs before login, replies unread") << QByteArray() << QByteArray("NOOP\r\n");
        QTest::newRow("NOOPs after login, replies unread") << login << QByteArray("NOOP\r\n");
        QTest::newRow("a line without end") << login << QByteArray("x");
    }
    void flood()
    {
        QFETCH(QByteArray, prologue);
        QFETCH(QByteArray, piece);
        const long long total = 24LL * 1024 * 1024;
        auto server = MakeServer();
        QVERIFY(server->isListening());
        FtpFlood flood;
        flood.Start(server->serverPort(), prologue.toStdString(), piece.toStdString(), total);
        QTRY_VERIFY_WITH_TIMEOUT(flood.Done(), 60000);
        QVERIFY2(flood.Sent() < total, "the server took the whole flood");
        // Past the wrong password's pause, when what was sent during it is read.
        QTest::qWait(FtpServerLimits().failureDelayMs + 500);

        RawFtpControl camera(server->serverPort(), QStringLiteral("127.0.0.2"));
        QCOMPARE(camera.Login(kUser, kPassword), 230);
        QCOMPARE(camera.Command("PWD"), 257);

        QElapsedTimer stop;
        stop.start();
        server.reset();
        QVERIFY2(stop.elapsed() < 10000, qPrintable(QString::number(stop.elapsed())));
        QVERIFY(camera.WaitClosed(20000));
    }

    // Only an orderly end of the data connection completes an upload; a reset keeps nothing.
    void resetUpload_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("orderly end") << false;
        QTest::newRow("reset") << true;
    }
    void resetUpload()
    {
        QFETCH(bool, reset);
        auto server = MakeServer();
        QSignalSpy received(server.get(), &FtpServer::SigFileReceived);
        RawFtpControl c(server->serverPort());
        QCOMPARE(c.Login(kUser, kPassword), 230);
        QCOMPARE(c.Command("TYPE I"), 200);
        const quint16 dataPort = c.Pasv();
        QVERIFY(dataPort != 0);
        c.Send("STOR up.bin");
        const int fd = ConnectData(dataPort);
        QVERIFY(fd >= 0);
        QCOMPARE(c.Reply(), 150);
        const QByteArray data(2 * 1024 * 1024, 'u');
        QVERIFY(FtpFlood::SendAll(fd, data.constData(), size_t(data.size())));
        if (reset) {
            const linger abortive {1, 0}; // close() then sends a reset
            QCOMPARE(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive), 0);
        }
        ::close(fd);
        const int code = c.Reply();
        QCoreApplication::processEvents();
        if (reset) {
            QCOMPARE(code, 426);
            QCOMPARE(Entries(m_root), (QStringList{QStringLiteral("hello.txt"), QStringLiteral("sub")}));
            QCOMPARE(received.count(), 0);
        } else {
            QCOMPARE(code, 226);
            QCOMPARE(QFileInfo(m_root + QStringLiteral("/up.bin")).size(), qint64(data.size()));
            QTRY_COMPARE(received.count(), 1);
        }
        QCOMPARE(c.Command("NOOP"), 200); // the session goes on
    }

    // Connections that never log in from one address cannot fill the server.
    void silentConnectionsFromOneAddress()
    {
        auto server = MakeServer();
        std::vector<std::unique_ptr<RawFtpControl>> silent;
        int accepted = 0;
        for (int i = 0; i < 16; ++i) {
            silent.push_back(std::make_unique<RawFtpControl>(server->serverPort()));
            const int greeting = silent.back()->Reply();
            QVERIFY(greeting == 220 || greeting == 421);
            accepted += greeting == 220 ? 1 : 0;
        }
        QCOMPARE(accepted, FtpServerLimits().maxLoginsPendingPerAddress);
        RawFtpControl camera(server->serverPort(), QStringLiteral("127.0.0.3"));
        QCOMPARE(camera.Login(kUser, kPassword), 230);
        // Once one of them goes, the address may open another.
        silent.erase(std::remove_if(silent.begin(), silent.end(),
                                    [](const auto& c) { return c->Socket().state() != QAbstractSocket::ConnectedState; }),
                     silent.end());
        silent.front()->Socket().abort();
        QTRY_VERIFY_WITH_TIMEOUT(RawFtpControl(server->serverPort()).Login(kUser, kPassword) == 230, 20000);
    }

    // A session that has not logged in ends after the login time, NOOPs or not; a logged-in one
    // is kept.
    void loginTimeout()
    {
        FtpServerLimits limits;
        limits.loginTimeoutMs = 1000;
        auto server = MakeServer(limits);
        RawFtpControl silent(server->serverPort());
        RawFtpControl nooper(server->serverPort(), QStringLiteral("127.0.0.2"));
        RawFtpControl camera(server->serverPort(), QStringLiteral("127.0.0.3"));
        QCOMPARE(silent.Reply(), 220);
        QCOMPARE(nooper.Reply(), 220);
        QCOMPARE(camera.Login(kUser, kPassword), 230);
        QElapsedTimer timer;
        timer.start();
        int code = 200;
        while (code == 200 && timer.elapsed() < 20000) {
            code = nooper.Command("NOOP");
            QTest::qWait(100);
        }
        QCOMPARE(code, 421);
        QVERIFY(nooper.WaitClosed(20000));
        QCOMPARE(silent.Reply(), 421);
        QVERIFY(silent.WaitClosed(20000));
        QCOMPARE(camera.Command("NOOP"), 200);
    }

    // Parallel sessions from one address cannot guess on: after a few failures the address is
    // refused, the right password included, while other addresses log in.
    void parallelGuessing()
    {
        auto server = MakeServer();
        const quint16 port = server->serverPort();
        auto early = std::make_unique<RawFtpControl>(port); // opened before the guessing starts
        QCOMPARE(early->Reply(), 220);
        std::vector<std::unique_ptr<RawFtpControl>> guessers;
        int refusedAtConnect = 0;
        for (int i = 0; i < 15; ++i) {
            auto c = std::make_unique<RawFtpControl>(port);
            if (c->Reply() == 220)
                guessers.push_back(std::move(c));
            else
                ++refusedAtConnect;
        }
        QVERIFY(refusedAtConnect > 0);
        int wrong = 0;
        int guesses = 0;
        bool lockedOut = false;
        while (!lockedOut && guesses < 60) {
            for (auto& g : guessers)
                if (g->Socket().state() == QAbstractSocket::ConnectedState) {
                    g->Send("USER " + kUser.toUtf8());
                    g->Send("PASS guess-" + QByteArray::number(++guesses));
                }
            for (auto& g : guessers) {
                if (g->Socket().state() != QAbstractSocket::ConnectedState)
                    continue;
                if (g->Reply() != 331)
                    continue;
                const int code = g->Reply();
                wrong += code == 530 ? 1 : 0;
                lockedOut = lockedOut || code == 421;
            }
            // Sessions closed after their failures come back, as a guesser's would.
            for (auto& g : guessers) {
                if (g->Socket().state() == QAbstractSocket::ConnectedState)
                    continue;
                g = std::make_unique<RawFtpControl>(port);
                const int greeting = g->Reply();
                lockedOut = lockedOut || (greeting == 421 && g->Last().contains("failed"));
            }
        }
        QVERIFY2(lockedOut, qPrintable(QStringLiteral("%1 guesses, %2 refused").arg(guesses).arg(wrong)));
        QVERIFY2(wrong <= FtpServerLimits().failuresPerAddress, qPrintable(QString::number(wrong)));
        QCOMPARE(early->Command("USER " + kUser.toUtf8()), 331);
        QCOMPARE(early->Command("PASS " + kPassword.toUtf8()), 421);
        QCOMPARE(RawFtpControl(port).Login(kUser, kPassword), 421);
        QCOMPARE(RawFtpControl(port, QStringLiteral("127.0.0.2")).Login(kUser, kPassword), 230);
    }

    // The lock-out ends after its time.
    void lockoutEnds()
    {
        FtpServerLimits limits;
        limits.failuresPerAddress = 2;
        limits.failureDelayMs = 10;
        limits.lockoutMs = 1500;
        auto server = MakeServer(limits);
        RawFtpControl guesser(server->serverPort());
        QCOMPARE(guesser.Login(kUser, QStringLiteral("wrong")), 530);
        QCOMPARE(guesser.Command("USER " + kUser.toUtf8()), 331);
        QCOMPARE(guesser.Command("PASS wrong"), 530);
        QVERIFY(guesser.WaitClosed(20000));
        QCOMPARE(RawFtpControl(server->serverPort()).Login(kUser, kPassword), 421);
        QTRY_VERIFY_WITH_TIMEOUT(RawFtpControl(server->serverPort()).Login(kUser, kPassword) == 230, 20000);
    }

    // A name holding a control character (a NUL too) is refused whole, not cut short.
    void controlCharactersInNames_data()
    {
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<int>("code");
        QTest::newRow("MKD with NUL") << QByteArrayList{QByteArray("MKD a\0b", 7)} << 550;
        QTest::newRow("MKD with a tab") << QByteArrayList{"MKD a\tb"} << 550;
        QTest::newRow("MKD with ESC") << QByteArrayList{"MKD a\x1b" "b"} << 550;
        QTest::newRow("CWD with NUL") << QByteArrayList{QByteArray("CWD sub\0x", 9)} << 550;
        QTest::newRow("DELE with NUL") << QByteArrayList{QByteArray("DELE hello.txt\0x", 16)} << 550;
        QTest::newRow("RNTO with NUL") << QByteArrayList{"RNFR hello.txt", QByteArray("RNTO h\0x", 8)} << 550;
        QTest::newRow("STOR with NUL") << QByteArrayList{"PASV", QByteArray("STOR x\0y", 8)} << 550;
    }
    void controlCharactersInNames()
    {
        QFETCH(QByteArrayList, commands);
        QFETCH(int, code);
        auto server = MakeServer();
        RawFtpControl c(server->serverPort());
        QCOMPARE(c.Login(kUser, kPassword), 230);
        int last = 0;
        for (const QByteArray& command : commands)
            last = c.Command(command);
        QCOMPARE(last, code);
        QCOMPARE(Entries(m_root), (QStringList{QStringLiteral("hello.txt"), QStringLiteral("sub")}));
        QCOMPARE(Entries(m_root + QStringLiteral("/sub")), QStringList());
    }

    // Each reason a server does not listen has its own error.
    void startFailures_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("rootExists");
        QTest::addColumn<int>("port"); // -1: one another socket holds
        QTest::addColumn<int>("error");
        QTest::newRow("port in use") << kUser << kPassword << true << -1 << int(FtpServer::PortInUse);
        QTest::newRow("empty password") << kUser << QString() << true << 0 << int(FtpServer::CredentialsMissing);
        QTest::newRow("empty user") << QString() << kPassword << true << 0 << int(FtpServer::CredentialsMissing);
        QTest::newRow("missing root") << kUser << kPassword << false << 0 << int(FtpServer::RootMissing);
        QTest::newRow("port out of range") << kUser << kPassword << true << 70000 << int(FtpServer::PortInvalid);
    }
    void startFailures()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, rootExists);
        QFETCH(int, port);
        QFETCH(int, error);
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        FtpServer server(nullptr, rootExists ? m_root : m_root + QStringLiteral("/missing"), port < 0 ? holder.serverPort() : port,
                         user, password);
        QVERIFY(!server.isListening());
        QCOMPARE(int(server.error()), error);
        QVERIFY(!server.errorString().isEmpty());
    }

    // A port below the first one an ordinary user may take (the default 21 among them). The
    // server starts on a thread without the right to such ports, whoever runs the test: the
    // thread gives up the capability for itself, and the server's thread inherits that.
    void portNeedsPrivilege()
    {
        QFile startFile(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
        const int firstFree = startFile.open(QIODevice::ReadOnly) ? startFile.readAll().trimmed().toInt() : 1024;
        if (firstFree <= 1)
            QSKIP("this system lets every user take every port");
        bool dropped = false;
        bool listening = true;
        int error = FtpServer::NoError;
        std::thread unprivileged([&] {
            dropped = DropBindCapabilityOfThisThread();
            if (!dropped)
                return;
            FtpServer server(nullptr, m_root, firstFree - 1, kUser, kPassword);
            listening = server.isListening();
            error = int(server.error());
        });
        unprivileged.join();
        QVERIFY2(dropped, "the thread could not give up the right to privileged ports");
        QVERIFY(!listening);
        QCOMPARE(error, int(FtpServer::PortAccessDenied));
    }
};

QTEST_GUILESS_MAIN(tst_FtpServerAbuse)
#include "tst_FtpServerAbuse.moc"
