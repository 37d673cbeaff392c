/*
 * Draws synthetic frames with QPainter and compresses them to JPEG through libjpeg. Render starts
 * from a grid background cached per size, paints the three boxes that Objects computes on a
 * 40-frame loop, draws the frame counter as segment digits and lays a brightness veil over the
 * result. Fit re-encodes stored pictures, and Mask paints a single lit box and caches the JPEG.
 * Each cache is guarded by its own function-local mutex and is cleared completely once it grows
 * past its limit.
 */
#include "YdSimFrameRenderer.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <jpeglib.h>

namespace {

// Segments a..g of the digits 0-9 (bit 0 = a).
const quint8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Each segment is a rectangle of thickness t; vertical segments are half the digit height and meet
// at mid.
void DrawDigit(QPainter& p, int digit, int x, int y, int w, int h, int t)
{
    const quint8 s = kSegments[digit % 10];
    const int mid = y + h / 2;
    if (s & 0x01) p.drawRect(x, y, w, t);                      // a
    if (s & 0x02) p.drawRect(x + w - t, y, t, h / 2);          // b
    if (s & 0x04) p.drawRect(x + w - t, mid, t, h / 2);        // c
    if (s & 0x08) p.drawRect(x, y + h - t, w, t);              // d
    if (s & 0x10) p.drawRect(x, mid, t, h / 2);                // e
    if (s & 0x20) p.drawRect(x, y, t, h / 2);                  // f
    if (s & 0x40) p.drawRect(x, mid - t / 2, w, t);            // g
}

// The static part of the scene, one per size.
QImage Background(int width, int height)
{
    static std::mutex mutex;
    static QHash<quint64, QImage> cache;
    // Width goes in the high 32 bits and height in the low ones. With nine sizes stored, the whole
    // cache is cleared before the next insert.
    const quint64 key = (quint64(quint32(width)) << 32) | quint32(height);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(92, 92, 92));
    QPainter p(&img);
    p.setPen(QColor(110, 110, 110));
    // The grid spacing is a sixteenth of the width, at least 8 pixels: 640 gives 40.
    const int step = qMax(8, width / 16);
    for (int x = 0; x < width; x += step)
        p.drawLine(x, 0, x, height - 1);
    for (int y = 0; y < height; y += step)
        p.drawLine(0, y, width - 1, y);
    p.end();
    if (cache.size() > 8)
        cache.clear();
    cache.insert(key, img);
    return img;
}

}

QVector<QRect> YdSimFrameRenderer::Objects(qint64 frameNo, int width, int height)
{
    QVector<QRect> out;
    // Frames 40 apart share the same positions. Objects are spaced a third of the loop apart. For
    // 640x480, frame 0 and k=0: a=0, cx=524, cy=120, giving box (484,90,80,60).
    const double phase = double(frameNo % kPathFrames) / kPathFrames;
    const int bw = qMax(4, width / 8), bh = qMax(4, height / 8);
    for (int k = 0; k < kObjects; ++k) {
        const double a = 2 * M_PI * (phase + double(k) / kObjects);
        const int cx = int(width * (0.5 + 0.32 * std::cos(a)));
        const int cy = int(height * (0.25 + 0.25 * k) + height * 0.08 * std::sin(2 * a));
        out.append(QRect(cx - bw / 2, cy - bh / 2, bw, bh));
    }
    return out;
}

QImage YdSimFrameRenderer::Render(qint64 frameNo, int width, int height, double brightness)
{
    // A deep copy, so the cached background itself is never painted on.
    QImage img = Background(width, height).copy();
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    const QVector<QRect> objects = Objects(frameNo, width, height);
    p.setBrush(QColor(220, 220, 220));
    p.drawEllipse(objects.at(0));
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(objects.at(1));
    p.setBrush(QColor(170, 60, 40));
    const QRect r = objects.at(2);
    const QPoint tri[3] = {QPoint(r.center().x(), r.top()), r.bottomLeft(), r.bottomRight()};
    p.drawPolygon(tri, 3);
    // frame counter, eight digits at the top right: the client's OK/NG badge sits at the top left
    const int dh = qMax(10, height / 20), dw = dh / 2, t = qMax(2, dh / 8);
    // Each digit takes one and a half digit widths. At 640x480: dh=24, dw=12, t=3, pitch 18, so
    // left=640-144-12=484.
    const int left = qMax(0, width - 8 * (dw + dw / 2) - dw);
    p.setBrush(QColor(255, 255, 0));
    // Negative frame numbers show as zeros, and only the lowest eight digits appear.
    qint64 n = frameNo < 0 ? 0 : frameNo;
    for (int i = 7; i >= 0; --i) {
        DrawDigit(p, int(n % 10), left + i * (dw + dw / 2), dh / 2, dw, dh, t);
        n /= 10;
    }
    // exposure and gain: darker under a black veil, brighter under a white one
    if (brightness < 0.999)
        p.fillRect(img.rect(), QColor(0, 0, 0, int(255 * (1 - qBound(0.0, brightness, 1.0)))));
    else if (brightness > 1.001)
        p.fillRect(img.rect(), QColor(255, 255, 255, int(255 * qMin(1.0, (brightness - 1) / 2))));
    p.end();
    return img;
}

