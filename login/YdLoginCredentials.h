#pragma once

#include <QtCore/QString>

// What a login sends to the camera: the role name as user name and the password, plain for the
// administrator (the camera's protocol wants it so), enciphered for every other role. The
// buffers are wiped when the object goes.
class YdLoginCredentials
{
public:
    YdLoginCredentials(int role, const QString& password);
    ~YdLoginCredentials();
    YdLoginCredentials(const YdLoginCredentials&) = delete;
    YdLoginCredentials& operator=(const YdLoginCredentials&) = delete;

    const char* UserName() const { return m_user; }
    const char* Password() const { return m_password; }
    bool IsEncrypted() const { return m_encrypted; }

    enum { kUserSize = 16, kPlainSize = 16, kCipherSize = 33 };

private:
    char m_user[kUserSize];
    // Plain: 16 bytes, not necessarily terminated; cipher: 32 hex characters and a zero.
    char m_password[kCipherSize];
    bool m_encrypted = false;
};
