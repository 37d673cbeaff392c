#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <mutex>

#include "QebLog.h"
#include "YdControlTypes.h"
#include "YdRestartableThread.h"
#include "TVNCustomLoading.h"

class LogRecordStore;

enum LogUpdateType
{
    LOG_UPDATE_DEVICE = 0, // the current camera's log
    LOG_UPDATE_CLIENT = 1, // the client's own log
};

// Fetches one page of a log per start into the table's store: the camera's log through its control
// object, or the client's log through the logging library. A new query stops a running pass first.
class LogUpdateThread : public YdRestartableThread
{
    Q_OBJECT

public:
    // Bound to the camera given, or (negative) to the one current now, whatever becomes current
    // while it is up.
    LogUpdateThread(int nType, LogRecordStore* store, QObject* parent = nullptr, int cameraIndex = -1);
    ~LogUpdateThread() override;

    void SetSearchParams(const LOG_SEARCH_PARAMS* params);
    const LOG_SEARCH_PARAMS& SearchParams() const { return m_query; }
    // A new search of the client's log: its pages show the rows stored up to now, also when the
    // paging itself logs lines (they come with the next search). The mark, -1 for every row.
    qint64 MarkSearch();
    qint64 SearchMark() const { return m_mark; }

    // Parse a reply fetched elsewhere into the store, as a pass does after fetching (tests and
    // benchmarks separate the client's cost from the source's). The total of a client reply comes
    // with it, as the logging library hands it over.
    bool ParseDeviceReply(const QByteArray& reply);
    bool ParseClientReply(const QByteArray& reply, int total);

    // "Info", "Warning" or "Error" for a camera type text.
    static QString LogTypeText(const QString& type);

signals:
    void SigEndThread(int nType, bool bResult, QString strError);
    // The same end with the number of its pass: an end queued before a newer Restart is stale.
    void SigEndPass(quint64 pass, int nType, bool bResult, QString strError);
    void SigLogTotalNumChanged(int nTotalNum);
    void SigThreadStart();
    void SigThreadEnd();

public slots:
    void OnSigThreadStart();
    void OnSigThreadEnd();

protected:
    void run() override;

private:
    bool updateDeviceLog();
    bool updateClientLog();
    bool getDeviceLogJson();
    bool getClientLogJson();
    bool parseDeviceLogJson();
    bool parseClientLogJson();
    // The reply's object; a reply that is no object is kept for diagnosis, an empty one refused.
    bool ParseRoot(const char* data, uint length, const char* what, const char* function, QJsonObject* root);
    void dumpLogJson(const char* data, uint length);
    void ReportTotal(int total, bool always);
    // End of a pass: a failure with its log line and text, or the window extended.
    bool Fail(const char* function, const char* line, const QString& error);
    bool Finish();

    quint64 m_runPass = 0;   // the pass run() is working on (worker thread)
    const int m_nType;
    LogRecordStore* m_store;
    const int m_cameraIndex; // negative: no camera was current at construction
    char* m_deviceReply = nullptr;
    quint32 m_deviceReplyLength = 0;
    int m_lastTotal = 0;
    std::atomic<qint64> m_mark{-1};
    LOG_SEARCH_PARAMS m_query;
    QEB_LOG_RESULT m_clientResult{};
    TVNCustomLoading m_loading; // the run's loading window: it goes with the run's end, or with the object
};
