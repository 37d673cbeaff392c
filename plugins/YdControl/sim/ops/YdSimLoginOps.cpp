/*
 * Carries out login, logout, role queries, IP changes and key-file password reset for one session
 * against its bound camera. Login checks the camera's state and the role's password under the
 * camera mutex, may make the session the camera's edit owner, and then records the role in the
 * session and activates its dispatcher; EndSession undoes this. IP changes first pass
 * CheckIpChangeAllowed, then write the camera's address fields under the lock, and end in
 * ApplyIpChange. Password texts read from callers are wiped with OPENSSL_cleanse once used.
 */
#include "YdSimLoginOps.h"

#include "OwnFile.h"

#include <QtCore/QFile>
#include <openssl/crypto.h>

#include "YdSimCamera.h"
#include "YdSimCipher.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

YdSimLoginOps::YdSimLoginOps(YdSimSession& session) : m_session(session) {}

bool YdSimLoginOps::Login(const char* userName16, const char* password, bool encrypted)
{
    const QString user = YdSimOps::ReadText(userName16, 16);
    // Admin passwords may fill all 16 bytes without a NUL; cipher texts are 32 or 64 hex digits.
    QString given = YdSimOps::ReadText(password, encrypted ? 129 : 16);
    auto cam = m_session.Camera();
    // RoleOf gives 0 for an unknown user name, which is reported as a wrong password rather than
    // as a separate error.
    const int role = YdSimSession::RoleOf(user);
    QString plain;
    quint32 error = 0;
    bool takesEdit = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        const int state = YdSimWorld::Instance().StateOf(*cam);
        // Availability is checked before credentials: an unreachable or already held camera fails
        // before any password is compared.
        if (state == QEB_DEV_STATE_UNREACHABLE)
            error = YdSimError::OFFLINE;
        else if (state == QEB_DEV_STATE_BLOCKED || state == QEB_DEV_STATE_CONNECTED)
            error = YdSimError::IN_USE;
        else if (role == 0)
            error = YdSimError::WRONG_PASSWORD;
        else if (role == 1) {
            // Role 1 accepts only the plain password, compared exactly.
            if (encrypted || given != cam->rolePassword[1])
                error = YdSimError::WRONG_PASSWORD;
        } else {
            // Other roles accept only the cipher text, matched without regard to case against the
            // encryption of the stored password, so hex digits in either case pass.
            if (!encrypted || given.compare(YdSimCipher::Encrypt(cam->rolePassword[role]), Qt::CaseInsensitive) != 0)
                error = YdSimError::WRONG_PASSWORD;
        }
        // A correct password for a disabled role still fails.
        if (error == 0 && !cam->roleEnabled[role])
            error = YdSimError::ROLE_DISABLED;
        if (error == 0) {
            plain = cam->rolePassword[role];
            // The first Admin or Technician session holds the edit session.
            if ((role == 1 || role == 2) && cam->editOwner == 0 && !cam->foreign) {
                cam->editOwner = m_session.id;
                takesEdit = true;
            }
        }
    }
    // The given text is wiped after the lock is released and before the error return.
    if (!given.isEmpty())
        OPENSSL_cleanse(given.data(), size_t(given.size()) * sizeof(QChar));
    Q_UNUSED(takesEdit);
    if (error != 0)
        return YdSimOps::Fail(m_session, error);
    m_session.SetLogin(role, plain);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()) * sizeof(QChar));
    // dead is cleared here, and only after a successful login.
    m_session.dead = false;
    m_session.dispatcher.SetActive(true);
    cam->Notify({YdSimCameraEvent::Login, YdSimSession::RoleName(role)});
    return true;
}

void YdSimLoginOps::EndSession()
{
    // Calling this again after logout does nothing, so closing an object that already logged out
    // changes no state.
    if (!m_session.LoggedIn())
        return;
    m_session.dispatcher.SetActive(false);
    m_session.ClearLogin();
    if (auto cam = m_session.Camera()) {
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            // Edit ownership is released only if this session held it.
            if (cam->editOwner == m_session.id)
                cam->editOwner = 0;
        }
        cam->Notify({YdSimCameraEvent::Logout, QString()});
    }
}

bool YdSimLoginOps::Logout()
{
    if (!m_session.LoggedIn())
        return YdSimOps::Fail(m_session, YdSimError::NOT_LOGGED_IN);
    EndSession();
    return true;
}

QString YdSimLoginOps::GetLoginRoleName() { return YdSimSession::RoleName(m_session.Role()); }

