/*
 * Runs one log query per pass on a worker thread and fills a LogRecordStore with its entries.
 * run() takes either the camera path (getDeviceLogJson, then parseDeviceLogJson) or the client
 * path (getClientLogJson, then parseClientLogJson), chosen by m_nType. Each path ends in Fail, or
 * in Finish, which extends the store's window, emits the end signals tagged with the pass taken at
 * the start of run() and trims the store. Totals reach the page through ReportTotal.
 * ParseDeviceReply and ParseClientReply run the same parsers over a reply they are given instead
 * of one they fetch.
 */
#include "LogUpdateThread.h"

#include "OwnFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "IYdDeviceControl.h"
#include "LogRecordStore.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

namespace {
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// A missing or non-string value yields an empty string; a JSON number 5, for example, gives "".
QString Text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}
} // namespace

LogUpdateThread::LogUpdateThread(int nType, LogRecordStore* store, QObject* parent, int cameraIndex)
    : YdRestartableThread(parent)
    , m_nType(nType)
    , m_store(store)
    , m_cameraIndex(YdControlManager::CameraFor(cameraIndex))
{
    // Both times stay null until SetSearchParams; a null QDateTime formats as an empty string in
    // the client query.
    m_query.dtStart = QDateTime();
    m_query.dtEnd = QDateTime();
    // Start and end are emitted from run(); the slots run on the thread that owns this object,
    // where the loading indicator is shown and hidden. The second connect is made only if the
    // first succeeds.
    if (connect(this, &LogUpdateThread::SigThreadStart, this, &LogUpdateThread::OnSigThreadStart))
        connect(this, &LogUpdateThread::SigThreadEnd, this, &LogUpdateThread::OnSigThreadEnd);
}

LogUpdateThread::~LogUpdateThread()
{
    StopInDestructor("the log list worker");
}

void LogUpdateThread::SetSearchParams(const LOG_SEARCH_PARAMS* params)
{
    // Null params leave the current query unchanged.
    if (params)
        m_query = *params;
}

qint64 LogUpdateThread::MarkSearch()
{
    // Only the client log has a mark; the camera log uses -1. The value is passed with every
    // client query until the next MarkSearch.
    m_mark = m_nType == LOG_UPDATE_CLIENT ? QEB_LOG_StoreMark() : -1;
    return m_mark;
}

bool LogUpdateThread::ParseDeviceReply(const QByteArray& reply)
{
    // The parser reads through m_deviceReply, which points into this local copy, so both members
    // are reset before the copy goes out of scope.
    QByteArray copy = reply;
    m_deviceReply = copy.data();
    m_deviceReplyLength = quint32(copy.size());
    const bool parsed = parseDeviceLogJson();
    m_deviceReply = nullptr;
    m_deviceReplyLength = 0;
    return parsed;
}

bool LogUpdateThread::ParseClientReply(const QByteArray& reply, int total)
{
    QByteArray copy = reply;
    // The result is zeroed before and after the parse so that no pointer into the local copy
    // outlives the call; the total is reported first, and a total of 0 always.
    std::memset(&m_clientResult, 0, sizeof m_clientResult);
    m_clientResult.nTotalCount = total;
    m_clientResult.szJson = copy.data();
    ReportTotal(total, total == 0);
    const bool parsed = parseClientLogJson();
    std::memset(&m_clientResult, 0, sizeof m_clientResult);
    return parsed;
}

// "0", empty or non-numeric text gives "Info", "1" gives "Warning", "2" gives "Error", and any
// other number, such as "7", gives an empty level.
QString LogUpdateThread::LogTypeText(const QString& type)
{
    bool ok = false;
    const int value = type.toInt(&ok);
    if (!ok || value == 0)
        return QStringLiteral("Info");
    if (value == 1)
        return QStringLiteral("Warning");
    if (value == 2)
        return QStringLiteral("Error");
    return QString();
}

