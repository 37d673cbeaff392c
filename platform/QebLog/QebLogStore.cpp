#include "QebLogStore.h"

#include "OwnFile.h"
#include "QebLogText.h"
#include "ZRNInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <QHash>
#include <QSet>
#include <QReadWriteLock>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>

#include <unistd.h>

namespace {

const char* const kOwnModule = "QX-Kavrin";
const char* const kOwnAlias = "OTZRN";

std::atomic<int> g_connectionSerial{0};

void stopAtAppExit()
{
    QebLogStore::Instance().StopForApplicationExit();
}

void stopAtProcessExit()
{
    QebLogStore::Instance().Shutdown();
}

// Qt's SQL layer makes its table of connections, the driver and their shared parts on first use.
// Made here, before the store registers its exit handler, they are destroyed only after that
// handler ran: handlers and static destructors run in the reverse order of their making.
void prepareSqlLayer()
{
    const QString name = QStringLiteral("qeblog_prepare");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.prepare(QStringLiteral("SELECT :v"))) {
                q.bindValue(QStringLiteral(":v"), 1);
                if (q.exec() && q.next())
                    q.value(0);
            }
            q.finish();
            db.commit();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Qt's read-write locks (the table of connections has one) keep their waiters in a list
    // made at the first contention: one contention now, so the list outlives the handler too.
    QReadWriteLock contended;
    contended.lockForWrite();
    std::thread([&contended] {
        if (contended.tryLockForRead(1))
            contended.unlock();
    }).join();
    contended.unlock();
}

// SQLite's answers for a file that is no database or whose pages are broken: nothing written to
// it will ever be read back.
bool isDamage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

bool prepareSchema(QSqlDatabase& db, bool* damaged)
{
    QSqlQuery q(db);
    // The first statement reads the file's header: a file that is no database fails here.
    const bool mode = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!mode && isDamage(q.lastError())) {
        *damaged = true;
        return false;
    }
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    const bool ok = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS log(id INTEGER PRIMARY KEY, ts TEXT NOT NULL, "
                                          "level INTEGER NOT NULL, module TEXT NOT NULL, msg TEXT NOT NULL)"))
                    && q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS log_module_ts ON log(module, ts)"))
                    // A level filter walks this one in time order; both end in the row id, so a page
                    // is a range of the index.
                    && q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS log_module_level_ts ON log(module, level, ts)"));
    if (!ok && isDamage(q.lastError()))
        *damaged = true;
    return ok;
}

// The store files whose pages were checked in this process; a file is checked at its first open.
std::mutex g_checkedLock;
std::set<QString> g_checkedFiles;

// SQLite's quick check of every page: broken pages behind a sound header show only when a query
// reaches them, part-way through a page of rows. False with damaged set when the file is damaged;
// a check that could not run (a busy file) is tried again at the next open.
bool checkPagesOnce(QSqlDatabase& db, const QString& file, bool* damaged)
{
    {
        std::lock_guard<std::mutex> l(g_checkedLock);
        if (g_checkedFiles.count(file))
            return true;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *damaged = isDamage(q.lastError());
        return !*damaged;
    }
    QString verdict;
    if (q.next())
        verdict = q.value(0).toString();
    else if (q.lastError().isValid())
        *damaged = isDamage(q.lastError());
    q.finish();
    if (*damaged || (!verdict.isEmpty() && verdict != QLatin1String("ok"))) {
        *damaged = true;
        return false;
    }
    if (verdict == QLatin1String("ok")) {
        std::lock_guard<std::mutex> l(g_checkedLock);
        g_checkedFiles.insert(file);
    }
    return true;
}

