/*
 * Keeps the process-wide set of simulated cameras and network interfaces, built from the JSON file
 * named by YDSIM_CONFIG or from a built-in set. Saved camera state is read from the folder named
 * by YDSIM_DATA, and a lock file in that folder decides whether this process may write it. The
 * world lists interfaces and devices as records, creates control objects and keeps them until
 * FreeShells, and offers test hooks: injected failures, held calls, corrupted replies, input
 * levels, cable pulls and a call log. m_mutex guards cameras and controls, m_nicMutex the
 * interfaces, m_hookMutex the hooks and m_holdMutex the held calls. Rebuild and Shutdown close
 * controls and stop camera threads before the state is replaced or the process ends.
 */
#include "YdSimWorld.h"

#include "OwnFile.h"
#include "Paths.h"

#include <chrono>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "YdSharedConstants.h"
#include "YdSimCatalog.h"
#include "YdSimClock.h"
#include "YdSimControl.h"
#include "YdSimSession.h"
#include "YdSimSwitching.h"
#include "ops/YdSimCameraStore.h"
#include "ops/YdSimFrameRenderer.h"
#include "ops/YdSimResultBuilder.h"
#include "ops/YdSimRunState.h"
#include "ops/YdSimTestImages.h"

namespace {

quint32 ParseIp(const QString& s)
{
    const QStringList p = s.split(QLatin1Char('.'));
    if (p.size() != 4)
        return 0;
    quint32 v = 0;
    for (const QString& x : p)
        v = (v << 8) | (x.toUInt() & 0xFFu);
    return v;
}

// Example: 24 gives 0xFFFFFF00, 0 or less gives 0, and 32 or more gives all ones without shifting
// a 32-bit value by 32, which C++ leaves undefined.
quint32 PrefixMask(int prefix)
{
    if (prefix <= 0)
        return 0;
    return prefix >= 32 ? 0xFFFFFFFFu : (0xFFFFFFFFu << (32 - prefix));
}

// A missing "prefix" counts as 24 and so is valid.
bool ValidPrefix(const QJsonObject& o) { return o.value("prefix").toInt(24) >= 0 && o.value("prefix").toInt(24) <= 32; }

// Set once by Instance, so the exit handlers can reach the world without creating one.
YdSimWorld* g_world = nullptr;

// Stops the world's threads before the process tears down its statics.
struct ShutdownAtExit
{
    ~ShutdownAtExit()
    {
        if (g_world != nullptr)
            g_world->Shutdown();
    }
} g_shutdownAtExit;

}

YdSimWorld& YdSimWorld::Instance()
{
    // Never destroyed: objects may outlive every static of the process; Shutdown ends the threads.
    static YdSimWorld* world = [] {
        auto* w = new YdSimWorld();
        // g_world is set before the post routine is registered, so the routine always finds the
        // world.
        g_world = w;
        // Statics built after this point (catalogue tables, caches) are destroyed before
        // g_shutdownAtExit runs, so the cameras' threads must stop while the application object
        // goes, at the end of main.
        qAddPostRoutine([] {
            if (g_world != nullptr)
                g_world->Shutdown();
        });
        return w;
    }();
    return *world;
}

YdSimWorld::YdSimWorld() { Build(true); }

YdSimWorld::~YdSimWorld() { Shutdown(); }

std::shared_ptr<YdSimCamera> YdSimWorld::MakeCamera(int index, const QString& serial, const QString& model, int modelType,
                                                    const QString& ip, int prefix, int bits, int homeNic)
{
    auto cam = std::make_shared<YdSimCamera>();
    cam->index = index;
    cam->serial = serial;
    cam->model = model;
    cam->modelType = modelType;
    cam->ip = ParseIp(ip);
    cam->mask = PrefixMask(prefix);
    cam->gateway = (cam->ip & cam->mask) | 1u;
    cam->ipBits = bits;
    cam->homeNic = homeNic;
    // Each role gets a factory password; the Maintain role (3) starts disabled, the others
    // enabled.
    cam->rolePassword[1] = cam->factoryAdminPassword = QStringLiteral("admin123");
    cam->rolePassword[2] = QStringLiteral("tech1234");
    cam->rolePassword[3] = QStringLiteral("main1234");
    cam->rolePassword[4] = QStringLiteral("oper1234");
    cam->roleEnabled[1] = true;
    cam->roleEnabled[2] = true;
    cam->roleEnabled[3] = false;
    cam->roleEnabled[4] = true;
    const QByteArray& baseImage = YdSimCatalog::FactoryBaseImage();
    // Each built-in scheme is copied in with the shared factory base image and its own base image
    // name, numbered from nextBaseImageNo in the order of BuiltInSchemeNames.
    for (const QString& name : YdSimCatalog::BuiltInSchemeNames()) {
        YdSimScheme s = YdSimCatalog::BuiltInScheme(name, modelType);
        s.baseImageName = QStringLiteral("BaseImg_%1.jpg").arg(cam->nextBaseImageNo++);
        s.baseImage = baseImage;
        cam->schemes.insert(name, s);
    }
    // Camera 1 loads "Bottle_Cap" and every other camera "Count_Parts"; a name missing from
    // schemes gives a default-constructed scheme.
    cam->loaded = cam->schemes.value(index == 1 ? QStringLiteral("Bottle_Cap") : QStringLiteral("Count_Parts"));
    return cam;
}

