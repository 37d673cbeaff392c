#pragma once

#include <QtCore/QObject>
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
    quint16 Port() const { return m_port; }
    QString ErrorString() const { return m_error; }

    // Called by a session once its login succeeded; false when one-IP-only locks out the peer.
    bool AcceptLogin(const QHostAddress& peer);
    void NotifyFileReceived(const QString& path) { emit SigFileReceived(path); }

public slots:
    bool OnStart();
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
    quint16 m_port = 0;
    QString m_error;
};
