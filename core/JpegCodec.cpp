#include "JpegCodec.h"

#include "FrameBufferPool.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

enum class Output { Native, Gray, HeaderOnly, Sampled, GrayBox };

// The smallest decoder scale 1/denom whose picture still covers the size.
unsigned ScaleDenom(const jpeg_decompress_struct& info, const QSize& fitInto)
{
    unsigned denom = 1;
    while (denom < 8 && info.image_width / (denom * 2) >= unsigned(fitInto.width())
           && info.image_height / (denom * 2) >= unsigned(fitInto.height()))
        denom *= 2;
    return denom;
}

// One row of 32-bit pixels, each output pixel taken from its column. Four at a time, loads
// ahead of stores: a plain loop is twice as slow, the stores waiting on each load.
void SampleRow(const QRgb* __restrict in, QRgb* __restrict out, const int* __restrict columns, int w)
{
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const QRgb a = in[columns[x]], b = in[columns[x + 1]], c = in[columns[x + 2]], d = in[columns[x + 3]];
        out[x] = a | 0xff000000u;
        out[x + 1] = b | 0xff000000u;
        out[x + 2] = c | 0xff000000u;
        out[x + 3] = d | 0xff000000u;
    }
    for (; x < w; ++x)
        out[x] = in[columns[x]] | 0xff000000u;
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
                SampleRow(reinterpret_cast<const QRgb*>(line), px, columns, w);
            }
            ++y;
            wanted = y < h ? sourceRow(y) : -1;
        }
    }
    return y == h;
}

// Of a single-scan grey picture, the box (in blocks) round every block that may hold a pixel
// above the threshold: all but those whose coefficients say they are one value throughout,
// at least 8 below it (the margin covers any rounding of the inverse transform). False when
// the picture is not of that kind or does not read; an empty box when every block is dark.
bool FindBlocksAbove(const uchar* data, int length, int threshold, QRect* blocks)
{
    jpeg_decompress_struct info;
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnError;
    error.base.output_message = OnMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<uchar*>(data), static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.num_components != 1 || info.progressive_mode) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&info);
    jpeg_component_info* component = &info.comp_info[0];
    if (coefficients == nullptr || component->quant_table == nullptr) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A block of one value v has only its first coefficient, dc = (v - 128) * 8 / q0.
    const long darkBelow = long(threshold - 8 - 128) * 8;
    const long q0 = component->quant_table->quantval[0];
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (JDIMENSION by = 0; by < component->height_in_blocks; ++by) {
        JBLOCKARRAY rows = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), coefficients[0], by, 1, FALSE);
        JBLOCKROW row = rows[0];
        for (JDIMENSION bx = 0; bx < component->width_in_blocks; ++bx) {
            const JCOEF* k = row[bx];
            // any coefficient but the first set: a block of more than one value
            quint64 words[DCTSIZE2 * sizeof(JCOEF) / 8];
            std::memcpy(words, k, sizeof words);
            quint64 rest = words[0] & ~quint64(0xffff);
            for (size_t i = 1; i < sizeof words / 8; ++i)
                rest |= words[i];
            if (rest == 0 && long(k[0]) * q0 <= darkBelow)
                continue;
            left = qMin(left, int(bx));
            right = qMax(right, int(bx));
            top = qMin(top, int(by));
            bottom = qMax(bottom, int(by));
        }
    }
    jpeg_destroy_decompress(&info);
    *blocks = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// The decode itself. Everything libjpeg may jump out of lives in plain locals of this frame.
// GrayBox: only the rows and columns of *box (in blocks) are decoded into *out; on return *box
// is the part decoded in pixels of the (scaled) picture.
bool Run(const uchar* data, int length, Output mode, const QSize& fitInto, QImage* out, int* components,
         QSize* size = nullptr, QRect* box = nullptr)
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
    const bool gray = mode == Output::Gray || mode == Output::GrayBox || info.num_components == 1;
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
    if (size != nullptr)
        *size = QSize(int(info.output_width), int(info.output_height));
    if (mode == Output::GrayBox) {
        // A block is 8 / denominator pixels of the scaled picture.
        const int block = int(8 / qMax(1u, info.scale_denom));
        const QRect wanted(box->left() * block, box->top() * block, box->width() * block, box->height() * block);
        const QRect part = wanted.intersected(QRect(0, 0, int(info.output_width), int(info.output_height)));
        *box = part;
        if (part.isEmpty()) {
            jpeg_destroy_decompress(&info);
            *out = QImage();
            return true;
        }
        JDIMENSION x = JDIMENSION(part.left()), w = JDIMENSION(part.width());
        jpeg_crop_scanline(&info, &x, &w);
        // rounded to whole blocks already; the decoder may still start further left
        const int shift = part.left() - int(x);
        *out = FrameBufferPool::Instance().Image(part.width(), part.height(), QImage::Format_Grayscale8);
        if (out->isNull() || shift < 0 || int(w) < shift + part.width()) {
            jpeg_destroy_decompress(&info);
            *out = QImage();
            return false;
        }
        if (part.top() > 0 && jpeg_skip_scanlines(&info, JDIMENSION(part.top())) != JDIMENSION(part.top())) {
            jpeg_destroy_decompress(&info);
            *out = QImage();
            return false;
        }
        thread_local std::vector<uchar> rowBuffer;
        rowBuffer.resize(w);
        while (int(info.output_scanline) <= part.bottom()) {
            const int y = int(info.output_scanline) - part.top();
            JSAMPROW row = rowBuffer.data();
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                break;
            std::memcpy(out->scanLine(y), rowBuffer.data() + shift, size_t(part.width()));
        }
        const bool complete = int(info.output_scanline) > part.bottom();
        // the rows below are not needed: no finish, which would want them read
        jpeg_destroy_decompress(&info);
        if (!complete)
            *out = QImage();
        return complete;
    }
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

bool JpegCodec::DecodeGrayAbove(const uchar* data, int length, int threshold, QImage* out, QPoint* origin, QSize* size,
                                const QSize& fitInto)
{
    if (out == nullptr || origin == nullptr || size == nullptr)
        return false;
    *origin = QPoint();
    QRect box;
    if (!FindBlocksAbove(data, length, threshold, &box)) {
        if (!DecodeGray(data, length, out, fitInto)) {
            *size = QSize();
            return false;
        }
        *size = out->size();
        return true;
    }
    if (box.isEmpty()) {
        // nothing to decode: only the picture's size is wanted
        *out = QImage();
        QRect none(0, 0, 0, 0);
        if (!Run(data, length, Output::GrayBox, fitInto, out, nullptr, size, &none)) {
            *size = QSize();
            return false;
        }
        return true;
    }
    if (!Run(data, length, Output::GrayBox, fitInto, out, nullptr, size, &box)) {
        *out = QImage();
        *size = QSize();
        return false;
    }
    *origin = box.topLeft();
    return true;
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
