#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtNetwork/QAbstractSocket>
#include <QtNetwork/QHostAddress>
#include <condition_variable>
#include <mutex>

#include "FtpServerLimits.h"

class QTcpServer;
class FtpSession;

// The listening side of the FTP server inside the server's thread: accepts control
// connections within the limits, keeps the sessions, and remembers each address's failed
// logins.
class FtpServerWorker : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QString root;
        quint16 port = 21;
        QString userName;
        QString password;
        bool readOnly = false;
        bool onlyOneIp = false;
        FtpServerLimits limits;
    };

    explicit FtpServerWorker(const Config& config);
    ~FtpServerWorker() override;

    const Config& Settings() const { return m_config; }
    // Waits up to timeoutMs for OnStart in the server's thread; true when it listens.
    bool WaitStarted(int timeoutMs, quint16* port, QString* error, QAbstractSocket::SocketError* socketError);
    // Waits until OnStop ran in the server's thread (after QThread::wait, to order its writes).
    bool WaitStopped(int timeoutMs);

    // Called by a session once its login succeeded; false when one-IP-only locks out the peer.
    bool AcceptLogin(const QHostAddress& peer);
    // Failed passwords per address: enough of them lock the address out for a while.
    bool LockedOut(const QHostAddress& peer);
    void NoteLoginFailed(const QHostAddress& peer);
    void NoteLoginSucceeded(const QHostAddress& peer);
    void NotifyFileReceived(const QString& path) { emit SigFileReceived(path); }

public slots:
    // Run in the server's thread: OnStart when it starts, OnStop when its loop has ended.
    void OnStart();
    void OnStop();

signals:
    void SigFileReceived(const QString& absolutePath);

private slots:
    void OnNewConnection();
    void OnSessionFinished();

private:
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
        qint64 lockedUntilMs = -1;
    };

    bool PeerAllowed(const QHostAddress& peer) const;
    int LoginsPending(const QHostAddress& peer) const;
    void ForgetOldFailures();

    Config m_config;
    QTcpServer* m_server = nullptr;
    QSet<FtpSession*> m_sessions;
    QHostAddress m_lockedPeer;
    QHash<QHostAddress, Failures> m_failures;
    QElapsedTimer m_clock;
    // The start result crosses threads under a standard mutex, which thread checkers follow.
    std::mutex m_startMutex;
    std::condition_variable m_startDone;
    bool m_started = false;
    bool m_stopped = false;
    bool m_listening = false;
    quint16 m_port = 0;
    QString m_error;
    QAbstractSocket::SocketError m_socketError = QAbstractSocket::UnknownSocketError;
};
