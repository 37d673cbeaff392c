#include "MaskOverlayCache.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "FrameWorkers.h"
#include "JpegCodec.h"
#include "ResultDisplayChoice.h"
#include "YdControlManager.h"
#include "YdControlTypes.h"
#include "YdUtilInteface.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <new>

namespace {
std::atomic<MaskOverlayCache*> g_cache{nullptr};
std::mutex g_instanceMutex;
} // namespace

MaskOverlayCache* MaskOverlayCache::Instance()
{
    MaskOverlayCache* cache = g_cache.load();
    if (cache != nullptr)
        return cache;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_cache.load() == nullptr)
        g_cache.store(new (std::nothrow) MaskOverlayCache);
    return g_cache.load();
}

void MaskOverlayCache::Release()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_cache.exchange(nullptr);
}

MaskOverlayCache::~MaskOverlayCache()
{
    qDeleteAll(m_buffers);
}

bool MaskOverlayCache::BuildMask(int displayIndex, const void* items, QImage* out)
{
    if (items == nullptr || out == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool multi = YdUtilInteface::IsMultiCameraMode() == 1;
    const bool showAll = multi || YdUtilInteface::GetViewState() == 0;
    const int module = multi ? -2 : YdUtilInteface::GetCurrentModuleID();
    if (!multi && module == -1)
        return false;

    const auto* header = static_cast<const YdMaskHeader*>(items);
    if (header->nCount == 0)
        return false;
    const YdMaskEntry* entries = header->entries();
    const YdMaskEntry* selectorEntry = nullptr;
    for (quint32 i = 0; i < header->nCount && selectorEntry == nullptr; ++i)
        if (entries[i].nKind == 3)
            selectorEntry = &entries[i];
    if (selectorEntry == nullptr || selectorEntry->pData == nullptr || selectorEntry->nLength < sizeof(qint32))
        return false;
    qint32 selector = 0;
    std::memcpy(&selector, selectorEntry->pData, sizeof selector);

    Buffer*& buffer = m_buffers[displayIndex];
    if (buffer == nullptr)
        buffer = new Buffer;
    // Only what the last frame lit needs clearing.
    if (buffer->bytes)
        for (const auto& run : buffer->lit)
            std::memset(buffer->bytes.get() + run.first * 4, 0, (run.second - run.first) * 4);
    buffer->lit.clear();
    QRect lit;             // lit pixels, in the coordinates of pictures of the last one's size
    bool sameSize = true;  // all pictures of the frame had one size

    int alpha = kAlpha;
    bool drawn = false;
    int width = 0, height = 0;
    // The masks to draw, in the record's order.
    struct Pending
    {
        const uchar* data = nullptr;
        int length = 0;
        bool colorCount = false;
        bool gray = false;
        bool ok = false;
        QImage picture;
    };
    std::vector<Pending> pending;
    YdControlManager* manager = YdControlManager::Instance();
    for (quint32 i = 0; i < header->nCount; ++i) {
        const YdMaskEntry& entry = entries[i];
        IYdDeviceControl* device = manager ? manager->GetDevice(displayIndex) : nullptr;
        if (device == nullptr)
            return false;
        if (entry.nKind != qint64(selector))
            continue;
        const MODULE_INFO info = device->GetModuleInfo(entry.nModuleId);
        if (!(entry.nModuleId == module
              || (showAll && info.nAttribute > 0 && !ResultDisplayChoice::IsHidden(displayIndex, entry.nModuleId))))
            continue;
        if (entry.nLength == 0 || entry.pData == nullptr)
            continue;
        Pending p;
        p.data = static_cast<const uchar*>(entry.pData);
        p.length = int(qMin<quint64>(entry.nLength, quint64(INT_MAX)));
        p.colorCount = info.strModuleName == QLatin1String("colorcount");
        pending.push_back(std::move(p));
    }
    // Grey masks are read as grey pixels; a colour one goes through its grey value. Each mask is
    // a full-size picture: the masks of one frame decode side by side.
    auto decode = [](Pending* p) {
        p->gray = JpegCodec::Components(p->data, p->length) == 1;
        p->ok = p->gray ? JpegCodec::DecodeGray(p->data, p->length, &p->picture)
                        : p->picture.loadFromData(p->data, p->length, "jpg");
    };
    std::vector<std::function<void()>> jobs;
    for (Pending& p : pending)
        jobs.emplace_back([&decode, &p] { decode(&p); });
    FrameWorkers::Instance().RunAll(jobs);

    for (Pending& p : pending) {
        if (!p.ok)
            continue;
        const QImage& picture = p.picture;
        const bool grayJpeg = p.gray;
        const quint64 need = quint64(picture.width()) * quint64(picture.height()) * 4;
        if (need > 0xffffffffu)
            continue;
        if (need > buffer->length) {
            buffer->image = QImage();
            buffer->bytes.reset(new (std::nothrow) uchar[need]);
            buffer->length = buffer->bytes ? quint32(need) : 0;
            if (!buffer->bytes)
                return false;
            std::memset(buffer->bytes.get(), 0, need);
        }
        if (drawn && picture.size() != QSize(width, height))
            sameSize = false;
        width = picture.width();
        height = picture.height();
        drawn = true;
        if (p.colorCount)
            alpha = kColorCountAlpha;
        const QRgb paint = qPremultiply(qRgba(13, 225, 13, alpha));
        QRgb* pixels = reinterpret_cast<QRgb*>(buffer->bytes.get());
        const QImage rgb = grayJpeg ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            QRgb* px = pixels + size_t(y) * size_t(width);
            int first = -1, last = -1;
            auto light = [&](int x) {
                px[x] = paint;
                if (first < 0)
                    first = x;
                last = x;
            };
            if (grayJpeg) {
                const uchar* line = picture.constScanLine(y);
                int x = 0;
                // Most of a mask is background: skip eight dark pixels at a time.
                for (; x + 8 <= width; x += 8) {
                    quint64 word;
                    std::memcpy(&word, line + x, sizeof word);
                    if ((word & 0x8080808080808080ULL) == 0)
                        continue;
                    for (int k = x; k < x + 8; ++k)
                        if (line[k] > 128)
                            light(k);
                }
                for (; x < width; ++x)
                    if (line[x] > 128)
                        light(x);
            } else {
                const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < width; ++x)
                    if (qGray(line[x]) > 128)
                        light(x);
            }
            if (first < 0)
                continue;
            lit |= QRect(first, y, last - first + 1, 1);
            const size_t row = size_t(y) * size_t(width);
            buffer->lit.emplace_back(row + size_t(first), row + size_t(last) + 1);
        }
    }
    if (!drawn)
        return false;
    buffer->image = QImage(buffer->bytes.get(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    if (buffer->image.isNull())
        return false;
    // The caller queues or shows the overlay while the next frame rebuilds the buffer: it gets
    // its own pixels, already in the form the render widget draws without converting. Only the
    // lit runs are copied into zeroed memory the system hands out untouched; where pictures of
    // other sizes were drawn, a run is taken as it lies in memory, as the whole buffer would be.
    const QRect covered = sameSize ? lit : buffer->image.rect();
    const size_t pixels = size_t(width) * size_t(height);
    void* zeroed = std::calloc(pixels, 4);
    if (zeroed == nullptr)
        return false;
    QImage own(static_cast<uchar*>(zeroed), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
               [](void* p) { std::free(p); }, zeroed);
    for (const auto& run : buffer->lit) {
        const size_t end = qMin(run.second, pixels);
        if (run.first < end)
            std::memcpy(static_cast<uchar*>(zeroed) + run.first * 4, buffer->bytes.get() + run.first * 4,
                        (end - run.first) * 4);
    }
    own.setText(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey), DrawMaskEraserImageWidget::CoveredText(covered, own.size()));
    *out = own;
    return true;
}

void MaskOverlayCache::Remove(int displayIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    delete m_buffers.take(displayIndex);
}

quint32 MaskOverlayCache::BufferLength(int displayIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Buffer* b = m_buffers.value(displayIndex);
    return b ? b->length : 0;
}
