/*
 * Small helpers the operations share: recording an error on the session, reading bounded UTF-8
 * from caller buffers, and cutting UTF-8 at a byte limit without splitting a character.
 */
#include "YdSimOps.h"

#include <QtCore/QtGlobal>

#include "YdSimSession.h"

namespace YdSimOps {

bool Fail(YdSimSession& session, quint32 code, const QString& arg)
{
    session.SetError(int(code), YdSimError::Text(code, arg));
    return false;
}

bool FailText(YdSimSession& session, quint32 code, const QString& text)
{
    session.SetError(int(code), text);
    return false;
}

QString ReadText(const char* buffer, int maxBytes, int* byteLength)
{
    if (buffer == nullptr) {
        if (byteLength != nullptr)
            *byteLength = 0;
        return QString();
    }
    // qstrnlen stops at the first NUL or at maxBytes, so an unterminated buffer yields exactly
    // maxBytes bytes.
    const int n = int(qstrnlen(buffer, uint(maxBytes)));
    if (byteLength != nullptr)
        *byteLength = n;
    return QString::fromUtf8(buffer, n);
}

QByteArray CutUtf8(const QString& text, int maxBytes)
{
    QByteArray u = text.toUtf8();
    if (u.size() <= maxBytes)
        return u;
    int n = maxBytes;
    // Steps back over continuation bytes so the cut falls on a character start: "ab€" is 5 bytes,
    // and maxBytes 4 steps from index 4 to 2, keeping "ab".
    while (n > 0 && (uchar(u.at(n)) & 0xC0) == 0x80)
        --n;
    u.truncate(n);
    return u;
}

bool ReadSchemeName(YdSimSession& session, const char* buffer59, QString* name)
{
    int bytes = 0;
    const QString n = ReadText(buffer59, 59, &bytes);
    // Reading 59 bytes lets an unterminated full buffer show as 59 bytes, which the bytes > 58
    // test refuses.
    if (bytes == 0 || bytes > 58 || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return Fail(session, YdSimError::INVALID_PARAM, QStringLiteral("scheme name"));
    *name = n;
    return true;
}

QString ArgText(const char* text, int maxBytes) { return text == nullptr ? QStringLiteral("(null)") : ReadText(text, maxBytes); }

}
