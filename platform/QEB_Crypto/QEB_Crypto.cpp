/*
 * A C interface over OpenSSL. Handles are kept in a global registry, and every call first checks
 * that its handle is registered. Digest hashes with MD5 or SHA-256. Cipher either applies raw
 * AES-256-ECB with the caller's 32-byte key, or, under the handle's lock, loads the per-user
 * secret on first use and seals or opens AES-256-GCM records keyed by SHA-256 of that secret and
 * 16 caller bytes. Each entry point turns any exception into an error code.
 */
#include "QEB_Crypto.h"

#include "CryptoSecret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

namespace {

// The GCM nonce length is set explicitly through SET_IVLEN. It also forms the first bytes of every
// sealed record.
constexpr unsigned kNonce = 12;
// The tag is appended after the cipher text, and decryption takes it from the last 16 bytes of the
// input.
constexpr unsigned kTag = 16;

// Per-handle state. The lock serialises GCM calls and destruction, and engine records whether
// secret holds a loaded key.
struct Handle
{
    std::mutex lock;
    // Stays false until CryptoSecret::Load succeeds, so a failed load is retried on the next GCM
    // call.
    bool engine = false;
    unsigned char secret[CryptoSecret::kSize] = {};
    ~Handle() { OPENSSL_cleanse(secret, sizeof secret); }
};

// Guards only the set of live handles, never a handle's contents.
std::mutex g_handlesLock;
std::set<Handle*> g_handles;

// The handle stays registered while in use: destroy waits for the handle's own lock.
bool known(Handle* h)
{
    std::lock_guard<std::mutex> l(g_handlesLock);
    return g_handles.count(h) != 0;
}

// Wipes a buffer when it goes out of scope.
struct Cleanse
{
    void* p;
    size_t n;
    ~Cleanse() { OPENSSL_cleanse(p, n); }
};

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Both callers hold h->lock, so at most one call per handle reads the key file at a time.
bool ensureEngine(Handle* h)
{
    if (h->engine)
        return true;
    h->engine = CryptoSecret::Load(h->secret);
    return h->engine;
}

// Builds 48 bytes (the 32-byte secret, then cameraKey[0..15]) and hashes them to the 32-byte AES
// key. Bytes 16..31 of p->key play no part, so keys differing only there open each other's
// records. Returns 0 on success, which lets callers write if (int rc = ...).
int deriveKey(const Handle* h, const unsigned char* cameraKey, unsigned char out[32])
{
    unsigned char material[CryptoSecret::kSize + 16];
    Cleanse wipe{material, sizeof material};
    std::memcpy(material, h->secret, CryptoSecret::kSize);
    std::memcpy(material + CryptoSecret::kSize, cameraKey, 16);
    unsigned int len = 0;
    if (EVP_Digest(material, sizeof material, out, &len, EVP_sha256(), nullptr) != 1 || len != 32)
        return QEB_CRYPTO_E_FAILED;
    return QEB_CRYPTO_OK;
}

int gcmEncrypt(Handle* h, const QEB_CRYPTO_CIPHER_PARAM* p, const unsigned char* in, unsigned inLen,
               unsigned char* out, unsigned outCap, unsigned* outLen)
{
    // Keeps 12 + inLen + 16 from wrapping and inLen castable to int: the largest accepted inLen,
    // 0x7FFFFFD4, gives a total of 0x7FFFFFF0.
    if (inLen > 0x7FFFFFF0u - kNonce - kTag)
        return QEB_CRYPTO_E_PARAM;
    // For example, 5 bytes of plain text need 12 + 5 + 16 = 33 bytes of out.
    if (outCap < kNonce + inLen + kTag)
        return QEB_CRYPTO_E_BUFFER;
    unsigned char key[32];
    Cleanse wipeKey{key, sizeof key};
    if (int rc = deriveKey(h, p->key, key))
        return rc;
    // A fresh nonce for each call, so sealing the same text twice gives different records.
    unsigned char nonce[kNonce];
    if (RAND_bytes(nonce, sizeof nonce) != 1)
        return QEB_CRYPTO_E_FAILED;
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    // The cipher is chosen without a key first so the 12-byte nonce length can be set before key
    // and nonce are given. Cipher text lands at out+12 and the tag directly after it. Empty input
    // skips Update.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, nonce) != 1
        || (inLen > 0 && EVP_EncryptUpdate(ctx.get(), out + kNonce, &len, in, static_cast<int>(inLen)) != 1)
        || EVP_EncryptFinal_ex(ctx.get(), out + kNonce + len, &fin) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out + kNonce + len + fin) != 1) {
        // Clears any partial cipher text written into out.
        OPENSSL_cleanse(out, outCap);
        return QEB_CRYPTO_E_FAILED;
    }
    // The nonce is stored only once sealing has fully succeeded.
    std::memcpy(out, nonce, kNonce);
    *outLen = kNonce + static_cast<unsigned>(len + fin) + kTag;
    return QEB_CRYPTO_OK;
}