// Opens (creating when needed) the store on a connection of this thread; damaged (when given) tells
// whether a failure came from a damaged file.
bool openStore(const QString& connection, const QString& file, bool* damaged = nullptr)
{
    bool broken = false;
    if (damaged)
        *damaged = false;
    if (file.isEmpty())
        return false;
    // Made through trusted folders only (OwnFile): a folder refused is said with the store below.
    const int folder = SysPort::OwnFile::OpenFolder(QFileInfo(file).absolutePath(), true, nullptr);
    if (folder >= 0)
        ::close(folder);
    // What is no regular file in the store's place (a named pipe would hold every write for good)
    // is no store, and no damaged one either: left as it is, and said once.
    // (A path the system will not look at fails to open as before.)
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(file);
    if (!SysPort::OwnFile::Usable(state) && state.kind != SysPort::OwnFile::Unreachable) {
        // Never destroyed: the store is still opened while the process ends.
        static std::mutex* saidLock = new std::mutex;
        static QSet<QString>* said = new QSet<QString>;
        const QString refusal = SysPort::OwnFile::Reason(file, state);
        std::lock_guard<std::mutex> l(*saidLock);
        if (!said->contains(file + QLatin1Char('\n') + refusal)) {
            said->insert(file + QLatin1Char('\n') + refusal);
            SysPort::OwnFile::Refused(file, refusal, false);
        }
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ok = db.open() && prepareSchema(db, &broken) && checkPagesOnce(db, file, &broken);
        if (!ok)
            db.close();
    }
    if (!ok)
        QSqlDatabase::removeDatabase(connection);
    if (damaged)
        *damaged = broken;
    return ok;
}

QString timeText(const QDateTime& when);
void closeStore(const QString& connection);

// Bumped by each repair: a connection opened before it may still point at the file kept aside.
std::atomic<int> g_storeGeneration{0};
std::mutex g_repairLock;

// What could still be read of a damaged store file that went into the fresh one.
struct Carried
{
    qint64 rows = 0;
    qint64 lost = 0; // -1: not known
};

// Copies the rows still readable in the damaged file from into the store file to, keeping their
// ids (the fresh store is still empty) so the rows after them keep growing. Rows on broken pages
// are stepped over one id at a time; ids grow by one per row and only the oldest are removed,
// so every id between the first and the last that cannot be read is a lost row.
Carried carryReadableRows(const QString& from, const QString& to)
{
    Carried out;
    const QString source = QStringLiteral("qeblog_carry_from_%1").arg(++g_connectionSerial);
    const QString target = QStringLiteral("qeblog_carry_to_%1").arg(++g_connectionSerial);
    {
        QSqlDatabase src = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), source);
        src.setDatabaseName(from);
        src.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!src.open() || !openStore(target, to)) {
            out.lost = -1;
        } else {
            QSqlDatabase dst = QSqlDatabase::database(target, false);
            QSqlQuery q(src);
            q.setForwardOnly(true);
            // The range of ids from the table, else from the index of modules (pages apart).
            qint64 lo = -1, hi = -1;
            if (q.exec(QStringLiteral("SELECT MIN(id) FROM log")) && q.next() && !q.value(0).isNull())
                lo = q.value(0).toLongLong();
            if (q.exec(QStringLiteral("SELECT MAX(id) FROM log")) && q.next() && !q.value(0).isNull())
                hi = q.value(0).toLongLong();
            if ((lo < 0 || hi < 0) && q.exec(QStringLiteral("SELECT id FROM log INDEXED BY log_module_ts"))) {
                qint64 indexLo = -1, indexHi = -1;
                while (q.next()) {
                    const qint64 id = q.value(0).toLongLong();
                    indexLo = indexLo < 0 ? id : qMin(indexLo, id);
                    indexHi = qMax(indexHi, id);
                }
                if (lo < 0)
                    lo = indexLo;
                if (hi < 0)
                    hi = indexHi;
            }
            q.finish();
            QSqlQuery w(dst);
            bool keepIds = false;
            if (lo >= 0 && w.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                // Another thread may have stored lines in the fresh store meanwhile: then the
                // carried rows take new ids after them.
                keepIds = w.exec(QStringLiteral("SELECT COUNT(*) FROM log")) && w.next() && w.value(0).toLongLong() == 0;
                w.finish();
                const bool prepared =
                    w.prepare(keepIds ? QStringLiteral("INSERT INTO log(id, ts, level, module, msg) VALUES(?, ?, ?, ?, ?)")
                                      : QStringLiteral("INSERT INTO log(ts, level, module, msg) VALUES(?, ?, ?, ?)"));
                auto insert = [&](const QSqlQuery& row) {
                    if (keepIds)
                        w.addBindValue(row.value(0));
                    for (int column = 1; column <= 4; ++column)
                        w.addBindValue(row.value(column));
                    if (w.exec())
                        ++out.rows;
                };
                const QString columns = QStringLiteral("SELECT id, ts, level, module, msg FROM log WHERE ");
                QSqlQuery scan(src), probe(src);
                scan.setForwardOnly(true);
                probe.setForwardOnly(true);
                const bool ready = prepared && scan.prepare(columns + QStringLiteral("id >= ? ORDER BY id LIMIT 2000"))
                                   && probe.prepare(columns + QStringLiteral("id = ?"));
                qint64 next = lo;
                while (ready && (hi < 0 || next <= hi)) {
                    scan.addBindValue(next);
                    int read = 0;
                    if (scan.exec()) {
                        while (scan.next()) {
                            insert(scan);
                            next = scan.value(0).toLongLong() + 1;
                            ++read;
                        }
                    }
                    const bool broken = scan.lastError().isValid();
                    scan.finish();
                    if (!broken) {
                        if (read == 0)
                            break;
                        continue;
                    }
                    // A broken page: this id alone, then the walk goes on after it.
                    probe.addBindValue(next);
                    if (probe.exec() && probe.next())
                        insert(probe);
                    else if (probe.lastError().isValid())
                        ++out.lost;
                    probe.finish();
                    ++next;
                    if (hi < 0 && out.lost > 100000)
                        break;
                }
                w.finish();
                if (!w.exec(QStringLiteral("COMMIT"))) {
                    w.exec(QStringLiteral("ROLLBACK"));
                    out.rows = 0;
                }
                if (hi < 0)
                    out.lost = -1;
            } else if (lo < 0) {
                // Nothing of the table could be found: what it held is not known.
                out.lost = -1;
            }
            if (out.lost >= 0 && hi >= lo && lo >= 0)
                out.lost = qMax<qint64>(0, hi - lo + 1 - out.rows);
        }
    }
    closeStore(target);
    closeStore(source);
    return out;
}

