/*
 * Hands out QImages whose pixels sit in pooled blocks with 64-byte alignment, each block a Header
 * holding the pixel length and then the pixels. Image reuses a free block of exactly the needed
 * length and allocates one only when none fits. Recycle, the QImage's cleanup function, puts the
 * block back on the free list and frees the oldest one once more than kMaxFree are kept. One mutex
 * guards the list, and the allocation and freeing of blocks happen outside it.
 */
#include "FrameBufferPool.h"

#include <climits>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

// A block: this header, then the pixels (64-byte aligned, as the header is).
struct alignas(64) Header
{
    size_t length;
};

uchar* Pixels(void* block)
{
    return static_cast<uchar*>(block) + sizeof(Header);
}

} // namespace

FrameBufferPool& FrameBufferPool::Instance()
{
    // Never destroyed: pictures may outlive every other static.
    static FrameBufferPool* pool = new FrameBufferPool;
    return *pool;
}

QImage FrameBufferPool::Image(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || format == QImage::Format_Invalid)
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines padded to 4 bytes, as QImage lays out its own.
    const qint64 bytesPerLine = ((qint64(width) * depth + 31) / 32) * 4;
    const qint64 length64 = bytesPerLine * height;
    // Both limits are INT_MAX because QImage takes the bytes per line as an int.
    if (depth <= 0 || bytesPerLine > INT_MAX || length64 > qint64(INT_MAX))
        return QImage();
    const size_t length = size_t(length64);
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Searching from the back takes the most recently freed block of that length.
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
            if (static_cast<Header*>(*it)->length == length) {
                block = *it;
                // std::next(it).base() is the forward iterator to the same element the reverse
                // iterator points at.
                m_free.erase(std::next(it).base());
                break;
            }
        }
    }
    if (block == nullptr) {
        // aligned_alloc wants a size that is a multiple of the alignment: a 4-byte picture needs
        // 64 + 4 = 68 bytes, rounded up to 128.
        block = std::aligned_alloc(alignof(Header), ((sizeof(Header) + length + 63) / 64) * 64);
        if (block == nullptr)
            return QImage();
        new (block) Header{length};
    }
    QImage image(Pixels(block), width, height, int(bytesPerLine), format, &FrameBufferPool::Recycle, block);
    // When QImage rejects the buffer, the block goes straight back to the free list.
    if (image.isNull())
        Recycle(block);
    return image;
}

void FrameBufferPool::Recycle(void* block)
{
    FrameBufferPool& pool = Instance();
    void* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.m_mutex);
        pool.m_free.push_back(block);
        if (int(pool.m_free.size()) > kMaxFree) {
            dropped = pool.m_free.front();
            pool.m_free.erase(pool.m_free.begin());
        }
    }
    // free(nullptr) does nothing, so this only releases the oldest block dropped when the list
    // grew past kMaxFree.
    std::free(dropped);
}

int FrameBufferPool::FreeBuffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_free.size());
}
