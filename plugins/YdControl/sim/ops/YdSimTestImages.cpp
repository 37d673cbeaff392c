/*
 * Keeps one camera's ordered test images behind a leaf mutex, with a 1-based run position that is
 * reset to 0 by Clear. A new or factory-reset store is seeded with five built-in samples whose
 * bytes are rendered lazily, once per process; At, Find and FindImage fill those bytes into copies
 * outside the lock. Add refuses duplicate names and a full list, while Remove and Move keep the
 * run position on its image. Entries and EntryPage filter and page the list for the list replies.
 * Save and Load carry the other images and the position through the camera's files, leaving out
 * images added by SeedImages.
 */
#include "YdSimTestImages.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <algorithm>
#include <climits>
#include <QtGui/QImage>

#include "YdSimErrors.h"
#include "YdSimFrameRenderer.h"

namespace {

enum { kSamples = 5 };

// Five sample pictures of the camera size, made once per process when first read (not when a
// camera is built: that would make the first control object of a process slow).
const QVector<QByteArray>& Samples()
{
    // A static local is initialised only once, even with concurrent first readers. The last sample
    // is saved as PNG, and the others go through YdSimFrameRenderer::Encode.
    static const QVector<QByteArray> samples = [] {
        QVector<QByteArray> s;
        for (int i = 0; i < kSamples; ++i) {
            const QImage img = YdSimFrameRenderer::Render(7 * i + 3, 1280, 960);
            if (i == kSamples - 1) {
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
    for (int i = 0; i < kSamples; ++i) {
        Image img;
        // The last sample is type 3 with a .png name and the others are type 1 with .jpg, matching
        // how Samples encodes them; for example, i = 0 gives sample_01.jpg and i = 4 gives
        // sample_05.png.
        img.type = i == kSamples - 1 ? 3 : 1;
        img.name = QStringLiteral("sample_%1.%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(img.type == 3 ? "png" : "jpg");
        // Only the sample index is stored, and bytes stays empty so that Save can keep the index
        // instead of the picture.
        img.sample = i;
        img.date = QDateTime(QDate(2024, 5, 1), QTime(9, i, 0));
        m_images.append(img);
    }
    m_position = 1;
}

void YdSimTestImages::Resolve(Image* img)
{
    // Runs on a copy after the mutex is released, so the first render never holds the store lock,
    // and the stored entry keeps empty bytes.
    if (img->bytes.isEmpty() && img->sample >= 0)
        img->bytes = Samples().value(img->sample);
}

void YdSimTestImages::SeedImages(int n, const QByteArray& picture)
{
    const QDateTime now = QDateTime::currentDateTime();
    const int type = YdSimImageList::TypeOf(picture);
    std::lock_guard<std::mutex> lock(m_mutex);
    // n is limited so the list never grows past kMaxSeeded; for example, with 5 images and n =
    // 200000, only 99995 are added.
    n = qBound(0, n, int(kMaxSeeded) - m_images.size());
    m_images.reserve(m_images.size() + n);
    const int base = m_images.size();
    for (int i = 0; i < n; ++i) {
        Image img;
        // Numbering continues from the list size, so with 5 images the first name is
        // seeded_000006.jpg.
        img.name = QStringLiteral("seeded_%1.jpg").arg(base + i + 1, 6, 10, QLatin1Char('0'));
        img.bytes = picture;
        img.type = type;
        img.seeded = true;
        img.date = now;
        m_images.append(std::move(img));
    }
    // Seeding into an emptied list puts the run position on the first image.
    if (m_position == 0 && !m_images.isEmpty())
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
    // For example, with 3 images, 0 is stored as 1, 3 is stored as 3, and 4 is refused.
    if (m_images.isEmpty() || position < 0 || position > m_images.size())
        return false;
    m_position = qMax(1, position);
    return true;
}

bool YdSimTestImages::At(int position, Image* out) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (position < 1 || position > m_images.size())
            return false;
        *out = m_images.at(position - 1);
    }
    Resolve(out);
    return true;
}

bool YdSimTestImages::Find(const QString& name, Image* out) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_images.begin(), m_images.end(), [&](const Image& i) { return i.name == name; });
        if (it == m_images.end())
            return false;
        // A null out only asks whether the name exists, so nothing is copied or rendered.
        if (out == nullptr)
            return true;
        *out = *it;
    }
    Resolve(out);
    return true;
}

quint32 YdSimTestImages::Add(const QString& name, const QByteArray& bytes)
{
    Image img;
    img.type = YdSimImageList::TypeOf(bytes);
    // TypeOf must recognise the bytes and QImage must decode them; both checks run before the lock
    // is taken.
    if (img.type == 0 || QImage::fromData(bytes).isNull())
        return YdSimError::INVALID_PARAM;
    img.name = name;
    img.bytes = bytes;
    img.date = QDateTime::currentDateTime();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The duplicate check and the kMaxImages limit run under the same lock as the append, so two
    // concurrent adds of one name cannot both pass.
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
        // For example, with A, B and C and the position on C (3), removing A gives position 2,
        // still on C. Removing C itself leaves 3, which qMin brings down to 2, the new last image.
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
    // The current image is remembered by name and found again after the move; for example, with A,
    // B, C and the position 2 on B, moving 1 to 3 gives B, C, A and position 1.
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
    // The name must still match the image at that position, so a result for an image that was
    // moved or removed meanwhile is dropped.
    if (position >= 1 && position <= m_images.size() && m_images.at(position - 1).name == name)
        m_images[position - 1].runStatus = ok ? QStringLiteral("0") : QStringLiteral("1");
}