QString YdSimLoginOps::GetPermissionList()
{
    if (m_session.Role() != 2)
        return QString();
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->technicianAuthority;
}

bool YdSimLoginOps::IsAdminSession()
{
    auto cam = m_session.Camera();
    std::lock_guard<std::mutex> lock(cam->mutex);
    // True only for the edit owner, so a Technician holding edit counts while a second Admin
    // session does not.
    return cam->editOwner == m_session.id && !cam->foreign;
}

QString YdSimLoginOps::GetLoginPassword() { return m_session.Password(); }

bool YdSimLoginOps::CheckIpChangeAllowed()
{
    auto cam = m_session.Camera();
    bool foreign = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        foreign = cam->foreign;
    }
    if (foreign)
        return YdSimOps::Fail(m_session, YdSimError::IN_USE);
    // Sessions are listed outside the camera lock; this session and closed ones are ignored.
    for (const auto& s : cam->Sessions()) {
        if (s.get() != &m_session && !s->closed && s->LoggedIn())
            return YdSimOps::Fail(m_session, YdSimError::IN_USE);
    }
    return true;
}

void YdSimLoginOps::ApplyIpChange()
{
    auto cam = m_session.Camera();
    // The camera is hidden through the world for 500 before the new address is persisted.
    YdSimWorld::Instance().HideFor(cam, 500);
    cam->Persist();
}

bool YdSimLoginOps::SetIpConfigType(int type)
{
    if (type != YD_IPCFG_TYPE_STATIC && type != YD_IPCFG_TYPE_DHCP && type != YD_IPCFG_TYPE_LLA)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("IP configuration type"));
    if (!CheckIpChangeAllowed())
        return false;
    auto cam = m_session.Camera();
    YdSimWorld& world = YdSimWorld::Instance();
    const QVector<YdSimWorld::Nic> nics = world.Nics();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        if (type == YD_IPCFG_TYPE_STATIC) {
            cam->ipBits = YD_IPCFG_BIT_STATIC;
        } else if (type == YD_IPCFG_TYPE_DHCP) {
            cam->ipBits = YD_IPCFG_BIT_DHCP;
            // an address in the subnet of the interface the camera is cabled to
            for (const YdSimWorld::Nic& n : nics) {
                if (n.index == cam->homeNic) {
                    cam->ip = (n.ip & n.mask) | quint32(100 + (cam->index % 100));
                    cam->mask = n.mask;
                    cam->gateway = n.gateway;
                }
            }
        } else {
            // link-local, kept inside 127.0.0.0/8
            cam->ipBits = YD_IPCFG_BIT_LLA;
            cam->ip = (127u << 24) | (254u << 16) | quint32((cam->index & 0xFF) << 8) | 1u;
            cam->mask = 0xFFFF0000u;
            cam->gateway = 0;
        }
    }
    ApplyIpChange();
    return true;
}

bool YdSimLoginOps::SetStaticIp(quint32 ip, quint32 mask, quint32 gateway)
{
    if (ip == 0 || mask == 0)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("IP address"));
    if ((ip >> 24) != 127u)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("IP address (the simulated cameras live in 127.0.0.0/8)"));
    if (!CheckIpChangeAllowed())
        return false;
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->ipBits = YD_IPCFG_BIT_STATIC;
        cam->ip = ip;
        cam->mask = mask;
        cam->gateway = gateway;
    }
    ApplyIpChange();
    return true;
}

bool YdSimLoginOps::ResetPasswordByKeyFile(const char* keyFilePath)
{
    const QString path = YdSimOps::ReadText(keyFilePath, 4096);
    QFile f(path);
    if (path.isEmpty() || !SysPort::OwnFile::OpenFile(&f, QIODevice::ReadOnly, nullptr))
        return YdSimOps::Fail(m_session, YdSimError::FILE_ERROR, QStringLiteral("the key file cannot be read"));
    // At most the first 64 KiB of the file are read.
    const QByteArray content = f.read(64 * 1024);
    auto cam = m_session.Camera();
    bool match = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        const QByteArray expected = "YDSIMKEY:" + cam->serial.toUtf8();
        // Any line whose trimmed text equals the prefix plus the serial counts. Only the role-1
        // password returns to its factory value.
        for (const QByteArray& line : content.split('\n'))
            match = match || line.trimmed() == expected;
        if (match)
            cam->rolePassword[1] = cam->factoryAdminPassword;
    }
    if (!match)
        return YdSimOps::Fail(m_session, YdSimError::KEY_MISMATCH);
    cam->Persist();
    return true;
}
