#pragma once

#include <QByteArray>
#include <QString>

class IYdDeviceControl;

// Fetches image bytes from the camera into one buffer that grows to the largest image met and is
// reused. Shared by the image pages' workers and the test-image workers of the image view.
class ImgFetchBuffer
{
public:
    // Longest name in UTF-8 bytes; buffers hold one byte more, always zero.
    enum { kNameBytes = 128, kNameBufferBytes = kNameBytes + 1 };
    static constexpr quint32 kMaxImageBytes = 256u * 1024u * 1024u;

    ImgFetchBuffer() = default;
    ~ImgFetchBuffer();
    ImgFetchBuffer(const ImgFetchBuffer&) = delete;
    ImgFetchBuffer& operator=(const ImgFetchBuffer&) = delete;

    // bTest picks the test-image call. False with strError set to the camera's text (or empty).
    bool Fetch(IYdDeviceControl* device, bool bTest, const QString& name, QString* strError);
    const char* Data() const { return m_pBuffer; }
    quint32 Length() const { return m_nLength; }
    quint32 Capacity() const { return m_nCapacity; }

    // The name as the zero-filled UTF-8 buffer the camera reads up to its terminator, which a
    // name of the full 128 bytes still has; false when the name does not fit (a cut name could
    // name another image).
    static bool NameBuffer(const QString& name, char (&buf)[kNameBufferBytes]);
    // The same check for callers that pass the name as a zero-terminated UTF-8 text.
    static bool NameUtf8(const QString& name, QByteArray* utf8);
    // One safe path component for diagnostic copies: separators, forbidden and control
    // characters become "_"; "", "." and ".." become a fixed name.
    static QString SafeFileName(const QString& name);

private:
    bool Call(IYdDeviceControl* device, bool bTest, const char* name);

    char* m_pBuffer = nullptr;
    quint32 m_nCapacity = 1024;
    quint32 m_nLength = 0;
};
