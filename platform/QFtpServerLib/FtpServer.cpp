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
    m_thread->start();

    bool ok = false;
    QMetaObject::invokeMethod(m_worker, "OnStart", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, ok));
    m_listening = ok;
    m_port = m_worker->Port();
    m_error = m_worker->ErrorString();
    if (!ok)
        qWarning("FtpServer: cannot listen on port %d: %s", port, qPrintable(m_error));
}

FtpServer::~FtpServer()
{
    if (m_thread == nullptr)
        return;
    // The worker closes every session and quits its thread from inside.
    QMetaObject::invokeMethod(m_worker, "OnStop", Qt::QueuedConnection);
    if (!m_thread->wait(2000)) {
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
