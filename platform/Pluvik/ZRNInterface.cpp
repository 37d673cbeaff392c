/*
 * Implements the shared helpers. Folders and program identity come from platform helpers and build
 * macros. The language is cached in a mutex-guarded string backed by a registry value. Text moves
 * between QString and fixed C buffers through encodeCut, which trims encoded bytes to a limit
 * without splitting a character. IPv4 texts go through one strict parser that both checks and
 * converts, and a startup function makes UTF-8 the locale codec for the whole process.
 */
#include "ZRNInterface.h"

#include "FileDialogFolder.h"
#include "Paths.h"
#include "Registry.h"
#include "SysPortTest.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextCodec>

#include <cstring>

#ifndef QXK_SOFTWARE_VERSION
// Defaults for when the build does not define these.
#define QXK_SOFTWARE_VERSION "7.2.4"
#endif
#ifndef QXK_BUILD_NUMBER
#define QXK_BUILD_NUMBER 0
#endif
// Two levels so that a macro argument is expanded before it is turned into a string.
#define QXK_STR2(x) #x
#define QXK_STR(x) QXK_STR2(x)

namespace {

// Every "local 8-bit" text of the program is UTF-8, whatever the C locale says.
void useUtf8AsLocalCodec()
{
    if (QTextCodec* utf8 = QTextCodec::codecForName("UTF-8"))
        QTextCodec::setCodecForLocale(utf8);
}

QTextCodec* codecOrUtf8(const char* name)
{
    // A null or empty name, or one Qt does not know, falls back to UTF-8.
    QTextCodec* c = name && *name ? QTextCodec::codecForName(name) : nullptr;
    return c ? c : QTextCodec::codecForName("UTF-8");
}

bool isUtf8(QTextCodec* c)
{
    return c->mibEnum() == 106;
}

// Encoded text of at most maxBytes, never ending inside a character.
QByteArray encodeCut(const QString& text, int maxBytes, const char* codecName, bool* cut = nullptr)
{
    if (cut)
        *cut = false;
    // When nothing fits, the result is empty, and it is reported as cut only if there was text to
    // drop.
    if (maxBytes <= 0) {
        if (cut)
            *cut = !text.isEmpty();
        return {};
    }
    QTextCodec* codec = codecOrUtf8(codecName);
    if (isUtf8(codec)) {
        QByteArray all = text.toUtf8();
        if (all.size() <= maxBytes)
            return all;
        if (cut)
            *cut = true;
        int end = maxBytes;
        // Steps back over UTF-8 continuation bytes so the cut falls at the start of a character:
        // "aé" is 61 C3 A9, and with maxBytes 2, end moves to 1, keeping only "a".
        while (end > 0 && (static_cast<unsigned char>(all[end]) & 0xC0) == 0x80)
            --end;
        all.truncate(end);
        return all;
    }
    QByteArray all = codec->fromUnicode(text);
    if (all.size() <= maxBytes)
        return all;
    if (cut)
        *cut = true;
    // Other codecs: add whole code points while they fit.
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is encoded as one code point, so its two halves are never split.
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QByteArray one = codec->fromUnicode(text.mid(i, len));
        // Stops at the first code point that would overflow, even if a later, shorter one would
        // fit.
        if (out.size() + one.size() > maxBytes)
            break;
        out += one;
        i += len;
    }
    return out;
}

int writeBuffer(const QString& text, char* buf, int size, const char* codec)
{
    if (!buf || size < 1)
        return -1;
    std::memset(buf, 0, static_cast<size_t>(size));
    const QByteArray bytes = encodeCut(text, size - 1, codec);
    std::memcpy(buf, bytes.constData(), static_cast<size_t>(bytes.size()));
    return bytes.size();
}

int boundedLength(const char* bytes, int len)
{
    if (len < 0)
        return static_cast<int>(std::strlen(bytes));
    const void* nul = std::memchr(bytes, 0, static_cast<size_t>(len));
    return nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : len;
}

// Four decimal fields of 1-3 ASCII digits, each 0-255, and nothing after them (a "$" would let a
// final line feed through); the value in host order.
bool parseQuad(const QString& text, quint32* value)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    quint32 v = 0;
    for (int i = 1; i <= 4; ++i) {
        // Three digits can still exceed 255, e.g. 300, which is rejected here; leading zeros read
        // as decimal, so 010 is 10.
        const int octet = m.captured(i).toInt();
        if (octet > 255)
            return false;
        v = (v << 8) | static_cast<quint32>(octet);
    }
    if (value)
        *value = v;
    return true;
}

QMutex g_langLock;
QString g_language;

QString languageFromRegistry()
{
    const QString v = SysPort::Registry::Value(SysPort::kUninstallKey, QStringLiteral("Language")).toString();
    // Any stored text other than Chinese, including none, means English.
    return v == QLatin1String("Chinese") ? QStringLiteral("CH") : QStringLiteral("ENG");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useUtf8AsLocalCodec)

