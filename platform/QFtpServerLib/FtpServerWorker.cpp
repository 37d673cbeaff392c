/*
 * Runs in the server's thread. OnStart opens the listener and publishes the outcome under
 * m_startMutex, where WaitStarted on the creating thread collects it. OnNewConnection admits
 * sockets within the limits or answers 421. Admitted sessions live in m_sessions until
 * SigFinished. Per-address failure records, timed by m_clock, drive the lock-out. OnStop deletes
 * sessions and listener and wakes WaitStopped through the same mutex and condition variable.
 */
#include "FtpServerWorker.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "FtpSession.h"

FtpServerWorker::FtpServerWorker(const Config& config) : m_config(config) {}

FtpServerWorker::~FtpServerWorker()
{
    // A second OnStop finds no sessions and a null listener.
    OnStop();
}

void FtpServerWorker::OnStart()
{
    // All failure and lock-out times are milliseconds since this start.
    m_clock.start();
    m_server = new QTcpServer(this);
    // With the default 16 sessions this allows 20 queued connections, so surplus clients can still
    // be taken and told 421.
    m_server->setMaxPendingConnections(m_config.limits.maxSessions + 4);
    const bool ok = m_server->listen(QHostAddress::AnyIPv4, m_config.port);
    QString error;
    QAbstractSocket::SocketError socketError = QAbstractSocket::UnknownSocketError;
    quint16 port = 0;
    if (ok) {
        port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, &FtpServerWorker::OnNewConnection);
    } else {
        error = m_server->errorString();
        socketError = m_server->serverError();
        // A null m_server makes OnNewConnection and OnStop skip the listener.
        delete m_server;
        m_server = nullptr;
    }
    // The results are published under the mutex that WaitStarted waits on.
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_started = true;
    m_listening = ok;
    m_port = port;
    m_error = error;
    m_socketError = socketError;
    m_startDone.notify_all();
}

bool FtpServerWorker::WaitStarted(int timeoutMs, quint16* port, QString* error, QAbstractSocket::SocketError* socketError)
{
    std::unique_lock<std::mutex> lock(m_startMutex);
    // On timeout the error is cleared and port and socketError are left as they were. FtpServer
    // reads an empty error as StartTimedOut.
    if (!m_startDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_started; })) {
        error->clear();
        return false;
    }
    *port = m_port;
    *error = m_error;
    *socketError = m_socketError;
    return m_listening;
}

void FtpServerWorker::OnStop()
{
    // Clearing before deleting means OnSessionFinished, should it run for one of these, finds
    // nothing to remove and does not delete it again.
    const QSet<FtpSession*> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
    delete m_server;
    m_server = nullptr;
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_stopped = true;
    m_startDone.notify_all();
}

bool FtpServerWorker::WaitStopped(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_startMutex);
    return m_startDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_stopped; });
}

bool FtpServerWorker::PeerAllowed(const QHostAddress& peer) const
{
    // With onlyOneIp, any address is allowed until AcceptLogin locks the first one that logs in.
    return !m_config.onlyOneIp || m_lockedPeer.isNull() || m_lockedPeer.isEqual(peer);
}

bool FtpServerWorker::AcceptLogin(const QHostAddress& peer)
{
    if (!PeerAllowed(peer))
        return false;
    if (m_config.onlyOneIp && m_lockedPeer.isNull())
        m_lockedPeer = peer;
    return true;
}

int FtpServerWorker::LoginsPending(const QHostAddress& peer) const
{
    int n = 0;
    for (const FtpSession* session : m_sessions)
        if (!session->LoggedIn() && session->Peer().isEqual(peer))
            ++n;
    return n;
}

void FtpServerWorker::ForgetOldFailures()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // A record is kept while locked or within lockoutMs of its last failure. With lockoutMs
        // 600000 and an unlocked last failure at 100000, it goes at 700000.
        if (it->lockedUntilMs <= now && now - it->lastMs >= m_config.limits.lockoutMs)
            it = m_failures.erase(it);
        else
            ++it;
    }
}

bool FtpServerWorker::LockedOut(const QHostAddress& peer)
{
    const auto it = m_failures.constFind(peer);
    return it != m_failures.constEnd() && it->lockedUntilMs > m_clock.elapsed();
}

void FtpServerWorker::NoteLoginFailed(const QHostAddress& peer)
{
    ForgetOldFailures();
    // operator[] creates a fresh record, and a negative lockedUntilMs counts here as never locked.
    Failures& f = m_failures[peer];
    const qint64 now = m_clock.elapsed();
    // A lock-out that has run out starts the count again.
    if (f.lockedUntilMs >= 0 && f.lockedUntilMs <= now)
        f = Failures();
    f.lastMs = now;
    // With failuresPerAddress 10, the tenth failure locks until now + lockoutMs. Failures during
    // the lock do not extend it, because lockedUntilMs is then not negative.
    if (++f.count >= m_config.limits.failuresPerAddress && f.lockedUntilMs < 0) {
        f.lockedUntilMs = now + m_config.limits.lockoutMs;
        qWarning("FtpServer: %d failed logins from %s; the address is refused for %d s", f.count,
                 qPrintable(peer.toString()), m_config.limits.lockoutMs / 1000);
    }
}

void FtpServerWorker::NoteLoginSucceeded(const QHostAddress& peer)
{
    // Drops the count and any lock-out together.
    m_failures.remove(peer);
}

void FtpServerWorker::OnNewConnection()
{
    const FtpServerLimits& limits = m_config.limits;
    // Drains every queued socket. The null check covers a listener deleted by OnStop.
    while (m_server != nullptr && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        const QHostAddress peer = socket->peerAddress();
        const char* refusal = nullptr;
        // The order decides which 421 is sent: the total cap, then the one-address rule, the
        // lock-out, then pending logins.
        if (m_sessions.size() >= limits.maxSessions)
            refusal = "421 Too many connections.\r\n";
        else if (!PeerAllowed(peer))
            refusal = "421 This server accepts connections from one address only.\r\n";
        else if (LockedOut(peer))
            refusal = "421 Too many failed logins from your address; try again later.\r\n";
        else if (LoginsPending(peer) >= limits.maxLoginsPendingPerAddress)
            refusal = "421 Too many connections from your address.\r\n";
        // Refused sockets are not tracked and free themselves once disconnected.
        if (refusal != nullptr) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(refusal);
            socket->disconnectFromHost();
            continue;
        }
        // Registered before Begin so LoginsPending and the session cap count it at once.
        auto* session = new FtpSession(socket, this);
        m_sessions.insert(session);
        connect(session, &FtpSession::SigFinished, this, &FtpServerWorker::OnSessionFinished);
        session->Begin();
    }
}

void FtpServerWorker::OnSessionFinished()
{
    auto* session = static_cast<FtpSession*>(sender());
    // Only sessions still tracked are deleted, so one already handled by OnStop is left alone.
    if (m_sessions.remove(session))
        session->deleteLater();
}
