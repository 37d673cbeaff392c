// The FTP server against Python's ftplib on 127.0.0.1: login, the root jail, transfers, the
// flags and limits, and a delete in the middle of an upload.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>
#include <memory>

#include "FtpServer.h"
#include "OwnFile.h"

#include <sys/stat.h>

namespace {

// Shared by the server's constructor and the client's arguments, so both sides always use the same
// login; a row that wants a wrong login passes a different literal in its snippet instead.
const QString kUser = QStringLiteral("camera");
const QString kPassword = QStringLiteral("s3cret-pw");

// base/root is served; base/outside and base/root2 (sharing the root's name prefix) are not,
// though root/out and root/sib link to them.
struct Tree
{
    // Each test makes its own Tree, so no files carry over between rows, and QTemporaryDir removes
    // the whole base when the Tree goes out of scope.
    QTemporaryDir base;
    QString Root() const { return base.path() + QStringLiteral("/root"); }
    bool Make()
    {
        QDir dir(base.path());
        // mkpath of root/sub creates root as well. root2 sits beside root and its name begins with
        // root's, so a jail check that only compared path prefixes would let it through.
        if (!dir.mkpath(QStringLiteral("root/sub")) || !dir.mkpath(QStringLiteral("outside")) || !dir.mkpath(QStringLiteral("root2")))
            return false;
        // A failed open in Write records a test failure and returns from Write only; Make goes on
        // and still returns the result of the links.
        Write(base.path() + QStringLiteral("/outside/secret.txt"), "outside");
        Write(base.path() + QStringLiteral("/root2/secret.txt"), "sibling");
        Write(Root() + QStringLiteral("/hello.txt"), "hello");
        // The links are made inside the served root, so reaching their targets needs the server to
        // resolve the links, not just the names the client sends.
        return QFile::link(base.path() + QStringLiteral("/outside"), Root() + QStringLiteral("/out"))
            && QFile::link(base.path() + QStringLiteral("/root2"), Root() + QStringLiteral("/sib"));
    }
    static void Write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

QString Python()
{
    // The system's own interpreter starts fastest; any other will do.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The client script, handed to the interpreter with -c.
QString ClientScript()
{
    // An empty string when the resource is absent, which initTestCase reports as a failure.
    QFile f(QStringLiteral(":/ftp/ftp_client.py"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList ClientArgs(quint16 port, const Tree& tree, const QString& snippet)
{
    // The order is fixed: the script and then its arguments, which are port, base folder, user,
    // password and snippet. The base path lets a snippet read and write files beside the root, as
    // roundTrip does with src.bin and back.bin.
    return {QStringLiteral("-c"), ClientScript(), QString::number(port), tree.base.path(), kUser, kPassword, snippet};
}

// Blocks until the client exits. Each print in a snippet becomes one output line, so the trimmed
// stdout compares directly with the newline-joined expected text.
QString RunClient(quint16 port, const Tree& tree, const QString& snippet)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(Python(), ClientArgs(port, tree, snippet));
    // On a timeout the returned text fails the QCOMPARE with a readable message. The QProcess
    // destructor then kills the client.
    if (!p.waitForFinished(60000))
        return QStringLiteral("client timed out");
    const QByteArray err = p.readAllStandardError();
    // Client errors are only logged; the comparison of stdout decides whether the row passes.
    if (!err.isEmpty())
        qWarning("client: %s", err.constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_FtpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without its client the server goes unchecked: that is a failure, not a skip.
        QVERIFY2(!Python().isEmpty(), "python3 is not installed (scripts/install-deps.sh installs it)");
        QVERIFY2(!ClientScript().isEmpty(), "the FTP client script is missing from the test");
    }

    void session_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("oneIp");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("absent"); // below base: must not exist afterwards

        // The prefix logs in and binds the session to f for the rest of the snippet.
        const QString l = QStringLiteral("f = login()\n");
        QTest::newRow("good login") << false << false << QStringLiteral("print(code(connect().login, USER, PASSWORD))") << "230" << QStringList();
        QTest::newRow("wrong password") << false << false << QStringLiteral("print(code(connect().login, USER, 'nope'))") << "530" << QStringList();
        QTest::newRow("wrong user") << false << false << QStringLiteral("print(code(connect().login, 'root', PASSWORD))") << "530" << QStringList();
        QTest::newRow("anonymous") << false << false << QStringLiteral("print(code(connect().login))") << "530" << QStringList();
        QTest::newRow("command before login") << false << false << QStringLiteral("print(code(connect().sendcmd, 'PWD'))") << "530" << QStringList();
        // The server closes the session after the third 530, so the NOOP that follows finds the
        // connection gone and prints EOF instead of a code.
        QTest::newRow("three failures close") << false << false
            << QStringLiteral("f = connect()\nfor i in range(3): print(code(f.login, USER, 'bad'))\nprint(code(f.sendcmd, 'NOOP'))")
            << "530\n530\n530\nEOF" << QStringList();
        // Both a plain '..' and an absolute path climbing past '/' succeed with 250 but leave the
        // working folder at '/'.
        QTest::newRow("cwd .. at the root") << false << false << l + QStringLiteral("print(code(f.cwd, '..'))\nprint(f.pwd())\nprint(code(f.cwd, '/../..'))\nprint(f.pwd())")
            << "250\n/\n250\n/" << QStringList();
        QTest::newRow("cwd into sub and up") << false << false << l + QStringLiteral("f.cwd('sub')\nprint(f.pwd())\nf.sendcmd('CDUP')\nprint(f.pwd())") << "/sub\n/" << QStringList();
        // Each row's absent list holds paths relative to base. Both the base and the root are
        // checked, whichever folder a successful escape would have landed in.
        QTest::newRow("store above the root") << false << false
            << l + QStringLiteral("print(store(f, '../escaped.txt', b'x'))\nf.cwd('sub')\nprint(store(f, '../../escaped2.txt', b'x'))")
            << "550\n550" << QStringList{QStringLiteral("escaped.txt"), QStringLiteral("escaped2.txt"), QStringLiteral("root/escaped.txt"), QStringLiteral("root/escaped2.txt")};
        QTest::newRow("absolute paths") << false << false
            << l + QStringLiteral("print(fetch(f, '/etc/passwd')[0])\nprint(store(f, '/tmp/qxk-ftp-escape', b'x'))\nprint(code(f.cwd, '/etc'))")
            << "550\n550\n550" << QStringList();
        QTest::newRow("symlink to a folder outside") << false << false
            << l + QStringLiteral("print(code(f.cwd, 'out'))\nprint(fetch(f, 'out/secret.txt')[0])\nprint(store(f, 'out/new.txt', b'x'))\nprint(code(f.nlst, 'out'))")
            << "550\n550\n550\n550" << QStringList{QStringLiteral("outside/new.txt")};
        QTest::newRow("sibling with the root's prefix") << false << false
            << l + QStringLiteral("print(code(f.cwd, 'sib'))\nprint(fetch(f, 'sib/secret.txt')[0])\nprint(store(f, 'sib/new.txt', b'x'))")
            << "550\n550\n550" << QStringList{QStringLiteral("root2/new.txt")};
        // In the C++ literal '\\t' is a backslash and a t, which Python turns into a real tab. The
        // absent path spells the tab directly.
        QTest::newRow("control characters") << false << false << l + QStringLiteral("print(store(f, 'a\\tb.txt', b'x'))") << "550" << QStringList{QStringLiteral("root/a\tb.txt")};
        QTest::newRow("active mode refused") << false << false << l + QStringLiteral("print(code(f.sendcmd, 'PORT 127,0,0,1,4,1'))") << "502" << QStringList();
        QTest::newRow("folders and rename") << false << false
            << l + QStringLiteral("print(code(f.mkd, 'new'))\nprint(store(f, 'new/a.txt', b'a'))\nf.rename('new/a.txt', 'new/b.txt')\nprint(f.nlst('new'))\nprint(code(f.delete, 'new/b.txt'))\nprint(code(f.rmd, 'new'))")
            << "/ne\n226\n['b.txt']\n250\n250" << QStringList{QStringLiteral("root/new")};
        QTest::newRow("read-only") << true << false
            << l + QStringLiteral("print(store(f, 'x.txt', b'x'))\nprint(code(f.delete, 'hello.txt'))\nprint(code(f.mkd, 'd'))\nprint(code(f.rmd, 'sub'))\nprint(code(f.sendcmd, 'RNFR hello.txt'))\nprint(fetch(f, 'hello.txt'))")
            << "550\n550\n550\n550\n550\n('226', b'hello')" << QStringList{QStringLiteral("root/x.txt"), QStringLiteral("root/d")};
        // With oneIp set, a second address is refused with 421 while the first session is held,
        // but a second login from the same address is allowed.
        QTest::newRow("one IP") << false << true
            << QStringLiteral("a = login()\nprint(code(connect, '127.0.0.2'))\nprint(code(login))")
            << "421\nok" << QStringList();
        // 16 sessions are held logged in, so the 17th connection gets 421. After one quits and 0.3
        // s pass, a new login succeeds.
        QTest::newRow("connection limit") << false << false
            << QStringLiteral("held = [login() for i in range(16)]\nprint(code(connect))\nheld[0].quit()\nimport time; time.sleep(0.3)\nprint(code(login))")
            << "421\nok" << QStringList();
        // A 5000-byte line is answered with 500 and ends the session, so the following NOOP prints
        // EOF.
        QTest::newRow("line too long") << false << false
            << l + QStringLiteral("print(code(f.sendcmd, 'NOOP ' + 'x' * 5000))\nprint(code(f.sendcmd, 'NOOP'))")
            << "500\nEOF" << QStringList();
        // The same two-address case as "one IP", with the flag off: the second address logs in.
        QTest::newRow("any IP") << false << false
            << QStringLiteral("a = login()\nprint(code(login, '127.0.0.2'))")
            << "ok" << QStringList();
    }
    void session()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, oneIp);
        QFETCH(QString, snippet);
        QFETCH(QString, expected);
        QFETCH(QStringList, absent);

        Tree tree;
        QVERIFY(tree.Make());
        // Port 0 lets the system pick a free port, read back with serverPort; there is no parent
        // object.
        FtpServer server(nullptr, tree.Root(), 0, kUser, kPassword, readOnly, oneIp);
        QVERIFY2(server.isListening(), qPrintable(server.errorString()));
        QCOMPARE(RunClient(server.serverPort(), tree, snippet), expected);
        for (const QString& path : absent)
            QVERIFY2(!QFileInfo::exists(tree.base.path() + QLatin1Char('/') + path), qPrintable(path));
        // Checked in every row: no row may remove the file outside the root through the link.
        QVERIFY(QFileInfo::exists(tree.base.path() + QStringLiteral("/outside/secret.txt")));
    }

    // 3 MiB up, listed, and down again byte for byte; the upload is announced.
    void roundTrip()
    {
        Tree tree;
        QVERIFY(tree.Make());
        QByteArray data(3 * 1024 * 1024, Qt::Uninitialized);
        // A fixed seed makes the data the same on every run. 3 * 1024 * 1024 = 3145728, the size
        // the snippet expects from LIST and from SIZE.
        QRandomGenerator gen(29);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(gen.bounded(256));
        Tree::Write(tree.base.path() + QStringLiteral("/src.bin"), data);

        FtpServer server(nullptr, tree.Root(), 0, kUser, kPassword);
        QVERIFY(server.isListening());
        // The spy is attached before the client runs, so an emission during the upload is not
        // missed.
        QSignalSpy received(&server, &FtpServer::SigFileReceived);
        const QString snippet = QStringLiteral(
            "f = login()\n"
            "print(code(f.storbinary, 'STOR sub/big.bin', open(BASE + '/src.bin', 'rb')))\n"
            "print([l.split()[4] for l in (lambda r: (f.retrlines('LIST sub', r.append), r)[1])([]) if l.endswith('big.bin')])\n"
            "print(f.size('sub/big.bin'))\n"
            "c, data = fetch(f, 'sub/big.bin')\n"
            "open(BASE + '/back.bin', 'wb').write(data)\n"
            "print(c)");
        // The four lines are STOR's 226, the size field of big.bin's LIST line, SIZE's answer and
        // the RETR code.
        QCOMPARE(RunClient(server.serverPort(), tree, snippet), QStringLiteral("226\n['3145728']\n3145728\n226"));

        QFile stored(tree.Root() + QStringLiteral("/sub/big.bin"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll() == data);
        QFile back(tree.base.path() + QStringLiteral("/back.bin"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QVERIFY(back.readAll() == data);
        // QTRY_COMPARE spins the event loop for up to five seconds, so a signal delivered after
        // the transfer ends still counts.
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QFileInfo(stored).absoluteFilePath());
        // Hidden files are listed too, so a leftover temporary file beside big.bin would fail
        // this.
        QCOMPARE(QDir(tree.Root() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.bin")});
    }

    // The root the user chose, open to others (not sticky): what the cameras upload is made below
    // it under the client's rule for chosen folders. An upload into another user's folder there,
    // or over another user's file, is refused; an upload of the user's own is stored. Whose the
    // folder and the file are comes through the rule's seam, so this holds whoever runs the test.
    void uploadBelowARootOthersMayWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("into another user's folder") << "theirs/new.txt" << "550";
        QTest::newRow("over another user's file") << "their.txt" << "550";
        QTest::newRow("the user's own") << "sub/new.txt" << "226";
    }
    void uploadBelowARootOthersMayWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Tree tree;
        QVERIFY(tree.Make());
        // theirs and their.txt are made by the test user; only the seam below makes them look like
        // another user's.
        QVERIFY(QDir(tree.Root()).mkdir(QStringLiteral("theirs")));
        Tree::Write(tree.Root() + QStringLiteral("/their.txt"), "theirs");
        // Opens the root to everyone without the sticky bit, the case the rule for chosen folders
        // has to handle.
        QCOMPARE(::chmod(QFile::encodeName(tree.Root()).constData(), 0777), 0);
        // The seam matches paths by exact string, so the list is built from the canonical root.
        const QString root = QFileInfo(tree.Root()).canonicalFilePath();
        const QStringList theirs{root + QStringLiteral("/theirs"), root + QStringLiteral("/their.txt")};
        // Owner 4242 is reported for the two listed paths; every other path keeps its real owner.
        SysPort::OwnFile::SetOwnerSeam([theirs](const QString& path, unsigned owner) { return theirs.contains(path) ? 4242u : owner; });
        // The guard clears the seam even when a QCOMPARE below returns early, so later tests see
        // real owners.
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        FtpServer server(nullptr, tree.Root(), 0, kUser, kPassword);
        QVERIFY2(server.isListening(), qPrintable(server.errorString()));
        QCOMPARE(RunClient(server.serverPort(), tree, QStringLiteral("f = login()\nprint(store(f, '%1', b'x'))").arg(name)), expected);
        QCOMPARE(QDir(root + QStringLiteral("/theirs")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QFile their(root + QStringLiteral("/their.txt"));
        QVERIFY(their.open(QIODevice::ReadOnly));
        QCOMPARE(their.readAll(), QByteArray("theirs"));
        // Example: sub/new.txt expects 226 and must exist; theirs/new.txt expects 550 and must
        // not; their.txt exists whatever happens, since it was made before.
        QCOMPARE(QFileInfo::exists(root + QLatin1Char('/') + name), expected == QLatin1String("226") || name == QLatin1String("their.txt"));
    }

    void notListening_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("rootExists");
        QTest::addColumn<bool>("portTaken");
        QTest::newRow("port in use") << kUser << kPassword << true << true;
        QTest::newRow("empty password") << kUser << QString() << true << false;
        QTest::newRow("empty user") << QString() << kPassword << true << false;
        QTest::newRow("missing root") << kUser << kPassword << false << false;
    }
    void notListening()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, rootExists);
        QFETCH(bool, portTaken);
        Tree tree;
        QVERIFY(tree.Make());
        // holder always listens, but only the "port in use" row hands its port to the server; the
        // others use 0.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        const int port = portTaken ? holder.serverPort() : 0;
        FtpServer server(nullptr, rootExists ? tree.Root() : tree.Root() + QStringLiteral("/missing"), port, user, password);
        QVERIFY(!server.isListening());
        QVERIFY(!server.errorString().isEmpty());
    }

    // Deleting the server while an upload streams in returns quickly and leaves no partial file.
    void deleteDuringTransfer()
    {
        Tree tree;
        QVERIFY(tree.Make());
        // Held by pointer so the server can be destroyed in the middle of the upload.
        auto server = std::make_unique<FtpServer>(nullptr, tree.Root(), 0, kUser, kPassword);
        QVERIFY(server->isListening());
        QProcess client;
        client.start(Python(), ClientArgs(server->serverPort(), tree,
                                          QStringLiteral("f = login()\nprint(code(f.storbinary, 'STOR big.bin', Slow()))")));
        QVERIFY(client.waitForStarted());
        QByteArray said;
        // readAllStandardOutput drains the buffer, so output is added to said. Waiting for five
        // "sending" lines makes sure the upload is well under way.
        QTRY_VERIFY_WITH_TIMEOUT((said += client.readAllStandardOutput()).count("sending") >= 5, 30000);

        QElapsedTimer timer;
        timer.start();
        // Destroys the server while the upload still streams in; it must return within two
        // seconds.
        server.reset();
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        // Hidden files are included, so no partial or temporary upload may remain beside
        // hello.txt.
        QCOMPARE(QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hello.txt")});
        QVERIFY(!QFileInfo::exists(tree.Root() + QStringLiteral("/big.bin")));
        QVERIFY(client.waitForFinished(30000));
        // The client's last line shows it saw the connection close.
        QVERIFY(client.readAllStandardOutput().trimmed().endsWith("EOF"));
    }
};

// Creates a QCoreApplication without a GUI and runs every private slot as a test.
QTEST_GUILESS_MAIN(tst_FtpServer)
#include "tst_FtpServer.moc"
