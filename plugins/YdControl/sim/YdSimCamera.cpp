/*
 * Keeps one simulated camera's state and passes its events on to its sessions and extensions.
 * Sessions are held as weak pointers under the camera mutex. Sessions() copies out the live ones,
 * so PostMessage, PostFrame and GoOffline call each dispatcher with no lock held. Notify stamps
 * the time and the change watch's count for loads, logins and online changes, then hands the event
 * to each extension that Exts() copied under m_extMutex. SaveJson and LoadJson map the core state
 * to and from JSON. Persist adds each extension's part and writes it to a file named after the
 * serial under YDSIM_DATA; Retire and Shutdown end later writes and release the extensions.
 */
#include "YdSimCamera.h"

#include "OwnFile.h"
#include "Paths.h"
#include "SaveFile.h"

#include <chrono>
#include <cmath>

#include <QtCore/QDir>
#include <algorithm>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "YdSimCatalog.h"
#include "YdSimCipher.h"
#include "YdSimFramePayload.h"
#include "YdSimSession.h"

YdSimCamera::YdSimCamera()
{
    const QByteArray replayEnv = qgetenv("YDSIM_REPLAY");
    // A variable that is set but empty counts as off, the same as "0"; any other text, such as "1"
    // or "yes", turns replay on.
    replay = !replayEnv.isEmpty() && replayEnv != "0";
}

// Stopping here halts the engine even when Shutdown was never called; Shutdown then only stops it
// twice.
YdSimCamera::~YdSimCamera() { m_engine.Stop(); }

const QHash<QString, YdSimFeatureDef>& YdSimCamera::DeviceDefs() const { return YdSimCatalog::DeviceFeatures(modelType); }

QVariant YdSimCamera::DeviceValue(const QString& name) const
{
    auto it = deviceValues.constFind(name);
    if (it != deviceValues.constEnd())
        return it.value();
    // A feature with no stored value reads as its catalog default. A name the model's catalog does
    // not define gets the defaultValue of a default-constructed definition.
    return DeviceDefs().value(name).defaultValue;
}

std::vector<std::shared_ptr<YdSimSession>> YdSimCamera::Sessions() const
{
    std::vector<std::shared_ptr<YdSimSession>> out;
    // Expired entries are only skipped here; they are erased by AddSession and RemoveSession.
    // Callers get strong references, so a session stays alive while they post to it.
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& w : sessions)
        if (auto s = w.lock())
            out.push_back(std::move(s));
    return out;
}

void YdSimCamera::AddSession(const std::shared_ptr<YdSimSession>& s)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Pruning expired entries on each add keeps the vector from growing with sessions that are
    // gone.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [](const std::weak_ptr<YdSimSession>& w) { return w.expired(); }),
                   sessions.end());
    sessions.push_back(s);
}

void YdSimCamera::RemoveSession(const YdSimSession* s)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Matches by address, so this also works while the session is being torn down and its weak_ptr
    // has already expired. Expired entries are dropped at the same time.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                  [s](const std::weak_ptr<YdSimSession>& w) {
                                      auto p = w.lock();
                                      return !p || p.get() == s;
                                  }),
                   sessions.end());
    // Reads s->id, so s must still point to a live object. If that session held the edit session,
    // nobody holds it afterwards.
    if (editOwner == s->id)
        editOwner = 0;
}

void YdSimCamera::PostMessage(const QByteArray& text)
{
    // Sessions() takes and releases the camera lock before any dispatcher is called; closed, dead
    // and not-logged-in sessions get nothing.
    for (const auto& s : Sessions())
        if (!s->closed && !s->dead && s->LoggedIn())
            s->dispatcher.PostMessage(text);
}

void YdSimCamera::PostFrame(const std::shared_ptr<const YdSimFramePayload>& frame)
{
    for (const auto& s : Sessions())
        if (!s->closed && !s->dead && s->LoggedIn())
            s->dispatcher.PostFrame(frame);
}

