#pragma once

#include <QImage>
#include <QMap>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Turns the mask pictures of one frame into one translucent green overlay. One pixel buffer per
// camera, grown only when a larger mask arrives. Called on the device-control plug-in's callback
// threads; Remove on the GUI thread.
class MaskOverlayCache
{
public:
    static constexpr int kAlpha = 100;
    static constexpr int kColorCountAlpha = 40;

    static MaskOverlayCache* Instance();
    static void Release();

    // items: the mask record of the result callback. True when a mask was drawn; *out is then an
    // image of its own (premultiplied ARGB) that later frames never rewrite.
    bool BuildMask(int displayIndex, const void* items, QImage* out);
    void Remove(int displayIndex);

    // Size in bytes of the buffer kept for that index (0 when none).
    quint32 BufferLength(int displayIndex);

private:
    struct Buffer
    {
        QImage image;
        std::unique_ptr<uchar[]> bytes;
        quint32 length = 0;
        // The runs of pixels the last frame lit, [begin, end) in pixels from the start: only
        // those need clearing for the next frame and copying out, not the whole span between
        // the first lit pixel and the last.
        std::vector<std::pair<size_t, size_t>> lit;
    };

    std::mutex m_mutex;
    QMap<int, Buffer*> m_buffers;

    ~MaskOverlayCache();
};
