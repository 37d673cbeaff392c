#include "YdSimTestImages.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include "YdSimErrors.h"
#include "YdSimFrameRenderer.h"

namespace {

// Five sample pictures of the camera size, made once per process.
const QVector<QByteArray>& Samples()
{
    static const QVector<QByteArray> samples = [] {
        QVector<QByteArray> s;
        for (int i = 0; i < 5; ++i) {
            const QImage img = YdSimFrameRenderer::Render(7 * i + 3, 1280, 960);
            if (i == 4) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                img.save(&buf, "PNG");
                s.append(png);
            } else {
                s.append(YdSimFrameRenderer::Encode(img));
            }
        }
        return s;
    }();
    return samples;
}

}

YdSimTestImages::YdSimTestImages() { Seed(); }

void YdSimTestImages::Seed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
    const QVector<QByteArray>& s = Samples();
    for (int i = 0; i < s.size(); ++i) {
        Image img;
        img.type = YdSimImageList::TypeOf(s.at(i));
        img.name = QStringLiteral("sample_%1.%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(img.type == 3 ? "png" : "jpg");
        img.bytes = s.at(i);
        img.date = QDateTime(QDate(2024, 5, 1), QTime(9, i, 0));
        m_images.append(img);
    }
    m_position = 1;
}

int YdSimTestImages::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_images.size();
}

int YdSimTestImages::RunPosition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_position;
}

bool YdSimTestImages::SetRunPosition(int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_images.isEmpty() || position < 0 || position > m_images.size())
        return false;
    m_position = qMax(1, position);
    return true;
}

bool YdSimTestImages::At(int position, Image* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (position < 1 || position > m_images.size())
        return false;
    *out = m_images.at(position - 1);
    return true;
}

bool YdSimTestImages::Find(const QString& name, Image* out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Image& i : m_images) {
        if (i.name == name) {
            if (out != nullptr)
                *out = i;
            return true;
        }
    }
    return false;
}

quint32 YdSimTestImages::Add(const QString& name, const QByteArray& bytes)
{
    Image img;
    img.type = YdSimImageList::TypeOf(bytes);
    if (img.type == 0 || QImage::fromData(bytes).isNull())
        return YdSimError::INVALID_PARAM;
    img.name = name;
    img.bytes = bytes;
    img.date = QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Image& i : m_images)
        if (i.name == name)
            return YdSimError::NAME_EXISTS;
    if (m_images.size() >= kMaxImages)
        return YdSimError::OUT_OF_RANGE;
    m_images.append(img);
    if (m_position == 0)
        m_position = 1;
    return 0;
}

quint32 YdSimTestImages::Remove(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images.at(i).name != name)
            continue;
        m_images.remove(i);
        // the run position follows its image, or becomes the last position
        const int pos = i + 1;
        if (pos < m_position)
            --m_position;
        m_position = qMin(m_position, m_images.size());
        if (m_position == 0 && !m_images.isEmpty())
            m_position = 1;
        return 0;
    }
    return YdSimError::NOT_FOUND;
}

void YdSimTestImages::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
    m_position = 0;
}

quint32 YdSimTestImages::Move(int from, int to)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int n = m_images.size();
    if (from < 1 || from > n || to < 1 || to > n)
        return YdSimError::OUT_OF_RANGE;
    const QString current = m_position >= 1 ? m_images.at(m_position - 1).name : QString();
    m_images.move(from - 1, to - 1);
    for (int i = 0; i < m_images.size(); ++i)
        if (m_images.at(i).name == current)
            m_position = i + 1;
    return 0;
}

void YdSimTestImages::SetRunStatus(int position, const QString& name, bool ok)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (position >= 1 && position <= m_images.size() && m_images.at(position - 1).name == name)
        m_images[position - 1].runStatus = ok ? QStringLiteral("0") : QStringLiteral("1");
}

QVector<YdSimImageList::Entry> YdSimTestImages::Entries(const IMAGE_SEARCH_PARAMS* query) const
{
    QVector<YdSimImageList::Entry> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_images.size(); ++i) {
        const Image& img = m_images.at(i);
        YdSimImageList::Entry e;
        e.index = i + 1;
        e.name = img.name;
        e.date = img.date;
        e.type = img.type;
        e.runStatus = img.runStatus;
        if (query == nullptr || YdSimImageList::Matches(*query, e))
            out.append(e);
    }
    return out;
}

void YdSimTestImages::OnEvent(YdSimCamera&, const YdSimCameraEvent& event)
{
    if (event.kind == YdSimCameraEvent::FactoryReset)
        Seed();
}

bool YdSimTestImages::FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const
{
    if (kind != QLatin1String("test"))
        return false;
    Image img;
    if (!Find(name, &img))
        return false;
    if (jpeg != nullptr)
        *jpeg = YdSimFrameRenderer::Fit(img.bytes, 1280, 960);
    return true;
}

QJsonObject YdSimTestImages::Save() const
{
    QJsonArray list;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Image& i : m_images)
        list.append(QJsonObject{{"name", i.name},
                                {"date", i.date.toString(Qt::ISODate)},
                                {"status", i.runStatus},
                                {"data", QString::fromLatin1(i.bytes.toBase64())}});
    return QJsonObject{{"images", list}, {"position", m_position}};
}

void YdSimTestImages::Load(const QJsonObject& state)
{
    if (!state.contains("images"))
        return;
    QVector<Image> images;
    for (const QJsonValue& v : state.value("images").toArray()) {
        const QJsonObject o = v.toObject();
        Image img;
        img.name = o.value("name").toString();
        img.bytes = QByteArray::fromBase64(o.value("data").toString().toLatin1());
        img.type = YdSimImageList::TypeOf(img.bytes);
        img.date = QDateTime::fromString(o.value("date").toString(), Qt::ISODate);
        img.runStatus = o.value("status").toString();
        // a damaged entry is left out, the rest stays
        if (!img.name.isEmpty() && img.type != 0 && images.size() < kMaxImages)
            images.append(img);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images = images;
    m_position = qBound(m_images.isEmpty() ? 0 : 1, state.value("position").toInt(1), m_images.size());
}