void LogUpdateThread::OnSigThreadStart()
{
    m_loading.Show(tr("Refreshing logs..."));
}

void LogUpdateThread::OnSigThreadEnd()
{
    m_loading.Hide();
}

void LogUpdateThread::run()
{
    const YdThreadHandOver::Scope ended(HandOver());
    // The pass is captured at the start, so the end signals name the pass this run belongs to even
    // after a newer query has begun.
    m_runPass = CurrentPass();
    // A pass stopped before it began emits neither start nor end.
    if (IsStopped())
        return;
    emit SigThreadStart();
    if (m_nType == LOG_UPDATE_DEVICE) {
        YD_CORE_LOG(1, "LogUpdateThread::run", "updateDeviceLog");
        updateDeviceLog();
    } else {
        YD_CORE_LOG(1, "LogUpdateThread::run", "updateClientLog");
        updateClientLog();
    }
    emit SigThreadEnd();
}

bool LogUpdateThread::updateDeviceLog()
{
    if (!getDeviceLogJson()) {
        // The camera the window was opened for is gone: nothing is asked of another.
        const bool gone = m_cameraIndex >= 0 && YdControlManager::Instance()->GetDevice(m_cameraIndex) == nullptr;
        return Fail("LogUpdateThread::updateDeviceLog", "Getting device logs failed.",
                    gone ? YdControlManager::CameraGoneText() : tr("Getting device logs failed."));
    }
    if (!parseDeviceLogJson())
        return Fail("LogUpdateThread::updateDeviceLog", "Parsing device logs failed.", tr("Parsing device logs failed."));
    return Finish();
}

bool LogUpdateThread::updateClientLog()
{
    if (!getClientLogJson())
        return Fail("LogUpdateThread::updateClientLog", "getClientLogJson fail", tr("Getting software logs failed."));
    if (!parseClientLogJson())
        return Fail("LogUpdateThread::updateClientLog", "parseClientLogJson fail", tr("Parsing software logs failed."));
    return Finish();
}

bool LogUpdateThread::Fail(const char* function, const char* line, const QString& error)
{
    YD_CORE_LOG(5, function, "%s", line);
    // Both end signals are emitted, the first without the pass and the second with it.
    emit SigEndThread(m_nType, false, error);
    emit SigEndPass(m_runPass, m_nType, false, error);
    return false;
}

bool LogUpdateThread::Finish()
{
    // The end signals go out only when the window moved and the pass was not asked to stop; the
    // store is trimmed after them either way.
    if (m_store->UpdateWindow(true) && !IsStopped()) {
        emit SigEndThread(m_nType, true, QString());
        emit SigEndPass(m_runPass, m_nType, true, QString());
    }
    m_store->TrimRecords();
    return true;
}

bool LogUpdateThread::getDeviceLogJson()
{
    YdControlManager* manager = YdControlManager::Instance();
    // A negative camera index or a missing manager fails without asking any device.
    IYdDeviceControl* device = manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
    if (!device)
        return false;
    // On success the device writes the reply buffer and its length into the members that
    // parseDeviceLogJson reads.
    if (device->GetDeviceLogJson(&m_query, &m_deviceReply, &m_deviceReplyLength))
        return true;
    const QByteArray error = device->GetLastErrorText().toUtf8();
    YD_CORE_LOG(5, "LogUpdateThread::getDeviceLogJson", "QueryDeviceLog Failed %s", error.constData());
    return false;
}