bool YdSimWorld::BuildFromConfig(const QString& path, QVector<Nic>* nics, std::vector<std::shared_ptr<YdSimCamera>>* cams)
{
    QFile f(path);
    // Returning false makes Build fall back to the built-in interfaces and cameras.
    if (!f.open(QIODevice::ReadOnly)) {
        qCritical("Simulated cameras: the configuration file %s cannot be read; using the built-in set.", qPrintable(path));
        return false;
    }
    QJsonParseError err;
    // At most 4 MiB is read; a longer file is cut off and then usually fails to parse.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(4 * 1024 * 1024), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCritical("Simulated cameras: the configuration file %s is not valid JSON; using the built-in set.", qPrintable(path));
        return false;
    }
    // Every address of the world stays in 127.0.0.0/8: entries elsewhere are left out.
    auto loopback = [](quint32 ip) { return (ip >> 24) == 127u; };
    int nicIndex = 0;
    for (const QJsonValue& v : doc.object().value("nics").toArray()) {
        const QJsonObject o = v.toObject();
        Nic n;
        // The counter goes up before the checks and back down on a rejection, so kept interfaces
        // are numbered 1, 2, 3... without gaps.
        n.index = ++nicIndex;
        // A nameless interface is called eth<index - 1>, and its description defaults to its name.
        n.name = o.value("name").toString(QStringLiteral("eth%1").arg(n.index - 1));
        n.description = o.value("description").toString(n.name);
        n.ip = ParseIp(o.value("ip").toString());
        n.mask = PrefixMask(o.value("prefix").toInt(24));
        n.gateway = ParseIp(o.value("gateway").toString());
        if (!ValidPrefix(o)) {
            qCritical("Simulated cameras: interface %s has a prefix outside 0..32 and is left out.", qPrintable(n.name));
            --nicIndex;
            continue;
        }
        if (!loopback(n.ip) || (n.gateway != 0 && !loopback(n.gateway))) {
            qCritical("Simulated cameras: interface %s is outside 127.0.0.0/8 and is left out.", qPrintable(n.name));
            --nicIndex;
            continue;
        }
        nics->append(n);
    }
    QSet<int> indexes;
    for (const QJsonValue& v : doc.object().value("cameras").toArray()) {
        const QJsonObject o = v.toObject();
        const int index = o.value("index").toInt(0);
        const QString serial = o.value("serial").toString();
        const QString ip = o.value("ip").toString();
        if (index <= 0 || index == Yd::kVirtualDeviceIndex || indexes.contains(index) || serial.isEmpty()
            || serial.toUtf8().size() > 15 || !loopback(ParseIp(ip)) || !ValidPrefix(o)) {
            qCritical("Simulated cameras: camera entry %d (%s) is invalid and is left out.", index, qPrintable(serial));
            continue;
        }
        indexes.insert(index);
        // The model name is cut to 31 characters; modelType and the home interface default to 1,
        // and "dhcp" true selects the DHCP bit instead of static.
        auto cam = MakeCamera(index, serial, o.value("model").toString(QStringLiteral("SIM-C100")).left(31),
                              o.value("modelType").toInt(1), ip, o.value("prefix").toInt(24),
                              o.value("dhcp").toBool() ? YD_IPCFG_BIT_DHCP : YD_IPCFG_BIT_STATIC, o.value("nic").toInt(1));
        // The user id is cut to its first 15 UTF-8 bytes.
        cam->userId = QString::fromUtf8(o.value("userId").toString().toUtf8().left(15));
        cam->remoteOnly = o.value("remoteOnly").toBool();
        const QJsonObject pw = o.value("passwords").toObject();
        const QJsonObject en = o.value("enabled").toObject();
        // Passwords are cut to 16 characters; only roles 2..4 can be enabled or disabled, so the
        // Admin role stays enabled.
        for (int r = 1; r <= 4; ++r) {
            const QString role = YdSimSession::RoleName(r);
            if (pw.contains(role))
                cam->rolePassword[r] = pw.value(role).toString().left(16);
            if (r > 1 && en.contains(role))
                cam->roleEnabled[r] = en.value(role).toBool();
        }
        // A configured Admin password also becomes the factory Admin password.
        cam->factoryAdminPassword = cam->rolePassword[1];
        if (o.contains("acquiredImageCap"))
            cam->Ext<YdSimCameraStore>()->SetImageCap(o.value("acquiredImageCap").toInt(YdSimCameraStore::kMaxImages));
        const QString loaded = o.value("loaded").toString();
        // A "loaded" name that is not a scheme of the camera keeps the default MakeCamera chose.
        if (cam->schemes.contains(loaded))
            cam->loaded = cam->schemes.value(loaded);
        cams->push_back(cam);
    }
    return !nics->isEmpty() || !cams->empty();
}

