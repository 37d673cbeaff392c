/*
 * Gives one session access to its camera's storage: listing, reading and deleting images, querying
 * the log, and a two-step log export. Each method first gets the camera's YdSimCameraStore through
 * Store, which refuses model types 2 and 3 with NOT_SUPPORTED. PrepareDeviceLogExport takes a
 * snapshot of the period's entries as a JSON block, and an async ExportLog operation hands that
 * block to the store. ExportDeviceLog later returns the block after a transfer of its size.
 */
#include "YdSimStoreOps.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <cstring>

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCameraStore.h"
#include "YdSimFileOps.h"
#include "YdSimImageList.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

YdSimStoreOps::YdSimStoreOps(YdSimSession& session) : m_session(session) {}

YdSimStoreOps::~YdSimStoreOps() = default;

void YdSimStoreOps::Close() {}

std::shared_ptr<YdSimCameraStore> YdSimStoreOps::Store(QString* serial)
{
    auto cam = m_session.Camera();
    int modelType = 1;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        modelType = cam->modelType;
        // serial is optional; when it is given, it is copied under the same lock as the model
        // type.
        if (serial != nullptr)
            *serial = cam->serial;
    }
    // cameras without storage keep neither images nor a log
    if (modelType == 2 || modelType == 3) {
        YdSimOps::Fail(m_session, YdSimError::NOT_SUPPORTED);
        return nullptr;
    }
    return cam->Ext<YdSimCameraStore>();
}

bool YdSimStoreOps::GetImageListJson(const IMAGE_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (query == nullptr || text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("query"));
    QString serial;
    auto store = Store(&serial);
    if (!store)
        return false;
    QVector<YdSimImageList::Entry> page;
    int total = 0;
    // EntryPage fills one page and the overall count; its failure is reported as a bad page.
    if (!store->EntryPage(*query, &page, &total))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("page"));
    // A queued corruption for this serial makes the reply YdSimImageList::CorruptJson, built from
    // the same page and total.
    const bool corrupt = YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetImageListJson"));
    *text = m_session.Reply("GetImageListJson", corrupt ? YdSimImageList::CorruptJson(total, page) : YdSimImageList::Json(total, page),
                            length);
    return true;
}

bool YdSimStoreOps::GetDeviceImg(const char* name, void* buffer, quint32 capacity, quint32* size)
{
    int bytes = 0;
    const QString n = YdSimOps::ReadText(name, 1024, &bytes);
    // Names of 1 to 1023 bytes are accepted; size is required but buffer is not.
    if (name == nullptr || bytes == 0 || bytes > 1023 || size == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image name"));
    auto store = Store(nullptr);
    if (!store)
        return false;
    QByteArray data;
    if (!store->FindImageBytes(n, &data))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Image %1").arg(YdSimError::Shown(n)));
    *size = quint32(data.size());
    if (buffer != nullptr && capacity >= quint32(data.size()))
        std::memcpy(buffer, data.constData(), size_t(data.size()));
    return true;
}

bool YdSimStoreOps::DeleteDeviceImg(const char* name)
{
    int bytes = 0;
    const QString n = YdSimOps::ReadText(name, 1024, &bytes);
    if (name == nullptr || bytes == 0 || bytes > 1023)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("image name"));
    auto store = Store(nullptr);
    if (!store)
        return false;
    // A name the store cannot remove is reported as NOT_FOUND.
    if (!store->RemoveImage(n))
        return YdSimOps::Fail(m_session, YdSimError::NOT_FOUND, QStringLiteral("Image %1").arg(YdSimError::Shown(n)));
    return true;
}

