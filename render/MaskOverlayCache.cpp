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

    // The buffer to draw on: one no overlay uses any more and large enough for every picture,
    // cleared where its last frame lit; else a new one.
    quint64 need = 0;
    for (const Pending& p : pending)
        if (p.ok)
            need = qMax(need, quint64(p.picture.width()) * quint64(p.picture.height()) * 4);
    if (need == 0 || need > 0xffffffffu)
        return false;
    std::shared_ptr<Slot> slot;
    for (const std::shared_ptr<Slot>& s : buffer->kept) {
        if (!s->held.load(std::memory_order_acquire) && s->length >= need) {
            slot = s;
            break;
        }
    }
    if (!slot) {
        slot = std::make_shared<Slot>();
        slot->bytes.reset(new (std::nothrow) uchar[need]());
        if (!slot->bytes)
            return false;
        slot->length = quint32(need);
        if (int(buffer->kept.size()) < kMaxSlots) {
            buffer->kept.push_back(slot);
        } else {
            // every buffer kept is still shown or queued: a free one that is too small goes
            for (std::shared_ptr<Slot>& s : buffer->kept)
                if (!s->held.load(std::memory_order_acquire)) {
                    s = slot;
                    break;
                }
        }
    }
    for (const auto& run : slot->lit)
        std::memset(slot->bytes.get() + run.first * 4, 0, (run.second - run.first) * 4);
    slot->lit.clear();

    for (Pending& p : pending) {
        if (!p.ok)
            continue;
        const QImage& picture = p.picture;
        const bool grayJpeg = p.gray;
        if (drawn && picture.size() != QSize(width, height))
            sameSize = false;
        width = picture.width();
        height = picture.height();
        drawn = true;
        if (p.colorCount)
            alpha = kColorCountAlpha;
        const QRgb paint = qPremultiply(qRgba(13, 225, 13, alpha));
        QRgb* pixels = reinterpret_cast<QRgb*>(slot->bytes.get());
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
            slot->lit.emplace_back(row + size_t(first), row + size_t(last) + 1);
        }
    }
    if (!drawn)
        return false;
    // The overlay is drawn on the buffer itself: no copy. The buffer stays taken until the
    // last copy of the overlay is gone.
    const QRect covered = sameSize ? lit : QRect(0, 0, width, height);
    slot->held.store(true, std::memory_order_release);
    auto* holder = new std::shared_ptr<Slot>(slot);
    QImage own(slot->bytes.get(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
               &MaskOverlayCache::FreeSlot, holder);
    if (own.isNull()) {
        FreeSlot(holder);
        return false;
    }
    own.setText(QLatin1String(DrawMaskEraserImageWidget::kCoveredKey), DrawMaskEraserImageWidget::CoveredText(covered, own.size()));
    *out = own;
    return true;
}

void MaskOverlayCache::FreeSlot(void* holder)
{
    auto* slot = static_cast<std::shared_ptr<Slot>*>(holder);
    (*slot)->held.store(false, std::memory_order_release);
    delete slot;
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
    quint32 length = 0;
    if (b != nullptr)
        for (const std::shared_ptr<Slot>& s : b->kept)
            length = qMax(length, s->length);
    return length;
}
