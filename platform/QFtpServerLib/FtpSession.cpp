/*
 * Runs one FTP control connection: bytes from the client are split into lines in ProcessLines,
 * which hands each verb to Execute, and replies go back through Reply. Login checks ask the worker
 * about lockouts and the one-address rule, and report each success and failure to it. A transfer
 * takes two steps in either order: PASV or EPSV opens a one-shot listener, and LIST, NLST, RETR or
 * STOR names the work; StartTransfer runs once both the command and the data connection are
 * present. DropData is the single teardown for all transfer state, and Close ends the control side
 * and emits SigFinished.
 */
#include "FtpSession.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "FtpServerWorker.h"

namespace {

// Same time whatever the first differing byte, so the reply does not tell how much matched.
bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    // Both inputs are walked to the longer length, with the shorter padded by zero bytes, and a
    // length mismatch is already set in diff. For example, "ab" against "abc" gives diff 2^3 = 1
    // before the loop, so the result is false even though the padded bytes are compared.
    const int n = qMax(a.size(), b.size());
    unsigned diff = unsigned(a.size() ^ b.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a.at(i)) : 0;
        const unsigned char y = i < b.size() ? uchar(b.at(i)) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

// Builds the ten-character mode column of a Unix listing from Qt's permission flags, for example
// "drwxr-x---" for a folder that only its owner can write to.
QString Permissions(const QFileInfo& info)
{
    const QFile::Permissions p = info.permissions();
    QString s = info.isDir() ? QStringLiteral("d") : QStringLiteral("-");
    s += p & QFile::ReadOwner ? 'r' : '-';
    s += p & QFile::WriteOwner ? 'w' : '-';
    s += p & QFile::ExeOwner ? 'x' : '-';
    s += p & QFile::ReadGroup ? 'r' : '-';
    s += p & QFile::WriteGroup ? 'w' : '-';
    s += p & QFile::ExeGroup ? 'x' : '-';
    s += p & QFile::ReadOther ? 'r' : '-';
    s += p & QFile::WriteOther ? 'w' : '-';
    s += p & QFile::ExeOther ? 'x' : '-';
    return s;
}

// Returns one line in ls -l form with fixed fields for links, owner and group. Folders show a size
// of 4096, and a file's size is right-aligned in 12 columns.
QString ListLine(const QFileInfo& info)
{
    const QDateTime modified = info.lastModified();
    const QLocale c = QLocale::c();
    // Entries modified more than 180 days ago show the year instead of the time of day. The C
    // locale keeps month names in English whatever the system's language is.
    const QString when = modified.daysTo(QDateTime::currentDateTime()) > 180
        ? c.toString(modified, QStringLiteral("MMM dd  yyyy"))
        : c.toString(modified, QStringLiteral("MMM dd hh:mm"));
    return QStringLiteral("%1 1 ftp ftp %2 %3 %4\r\n")
        .arg(Permissions(info))
        .arg(info.isDir() ? 4096 : info.size(), 12)
        .arg(when, info.fileName());
}

} // namespace

// The session has no Qt parent, so whoever receives SigFinished decides when it is deleted.
// m_limits refers into the worker's settings, so the worker must outlive every session.
FtpSession::FtpSession(QTcpSocket* control, FtpServerWorker* worker)
    : QObject(nullptr), m_worker(worker), m_control(control), m_jail(worker->Settings().root),
      m_limits(worker->Settings().limits), m_idle(new QTimer(this)), m_loginTimer(new QTimer(this))
{
    // Taking ownership of the control socket means the socket is deleted together with the
    // session.
    m_control->setParent(this);
    // Qt reads no further ahead than this, so a client that floods waits in its own send buffer.
    m_control->setReadBufferSize(m_limits.maxPendingInputBytes);
    m_peer = m_control->peerAddress();
    m_idle->setSingleShot(true);
    m_idle->setInterval(m_limits.idleTimeoutMs);
    m_loginTimer->setSingleShot(true);
    m_loginTimer->setInterval(m_limits.loginTimeoutMs);
    connect(m_idle, &QTimer::timeout, this, &FtpSession::OnIdle);
    connect(m_loginTimer, &QTimer::timeout, this, &FtpSession::OnLoginTimeout);
    connect(m_control, &QTcpSocket::readyRead, this, &FtpSession::OnControlReadyRead);
    connect(m_control, &QTcpSocket::bytesWritten, this, &FtpSession::OnControlBytesWritten);
    connect(m_control, &QTcpSocket::disconnected, this, &FtpSession::OnControlDisconnected);
}

