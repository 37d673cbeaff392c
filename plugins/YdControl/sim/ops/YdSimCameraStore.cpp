/*
 * Keeps one camera's acquired images and its log in two oldest-first deques behind a single mutex.
 * The image deque is trimmed to a settable cap, and the log deque to kMaxLogs. The page readers
 * walk a deque newest-first and count every match for the total, but copy only the requested
 * window. Seeded images hold no bytes: FindImageBytes fills them, outside the lock, from a picture
 * set rendered once per process. OnEvent turns camera events into log lines, and a factory reset
 * reseeds both stores.
 */
#include "YdSimCameraStore.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <algorithm>
#include <climits>

#include "YdSimCamera.h"
#include "YdSimFrameRenderer.h"

namespace {

// Made on first read (a page worker or the engine), not when a camera is built.
const QVector<QByteArray>& SeedPictures()
{
    // A function-local static is initialised once and thread-safely, so the three pictures are
    // rendered on the first read and then shared by every store.
    static const QVector<QByteArray> pictures = [] {
        QVector<QByteArray> p;
        for (int i = 0; i < 3; ++i)
            p.append(YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(11 * i + 5, 1280, 960)));
        return p;
    }();
    return pictures;
}

// Seed and FillLog cycle through these seven texts with i % 7.
const char* const kSeedTexts[] = {"Camera started", "Trigger received on LINE0", "IO line 2 timeout", "Exposure adjusted",
                                  "Image buffer full, frame skipped", "Network link up", "Inspection error in module 12"};

}

// Seeding here gives a new camera 200 log entries and 30 images before any call reaches it.
YdSimCameraStore::YdSimCameraStore() { Seed(); }

// Also runs on a factory reset. m_serial and m_imageCap survive, so the reseeded names already
// carry an adopted serial.
void YdSimCameraStore::Seed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
    m_logs.clear();
    m_nextNumber = 1;
    m_nextLogIndex = 1;
    m_prepared.clear();
    const QDateTime base(QDate(2024, 5, 1), QTime(8, 0, 0));
    for (int i = 0; i < 200; ++i) {
        // Per ten entries: i % 10 == 9 gives an Error, i % 5 == 2 gives a Warning (i = 2 and 7),
        // and the other seven are Info.
        const int type = i % 10 == 9 ? Error : (i % 5 == 2 ? Warning : Info);
        // Entries are 90 s apart, so 200 of them span 199 × 90 s from the base time.
        LogLocked(type, QString::fromLatin1(kSeedTexts[i % 7]), base.toMSecsSinceEpoch() + qint64(i) * 90000);
    }
    for (int i = 0; i < 30; ++i) {
        Image img;
        img.number = m_nextNumber++;
        // Seeded images are 600 s apart.
        const QDateTime date = base.addSecs(qint64(i) * 600);
        img.dateMs = date.toMSecsSinceEpoch();
        img.name = QStringLiteral("img_%1_%2.jpg")
                       .arg(m_serial.isEmpty() ? QStringLiteral("seed") : m_serial, date.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
        // The bytes stay empty, and this index picks one of the shared pictures when the image is
        // read.
        img.seed = i % 3;
        // Every fourth image (i = 3, 7, 11, …) is NG.
        img.ok = i % 4 != 3;
        m_images.push_back(img);
    }
}

// runStatus is "0" for OK and "1" for NG; the same texts that EntryPage matches against.
YdSimImageList::Entry YdSimCameraStore::EntryOf(const Image& img)
{
    YdSimImageList::Entry e;
    e.index = img.number;
    e.name = img.name;
    e.date = QDateTime::fromMSecsSinceEpoch(img.dateMs);
    e.type = img.type;
    e.runStatus = img.ok ? QStringLiteral("0") : QStringLiteral("1");
    return e;
}

// The caller holds m_mutex. The oldest images go first because they sit at the front.
void YdSimCameraStore::TrimLocked()
{
    while (m_images.size() > size_t(m_imageCap))
        m_images.pop_front();
}

// The cap is clamped, e.g. 0 becomes 1 and 200000 becomes 100000. Lowering it drops the surplus
// oldest images at once.
void YdSimCameraStore::SetImageCap(int cap)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_imageCap = qBound(1, cap, int(kMaxImageCap));
    TrimLocked();
}

int YdSimCameraStore::ImageCap() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageCap;
}