void YdSimWorld::Build(bool fromSavedData)
{
    QVector<Nic> nics;
    std::vector<std::shared_ptr<YdSimCamera>> cams;
    const QString config = QString::fromLocal8Bit(qgetenv("YDSIM_CONFIG"));
    if (config.isEmpty() || !BuildFromConfig(config, &nics, &cams)) {
        nics = {
            {1, QStringLiteral("eth0"), QStringLiteral("Simulated Ethernet 0"), ParseIp("127.1.1.10"), PrefixMask(24), ParseIp("127.1.1.1")},
            {2, QStringLiteral("eth1"), QStringLiteral("Simulated Ethernet 1"), ParseIp("127.2.0.10"), PrefixMask(16), ParseIp("127.2.0.1")},
            {3, QStringLiteral("lo"), QStringLiteral("Loopback"), ParseIp("127.0.0.1"), PrefixMask(24), 0},
        };
        cams = {
            MakeCamera(1, "SIM0000001", "SIM-C100", 1, "127.1.1.101", 24, YD_IPCFG_BIT_STATIC, 1),
            MakeCamera(2, "SIM0000002", "SIM-C200", 1, "127.1.1.102", 24, YD_IPCFG_BIT_DHCP, 1),
            MakeCamera(3, "SIM0000003", "SIM-L10", 2, "127.2.0.21", 16, YD_IPCFG_BIT_STATIC, 2),
            MakeCamera(4, "SIM0000004", "SIM-R50", 6, "127.9.0.5", 16, YD_IPCFG_BIT_STATIC, 1),
            MakeCamera(5, "SIM0000005", "SIM-C100", 1, "127.3.0.20", 16, YD_IPCFG_BIT_STATIC, 1),
        };
        // cams[1] is camera 2 and cams[4] is camera 5; a remote-only camera is listed only after
        // AddRemoteDevice adds it.
        cams[1]->userId = QStringLiteral("Station_B");
        cams[4]->remoteOnly = true;
    }
    {
        // The interface list is swapped in under m_nicMutex because Nics() may run on other
        // threads.
        std::lock_guard<std::mutex> nicLock(m_nicMutex);
        m_nics = nics;
    }
    const QString root = QString::fromLocal8Bit(qgetenv("YDSIM_DATA"));
    // A second client on the same data would write its own copy of the cameras over the first's:
    // it reads the folder and keeps its changes in memory.
    m_unreadData.clear();
    // shared is true only when another process holds the folder's lock; m_dataInUse then names the
    // folder so the client can report it.
    const bool shared = !HoldSavedData(root);
    m_dataInUse = shared ? root : QString();
    if (shared)
        qCritical("Simulated cameras: %s is in use by another process; the cameras read it and keep their changes in memory.",
                  qPrintable(root));
    // YDSIM_STALL_ASYNC=1: every asynchronous operation stays under way (a test of a client that
    // ends during one, started as a separate program).
    const bool stallAsync = qgetenv("YDSIM_STALL_ASYNC") == "1";
    for (auto& c : cams) {
        c->stallAsync = stallAsync;
        if (shared)
            c->Retire();   // its changes stay in this process
        if (!root.isEmpty()) {
            const QString saved = QDir(root).filePath(c->serial + QStringLiteral(".json"));
            // A world built from scratch (Reset) deletes each camera's saved file unless another
            // process holds the folder, so the factory state also survives the next start.
            if (fromSavedData)
                LoadSaved(saved, c.get(), shared, &m_unreadData);
            else if (!shared)
                QFile::remove(saved);
        }
        m_cameras.emplace(c->index, c);
    }
    // Input levels are polled only when YDSIM_INPUTS is set, on the first camera's engine.
    if (!cams.empty() && !qEnvironmentVariableIsEmpty("YDSIM_INPUTS"))
        WatchInputFile(cams.front());
}

void YdSimWorld::WatchInputFile(const std::shared_ptr<YdSimCamera>& clock)
{
    // Read on the first camera's engine every quarter second; a world built again starts anew.
    static std::atomic<int> generation{0};
    // Each call raises the generation, so a polling chain started by an earlier build finds a
    // newer value and stops.
    const int mine = ++generation;
    const QString path = QString::fromLocal8Bit(qgetenv("YDSIM_INPUTS"));
    auto seen = std::make_shared<QDateTime>();
    // The poll function lives in a shared_ptr owned only by the scheduled task; its captured weak
    // self lets each run schedule the next one without a reference cycle.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<YdSimCamera> weak = clock;
    // The function holds itself weakly: the task scheduled next keeps it.
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [this, mine, path, seen, self, weak] {
        auto cam = weak.lock();
        if (!cam || generation.load() != mine)
            return;
        const QFileInfo info(path);
        // The file is read again only when its modification time changed and it is a regular file
        // under 4096 bytes.
        if (info.isFile() && info.size() < 4096 && info.lastModified() != *seen) {
            *seen = info.lastModified();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : file.readAll().split('\n')) {
                    const QList<QByteArray> parts = line.simplified().split(' ');
                    // "hold <call>[@<serial>]" and "release <call>[@<serial>]": a camera that stops
                    // answering that call, and answers again.
                    if (parts.size() == 2 && (parts.at(0) == "hold" || parts.at(0) == "release")) {
                        HoldCalls(QString::fromLatin1(parts.at(1)), parts.at(0) == "hold");
                        continue;
                    }
                    // "<serial> offline" / "<serial> online": the camera leaves the network and
                    // comes back, as a pulled cable would do.
                    if (parts.size() == 2 && (parts.at(1) == "offline" || parts.at(1) == "online")) {
                        if (parts.at(1) == "offline")
                            Disconnect(QString::fromLatin1(parts.at(0)));
                        else
                            Reconnect(QString::fromLatin1(parts.at(0)));
                        continue;
                    }
                    bool ok = false;
                    const quint32 levels = parts.size() == 2 ? parts.at(1).toUInt(&ok, 0) : 0;
                    if (ok)
                        SetInputLevels(QString::fromLatin1(parts.at(0)), levels);
                }
            }
        }
        // The next poll is scheduled 250 ms later only while the function is still alive.
        if (auto next = self.lock())
            cam->Engine().Schedule(250, [next] { (*next)(); });
    };
    clock->Engine().Schedule(250, [poll] { (*poll)(); });
}

bool YdSimWorld::HoldSavedData(const QString& root)
{
    // Asking again for the folder already held keeps the open lock.
    if (m_dataLockFd >= 0 && m_dataLockRoot == root)
        return true;
    // A different folder releases the old lock by closing its descriptor.
    if (m_dataLockFd >= 0) {
        ::close(m_dataLockFd);
        m_dataLockFd = -1;
    }
    m_dataLockRoot = root;
    // Returning true means "not shared": this process keeps its own changes as usual.
    if (root.isEmpty())
        return true;   // nothing kept on disk
    // The folder named is trusted as the client's own are (SysPort::OwnFile): what lies in it is
    // another user's or open to others is neither read nor written.
    SysPort::OwnFile::AddTop(root);
    // The cameras' data is for the user only: a folder made here is private; one that was there
    // keeps the mode its owner gave it.
    SysPort::Paths::MakePrivateDir(root);
    // The same lock file the client takes on its own folders: a process holds it until it ends.
    // Opened through the trusted folder: another user's link in its place is not followed.
    const QString path = QDir(root).filePath(QStringLiteral(".in-use"));
    QString reason;
    SysPort::OwnFile::State state;
    const int fd = SysPort::OwnFile::Open(path, O_RDWR | O_CREAT, &reason, &state);
    if (fd < 0) {
        // No lock to be had: in a read-only folder the writes fail on their own; what the rule
        // refused (another user's link in its place) is said.
        if (state.kind != SysPort::OwnFile::Unreachable && state.kind != SysPort::OwnFile::Missing)
            m_unreadData.append(path + QLatin1Char('\n') + reason);
        qCritical("Simulated cameras: the lock %s is not taken (%s).", qPrintable(path), qPrintable(reason));
        // Without a lock file the process still treats the data as its own and writes it.
        return true;
    }
    int rc = 0;
    // LOCK_NB makes flock fail at once instead of waiting; only an interrupted call is retried.
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        // Only EWOULDBLOCK, a lock held by another process, counts as shared; any other failure
        // returns true without keeping a lock.
        return !elsewhere;
    }
    // The descriptor stays open, and so the lock stays held, until the folder changes or the
    // process ends.
    m_dataLockFd = fd;
    return true;
}

