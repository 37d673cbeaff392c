/*
 * Implements the C logging API over log4cxx and the local store. Each formatted line goes to the
 * module's log4cxx logger when that logger is enabled, and to QebLogStore's queue when its level
 * reaches the store level. Logging stays silent until a configuration file is applied. Applying
 * one configures log4cxx and sets the store's level and row cap from the qeblog.db keys. Query,
 * mark, flush, file and repair calls forward to the QebLogStore singleton, and each entry point
 * turns exceptions into a return code.
 */
#include "QebLog.h"

#include "OwnFile.h"

#include "QebLogStore.h"
#include "QebLogTest.h"
#include "QebLogText.h"

#include <QFile>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/location/locationinfo.h>
#include <log4cxx/spi/loggerrepository.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::once_flag g_initOnce;
// Held only while parsed settings are applied, so two concurrent configurations do not interleave
// their log4cxx and store settings.
std::mutex g_configLock;

// Until a configuration arrives the files stay silent (no default configuration, no
// "no appender" warnings); the store records regardless.
void initLogging()
{
    std::call_once(g_initOnce, [] {
        log4cxx::spi::LoggerRepositoryPtr repo = log4cxx::LogManager::getLoggerRepository();
        repo->setConfigured(true);
        log4cxx::LogManager::getRootLogger()->setLevel(log4cxx::Level::getOff());
    });
}

log4cxx::LevelPtr toLevel(int level)
{
    // Levels 1 to 4 map to trace, debug, info and warn. Anything else, e.g. 0 or 9, logs as error.
    switch (level) {
    case 1: return log4cxx::Level::getTrace();
    case 2: return log4cxx::Level::getDebug();
    case 3: return log4cxx::Level::getInfo();
    case 4: return log4cxx::Level::getWarn();
    default: return log4cxx::Level::getError();
    }
}

// log4cxx reads a properties file as ISO-8859-1, each byte one character; the copied template is
// UTF-8 (folders may hold any character), so every key and value is turned back into the bytes
// read, which are the UTF-8 text.
log4cxx::LogString asUtf8(const log4cxx::LogString& latin)
{
    // With LogString holding UTF-8, the UTF-8 bytes C3 A9 read as Latin-1 become "Ã©" (C3 83 C2
    // A9). Decoding gives "Ã©", and toLatin1 gives back C3 A9.
    return QString::fromUtf8(latin.data(), int(latin.size())).toLatin1().toStdString();
}

void loadProperties(const QByteArray& bytes, log4cxx::helpers::Properties& props)
{
    log4cxx::helpers::Properties read;
    read.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
        std::vector<unsigned char>(bytes.constBegin(), bytes.constEnd())));
    // Keys are converted too, so the plain ASCII lookups in property still match.
    for (const log4cxx::LogString& name : read.propertyNames())
        props.setProperty(asUtf8(name), asUtf8(read.getProperty(name)));
}

QString property(const log4cxx::helpers::Properties& props, const char* key)
{
    const log4cxx::LogString value = props.getProperty(log4cxx::LogString(key));
    // Empty when the key is absent, which callers take as keep the default.
    return QString::fromUtf8(value.data(), int(value.size())).trimmed();
}

} // namespace

