/*
 * Builds, for each display index, a premultiplied ARGB overlay of the camera's selected masks, or
 * blends those masks straight into a frame picture. SelectMasks picks the entries of a mask record
 * that match the current module, or the visible modules, from the record's own selector;
 * DecodeMask decodes each one, in parallel through FrameWorkers. BuildMask draws the lit pixels
 * into a per-display pool of reusable slots and returns a QImage that wraps a slot without copying
 * it. The slot counts as held until Qt calls FreeSlot for the image's last copy.
 */
#include "MaskOverlayCache.h"

#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "FrameWorkers.h"
#include "JpegCodec.h"
#include "ModuleInfoCache.h"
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
    // Double-checked: the common path is a lock-free load, and the mutex only orders the first
    // creation against Release.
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
    // Only the Buffer objects are deleted here; slots still wrapped by images survive through the
    // shared pointers those images hold.
    qDeleteAll(m_buffers);
}

void MaskOverlayCache::SelectMasks(int displayIndex, const void* items, std::vector<Mask>* out)
{
    out->clear();
    if (items == nullptr)
        return;
    const bool multi = YdUtilInteface::IsMultiCameraMode() == 1;
    const bool showAll = multi || YdUtilInteface::GetViewState() == 0;
    // In multi-camera mode every visible module is shown and the module id is -2; outside it, a
    // module id of -1 shows nothing.
    const int module = multi ? -2 : YdUtilInteface::GetCurrentModuleID();
    if (!multi && module == -1)
        return;

    const auto* header = static_cast<const YdMaskHeader*>(items);
    if (header->nCount == 0)
        return;
    const YdMaskEntry* entries = header->entries();
    const YdMaskEntry* selectorEntry = nullptr;
    // The first entry of kind 3 carries a qint32 whose value is the kind of the entries to draw;
    // without it, or with a shorter payload, nothing is drawn.
    for (quint32 i = 0; i < header->nCount && selectorEntry == nullptr; ++i)
        if (entries[i].nKind == 3)
            selectorEntry = &entries[i];
    if (selectorEntry == nullptr || selectorEntry->pData == nullptr || selectorEntry->nLength < sizeof(qint32))
        return;
    qint32 selector = 0;
    // memcpy reads the payload without assuming it is aligned for a qint32.
    std::memcpy(&selector, selectorEntry->pData, sizeof selector);

    YdControlManager* manager = YdControlManager::Instance();
    for (quint32 i = 0; i < header->nCount; ++i) {
        const YdMaskEntry& entry = entries[i];
        // The device is looked up again for each entry, and if the camera is gone the whole
        // selection is dropped, never just part of it.
        IYdDeviceControl* device = manager ? manager->GetDevice(displayIndex) : nullptr;
        if (device == nullptr) {
            out->clear();
            return;
        }
        if (entry.nKind != qint64(selector))
            continue;
        const MODULE_INFO info = ModuleInfoCache::Instance().Info(device, entry.nModuleId);
        // An entry is kept when it belongs to the current module, or, when all are shown, when its
        // module has a positive attribute and is not hidden for this display.
        if (!(entry.nModuleId == module
              || (showAll && info.nAttribute > 0 && !ResultDisplayChoice::IsHidden(displayIndex, entry.nModuleId))))
            continue;
        if (entry.nLength == 0 || entry.pData == nullptr)
            continue;
        Mask m;
        m.data = static_cast<const uchar*>(entry.pData);
        // Lengths are capped at INT_MAX because the decoders take an int.
        m.length = int(qMin<quint64>(entry.nLength, quint64(INT_MAX)));
        m.colorCount = info.strModuleName == QLatin1String("colorcount");
        out->push_back(std::move(m));
    }
}