QString YdSimWorld::SavedDataInUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataInUse;
}

QStringList YdSimWorld::UnreadSavedData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unreadData;
}

QString YdSimWorld::NotRegularFile(const QString& path)
{
    // The words the client's own files are refused with, which the client shows in its language.
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    // An empty string means the path does not exist; any other answer is the reason the path is
    // not a regular file of the user's own.
    return state.kind == SysPort::OwnFile::Missing ? QString() : SysPort::OwnFile::Reason(path, state);
}

void YdSimWorld::LoadSaved(const QString& path, YdSimCamera* cam, bool shared, QStringList* unread)
{
    // A save killed between writing and renaming left its temporary file beside the file, the
    // whole camera in it, named with the saves' own mark (a copy the user made is never touched,
    // whatever its name). One nobody has written for a minute is no save of a client running now
    // (a save takes milliseconds). A process that does not hold the folder leaves them to the
    // one that does.
    // Saved data kept elsewhere through a symbolic link is saved beside the link's target.
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-60);
    // When the data path is a link, leftovers are also looked for beside the link's target, where
    // the saves write.
    QList<QFileInfo> stores{QFileInfo(path)};
    if (YdSimCamera::SaveTarget(path) != path)
        stores.append(QFileInfo(YdSimCamera::SaveTarget(path)));
    for (const QFileInfo& store : qAsConst(stores)) {
        const QFileInfoList candidates =
            shared ? QFileInfoList()
                   : store.dir().entryInfoList({QLatin1Char('.') + store.fileName() + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden);
        for (const QFileInfo& info : candidates) {
            // A file is removed only when IsSaveLeftover accepts its name, it is not a link, and
            // it has been untouched for over a minute.
            if (YdSimCamera::IsSaveLeftover(info.fileName(), store.fileName()) && !info.isSymLink()
                && info.lastModified().toUTC() < staleBefore)
                QFile::remove(info.absoluteFilePath());
        }
    }
    // Looked at through its trusted folder (SysPort::OwnFile). A link to data not saved yet holds
    // no camera; the first save writes it there.
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    if (state.kind == SysPort::OwnFile::Missing)
        return;
    // What is no regular file in the data's place (a named pipe would hold the start for good, a
    // device give what it likes, a loop of links, another user's link) is neither read nor moved
    // aside: the camera starts from its factory state, the file stays as it is, and the client
    // says so.
    if (state.kind != SysPort::OwnFile::Regular) {
        const QString refusal = SysPort::OwnFile::Reason(path, state);
        unread->append(path + QLatin1Char('\n') + refusal);
        qCritical("Simulated cameras: the saved data %s is not read (%s); the camera starts from the factory state.",
                  qPrintable(path), qPrintable(refusal));
        return;
    }
    // The camera's data is for the user only; an earlier version may have left it open.
    if (!shared && !state.linked && (state.mode & 077))
        SysPort::OwnFile::SetMode(path, 0600);
    QJsonParseError err{};
    QJsonDocument doc;
    QByteArray bytes;
    QString unreadReason;
    // The file read is the file checked.
    const bool read = SysPort::OwnFile::Read(path, &bytes, &unreadReason);
    if (read)
        doc = QJsonDocument::fromJson(bytes, &err);
    if (read && err.error == QJsonParseError::NoError && doc.isObject()) {
        // The whole camera is replaced from the file under its mutex; nothing after this runs on
        // success.
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->LoadJson(doc.object());
        return;
    }
    if (shared) {
        // The file belongs to the process that holds the folder; this one writes nothing anyway.
        qCritical("Simulated cameras: the saved data %s cannot be read; the camera starts from the factory state.",
                  qPrintable(path));
        return;
    }
    // The camera starts from the factory state; its next save would overwrite what is left of
    // the user's data, so that is moved aside first.
    const QString reason = read ? err.errorString() : unreadReason;
    // A link (the user's way of keeping the data elsewhere) stays: what it names is copied.
    QString kept = SysPort::OwnFile::KeptName(path);
    // A linked file is left in place and KeepAside keeps a copy of the bytes read; a plain file is
    // renamed, and a failed rename clears kept so the else branch reports it.
    if (state.linked)
        kept = SysPort::OwnFile::KeepAside(path, bytes);
    else if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0)
        kept.clear();
    if (!kept.isEmpty()) {
        qCritical("Simulated cameras: the saved data %s is damaged (%s); it is kept as %s and the camera starts from the factory state.",
                 qPrintable(path), qPrintable(reason), qPrintable(kept));
        // Said at the start with the client's other damaged files.
        SysPort::OwnFile::Refused(path, kept, false, SysPort::OwnFile::KeptAside);
    }
    else
        qCritical("Simulated cameras: the saved data %s is damaged (%s) and cannot be moved aside; the camera starts from the factory state.",
                 qPrintable(path), qPrintable(reason));
}

std::shared_ptr<YdSimCamera> YdSimWorld::CameraByIndex(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_cameras.find(index);
    // Returns null for an index with no camera.
    return it == m_cameras.end() ? nullptr : it->second;
}

std::shared_ptr<YdSimCamera> YdSimWorld::CameraBySerial(const QString& serial) const
{
    // Cameras() returns a copy and releases m_mutex before each camera mutex is taken, so the two
    // locks are never held together here; the first camera with the serial wins.
    for (const auto& c : Cameras()) {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (c->serial == serial)
            return c;
    }
    return nullptr;
}

