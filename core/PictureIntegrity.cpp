#include "PictureIntegrity.h"

#include "PictureSizeCheck.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {
quint8 At(const QByteArray& b, qint64 i) { return quint8(b.at(int(i))); }
quint32 BigEndian32(const QByteArray& b, qint64 i) { return qFromBigEndian<quint32>(b.constData() + i); }
quint16 BigEndian16(const QByteArray& b, qint64 i) { return qFromBigEndian<quint16>(b.constData() + i); }
qint32 LittleEndian32(const QByteArray& b, qint64 i) { return qFromLittleEndian<qint32>(b.constData() + i); }
quint16 LittleEndian16(const QByteArray& b, qint64 i) { return qFromLittleEndian<quint16>(b.constData() + i); }
} // namespace

PictureIntegrity::Verdict PictureIntegrity::Check(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return CheckJpeg(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return CheckPng(bytes);
    if (bytes.startsWith("BM"))
        return CheckBmp(bytes);
    return Whole;
}

QString PictureIntegrity::Reason(Verdict verdict)
{
    switch (verdict) {
    case CutOff:
        return QCoreApplication::translate("PictureIntegrity",
                                           "The picture is incomplete: the file ends before the picture does.");
    case Broken:
        return PictureSizeCheck::DamagedText();
    default:
        return QString();
    }
}

PictureIntegrity::Verdict PictureIntegrity::CheckJpeg(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    qint64 pos = 2;   // after the start marker
    while (pos < size) {
        if (At(bytes, pos) != 0xFF)
            return Broken;
        // fill bytes may pad any marker
        while (pos < size && At(bytes, pos) == 0xFF)
            ++pos;
        if (pos >= size)
            return CutOff;
        const quint8 marker = At(bytes, pos++);
        if (marker == 0xD9)
            return Whole;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // markers without a length
        if (marker == 0x00 || marker == 0xD8)
            return Broken;
        if (pos + 2 > size)
            return CutOff;
        const quint16 length = BigEndian16(bytes, pos);
        if (length < 2)
            return Broken;
        pos += length;
        if (pos > size)
            return CutOff;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data of a scan: an 0xFF in it is followed by 0x00 (a stuffed byte) or a
        // restart marker; anything else is the next marker.
        for (;;) {
            const int next = bytes.indexOf(char(0xFF), int(pos));
            if (next < 0 || next + 1 >= size)
                return CutOff;
            const quint8 after = At(bytes, next + 1);
            if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {
                pos = next + 2;
                continue;
            }
            pos = next;
            break;
        }
    }
    return CutOff;
}

PictureIntegrity::Verdict PictureIntegrity::CheckPng(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    qint64 pos = 8;   // after the signature
    while (pos + 8 <= size) {
        const quint32 length = BigEndian32(bytes, pos);
        if (length > 0x7FFFFFFFu)
            return Broken;
        const bool end = bytes.mid(int(pos + 4), 4) == "IEND";
        pos += 12 + qint64(length);   // length, type, data, check sum
        if (pos > size)
            return CutOff;
        if (end)
            return Whole;
    }
    return CutOff;
}

PictureIntegrity::Verdict PictureIntegrity::CheckBmp(const QByteArray& bytes)
{
    constexpr qint64 kHeaders = 14 + 16;   // file header and the fields read of the info header
    const qint64 size = bytes.size();
    if (size < kHeaders)
        return CutOff;
    const qint64 pixelsAt = qint64(quint32(LittleEndian32(bytes, 10)));
    const quint32 infoSize = quint32(LittleEndian32(bytes, 14));
    if (infoSize < 40)
        return Whole;   // the old core header: left to the decoder
    if (size < 14 + 40)
        return CutOff;
    const qint64 width = LittleEndian32(bytes, 18);
    const qint64 height = qAbs(qint64(LittleEndian32(bytes, 22)));   // negative: rows top-down
    const quint16 bitsPerPixel = LittleEndian16(bytes, 28);
    const quint32 compression = quint32(LittleEndian32(bytes, 30));
    // Run-length coded pictures have no fixed row size; plain rows and bit fields do.
    if (compression != 0 && compression != 3)
        return Whole;
    if (width <= 0 || bitsPerPixel == 0)
        return Broken;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (pixelsAt > size)
        return CutOff;
    // divided, not multiplied: a header may announce more rows than a 64-bit product holds
    return height > (size - pixelsAt) / rowBytes ? CutOff : Whole;
}