void YdSimCamera::GoOffline()
{
    {
        // The status change and the release of the edit session happen under the lock; the
        // sessions are then told after it is released.
        std::lock_guard<std::mutex> lock(mutex);
        online = false;
        editOwner = 0;
    }
    for (const auto& s : Sessions()) {
        if (s->closed)
            continue;
        s->dead = true;
        // exchange returns the old flag, so only the call that first sets it posts the exception.
        // A second GoOffline, or a path that already sent one, adds nothing.
        if (!s->exceptionSent.exchange(true))
            s->dispatcher.PostException(YD_EXCEPTION_DISCONNECTED);
    }
    // RunEnded goes out before Offline, so extensions end a run before they see the camera gone.
    // Offline also stamps NoteLoadOrLogin through Notify.
    Notify({YdSimCameraEvent::RunEnded, QString()});
    Notify({YdSimCameraEvent::Offline, QString()});
}

std::vector<std::shared_ptr<YdSimCameraExt>> YdSimCamera::Exts() const
{
    std::vector<std::shared_ptr<YdSimCameraExt>> out;
    // Handing out copies lets callers invoke extensions after m_extMutex is released. That matters
    // because an extension's OnEvent may call Ext<T>(), which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_extMutex);
    for (const auto& e : m_exts)
        out.push_back(e.second);
    return out;
}

namespace {
// One watch for the whole process. It is atomic so that it can be set and read from any thread
// without a camera lock.
std::atomic<YdSimCamera::ChangeWatch> g_changeWatch{nullptr};
}

void YdSimCamera::SetChangeWatch(ChangeWatch watch) { g_changeWatch = watch; }

// With no watch installed only the time is stamped; watchedAtLastChange keeps its earlier value.
void YdSimCamera::NoteLoadOrLogin()
{
    // read before the change is announced: a client that counts it counts past this
    if (const ChangeWatch watch = g_changeWatch.load())
        watchedAtLastChange = watch(serial);
    // Milliseconds of the steady clock since its own epoch, so they compare only with other
    // readings of that clock, never with wall time.
    lastLoadOrLoginMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
}

void YdSimCamera::Notify(const YdSimCameraEvent& event)
{
    // SchemeSaved, RunEnded and Error do not stamp the change time; they are only passed on to the
    // extensions.
    switch (event.kind) {
    case YdSimCameraEvent::Login:
    case YdSimCameraEvent::Logout:
    case YdSimCameraEvent::SchemeLoaded:
    case YdSimCameraEvent::Offline:
    case YdSimCameraEvent::Online:
    case YdSimCameraEvent::FactoryReset:
        NoteLoadOrLogin();
        break;
    default:
        break;
    }
    // Extensions are told in the key order of m_exts, which is ordered by type name.
    for (const auto& e : Exts())
        e->OnEvent(*this, event);
}

QStringList YdSimCamera::SchemeNames() const
{
    // QMap keys come out sorted. The loaded scheme is appended last only when it has a name and is
    // not also saved under that name.
    QStringList names = schemes.keys();
    if (!loaded.name.isEmpty() && !schemes.contains(loaded.name))
        names.append(loaded.name);
    return names;
}

bool YdSimCamera::SchemeExists(const QString& name) const
{
    // An unnamed loaded scheme never counts, so an empty name exists only if a saved scheme has an
    // empty key.
    return schemes.contains(name) || (!name.isEmpty() && loaded.name == name);
}

QJsonObject YdSimCamera::SaveJson() const
{
    QJsonObject o;
    o.insert("serial", serial);
    o.insert("userId", userId);
    o.insert("ipBits", ipBits);
    // Addresses go in as doubles because JSON numbers are doubles: every value up to 2^32-1 fits
    // exactly, whereas storing them as int would turn addresses above 2^31 negative.
    o.insert("ip", double(ip));
    o.insert("mask", double(mask));
    o.insert("gateway", double(gateway));
    o.insert("firmware", firmware);
    QJsonArray roles;
    // Slots 1..4 become a four-element array in role order, and slot 0 is not written. Passwords
    // are stored encrypted.
    for (int r = 1; r <= 4; ++r)
        roles.append(QJsonObject{{"enabled", roleEnabled[r]}, {"password", YdSimCipher::Encrypt(rolePassword[r])}});
    o.insert("roles", roles);
    o.insert("authority", technicianAuthority);
    QJsonObject dev;
    // Only values that were set are written; a feature still at its catalog default stays out of
    // the file.
    for (auto it = deviceValues.constBegin(); it != deviceValues.constEnd(); ++it)
        dev.insert(it.key(), QJsonValue::fromVariant(it.value()));
    o.insert("device", dev);
    QJsonArray list;
    for (const YdSimScheme& s : schemes)
        list.append(s.ToJson());
    o.insert("schemes", list);
    o.insert("loaded", loaded.ToJson());
    o.insert("modified", modified);
    // The "ext" part is not added here; Persist adds it outside the camera lock.
    o.insert("nextBaseImage", nextBaseImageNo);
    return o;
}