std::shared_ptr<YdSimCamera> YdSimWorld::CameraByIp(quint32 ip) const
{
    for (const auto& c : Cameras()) {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (c->ip == ip)
            return c;
    }
    return nullptr;
}

std::vector<std::shared_ptr<YdSimCamera>> YdSimWorld::Cameras() const
{
    std::vector<std::shared_ptr<YdSimCamera>> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& c : m_cameras)
        out.push_back(c.second);
    return out;
}

QVector<YdSimWorld::Nic> YdSimWorld::Nics() const
{
    std::lock_guard<std::mutex> lock(m_nicMutex);
    return m_nics;
}

int YdSimWorld::NicFor(quint32 ip) const
{
    for (const Nic& n : Nics())
        if ((ip & n.mask) == (n.ip & n.mask))
            return n.index;
    return 0;
}

bool YdSimWorld::IsVisible(const YdSimCamera& c) const
{
    // Callers hold the camera mutex. Removed cameras and remote-only cameras not yet added are
    // never listed.
    if (c.removed || (c.remoteOnly && !c.remoteAdded))
        return false;
    // An offline camera stays listed only when it was added as a remote device.
    if (!c.online)
        return c.remoteAdded;   // remote cameras stay listed (state 30)
    // A camera whose hiddenUntilMs lies ahead is left out until then (HideFor, a booting virtual
    // camera).
    return YdSimClock::NowMs() >= c.hiddenUntilMs;
}

int YdSimWorld::StateOf(const YdSimCamera& c) const
{
    // The checks run in order: offline, blocked, in use by another session, then reachable through
    // a remote add or an interface subnet.
    if (!c.online)
        return QEB_DEV_STATE_UNREACHABLE;
    if (c.blocked)
        return QEB_DEV_STATE_BLOCKED;
    if (c.foreign)
        return QEB_DEV_STATE_CONNECTED;
    if (c.remoteAdded || NicFor(c.ip) != 0)
        return QEB_DEV_STATE_AVAILABLE;
    return QEB_DEV_STATE_UNREACHABLE;
}

QEB_STRUCT_DEVICE_INFO YdSimWorld::RecordOf(const YdSimCamera& c) const
{
    QEB_STRUCT_DEVICE_INFO r;
    r.setIndex(c.index);
    r.setState(StateOf(c));
    r.setDeviceType(Yd::kSmartCameraDeviceType);
    r.setModelName(c.model);
    r.setVersion(c.firmware);
    r.setModelClass(c.modelType);
    r.setSerial(c.serial);
    // Each camera gets a distinct made-up MAC: a fixed high part and the low 24 bits of its index.
    r.setMacHigh(0x0200u);
    r.setMacLow(quint32(c.index) & 0xFFFFFFu);
    r.setIpConfigBits(c.ipBits);
    r.setIp(c.ip);
    r.setMask(c.mask);
    r.setGateway(c.gateway);
    r.setManufacturer(c.manufacturer);
    r.setUserName(c.userId);
    // With no interface subnet holding the camera, the home interface is reported; if that index
    // matches no interface either, the interface fields keep their defaults.
    int nicIndex = NicFor(c.ip);
    if (nicIndex == 0)
        nicIndex = c.homeNic;
    for (const Nic& n : Nics()) {
        if (n.index == nicIndex) {
            r.setNicIp(n.ip);
            r.setNicMask(n.mask);
            r.setNicName(n.name);
        }
    }
    return r;
}

bool YdSimWorld::AddressAnswers(const QString& ipv4) const
{
    static const QRegularExpression quad(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = quad.match(ipv4.trimmed());
    if (!m.hasMatch())
        return false;
    quint32 ip = 0;
    for (int i = 1; i <= 4; ++i) {
        const uint part = m.captured(i).toUInt();
        if (part > 255)
            return false;
        ip = (ip << 8) | part;
    }
    // The address answers when it is an interface's own address or belongs to an online camera
    // that has not been removed.
    for (const Nic& n : Nics())
        if (n.ip == ip)
            return true;
    for (const auto& c : Cameras()) {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (c->ip == ip && c->online && !c->removed)
            return true;
    }
    return false;
}

IYdDeviceControl* YdSimWorld::CreateControl(int deviceIndex)
{
    std::shared_ptr<YdSimCamera> cam = CameraByIndex(deviceIndex);
    if (!cam)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        // No control is made for a removed camera or a remote-only one not yet added.
        if (cam->removed || (cam->remoteOnly && !cam->remoteAdded))
            return nullptr;
    }
    auto* control = new YdSimControl(deviceIndex, cam);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every control created is recorded so Rebuild and Shutdown can close it and DestroyControl
    // can recognise it.
    m_controls.push_back(control);
    return control;
}

void YdSimWorld::DestroyControl(IYdDeviceControl* object)
{
    if (object == nullptr)
        return;
    // The control is not deleted here: it moves to m_shells and is closed, outside m_mutex, and
    // FreeShells frees it later; pointers not made by CreateControl are ignored.
    YdSimControl* control = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (YdSimControl* c : m_controls)
            if (static_cast<IYdDeviceControl*>(c) == object)
                control = c;
        if (control == nullptr)
            return;   // not ours
        if (std::find(m_shells.begin(), m_shells.end(), control) == m_shells.end())
            m_shells.push_back(control);
    }
    control->Close();
}

void YdSimWorld::ForgetControl(YdSimControl* control)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes the control from both lists, so neither Shutdown nor FreeShells uses it after this.
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
    m_shells.erase(std::remove(m_shells.begin(), m_shells.end(), control), m_shells.end());
}

