#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

#include "FtpRootJail.h"

class QFile;
class QTcpServer;
class QTcpSocket;
class QTemporaryFile;
class QTimer;
class FtpServerWorker;

// One control connection: login, commands, and at most one passive data transfer at a time.
class FtpSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxLine = 4096;
    static constexpr int kIdleMs = 300 * 1000;
    static constexpr int kDataWaitMs = 30 * 1000;
    static constexpr int kChunk = 64 * 1024;
    static constexpr qint64 kMaxUnsent = 1024 * 1024;

    FtpSession(QTcpSocket* control, FtpServerWorker* worker);
    ~FtpSession() override;

    void Begin();

signals:
    void SigFinished();

private slots:
    void OnControlReadyRead();
    void OnControlDisconnected();
    void OnIdle();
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
    void DropData();

    QByteArray ListText(const QString& local, bool namesOnly) const;
    // Empty for a path that tries to climb above the root: such a request is refused.
    QString Virtual(const QString& arg) const;
    bool RefuseWrite();

    FtpServerWorker* m_worker;
    QTcpSocket* m_control;
    FtpRootJail m_jail;
    QHostAddress m_peer;
    QTimer* m_idle;
    QByteArray m_input;
    bool m_paused = false;
    bool m_closing = false;

    QString m_user;
    bool m_loggedIn = false;
    int m_failures = 0;
    QString m_cwd = QStringLiteral("/");
    QString m_renameFrom;

    QTcpServer* m_pasv = nullptr;
    QTimer* m_dataWait = nullptr;
    QPointer<QTcpSocket> m_data;
    Transfer m_transfer = Transfer::None;
    bool m_started = false;
    QString m_target;        // local path of the transfer
    QFile* m_file = nullptr; // download source
    QTemporaryFile* m_temp = nullptr; // upload in progress
};