void YdSimCameraStore::SeedImages(int n, const QByteArray& picture)
{
    // A negative n adds nothing.
    n = qBound(0, n, int(kMaxImageCap));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString prefix = QStringLiteral("img_%1_seeded_").arg(m_serial.isEmpty() ? QStringLiteral("seed") : m_serial);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The cap only grows: with 30 images held, cap 1000 and n = 2000, it becomes 2030, bounded by
    // kMaxImageCap.
    m_imageCap = qMax(m_imageCap, qMin(int(kMaxImageCap), int(m_images.size()) + n));
    for (int i = 0; i < n; ++i) {
        Image img;
        img.number = m_nextNumber++;
        // The dates run from n seconds before now up to one second before now, oldest first.
        img.dateMs = now - qint64(n - i) * 1000;
        // The running number keeps these names unique among themselves.
        img.name = prefix + QString::number(img.number) + QStringLiteral(".jpg");
        img.bytes = picture;
        img.ok = i % 2 == 0;
        m_images.push_back(std::move(img));
    }
    TrimLocked();
}

// Only the first serial is taken; later calls return untouched.
void YdSimCameraStore::Adopt(const QString& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_serial.isEmpty())
        return;
    m_serial = serial;
    for (Image& i : m_images)
        if (i.name.startsWith(QLatin1String("img_seed_")))
            i.name = QStringLiteral("img_%1_%2").arg(serial, i.name.mid(9));
}

void YdSimCameraStore::AddImage(const QString& serial, const QByteArray& jpeg, bool ok, int type)
{
    // The time is read before the lock, so waiting for the lock does not shift the stamp.
    const QDateTime now = QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(m_mutex);
    Image img;
    img.number = m_nextNumber++;
    img.dateMs = now.toMSecsSinceEpoch();
    img.type = type;
    // Type 0 and 1 map to jpg, 2 to bmp and 3 to png; values outside 0..3 are clamped into that
    // range.
    static const char* const kSuffix[] = {"jpg", "jpg", "bmp", "png"};
    const char* suffix = kSuffix[qBound(0, type, 3)];
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    img.name = QStringLiteral("img_%1_%2.%3").arg(serial, stamp, QLatin1String(suffix));
    // Two images in the same millisecond would share a name. Only the newest is compared, and on a
    // match the image number is appended.
    if (!m_images.empty() && m_images.back().name == img.name)
        img.name = QStringLiteral("img_%1_%2_%3.%4").arg(serial, stamp).arg(img.number).arg(QLatin1String(suffix));
    img.bytes = jpeg;
    img.ok = ok;
    m_images.push_back(img);
    TrimLocked();
}

// Page p of size s keeps match positions [(p-1)·s, p·s), e.g. page 3 of 10 keeps matches 20..29.
// qint64 keeps the product from overflowing int.
bool YdSimCameraStore::EntryPage(const IMAGE_SEARCH_PARAMS& q, QVector<YdSimImageList::Entry>* page, int* total) const
{
    if (q.nPageNo < 1 || q.nPageSize < 1)
        return false;
    static const QString kOk = QStringLiteral("0"), kNg = QStringLiteral("1");
    qint64 from = 0, to = 0;
    // Converts the query's period into millisecond bounds for Matches.
    YdSimImageList::PeriodMs(q, &from, &to);
    const qint64 first = qint64(q.nPageNo - 1) * q.nPageSize, last = first + q.nPageSize;
    qint64 n = 0;
    page->clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_images.rbegin(); it != m_images.rend(); ++it) {
        if (!YdSimImageList::Matches(q, from, to, it->dateMs, it->type, it->ok ? kOk : kNg, it->name))
            continue;
        if (n >= first && n < last)
            page->append(EntryOf(*it));
        ++n;
    }
    *total = int(n);
    return true;
}

// A null bytes pointer only tests whether the name exists. Copying is done under the lock, while
// rendering and format conversion happen after it.
bool YdSimCameraStore::FindImageBytes(const QString& name, QByteArray* bytes) const
{
    int seed = -1;
    int type = 1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_images.begin(), m_images.end(), [&](const Image& i) { return i.name == name; });
        if (it == m_images.end())
            return false;
        if (bytes != nullptr)
            *bytes = it->bytes;
        // The seed index is used only when no bytes were stored.
        seed = it->bytes.isEmpty() ? it->seed : -1;
        type = it->type;
    }
    if (bytes == nullptr)
        return true;
    // outside the lock: seed pictures are rendered on first use, other formats encoded on demand
    if (seed >= 0)
        *bytes = SeedPictures().at(seed % SeedPictures().size());
    // Conversion runs only when the stored bytes are JPEG and the image type asks for BMP or PNG.
    // If saving fails, the JPEG bytes are kept.
    if ((type == 2 || type == 3) && YdSimImageList::TypeOf(*bytes) == 1) {
        QByteArray converted;
        QBuffer buffer(&converted);
        buffer.open(QIODevice::WriteOnly);
        if (QImage::fromData(*bytes, "JPG").save(&buffer, type == 2 ? "BMP" : "PNG"))
            *bytes = converted;
    }
    return true;
}

