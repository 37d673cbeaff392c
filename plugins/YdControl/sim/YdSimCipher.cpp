/*
 * Enciphers and deciphers short text with AES-256 in ECB mode through OpenSSL's EVP interface,
 * under the shared key from YdSharedConstants. Encrypt pads the UTF-8 bytes with blanks to whole
 * 16-byte blocks and returns hex. Decrypt keeps only the hex digits, deciphers whole blocks and
 * strips the padding. Both go through Run, which returns an empty array on any failure, so an
 * empty result means nothing could be produced.
 */
#include "YdSimCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "YdSharedConstants.h"

namespace {
// One context per call: thread-safe.
QByteArray Run(const QByteArray& in, bool encrypt)
{
    QByteArray out;
    // OpenSSL padding is switched off below, so the input must already be whole blocks; empty or
    // ragged input returns empty without creating a context.
    if (in.isEmpty() || in.size() % 16 != 0)
        return out;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr)
        return out;
    // One spare block beyond the input gives EVP_CipherFinal_ex room to write; the array is cut
    // back to n1 + n2 at the end.
    out.resize(in.size() + 16);
    int n1 = 0, n2 = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(Yd::kStringCipherKey);
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
        && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                            reinterpret_cast<const unsigned char*>(in.constData()), in.size()) == 1
        && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        // The partly written output is wiped before it is dropped, so no half result stays in
        // freed memory.
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return QByteArray();
    }
    out.resize(n1 + n2);
    return out;
}
}

QString YdSimCipher::Encrypt(const QString& plain)
{
    QByteArray bytes = plain.toUtf8();
    // Adding 15 blanks and then cutting to a multiple of 16 rounds up to whole blocks: 5 bytes
    // become 20, then 16; 16 bytes become 31, then 16, so exact multiples get no extra block.
    // Empty text becomes 15 bytes, then 0, and Run returns empty.
    bytes.append(QByteArray(15, ' '));
    bytes.truncate(bytes.size() / 16 * 16);
    const QByteArray enc = Run(bytes, true);
    OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(enc.toHex());
}

QString YdSimCipher::Decrypt(const QString& hex)
{
    QByteArray digits;
    for (const QChar c : hex) {
        // Any character that is not a hex digit, such as a blank or separator, is skipped rather
        // than rejected.
        if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            digits.append(char(c.toLatin1()));
    }
    QByteArray bytes = QByteArray::fromHex(digits);
    // A trailing partial block is dropped, so Run sees only whole blocks.
    bytes.truncate(bytes.size() / 16 * 16);
    QByteArray plain = Run(bytes, false);
    // The text ends at the first NUL, if the deciphered bytes contain one.
    const int nul = plain.indexOf('\0');
    if (nul >= 0)
        plain.truncate(nul);
    // only the padding goes: blanks at the end (a leading blank belongs to the text)
    while (plain.endsWith(' '))
        plain.chop(1);
    const QString text = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return text;
}
