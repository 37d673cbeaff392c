/*
 * Turns a role and a typed password into the fixed byte buffers a login sends: the role's name as
 * the user, and either the plain password for Admin or the EncryptString output. The QByteArray
 * copies are wiped once copied.
 */
#include "YdLoginCredentials.h"

#include <cstring>

#include "YdUtilInteface.h"

namespace {
// Writes through a volatile pointer, so the zeroing is not dropped as a dead store.
void Wipe(char* buffer, size_t size)
{
    volatile char* p = buffer;
    while (size--)
        *p++ = 0;
}
}

YdLoginCredentials::YdLoginCredentials(int role, const QString& password)
{
    std::memset(m_user, 0, sizeof m_user);
    std::memset(m_password, 0, sizeof m_password);
    const QByteArray user = YdUtilInteface::GetRoleName(role).toUtf8();
    // Truncated to 16 bytes; a name of exactly 16 bytes leaves no terminating zero.
    std::memcpy(m_user, user.constData(), size_t(qMin(user.size(), int(kUserSize))));

    // Six bytes compared: "Admin" and its terminating zero.
    if (std::memcmp(m_user, "Admin", 6) == 0) {
        QByteArray plain = password.toUtf8();
        std::memcpy(m_password, plain.constData(), size_t(qMin(plain.size(), int(kPlainSize))));
        Wipe(plain.data(), size_t(plain.size()));
        m_encrypted = false;
    } else {
        QByteArray hex = YdUtilInteface::EncryptString(password).toUtf8();
        std::memcpy(m_password, hex.constData(), size_t(qMin(hex.size(), int(kCipherSize) - 1)));
        Wipe(hex.data(), size_t(hex.size()));
        m_encrypted = true;
    }
}

YdLoginCredentials::~YdLoginCredentials()
{
    Wipe(m_password, sizeof m_password);
}
