#pragma once

#include <QImage>

#include <cstddef>
#include <mutex>
#include <vector>

// Pixel buffers of the frame path, used again once every copy of the picture made in one is
// gone. A full-size frame in fresh memory costs a page fault per 4 KiB the first time it is
// written, and the memory goes back to the system when it is freed: at hundreds of frames a
// second that costs as much as the decode. A few buffers kept free take that out. Any thread.
class FrameBufferPool
{
public:
    static constexpr int kMaxFree = 8;

    static FrameBufferPool& Instance();

    // A picture of its own whose pixels (contents undefined) go back to the pool when its last
    // copy goes; a null image when there is no memory for it.
    QImage Image(int width, int height, QImage::Format format);
    // Buffers kept free (tests).
    int FreeBuffers() const;

    FrameBufferPool(const FrameBufferPool&) = delete;
    FrameBufferPool& operator=(const FrameBufferPool&) = delete;

private:
    FrameBufferPool() = default;
    ~FrameBufferPool() = default;
    static void Recycle(void* block);

    mutable std::mutex m_mutex;
    std::vector<void*> m_free;   // blocks, most recently freed last
};
