#include "YdSimImageSaving.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include "ops/YdSimLazyJpeg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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

quint32 YdSimImageSaving::Start(int deviceIndex, const QString& serial, QString* why)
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
    // The camera's and the day's folders are the user's own: another user's link or folder in
    // their place is not written in, wherever the chosen folder is.
    SysPort::OwnFile::AddChosen(root);
    QString reason;
    const int fd = SysPort::OwnFile::OpenFolder(dir, true, &reason);
    if (fd >= 0)
        ::close(fd);
    else if (why != nullptr)
        *why = reason;
    if (fd < 0 || !QFileInfo(dir).isWritable()) {
        if (fd >= 0 && why != nullptr)
            *why = QString::fromLocal8Bit(std::strerror(EACCES));
        return YdSimError::FILE_ERROR;
    }
    // A chosen folder others can change (they may write it or a folder above it, or it is
    // theirs) is the user's choice: saved there, and said once.
    const SysPort::OwnFile::State exposed = SysPort::OwnFile::CheckAsTop(root);
    if (exposed.kind == SysPort::OwnFile::Untrusted) {
        bool say = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            say = !m_exposedSaid.contains(root);
            if (say)
                m_exposedSaid.append(root);
        }
        if (say)
            SysPort::OwnFile::Refused(root, exposed.why, true, SysPort::OwnFile::PicturesExposed);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_savingIndex >= 0 && m_savingIndex != deviceIndex)
        return YdSimError::BUSY;
    if (m_savingIndex != deviceIndex) {
        m_progress[deviceIndex] = Progress();
        m_said.clear();
    }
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
        old.queued = qMax(old.Done(), old.queued - 1);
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
        p.second.queued = p.second.Done() + (p.first == m_busyIndex ? 1 : 0);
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

bool YdSimImageSaving::GetSaveImageFailures(int deviceIndex, qint64* failed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qint64 f = 0;
    bool any = false;
    for (const auto& p : m_progress) {
        if (deviceIndex >= 0 && p.first != deviceIndex)
            continue;
        any = true;
        f += p.second.failed;
    }
    if (failed != nullptr)
        *failed = f;
    return any;
}

bool YdSimImageSaving::Write(const Item& item, YdImageCallback fn, QString* folder, QString* why)
{
    *folder = QFileInfo(item.path).absolutePath();
    // The day's folder is made through trusted folders and looked at once; what stands in its
    // place (a file, a pipe, another user's link) is left as it is. The picture is looked for,
    // and written when the callback did not, in that folder: another user who swaps a folder on
    // the way meanwhile gets nothing, and a picture counts as saved only where it was checked.
    SysPort::OwnFile::Place place;
    if (!SysPort::OwnFile::Locate(item.path, &place, why, true))
        return false;
    QImage image = QImage::fromData(item.jpeg, "JPG");
    if (fn != nullptr)
        fn(&item.path, &image, &item.result, 1);   // draws the results and writes the file
    const SysPort::OwnFile::State state = SysPort::OwnFile::LookAgain(place);
    if (state.kind == SysPort::OwnFile::Regular)
        return true;
    if (!SysPort::OwnFile::Usable(state)) {
        *why = SysPort::OwnFile::Reason(item.path, state);
        return false;
    }
    // Not written by the callback (none, or it failed): the frame as it is, which also tells why
    // a write there fails.
    SysPort::SaveFile file(place);
    if (!file.open()) {
        *why = file.errorString();
        return false;
    }
    // Written by the descriptor: a write cut short (a full disk) gives the system's reason,
    // which a buffered write loses.
    const char* at = item.jpeg.constData();
    size_t left = size_t(item.jpeg.size());
    while (left > 0) {
        const ssize_t n = ::write(file.handle(), at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            file.Cancel();
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    if (!file.Commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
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

        QString folder, why;
        const bool saved = Write(item, fn, &folder, &why);
        bool say = false;
        if (!saved) {
            // Said once for each cause (a folder and why), not for every frame that meets it.
            const QString cause = folder + QLatin1Char('\n') + why;
            lock.lock();
            say = !m_said.contains(cause);
            if (say)
                m_said.append(cause);
            lock.unlock();
        }
        if (say)
            SysPort::OwnFile::Refused(folder, why, true, SysPort::OwnFile::Pictures);

        lock.lock();
        if (fn != nullptr)
            ++m_callsFinished;
        ++m_itemsDone;
        m_busyIndex = -1;
        Progress& p = m_progress[item.deviceIndex];
        if (saved)
            ++p.written;
        else
            ++p.failed;
        p.queued = qMax(p.queued, p.Done());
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
