#pragma once

#include "QebLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

// Read-back store of the log: a bounded queue drained by one writer thread into SQLite, and
// paged queries on their own connections.
class QebLogStore
{
public:
    struct Record
    {
        QDateTime when;
        int level;
        QString module;
        QString msg;
    };

    static constexpr size_t kQueueCap = 20000;
    static constexpr size_t kBatch = 500;

    static QebLogStore& Instance();

    void Enqueue(Record r);
    int Flush(int timeoutMs);
    int SetDatabaseFile(const QString& path);
    QString DatabaseFile() const;
    void SetStoreLevel(int level);
    int StoreLevel() const;
    void SetMaxRows(qint64 rows);
    // Oldest first, or newest first (page 0 then holds the newest entries); with upTo >= 0 only
    // the rows stored up to that mark.
    int Find(const QEB_LOG_QUERY* query, QEB_LOG_RESULT* result, bool newestFirst = false, qint64 upTo = -1);
    // The last row stored so far, every line logged before the call included; -1 when the store
    // cannot be read.
    qint64 Mark();
    // Drains the queue and stops the writer; lines logged until a new application object
    // exists are dropped.
    void StopForApplicationExit();
    // The end of the process: drains and stops the writer and closes every connection while
    // Qt's table of connections still exists. Nothing is stored or read afterwards.
    void Shutdown();
    // Test hook: while paused the writer stores nothing and the queue fills.
    void SetPaused(bool paused);
    // A damaged store file kept aside: the rows still readable in it went into the fresh store;
    // lost rows could not be read (-1: not known, the file held no readable table).
    struct Repair
    {
        QString kept;
        qint64 carried = 0;
        qint64 lost = 0;
    };
    // The repairs since the last call (a fresh store was started in place of each file).
    QList<Repair> TakeRepairs();

private:
    QebLogStore() = default;
    void StartWriterLocked();
    bool FollowApplicationLocked();
    void StopWriter();
    void WriterLoop();
    // A store file SQLite calls damaged is moved aside, noted and logged; true when the file
    // can be opened now. seenGeneration: the repair count when the connection that met the damage
    // was opened (-1: a failed open, checked again first). Any thread, no lock held.
    bool RepairStore(const QString& file, int seenGeneration = -1);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Record> m_queue;
    uint64_t m_enqueued = 0;
    uint64_t m_processed = 0;
    uint64_t m_dropped = 0;
    bool m_flushWanted = false;
    bool m_stopping = false;
    bool m_shutdown = false;
    bool m_lastWriteFailed = false;
    bool m_paused = false;
    std::thread m_writer;
    // Cleared when the object goes, so a later one made at the same address counts as new.
    QPointer<QCoreApplication> m_watchedApp;
    bool m_appEnded = false;
    QString m_file;
    QList<Repair> m_repairs;
    int m_storeLevel = 1;
    qint64 m_maxRows = 500000;
};