bool LogUpdateThread::getClientLogJson()
{
    // Fixed, zeroed 256-byte buffers; string2Char converts into them within their size, and
    // strncpy leaves the last byte as the terminator.
    char begin[256] = {};
    char end[256] = {};
    char module[256] = {};
    ZRNInterface::string2Char(m_query.dtStart.toString(kTimeFormat), begin, sizeof begin, "UTF-8");
    ZRNInterface::string2Char(m_query.dtEnd.toString(kTimeFormat), end, sizeof end, "UTF-8");
    std::strncpy(module, "OTZRN", sizeof module - 1);
    QEB_LOG_QUERY query;
    std::memset(&query, 0, sizeof query);
    query.szBegingTime = begin;
    query.szEndTime = end;
    query.szModule = module;
    query.enLogLevel = m_query.nLogType;
    query.nPageSize = m_query.nPageSize;
    // Pages in m_query count from 1, while the query counts from 0: page 1 becomes index 0.
    query.nPageIndex = m_query.nPageNo - 1;
    // Newest first across the pages, as the camera hands out its log.
    const int code = QEB_LOG_DataBaseFindNewestFirstUpTo(&query, &m_clientResult, m_mark);
    if (code != 0) {
        YD_CORE_LOG(5, "LogUpdateThread::getClientLogJson",
                    "QEB_LOG_DataBaseFind Failed %0x szBegingTime = %s,szEndTime = %s,enLogLevel = %d",
                    static_cast<unsigned>(code), begin, end, m_query.nLogType);
        return false;
    }
    // A total of 0 is reported on every pass, so the page can say that nothing matched.
    ReportTotal(m_clientResult.nTotalCount, m_clientResult.nTotalCount == 0);
    return true;
}

void LogUpdateThread::ReportTotal(int total, bool always)
{
    // A pass asked to end (the table emptied or searched anew) tells no total.
    if (IsStopped() || (!always && total == m_lastTotal))
        return;
    m_lastTotal = total;
    YD_CORE_LOG(1, "LogUpdateThread::ReportTotal", "Log TotalNum %d", total);
    emit SigLogTotalNumChanged(total);
}

bool LogUpdateThread::parseDeviceLogJson()
{
    const char* fn = "LogUpdateThread::parseDeviceLogJson";
    QJsonObject root;
    if (!ParseRoot(m_deviceReply, m_deviceReply ? m_deviceReplyLength : 0, "DeviceLog", fn, &root))
        return false;
    // The key is spelled as the reply spells it, and its value must be a string: "37" gives 37,
    // and non-numeric text gives 0, which is handled as an empty log.
    const QJsonValue totalValue = root.value(QStringLiteral("TotleNum"));
    if (!totalValue.isString()) {
        YD_CORE_LOG(5, fn, "TotleNum type error");
        return false;
    }
    const int total = totalValue.toString().toInt();
    // No entries is a success with a total of 0 always reported and no records made.
    if (total == 0) {
        ReportTotal(0, true);
        return true;
    }
    ReportTotal(total, false);
    const QJsonValue list = root.value(QStringLiteral("stLogParamList"));
    if (!list.isArray()) {
        YD_CORE_LOG(5, fn, "stLogParamList type error");
        return false;
    }
    const QJsonArray entries = list.toArray();
    // A non-zero total with an empty list counts as a failure.
    if (entries.isEmpty()) {
        YD_CORE_LOG(5, fn, "stLogParamList is empty");
        return false;
    }
    for (const QJsonValue& value : entries) {
        // A stop is checked before each entry; returning false here makes updateDeviceLog report a
        // parse failure.
        if (IsStopped()) {
            YD_CORE_LOG(5, fn, "isStopRunning");
            return false;
        }
        // Non-object entries are skipped without creating a record, so the store's ids stay
        // contiguous.
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        LOG_RECORD* record = m_store->CreateRecord();
        record->strIndex = Text(o, "strLogIndex");
        record->strLevel = LogTypeText(Text(o, "nLogType"));
        record->strTime = Text(o, "strLogDate");
        record->strContent = Text(o, "strLogInfo");
    }
    return true;
}

