#pragma once

#include <QByteArray>
#include <QtEndian>

#include "Crc32Update.h"

// A real PNG of any size that takes little room: one bit per pixel, every pixel black, the rows
// deflated to next to nothing (30000 x 30000 pixels are about 110 KB). Without pixels the pixel
// chunk is empty: the header is all a size check reads.
inline QByteArray LargePng(int width, int height, bool withPixels = true)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray typed = QByteArray(type, 4) + data;
        out += typed;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(~Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(typed.constData()), typed.size()),
                              crc.data());
        return out + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 1;   // bit depth; colour type 0 (grey), no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    QByteArray pixels;
    if (withPixels) {
        const QByteArray rows(height * (1 + (width + 7) / 8), '\0');   // filter byte 0 and black pixels
        pixels = qCompress(rows, 9).mid(4);                             // the zlib stream without Qt's length
    }
    // The decoder reads the header up to the first pixel chunk, empty or not.
    png += chunk("IDAT", pixels);
    png += chunk("IEND", QByteArray());
    return png;
}