double YdSimFrameRenderer::Brightness(double exposureUs, double gainDb)
{
    // Gain is applied as an amplitude in dB. Exposure 20000 µs at 6 dB gives about 3.99, which is
    // clamped to 3.0; at the defaults the result is 1.
    return qBound(0.02, exposureUs / kDefaultExposureUs * std::pow(10.0, gainDb / 20.0), 3.0);
}

namespace {

// mgr is the first member, so the c->err pointer that libjpeg holds can be cast back to the whole
// struct.
struct JpegFailure
{
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr c)
{
    // Returns to the setjmp in Encode instead of letting libjpeg's default handler end the
    // process.
    std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->back, 1);
}

} // namespace

// Straight through libjpeg from the 32-bit pixels (a camera compresses in hardware; the
// simulation should not spend its time widening and narrowing pixels on the way).
QByteArray YdSimFrameRenderer::Encode(const QImage& image, int quality)
{
    if (image.isNull())
        return QByteArray();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage src = grey || image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct c;
    JpegFailure failure;
    c.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = JumpBack;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // The nonzero return means an error jumped back here. out starts as nullptr, so the free also
    // works if the error came before libjpeg allocated it.
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&c);
        std::free(out);
        return QByteArray();
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(src.width());
    c.image_height = JDIMENSION(src.height());
    c.input_components = grey ? 1 : 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // RGB32 pixels are 32-bit 0xffRRGGBB words, so their bytes lie in memory as B,G,R,X on
    // little-endian and X,R,G,B on big-endian; the X byte is ignored.
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
#else
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_XRGB;
#endif
    jpeg_set_defaults(&c);
    // Quality is clamped to 1..100; TRUE forces baseline-compatible tables.
    jpeg_set_quality(&c, qBound(1, quality, 100), TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < src.height(); ++y) {
        JSAMPROW line = const_cast<uchar*>(src.constScanLine(y));
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied out before libjpeg's buffer is freed.
    const QByteArray bytes(reinterpret_cast<const char*>(out), int(outSize));
    std::free(out);
    return bytes;
}

QByteArray YdSimFrameRenderer::Fit(const QByteArray& picture, int width, int height)
{
    QImage img = QImage::fromData(picture);
    if (img.isNull())
        return QByteArray();
    const bool jpeg = picture.startsWith("\xFF\xD8");
    // Only a picture that passes the jpeg start-bytes check and already has the requested size is
    // returned untouched; other formats are re-encoded even at the right size.
    if (img.width() == width && img.height() == height && jpeg)
        return picture;
    if (img.width() != width || img.height() != height)
        img = img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return Encode(img.convertToFormat(QImage::Format_RGB32));
}

QByteArray YdSimFrameRenderer::Mask(qint64 frameNo, int objectIndex, int width, int height)
{
    // The frame is reduced modulo 40, so frames that share a position also share a cache key.
    const int step = int(frameNo % kPathFrames);
    return Mask(Objects(step, width, height).value(objectIndex % kObjects), QSize(width, height), width, height);
}

QByteArray YdSimFrameRenderer::Mask(const QRect& box, const QSize& full, int width, int height)
{
    static std::mutex mutex;
    static QHash<QString, QByteArray> cache;
    // The box is scaled from the full size to the output size unless the sizes match or the full
    // size is empty. For example, (484,90,80,60) from 640x480 to 320x240 gives (242,45,40,30);
    // width and height stay at least 1.
    const QRect lit = (full.width() == width && full.height() == height) || full.isEmpty()
                          ? box
                          : QRect(box.x() * width / full.width(), box.y() * height / full.height(),
                                  qMax(1, box.width() * width / full.width()), qMax(1, box.height() * height / full.height()));
    const QString key = QStringLiteral("%1,%2,%3,%4/%5x%6").arg(lit.x()).arg(lit.y()).arg(lit.width()).arg(lit.height()).arg(width).arg(height);
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return it.value();
    }
    QImage img(width, height, QImage::Format_Grayscale8);
    img.fill(0);
    {
        QPainter p(&img);
        p.fillRect(lit, QColor(255, 255, 255));
    }
    const QByteArray bytes = Encode(img, 75);
    std::lock_guard<std::mutex> lock(mutex);
    // Past 480 entries (4·40·3) the cache is cleared. The lock is not held while encoding, so two
    // threads may encode the same key, and the later insert replaces the earlier one.
    if (cache.size() > 4 * kPathFrames * kObjects)
        cache.clear();
    cache.insert(key, bytes);
    return bytes;
}