int gcmDecrypt(Handle* h, const QEB_CRYPTO_CIPHER_PARAM* p, const unsigned char* in, unsigned inLen,
               unsigned char* out, unsigned outCap, unsigned* outLen)
{
    // Anything shorter than 28 bytes cannot hold both nonce and tag.
    if (inLen < kNonce + kTag)
        return QEB_CRYPTO_E_FAILED; // cannot be one of ours
    // For example, a 33-byte record opens to 5 bytes.
    const unsigned plainLen = inLen - kNonce - kTag;
    if (plainLen > outCap)
        return QEB_CRYPTO_E_BUFFER;
    unsigned char key[32];
    Cleanse wipeKey{key, sizeof key};
    if (int rc = deriveKey(h, p->key, key))
        return rc;
    // Plain text goes to a scratch buffer first: nothing reaches out unless the tag holds.
    std::unique_ptr<unsigned char[]> plain(new (std::nothrow) unsigned char[plainLen + 16]);
    if (!plain)
        return QEB_CRYPTO_E_FAILED;
    Cleanse wipePlain{plain.get(), plainLen + 16};
    unsigned char tag[kTag];
    // The nonce is read in place from the first 12 bytes of in, and only the tag is copied.
    std::memcpy(tag, in + inLen - kTag, kTag);
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    // The tag is set after Update and before Final. Final fails when the tag does not match,
    // leaving out untouched.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, in) != 1
        || (plainLen > 0
            && EVP_DecryptUpdate(ctx.get(), plain.get(), &len, in + kNonce, static_cast<int>(plainLen)) != 1)
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) != 1
        || EVP_DecryptFinal_ex(ctx.get(), plain.get() + len, &fin) != 1) {
        return QEB_CRYPTO_E_FAILED;
    }
    const unsigned total = static_cast<unsigned>(len + fin);
    if (total)
        std::memcpy(out, plain.get(), total);
    *outLen = total;
    return QEB_CRYPTO_OK;
}

// Uses all 32 bytes of p->key directly, with neither the secret nor the handle's lock. Padding is
// off, so output length equals input length.
int ecb(const QEB_CRYPTO_CIPHER_PARAM* p, const unsigned char* in, unsigned inLen, unsigned char* out,
        unsigned outCap, unsigned* outLen)
{
    if (inLen % 16 != 0 || inLen > 0x7FFFFFF0u)
        return QEB_CRYPTO_E_PARAM;
    if (outCap < inLen)
        return QEB_CRYPTO_E_BUFFER;
    // Zero input succeeds without creating a cipher context.
    if (inLen == 0) {
        *outLen = 0;
        return QEB_CRYPTO_OK;
    }
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, fin = 0;
    // A nonzero nEncrypt encrypts, and zero decrypts.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, p->key, nullptr, p->nEncrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), out, &len, in, static_cast<int>(inLen)) != 1
        || EVP_CipherFinal_ex(ctx.get(), out + len, &fin) != 1) {
        OPENSSL_cleanse(out, outCap);
        return QEB_CRYPTO_E_FAILED;
    }
    *outLen = static_cast<unsigned>(len + fin);
    return QEB_CRYPTO_OK;
}

} // namespace

