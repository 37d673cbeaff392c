#include "YdSimImageSaving.h"

#include "OwnFile.h"
#include "Paths.h"

#include "ops/YdSimLazyJpeg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>

#include "YdSimErrors.h"

YdSimImageSaving::YdSimImageSaving() = default;

YdSimImageSaving::~YdSimImageSaving() { Shutdown(); }

void YdSimImageSaving::RegisterImageCallback(YdImageCallback fn, void* user)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_fn = fn;
    m_user = user;   // kept: the callback has no user argument
    // As for the other callbacks: once this returns the old one is not running (unless called
    // from inside it, on the saving thread).
    if (m_thread.get_id() == std::this_thread::get_id())
        return;
    const quint64 current = m_callsStarted;
    m_cv.wait(lock, [this, current] { return m_callsFinished >= current; });
}

void YdSimImageSaving::SetSaveImagePath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = folder;
}

QString YdSimImageSaving::Root() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SaveImage");
}

quint32 YdSimImageSaving::Start(int deviceIndex, const QString& serial)
{
    QString root, dir;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return YdSimError::NOT_SUPPORTED;
        if (m_savingIndex >= 0 && m_savingIndex != deviceIndex)
            return YdSimError::BUSY;
        root = Root();
        dir = QDir(root).filePath(serial);
    }
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable())
        return YdSimError::FILE_ERROR;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_savingIndex >= 0 && m_savingIndex != deviceIndex)
        return YdSimError::BUSY;
    if (m_savingIndex != deviceIndex)
        m_progress[deviceIndex] = Progress();
    m_savingIndex = deviceIndex;
    m_savingSerial = serial;
    m_savingRoot = root;
    if (!m_thread.joinable())
        m_thread = std::thread(&YdSimImageSaving::Loop, this);
    return 0;
}

void YdSimImageSaving::Offer(int deviceIndex, const std::shared_ptr<YdSimLazyJpeg>& frame, const SOLUTION_RESULT& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop || deviceIndex != m_savingIndex)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    Item item;
    item.deviceIndex = deviceIndex;
    item.path = QStringLiteral("%1/%2/%3/%4_%5_%6.jpg")
                    .arg(m_savingRoot, m_savingSerial, now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HHmmsszzz")))
                    .arg(result.nTotalNum)
                    .arg(result.nResult == 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
    // own bytes: the picture is released on the saving thread, apart from the camera's copies
    const QByteArray jpeg = frame ? frame->Bytes() : QByteArray();
    item.jpeg = QByteArray(jpeg.constData(), jpeg.size());
    item.result = result;
    Progress& p = m_progress[deviceIndex];
    if (m_queue.size() >= size_t(kMaxQueue)) {
        // the oldest waiting picture gives way; it no longer counts as queued
        Progress& old = m_progress[m_queue.front().deviceIndex];
        old.queued = qMax(old.written, old.queued - 1);
        m_queue.pop_front();
    }
    m_queue.push_back(std::move(item));
    ++p.queued;
    m_cv.notify_all();
}

void YdSimImageSaving::StopSaveImage(int deviceIndex, bool finishQueue)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (deviceIndex < 0 || deviceIndex == m_savingIndex)
        m_savingIndex = -1;
    if (finishQueue)
        return;
    for (auto it = m_queue.begin(); it != m_queue.end();)
        it = (deviceIndex < 0 || it->deviceIndex == deviceIndex) ? m_queue.erase(it) : it + 1;
    for (auto& p : m_progress) {
        if (deviceIndex >= 0 && p.first != deviceIndex)
            continue;
        // a picture being written now still counts once it is done
        p.second.queued = p.second.written + (p.first == m_busyIndex ? 1 : 0);
    }
    // Once saving is cancelled nothing more lands in the folder: the picture being written is
    // finished before this returns (unless called from the image callback itself).
    const bool writing = m_busyIndex >= 0 && (deviceIndex < 0 || m_busyIndex == deviceIndex);
    if (!writing || m_thread.get_id() == std::this_thread::get_id())
        return;
    const quint64 taken = m_itemsTaken;
    m_cv.wait(lock, [this, taken] { return m_itemsDone >= taken; });
}

int YdSimImageSaving::GetSavingDeviceIndex()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_savingIndex;
}

bool YdSimImageSaving::IsSavingImage(int deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (deviceIndex < 0)
        return m_savingIndex >= 0 || !m_queue.empty() || m_busyIndex >= 0;
    if (m_savingIndex == deviceIndex || m_busyIndex == deviceIndex)
        return true;
    for (const Item& i : m_queue)
        if (i.deviceIndex == deviceIndex)
            return true;
    return false;
}

bool YdSimImageSaving::GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qint64 w = 0, q = 0;
    bool any = false;
    for (const auto& p : m_progress) {
        if (deviceIndex >= 0 && p.first != deviceIndex)
            continue;
        any = true;
        w += p.second.written;
        q += p.second.queued;
    }
    if (written != nullptr)
        *written = w;
    if (queued != nullptr)
        *queued = q;
    return any;
}

void YdSimImageSaving::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            break;
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_itemsTaken;
        m_busyIndex = item.deviceIndex;
        YdImageCallback fn = m_fn;
        if (fn != nullptr)
            ++m_callsStarted;
        lock.unlock();

        SysPort::Paths::MakePrivateDir(QFileInfo(item.path).absolutePath());
        QImage image = QImage::fromData(item.jpeg, "JPG");
        if (fn != nullptr)
            fn(&item.path, &image, &item.result, 1);   // draws the results and writes the file
        if (!QFile::exists(item.path) && SysPort::OwnFile::Usable(SysPort::OwnFile::CheckWrite(item.path))) {
            QSaveFile f(item.path);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(item.jpeg);
                f.commit();
            }
        }

        lock.lock();
        if (fn != nullptr)
            ++m_callsFinished;
        ++m_itemsDone;
        m_busyIndex = -1;
        Progress& p = m_progress[item.deviceIndex];
        ++p.written;
        p.queued = qMax(p.queued, p.written);
        m_cv.notify_all();
    }
}

void YdSimImageSaving::Shutdown()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        m_savingIndex = -1;
        m_cv.notify_all();
        t = std::move(m_thread);
    }
    if (t.joinable() && t.get_id() != std::this_thread::get_id())
        t.join();
    else if (t.joinable())
        t.detach();
}