// Removes the first image with that name and reports whether one was found.
bool YdSimCameraStore::RemoveImage(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        if (it->name == name) {
            m_images.erase(it);
            return true;
        }
    }
    return false;
}

int YdSimCameraStore::ImageCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_images.size());
}

// The caller holds m_mutex. Indexes keep rising and are not reused after the oldest entries are
// dropped.
void YdSimCameraStore::LogLocked(int type, const QString& text, qint64 timeMs)
{
    LogEntry e;
    e.index = m_nextLogIndex++;
    e.timeMs = timeMs;
    e.type = type;
    e.text = text;
    m_logs.push_back(std::move(e));
    while (m_logs.size() > size_t(kMaxLogs))
        m_logs.pop_front();
}

void YdSimCameraStore::Log(int type, const QString& text)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(m_mutex);
    LogLocked(type, text, now);
}

// Page 1 of size INT_MAX covers every match.
QVector<YdSimCameraStore::LogEntry> YdSimCameraStore::Logs(const QDateTime& start, const QDateTime& end, int type) const
{
    QVector<LogEntry> out;
    int total = 0;
    LogPage(start, end, type, 1, INT_MAX, &out, &total);
    return out;
}

bool YdSimCameraStore::LogPage(const QDateTime& start, const QDateTime& end, int type, int pageNo, int pageSize,
                               QVector<LogEntry>* page, int* total) const
{
    if (pageNo < 1 || pageSize < 1)
        return false;
    // An invalid start or end leaves that side of the period open.
    const qint64 from = start.isValid() ? start.toMSecsSinceEpoch() : LLONG_MIN;
    // the end is inclusive to the second shown in the list
    const qint64 to = end.isValid() ? end.toMSecsSinceEpoch() + 999 : LLONG_MAX;
    const qint64 first = qint64(pageNo - 1) * pageSize, last = first + pageSize;
    qint64 n = 0;
    page->clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_logs.rbegin(); it != m_logs.rend(); ++it) {
        // Type 3 matches every entry.
        if (type != 3 && it->type != type)
            continue;
        if (it->timeMs < from || it->timeMs > to)
            continue;
        if (n >= first && n < last)
            page->append(*it);
        ++n;
    }
    *total = int(n);
    return true;
}

int YdSimCameraStore::LogCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_logs.size());
}

// Adds nothing when the log already holds n or more entries. The new entries are stamped a second
// apart, ending one second before now.
void YdSimCameraStore::FillLog(int n)
{
    n = qMin(n, int(kMaxLogs));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(m_mutex);
    int i = 0;
    while (int(m_logs.size()) < n) {
        const int type = i % 10 == 9 ? Error : (i % 5 == 2 ? Warning : Info);
        LogLocked(type, QString::fromLatin1(kSeedTexts[i % 7]), now - qint64(n - i) * 1000);
        ++i;
    }
}

void YdSimCameraStore::SetPrepared(const QByteArray& packed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prepared = packed;
}

QByteArray YdSimCameraStore::Prepared() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_prepared;
}

// The key names are kept as the receiving side reads them, and every value is sent as a string.
QByteArray YdSimCameraStore::LogJson(int total, const QVector<LogEntry>& page)
{
    QJsonArray list;
    for (const LogEntry& e : page)
        list.append(QJsonObject{{"strLogIndex", QString::number(e.index)},
                                {"strLogDate", e.Time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                {"nLogType", QString::number(e.type)},
                                {"strLogInfo", e.text}});
    return QJsonDocument(QJsonObject{{"TotleNum", QString::number(total)}, {"stLogParamList", list}}).toJson(QJsonDocument::Compact);
}

// Log takes m_mutex itself, so this must not be called while that mutex is held.
void YdSimCameraStore::OnEvent(YdSimCamera&, const YdSimCameraEvent& event)
{
    switch (event.kind) {
    case YdSimCameraEvent::Login: Log(Info, QStringLiteral("User %1 logged in").arg(event.text)); break;
    case YdSimCameraEvent::Logout: Log(Info, QStringLiteral("User logged out")); break;
    case YdSimCameraEvent::SchemeLoaded: Log(Info, QStringLiteral("Scheme %1 loaded").arg(event.text)); break;
    case YdSimCameraEvent::SchemeSaved: Log(Info, QStringLiteral("Scheme %1 saved").arg(event.text)); break;
    case YdSimCameraEvent::Error: Log(Error, event.text); break;
    case YdSimCameraEvent::Online: Log(Info, QStringLiteral("Camera started")); break;
    // Reseeding discards every acquired image and log entry, including images added by AddImage.
    case YdSimCameraEvent::FactoryReset: Seed(); break;
    default: break;
    }
}

// Only the "acquired" kind is answered here; any other kind returns false.
bool YdSimCameraStore::FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const
{
    return kind == QLatin1String("acquired") && FindImageBytes(name, jpeg);
}
