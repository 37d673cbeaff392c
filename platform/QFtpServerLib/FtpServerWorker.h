#pragma once

#include <QtCore/QObject>
#include <condition_variable>
#include <mutex>
#include <QtCore/QSet>
#include <QtNetwork/QHostAddress>

class QTcpServer;
class FtpSession;

// The listening side of the FTP server inside the server's thread: accepts control
// connections within the limits and keeps the sessions.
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
    };

    static constexpr int kMaxSessions = 16;

    explicit FtpServerWorker(const Config& config);
    ~FtpServerWorker() override;

    const Config& Settings() const { return m_config; }
    // Waits up to timeoutMs for OnStart in the server's thread; true when it listens.
    bool WaitStarted(int timeoutMs, quint16* port, QString* error);
    // Waits until OnStop ran in the server's thread (after QThread::wait, to order its writes).
    bool WaitStopped(int timeoutMs);

    // Called by a session once its login succeeded; false when one-IP-only locks out the peer.
    bool AcceptLogin(const QHostAddress& peer);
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
    bool PeerAllowed(const QHostAddress& peer) const;

    Config m_config;
    QTcpServer* m_server = nullptr;
    QSet<FtpSession*> m_sessions;
    QHostAddress m_lockedPeer;
    // The start result crosses threads under a standard mutex, which thread checkers follow.
    std::mutex m_startMutex;
    std::condition_variable m_startDone;
    bool m_started = false;
    bool m_stopped = false;
    bool m_listening = false;
    quint16 m_port = 0;
    QString m_error;
};