bool YdSimWorld::EnumNetworks(QList<QEB_NETWORK>* out) const
{
    if (out == nullptr)
        return false;
    out->clear();
    for (const Nic& n : Nics()) {
        QEB_NETWORK r;
        r.nIndex = quint32(n.index);
        r.nIp = n.ip;
        r.nMask = n.mask;
        r.nGateway = n.gateway;
        // qstrncpy cuts a name too long for the field and always ends it with a NUL.
        qstrncpy(r.szName, n.name.toUtf8().constData(), sizeof r.szName);
        qstrncpy(r.szDescription, n.description.toUtf8().constData(), sizeof r.szDescription);
        r.nMacHigh = 0x0200u;
        // Each interface gets a made-up MAC whose low byte is its index.
        r.nMacLow = 0x00FF0000u | quint32(n.index);
        r.nLinkState = 1;
        out->append(r);
    }
    return true;
}

bool YdSimWorld::EnumDevices(quint32 deviceType, QList<QEB_STRUCT_DEVICE_INFO>* out) const
{
    if (out == nullptr)
        return false;
    out->clear();
    // Any other device type is a success with an empty list.
    if (deviceType != Yd::kSmartCameraDeviceType)
        return true;
    for (const auto& c : Cameras()) {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (IsVisible(*c))
            out->append(RecordOf(*c));
    }
    return true;
}

bool YdSimWorld::GetDeviceRecord(int index, QEB_STRUCT_DEVICE_INFO* out) const
{
    std::shared_ptr<YdSimCamera> c = CameraByIndex(index);
    if (!c || out == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(c->mutex);
    if (!IsVisible(*c))
        return false;
    *out = RecordOf(*c);
    return true;
}

int YdSimWorld::AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request)
{
    // Type 0 is accepted as "any type"; the camera is found by address alone.
    if (request.deviceType() != 0 && request.deviceType() != Yd::kSmartCameraDeviceType)
        return -1;
    std::shared_ptr<YdSimCamera> c = CameraByIp(request.ip());
    if (!c)
        return -1;
    int index = -1;
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (c->removed)
            return -1;
        // Only a remote-only camera changes state; any other camera just returns its index, and -1
        // means no camera or a removed one.
        if (c->remoteOnly)
            c->remoteAdded = true;
        index = c->index;
    }
    Touch();
    return index;
}

bool YdSimWorld::RemoveDevice(int index)
{
    std::shared_ptr<YdSimCamera> c = CameraByIndex(index);
    if (!c)
        return false;
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        // A remote-added camera is forgotten; a camera that is offline or removed can be forgotten
        // too and reports true with nothing changed.
        if (c->remoteAdded) {
            c->remoteAdded = false;
        } else if (c->online && !c->removed) {
            return false;   // a visible network camera cannot be forgotten
        }
    }
    Touch();
    return true;
}

quint64 YdSimWorld::ChangeCounter() const
{
    // A camera coming back after a while away (rediscovery) is a change too; it is counted once,
    // when first seen back, so the counter only ever grows.
    const qint64 now = YdSimClock::NowMs();
    for (const auto& c : Cameras()) {
        std::lock_guard<std::mutex> lock(c->mutex);
        if (c->hiddenUntilMs > 0 && now >= c->hiddenUntilMs) {
            c->hiddenUntilMs = 0;
            ++m_changeCounter;
        }
    }
    return m_changeCounter.load();
}

void YdSimWorld::HideFor(const std::shared_ptr<YdSimCamera>& camera, qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(camera->mutex);
        // The hiding time is scaled like every other simulated delay.
        camera->hiddenUntilMs = YdSimClock::NowMs() + YdSimClock::Scaled(ms);
    }
    Touch();
}

const QMap<QString, QStringList>& YdSimWorld::VirtualCatalogue() const
{
    static const QMap<QString, QStringList> list{
        {QStringLiteral("SIM-V Series"), {QStringLiteral("SIM-V100"), QStringLiteral("SIM-V200")}},
        {QStringLiteral("SIM-VX Series"), {QStringLiteral("SIM-VX10")}},
    };
    return list;
}

QString YdSimWorld::VirtualDefault() const { return QStringLiteral("SIM-V100"); }

int YdSimWorld::StartVirtualCamera(const QString& model)
{
    // A held start (tests): the plug-in stops answering in the middle of it.
    WaitWhileHeld("StartVirtualDevice");
    bool known = false;
    for (const QStringList& models : VirtualCatalogue())
        known = known || models.contains(model);
    // Results: 0 started, 4097 a model not in the catalogue, 4101 a failure injected for the
    // virtual serial, 4099 a virtual camera already present.
    if (!known)
        return 4097;
    YdSimFailure failure;
    if (TakeFailure(QStringLiteral("VIRTUAL9999"), QStringLiteral("StartVirtualDevice"), YdSimFailure::Sync, &failure))
        return 4101;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_cameras.find(Yd::kVirtualDeviceIndex);
        if (it != m_cameras.end())
            return 4099;
        // The virtual camera is created and added under m_mutex, so two starts cannot both add
        // one.
        auto cam = MakeCamera(Yd::kVirtualDeviceIndex, QStringLiteral("VIRTUAL9999"), model, 1, "127.0.0.1", 8,
                              YD_IPCFG_BIT_STATIC, 3);
        cam->isVirtual = true;
        cam->rolePassword[1] = cam->factoryAdminPassword = QString::fromLatin1(Yd::kVirtualAdminPassword);
        cam->roleEnabled[2] = cam->roleEnabled[3] = cam->roleEnabled[4] = false;
        // It stays hidden for the same scaled 500 ms this call sleeps, so it is listed once the
        // start returns.
        cam->hiddenUntilMs = YdSimClock::NowMs() + YdSimClock::Scaled(500);
        m_cameras.emplace(cam->index, cam);
    }
    YdSimClock::SleepScaled(500);   // the virtual camera boots
    Touch();
    return 0;
}

void YdSimWorld::StopVirtualCamera()
{
    std::shared_ptr<YdSimCamera> cam;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_cameras.find(Yd::kVirtualDeviceIndex);
        if (it == m_cameras.end())
            return;
        cam = it->second;
        // The camera leaves the map first so no lookup finds it, then is marked removed, taken
        // offline and has its threads stopped outside m_mutex.
        m_cameras.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->removed = true;
    }
    cam->GoOffline();
    cam->Shutdown();
    Touch();
}

