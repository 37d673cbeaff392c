/*
 * Fetches a named image from the camera into one malloc'd buffer, which starts at 1024 bytes, is
 * allocated on first use and is kept between calls. Fetch checks that the name fits, calls the
 * device, and when the reported length exceeds the buffer, replaces the buffer with one of exactly
 * that length and asks again. Lengths above kMaxImageBytes are refused. The static helpers check
 * names for the camera and make file names for diagnostic copies.
 */
#include "ImgFetchBuffer.h"

#include <cstdlib>
#include <cstring>

#include "IYdDeviceControl.h"

ImgFetchBuffer::~ImgFetchBuffer()
{
    std::free(m_pBuffer);
}

bool ImgFetchBuffer::NameBuffer(const QString& name, char (&buf)[kNameBufferBytes])
{
    const QByteArray utf8 = name.toUtf8();
    // Zeroing before the check leaves even a rejected name's buffer terminated, and a name of the
    // full 128 bytes still keeps its last byte zero.
    std::memset(buf, 0, kNameBufferBytes);
    if (utf8.isEmpty() || utf8.size() > kNameBytes)
        return false;
    std::memcpy(buf, utf8.constData(), size_t(utf8.size()));
    return true;
}

bool ImgFetchBuffer::NameUtf8(const QString& name, QByteArray* utf8)
{
    *utf8 = name.toUtf8();
    return !utf8->isEmpty() && utf8->size() <= kNameBytes;
}

QString ImgFetchBuffer::SafeFileName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("unnamed_image");
    return safe;
}

bool ImgFetchBuffer::Call(IYdDeviceControl* device, bool bTest, const char* name)
{
    // Resetting the length first means a call that writes no length is read as zero bytes, not as
    // the previous image's length.
    m_nLength = 0;
    return bTest ? device->GetDeviceTestImg(name, m_pBuffer, m_nCapacity, &m_nLength)
                 : device->GetDeviceImg(name, m_pBuffer, m_nCapacity, &m_nLength);
}

bool ImgFetchBuffer::Fetch(IYdDeviceControl* device, bool bTest, const QString& name, QString* strError)
{
    strError->clear();
    if (device == nullptr)
        return false;
    char nameBuf[kNameBufferBytes];
    if (!NameBuffer(name, nameBuf)) {
        *strError = QStringLiteral("The file name length is too long.");
        return false;
    }
    if (m_pBuffer == nullptr && (m_pBuffer = static_cast<char*>(std::malloc(m_nCapacity))) == nullptr)
        return false;
    if (!Call(device, bTest, nameBuf)) {
        *strError = device->GetLastErrorText();
        return false;
    }
    // For example, with the buffer at 1024 and an image of 300000 bytes, the first call reports
    // 300000, so the buffer is replaced with one of 300000 bytes and the camera is asked again.
    if (m_nLength <= m_nCapacity)
        return true;
    // A length above the limit returns false with strError left empty and the old buffer kept.
    if (m_nLength > kMaxImageBytes)
        return false;
    std::free(m_pBuffer);
    m_nCapacity = m_nLength;
    m_pBuffer = static_cast<char*>(std::malloc(m_nCapacity));
    if (m_pBuffer == nullptr) {
        // Capacity is set to zero so that it never describes a buffer that does not exist.
        m_nCapacity = 0;
        return false;
    }
    if (!Call(device, bTest, nameBuf)) {
        *strError = device->GetLastErrorText();
        return false;
    }
    // a camera that reports more than it was given room for must not make us read past the end
    return m_nLength <= m_nCapacity;
}