extern "C" {

// Any exception, such as a failed allocation, yields nullptr.
QEB_CRYPTO_HANDLE QEB_Crypto_CreateHandle(void)
{
    try {
        Handle* h = new Handle;
        std::lock_guard<std::mutex> l(g_handlesLock);
        g_handles.insert(h);
        return h;
    } catch (...) {
        return nullptr;
    }
}

// Only the default engine is accepted. Clearing engine forces the key file to be read again, and a
// failure leaves the handle without a key.
int QEB_Crypto_SetEngine(QEB_CRYPTO_HANDLE handle, int engine)
{
    try {
        Handle* h = static_cast<Handle*>(handle);
        if (!h || !known(h))
            return QEB_CRYPTO_E_PARAM;
        if (engine != QEB_CRYPTO_ENGINE_DEFAULT)
            return QEB_CRYPTO_E_UNSUPPORTED;
        std::lock_guard<std::mutex> l(h->lock);
        h->engine = false;
        return ensureEngine(h) ? QEB_CRYPTO_OK : QEB_CRYPTO_E_FAILED;
    } catch (...) {
        return QEB_CRYPTO_E_FAILED;
    }
}

// Checks the handle but neither locks it nor touches its secret. outCap must reach the digest
// size: 16 for MD5, 32 for SHA-256.
int QEB_Crypto_Digest(QEB_CRYPTO_HANDLE handle, int algorithm, const unsigned char* in, unsigned int inLen,
                      unsigned char* out, unsigned int outCap)
{
    try {
        Handle* h = static_cast<Handle*>(handle);
        if (!h || !known(h) || (!in && inLen) || !out)
            return QEB_CRYPTO_E_PARAM;
        const EVP_MD* md = algorithm == QEB_CRYPTO_DIGEST_MD5      ? EVP_md5()
                           : algorithm == QEB_CRYPTO_DIGEST_SHA256 ? EVP_sha256()
                                                                   : nullptr;
        if (!md)
            return QEB_CRYPTO_E_UNSUPPORTED;
        if (outCap < static_cast<unsigned>(EVP_MD_get_size(md)))
            return QEB_CRYPTO_E_BUFFER;
        // Gives OpenSSL a non-null pointer when in is null and inLen is 0.
        static const unsigned char empty = 0;
        unsigned int len = 0;
        return EVP_Digest(in ? in : &empty, inLen, out, &len, md, nullptr) == 1 ? QEB_CRYPTO_OK
                                                                                  : QEB_CRYPTO_E_FAILED;
    } catch (...) {
        return QEB_CRYPTO_E_FAILED;
    }
}

// *outLen is zeroed before dispatch, so every failure reports 0. ECB is dispatched before the
// engine check and works without the secret. A secret that cannot be loaded reports UNSUPPORTED.
int QEB_Crypto_Cipher(QEB_CRYPTO_HANDLE handle, const QEB_CRYPTO_CIPHER_PARAM* p, const unsigned char* in,
                      unsigned int inLen, unsigned char* out, unsigned int outCap, unsigned int* outLen)
{
    try {
        Handle* h = static_cast<Handle*>(handle);
        if (!h || !known(h) || !p || (!in && inLen) || !out || !outLen)
            return QEB_CRYPTO_E_PARAM;
        static const unsigned char empty[1] = {0};
        if (!in)
            in = empty;
        *outLen = 0;
        if (p->nAlgorithm == 2 && p->nMode == 2)
            return ecb(p, in, inLen, out, outCap, outLen);
        if (p->nAlgorithm != 1 || p->nMode != 1)
            return QEB_CRYPTO_E_UNSUPPORTED;
        std::lock_guard<std::mutex> l(h->lock);
        if (!ensureEngine(h))
            return QEB_CRYPTO_E_UNSUPPORTED;
        return p->nEncrypt ? gcmEncrypt(h, p, in, inLen, out, outCap, outLen)
                           : gcmDecrypt(h, p, in, inLen, out, outCap, outLen);
    } catch (...) {
        return QEB_CRYPTO_E_FAILED;
    }
}

// Erasing from the registry first makes later calls fail known(). Taking and releasing h->lock
// then waits for a GCM call already holding it. A null or already destroyed handle gives PARAM.
int QEB_Crypto_DestroyHandle(QEB_CRYPTO_HANDLE handle)
{
    try {
        Handle* h = static_cast<Handle*>(handle);
        {
            std::lock_guard<std::mutex> l(g_handlesLock);
            if (!h || g_handles.erase(h) == 0)
                return QEB_CRYPTO_E_PARAM;
        }
        {
            std::lock_guard<std::mutex> wait(h->lock); // let a running call finish
        }
        delete h;
        return QEB_CRYPTO_OK;
    } catch (...) {
        return QEB_CRYPTO_E_FAILED;
    }
}

} // extern "C"
