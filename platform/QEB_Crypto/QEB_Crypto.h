#pragma once

// Digest and cipher services for remembered passwords and camera strings.

#if defined(QEB_CRYPTO_LIBRARY)
#define QEB_CRYPTO_API __attribute__((visibility("default")))
#else
#define QEB_CRYPTO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* QEB_CRYPTO_HANDLE;

typedef struct QEB_CRYPTO_CIPHER_PARAM
{
    int nAlgorithm; // 1 AES-256-GCM (mode 1), 2 AES-256-ECB (mode 2)
    int nMode;
    int nEncrypt; // 1 encipher, 0 decipher
    unsigned char key[32];
    unsigned char iv[16];
} QEB_CRYPTO_CIPHER_PARAM;

#define QEB_CRYPTO_OK 0
#define QEB_CRYPTO_E_PARAM 0x90200001
#define QEB_CRYPTO_E_UNSUPPORTED 0x90200002
#define QEB_CRYPTO_E_BUFFER 0x90200003
#define QEB_CRYPTO_E_FAILED 0x90200004

#define QEB_CRYPTO_ENGINE_DEFAULT 1
#define QEB_CRYPTO_DIGEST_MD5 1
#define QEB_CRYPTO_DIGEST_SHA256 2

QEB_CRYPTO_API QEB_CRYPTO_HANDLE QEB_Crypto_CreateHandle(void);
// Engine 1: the default provider with the per-user secret (created on first use).
QEB_CRYPTO_API int QEB_Crypto_SetEngine(QEB_CRYPTO_HANDLE h, int engine);
// out receives 16 (MD5) or 32 (SHA-256) bytes.
QEB_CRYPTO_API int QEB_Crypto_Digest(QEB_CRYPTO_HANDLE h, int algorithm, const unsigned char* in,
                                     unsigned int inLen, unsigned char* out, unsigned int outCap);
// Algorithm 1 mode 1: {12-byte nonce, cipher text, 16-byte tag} under SHA-256(secret || key[0..15]).
// Algorithm 2 mode 2: AES-256-ECB without padding under key[0..31]; input a multiple of 16.
QEB_CRYPTO_API int QEB_Crypto_Cipher(QEB_CRYPTO_HANDLE h, const QEB_CRYPTO_CIPHER_PARAM* p,
                                     const unsigned char* in, unsigned int inLen, unsigned char* out,
                                     unsigned int outCap, unsigned int* outLen);
QEB_CRYPTO_API int QEB_Crypto_DestroyHandle(QEB_CRYPTO_HANDLE h);

#ifdef __cplusplus
}
#endif
