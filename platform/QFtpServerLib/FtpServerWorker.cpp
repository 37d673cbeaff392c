#include "FtpServerWorker.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "FtpSession.h"

FtpServerWorker::FtpServerWorker(const Config& config) : m_config(config) {}

FtpServerWorker::~FtpServerWorker()
{
    OnStop();
}

void FtpServerWorker::OnStart()
{
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(kMaxSessions + 4);
    const bool ok = m_server->listen(QHostAddress::AnyIPv4, m_config.port);
    QString error;
    quint16 port = 0;
    if (ok) {
        port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, &FtpServerWorker::OnNewConnection);
    } else {
        error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_startMutex);
    m_started = true;
    m_listening = ok;
    m_port = port;
    m_error = error;
    m_startDone.notify_all();
}

bool FtpServerWorker::WaitStarted(int timeoutMs, quint16* port, QString* error)
{
    std::unique_lock<std::mutex> lock(m_startMutex);
    if (!m_startDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_started; })) {
        *error = QStringLiteral("The server thread did not start in time.");
        return false;
    }
    *port = m_port;
    *error = m_error;
    return m_listening;
}

void FtpServerWorker::OnStop()
{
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

void FtpServerWorker::OnNewConnection()
{
    while (m_server != nullptr && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        const char* refusal = nullptr;
        if (m_sessions.size() >= kMaxSessions)
            refusal = "421 Too many connections.\r\n";
        else if (!PeerAllowed(socket->peerAddress()))
            refusal = "421 This server accepts connections from one address only.\r\n";
        if (refusal != nullptr) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(refusal);
            socket->disconnectFromHost();
            continue;
        }
        auto* session = new FtpSession(socket, this);
        m_sessions.insert(session);
        connect(session, &FtpSession::SigFinished, this, &FtpServerWorker::OnSessionFinished);
        session->Begin();
    }
}

void FtpServerWorker::OnSessionFinished()
{
    auto* session = static_cast<FtpSession*>(sender());
    if (m_sessions.remove(session))
        session->deleteLater();
}
