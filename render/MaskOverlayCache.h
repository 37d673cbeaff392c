#pragma once

#include <QImage>
#include <QMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Turns the mask pictures of one frame into one translucent green overlay. The overlays handed
// out draw on a few pixel buffers per camera, each used again once no overlay made on it is
// left, so a frame neither takes fresh memory nor clears a whole picture: only the pixels the
// buffer's last frame lit. Called on the device-control plug-in's callback threads; Remove on
// the GUI thread.
class MaskOverlayCache
{
public:
    static constexpr int kAlpha = 100;
    static constexpr int kColorCountAlpha = 40;
    static constexpr int kLitAbove = 128;   // grey value above which a mask pixel is lit

    static MaskOverlayCache* Instance();
    static void Release();

    // One mask of a frame: the bytes of the record, then the decoded picture: of a grey mask
    // only the part that may be lit (`picture` at `origin` in a mask of `size`; no picture when
    // nothing is lit), of a colour one all of it.
    struct Mask
    {
        const uchar* data = nullptr;
        int length = 0;
        bool colorCount = false;
        bool gray = false;
        bool ok = false;
        QImage picture;
        QPoint origin;
        QSize size;
    };
    // The masks of the record shown now, in the record's order, not decoded yet (entries point
    // into the record).
    void SelectMasks(int displayIndex, const void* items, std::vector<Mask>* out);
    // Grey masks are read as grey pixels, a colour one through its grey value; fitInto as for
    // JpegCodec::Decode (the mask may come out smaller, never below that size).
    static void DecodeMask(Mask* mask, const QSize& fitInto = QSize());
    // Blends the decoded masks into *picture (RGB32, pixels of its own), each mask sampled at
    // the picture's size: the overlay BuildMask makes, drawn over the picture. True when a mask
    // was drawn.
    static bool BlendInto(const std::vector<Mask>& masks, QImage* picture);

    // items: the mask record of the result callback. True when a mask was drawn; *out is then
    // premultiplied ARGB that later frames never rewrite while a copy of it is kept. Read it
    // only: its pixels are used again once the last copy is gone.
    bool BuildMask(int displayIndex, const void* items, QImage* out);
    void Remove(int displayIndex);

    // Size in bytes of the buffer kept for that index (0 when none).
    quint32 BufferLength(int displayIndex);

private:
    struct Slot
    {
        std::unique_ptr<uchar[]> bytes;
        quint32 length = 0;
        // The runs of pixels the last frame on it lit, [begin, end) in pixels from the start:
        // only those need clearing for the next frame, not the whole span between the first
        // lit pixel and the last.
        std::vector<std::pair<size_t, size_t>> lit;
        std::atomic<bool> held{false};   // an overlay made on it is still kept somewhere
    };
    struct Buffer
    {
        std::vector<std::shared_ptr<Slot>> kept;
    };
    static constexpr int kMaxSlots = 6;
    static void FreeSlot(void* holder);   // the last copy of an overlay went

    std::mutex m_mutex;
    QMap<int, Buffer*> m_buffers;

    ~MaskOverlayCache();
};