bool YdSimStoreOps::GetDeviceLogJson(const LOG_SEARCH_PARAMS* query, char** text, quint32* length)
{
    if (query == nullptr || text == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("query"));
    // Log types 0 to 3 are accepted; others fail before the store is looked up.
    if (query->nLogType < 0 || query->nLogType > 3)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("log type"));
    QString serial;
    auto store = Store(&serial);
    if (!store)
        return false;
    QVector<YdSimCameraStore::LogEntry> page;
    int total = 0;
    if (!store->LogPage(query->dtStart, query->dtEnd, query->nLogType, query->nPageNo, query->nPageSize, &page, &total))
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("page"));
    QByteArray json = YdSimCameraStore::LogJson(total, page);
    // A queued corruption turns TotleNum from a quoted string into a bare number; the key is
    // spelled as LogJson writes it.
    if (YdSimWorld::Instance().TakeCorrupt(serial, QStringLiteral("GetDeviceLogJson")))
        json.replace(QByteArray("\"TotleNum\":\"") + QByteArray::number(total) + '"', QByteArray("\"TotleNum\":") + QByteArray::number(total));
    *text = m_session.Reply("GetDeviceLogJson", json, length);
    return true;
}

bool YdSimStoreOps::PrepareDeviceLogExport(const QDateTime* period)
{
    if (period == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("period"));
    // period points to two values, start then end. An invalid value leaves that side open, and the
    // order is checked only when both are valid.
    const QDateTime start = period[0], end = period[1];
    if (start.isValid() && end.isValid() && end < start)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("period"));
    QString serial;
    auto store = Store(&serial);
    if (!store)
        return false;
    // the entries of the period as they are now, handed out when the packing is done
    QJsonArray logs;
    // Entries are read now, with type argument 3, so entries logged after this call are not in the
    // export.
    for (const YdSimCameraStore::LogEntry& e : store->Logs(start, end, 3))
        logs.append(QJsonObject{{"strLogIndex", QString::number(e.index)},
                                {"strLogDate", e.Time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                {"nLogType", QString::number(e.type)},
                                {"strLogInfo", e.text}});
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QByteArray packed = QJsonDocument(QJsonObject{{"Serial", serial},
                                                        {"Start", start.isValid() ? start.toString(fmt) : QString()},
                                                        {"End", end.isValid() ? end.toString(fmt) : QString()},
                                                        {"Logs", logs}})
                                  .toJson(QJsonDocument::Compact);
    YdSimFailure failure;
    YdSimWorld& world = YdSimWorld::Instance();
    // At most one failure is taken, with an in-operation one tried before one for the end.
    const bool injected = world.TakeFailure(serial, QStringLiteral("PrepareDeviceLogExport"), YdSimFailure::InOperation, &failure)
                          || world.TakeFailure(serial, QStringLiteral("PrepareDeviceLogExport"), YdSimFailure::AtEnd, &failure);
    // The lambda holds only a weak pointer, so a store that is gone when the operation ends is not
    // kept alive and nothing is stored.
    std::weak_ptr<YdSimCameraStore> weakStore = store;
    const bool started = YdSimAsync::Start(
        m_session.Camera(), YdSimAsync::ExportLog, -1,
        [weakStore, packed](YdSimCamera&, QVector<YdSimCameraEvent>*) {
            if (auto s = weakStore.lock())
                s->SetPrepared(packed);
        },
        injected ? &failure : nullptr);
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    return true;
}

bool YdSimStoreOps::ExportDeviceLog(char** data, quint32* length)
{
    if (data == nullptr || length == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("reply"));
    auto store = Store(nullptr);
    if (!store)
        return false;
    const QByteArray packed = store->Prepared();
    // An empty prepared block gives NO_DATA, and no transfer is attempted.
    if (packed.isEmpty())
        return YdSimOps::Fail(m_session, YdSimError::NO_DATA);
    // When Transfer of packed.size() bytes fails, the session's closed flag chooses between
    // OBJECT_CLOSED and OFFLINE.
    if (!YdSimFileOps::Transfer(m_session, packed.size()))
        return YdSimOps::Fail(m_session, m_session.closed ? YdSimError::OBJECT_CLOSED : YdSimError::OFFLINE);
    *data = m_session.Reply("ExportDeviceLog", packed, length);
    return true;
}