// With the store file damaged: moves it (and SQLite's companions of it) aside under a name that
// says so, given in kept, and carries the rows still readable in it into a fresh store. Two
// threads that both found it damaged move it aside once: a failed open is checked again under the
// lock; damage a statement met on a file opened at repair count seenGeneration is taken as it is,
// unless a repair came since. True when the file can be opened now.
bool keepDamagedStore(const QString& file, QString* kept, Carried* carried, int seenGeneration)
{
    std::lock_guard<std::mutex> l(g_repairLock);
    if (seenGeneration >= 0) {
        if (seenGeneration != g_storeGeneration)
            return true;
    } else {
        const QString probe = QStringLiteral("qeblog_probe_%1").arg(++g_connectionSerial);
        bool damaged = false;
        if (openStore(probe, file, &damaged)) {
            closeStore(probe);
            return true;
        }
        if (!damaged)
            return false;
    }
    const QString aside = file + QStringLiteral(".damaged-") + timeText(QDateTime::currentDateTime())
                                                                   .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                                   .remove(QLatin1Char(':'));
    // Only a regular file of the store's own is moved aside, never a link or what it names.
    if (SysPort::OwnFile::Check(file).kind != SysPort::OwnFile::Regular || QFileInfo(file).isSymLink()
        || !QFile::rename(file, aside))
        return false;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const QString from = file + QLatin1String(companion);
        if (QFile::exists(from))
            QFile::rename(from, aside + QLatin1String(companion));
    }
    {
        // The fresh store at this name is checked at its first open.
        std::lock_guard<std::mutex> c(g_checkedLock);
        g_checkedFiles.erase(file);
    }
    *carried = carryReadableRows(aside, file);
    ++g_storeGeneration;
    *kept = aside;
    return true;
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

