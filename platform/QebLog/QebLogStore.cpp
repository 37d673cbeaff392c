#include "QebLogStore.h"

#include "QebLogText.h"
#include "ZRNInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <string>

namespace {

const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";
const char* const kOwnModule = "QX-Kavrin";
const char* const kOwnAlias = "OTZRN";

std::atomic<int> g_connectionSerial{0};

void stopAtAppExit()
{
    QebLogStore::Instance().Shutdown();
}

bool prepareSchema(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS log(id INTEGER PRIMARY KEY, ts TEXT NOT NULL, "
                                 "level INTEGER NOT NULL, module TEXT NOT NULL, msg TEXT NOT NULL)"))
           && q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS log_module_ts ON log(module, ts)"));
}

// Opens (creating when needed) the store on a connection of this thread.
bool openStore(const QString& connection, const QString& file)
{
    if (file.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ok = db.open() && prepareSchema(db);
        if (!ok)
            db.close();
    }
    if (!ok)
        QSqlDatabase::removeDatabase(connection);
    return ok;
}

void closeStore(const QString& connection)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// One connection for the duration of a query.
struct ScopedConnection
{
    QString name;
    ~ScopedConnection() { closeStore(name); }
};

bool parseTime(const char* text, QString* out)
{
    if (!text)
        return false;
    const QString s = QString::fromUtf8(text);
    const QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        return false;
    *out = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

thread_local std::string t_json;

} // namespace

QebLogStore& QebLogStore::Instance()
{
    static QebLogStore store;
    return store;
}

QebLogStore::~QebLogStore()
{
    Shutdown();
}

void QebLogStore::StartWriterLocked()
{
    if (m_writer.joinable() || m_shutdown)
        return;
    m_stopping = false;
    m_writer = std::thread([this] { WriterLoop(); });
    if (QCoreApplication::instance())
        qAddPostRoutine(stopAtAppExit);
}

void QebLogStore::Enqueue(Record r)
{
    std::lock_guard<std::mutex> l(m_lock);
    if (m_shutdown)
        return;
    if (m_queue.size() >= kQueueCap) {
        m_queue.pop_front();
        ++m_dropped;
        ++m_processed;
    }
    m_queue.push_back(std::move(r));
    ++m_enqueued;
    StartWriterLocked();
    if (m_queue.size() >= kBatch)
        m_wake.notify_one();
}

int QebLogStore::Flush(int timeoutMs)
{
    std::unique_lock<std::mutex> l(m_lock);
    if (m_shutdown || !m_writer.joinable())
        return m_lastWriteFailed ? QEB_LOG_E_STORE : QEB_LOG_OK;
    const uint64_t target = m_enqueued;
    m_flushWanted = true;
    m_wake.notify_one();
    const bool done = m_done.wait_for(l, std::chrono::milliseconds(qMax(0, timeoutMs)),
                                      [&] { return m_processed >= target; });
    if (!done)
        return QEB_LOG_E_TIMEOUT;
    return m_lastWriteFailed ? QEB_LOG_E_STORE : QEB_LOG_OK;
}

int QebLogStore::SetDatabaseFile(const QString& path)
{
    // Lines logged so far belong to the old store.
    Flush(2000);
    std::lock_guard<std::mutex> l(m_lock);
    m_file = path;
    m_lastWriteFailed = false;
    return QEB_LOG_OK;
}

QString QebLogStore::DatabaseFile() const
{
    QString file;
    {
        std::lock_guard<std::mutex> l(m_lock);
        file = m_file;
    }
    if (!file.isEmpty())
        return file;
    return ZRNInterface::userDataPath() + QStringLiteral("/Log/ClientLog.db");
}

void QebLogStore::SetStoreLevel(int level)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_storeLevel = level;
}

int QebLogStore::StoreLevel() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_storeLevel;
}

void QebLogStore::SetMaxRows(qint64 rows)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_maxRows = rows > 0 ? rows : 500000;
}

void QebLogStore::Shutdown()
{
    std::thread writer;
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_shutdown = true;
        m_stopping = true;
        m_wake.notify_all();
        writer = std::move(m_writer);
    }
    if (writer.joinable())
        writer.join();
}

void QebLogStore::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_paused = paused;
    m_wake.notify_all();
}