extern "C" {

int QEB_LOG_SetConfigureFile(const char* path)
{
    try {
        if (!path || !*path)
            return QEB_LOG_E_PARAM;
        // Read through its trusted folders, never waiting on what is no regular file.
        QByteArray text;
        QString reason;
        bool missing = false;
        // A read failure or a missing file both end here, before log4cxx is touched.
        if (!SysPort::OwnFile::Read(QString::fromUtf8(path), &text, &reason, &missing) || missing)
            return QEB_LOG_E_CONFIG;
        // Silencing runs before configure, so a later first log call cannot reset the configured
        // root level back to Off.
        initLogging();

        log4cxx::helpers::Properties props;
        loadProperties(text, props);
        int storeLevel = 1;
        qint64 maxRows = 500000;
        const QString level = property(props, "qeblog.db.level");
        if (!level.isEmpty())
            storeLevel = qBound(1, level.toInt(), 6);
        const QString rows = property(props, "qeblog.db.maxRows");
        if (!rows.isEmpty())
            maxRows = rows.toLongLong();
        std::lock_guard<std::mutex> l(g_configLock);
        log4cxx::PropertyConfigurator::configure(props);
        QebLogStore::Instance().SetStoreLevel(storeLevel);
        QebLogStore::Instance().SetMaxRows(maxRows);
        return QEB_LOG_OK;
    } catch (...) {
        return QEB_LOG_E_CONFIG;
    }
}

int QEB_LOG_Format(int level, const char* module, const char* fmt, ...)
{
    try {
        if (!module || !fmt)
            return QEB_LOG_E_PARAM;
        // Clamped, e.g. 0 logs as track and 7 as error, so the store only holds levels 1 to 5.
        level = qBound(1, level, 5);
        const QByteArray format = QebLogText::RewriteFormat(fmt);

        std::vector<char> buf(QebLogText::kMaxLine + 8);
        va_list ap;
        va_start(ap, fmt);
        // Longer output is truncated to the buffer, but n still reports the full length.
        const int n = std::vsnprintf(buf.data(), buf.size(), format.constData(), ap);
        va_end(ap);
        if (n < 0)
            return QEB_LOG_E_PARAM;
        // n is capped at the buffer minus its terminator, e.g. a 10000-byte message keeps
        // buf.size()-1 bytes before Cut.
        const QByteArray line = QebLogText::Cut(QByteArray(buf.data(), qMin<int>(n, int(buf.size()) - 1)));

        initLogging();
        log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger(module);
        const log4cxx::LevelPtr lvl = toLevel(level);
        // forcedLogLS skips the level test, so this check is the only filter for the files.
        if (logger && logger->isEnabledFor(lvl)) {
            // The text is UTF-8 already; no decoding through the C library's locale.
            logger->forcedLogLS(lvl, log4cxx::LogString(line.constData(), static_cast<size_t>(line.size())),
                                log4cxx::spi::LocationInfo::getLocationUnavailable());
        }

        QebLogStore& store = QebLogStore::Instance();
        // Independent of log4cxx levels: with store level 3, info, warn and error lines are stored
        // even when the file logger is off.
        if (level >= store.StoreLevel())
            store.Enqueue({QDateTime::currentDateTime(), level, QString::fromUtf8(module), QString::fromUtf8(line)});
        return QEB_LOG_OK;
    } catch (...) {
        return QEB_LOG_E_PARAM;
    }
}

int QEB_LOG_DataBaseFind(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result)
{
    try {
        return QebLogStore::Instance().Find(query, result);
    } catch (...) {
        return QEB_LOG_E_QUERY;
    }
}

int QEB_LOG_DataBaseFindNewestFirst(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result)
{
    try {
        return QebLogStore::Instance().Find(query, result, true);
    } catch (...) {
        return QEB_LOG_E_QUERY;
    }
}

long long QEB_LOG_StoreMark(void)
{
    try {
        // Gives -1 both when the store cannot be read and when it throws.
        return QebLogStore::Instance().Mark();
    } catch (...) {
        return -1;
    }
}

int QEB_LOG_DataBaseFindNewestFirstUpTo(QEB_LOG_QUERY* query, QEB_LOG_RESULT* result, long long mark)
{
    try {
        return QebLogStore::Instance().Find(query, result, true, mark);
    } catch (...) {
        return QEB_LOG_E_QUERY;
    }
}

int QEB_LOG_Flush(int timeoutMs)
{
    try {
        return QebLogStore::Instance().Flush(timeoutMs);
    } catch (...) {
        return QEB_LOG_E_STORE;
    }
}

int QEB_LOG_SetDatabaseFile(const char* path)
{
    try {
        // The store first flushes pending lines into the old file, waiting up to 2 seconds.
        return QebLogStore::Instance().SetDatabaseFile(path ? QString::fromUtf8(path) : QString());
    } catch (...) {
        return QEB_LOG_E_STORE;
    }
}

int QEB_LOG_TakeStoreRepairs(char* keptName, int size)
{
    // The counted variant with the counts discarded.
    return QEB_LOG_TakeStoreRepairsCounted(keptName, size, nullptr, nullptr);
}

int QEB_LOG_TakeStoreRepairsCounted(char* keptName, int size, long long* carried, long long* lost)
{
    try {
        // Taking empties the store's list, so each repair is reported by one call only.
        const QList<QebLogStore::Repair> repairs = QebLogStore::Instance().TakeRepairs();
        if (keptName && size > 0) {
            // Only the latest repair's name is copied, cut to size-1 bytes: size 8 and a 40-byte
            // name give 7 bytes plus the terminator.
            const QByteArray name = repairs.isEmpty() ? QByteArray() : repairs.last().kept.toUtf8().left(size - 1);
            std::memcpy(keptName, name.constData(), size_t(name.size()));
            keptName[name.size()] = '\0';
        }
        long long rows = 0, missing = 0;
        for (const QebLogStore::Repair& r : repairs) {
            rows += r.carried;
            // One unknown loss makes the sum unknown: losses 3, -1, 5 give -1, while 3 and 5 give
            // 8.
            missing = missing < 0 || r.lost < 0 ? -1 : missing + r.lost;
        }
        if (carried)
            *carried = rows;
        if (lost)
            *lost = missing;
        return repairs.size();
    } catch (...) {
        return 0;
    }
}

} // extern "C"

namespace QebLogTest {
// Goes straight to the queue, past the level filter and log4cxx, with any time the caller chooses.
void Insert(const QDateTime& when, int level, const QString& module, const QString& msg)
{
    QebLogStore::Instance().Enqueue({when, level, module, msg});
}

void SetWriterPaused(bool paused)
{
    // While paused, the writer leaves lines queued until resumed or stopped.
    QebLogStore::Instance().SetPaused(paused);
}
} // namespace QebLogTest
