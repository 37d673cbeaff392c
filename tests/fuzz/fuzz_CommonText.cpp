// The common tools' text helpers (fixed-size buffers, cuts by encoded length, codecs) and their
// IPv4 and MAC texts.
#include "FuzzEnv.h"
#include "ZRNInterface.h"

#include <QRegularExpression>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init();
    return 0;
}

namespace {
const char* const kCodecs[] = {"UTF-8", "GBK", "ISO-8859-1", "UTF-16", "no-such-codec"};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Buffers(const QString& text, int size, const char* codec)
{
    QByteArray buf(size + 8, '\x5a');
    const int n = ZRNInterface::string2Char(text, buf.data(), size, codec);
    Check(n >= 0 && n <= size - 1);
    for (int i = n; i < size; ++i)
        Check(buf.at(i) == '\0');
    for (int i = size; i < buf.size(); ++i)
        Check(buf.at(i) == '\x5a'); // nothing past the buffer
    // A text that fits comes back whole (UTF-8 texts that survive their own round trip).
    const QString back = ZRNInterface::char2QString(buf.constData(), size, codec);
    if (qstrcmp(codec, "UTF-8") == 0 && !text.contains(QChar(0)) && QString::fromUtf8(text.toUtf8()) == text)
        Check(ZRNInterface::fitsInBuffer(text, size, codec) == (back == text));
    ZRNInterface::uchar2QString(reinterpret_cast<const unsigned char*>(buf.constData()), size, codec);
    ZRNInterface::uchar2QStringLocale(reinterpret_cast<const unsigned char*>(buf.constData()), size);
}

// The address text as the check understood it: leading zeros and one final line feed are the
// check's known leniencies, anything else must be the canonical dotted quad.
QString Canonical(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList parts = text.split(QLatin1Char('.'));
    for (QString& p : parts) {
        while (p.size() > 1 && p.startsWith(QLatin1Char('0')))
            p.remove(0, 1);
    }
    return parts.join(QLatin1Char('.'));
}

void Addresses(const QString& text, quint32 number)
{
    Check(ZRNInterface::strIP2IntIP(ZRNInterface::numIP2StrIP(number)) == number);
    ZRNInterface::CheckSubnetMask(text);
    if (ZRNInterface::CheckIpAble(text))
        Check(ZRNInterface::numIP2StrIP(ZRNInterface::strIP2IntIP(text)) == Canonical(text));
    if (ZRNInterface::CheckSubnetMask(text))
        Check(ZRNInterface::numIP2StrIP(ZRNInterface::strIP2IntIP(text)) == Canonical(text));
    static const QRegularExpression mac(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    Check(mac.match(ZRNInterface::int2StringMacAddress(number >> 7, number * 2654435761u)).hasMatch());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 4096)
        return 0;
    const int size8 = data[0] % 70 + 1;
    const char* codec = kCodecs[data[1] % (sizeof kCodecs / sizeof kCodecs[0])];
    quint32 number;
    std::memcpy(&number, data + 1, sizeof number);
    const QByteArray raw(reinterpret_cast<const char*>(data + 5), int(size - 5));
    const QString text = (data[0] & 0x80) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);

    Buffers(text, size8, codec);
    const int max = int(data[1]) - 8;
    const QString cut = ZRNInterface::cutString(text, max, codec);
    Check(max > 0 || cut.isEmpty());
    Addresses(text, number);
    return 0;
}
