#include "YdSimCameraStore.h"

#include <QtCore/QJsonArray>
#include <climits>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "YdSimCamera.h"
#include "YdSimFrameRenderer.h"

namespace {

const QVector<QByteArray>& SeedPictures()
{
    static const QVector<QByteArray> pictures = [] {
        QVector<QByteArray> p;
        for (int i = 0; i < 3; ++i)
            p.append(YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(11 * i + 5, 1280, 960)));
        return p;
    }();
    return pictures;
}

const char* const kSeedTexts[] = {"Camera started", "Trigger received on LINE0", "IO line 2 timeout", "Exposure adjusted",
                                  "Image buffer full, frame skipped", "Network link up", "Inspection error in module 12"};

}

YdSimCameraStore::YdSimCameraStore() { Seed(); }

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
        const int type = i % 10 == 9 ? Error : (i % 5 == 2 ? Warning : Info);
        LogLocked(type, QString::fromLatin1(kSeedTexts[i % 7]), base.toMSecsSinceEpoch() + qint64(i) * 90000);
    }
    const QVector<QByteArray>& pics = SeedPictures();
    for (int i = 0; i < 30; ++i) {
        Image img;
        img.number = m_nextNumber++;
        img.date = base.addSecs(qint64(i) * 600);
        img.name = QStringLiteral("img_%1_%2.jpg")
                       .arg(m_serial.isEmpty() ? QStringLiteral("seed") : m_serial, img.date.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
        img.bytes = pics.at(i % pics.size());
        img.ok = i % 4 != 3;
        m_images.push_back(img);
    }
}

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

void YdSimCameraStore::AddImage(const QString& serial, const QByteArray& jpeg, bool ok)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(m_mutex);
    Image img;
    img.number = m_nextNumber++;
    img.date = now;
    img.name = QStringLiteral("img_%1_%2.jpg").arg(serial, now.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    if (!m_images.empty() && m_images.back().name == img.name)
        img.name = QStringLiteral("img_%1_%2_%3.jpg").arg(serial, now.toString(QStringLiteral("yyyyMMddHHmmsszzz"))).arg(img.number);
    img.bytes = jpeg;
    img.ok = ok;
    m_images.push_back(img);
    while (m_images.size() > size_t(kMaxImages))
        m_images.pop_front();
}

QVector<YdSimImageList::Entry> YdSimCameraStore::Entries(const IMAGE_SEARCH_PARAMS& query) const
{
    QVector<YdSimImageList::Entry> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_images.rbegin(); it != m_images.rend(); ++it) {
        YdSimImageList::Entry e;
        e.index = it->number;
        e.name = it->name;
        e.date = it->date;
        e.type = it->type;
        e.runStatus = it->ok ? QStringLiteral("0") : QStringLiteral("1");
        if (YdSimImageList::Matches(query, e))
            out.append(e);
    }
    return out;
}

bool YdSimCameraStore::FindImageBytes(const QString& name, QByteArray* bytes) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Image& i : m_images) {
        if (i.name == name) {
            if (bytes != nullptr)
                *bytes = i.bytes;
            return true;
        }
    }
    return false;
}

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

QVector<YdSimCameraStore::LogEntry> YdSimCameraStore::Logs(const QDateTime& start, const QDateTime& end, int type) const
{
    QVector<LogEntry> out;
    const qint64 from = start.isValid() ? start.toMSecsSinceEpoch() : LLONG_MIN;
    // the end is inclusive to the second shown in the list
    const qint64 to = end.isValid() ? end.toMSecsSinceEpoch() + 999 : LLONG_MAX;
    std::lock_guard<std::mutex> lock(m_mutex);
    out.reserve(int(m_logs.size()));
    for (auto it = m_logs.rbegin(); it != m_logs.rend(); ++it) {
        if (type != 3 && it->type != type)
            continue;
        if (it->timeMs < from || it->timeMs > to)
            continue;
        out.append(*it);
    }
    return out;
}

int YdSimCameraStore::LogCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_logs.size());
}

void YdSimCameraStore::FillLog(int n)
{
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

void YdSimCameraStore::OnEvent(YdSimCamera&, const YdSimCameraEvent& event)
{
    switch (event.kind) {
    case YdSimCameraEvent::Login: Log(Info, QStringLiteral("User %1 logged in").arg(event.text)); break;
    case YdSimCameraEvent::Logout: Log(Info, QStringLiteral("User logged out")); break;
    case YdSimCameraEvent::SchemeLoaded: Log(Info, QStringLiteral("Scheme %1 loaded").arg(event.text)); break;
    case YdSimCameraEvent::SchemeSaved: Log(Info, QStringLiteral("Scheme %1 saved").arg(event.text)); break;
    case YdSimCameraEvent::Error: Log(Error, event.text); break;
    case YdSimCameraEvent::Online: Log(Info, QStringLiteral("Camera started")); break;
    case YdSimCameraEvent::FactoryReset: Seed(); break;
    default: break;
    }
}

bool YdSimCameraStore::FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const
{
    return kind == QLatin1String("acquired") && FindImageBytes(name, jpeg);
}