// ---------------------------------------------------------------------------------------------
// hooks

void YdSimWorld::Disconnect(const QString& serial)
{
    std::shared_ptr<YdSimCamera> c = CameraBySerial(serial);
    if (!c)
        return;
    // An unknown serial does nothing.
    c->GoOffline();
    Touch();
}

void YdSimWorld::Reconnect(const QString& serial)
{
    std::shared_ptr<YdSimCamera> c = CameraBySerial(serial);
    if (!c)
        return;
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        // The Online event goes out after the camera mutex is released.
        c->online = true;
    }
    c->Notify({YdSimCameraEvent::Online, QString()});
    Touch();
}

void YdSimWorld::SetBlocked(const QString& serial, bool blocked)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->blocked = blocked;
    }
    Touch();
}

void YdSimWorld::SetForeignSession(const QString& serial, bool foreign)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->foreign = foreign;
        // Another session taking the camera also clears editOwner.
        if (foreign)
            c->editOwner = 0;
    }
    Touch();
}

void YdSimWorld::SetInputLevels(const QString& serial, quint32 mask)
{
    if (auto c = CameraBySerial(serial)) {
        bool trigger = false;
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            // rising holds the lines that went from low to high: old 0b001 and new 0b011 give
            // 0b010.
            const quint32 rising = mask & ~c->inputLevels;
            c->inputLevels = mask;
            // a rising edge on the trigger line of a camera in trigger mode (source 1 LINE0, 2 LINE1)
            if (const YdSimModule* image = c->loaded.Module(0)) {
                const qint64 source = YdSimResultBuilder::ModuleValue(*image, QStringLiteral("TriggerSource")).toLongLong();
                // Only a loaded scheme with TriggerMode 1 triggers; TriggerSource 1 watches bit 0
                // and 2 watches bit 1, and 0 never triggers.
                trigger = YdSimResultBuilder::ModuleValue(*image, QStringLiteral("TriggerMode")).toLongLong() == 1 && source >= 1
                    && (rising >> (source - 1)) & 1u;
            }
        }
        // The trigger and the switching check run after the camera mutex is released;
        // OnInputLevels locks it again.
        if (trigger)
            c->Ext<YdSimRunState>()->Trigger();
        YdSimSwitching::OnInputLevels(c);
    }
}

void YdSimWorld::ReceiveString(const QString& serial, const QString& text)
{
    if (auto c = CameraBySerial(serial))
        YdSimSwitching::OnReceivedString(c, text);
}

void YdSimWorld::FailNext(const QString& serial, const QString& operation, quint32 code, const QString& text,
                          YdSimFailure::Where where)
{
    YdSimFailure f;
    f.code = code;
    f.text = text;
    f.where = where;
    std::lock_guard<std::mutex> lock(m_hookMutex);
    // Failures queue per serial in the order given.
    m_failures[serial].emplace_back(operation, f);
}

void YdSimWorld::ClearFailures(const QString& serial)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_failures.erase(serial);
}

bool YdSimWorld::TakeFailure(const QString& serial, const QString& operation, YdSimFailure::Where where, YdSimFailure* out)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    auto it = m_failures.find(serial);
    if (it == m_failures.end())
        return false;
    // Takes the first queued failure with the same operation and place, so two failures for one
    // operation are used one call each, in order.
    for (auto f = it->second.begin(); f != it->second.end(); ++f) {
        if (f->first == operation && f->second.where == where) {
            if (out != nullptr)
                *out = f->second;
            it->second.erase(f);
            return true;
        }
    }
    return false;
}

void YdSimWorld::HoldCalls(const QString& operation, bool hold)
{
    std::lock_guard<std::mutex> lock(m_holdMutex);
    // Removing before appending keeps each name at most once; notify_all lets every waiter check
    // whether it may go on.
    m_held.removeAll(operation);
    if (hold)
        m_held.append(operation);
    m_holdReleased.notify_all();
}

void YdSimWorld::WaitWhileHeld(const char* operation, const QString& serial)
{
    // "<operation>" or "<operation>@<serial>", comma-separated.
    static const QStringList forGood = QString::fromLocal8Bit(qgetenv("YDSIM_HANG")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString name = QString::fromLatin1(operation);
    const bool hung = forGood.contains(name) || (!serial.isEmpty() && forGood.contains(name + QLatin1Char('@') + serial));
    std::unique_lock<std::mutex> lock(m_holdMutex);
    // m_heldWaiting counts waiters per operation so a test can see that a call is stuck here
    // (HeldCallsWaiting).
    ++m_heldWaiting[name];
    const QString ofCamera = serial.isEmpty() ? QString() : name + QLatin1Char('@') + serial;
    // Holding "Login" stops every camera's Login; holding "Login@SIM0000001" stops only that
    // camera's.
    m_holdReleased.wait(lock, [&] { return !hung && !m_held.contains(name) && (ofCamera.isEmpty() || !m_held.contains(ofCamera)); });
    --m_heldWaiting[name];
}

bool YdSimWorld::WaitWhileHeldFor(const char* operation, int ms)
{
    const QString name = QString::fromLatin1(operation);
    std::unique_lock<std::mutex> lock(m_holdMutex);
    // Returns true at once when the operation is not held; only the plain name is checked, not
    // "<operation>@<serial>".
    if (!m_held.contains(name))
        return true;
    ++m_heldWaiting[name];
    // False means the hold outlasted ms milliseconds.
    const bool released = m_holdReleased.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !m_held.contains(name); });
    --m_heldWaiting[name];
    return released;
}

int YdSimWorld::HeldCallsWaiting(const QString& operation)
{
    std::lock_guard<std::mutex> lock(m_holdMutex);
    return m_heldWaiting.value(operation);
}

void YdSimWorld::StallAsync(const QString& serial, bool stall)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->stallAsync = stall;
    }
}

void YdSimWorld::StallUpgrade(const QString& serial, bool stall)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->stallUpgrade = stall;
    }
}