bool LogUpdateThread::parseClientLogJson()
{
    const char* fn = "LogUpdateThread::parseClientLogJson";
    const char* text = m_clientResult.szJson;
    if (!text) {
        YD_CORE_LOG(5, fn, "Client Log Json Buf is Null");
        return false;
    }
    // The text must end in a NUL, since its length is measured with strlen.
    const uint length = uint(std::strlen(text));
    if (length == 0) {
        YD_CORE_LOG(5, fn, "Client Log Json Buf Len <= 0");
        return false;
    }
    QJsonObject root;
    if (!ParseRoot(text, length, "ClientLog", fn, &root))
        return false;
    const QJsonValue list = root.value(QStringLiteral("Results"));
    if (!list.isArray()) {
        YD_CORE_LOG(5, fn, "Results type error");
        return false;
    }
    // Nothing matching the query is an empty page, not a failure.
    const QJsonArray entries = list.toArray();
    // A stopped pass fails here even when the list is empty.
    if (IsStopped()) {
        YD_CORE_LOG(5, fn, "isStopRunning");
        return false;
    }
    // Numbered by age, as the camera numbers its entries: the oldest is 1, the newest the total.
    int number = m_clientResult.nTotalCount - (m_query.nPageNo - 1) * m_query.nPageSize;
    for (const QJsonValue& value : entries) {
        if (IsStopped()) {
            YD_CORE_LOG(5, fn, "isStopRunning");
            return false;
        }
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        const QString message = Text(o, "MSG");
        // Only the text after the first comma is kept: "A,door opened" becomes "door opened", and
        // text without a comma is kept whole.
        const int comma = message.indexOf(QLatin1Char(','));
        LOG_RECORD* record = m_store->CreateRecord();
        record->strIndex = QString::number(number--);
        record->strLevel = Text(o, "LEVEL");
        record->strTime = Text(o, "TIME");
        record->strContent = comma < 0 ? message : message.mid(comma + 1);
    }
    return true;
}

bool LogUpdateThread::ParseRoot(const char* data, uint length, const char* what, const char* function, QJsonObject* root)
{
    QJsonParseError error{};
    // fromRawData does not copy, so the data must outlive the parse; null data is parsed as empty
    // and fails.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(data ? data : "", data ? int(length) : 0), &error);
    // Anything but a JSON object fails, and the raw reply is written out for inspection.
    if (doc.isNull() || !doc.isObject()) {
        YD_CORE_LOG(5, function, "Parse %s Json Failed %s", what, error.errorString().toUtf8().constData());
        dumpLogJson(data, data ? length : 0);
        return false;
    }
    *root = doc.object();
    // An empty object fails as well.
    if (root->isEmpty()) {
        YD_CORE_LOG(5, function, "jsonObj is Empty");
        return false;
    }
    return true;
}

void LogUpdateThread::dumpLogJson(const char* data, uint length)
{
    const char* fn = "LogUpdateThread::dumpLogJson";
    // One file per log type, overwritten at each failure because the file is opened with Truncate.
    const QString name = m_nType == LOG_UPDATE_CLIENT ? QStringLiteral("ClientLog.json") : QStringLiteral("DeviceLog.json");
    const QString path = ZRNInterface::userDataPath() + QLatin1Char('/') + name;
    QFile file(path);
    // Through the trusted folder, never waiting on what is no regular file (SysPort::OwnFile).
    QString reason;
    // When OpenFile refuses, only the reason is logged and nothing is written.
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::WriteOnly | QIODevice::Truncate, &reason)) {
        YD_CORE_LOG(5, fn, "%s is not written: %s", qUtf8Printable(path), qUtf8Printable(reason));
        return;
    }
    // An empty reply counts as written if the flush succeeds; a short write or a failed flush
    // removes the file.
    const bool written = (length == 0 || file.write(data, qint64(length)) == qint64(length)) && file.flush();
    file.close();
    if (!written) {
        YD_CORE_LOG(5, fn, "ferror error.");
        // A failed removal is only logged.
        if (!QFile::remove(path))
            YD_CORE_LOG(5, fn, "remove file failed.");
    }
}