// The filters of a query; pages of the same filters and size can continue from keys found before.
struct Filter
{
    QString file, module, begin, end;
    int level = 0;
    bool newestFirst = false;
    qint64 upTo = -1;
    int pageSize = 0;
    bool operator==(const Filter& o) const
    {
        return file == o.file && module == o.module && begin == o.begin && end == o.end && level == o.level
               && newestFirst == o.newestFirst && upTo == o.upTo && pageSize == o.pageSize;
    }
};

struct Key
{
    QString ts;
    qint64 id = 0;
};

// Each querying thread keeps one connection (schema prepared once, when it opens) and what it
// learnt about its last filters: the match count and the first key of pages it has served. Rows
// are appended with growing ids and removed oldest first, so both stay true while the oldest id
// is unchanged and no row appended since sorts before a known key.
struct PageCache
{
    Filter filter;
    bool known = false;
    qint64 minId = 0, maxId = 0, total = 0;
    QHash<qint64, Key> pageStart;
};

struct Reader;

// The readers' connections. A thread closes its own when it ends, unless the process exit has
// begun: a thread may end after Qt's table of connections is gone (the pool's end while the main
// thread runs the static destructors).
struct ReaderSet
{
    std::mutex lock;
    std::set<Reader*> live;
    std::atomic<bool> closed{false};
    // Between the end of an application object and the next one: Qt's SQL layer closes every
    // connection as the application object goes, readers keep their hands off theirs.
    std::atomic<bool> appGone{false};
    std::atomic<int> appEnds{0};
};

ReaderSet& readerSet()
{
    // Never destroyed: ending threads reach it after the static destructors ran.
    static ReaderSet* set = new ReaderSet;
    return *set;
}

struct Reader
{
    // Held while the thread queries; the exit handler takes it to wait for the query.
    std::mutex use;
    bool listed = false;
    QString name;
    QString file;
    bool open = false;
    int appEnds = 0;   // application objects ended before this connection was opened
    int generation = 0; // store repairs before this connection was opened
    PageCache cache;

    ~Reader()
    {
        if (!listed)
            return;
        ReaderSet& set = readerSet();
        std::lock_guard<std::mutex> l(set.lock);
        set.live.erase(this);
        if (open && !set.closed)
            closeStore(name);
    }
};

thread_local Reader t_reader;

// At process exit: waits for the queries under way, after which no thread touches its
// connection again; Qt closes the connections left when its table goes, after every thread's
// last use of them.
void closeReaders()
{
    ReaderSet& set = readerSet();
    std::lock_guard<std::mutex> l(set.lock);
    set.closed = true;
    for (Reader* r : set.live) {
        r->use.lock();
        r->use.unlock();
    }
}

// As the application object goes, just before Qt's SQL layer closes every connection (its own
// clean-up runs after ours): waits for the queries under way; until the next application object
// no reader touches its connection, and each opens a new one then.
void suspendReaders()
{
    ReaderSet& set = readerSet();
    std::lock_guard<std::mutex> l(set.lock);
    set.appGone = true;
    ++set.appEnds;
    for (Reader* r : set.live) {
        r->use.lock();
        r->use.unlock();
    }
}

// "yyyy-MM-dd HH:mm:ss.zzz" without QLocale, whose data may already be gone when the last
// lines are stored at process exit.
QString timeText(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second(), t.msec());
    return QString::fromLatin1(buf);
}

bool parseTime(const char* text, QString* out)
{
    if (!text)
        return false;
    // Date and time apart: a stored text needs no time zone, and converting one would touch the C
    // library's zone data, which other threads use meanwhile.
    // (Qt's own parsers go through local time.)
    int y, mo, d, h, mi, sec;
    char tail;
    if (std::strlen(text) != 19
        || std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6)
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec))
        return false;
    *out = QString::fromLatin1(text);
    return true;
}

thread_local std::string t_json;

} // namespace

QebLogStore& QebLogStore::Instance()
{
    // The store is never destroyed: threads may log while the process ends.
    static QebLogStore* store = [] {
        prepareSqlLayer();
        auto* s = new QebLogStore;
        std::atexit(stopAtProcessExit);
        return s;
    }();
    return *store;
}

