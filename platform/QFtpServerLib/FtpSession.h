#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

#include "FtpRootJail.h"
#include "FtpServerLimits.h"

class QFile;
class QTcpServer;
class QTcpSocket;
namespace SysPort {
class SaveFile;
}
class QTimer;
class FtpServerWorker;

// One control connection: login, commands, and at most one passive data transfer at a time.
// The limits (FtpServerLimits) bound what it reads, keeps and answers; every event it handles
// does a bounded amount of work, so the server's thread stays free for the other sessions.
class FtpSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDataWaitMs = 30 * 1000;
    static constexpr int kChunk = 64 * 1024;
    static constexpr qint64 kMaxUnsent = 1024 * 1024;

    FtpSession(QTcpSocket* control, FtpServerWorker* worker);
    ~FtpSession() override;

    void Begin();
    bool LoggedIn() const { return m_loggedIn; }
    QHostAddress Peer() const { return m_peer; }

signals:
    void SigFinished();

private slots:
    void OnControlReadyRead();
    void OnControlBytesWritten();
    void OnControlDisconnected();
    void OnIdle();
    void OnLoginTimeout();
    void OnDataConnection();
    void OnDataWaitExpired();
    void OnDataBytesWritten();
    void OnDataReadyRead();
    void OnDataDisconnected();

private:
    enum class Transfer { None, List, Nlst, Retr, Stor };

    void Reply(int code, const QString& text);
    void ProcessLines();
    void Execute(const QString& verb, const QString& arg);
    void Close();

    void DoPass(const QString& arg);
    void DoPasv(bool extended);
    void BeginTransfer(Transfer kind, const QString& arg);
    void StartTransfer();
    void FinishTransfer(int code, const QString& text);
    void CommitUpload();
    bool ControlPeerGone() const;
    bool DataEndedInOrder() const;
    void DropData();

    QByteArray ListText(const QString& local, bool namesOnly) const;
    // Empty for a path that tries to climb above the root: such a request is refused.
    QString Virtual(const QString& arg) const;
    bool RefuseWrite();

    FtpServerWorker* m_worker;
    QTcpSocket* m_control;
    FtpRootJail m_jail;
    QHostAddress m_peer;
    const FtpServerLimits& m_limits;
    QTimer* m_idle;
    QTimer* m_loginTimer;
    QByteArray m_input;
    bool m_paused = false; // a failed login's reply is due: no command is read meanwhile
    bool m_closing = false;

    QString m_user;
    bool m_loggedIn = false;
    int m_failures = 0;
    QString m_cwd = QStringLiteral("/");
    QString m_renameFrom;

    QTcpServer* m_pasv = nullptr;
    QTimer* m_dataWait = nullptr;
    QPointer<QTcpSocket> m_data;
    // A second descriptor of the data connection: it outlives Qt's, which Qt closes at the
    // connection's end, so the kernel can still tell whether that end was orderly.
    int m_dataFd = -1;
    Transfer m_transfer = Transfer::None;
    bool m_started = false;
    QString m_target;        // local path of the transfer
    QFile* m_file = nullptr; // download source
    SysPort::SaveFile* m_temp = nullptr; // upload in progress
};