QVector<YdSimImageList::Entry> YdSimTestImages::Entries(const IMAGE_SEARCH_PARAMS* query) const
{
    QVector<YdSimImageList::Entry> out;
    int total = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every match is wanted, so the window runs from 0 to INT_MAX.
    EntriesLocked(query, 0, INT_MAX, &out, &total);
    return out;
}

bool YdSimTestImages::EntryPage(const IMAGE_SEARCH_PARAMS& q, QVector<YdSimImageList::Entry>* page, int* total) const
{
    if (q.nPageNo < 1 || q.nPageSize < 1)
        return false;
    // The window is computed in 64 bits and clamped to INT_MAX so that large page numbers cannot
    // overflow; for example, page 3 of size 20 takes matches 40 to 59.
    const qint64 first = qint64(q.nPageNo - 1) * q.nPageSize;
    std::lock_guard<std::mutex> lock(m_mutex);
    EntriesLocked(&q, int(qMin<qint64>(first, INT_MAX)), int(qMin<qint64>(first + q.nPageSize, INT_MAX)), page, total);
    return true;
}

void YdSimTestImages::EntriesLocked(const IMAGE_SEARCH_PARAMS* q, int first, int last, QVector<YdSimImageList::Entry>* page,
                                    int* total) const
{
    qint64 from = LLONG_MIN, to = LLONG_MAX;
    if (q != nullptr)
        YdSimImageList::PeriodMs(*q, &from, &to);
    // Without a period the date is passed as 0 and never converted.
    const bool period = from != LLONG_MIN || to != LLONG_MAX;
    page->clear();
    int n = 0;
    for (int i = 0; i < m_images.size(); ++i) {
        const Image& img = m_images.at(i);
        if (q != nullptr
            && !YdSimImageList::Matches(*q, from, to, period ? img.date.toMSecsSinceEpoch() : 0, img.type, img.runStatus, img.name))
            continue;
        // n counts matches only, while index is the image's position in the whole list, so a
        // filtered page keeps the real positions.
        if (n >= first && n < last) {
            YdSimImageList::Entry e;
            e.index = i + 1;
            e.name = img.name;
            e.date = img.date;
            e.type = img.type;
            e.runStatus = img.runStatus;
            page->append(e);
        }
        ++n;
    }
    *total = n;
}

void YdSimTestImages::OnEvent(YdSimCamera&, const YdSimCameraEvent& event)
{
    // A factory reset drops every image, uploaded or seeded, and restores the five samples with
    // the position at 1.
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
    // The image found is resized by YdSimFrameRenderer::Fit to 1280 by 960, and a null jpeg only
    // asks whether the name exists.
    if (jpeg != nullptr)
        *jpeg = YdSimFrameRenderer::Fit(img.bytes, 1280, 960);
    return true;
}

QJsonObject YdSimTestImages::Save() const
{
    QJsonArray list;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Image& i : m_images) {
        if (i.seeded)
            continue;   // fixtures of long pages stay in memory
        QJsonObject o{{"name", i.name}, {"date", i.date.toString(Qt::ISODate)}, {"status", i.runStatus}};
        if (i.bytes.isEmpty() && i.sample >= 0)
            o.insert("sample", i.sample);   // a built-in sample: no need to render it to keep it
        else
            o.insert("data", QString::fromLatin1(i.bytes.toBase64()));
        list.append(o);
    }
    return QJsonObject{{"images", list}, {"position", m_position}};
}

void YdSimTestImages::Load(const QJsonObject& state)
{
    // State without an images key leaves the current list, such as the seeded samples, unchanged.
    if (!state.contains("images"))
        return;
    QVector<Image> images;
    for (const QJsonValue& v : state.value("images").toArray()) {
        const QJsonObject o = v.toObject();
        Image img;
        img.name = o.value("name").toString();
        const int sample = o.value("sample").toInt(-1);
        // A sample index in range restores that built-in picture and its type; any other entry is
        // decoded from its base64 data.
        if (sample >= 0 && sample < kSamples) {
            img.sample = sample;
            img.type = sample == kSamples - 1 ? 3 : 1;
        } else {
            img.bytes = QByteArray::fromBase64(o.value("data").toString().toLatin1());
            img.type = YdSimImageList::TypeOf(img.bytes);
        }
        img.date = QDateTime::fromString(o.value("date").toString(), Qt::ISODate);
        img.runStatus = o.value("status").toString();
        // a damaged entry is left out, the rest stays
        if (!img.name.isEmpty() && img.type != 0 && images.size() < kMaxImages)
            images.append(img);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images = images;
    // The position is clamped to 1..count, or to 0 when nothing was loaded, and a missing position
    // reads as 1.
    m_position = qBound(m_images.isEmpty() ? 0 : 1, state.value("position").toInt(1), m_images.size());
}
