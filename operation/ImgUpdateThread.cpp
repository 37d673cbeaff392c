/*
 * Runs one query per pass on a worker thread. run shows the loading window through queued signals,
 * and updateImages asks the camera for the page through getImgList. parseImgList turns the JSON
 * reply into page names and, for a record-creating worker, into store records with thumbnails.
 * updateImages then reports the total and the end and extends the store's window. Thumbnails are
 * cached by image name across passes; ClearData empties store, cache, names and total.
 */
#include "ImgUpdateThread.h"

#include "OwnFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "IYdDeviceControl.h"
#include "ImgRecordStore.h"
#include "PictureFit.h"
#include "QebLog.h"
#include "YdControlManager.h"
#include "ZRNInterface.h"

// Every message is prefixed with its source line and the fixed name ImgUpdateThread::run,
// whichever method logs it.
#define IMG_LOG(level, fmt, ...) \
    QEB_LOG_Format(level, "QX-Kavrin", "<%d>\t<%s>," fmt, __LINE__, "ImgUpdateThread::run", ##__VA_ARGS__)

ImgUpdateThread::ImgUpdateThread(int nType, ImgRecordStore* store, QObject* parent, int cameraIndex)
    : YdRestartableThread(parent)
    , m_nType(nType)
    , m_pStore(store)
    , m_cameraIndex(YdControlManager::CameraFor(cameraIndex))
{
    m_params.nPageNo = 0;
    m_params.nPageSize = 0;
    // These signals are emitted from run on the worker thread. Qt's automatic connection queues
    // them to the thread this object lives in, so the loading window is shown and hidden there.
    if (connect(this, &ImgUpdateThread::SigThreadStart, this, &ImgUpdateThread::OnSigThreadStart))
        connect(this, &ImgUpdateThread::SigThreadEnd, this, &ImgUpdateThread::OnSigThreadEnd);
}

ImgUpdateThread::~ImgUpdateThread()
{
    StopInDestructor("the image list worker");
}

void ImgUpdateThread::SetSearchParams(const IMAGE_SEARCH_PARAMS* params)
{
    if (params)
        m_params = *params;
}

void ImgUpdateThread::ClearData()
{
    m_pStore->Clear();
    SetStopFlag(false);
    m_nTotalNum = 0;
    m_thumbCache.clear();
    m_thumbOrder.clear();
    m_pageImgNames.clear();
}

void ImgUpdateThread::OnSigThreadStart()
{
    m_loading.Show(tr("Refreshing image list..."));
}

void ImgUpdateThread::OnSigThreadEnd()
{
    m_loading.Hide();
}

QImage ImgUpdateThread::MakeThumbnail(const QImage& image)
{
    return PictureFit::Shrunk(PictureFit::WithoutCanvasMargin(image), QSize(kThumbWidth, kThumbHeight), Qt::FastTransformation);
}

void ImgUpdateThread::run()
{
    // A stop asked before the pass began ends it here, with no loading window and no signal.
    const YdThreadHandOver::Scope ended(HandOver());
    if (IsStopped())
        return;
    emit SigThreadStart();
    IMG_LOG(1, "%s", m_nType == 0 ? "updateDeviceImg" : "updateDeviceTestImg");
    updateImages();
    emit SigThreadEnd();
}

void ImgUpdateThread::updateImages()
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr && m_cameraIndex >= 0 ? manager->GetDevice(m_cameraIndex) : nullptr;
    if (!getImgList(device)) {
        IMG_LOG(5, "Getting image list failed.");
        // The camera the window was opened for is gone: nothing is asked of another.
        emit SigEndThread(m_nType, false,
                          device == nullptr && m_cameraIndex >= 0 ? YdControlManager::CameraGoneText()
                                                                  : tr("Getting image list failed."));
        return;
    }
    int total = 0;
    const Parse parse = parseImgList(device, &total);
    // A pass overtaken by a newer query says nothing: its reports would land after the new
    // query began.
    if (parse == Parse::Stopped)
        return;
    // Kind 0 only reports a total of 0; kind 1 keeps the raw reply in TestImgList.json and reports
    // failure.
    if (parse == Parse::Failed) {
        m_nTotalNum = 0;
        if (m_nType == 0) {
            emit SigImgTotalNumChanged(0);
        } else {
            dumpFile(QStringLiteral("TestImgList.json"), m_pReply, m_nReplyLength);
            IMG_LOG(5, "Parsing image list failed.");
            emit SigEndThread(m_nType, false, tr("Parsing image list failed."));
        }
        return;
    }
    // A pass asked to end (the list emptied or searched anew) tells no total.
    if (!IsStopped() && (total == 0 || total != m_nTotalNum)) {
        m_nTotalNum = total;
        IMG_LOG(1, "Img TotalNum %d", total);
        emit SigImgTotalNumChanged(total);
    }
    const bool changed = m_pStore->UpdateWindow(true);
    // A name-only worker never changes the window yet reports success on every pass. A
    // record-creating one reports only when the window changed and no stop was asked.
    if ((changed && !IsStopped()) || !m_bCreateRecords)
        emit SigEndThread(m_nType, true, QString());
    m_pStore->TrimRecords();
}

