/*
 * Maintenance operations of one session on its bound camera: user ID, reboot, password check and
 * change, factory reset and firmware upgrade. Password-guarded operations go through Matches,
 * which compares against the logged-in role's stored password under the camera mutex and wipes the
 * text it read. Camera fields are changed under the mutex and then written with Persist. The
 * factory reset runs as an asynchronous camera job that clears the schemes, values and clock
 * offset, restores the roles, and reboots the camera afterwards.
 */
#include "YdSimMaintenanceOps.h"

#include "YdSimAsync.h"
#include "YdSimCamera.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"
#include "YdSimFirmware.h"
#include "YdSimOps.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

#include <openssl/crypto.h>

namespace {

void Cleanse(QString& s)
{
    if (!s.isEmpty())
        OPENSSL_cleanse(s.data(), size_t(s.size()) * sizeof(QChar));
}

// Role settings as the camera leaves the factory.
void RestoreRoles(YdSimCamera& c)
{
    c.rolePassword[1] = c.factoryAdminPassword;
    if (c.isVirtual) {
        // A virtual camera keeps only role 1 usable; the other three roles are switched off and
        // their passwords left as they were.
        c.roleEnabled[2] = c.roleEnabled[3] = c.roleEnabled[4] = false;
    } else {
        c.rolePassword[2] = QStringLiteral("tech1234");
        c.rolePassword[3] = QStringLiteral("main1234");
        c.rolePassword[4] = QStringLiteral("oper1234");
        c.roleEnabled[2] = true;
        // On other cameras role 3 comes back disabled and roles 2 and 4 enabled, each with its
        // preset password.
        c.roleEnabled[3] = false;
        c.roleEnabled[4] = true;
    }
    c.roleEnabled[1] = true;
    c.technicianAuthority = QStringLiteral("1,3,4,5,6,7");
}

}

YdSimMaintenanceOps::YdSimMaintenanceOps(YdSimSession& session) : m_session(session) {}

YdSimMaintenanceOps::~YdSimMaintenanceOps() = default;

void YdSimMaintenanceOps::Close() {}

bool YdSimMaintenanceOps::SetUserId(const char* userId)
{
    int bytes = 0;
    const QString id = YdSimOps::ReadText(userId, 256, &bytes);
    // ReadText runs first, but a null pointer is still refused before the length is checked.
    if (userId == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("user ID"));
    // The limit is in bytes, not characters: 15 ASCII characters fit, while 8 two-byte UTF-8
    // characters do not.
    if (bytes > 15)
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the user ID"));
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->userId = id;
    }
    YdSimWorld::Instance().Touch();
    cam->Persist();
    return true;
}

bool YdSimMaintenanceOps::ReloadParams() { return true; }

bool YdSimMaintenanceOps::Reboot()
{
    YdSimFirmware::Reboot(m_session.Camera(), YdSimClock::Scaled(300));
    return true;
}

bool YdSimMaintenanceOps::Matches(const char* password)
{
    QString given = YdSimOps::ReadText(password, 65);
    const int role = m_session.Role();
    auto cam = m_session.Camera();
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // Role 0, which is not logged in, never matches whatever the password.
        ok = role >= 1 && role <= 4 && password != nullptr && given == cam->rolePassword[role];
    }
    Cleanse(given);
    return ok;
}

bool YdSimMaintenanceOps::CheckPassword(const char* password)
{
    if (!Matches(password))
        return YdSimOps::Fail(m_session, YdSimError::WRONG_PASSWORD);
    return true;
}

bool YdSimMaintenanceOps::ModifyPassword(const char* oldPassword, const char* newPassword)
{
    int bytes = 0;
    QString fresh = YdSimOps::ReadText(newPassword, 17, &bytes);
    // The old password is checked before the new one's length, so a wrong old password is reported
    // even when the new one is also invalid.
    if (!Matches(oldPassword)) {
        Cleanse(fresh);
        return YdSimOps::Fail(m_session, YdSimError::WRONG_PASSWORD);
    }
    // Length counts bytes and 1 to 16 are accepted; ReadText reads up to 17 so that an overlong
    // value is detected.
    if (newPassword == nullptr || bytes < 1 || bytes > 16) {
        Cleanse(fresh);
        return YdSimOps::Fail(m_session, YdSimError::OUT_OF_RANGE, QStringLiteral("the new password"));
    }
    if (fresh.endsWith(QLatin1Char(' '))) {
        // the stored form pads with blanks, so a trailing blank would not survive a restart
        Cleanse(fresh);
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("a password may not end with a blank"));
    }
    auto cam = m_session.Camera();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // Only the logged-in role's password changes.
        cam->rolePassword[m_session.Role()] = fresh;
    }
    Cleanse(fresh);
    cam->Persist();
    return true;
}

bool YdSimMaintenanceOps::FactoryReset(const char* password)
{
    if (!Matches(password))
        return YdSimOps::Fail(m_session, YdSimError::WRONG_PASSWORD);
    auto cam = m_session.Camera();
    QString serial;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
    }
    YdSimFailure failure;
    YdSimWorld& world = YdSimWorld::Instance();
    // A failure queued for the operation itself takes precedence over one queued for its end, and
    // whichever is found is consumed here.
    const bool injected = world.TakeFailure(serial, QStringLiteral("FactoryReset"), YdSimFailure::InOperation, &failure)
                          || world.TakeFailure(serial, QStringLiteral("FactoryReset"), YdSimFailure::AtEnd, &failure);
    const bool started = YdSimAsync::Start(
        cam, YdSimAsync::FactoryReset, -1,
        [](YdSimCamera& c, QVector<YdSimCameraEvent>* events) {
            // Runs later inside the camera job, which passes the camera and collects the events to
            // report.
            c.schemes.clear();
            c.loaded = YdSimCatalog::NewScheme(QStringLiteral("Untitled"), c.modelType);
            c.modified = false;
            c.deviceValues.clear();
            c.clockOffsetMs = 0;
            RestoreRoles(c);
            events->append({YdSimCameraEvent::RunEnded, QString()});
            events->append({YdSimCameraEvent::FactoryReset, QString()});
            events->append({YdSimCameraEvent::SchemeLoaded, c.loaded.name});
            // the camera restarts once the reset is reported done, late enough for a poller to see it
            YdSimFirmware::Reboot(c.shared_from_this(), qMax<qint64>(1000, YdSimClock::Scaled(300)));
        },
        injected ? &failure : nullptr);
    // When Start refuses the job it is reported as busy, and the reset itself never runs.
    if (!started)
        return YdSimOps::Fail(m_session, YdSimError::BUSY);
    return true;
}

int YdSimMaintenanceOps::StartUpgrade(const char* packagePath)
{
    const QString path = YdSimOps::ReadText(packagePath, 4096);
    auto cam = m_session.Camera();
    const quint32 code = cam->Ext<YdSimFirmware>()->Start(cam, path);
    // A nonzero code is recorded as the session's error and is also returned to the caller.
    if (code != 0)
        YdSimOps::Fail(m_session, code);
    return int(code);
}

int YdSimMaintenanceOps::GetUpgradeProgress(int* percent)
{
    if (percent == nullptr) {
        YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("percent"));
        // A null pointer returns the error code as well as recording it, like the other failure
        // paths.
        return int(YdSimError::INVALID_PARAM);
    }
    const quint32 code = m_session.Camera()->Ext<YdSimFirmware>()->Progress(percent);
    if (code != 0)
        YdSimOps::Fail(m_session, code);
    return int(code);
}
