#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// JPEG straight through libjpeg: colour frames come out as 32-bit pixels in one pass (no 24-bit
// stage to widen afterwards), grey ones as 8-bit. Used on the frame path, where a frame is
// decoded many times a second; a damaged picture is a false return, never an exit.
class JpegCodec
{
public:
    // fitInto: when valid, the decoder may shrink by 1/2, 1/4 or 1/8 while the result still
    // covers that size (the picture of a small cell needs no full-size decode).
    static bool Decode(const uchar* data, int length, QImage* out, const QSize& fitInto = QSize());
    // Straight to the size of *out (RGB32, made by the caller, not larger than the picture): the
    // decoder shrinks by 1/2, 1/4 or 1/8 while its rows still cover that size, and each pixel
    // of *out takes the nearest decoded one, column (2x + 1) * decoded width / (2 * out width)
    // and likewise the row: what a scaled draw without smoothing shows, without a full-size
    // picture in between.
    static bool DecodeSampled(const uchar* data, int length, QImage* out);
    // Grey pixels of any JPEG (the luminance of a colour one); fitInto as for Decode.
    static bool DecodeGray(const uchar* data, int length, QImage* out, const QSize& fitInto = QSize());
    // As DecodeGray, but only the part that may hold pixels above `threshold` is decoded: of a
    // grey picture, the compressed 8 x 8 blocks are read first, and the box round those that
    // are not plainly darker (one value throughout, well below the threshold) is decoded, the
    // same pixels a whole decode gives there. *out is that box (empty when no block may be
    // lit), *origin its place in a picture of *size. A colour or progressive picture is
    // decoded whole. For masks: mostly dark, their decode is mostly blocks of nothing.
    static bool DecodeGrayAbove(const uchar* data, int length, int threshold, QImage* out, QPoint* origin,
                                QSize* size, const QSize& fitInto = QSize());
    // Components of the picture (1 grey, 3 colour), 0 when the header does not read.
    static int Components(const uchar* data, int length);
    // Size of the picture from its header; invalid when the header does not read.
    static QSize Size(const uchar* data, int length);
    static QByteArray Encode(const QImage& image, int quality = 80);
};