void QebLogStore::StartWriterLocked()
{
    if (m_writer.joinable() || m_shutdown)
        return;
    m_stopping = false;
    // Before any application object the first thread Qt meets counts as its main thread: that
    // must be the caller, not the writer.
    if (!QCoreApplication::instance())
        QThread::currentThread();
    m_writer = std::thread([this] { WriterLoop(); });
}

bool QebLogStore::FollowApplicationLocked()
{
    // Qt's database connections stop working when the application object goes: the writer is
    // drained and stopped just before, also when the application object came after the first
    // line, and starts again with the next application object.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && m_watchedApp.isNull()) {
        m_watchedApp = app;
        m_appEnded = false;
        readerSet().appGone = false;
        qAddPostRoutine(stopAtAppExit);
    }
    return !m_appEnded;
}

void QebLogStore::Enqueue(Record r)
{
    std::lock_guard<std::mutex> l(m_lock);
    if (m_shutdown || !FollowApplicationLocked())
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

bool QebLogStore::RepairStore(const QString& file, int seenGeneration)
{
    QString kept;
    Carried carried;
    if (!keepDamagedStore(file, &kept, &carried, seenGeneration))
        return false;
    if (kept.isEmpty())
        return true;
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_repairs.append(Repair{kept, carried.rows, carried.lost});
    }
    // Into the fresh store and the log files: what was lost, and where the damaged file is.
    const QByteArray lost = carried.lost < 0 ? QByteArrayLiteral("the rest could not be read")
                                             : QByteArray::number(carried.lost) + " could not be read";
    QEB_LOG_Format(QEB_LOG_LEVEL_ALARM, kOwnModule,
                   "<%d>\t<%s>,The log store %s was damaged; it is kept as %s and a new store was started with the "
                   "%lld entries that could still be read; %s.",
                   __LINE__, "QebLogStore::RepairStore", file.toUtf8().constData(), kept.toUtf8().constData(),
                   static_cast<long long>(carried.rows), lost.constData());
    return true;
}

QList<QebLogStore::Repair> QebLogStore::TakeRepairs()
{
    std::lock_guard<std::mutex> l(m_lock);
    QList<Repair> repairs;
    repairs.swap(m_repairs);
    return repairs;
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

void QebLogStore::StopWriter()
{
    std::thread writer;
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_stopping = true;
        m_wake.notify_all();
        writer = std::move(m_writer);
    }
    if (writer.joinable())
        writer.join();
}

void QebLogStore::StopForApplicationExit()
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_appEnded = true;
    }
    StopWriter();
    suspendReaders();
}

