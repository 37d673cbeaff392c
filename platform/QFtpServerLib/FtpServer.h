#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include "FtpServerLimits.h"
#include "QFtpServerExport.h"

class QThread;
class FtpServerWorker;

// An FTP server for one user with a password, confined to one root folder, passive mode only.
// Its sockets live in a thread of its own; it is created, asked and deleted on one thread.
class QFTPSERVER_EXPORT FtpServer : public QObject
{
    Q_OBJECT

public:
    // Why the server does not listen.
    enum Error {
        NoError,
        CredentialsMissing, // an empty user name or password
        RootMissing,        // the root folder does not exist or is not a folder
        PortInvalid,
        PortInUse,          // another program listens on the port
        PortAccessDenied,   // a port below 1024 without the right to it
        ListenFailed,       // any other reason the system gave
        StartTimedOut       // the server's thread did not start in time
    };

    // Starts listening on every IPv4 interface during construction when it can; port 0 asks
    // for an ephemeral port.
    explicit FtpServer(QObject* parent = nullptr, const QString& rootPath = QString(), int port = 21,
                       const QString& userName = QString(), const QString& password = QString(),
                       bool readOnly = false, bool onlyOneIpAllowed = false,
                       const FtpServerLimits& limits = FtpServerLimits());
    // Stops listening and closes every session. Waits at most limits.stopWaitMs for the
    // server's thread, whatever its clients do.
    ~FtpServer() override;

    bool isListening() const;
    quint16 serverPort() const;
    Error error() const;
    // The reason as the system words it, for logs; never holds the password.
    QString errorString() const;

signals:
    // After a completed upload, delivered in the creator's thread.
    void SigFileReceived(const QString& absolutePath);

private:
    QThread* m_thread = nullptr;
    FtpServerWorker* m_worker = nullptr;
    bool m_listening = false;
    quint16 m_port = 0;
    int m_stopWaitMs = 0;
    Error m_errorKind = NoError;
    QString m_error;
};
