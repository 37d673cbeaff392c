#pragma once

#include <QtCore/QString>

#include "YdSimExport.h"

// The role-password cipher the camera shares with the client: AES-256-ECB under the fixed
// shared key, text padded with spaces to whole blocks, lower-case hex.
class YDSIM_EXPORT YdSimCipher
{
public:
    static QString Encrypt(const QString& plain);
    static QString Decrypt(const QString& hex);
};