FtpSession::~FtpSession()
{
    DropData();
}

QString FtpSession::Virtual(const QString& arg) const
{
    bool climbed = false;
    const QString path = FtpRootJail::VirtualPath(m_cwd, arg, &climbed);
    return climbed ? QString() : path;
}

// Both timers start with the greeting: a client that never sends a command is caught by the idle
// timer, and a client that never logs in is caught by the login timer.
void FtpSession::Begin()
{
    m_idle->start();
    m_loginTimer->start();
    Reply(220, QStringLiteral("Service ready."));
}

// Drops the reply silently once the control connection is no longer connected, so callers can
// reply after any failure without checking first. For example, Reply(550, "No such folder.")
// writes "550 No such folder.\r\n".
void FtpSession::Reply(int code, const QString& text)
{
    if (m_control->state() != QAbstractSocket::ConnectedState)
        return;
    m_control->write(QByteArray::number(code) + ' ' + text.toUtf8() + "\r\n");
}

// Safe to call more than once. m_paused and the cleared buffer stop ProcessLines and
// OnControlBytesWritten from running any queued command after this point.
void FtpSession::Close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_paused = true;
    m_input.clear();
    m_idle->stop();
    m_loginTimer->stop();
    DropData();
    // When the socket is already unconnected, no disconnected signal will follow, so SigFinished
    // is emitted here instead.
    if (m_control->state() == QAbstractSocket::UnconnectedState) {
        emit SigFinished();
        return;
    }
    m_control->disconnectFromHost();
    // A client that does not take its last replies cannot hold the connection open.
    if (m_control->state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(m_limits.closeGraceMs, m_control, [control = m_control] { control->abort(); });
}

void FtpSession::OnControlDisconnected()
{
    // The peer closed the connection first. Marking the session as closing stops the read and
    // write handlers from processing any more commands.
    m_closing = true;
    DropData();
    emit SigFinished();
}

void FtpSession::OnIdle()
{
    if (m_data != nullptr) { // a running transfer keeps the session alive
        m_idle->start();
        return;
    }
    Reply(421, QStringLiteral("Idle timeout, closing the connection."));
    Close();
}

void FtpSession::OnLoginTimeout()
{
    if (m_loggedIn || m_closing)
        return;
    Reply(421, QStringLiteral("Login timeout, closing the connection."));
    Close();
}

// Reading and parsing are kept apart, so OnControlBytesWritten and the end of a login delay can
// resume parsing the buffered lines without reading the socket again.
void FtpSession::OnControlReadyRead()
{
    // A closing session reads nothing more; the bounded read buffer stops the client.
    if (m_closing)
        return;
    m_input += m_control->readAll();
    ProcessLines();
}

// Resumes commands that were held back because too many replies were still waiting to go out, once
// the client has taken enough of them.
void FtpSession::OnControlBytesWritten()
{
    if (!m_paused && !m_closing && !m_input.isEmpty() && m_control->bytesToWrite() <= m_limits.maxPendingReplyBytes)
        ProcessLines();
}