namespace ZRNInterface {

QString userDataPath()
{
    return SysPort::Paths::UserDataRoot();
}

QString programDataPath()
{
    return SysPort::Paths::ProgramDataRoot();
}

QString appName()
{
    return QStringLiteral("QX-Kavrin");
}

QString softwareVersion()
{
    return QStringLiteral("V" QXK_SOFTWARE_VERSION);
}

QString curExeVersion()
{
    return softwareVersion() + QStringLiteral("." QXK_STR(QXK_BUILD_NUMBER));
}

QString language(bool refresh)
{
    QMutexLocker l(&g_langLock);
    // Read from the registry once, then served from the cache until a refresh is asked for.
    if (refresh || g_language.isEmpty())
        g_language = languageFromRegistry();
    return g_language;
}

bool setLanguage(const QString& lang)
{
    if (lang != QLatin1String("CH") && lang != QLatin1String("ENG"))
        return false;
    QMutexLocker l(&g_langLock);
    // The cache changes before the registry write, so a failed write still switches the language
    // for this process.
    g_language = lang;
    return SysPort::Registry::SetValue(SysPort::kUninstallKey, QStringLiteral("Language"),
                                       lang == QLatin1String("CH") ? QStringLiteral("Chinese")
                                                                   : QStringLiteral("English"));
}

int string2Char(const QString& text, char* buf, int size, const char* codec)
{
    return writeBuffer(text, buf, size, codec);
}

int string2Uchar(const QString& text, unsigned char* buf, int size, const char* codec)
{
    return writeBuffer(text, reinterpret_cast<char*>(buf), size, codec);
}

bool fitsInBuffer(const QString& text, int size, const char* codec)
{
    if (size < 1)
        return false;
    bool cut = false;
    // One byte is kept back for the terminator, as string2Char does.
    encodeCut(text, size - 1, codec, &cut);
    return !cut;
}

QString uchar2QString(const unsigned char* bytes, int len, const char* codec)
{
    return char2QString(reinterpret_cast<const char*>(bytes), len, codec);
}

QString uchar2QStringLocale(const unsigned char* bytes, int len)
{
    if (!bytes)
        return {};
    const char* p = reinterpret_cast<const char*>(bytes);
    return QString::fromLocal8Bit(p, boundedLength(p, len));
}

QString char2QString(const char* text, int len, const char* codec)
{
    if (!text)
        return {};
    return codecOrUtf8(codec)->toUnicode(text, boundedLength(text, len));
}

QString cutString(const QString& text, int max, const char* codec)
{
    return codecOrUtf8(codec)->toUnicode(encodeCut(text, max, codec));
}

bool CheckIpAble(const QString& ip)
{
    quint32 v = 0;
    if (!parseQuad(ip, &v))
        return false;
    const quint32 first = v >> 24;
    return first != 0 && first < 224;
}

bool CheckSubnetMask(const QString& mask)
{
    quint32 v = 0;
    if (!parseQuad(mask, &v))
        return false;
    const quint32 inv = ~v;
    return (inv & (inv + 1)) == 0;
}

QString numIP2StrIP(quint32 hostOrder)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(hostOrder >> 24)
        .arg((hostOrder >> 16) & 0xFF)
        .arg((hostOrder >> 8) & 0xFF)
        .arg(hostOrder & 0xFF);
}

quint32 strIP2IntIP(const QString& ip)
{
    quint32 v = 0;
    // Text that does not parse gives 0, the same value as 0.0.0.0.
    return parseQuad(ip, &v) ? v : 0;
}

QString int2StringMacAddress(quint32 high, quint32 low)
{
    // high supplies the first two bytes and low the last four: 0x0011 and 0x22334455 give
    // 00:11:22:33:44:55.
    const quint32 bytes[6] = {(high >> 8) & 0xFF, high & 0xFF, (low >> 24) & 0xFF,
                              (low >> 16) & 0xFF, (low >> 8) & 0xFF, low & 0xFF};
    QString out;
    for (int i = 0; i < 6; ++i) {
        if (i)
            out += ':';
        out += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // The start folder comes from the helper given dir; the chosen path, empty on cancel, is
    // handed back to it afterwards.
    const QString start = SysPort::FileDialogFolder::Start(dir);
    QString path;
    // With test hooks on, no dialog opens: the start folder is recorded and the next queued answer
    // is returned.
    if (SysPort::Test::IsEnabled()) {
        SysPort::Test::RecordFileDialogFolder(start);
        path = SysPort::Test::TakeFileAnswer();
    } else {
        path = QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter, options);
    }
    SysPort::FileDialogFolder::Remember(path);
    return path;
}

} // namespace ZRNInterface