void MaskOverlayCache::DecodeMask(Mask* m, const QSize& fitInto)
{
    // One-component JPEGs are grey masks decoded only around their lit part, with origin and size
    // reporting where that part sits; any other JPEG is decoded whole by Qt.
    m->gray = JpegCodec::Components(m->data, m->length) == 1;
    m->origin = QPoint();
    if (m->gray) {
        m->ok = JpegCodec::DecodeGrayAbove(m->data, m->length, kLitAbove, &m->picture, &m->origin, &m->size, fitInto);
        return;
    }
    m->ok = m->picture.loadFromData(m->data, m->length, "jpg");
    // Converted to RGB32 so that ForLitPixels can read every pixel as a QRgb.
    if (m->ok)
        m->picture = m->picture.convertToFormat(QImage::Format_RGB32);
    m->size = m->picture.size();
}

namespace {

// Calls light(x) for each lit pixel (grey above 128) of row y of a mask (8-bit grey, or 32-bit
// read through its grey value); outside its decoded part nothing is lit.
template <class Light>
void ForLitPixels(const MaskOverlayCache::Mask& mask, int y, Light light)
{
    const QImage& picture = mask.picture;
    // Rows and columns are moved by the decoded part's origin, so a grey mask decoded from a
    // corner lights pixels at its full-picture position.
    const int row = y - mask.origin.y();
    if (row < 0 || row >= picture.height())
        return;
    const int width = picture.width();
    const int at = mask.origin.x();
    const int above = MaskOverlayCache::kLitAbove;
    if (mask.gray) {
        const uchar* line = picture.constScanLine(row);
        int x = 0;
        // Most of a mask is background: skip eight dark pixels at a time.
        for (; x + 8 <= width; x += 8) {
            quint64 word;
            std::memcpy(&word, line + x, sizeof word);
            // A word with no high bit set holds eight bytes below 128, none of which is lit.
            if ((word & 0x8080808080808080ULL) == 0)
                continue;
            for (int k = x; k < x + 8; ++k)
                if (line[k] > above)
                    light(at + k);
        }
        for (; x < width; ++x)
            if (line[x] > above)
                light(at + x);
    } else {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        for (int x = 0; x < width; ++x)
            if (qGray(line[x]) > above)
                light(at + x);
    }
}

// Source-over of a premultiplied colour on an opaque pixel, as the raster engine blends it.
inline QRgb Over(QRgb paint, QRgb pixel)
{
    const uint a = 255 - qAlpha(paint);
    // The pixel's four channels are spread into 16-bit lanes of one 64-bit word, so all four are
    // scaled by 255 - alpha in a single multiply.
    quint64 t = ((quint64(pixel) | (quint64(pixel) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    // Adding t >> 8 and the rounding constant, then shifting right by 8, divides each lane by 255
    // with rounding.
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return paint + (uint(t) | uint(t >> 24));
}

} // namespace

bool MaskOverlayCache::BlendInto(const std::vector<Mask>& masks, QImage* picture)
{
    // Only 32-bit pictures can be blended, because rows are written as QRgb.
    if (picture == nullptr || picture->isNull() || picture->depth() != 32)
        return false;
    const int w = picture->width(), h = picture->height();
    // Which paint each pixel takes (0: none); a later mask paints over an earlier one, as on the
    // overlay, so overlapping masks blend once.
    // Kept clean between calls: only the lit span of each row is read and cleared afterwards.
    thread_local std::vector<uchar> paintTable;
    thread_local std::vector<std::pair<int, int>> spanTable;   // per row [first, end) lit
    thread_local std::vector<int> columnTable;
    thread_local QSize tableSize;
    // The tables are rebuilt only when the picture size changes; for the same size they are
    // reused, already zeroed by the previous call.
    if (tableSize != QSize(w, h)) {
        paintTable.assign(size_t(w) * size_t(h), 0);
        spanTable.assign(size_t(h), std::make_pair(0, 0));
        tableSize = QSize(w, h);
    }
    uchar* const paintOf = paintTable.data();
    std::pair<int, int>* const spans = spanTable.data();
    uchar paint = 1;
    bool drawn = false;
    for (const Mask& m : masks) {
        if (!m.ok)
            continue;
        drawn = true;
        // Once a colour-count mask is seen, it and every later mask use paint 2.
        if (m.colorCount)
            paint = 2;
        const int sw = m.size.width(), sh = m.size.height();
        // Picture columns sampling source column c: firstColumn[c] .. firstColumn[c + 1] - 1
        // (the nearest-pixel sampling of JpegCodec::DecodeSampled, inverted).
        columnTable.resize(size_t(sw) + 1);
        int* const firstColumn = columnTable.data();
        for (int c = 0; c <= sw; ++c) {
            // smallest x with (2x + 1) * sw / 2w >= c
            const qint64 num = qint64(c) * 2 * w - sw;
            // With w = 8 and sw = 4, c = 1 gives num = 12 and x = (12 + 7) / 8 = 2; column 2 is
            // the first whose centre samples source column 1.
            int x = num <= 0 ? 0 : int((num + 2 * qint64(sw) - 1) / (2 * qint64(sw)));
            firstColumn[c] = qMin(x, w);
        }
        for (int y = 0; y < h; ++y) {
            // Rows are sampled at pixel centres: h = 8, sh = 4, y = 3 give sy = 7 * 4 / 16 = 1.
            const int sy = int((qint64(2 * y + 1) * sh) / (2 * qint64(h)));
            uchar* row = paintOf + size_t(y) * size_t(w);
            std::pair<int, int>& span = spans[y];
            auto light = [&](int c) {
                const int from = firstColumn[c], to = firstColumn[c + 1];
                if (to <= from)
                    return;
                std::memset(row + from, paint, size_t(to - from));
                // An empty span is recorded as (0, 0), so the first lit run of a row replaces it
                // instead of being widened.
                if (span.second == 0) {
                    span = std::make_pair(from, to);
                } else {
                    span.first = qMin(span.first, from);
                    span.second = qMax(span.second, to);
                }
            };
            ForLitPixels(m, sy, light);
        }
    }
    // When no mask decoded, nothing was lit, so the tables are still clean and the picture is left
    // untouched.
    if (!drawn)
        return false;
    const QRgb paints[3] = {0, qPremultiply(qRgba(13, 225, 13, kAlpha)), qPremultiply(qRgba(13, 225, 13, kColorCountAlpha))};
    for (int y = 0; y < h; ++y) {
        std::pair<int, int>& span = spans[y];
        if (span.second == 0)
            continue;
        uchar* row = paintOf + size_t(y) * size_t(w);
        QRgb* px = reinterpret_cast<QRgb*>(picture->scanLine(y));
        int x = span.first;
        for (; x + 8 <= span.second; x += 8) {
            quint64 word;
            std::memcpy(&word, row + x, sizeof word);
            if (word == 0)
                continue;
            for (int k = x; k < x + 8; ++k)
                if (row[k] != 0)
                    px[k] = Over(paints[row[k]], px[k]);
        }
        for (; x < span.second; ++x)
            if (row[x] != 0)
                px[x] = Over(paints[row[x]], px[x]);
        // Only the lit span is cleared, which keeps the tables all zero for the next call at a low
        // cost.
        std::memset(row + span.first, 0, size_t(span.second - span.first));
        span = std::make_pair(0, 0);
    }
    return true;
}

bool MaskOverlayCache::BuildMask(int displayIndex, const void* items, QImage* out)
{
    if (items == nullptr || out == nullptr)
        return false;
    // One lock covers the whole build, so builds for different displays also run one at a time.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Mask> pending;
    SelectMasks(displayIndex, items, &pending);
    if (pending.empty())
        return false;
    Buffer*& buffer = m_buffers[displayIndex];
    if (buffer == nullptr)
        buffer = new Buffer;
    QRect lit;             // lit pixels, in the coordinates of pictures of the last one's size
    bool sameSize = true;  // all pictures of the frame had one size

    int alpha = kAlpha;
    bool drawn = false;
    int width = 0, height = 0;
    // Each mask is a full-size picture: the masks of one frame decode side by side.
    std::vector<std::function<void()>> jobs;
    // The jobs refer to elements of pending, which is not resized until RunAll has returned.
    for (Mask& p : pending)
        jobs.emplace_back([&p] { DecodeMask(&p); });
    FrameWorkers::Instance().RunAll(jobs);

    // The buffer to draw on: one no overlay uses any more and large enough for every picture,
    // cleared where its last frame lit; else a new one.
    quint64 need = 0;
    for (const Mask& p : pending)
        if (p.ok)
            need = qMax(need, quint64(p.size.width()) * quint64(p.size.height()) * 4);
    // need is the byte size of the largest decoded mask; none decoded, or more than 32 bits of
    // bytes, gives no overlay.
    if (need == 0 || need > 0xffffffffu)
        return false;
    std::shared_ptr<Slot> slot;
    for (const std::shared_ptr<Slot>& s : buffer->kept) {
        // The first slot that no image still holds and that is large enough is reused; the acquire
        // load pairs with FreeSlot's release.
        if (!s->held.load(std::memory_order_acquire) && s->length >= need) {
            slot = s;
            break;
        }
    }
    if (!slot) {
        slot = std::make_shared<Slot>();
        // The new slot is zero-initialized, matching the invariant that a free slot is zero
        // outside its recorded lit runs.
        slot->bytes.reset(new (std::nothrow) uchar[need]());
        if (!slot->bytes)
            return false;
        slot->length = quint32(need);
        // When all kMaxSlots are held, the new slot replaces none of them and lives only as long
        // as the image made from it.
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
    // Runs are in pixels, hence the factor of 4 to get byte offsets.
    for (const auto& run : slot->lit)
        std::memset(slot->bytes.get() + run.first * 4, 0, (run.second - run.first) * 4);
    slot->lit.clear();

    for (Mask& p : pending) {
        if (!p.ok)
            continue;
        // A later mask of another size lays its rows out with its own width, so the covered area
        // falls back to the whole picture.
        if (drawn && p.size != QSize(width, height))
            sameSize = false;
        width = p.size.width();
        height = p.size.height();
        drawn = true;
        // As in BlendInto, once a colour-count mask is seen it and every later mask use the other
        // alpha.
        if (p.colorCount)
            alpha = kColorCountAlpha;
        const QRgb paint = qPremultiply(qRgba(13, 225, 13, alpha));
        QRgb* pixels = reinterpret_cast<QRgb*>(slot->bytes.get());
        for (int y = 0; y < height; ++y) {
            QRgb* px = pixels + size_t(y) * size_t(width);
            int first = -1, last = -1;
            auto light = [&](int x) {
                px[x] = paint;
                if (first < 0)
                    first = x;
                last = x;
            };
            ForLitPixels(p, y, light);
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
    // Marked held before the image exists, so a concurrent reuse check never picks this slot.
    slot->held.store(true, std::memory_order_release);
    // The heap shared pointer keeps the slot alive for as long as the image does, even if Remove
    // drops the display's buffer.
    auto* holder = new std::shared_ptr<Slot>(slot);
    QImage own(slot->bytes.get(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
               &MaskOverlayCache::FreeSlot, holder);
    // Qt does not call the cleanup function for an image it failed to create, so the slot is
    // released here.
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
    // Deleting the holder drops this image's reference; the slot itself goes only when no Buffer
    // keeps it either.
    delete slot;
}

void MaskOverlayCache::Remove(int displayIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Slots still held by images outlive this deletion through their holders.
    delete m_buffers.take(displayIndex);
}

quint32 MaskOverlayCache::BufferLength(int displayIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Buffer* b = m_buffers.value(displayIndex);
    // The largest slot of the display, or 0 when it has no buffer yet.
    quint32 length = 0;
    if (b != nullptr)
        for (const std::shared_ptr<Slot>& s : b->kept)
            length = qMax(length, s->length);
    return length;
}