void FtpSession::ProcessLines()
{
    // Lines are taken by position and the buffer is cut once, so the work stays linear in the
    // input; replies the client does not take stop the reading of further commands.
    int pos = 0;
    // Stops early when a command paused the session (a failed PASS), closed it, or left more than
    // maxPendingReplyBytes unsent. The rest of the lines stay in m_input for later.
    while (!m_paused && !m_closing && m_control->bytesToWrite() <= m_limits.maxPendingReplyBytes) {
        const int end = m_input.indexOf('\n', pos);
        if (end < 0)
            break;
        // The measured length includes a trailing '\r', so a line is refused when its bytes before
        // the '\n' exceed maxLineBytes.
        if (end - pos > m_limits.maxLineBytes) {
            Reply(500, QStringLiteral("Command line too long."));
            Close();
            return;
        }
        QByteArray raw = m_input.mid(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_idle->start();
        // Decoded with its length: a NUL stays in the text, where the name checks refuse it.
        const QString line = QString::fromUtf8(raw.constData(), raw.size());
        // Only the first space splits the line: "STOR my file.txt" gives verb STOR and argument
        // "my file.txt", and the verb is matched in any letter case.
        const int space = line.indexOf(QLatin1Char(' '));
        const QString verb = (space < 0 ? line : line.left(space)).toUpper();
        const QString arg = space < 0 ? QString() : line.mid(space + 1);
        Execute(verb, arg);
    }
    // Close has already emptied m_input, so cutting pos bytes from it now would be meaningless.
    if (m_closing)
        return;
    // For example, "USER a\r\nPASS b\r\nNO" leaves pos at 16 after two commands, and only "NO"
    // stays behind to wait for its newline.
    m_input.remove(0, pos);
    // A partial line with no newline that is already over the line limit can never become a valid
    // command. Complete lines that pile up past the input limit, because replies are not being
    // taken, end the session with 421.
    if (m_input.size() > m_limits.maxLineBytes && m_input.indexOf('\n') < 0) {
        Reply(500, QStringLiteral("Command line too long."));
        Close();
    } else if (m_input.size() > m_limits.maxPendingInputBytes) {
        Reply(421, QStringLiteral("Too much input, closing the connection."));
        Close();
    }
}

// Returns true once it has sent the 550 reply, so the caller only needs to return.
bool FtpSession::RefuseWrite()
{
    if (!m_worker->Settings().readOnly)
        return false;
    Reply(550, QStringLiteral("The server is read-only."));
    return true;
}

void FtpSession::Execute(const QString& verb, const QString& arg)
{
    // QUIT, USER, PASS, FEAT, SYST and NOOP are answered before login; every verb after the
    // m_loggedIn check needs a successful login.
    if (verb == QLatin1String("QUIT")) {
        Reply(221, QStringLiteral("Goodbye."));
        Close();
        return;
    }
    if (verb == QLatin1String("USER")) {
        // A new USER always logs the session out. The login timer was stopped at the last
        // successful login, so it is started again here to bound the new attempt.
        m_user = arg;
        if (m_loggedIn)
            m_loginTimer->start();
        m_loggedIn = false;
        Reply(331, QStringLiteral("Password required."));
        return;
    }
    if (verb == QLatin1String("PASS")) {
        DoPass(arg);
        return;
    }
    if (verb == QLatin1String("FEAT")) {
        // The multi-line feature reply is written directly because Reply only produces single-line
        // replies.
        m_control->write("211-Features:\r\n UTF8\r\n PASV\r\n EPSV\r\n SIZE\r\n MDTM\r\n211 End\r\n");
        return;
    }
    if (verb == QLatin1String("SYST")) {
        Reply(215, QStringLiteral("UNIX Type: L8"));
        return;
    }
    if (verb == QLatin1String("NOOP")) {
        Reply(200, QStringLiteral("OK."));
        return;
    }
    if (!m_loggedIn) {
        Reply(530, QStringLiteral("Please log in with USER and PASS."));
        return;
    }

    if (verb == QLatin1String("OPTS")) {
        if (arg.compare(QLatin1String("UTF8 ON"), Qt::CaseInsensitive) == 0)
            Reply(200, QStringLiteral("UTF8 mode on."));
        else
            Reply(501, QStringLiteral("Option not understood."));
    } else if (verb == QLatin1String("PWD") || verb == QLatin1String("XPWD")) {
        QString quoted = m_cwd;
        // Quotes inside the path are doubled as the 257 reply format requires, so the folder /a"b
        // is sent as "/a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        Reply(257, QLatin1Char('"') + quoted + QStringLiteral("\" is the current folder."));
    } else if (verb == QLatin1String("CWD") || verb == QLatin1String("CDUP") || verb == QLatin1String("XCUP")) {
        // Changing up at the root stays at the root.
        const QString target = FtpRootJail::VirtualPath(m_cwd, verb == QLatin1String("CWD") ? arg : QStringLiteral(".."));
        // The move is refused unless the target exists through the jail and is a folder; m_cwd
        // changes only on success.
        const QString local = m_jail.Existing(target);
        if (local.isEmpty() || !QFileInfo(local).isDir()) {
            Reply(550, QStringLiteral("No such folder."));
        } else {
            m_cwd = target;
            Reply(250, QStringLiteral("Folder changed."));
        }
    } else if (verb == QLatin1String("TYPE")) {
        const QString t = arg.trimmed().toUpper();
        // Only the first letter of the type is checked. The data is sent as stored whatever type
        // is set, since the transfer code never converts it.
        if (t.startsWith(QLatin1Char('A')) || t.startsWith(QLatin1Char('I')) || t.startsWith(QLatin1Char('L')))
            Reply(200, QStringLiteral("Type set."));
        else
            Reply(504, QStringLiteral("Type not supported."));
    } else if (verb == QLatin1String("MODE")) {
        if (arg.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            Reply(200, QStringLiteral("Mode set."));
        else
            Reply(504, QStringLiteral("Only stream mode."));
    } else if (verb == QLatin1String("STRU")) {
        if (arg.trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            Reply(200, QStringLiteral("Structure set."));
        else
            Reply(504, QStringLiteral("Only file structure."));
    } else if (verb == QLatin1String("PASV")) {
        DoPasv(false);
    } else if (verb == QLatin1String("EPSV")) {
        DoPasv(true);
    } else if (verb == QLatin1String("PORT") || verb == QLatin1String("EPRT")) {
        // Only passive mode is offered: data connections are always opened by the client to a port
        // this session listens on.
        Reply(502, QStringLiteral("Active mode is not supported; use PASV."));
    } else if (verb == QLatin1String("LIST")) {
        BeginTransfer(Transfer::List, arg);
    } else if (verb == QLatin1String("NLST")) {
        BeginTransfer(Transfer::Nlst, arg);
    } else if (verb == QLatin1String("RETR")) {
        BeginTransfer(Transfer::Retr, arg);
    } else if (verb == QLatin1String("STOR")) {
        if (!RefuseWrite())
            BeginTransfer(Transfer::Stor, arg);
    } else if (verb == QLatin1String("SIZE") || verb == QLatin1String("MDTM")) {
        // Virtual returns empty for a climbing path, and that case ends up in the same 550 reply
        // as a missing file.
        const QString local = m_jail.Existing(Virtual(arg));
        const QFileInfo info(local);
        if (local.isEmpty() || !info.isFile())
            Reply(550, QStringLiteral("No such file."));
        else if (verb == QLatin1String("SIZE"))
            Reply(213, QString::number(info.size()));
        else
            Reply(213, info.lastModified().toUTC().toString(QStringLiteral("yyyyMMddhhmmss")));
    } else if (verb == QLatin1String("DELE")) {
        if (RefuseWrite())
            return;
        const QString target = Virtual(arg);
        const QString local = m_jail.NewEntry(target);
        if (local.isEmpty() || !QFileInfo(local).isFile() || !QFile::remove(local))
            Reply(550, QStringLiteral("Cannot delete the file."));
        else
            Reply(250, QStringLiteral("File deleted."));
    } else if (verb == QLatin1String("MKD") || verb == QLatin1String("XMKD")) {
        if (RefuseWrite())
            return;
        const QString target = Virtual(arg);
        const QString local = m_jail.NewEntry(target);
        if (local.isEmpty() || QFileInfo::exists(local) || !QDir().mkdir(local)) {
            Reply(550, QStringLiteral("Cannot create the folder."));
        } else {
            QString quoted = target;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            Reply(257, QLatin1Char('"') + quoted + QStringLiteral("\" created."));
        }
    } else if (verb == QLatin1String("RMD") || verb == QLatin1String("XRMD")) {
        if (RefuseWrite())
            return;
        const QString local = m_jail.NewEntry(Virtual(arg));
        if (local.isEmpty() || !QFileInfo(local).isDir() || !QDir().rmdir(local))
            Reply(550, QStringLiteral("Cannot remove the folder."));
        else
            Reply(250, QStringLiteral("Folder removed."));
    } else if (verb == QLatin1String("RNFR")) {
        if (RefuseWrite())
            return;
        const QString local = m_jail.NewEntry(Virtual(arg));
        if (local.isEmpty() || !QFileInfo::exists(local)) {
            Reply(550, QStringLiteral("No such file or folder."));
        } else {
            // The local path is remembered rather than the virtual one, so the following RNTO uses
            // it even if the folder changes in between.
            m_renameFrom = local;
            Reply(350, QStringLiteral("Ready for the new name."));
        }
    } else if (verb == QLatin1String("RNTO")) {
        // The pending source is cleared before anything is checked, so every RNTO, whether it
        // succeeds or fails, needs a new RNFR.
        const QString from = m_renameFrom;
        m_renameFrom.clear();
        const QString to = m_jail.NewEntry(Virtual(arg));
        if (from.isEmpty())
            Reply(503, QStringLiteral("RNFR first."));
        else if (to.isEmpty() || QFileInfo::exists(to) || !QDir().rename(from, to))
            Reply(550, QStringLiteral("Cannot rename."));
        else
            Reply(250, QStringLiteral("Renamed."));
    } else if (verb == QLatin1String("ABOR")) {
        // With a transfer running, the client gets 426 for the transfer and then 226 for the
        // abort; without one, it gets only 226.
        if (m_transfer != Transfer::None) {
            DropData();
            Reply(426, QStringLiteral("Transfer aborted."));
        }
        Reply(226, QStringLiteral("Abort done."));
    } else {
        Reply(502, QStringLiteral("Command not implemented."));
    }
}

void FtpSession::DoPass(const QString& arg)
{
    const FtpServerWorker::Config& config = m_worker->Settings();
    // An address that failed too often is refused whatever it sends, the right password included.
    if (m_worker->LockedOut(m_peer)) {
        Reply(421, QStringLiteral("Too many failed logins from your address; try again later."));
        Close();
        return;
    }
    // Both comparisons are worked out before they are combined, so the time taken does not depend
    // on whether the user name matched. An empty user name is refused even when the configured one
    // is also empty.
    const bool userOk = SameSecret(m_user.toUtf8(), config.userName.toUtf8());
    const bool passOk = SameSecret(arg.toUtf8(), config.password.toUtf8());
    if (userOk && passOk && !m_user.isEmpty()) {
        // The worker may refuse a correct login when only one address is allowed and another
        // address already holds the lock.
        if (!m_worker->AcceptLogin(m_peer)) {
            Reply(421, QStringLiteral("This server accepts connections from one address only."));
            Close();
            return;
        }
        m_loggedIn = true;
        m_failures = 0;
        m_loginTimer->stop();
        m_worker->NoteLoginSucceeded(m_peer);
        Reply(230, QStringLiteral("Logged in."));
        return;
    }
    // A wait before every refusal slows down guessing; a few refusals end the session, and the
    // address's count in all its sessions locks it out.
    m_loggedIn = false;
    // While paused, lines that arrive are kept in m_input and not run until the delayed 530 reply
    // has been sent.
    m_paused = true;
    ++m_failures;
    m_worker->NoteLoginFailed(m_peer);
    // The lambda is tied to the session, so it never runs after the session has been deleted. The
    // m_closing check covers a session that closed during the delay.
    QTimer::singleShot(m_limits.failureDelayMs, this, [this] {
        if (m_closing)
            return;
        Reply(530, QStringLiteral("Login incorrect."));
        // The per-session count and the worker's count per address are both checked, so a lockout
        // caused by other sessions from the same address also closes this one.
        if (m_failures >= m_limits.failuresPerSession || m_worker->LockedOut(m_peer)) {
            Close();
            return;
        }
        m_paused = false;
        // Commands the client sent during the delay are processed now, in the order they arrived.
        ProcessLines();
    });
}

void FtpSession::DoPasv(bool extended)
{
    // Any earlier passive port, data connection or waiting transfer is dropped, so only the newest
    // PASV or EPSV counts.
    DropData();
    const QHostAddress local = m_control->localAddress();
    bool isV4 = false;
    const quint32 v4 = local.toIPv4Address(&isV4);
    m_pasv = new QTcpServer(this);
    m_pasv->setMaxPendingConnections(1);
    // PASV can only report an IPv4 address, while EPSV reports only a port and so also works over
    // IPv6. Port 0 lets the system choose a free port.
    if ((!isV4 && !extended) || !m_pasv->listen(local, 0)) {
        delete m_pasv;
        m_pasv = nullptr;
        Reply(425, QStringLiteral("Cannot open a data port."));
        return;
    }
    connect(m_pasv, &QTcpServer::newConnection, this, &FtpSession::OnDataConnection);
    m_dataWait = new QTimer(this);
    m_dataWait->setSingleShot(true);
    connect(m_dataWait, &QTimer::timeout, this, &FtpSession::OnDataWaitExpired);
    // A client that never connects to the port within kDataWaitMs (30 seconds) loses it in
    // OnDataWaitExpired.
    m_dataWait->start(kDataWaitMs);
    const quint16 port = m_pasv->serverPort();
    if (extended) {
        Reply(229, QStringLiteral("Entering Extended Passive Mode (|||%1|).").arg(port));
    } else {
        // The port is sent as two bytes: port 50000 becomes "195,80", because 195 × 256 + 80 =
        // 50000.
        Reply(227, QStringLiteral("Entering Passive Mode (%1,%2,%3,%4,%5,%6).")
                       .arg((v4 >> 24) & 0xff).arg((v4 >> 16) & 0xff).arg((v4 >> 8) & 0xff).arg(v4 & 0xff)
                       .arg(port >> 8).arg(port & 0xff));
    }
}

void FtpSession::OnDataConnection()
{
    // Every pending connection is taken off the queue; only the first one from the control peer is
    // kept, and the others are refused.
    while (m_pasv != nullptr && m_pasv->hasPendingConnections()) {
        QTcpSocket* socket = m_pasv->nextPendingConnection();
        // Only the peer of the control connection may connect to its data port.
        if (m_data != nullptr || !socket->peerAddress().isEqual(m_peer)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        m_data = socket;
        // The duplicate is made close-on-exec and is closed again in DropData. DataEndedInOrder
        // reads the TCP state through it after Qt has closed its own descriptor.
        m_dataFd = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        connect(socket, &QTcpSocket::bytesWritten, this, &FtpSession::OnDataBytesWritten);
        connect(socket, &QTcpSocket::readyRead, this, &FtpSession::OnDataReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &FtpSession::OnDataDisconnected);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A reset or a network failure breaks the transfer; only an orderly close ends it.
            if (error != QAbstractSocket::RemoteHostClosedError && m_transfer != Transfer::None)
                FinishTransfer(426, QStringLiteral("Data connection broken; transfer aborted."));
        });
    }
    // Once a data connection has been accepted, the listener is removed so no further connections
    // reach this port.
    if (m_data != nullptr) {
        m_pasv->close();
        m_pasv->deleteLater();
        m_pasv = nullptr;
        if (m_dataWait != nullptr)
            m_dataWait->stop();
        // When the transfer command came first, it is waiting here and starts now; otherwise
        // BeginTransfer starts it later.
        if (m_transfer != Transfer::None && !m_started)
            StartTransfer();
    }
}

void FtpSession::OnDataWaitExpired()
{
    // A 425 reply is sent only when a command was waiting for the connection; a port that was
    // opened and never used expires without a reply.
    const bool waiting = m_transfer != Transfer::None;
    DropData();
    if (waiting)
        Reply(425, QStringLiteral("No data connection."));
}

void FtpSession::BeginTransfer(Transfer kind, const QString& arg)
{
    if (m_transfer != Transfer::None) {
        Reply(450, QStringLiteral("A transfer is already running."));
        return;
    }
    // A transfer command needs either a listener that is still open or a data connection that has
    // already been accepted.
    if (m_pasv == nullptr && m_data == nullptr) {
        Reply(425, QStringLiteral("Use PASV or EPSV first."));
        return;
    }
    QString path;
    if (kind == Transfer::List || kind == Transfer::Nlst) {
        // Words that start with '-' are skipped as ls-style options: for "-la sub dir", the path
        // taken is "sub dir" with its inner space kept.
        for (const QString& part : arg.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!part.startsWith(QLatin1Char('-'))) {
                path = arg.mid(arg.indexOf(part));
                break;
            }
        }
        m_target = m_jail.Existing(Virtual(path));
        if (m_target.isEmpty()) {
            DropData();
            Reply(550, QStringLiteral("No such file or folder."));
            return;
        }
    } else if (kind == Transfer::Retr) {
        m_target = m_jail.Existing(Virtual(arg));
        // The QFile is created before the path is checked so that DropData can delete it on every
        // failure path.
        m_file = new QFile(m_target, this);
        // Never waiting on what is no regular file (a named pipe in the folder), nor following
        // a link the client's rule refuses (SysPort::OwnFile).
        if (m_target.isEmpty() || !SysPort::OwnFile::OpenFile(m_file, QIODevice::ReadOnly, nullptr)) {
            DropData();
            Reply(550, QStringLiteral("Cannot read the file."));
            return;
        }
    } else {
        const QString target = Virtual(arg);
        // STOR without an argument is refused instead of being resolved to a folder name.
        m_target = arg.isEmpty() ? QString() : m_jail.NewEntry(target);
        if (m_target.isEmpty() || !SysPort::OwnFile::Usable(SysPort::OwnFile::CheckWrite(m_target))) {
            DropData();
            Reply(550, QStringLiteral("Cannot write the file."));
            return;
        }
        // Hidden next to the target in its folder as it was checked, renamed over it there after
        // the last byte (SysPort::SaveFile); private, as every file the client writes.
        m_temp = new SysPort::SaveFile(m_target);
        m_temp->setParent(this);
        if (!m_temp->open()) {
            DropData();
            Reply(550, QStringLiteral("Cannot write the file."));
            return;
        }
    }
    // From here on, a later PASV or a dropped data connection clears the transfer through
    // DropData.
    m_transfer = kind;
    m_started = false;
    Reply(150, QStringLiteral("Opening data connection."));
    // If the data connection is not here yet, OnDataConnection calls StartTransfer when it
    // arrives.
    if (m_data != nullptr)
        StartTransfer();
}

// A folder lists its entries sorted by name, hidden and system entries included but without "."
// and ".."; a file lists only itself. NLST sends bare names, one per CRLF line.
QByteArray FtpSession::ListText(const QString& local, bool namesOnly) const
{
    const QFileInfo info(local);
    QFileInfoList entries;
    if (info.isDir())
        entries = QDir(local).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    else
        entries.append(info);
    QByteArray out;
    for (const QFileInfo& entry : entries)
        out += namesOnly ? (entry.fileName() + QStringLiteral("\r\n")).toUtf8() : ListLine(entry).toUtf8();
    return out;
}

void FtpSession::StartTransfer()
{
    // m_started keeps the data handlers idle until this point, so bytes that arrived earlier stay
    // in the socket's buffer.
    m_started = true;
    switch (m_transfer) {
    case Transfer::List:
    case Transfer::Nlst:
        m_data->write(ListText(m_target, m_transfer == Transfer::Nlst));
        // The whole listing is queued in one write. The disconnect that follows leads to
        // OnDataDisconnected, which sends the 226 reply.
        m_data->disconnectFromHost();
        break;
    case Transfer::Retr:
        OnDataBytesWritten();
        break;
    case Transfer::Stor:
        // An upload's bytes may already be waiting, and its connection may have closed before the
        // command arrived, so both cases are handled here.
        OnDataReadyRead();
        if (m_data != nullptr && m_data->state() == QAbstractSocket::UnconnectedState)
            OnDataDisconnected();
        break;
    case Transfer::None:
        break;
    }
}

void FtpSession::OnDataBytesWritten()
{
    if (m_transfer != Transfer::Retr || !m_started || m_data == nullptr || m_file == nullptr)
        return;
    // Chunks are added only while less than kMaxUnsent (1 MiB) is queued. With 1000 KiB queued,
    // one 64 KiB chunk raises it to 1064 KiB and the loop stops until more bytes have been sent.
    while (m_data->bytesToWrite() < kMaxUnsent && !m_file->atEnd()) {
        const QByteArray chunk = m_file->read(kChunk);
        if (chunk.isEmpty())
            break;
        m_data->write(chunk);
    }
    // The disconnect after the last byte ends the download and leads to the 226 reply in
    // OnDataDisconnected.
    if (m_file->atEnd() && m_data->state() == QAbstractSocket::ConnectedState)
        m_data->disconnectFromHost();
}

void FtpSession::OnDataReadyRead()
{
    if (m_transfer != Transfer::Stor || !m_started || m_data == nullptr || m_temp == nullptr)
        return;
    const QByteArray bytes = m_data->readAll();
    // A short write into the temporary file discards the whole upload; m_temp is then null, which
    // OnDataDisconnected checks.
    if (!bytes.isEmpty() && m_temp->write(bytes) != bytes.size()) {
        DropData();
        Reply(451, QStringLiteral("Write error; upload discarded."));
    }
}

void FtpSession::OnDataDisconnected()
{
    if (m_transfer == Transfer::None || !m_started)
        return;
    if (m_transfer == Transfer::Stor) {
        // Bytes that were still unread when the connection ended are saved before the upload is
        // judged.
        OnDataReadyRead();
        if (m_temp == nullptr)
            return;
        if (!DataEndedInOrder()) {
            FinishTransfer(426, QStringLiteral("Data connection reset; upload discarded."));
            return;
        }
        // A client that dies closes both connections at once: a short wait lets the control
        // connection's end arrive, so that a broken upload is discarded rather than stored.
        QTimer::singleShot(10, this, &FtpSession::CommitUpload);
        return;
    }
    // A download whose connection closed before the file reached its end is reported as aborted,
    // not complete.
    if (m_transfer == Transfer::Retr && m_file != nullptr && !m_file->atEnd()) {
        FinishTransfer(426, QStringLiteral("Connection closed; transfer aborted."));
        return;
    }
    FinishTransfer(226, QStringLiteral("Transfer complete."));
}

bool FtpSession::ControlPeerGone() const
{
    // The end of the control stream may be waiting unread behind the upload's data.
    char byte = 0;
    // recv with MSG_PEEK returns 0 only when nothing is queued and the peer has shut down. A
    // waiting byte, or no data yet, gives false.
    const qintptr fd = m_control->socketDescriptor();
    return fd >= 0 && ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool FtpSession::DataEndedInOrder() const
{
    // Qt reads a reset as the end of the stream. A connection the client ended in order waits
    // for our side to close; one that was reset is closed already.
    tcp_info info {};
    socklen_t size = sizeof info;
    // TCP_CLOSE_WAIT means the peer sent its FIN and this side has not closed yet. A reset
    // connection is in another state, so it counts as broken.
    return m_dataFd >= 0 && ::getsockopt(m_dataFd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && info.tcpi_state == TCP_CLOSE_WAIT;
}

void FtpSession::CommitUpload()
{
    if (m_transfer != Transfer::Stor || m_temp == nullptr)
        return;
    // The upload is dropped if the control connection ended during the 10 ms wait, whether Qt has
    // already seen the end or it is only visible to the peek.
    if (m_closing || m_control->state() != QAbstractSocket::ConnectedState || ControlPeerGone()) {
        DropData();
        return;
    }
    // The rename replaces the target in one step.
    if (!m_temp->Commit()) {
        FinishTransfer(451, QStringLiteral("Cannot store the file; upload discarded."));
        return;
    }
    const QString stored = m_target;
    FinishTransfer(226, QStringLiteral("Transfer complete."));
    // The 226 reply goes out before the worker announces the stored file.
    m_worker->NotifyFileReceived(stored);
}

void FtpSession::FinishTransfer(int code, const QString& text)
{
    // Teardown comes first so that the reply always finds the session with no transfer in
    // progress.
    DropData();
    Reply(code, text);
}

void FtpSession::DropData()
{
    // Every transfer field is reset here, which makes it safe to call when there is no transfer at
    // all.
    m_transfer = Transfer::None;
    m_started = false;
    if (m_dataWait != nullptr) {
        m_dataWait->stop();
        m_dataWait->deleteLater();
        m_dataWait = nullptr;
    }
    if (m_pasv != nullptr) {
        m_pasv->close();
        m_pasv->deleteLater();
        m_pasv = nullptr;
    }
    if (m_data != nullptr) {
        QTcpSocket* data = m_data;
        m_data = nullptr;
        // Signals are disconnected before the abort, so aborting cannot call OnDataDisconnected or
        // the error handler again. deleteLater allows this to run from inside the socket's own
        // signal.
        data->disconnect(this);
        data->abort();
        data->deleteLater();
    }
    if (m_dataFd >= 0) {
        ::close(m_dataFd);
        m_dataFd = -1;
    }
    delete m_file;
    m_file = nullptr;
    delete m_temp; // removes an unfinished upload
    m_temp = nullptr;
}