bool ImgUpdateThread::getImgList(IYdDeviceControl* device)
{
    if (device == nullptr)
        return false;
    // Cleared first, so a query that gives nothing is not taken for the previous reply.
    m_pReply = nullptr;
    m_nReplyLength = 0;
    const bool ok = m_nType == 0 ? device->GetImageListJson(&m_params, &m_pReply, &m_nReplyLength)
                                 : device->QueryTestImageListJson(&m_params, &m_pReply, &m_nReplyLength);
    if (!ok) {
        const QByteArray err = device->GetLastErrorText().toUtf8();
        IMG_LOG(5, "%s %s", m_nType == 0 ? "QueryDeviceImg Failed" : "QueryDeviceTestImg Failed", err.constData());
    }
    return ok && m_pReply != nullptr;
}

ImgUpdateThread::Parse ImgUpdateThread::parseImgList(IYdDeviceControl* device, int* total)
{
    m_pageImgNames.clear();
    QJsonParseError error;
    // fromRawData wraps the reply without copying it, so the reply must stay valid while this
    // parses.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(m_pReply, int(m_nReplyLength)), &error);
    if (doc.isNull() || !doc.isObject()) {
        IMG_LOG(5, "Parsing image list failed. %s", error.errorString().toUtf8().constData());
        return Parse::Failed;
    }
    const QJsonObject obj = doc.object();
    if (obj.isEmpty()) {
        IMG_LOG(5, "jsonObj is Empty");
        return Parse::Failed;
    }
    const QJsonValue totalValue = obj.value(QStringLiteral("TotleNum"));
    if (!totalValue.isString()) {
        IMG_LOG(5, "TotleNum type error");
        return Parse::Failed;
    }
    *total = qMax(0, totalValue.toString().toInt());
    if (*total == 0)
        return Parse::Ok;
    const QJsonValue listValue = obj.value(QStringLiteral("stImageParamList"));
    if (!listValue.isArray()) {
        IMG_LOG(5, "stImageParamList type error");
        return Parse::Failed;
    }
    const QJsonArray list = listValue.toArray();
    if (list.isEmpty()) {
        IMG_LOG(5, "stImageParamList is empty");
        return Parse::Failed;
    }
    for (const QJsonValue& value : list) {
        // Checked before each entry, so a stopped pass keeps the records made so far and adds
        // none.
        if (IsStopped()) {
            IMG_LOG(1, "isStopRunning");
            return Parse::Stopped;
        }
        if (!value.isObject())
            continue;
        const QJsonObject e = value.toObject();
        const QString name = e.value(QStringLiteral("strImageName")).toString();
        // Names are collected for every object entry, also by a name-only worker; entries that are
        // not objects are skipped.
        m_pageImgNames.append(name);
        if (!m_bCreateRecords)
            continue;
        // The record exists before its picture is fetched; when fetching or decoding fails, it
        // keeps a null thumbnail, which the delegate leaves black.
        IMAGE_RECORD* record = m_pStore->CreateRecord();
        record->strIndex = e.value(QStringLiteral("strImageIndex")).toString();
        record->strName = name;
        record->strDate = e.value(QStringLiteral("strImageDate")).toString();
        record->strType = e.value(QStringLiteral("strImageType")).toString();
        record->strRunStatus = e.value(QStringLiteral("strImageRunStatus")).toString();
        const auto cached = m_thumbCache.constFind(name);
        if (cached != m_thumbCache.constEnd()) {
            record->thumbnail = cached.value();
            continue;
        }
        QString fetchError;
        // Counted before the call, so failed fetches count too; cache hits never do.
        ++m_nFetchCount;
        if (!m_fetch.Fetch(device, m_nType != 0, name, &fetchError)) {
            IMG_LOG(5, "getImgData Failed. %s", name.toUtf8().constData());
            continue;
        }
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(m_fetch.Data()), int(m_fetch.Length()))) {
            IMG_LOG(5, "QImage loadFromData Failed. %s", name.toUtf8().constData());
            dumpFile(ImgFetchBuffer::SafeFileName(name), m_fetch.Data(), m_fetch.Length());
            continue;
        }
        image = MakeThumbnail(image);
        m_thumbCache.insert(name, image);
        m_thumbOrder.append(name);
        record->thumbnail = image;
        // Eviction goes by insertion order, not by use: a hit does not move a name, so past 500
        // the name cached first goes first.
        if (m_thumbCache.size() > kThumbCacheMax)
            m_thumbCache.remove(m_thumbOrder.takeFirst());
    }
    return Parse::Ok;
}

void ImgUpdateThread::dumpFile(const QString& fileName, const char* data, quint32 length)
{
    if (data == nullptr || length == 0)
        return;
    const QString path = ZRNInterface::userDataPath() + QLatin1Char('/') + fileName;
    QFile file(path);
    // Through the trusted folder, never waiting on what is no regular file (SysPort::OwnFile).
    if (!SysPort::OwnFile::OpenFile(&file, QIODevice::WriteOnly | QIODevice::Truncate, nullptr)) {
        IMG_LOG(5, "File point is null.");
        return;
    }
    // A short write or a failed flush removes the partial file; otherwise QFile's destructor
    // closes it.
    if (file.write(data, qint64(length)) != qint64(length) || !file.flush()) {
        IMG_LOG(5, "ferror error.");
        file.close();
        if (!QFile::remove(path))
            IMG_LOG(5, "remove file failed.");
    }
}