void QebLogStore::Shutdown()
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_shutdown = true;
    }
    StopWriter();
    closeReaders();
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
    int openGeneration = 0;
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
        // Opens the store; a damaged file is kept aside and a fresh store started.
        auto openCurrent = [&] {
            if (open)
                closeStore(connection);
            bool damaged = false;
            open = openStore(connection, file, &damaged);
            if (!open && damaged && RepairStore(file))
                open = openStore(connection, file);
            openFile = file;
            openGeneration = g_storeGeneration;
        };
        if (!open || file != openFile || openGeneration != g_storeGeneration)
            openCurrent();
        bool ok = open;
        bool damagedWrite = false;
        auto insertBatch = [&] {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            bool done = db.transaction();
            QSqlQuery q(db);
            done = done && q.prepare(QStringLiteral("INSERT INTO log(ts, level, module, msg) VALUES(?, ?, ?, ?)"));
            for (const Record& r : batch) {
                if (!done)
                    break;
                q.addBindValue(timeText(r.when));
                q.addBindValue(r.level);
                q.addBindValue(r.module);
                q.addBindValue(r.msg);
                done = q.exec();
            }
            damagedWrite = !done && (isDamage(q.lastError()) || isDamage(db.lastError()));
            done = done ? db.commit() : (db.rollback(), false);
            damagedWrite = damagedWrite || (!done && isDamage(db.lastError()));
            return done;
        };
        if (open) {
            ok = insertBatch();
            // Broken pages behind a sound header show only now: the batch goes to a fresh store.
            if (!ok && damagedWrite) {
                closeStore(connection);
                open = false;
                if (RepairStore(file, openGeneration)) {
                    openCurrent();
                    ok = open && insertBatch();
                }
            }
        }
        if (open) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            sinceTrim += static_cast<qint64>(batch.size());
            if (ok && sinceTrim >= 1000) {
                sinceTrim = 0;
                QSqlQuery t(db);
                // Ids grow by one per row, so the newest maxRows rows are those above max - maxRows.
                if (t.exec(QStringLiteral("SELECT MAX(id) FROM log")) && t.next()) {
                    const qint64 last = t.value(0).toLongLong();
                    t.finish();
                    if (last > maxRows) {
                        t.prepare(QStringLiteral("DELETE FROM log WHERE id <= ?"));
                        t.addBindValue(last - maxRows);
                        t.exec();
                    }
                }
            }
        }
        if (open && !ok) {
            // Start over with a fresh connection next time.
            closeStore(connection);
            open = false;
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

qint64 QebLogStore::Mark()
{
    Flush(1000);
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (m_shutdown || !FollowApplicationLocked())
            return -1;
    }
    if (readerSet().closed || readerSet().appGone)
        return -1;
    const QString file = DatabaseFile();
    const QString name = QStringLiteral("qeblog_mark_%1").arg(++g_connectionSerial);
    bool damaged = false;
    bool open = openStore(name, file, &damaged);
    if (!open && damaged && RepairStore(file))
        open = openStore(name, file);
    if (!open)
        return -1;
    // A repair, the writer's or this one, logs a line saying so: it is part of the store now.
    Flush(1000);
    qint64 mark = -1;
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        // An empty store marks 0: every row stored later comes after the mark.
        if (q.exec(QStringLiteral("SELECT MAX(id) FROM log")) && q.next())
            mark = q.value(0).toLongLong();
    }
    closeStore(name);
    return mark;
}

