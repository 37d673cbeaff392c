#pragma once

#include <QString>
#include <QThread>

#include <atomic>

#include "YdThreadHandOver.h"

// Tells on a worker thread whether an IPv4 address already answers one echo request.
// Set the address, start the thread, wait for SigEndThread, read the result.
class QPingThread : public QThread
{
    Q_OBJECT

public:
    explicit QPingThread(QObject* parent = nullptr);
    ~QPingThread() override;

    // Also clears an earlier Cancel.
    void SetIP(const QString& address);
    bool GetPingResult() const;
    // Ends a running request early (its result is then false).
    void Cancel();

    // True when the address is a valid IPv4 dotted quad and answered.
    bool Ping(const QString& ip);

signals:
    void SigEndThread();

protected:
    void run() override;

private:
    std::atomic<bool> m_busy{false};
    QString m_address;
    std::atomic<bool> m_result{false};
    std::atomic<bool> m_cancel{false};
    YdThreadHandOver m_handOver;
};