namespace {
// A stored address: a whole number in 0..2^32-1 (a missing value keeps the current one).
bool AddressNumber(const QJsonValue& v, quint32 current, quint32* out)
{
    // Undefined means the key is missing, which keeps the current value. A key that is present but
    // null or non-numeric falls to the -1 default below and is refused.
    if (v.isUndefined()) {
        *out = current;
        return true;
    }
    const double d = v.toDouble(-1);
    // NaN fails both comparisons and is refused. For example, 2130706433 passes, while 1.5 fails
    // the floor check.
    if (!(d >= 0 && d <= 4294967295.0) || d != std::floor(d))
        return false;
    *out = quint32(d);
    return true;
}
}

void YdSimCamera::LoadJson(const QJsonObject& o)
{
    // Each toString, toInt or toBool default keeps the current value when the key is missing or
    // has the wrong type.
    userId = o.value("userId").toString(userId);
    ipBits = o.value("ipBits").toInt(ipBits);
    // stored addresses outside 127.0.0.0/8, or numbers that are no address at all, are not taken
    quint32 storedIp = 0, storedMask = 0, storedGateway = 0;
    if (AddressNumber(o.value("ip"), ip, &storedIp) && (storedIp >> 24) == 127u
        && AddressNumber(o.value("mask"), mask, &storedMask) && AddressNumber(o.value("gateway"), gateway, &storedGateway)) {
        ip = storedIp;
        mask = storedMask;
        gateway = storedGateway;
    }
    firmware = o.value("firmware").toString(firmware);
    const QJsonArray roles = o.value("roles").toArray();
    // A shorter array leaves the roles beyond its end unchanged; extra elements are ignored.
    for (int r = 1; r <= 4 && r - 1 < roles.size(); ++r) {
        const QJsonObject ro = roles.at(r - 1).toObject();
        // Role 1 is always enabled, whatever the file says.
        roleEnabled[r] = r == 1 || ro.value("enabled").toBool();
        rolePassword[r] = YdSimCipher::Decrypt(ro.value("password").toString());
    }
    technicianAuthority = o.value("authority").toString(technicianAuthority);
    const QJsonObject dev = o.value("device").toObject();
    // Keys this model's catalog does not know are dropped. Values already set for keys absent from
    // the file are kept, not cleared.
    for (auto it = dev.constBegin(); it != dev.constEnd(); ++it)
        if (DeviceDefs().contains(it.key()))
            deviceValues.insert(it.key(), it.value().toVariant());
    // Saved schemes are replaced only when the key is present. Unnamed entries are skipped, and
    // for duplicate names the last one wins.
    if (o.contains("schemes")) {
        schemes.clear();
        for (const QJsonValue& v : o.value("schemes").toArray()) {
            YdSimScheme s = YdSimScheme::FromJson(v.toObject());
            if (!s.name.isEmpty())
                schemes.insert(s.name, s);
        }
    }
    if (o.contains("loaded"))
        loaded = YdSimScheme::FromJson(o.value("loaded").toObject());
    // Unlike the fields above, a missing flag does not keep the current value; it reads as false.
    modified = o.value("modified").toBool();
    nextBaseImageNo = o.value("nextBaseImage").toInt(nextBaseImageNo);
    const QJsonObject ext = o.value("ext").toObject();
    std::lock_guard<std::mutex> lock(m_extMutex);
    // These states are merged into m_extState, and Ext<T>() hands one only to an extension created
    // after this point. Extensions that already exist are not reloaded.
    for (auto it = ext.constBegin(); it != ext.constEnd(); ++it)
        m_extState[it.key().toStdString()] = it.value().toObject();
}