int QebLogStore::Find(const QEB_LOG_QUERY* query, QEB_LOG_RESULT* result, bool newestFirst, qint64 upTo)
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
    {
        // A new application object also lets the readers work again.
        std::lock_guard<std::mutex> l(m_lock);
        FollowApplicationLocked();
    }

    Filter filter{DatabaseFile(), module, begin, end + QStringLiteral(".999"), query->enLogLevel, newestFirst,
                  qMax<qint64>(-1, upTo), all ? 0 : query->nPageSize};
    Reader& thread = t_reader;
    ReaderSet& set = readerSet();
    if (!thread.listed) {
        std::lock_guard<std::mutex> l(set.lock);
        if (set.closed)
            return QEB_LOG_E_STORE;
        set.live.insert(&thread);
        thread.listed = true;
    }
    std::lock_guard<std::mutex> use(thread.use);
    if (set.closed || set.appGone)
        return QEB_LOG_E_STORE;
    // Closed and forgotten by Qt with an earlier application object.
    if (thread.open && thread.appEnds != set.appEnds)
        thread.open = false;
    // Opened on a file that was kept aside since.
    const bool stale = thread.generation != g_storeGeneration;
    if (!thread.open || thread.file != filter.file || stale) {
        if (thread.open)
            closeStore(thread.name);
        thread.cache = PageCache{};
        thread.name = QStringLiteral("qeblog_query_%1").arg(++g_connectionSerial);
        thread.generation = g_storeGeneration;
        bool damaged = false;
        thread.open = openStore(thread.name, filter.file, &damaged);
        if (!thread.open && damaged && RepairStore(filter.file)) {
            thread.generation = g_storeGeneration;
            thread.open = openStore(thread.name, filter.file);
        }
        thread.appEnds = set.appEnds;
        thread.file = filter.file;
        if (!thread.open)
            return QEB_LOG_E_STORE;
    }
    PageCache& reader = thread.cache;
    QSqlDatabase db = QSqlDatabase::database(thread.name, false);
    if (!(reader.filter == filter))
        reader.known = false;

    QString conditions = QStringLiteral("module = :module AND ts >= :begin AND ts <= :end");
    if (filter.level > 0)
        conditions += QStringLiteral(" AND level = :level");
    // Rows stored after the mark wait for the next search.
    if (filter.upTo >= 0)
        conditions += QStringLiteral(" AND id <= :upto");
    // Without statistics SQLite may walk the (module, ts) index and test every row's level; the
    // level index holds just the matching rows, in page order.
    const QString where = (filter.level > 0 ? QStringLiteral(" FROM log INDEXED BY log_module_level_ts WHERE ")
                                            : QStringLiteral(" FROM log WHERE "))
                          + conditions;
    auto bind = [&](QSqlQuery& q) {
        q.bindValue(QStringLiteral(":module"), filter.module);
        q.bindValue(QStringLiteral(":begin"), filter.begin);
        q.bindValue(QStringLiteral(":end"), filter.end);
        if (filter.level > 0)
            q.bindValue(QStringLiteral(":level"), filter.level);
        if (filter.upTo >= 0)
            q.bindValue(QStringLiteral(":upto"), filter.upTo);
    };
    auto run = [&](QSqlQuery& q, const QString& sql, const std::function<void(QSqlQuery&)>& more) {
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return false;
        bind(q);
        if (more)
            more(q);
        return q.exec();
    };

    // A statement that failed on a damaged file: the file is set aside (a fresh store starts) and
    // the caller learns that rows could not be read, never a part of them as all there is.
    auto failed = [&](const QSqlQuery& q) {
        if (isDamage(q.lastError()) || isDamage(db.lastError())) {
            RepairStore(filter.file, thread.generation);
            return static_cast<int>(QEB_LOG_E_STORE);
        }
        return static_cast<int>(QEB_LOG_E_QUERY);
    };

    // One read transaction: the bounds, the count and the page see the same rows.
    struct ReadTransaction
    {
        QSqlDatabase& db;
        bool ok;
        ~ReadTransaction()
        {
            if (ok)
                db.commit();
        }
    } tx{db, db.transaction()};

    qint64 minId = 0, maxId = 0;
    {
        QSqlQuery q(db);
        // Two statements: SQLite reads one end of the row ids only for a lone MIN or MAX.
        if (!q.exec(QStringLiteral("SELECT MIN(id) FROM log")) || !q.next())
            return failed(q);
        minId = q.value(0).toLongLong();
        if (!q.exec(QStringLiteral("SELECT MAX(id) FROM log")) || !q.next())
            return failed(q);
        maxId = q.value(0).toLongLong();
    }
    // Rows after the mark are no part of the answer.
    if (filter.upTo >= 0)
        maxId = qMin(maxId, filter.upTo);

    // Rows appended since the last query of these filters: counted alone, and when one of them
    // sorts before a known page start, the starts are forgotten.
    if (reader.known && (minId != reader.minId || maxId < reader.maxId))
        reader.known = false;
    if (reader.known && maxId > reader.maxId) {
        QSqlQuery q(db);
        // Only the new rows are read: a range of row ids, not an index of the filters.
        if (!run(q, QStringLiteral("SELECT COUNT(*), MIN(ts), MAX(ts) FROM log NOT INDEXED WHERE id > :seen AND ") + conditions,
                 [&](QSqlQuery& s) { s.bindValue(QStringLiteral(":seen"), reader.maxId); })
            || !q.next())
            return failed(q);
        const qint64 added = q.value(0).toLongLong();
        const QString earliest = q.value(1).toString();
        const QString latest = q.value(2).toString();
        reader.total += added;
        if (added > 0) {
            for (auto it = reader.pageStart.begin(); it != reader.pageStart.end();) {
                // Same time stamp: the new row has the higher id and sorts after the key, which
                // is before it when the newest come first.
                if (newestFirst ? latest >= it.value().ts : earliest < it.value().ts)
                    it = reader.pageStart.erase(it);
                else
                    ++it;
            }
        }
        reader.maxId = maxId;
    }
    if (!reader.known) {
        QSqlQuery q(db);
        if (!run(q, QStringLiteral("SELECT COUNT(*)") + where, nullptr) || !q.next())
            return failed(q);
        reader.filter = filter;
        reader.total = q.value(0).toLongLong();
        reader.minId = minId;
        reader.maxId = maxId;
        reader.pageStart.clear();
        reader.known = true;
    }
    const qint64 total = reader.total;

    QJsonArray list;
    // Up to max rows into the list; the key of one more row, when there is one, into next. False
    // when a row could not be read (the walk ended on an error, not at the last row).
    auto collect = [&](QSqlQuery& q, qint64 max, Key* next) {
        while (q.next()) {
            if (list.size() >= max) {
                if (next) {
                    next->ts = q.value(0).toString();
                    next->id = q.value(3).toLongLong();
                }
                break;
            }
            QJsonObject o;
            o.insert(QStringLiteral("TIME"), q.value(0).toString());
            o.insert(QStringLiteral("LEVEL"), QString::fromLatin1(QebLogText::LevelName(q.value(1).toInt())));
            o.insert(QStringLiteral("MSG"), q.value(2).toString());
            list.append(o);
        }
        return !q.lastError().isValid();
    };
    const QString columns = QStringLiteral("SELECT ts, level, msg, id");
    const QString order = newestFirst ? QStringLiteral(" ORDER BY ts DESC, id DESC") : QStringLiteral(" ORDER BY ts, id");
    // Rows from a page's first key on, in the order of the pages.
    const QString fromPageStart = newestFirst ? QStringLiteral(" AND (ts, id) <= (:kts, :kid)")
                                              : QStringLiteral(" AND (ts, id) >= (:kts, :kid)");
    if (all) {
        QSqlQuery q(db);
        if (!run(q, columns + where + order, nullptr))
            return failed(q);
        if (!collect(q, std::numeric_limits<qint64>::max(), nullptr))
            return failed(q);
    } else {
        const qint64 page = query->nPageIndex;
        const qint64 size = query->nPageSize;
        bool haveStart = page == 0 || reader.pageStart.contains(page);
        Key start = reader.pageStart.value(page);
        if (!haveStart && page * size < total) {
            // Nearest known page before this one, then the index alone walks to the start.
            qint64 from = 0;
            Key fromKey;
            for (auto it = reader.pageStart.cbegin(); it != reader.pageStart.cend(); ++it) {
                if (it.key() < page && it.key() > from) {
                    from = it.key();
                    fromKey = it.value();
                }
            }
            QSqlQuery q(db);
            const QString after = from > 0 ? fromPageStart : QString();
            if (!run(q, QStringLiteral("SELECT ts, id") + where + after + order + QStringLiteral(" LIMIT 1 OFFSET :skip"),
                     [&](QSqlQuery& s) {
                         if (from > 0) {
                             s.bindValue(QStringLiteral(":kts"), fromKey.ts);
                             s.bindValue(QStringLiteral(":kid"), fromKey.id);
                         }
                         s.bindValue(QStringLiteral(":skip"), (page - from) * size);
                     }))
                return failed(q);
            if (q.next()) {
                start = Key{q.value(0).toString(), q.value(1).toLongLong()};
                haveStart = true;
                reader.pageStart.insert(page, start);
            }
        }
        if (haveStart) {
            QSqlQuery q(db);
            const QString after = page > 0 ? fromPageStart : QString();
            if (!run(q, columns + where + after + order + QStringLiteral(" LIMIT :limit"), [&](QSqlQuery& s) {
                    if (page > 0) {
                        s.bindValue(QStringLiteral(":kts"), start.ts);
                        s.bindValue(QStringLiteral(":kid"), start.id);
                    }
                    // One row more: where the next page starts.
                    s.bindValue(QStringLiteral(":limit"), size + 1);
                }))
                return failed(q);
            Key next;
            if (!collect(q, size, &next))
                return failed(q);
            if (next.id != 0 || !next.ts.isEmpty())
                reader.pageStart.insert(page + 1, next);
        }
    }

    QJsonObject root;
    root.insert(QStringLiteral("Results"), list);
    t_json = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    result->nReserved = 0;
    result->nTotalCount = static_cast<int>(qMin<qint64>(total, INT32_MAX));
    result->szJson = &t_json[0];
    return QEB_LOG_OK;
}
