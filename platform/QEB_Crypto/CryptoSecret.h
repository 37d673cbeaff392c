#pragma once

#include <QString>

// The per-user secret behind remembered passwords: 32 random bytes in a key file (0600) in
// the program-data folder (0700), created on first use.
class CryptoSecret
{
public:
    static constexpr int kSize = 32;
    static QString FilePath();
    // Reads (or creates) the secret into out; false when the file is unreadable or malformed.
    static bool Load(unsigned char out[kSize]);
};
