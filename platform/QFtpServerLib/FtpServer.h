#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include "QFtpServerExport.h"

class QThread;
class FtpServerWorker;

// An FTP server for one user with a password, confined to one root folder, passive mode only.
// Its sockets live in a thread of its own; it is created, asked and deleted on one thread.
class QFTPSERVER_EXPORT FtpServer : public QObject
{
    Q_OBJECT

public:
    // Starts listening on every IPv4 interface during construction when it can; port 0 asks
    // for an ephemeral port.
    explicit FtpServer(QObject* parent = nullptr, const QString& rootPath = QString(), int port = 21,
                       const QString& userName = QString(), const QString& password = QString(),
                       bool readOnly = false, bool onlyOneIpAllowed = false);
    // Stops listening, closes every session and joins the thread.
    ~FtpServer() override;

    bool isListening() const;
    quint16 serverPort() const;
    QString errorString() const;

signals:
    // After a completed upload, delivered in the creator's thread.
    void SigFileReceived(const QString& absolutePath);

private:
    QThread* m_thread = nullptr;
    FtpServerWorker* m_worker = nullptr;
    bool m_listening = false;
    quint16 m_port = 0;
    QString m_error;
};