void YdSimCamera::Persist()
{
    const QString root = QString::fromLocal8Bit(qgetenv("YDSIM_DATA"));
    // Without YDSIM_DATA nothing is written and no error is reported.
    if (root.isEmpty())
        return;
    // Snapshot and write under one lock, so an older snapshot never overwrites a newer one.
    std::lock_guard<std::mutex> persistLock(m_persistMutex);
    // Once Retire has run, every later call stops here.
    if (m_retired)
        return;
    QJsonObject o;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Removed and virtual cameras are never written.
        if (removed || isVirtual)
            return;
        o = SaveJson();
    }
    QJsonObject ext;
    {
        std::lock_guard<std::mutex> lock(m_extMutex);
        // Stored states go in first, then each live extension's Save() replaces its own key. An
        // extension that was never created in this run therefore keeps its loaded state in the
        // file.
        for (const auto& st : m_extState)
            ext.insert(QString::fromStdString(st.first), st.second);
        for (const auto& e : m_exts)
            ext.insert(QString::fromStdString(e.first), e.second->Save());
    }
    o.insert("ext", ext);
    // Through the trusted folder (SysPort::OwnFile): a folder, a device, a pipe, a loop of links or
    // another user's link in the file's place is left as it is, and the user told (once for each
    // reason, not at every change).
    SysPort::Paths::MakePrivateDir(root);
    // The file is named after the serial, so two cameras with the same serial write the same file.
    const QString named = QDir(root).filePath(serial + QStringLiteral(".json"));
    // Made and renamed in the folder as it was checked (SysPort::SaveFile).
    SysPort::SaveFile f(named, kSaveMark);
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    QString refusal;
    // A failed open, a short write and a failed Commit all count as refusals. When the error text
    // is empty after a write or commit failure, the EIO message stands in, so such a failure never
    // looks like success.
    if (!f.open())
        refusal = f.errorString();
    else if (f.write(bytes) != bytes.size() || !f.Commit())
        refusal = f.errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(EIO)) : f.errorString();
    if (refusal.isEmpty()) {
        // A success clears the remembered reason, so the same failure later is reported to the
        // user again.
        m_persistRefusal.clear();
        return;
    }
    // The log gets every failed save; the user is told only when the reason differs from the
    // previous one.
    qCritical("Simulated cameras: %s is not written (%s); the camera's changes are not saved.", qPrintable(named),
              qPrintable(refusal));
    if (refusal != m_persistRefusal)
        SysPort::OwnFile::Refused(named, refusal, true);
    m_persistRefusal = refusal;
}

QString YdSimCamera::SaveTarget(const QString& path)
{
    // As the kernel follows the links, through trusted folders only.
    return SysPort::SaveFile::Resolved(path);
}

bool YdSimCamera::IsSaveLeftover(const QString& name, const QString& fileName)
{
    // Everything but the six-character tail is escaped and taken literally, and the match is
    // anchored to the whole name. For fileName "cam.json" it accepts
    // ".cam.json.ydsim-saving-a1B2c3" but not "cam.json" or a longer tail.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1Char('.') + fileName + QLatin1String(kSaveMark)) + QStringLiteral("[A-Za-z0-9]{6}")));
    return pattern.match(name).hasMatch();
}

void YdSimCamera::Retire()
{
    // Taking m_persistMutex waits for any write in progress. After this returns, Persist returns
    // before writing anything.
    std::lock_guard<std::mutex> persistLock(m_persistMutex);
    m_retired = true;
}

void YdSimCamera::Shutdown()
{
    m_engine.Stop();
    std::map<std::string, std::shared_ptr<YdSimCameraExt>> exts;
    {
        std::lock_guard<std::mutex> lock(m_extMutex);
        // Swapping moves the extensions out while the lock is held. They are destroyed when the
        // local map goes out of scope after the lock is released, so their destructors run with
        // m_extMutex free.
        exts.swap(m_exts);
    }
}