void YdSimWorld::CorruptNextReply(const QString& serial, const QString& operation)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_corrupt[serial].append(operation);
}

bool YdSimWorld::TakeCorrupt(const QString& serial, const QString& operation)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    auto it = m_corrupt.find(serial);
    // removeOne takes one pending corruption per call, so each queued entry spoils one reply.
    return it != m_corrupt.end() && it->second.removeOne(operation);
}

void YdSimWorld::SetSwitchOutcome(const QString& serial, int outcome)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->switchOutcome = outcome;
    }
}

void YdSimWorld::LogCall(const QString& serial, const QString& operation, const QString& arguments, const QString& result)
{
    CallRecord r;
    r.operation = operation;
    r.arguments = arguments;
    r.result = result;
    r.threadId = quint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    std::lock_guard<std::mutex> lock(m_hookMutex);
    QVector<CallRecord>& log = m_calls[serial];
    // At 20000 records the oldest 10000 are dropped, so a log never grows past 20000.
    if (log.size() >= 20000)
        log.remove(0, 10000);
    log.append(r);
}

QVector<YdSimWorld::CallRecord> YdSimWorld::CallLog(const QString& serial) const
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    auto it = m_calls.find(serial);
    if (it == m_calls.end())
        return QVector<CallRecord>();
    // Copied under the lock: a block shared with the live log would later be detached by either
    // thread without it.
    QVector<CallRecord> copy = it->second;
    copy.detach();
    return copy;
}

void YdSimWorld::ClearCallLog(const QString& serial)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_calls.erase(serial);
}

void YdSimWorld::SetTimeScale(double scale) { YdSimClock::SetTimeScale(scale); }

void YdSimWorld::SetFrameRate(const QString& serial, double fps)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->frameRate = fps;
    }
}

void YdSimWorld::SetReplay(const QString& serial, bool on)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->replay = on;
    }
}

void YdSimWorld::SetRunLatency(const QString& serial, int ms)
{
    if (auto c = CameraBySerial(serial)) {
        std::lock_guard<std::mutex> lock(c->mutex);
        // A negative latency becomes 0.
        c->runLatencyMs = qMax(0, ms);
    }
}

void YdSimWorld::SeedStores(const QString& serial, int acquiredImages, int testImages, int logRecords)
{
    auto cam = CameraBySerial(serial);
    if (!cam)
        return;
    // one small picture shared by every seeded image: fast to seed, little memory
    static const QByteArray picture = YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(1, 64, 48));
    auto store = cam->Ext<YdSimCameraStore>();
    store->Adopt(serial);
    if (acquiredImages > 0)
        store->SeedImages(acquiredImages, picture);
    if (testImages > 0)
        cam->Ext<YdSimTestImages>()->SeedImages(testImages, picture);
    if (logRecords > 0)
        store->FillLog(store->LogCount() + logRecords);
}

void YdSimWorld::SetAcquiredImageCap(const QString& serial, int cap)
{
    if (auto cam = CameraBySerial(serial))
        cam->Ext<YdSimCameraStore>()->SetImageCap(cap);
}

bool YdSimWorld::DropModule(const QString& serial, const QString& scheme, const QString& type)
{
    auto c = CameraBySerial(serial);
    // Only "iomodule" and "saveimage" modules can be dropped.
    if (!c || (type != QLatin1String("iomodule") && type != QLatin1String("saveimage")))
        return false;
    std::lock_guard<std::mutex> lock(c->mutex);
    bool done = false;
    // Removes the first module of the type; the stored scheme and the loaded copy are treated
    // alike, and done is true if either lost one.
    auto drop = [&](YdSimScheme& s) {
        for (int i = 0; i < s.modules.size(); ++i) {
            if (s.modules.at(i).type == type) {
                s.modules.remove(i);
                done = true;
                return;
            }
        }
    };
    if (c->schemes.contains(scheme))
        drop(c->schemes[scheme]);
    if (c->loaded.name == scheme)
        drop(c->loaded);
    return done;
}

void YdSimWorld::Reset() { Rebuild(false); }

void YdSimWorld::Restart() { Rebuild(true); }

void YdSimWorld::Rebuild(bool fromSavedData)
{
    std::vector<YdSimControl*> controls;
    std::map<int, std::shared_ptr<YdSimCamera>> cameras;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The cameras are taken out under m_mutex, so no lookup finds them while they are shut
        // down.
        controls = m_controls;
        cameras.swap(m_cameras);
    }
    for (YdSimControl* c : controls)
        DestroyControl(c);
    for (auto& c : cameras) {
        // A late write of a camera that left the world would bring its state back.
        c.second->Retire();
        c.second->Shutdown();
    }
    {
        // Injected failures, corruptions and call logs belong to the old cameras and go with them.
        std::lock_guard<std::mutex> lock(m_hookMutex);
        m_failures.clear();
        m_corrupt.clear();
        m_calls.clear();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Build runs under m_mutex, so no lookup sees the camera map half filled.
    Build(fromSavedData);
    Touch();
}

void YdSimWorld::Shutdown()
{
    std::vector<YdSimControl*> controls;
    std::map<int, std::shared_ptr<YdSimCamera>> cameras;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second call returns here, which lets both exit handlers call Shutdown.
        if (m_shutdown)
            return;
        m_shutdown = true;
        controls = m_controls;
        // Cameras are copied, not removed, so the world still lists them after shutdown.
        cameras = m_cameras;
    }
    for (YdSimControl* c : controls)
        c->Close();
    for (auto& c : cameras)
        c.second->Shutdown();
    // The shared saving service stops last, after each camera's own stop.
    m_saving.Shutdown();
}

void YdSimWorld::FreeShells()
{
    // Everything is shut down before the shells are deleted, so no camera thread still uses one.
    Shutdown();
    std::vector<YdSimControl*> shells;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        shells.swap(m_shells);
    }
    // Live objects stay allocated for whoever still holds them; a shell's destructor unlinks it.
    for (YdSimControl* c : shells)
        delete c;
}
