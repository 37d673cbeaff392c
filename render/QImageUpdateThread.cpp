/*
 * Runs on a worker thread to read the bound camera's test-image list as JSON and fill the shared
 * store with one item per listed image. Each item gets a thumbnail, and a picture is fetched from
 * the camera only when its name is not already in the name-keyed cache. A pass holds the run mutex
 * from start to end, so ClearCache waits for a running pass. SigImgTotalNumChanged carries the
 * list's total. SigEndThread goes out only when the store reports a changed window and no stop was
 * asked.
 */
#include "QImageUpdateThread.h"

#include "OwnFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "IYdDeviceControl.h"
#include "PictureFit.h"
#include "QImageListViewData.h"
#include "QImageListViewItem.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

QImageUpdateThread::QImageUpdateThread(QImageListViewData* store, QObject* parent)
    : YdRestartableThread(parent)
    , m_store(store)
{
    // run() emits these on the worker thread while this object lives on the thread that built it,
    // so the automatic connection queues them and the loading window is shown and hidden on that
    // thread.
    connect(this, &QImageUpdateThread::SigThreadStart, this, &QImageUpdateThread::OnSigThreadStart);
    connect(this, &QImageUpdateThread::SigThreadEnd, this, &QImageUpdateThread::OnSigThreadEnd);
}

QImageUpdateThread::~QImageUpdateThread()
{
    // Called in the body, so the wait ends before members such as the cache, the fetch buffer and
    // the loading window are destroyed.
    StopInDestructor("the test-image strip worker");
}

void QImageUpdateThread::ClearCache()
{
    // The lock makes a clear wait for a running pass, so that pass's results are not mixed with
    // the emptied cache.
    std::lock_guard<std::mutex> lock(m_runMutex);
    // Zero makes the next parsed list announce its total even if it equals the old one.
    m_lastTotal = 0;
    m_cache.clear();
}

void QImageUpdateThread::OnSigThreadStart()
{
    m_loading.Show(tr("Refresh Image List"));
}

void QImageUpdateThread::OnSigThreadEnd()
{
    m_loading.Hide();
}

void QImageUpdateThread::run()
{
    const YdThreadHandOver::Scope ended(HandOver());
    // A stop asked before the pass begins skips the lock, both signals and the camera.
    if (IsStopped())
        return;
    std::lock_guard<std::mutex> pass(m_runMutex);
    emit SigThreadStart();
    UpdateImageList();
    emit SigThreadEnd();
}

QImage QImageUpdateThread::MakeThumbnail(const QImage& image)
{
    // The margin is cut first, so the shrink to the 128 by 94 cell scales only the picture itself.
    return PictureFit::Shrunk(PictureFit::WithoutCanvasMargin(image), QSize(kThumbWidth, kThumbHeight),
                              Qt::FastTransformation);
}

void QImageUpdateThread::UpdateImageList()
{
    qDebug() << "Get Image List Json";
    IYdDeviceControl* device = Device();
    char* text = nullptr;
    quint32 length = 0;
    // With no camera bound, the camera gone or the list unreadable, the pass ends with the store
    // untouched and no end signal.
    if (device == nullptr || !device->GetTestImageListJson(&text, &length) || text == nullptr)
        return;
    // the text belongs to the control object: take a copy before the next camera call
    const QByteArray json(text, int(qMin<quint32>(length, quint32(INT_MAX))));
    qDebug() << "Parse Image List Json";
    parseImgList(json);
    qDebug() << "Parse Image List Json End";
    // SigEndThread needs both a changed window and no stop during parsing. The oldest items are
    // trimmed whether or not it was emitted.
    if (m_store->UpdateWindow(true) && !IsStopped())
        emit SigEndThread();
    m_store->TrimOldest();
}