void QebLogStore::WriterLoop()
{
    const QString connection = QStringLiteral("qeblog_writer");
    QString openFile;
    bool open = false;
    qint64 sinceTrim = 0;

    std::unique_lock<std::mutex> l(m_lock);
    for (;;) {
        m_wake.wait_for(l, std::chrono::milliseconds(200), [&] {
            return m_stopping || (!m_paused && (m_flushWanted || m_queue.size() >= kBatch));
        });
        if (m_paused && !m_stopping)
            continue;
        if (m_queue.empty()) {
            m_flushWanted = false;
            m_done.notify_all();
            if (m_stopping)
                break;
            continue;
        }
        std::deque<Record> batch;
        batch.swap(m_queue);
        uint64_t dropped = 0;
        dropped = m_dropped;
        m_dropped = 0;
        const qint64 maxRows = m_maxRows;
        l.unlock();

        if (dropped) {
            batch.push_back({QDateTime::currentDateTime(), QEB_LOG_LEVEL_ALARM, QString::fromLatin1(kOwnModule),
                             QStringLiteral("%1 log records dropped").arg(dropped)});
        }
        const QString file = DatabaseFile();
        if (!open || file != openFile) {
            if (open)
                closeStore(connection);
            open = openStore(connection, file);
            openFile = file;
        }
        bool ok = open;
        if (open) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            ok = db.transaction();
            QSqlQuery q(db);
            ok = ok && q.prepare(QStringLiteral("INSERT INTO log(ts, level, module, msg) VALUES(?, ?, ?, ?)"));
            for (const Record& r : batch) {
                if (!ok)
                    break;
                q.addBindValue(r.when.toString(QString::fromLatin1(kTimeFormat)));
                q.addBindValue(r.level);
                q.addBindValue(r.module);
                q.addBindValue(r.msg);
                ok = q.exec();
            }
            ok = ok ? db.commit() : (db.rollback(), false);
            sinceTrim += static_cast<qint64>(batch.size());
            if (ok && sinceTrim >= 1000) {
                sinceTrim = 0;
                QSqlQuery t(db);
                if (t.exec(QStringLiteral("SELECT COUNT(*) FROM log")) && t.next()) {
                    const qint64 excess = t.value(0).toLongLong() - maxRows;
                    if (excess > 0) {
                        t.prepare(QStringLiteral("DELETE FROM log WHERE id IN (SELECT id FROM log ORDER BY id LIMIT ?)"));
                        t.addBindValue(excess);
                        t.exec();
                    }
                }
            }
            if (!ok) {
                // Start over with a fresh connection next time.
                closeStore(connection);
                open = false;
            }
        }

        l.lock();
        m_lastWriteFailed = !ok;
        m_processed += dropped ? batch.size() - 1 : batch.size();
        m_done.notify_all();
    }
    l.unlock();
    if (open)
        closeStore(connection);
}

int QebLogStore::Find(const QEB_LOG_QUERY* query, QEB_LOG_RESULT* result)
{
    if (!query || !result)
        return QEB_LOG_E_PARAM;
    QString begin, end;
    if (!parseTime(query->szBegingTime, &begin) || !parseTime(query->szEndTime, &end) || !query->szModule
        || query->enLogLevel < 0 || query->enLogLevel > 5)
        return QEB_LOG_E_PARAM;
    const bool all = query->nPageSize == 0 && query->nPageIndex == -1;
    if (!all && (query->nPageSize <= 0 || query->nPageIndex < 0))
        return QEB_LOG_E_PARAM;
    QString module = QString::fromUtf8(query->szModule);
    if (module == QLatin1String(kOwnAlias))
        module = QString::fromLatin1(kOwnModule);

    Flush(1000);

    ScopedConnection conn{QStringLiteral("qeblog_query_%1").arg(++g_connectionSerial)};
    if (!openStore(conn.name, DatabaseFile()))
        return QEB_LOG_E_STORE;
    QSqlDatabase db = QSqlDatabase::database(conn.name, false);

    QString where = QStringLiteral(" FROM log WHERE module = :module AND ts >= :begin AND ts <= :end");
    if (query->enLogLevel > 0)
        where += QStringLiteral(" AND level = :level");
    auto bind = [&](QSqlQuery& q) {
        q.bindValue(QStringLiteral(":module"), module);
        q.bindValue(QStringLiteral(":begin"), begin);
        q.bindValue(QStringLiteral(":end"), end + QStringLiteral(".999"));
        if (query->enLogLevel > 0)
            q.bindValue(QStringLiteral(":level"), query->enLogLevel);
    };

    // One read transaction so the count and the page see the same rows.
    db.transaction();
    QSqlQuery count(db);
    if (!count.prepare(QStringLiteral("SELECT COUNT(*)") + where))
        return QEB_LOG_E_QUERY;
    bind(count);
    if (!count.exec() || !count.next())
        return QEB_LOG_E_QUERY;
    const qint64 total = count.value(0).toLongLong();

    QSqlQuery rows(db);
    QString sql = QStringLiteral("SELECT ts, level, msg") + where + QStringLiteral(" ORDER BY ts, id");
    if (!all)
        sql += QStringLiteral(" LIMIT :limit OFFSET :offset");
    if (!rows.prepare(sql))
        return QEB_LOG_E_QUERY;
    bind(rows);
    if (!all) {
        rows.bindValue(QStringLiteral(":limit"), query->nPageSize);
        rows.bindValue(QStringLiteral(":offset"), static_cast<qint64>(query->nPageIndex) * query->nPageSize);
    }
    rows.setForwardOnly(true);
    if (!rows.exec())
        return QEB_LOG_E_QUERY;
    QJsonArray list;
    while (rows.next()) {
        QJsonObject o;
        o.insert(QStringLiteral("TIME"), rows.value(0).toString());
        o.insert(QStringLiteral("LEVEL"), QString::fromLatin1(QebLogText::LevelName(rows.value(1).toInt())));
        o.insert(QStringLiteral("MSG"), rows.value(2).toString());
        list.append(o);
    }
    rows.finish();
    count.finish();
    db.commit();

    QJsonObject root;
    root.insert(QStringLiteral("Results"), list);
    t_json = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    result->nReserved = 0;
    result->nTotalCount = static_cast<int>(qMin<qint64>(total, INT32_MAX));
    result->szJson = &t_json[0];
    return QEB_LOG_OK;
}
