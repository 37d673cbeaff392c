#include "MaskOverlayCache.h"

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdControlTypes.h"
#include "YdUtilInteface.h"

#include <atomic>
#include <cstring>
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
    if (buffer->bytes)
        std::memset(buffer->bytes.get(), 0, buffer->length);

    int alpha = kAlpha;
    bool drawn = false;
    int width = 0, height = 0;
    YdControlManager* manager = YdControlManager::Instance();
    for (quint32 i = 0; i < header->nCount; ++i) {
        const YdMaskEntry& entry = entries[i];
        IYdDeviceControl* device = manager ? manager->GetDevice(displayIndex) : nullptr;
        if (device == nullptr)
            return false;
        if (entry.nKind != qint64(selector))
            continue;
        const MODULE_INFO info = device->GetModuleInfo(entry.nModuleId);
        if (!(entry.nModuleId == module || (showAll && info.nAttribute > 0)))
            continue;
        if (entry.nLength == 0 || entry.pData == nullptr)
            continue;
        QImage picture;
        if (!picture.loadFromData(static_cast<const uchar*>(entry.pData), int(entry.nLength), "jpg"))
            continue;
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
        width = picture.width();
        height = picture.height();
        drawn = true;
        if (info.strModuleName == QLatin1String("colorcount"))
            alpha = kColorCountAlpha;
        const QImage gray = picture.convertToFormat(QImage::Format_RGB32);
        uchar* bytes = buffer->bytes.get();
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(gray.constScanLine(y));
            uchar* px = bytes + size_t(y) * size_t(width) * 4;
            for (int x = 0; x < width; ++x, px += 4) {
                if (qGray(line[x]) > 128) {
                    px[0] = 13;
                    px[1] = 225;
                    px[2] = 13;
                    px[3] = uchar(alpha);
                }
            }
        }
    }
    if (!drawn)
        return false;
    buffer->image = QImage(buffer->bytes.get(), width, height, width * 4, QImage::Format_ARGB32);
    if (buffer->image.isNull())
        return false;
    // The caller queues or shows the overlay while the next frame rebuilds the buffer: it gets
    // its own pixels, in the form the render widget draws without converting again.
    *out = buffer->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
