#include "FtpServerWorker.h"

#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "FtpSession.h"

FtpServerWorker::FtpServerWorker(const Config& config) : m_config(config) {}

FtpServerWorker::~FtpServerWorker()
{
    OnStop();
}

bool FtpServerWorker::OnStart()
{
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(kMaxSessions + 4);
    if (!m_server->listen(QHostAddress::AnyIPv4, m_config.port)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &FtpServerWorker::OnNewConnection);
    return true;
}

void FtpServerWorker::OnStop()
{
    const QSet<FtpSession*> sessions = m_sessions;
    m_sessions.clear();
    qDeleteAll(sessions);
    delete m_server;
    m_server = nullptr;
    if (QThread::currentThread() == thread() && thread() != nullptr)
        thread()->quit();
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
