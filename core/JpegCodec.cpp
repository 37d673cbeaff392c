#include "JpegCodec.h"

#include "FrameBufferPool.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's own error handler ends the process: jump back instead.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
const J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
const J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

enum class Output { Native, Gray, HeaderOnly, Sampled };

// The smallest decoder scale 1/denom whose picture still covers the size.
unsigned ScaleDenom(const jpeg_decompress_struct& info, const QSize& fitInto)
{
    unsigned denom = 1;
    while (denom < 8 && info.image_width / (denom * 2) >= unsigned(fitInto.width())
           && info.image_height / (denom * 2) >= unsigned(fitInto.height()))
        denom *= 2;
    return denom;
}

// Rows of the decoder, each sampled into *out where it is the nearest row of some output row.
// Returns false when the decoded picture does not cover *out.
bool ReadSampled(jpeg_decompress_struct& info, bool gray, QImage* out)
{
    const int w = out->width(), h = out->height();
    const int sw = int(info.output_width), sh = int(info.output_height);
    if (sw < w || sh < h)
        return false;
    thread_local std::vector<uchar> rowBuffer;
    thread_local std::vector<int> columnTable;
    rowBuffer.resize(size_t(sw) * (gray ? 1 : 4));
    columnTable.resize(size_t(w));
    uchar* const line = rowBuffer.data();
    int* const columns = columnTable.data();
    for (int x = 0; x < w; ++x)
        columns[x] = int((qint64(2 * x + 1) * sw) / (2 * qint64(w)));
    auto sourceRow = [sh, h](int y) { return int((qint64(2 * y + 1) * sh) / (2 * qint64(h))); };
    uchar* const bits = out->bits();
    const qsizetype bytesPerLine = out->bytesPerLine();
    int y = 0;
    int wanted = sourceRow(0);
    while (y < h && int(info.output_scanline) < sh) {
        const int row = int(info.output_scanline);
        JSAMPROW target = line;
        jpeg_read_scanlines(&info, &target, 1);
        while (y < h && wanted == row) {
            QRgb* px = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            if (gray) {
                for (int x = 0; x < w; ++x) {
                    const uint v = line[columns[x]];
                    px[x] = 0xff000000u | (v << 16) | (v << 8) | v;
                }
            } else {
                const QRgb* in = reinterpret_cast<const QRgb*>(line);
                for (int x = 0; x < w; ++x)
                    px[x] = in[columns[x]] | 0xff000000u;
            }
            ++y;
            wanted = y < h ? sourceRow(y) : -1;
        }
    }
    return y == h;
}

// The decode itself. Everything libjpeg may jump out of lives in plain locals of this frame.
bool Run(const uchar* data, int length, Output mode, const QSize& fitInto, QImage* out, int* components,
         QSize* size = nullptr)
{
    if (data == nullptr || length <= 0)
        return false;
    jpeg_decompress_struct info;
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnError;
    error.base.output_message = OnMessage;
    QImage* volatile target = out;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (target != nullptr)
            *target = QImage();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<uchar*>(data), static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (components != nullptr)
        *components = info.num_components;
    if (size != nullptr)
        *size = QSize(int(info.image_width), int(info.image_height));
    if (mode == Output::HeaderOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    const bool gray = mode == Output::Gray || info.num_components == 1;
    if (!gray && info.num_components != 3) {
        // CMYK and the like: not a camera frame
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = gray ? JCS_GRAYSCALE : kRgb32Space;
    if (fitInto.isValid() && fitInto.width() > 0 && fitInto.height() > 0) {
        info.scale_num = 1;
        info.scale_denom = ScaleDenom(info, fitInto);
    }
    jpeg_start_decompress(&info);
    if (mode == Output::Sampled) {
        // *out is the caller's; rows after the last one sampled are never decoded.
        const bool ok = ReadSampled(info, gray, out);
        jpeg_destroy_decompress(&info);
        return ok;
    }
    // Decoded frames come and go hundreds of times a second: their memory is used again.
    *out = FrameBufferPool::Instance().Image(int(info.output_width), int(info.output_height),
                                             gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (out->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool JpegCodec::Decode(const uchar* data, int length, QImage* out, const QSize& fitInto)
{
    if (out == nullptr)
        return false;
    if (Run(data, length, Output::Native, fitInto, out, nullptr))
        return true;
    *out = QImage();
    return false;
}

bool JpegCodec::DecodeSampled(const uchar* data, int length, QImage* out)
{
    if (out == nullptr || out->isNull() || out->format() != QImage::Format_RGB32)
        return false;
    return Run(data, length, Output::Sampled, out->size(), out, nullptr);
}

bool JpegCodec::DecodeGray(const uchar* data, int length, QImage* out, const QSize& fitInto)
{
    if (out == nullptr)
        return false;
    if (Run(data, length, Output::Gray, fitInto, out, nullptr))
        return true;
    *out = QImage();
    return false;
}

int JpegCodec::Components(const uchar* data, int length)
{
    int components = 0;
    return Run(data, length, Output::HeaderOnly, QSize(), nullptr, &components) ? components : 0;
}

QSize JpegCodec::Size(const uchar* data, int length)
{
    QSize size;
    return Run(data, length, Output::HeaderOnly, QSize(), nullptr, nullptr, &size) ? size : QSize();
}

QByteArray JpegCodec::Encode(const QImage& image, int quality)
{
    if (image.isNull())
        return QByteArray();
    const bool gray = image.format() == QImage::Format_Grayscale8;
    const QImage source = gray || image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info;
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnError;
    error.base.output_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return QByteArray();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(source.width());
    info.image_height = JDIMENSION(source.height());
    info.input_components = gray ? 1 : 4;
    info.in_color_space = gray ? JCS_GRAYSCALE : kRgb32Space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, qBound(0, quality, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(source.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), int(size));
    std::free(buffer);
    return bytes;
}
