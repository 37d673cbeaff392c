#include "FtpServer.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include "FtpServerWorker.h"

FtpServer::FtpServer(QObject* parent, const QString& rootPath, int port, const QString& userName,
                     const QString& password, bool readOnly, bool onlyOneIpAllowed)
    : QObject(parent)
{
    // No anonymous or password-less share.
    if (userName.isEmpty() || password.isEmpty()) {
        m_error = QStringLiteral("A user name and a password are required.");
        qWarning("FtpServer: %s", qPrintable(m_error));
        return;
    }
    if (!QFileInfo(rootPath).isDir()) {
        m_error = QStringLiteral("The root folder does not exist or is not a folder.");
        qWarning("FtpServer: %s", qPrintable(m_error));
        return;
    }
    if (port < 0 || port > 65535) {
        m_error = QStringLiteral("Invalid port %1.").arg(port);
        qWarning("FtpServer: %s", qPrintable(m_error));
        return;
    }

    FtpServerWorker::Config config;
    config.root = rootPath;
    config.port = quint16(port);
    config.userName = userName;
    config.password = password;
    config.readOnly = readOnly;
    config.onlyOneIp = onlyOneIpAllowed;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FtpServer"));
    m_worker = new FtpServerWorker(config);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &FtpServerWorker::SigFileReceived, this, &FtpServer::SigFileReceived, Qt::QueuedConnection);
    // Listening starts and every session ends inside the server's thread.
    connect(m_thread, &QThread::started, m_worker, &FtpServerWorker::OnStart, Qt::DirectConnection);
    connect(m_thread, &QThread::finished, m_worker, &FtpServerWorker::OnStop, Qt::DirectConnection);
    m_thread->start();

    m_listening = m_worker->WaitStarted(2000, &m_port, &m_error);
    if (!m_listening)
        qWarning("FtpServer: cannot listen on port %d: %s", port, qPrintable(m_error));
}

FtpServer::~FtpServer()
{
    if (m_thread == nullptr)
        return;
    // The worker closes every session as the thread's loop ends.
    m_thread->quit();
    if (!m_thread->wait(2000) || !m_worker->WaitStopped(0)) {
        qWarning("FtpServer: the server thread did not stop within 2 s");
        m_thread->quit();
        m_thread->wait();
    }
    delete m_worker;
    delete m_thread;
}

bool FtpServer::isListening() const
{
    return m_listening;
}

quint16 FtpServer::serverPort() const
{
    return m_port;
}

QString FtpServer::errorString() const
{
    return m_error;
}