bool QImageUpdateThread::parseImgList(const QByteArray& text)
{
    static const char* kFunction = "QImageUpdateThread::parseImgList";
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    const QJsonObject root = doc.object();
    // Anything but a non-empty JSON object ends parsing with false and adds no items.
    if (!doc.isObject() || root.isEmpty())
        return false;
    const QJsonValue totalValue = root.value(QStringLiteral("TotleNum"));
    // The total is read only from a string value; a number in that field ends parsing.
    if (!totalValue.isString())
        return false;
    const int total = totalValue.toString().toInt();
    // Announces a changed total, or any total while the last is zero. After ClearCache a list of 5
    // fires the signal and a second list of 5 does not; a total of 0 fires it on every pass.
    if (total != m_lastTotal || m_lastTotal == 0) {
        m_lastTotal = total;
        emit SigImgTotalNumChanged(total);
        qDebug("ImgTotalNum:%d", total);
    }
    const QJsonValue listValue = root.value(QStringLiteral("stImageParamList"));
    const QJsonArray list = listValue.toArray();
    // The total was announced before this check, so an empty list still updates the count.
    if (!listValue.isArray() || list.isEmpty())
        return false;
    for (const QJsonValue& element : list) {
        // Checked per image so a long list stops between fetches; items already made stay in the
        // store.
        if (IsStopped())
            return false;
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        QImageListViewItem* item = m_store->NewItem();
        item->indexText = o.value(QStringLiteral("strImageIndex")).toString();
        item->name = o.value(QStringLiteral("strImageName")).toString();
        item->dateText = o.value(QStringLiteral("strImageDate")).toString();
        item->typeText = o.value(QStringLiteral("strImageType")).toString();
        // Only a result the camera reports gives a tag: an empty or missing status is "not run".
        bool hasResult = false;
        const int status = o.value(QStringLiteral("strImageRunStatus")).toString().toInt(&hasResult);
        item->state = hasResult ? status : -1;
        // A cached thumbnail is reused by name without a camera call, so two entries with the same
        // name share one thumbnail.
        const auto cached = m_cache.constFind(item->name);
        if (cached != m_cache.constEnd()) {
            item->thumbnail = cached.value();
            continue;
        }
        // A failed fetch leaves the item without a thumbnail and caches nothing, so the next pass
        // tries again.
        if (!getImgData(item->name))
            continue;
        const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(m_fetch.Data()), int(m_fetch.Length()));
        // Bytes that don't decode are written to a file and nothing is cached, so a later pass
        // fetches them again.
        if (picture.isNull()) {
            YD_CORE_LOG(5, kFunction, "QImage loadFromData Failed. %s", item->name.toUtf8().constData());
            dumpImgData(item->name);
            continue;
        }
        item->thumbnail = MakeThumbnail(picture);
        m_cache.insert(item->name, item->thumbnail);
    }
    return true;
}

IYdDeviceControl* QImageUpdateThread::Device() const
{
    YdControlManager* manager = YdControlManager::Instance();
    const int index = m_cameraIndex.load();
    // A negative index means no camera is bound and gives null without asking the manager.
    return manager != nullptr && index >= 0 ? manager->GetDevice(index) : nullptr;
}

bool QImageUpdateThread::getImgData(const QString& name)
{
    IYdDeviceControl* device = Device();
    if (device == nullptr)
        return false;
    // Counted before the fetch, so failed fetches count too.
    ++m_fetchCount;
    QString error;
    if (m_fetch.Fetch(device, true, name, &error))
        return true;
    YD_CORE_LOG(5, "QImageUpdateThread::getImgData", "GetDeviceTestImg failed.");
    return false;
}

void QImageUpdateThread::dumpImgData(const QString& name)
{
    static const char* kFunction = "QImageUpdateThread::dumpImgData";
    // An empty buffer leaves nothing to write.
    if (m_fetch.Length() == 0)
        return;
    // the name comes from the camera: one safe file name inside the user-data folder
    const QString path = ZRNInterface::userDataPath() + QLatin1Char('/') + ImgFetchBuffer::SafeFileName(name);
    QFile file(path);
    // Through the trusted folder, never waiting on what is no regular file (SysPort::OwnFile).
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::WriteOnly | QIODevice::Truncate, nullptr)) {
        YD_CORE_LOG(5, kFunction, "File point is null.");
        return;
    }
    const qint64 written = file.write(m_fetch.Data(), qint64(m_fetch.Length()));
    // A short write or a failed flush leaves an incomplete file, so it is closed and then removed.
    if (written != qint64(m_fetch.Length()) || !file.flush()) {
        YD_CORE_LOG(5, kFunction, "ferror error.");
        file.close();
        if (!QFile::remove(path))
            YD_CORE_LOG(5, kFunction, "remove file failed.");
    }
}
