#include "FtpServer.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include "FtpServerWorker.h"
#include "OwnFile.h"

FtpServer::FtpServer(QObject* parent, const QString& rootPath, int port, const QString& userName,
                     const QString& password, bool readOnly, bool onlyOneIpAllowed, const FtpServerLimits& limits)
    : QObject(parent), m_stopWaitMs(limits.stopWaitMs)
{
    // No anonymous or password-less share.
    if (userName.isEmpty() || password.isEmpty()) {
        m_errorKind = CredentialsMissing;
        m_error = QStringLiteral("A user name and a password are required.");
    } else if (!QFileInfo(rootPath).isDir()) {
        m_errorKind = RootMissing;
        m_error = QStringLiteral("The root folder does not exist or is not a folder.");
    } else if (port < 0 || port > 65535) {
        m_errorKind = PortInvalid;
        m_error = QStringLiteral("Invalid port %1.").arg(port);
    }
    if (m_errorKind != NoError) {
        qWarning("FtpServer: %s", qPrintable(m_error));
        return;
    }

    // What the cameras upload is made below the folder the user chose, held to the client's rule
    // there (another user's link or file in an upload's place is refused), as for the pictures.
    SysPort::OwnFile::AddChosen(QFileInfo(rootPath).canonicalFilePath());

    FtpServerWorker::Config config;
    config.root = rootPath;
    config.port = quint16(port);
    config.userName = userName;
    config.password = password;
    config.readOnly = readOnly;
    config.onlyOneIp = onlyOneIpAllowed;
    config.limits = limits;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FtpServer"));
    m_worker = new FtpServerWorker(config);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &FtpServerWorker::SigFileReceived, this, &FtpServer::SigFileReceived, Qt::QueuedConnection);
    // Listening starts and every session ends inside the server's thread.
    connect(m_thread, &QThread::started, m_worker, &FtpServerWorker::OnStart, Qt::DirectConnection);
    connect(m_thread, &QThread::finished, m_worker, &FtpServerWorker::OnStop, Qt::DirectConnection);
    m_thread->start();

    QAbstractSocket::SocketError socketError = QAbstractSocket::UnknownSocketError;
    m_listening = m_worker->WaitStarted(2000, &m_port, &m_error, &socketError);
    if (m_listening)
        return;
    if (m_error.isEmpty()) {
        m_errorKind = StartTimedOut;
        m_error = QStringLiteral("The server thread did not start in time.");
    } else if (socketError == QAbstractSocket::AddressInUseError) {
        m_errorKind = PortInUse;
    } else if (socketError == QAbstractSocket::SocketAccessError) {
        m_errorKind = PortAccessDenied;
    } else {
        m_errorKind = ListenFailed;
    }
    qWarning("FtpServer: cannot listen on port %d: %s", port, qPrintable(m_error));
}

FtpServer::~FtpServer()
{
    if (m_thread == nullptr)
        return;
    // The worker closes every session as the thread's loop ends. Every event the server handles
    // is short, so the loop ends at once; should it not, the caller is not held: the thread
    // frees the worker and itself when it ends.
    m_thread->quit();
    if (m_thread->wait(qMax(0, m_stopWaitMs)) && m_worker->WaitStopped(m_stopWaitMs)) {
        delete m_worker;
        delete m_thread;
        return;
    }
    qWarning("FtpServer: the server thread did not stop within %d ms; it is left to end on its own", m_stopWaitMs);
    disconnect(m_worker, nullptr, this, nullptr);
    FtpServerWorker* worker = m_worker;
    connect(m_thread, &QThread::finished, m_thread, [worker] { delete worker; }, Qt::DirectConnection);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_worker = nullptr;
    m_thread = nullptr;
}

bool FtpServer::isListening() const
{
    return m_listening;
}

quint16 FtpServer::serverPort() const
{
    return m_port;
}

FtpServer::Error FtpServer::error() const
{
    return m_errorKind;
}

QString FtpServer::errorString() const
{
    return m_error;
}
