#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "YdControlTypes.h"
#include "YdSimCameraExt.h"
#include "YdSimEngine.h"
#include "YdSimExport.h"
#include "YdSimFeatureDef.h"
#include "YdSimScheme.h"

class YdSimSession;
struct YdSimFramePayload;

// State of the camera's current or last asynchronous operation (see YdSimAsync).
struct YdSimAsyncState
{
    int type = 0;
    bool running = false;        // started and not yet ended (done or failed)
    bool failed = false;
    quint32 code = 0;            // "OtProjErrorCode"
    qint64 progress = 100;       // last reported progress, non-decreasing
    qint64 durationMs = 0;       // scaled
    qint64 elapsedBeforeMs = 0;  // accumulated while not stalled
    qint64 resumedAtMs = 0;
    int failAtPercent = -1;      // injected failure inside the operation
    quint32 failCode = 0;
    quint32 endCode = 0;         // injected non-zero code at 100 %
    bool held = false;           // may not end until the starting call releases it
    quint64 serial = 0;          // operation number
};

// One simulated camera. Every member below `mutex` is guarded by it. Hold it briefly: never while
// calling out (callbacks, other cameras, the world, file writes of transfers) or sleeping.
class YDSIM_EXPORT YdSimCamera : public std::enable_shared_from_this<YdSimCamera>
{
public:
    YdSimCamera();
    ~YdSimCamera();
    YdSimCamera(const YdSimCamera&) = delete;
    YdSimCamera& operator=(const YdSimCamera&) = delete;

    mutable std::mutex mutex;

    // identity
    int index = 0;
    QString serial;
    QString model;
    int modelType = 1;
    QString firmware = QStringLiteral("V1.2.0 build240501");
    QString manufacturer = QStringLiteral("Simulated Camera");
    QString userId;
    int ipBits = YD_IPCFG_BIT_STATIC;
    quint32 ip = 0, mask = 0, gateway = 0;
    int homeNic = 1;             // interface the camera is cabled to
    bool isVirtual = false;
    bool remoteOnly = false;     // found only through AddRemoteDevice
    bool remoteAdded = false;
    int imageWidth = 1280, imageHeight = 960;

    // status
    bool online = true;
    bool blocked = false;        // discovery state 29
    bool foreign = false;        // held by a foreign client: state 32
    qint64 hiddenUntilMs = 0;    // absent from discovery until then (IP change, reboot)
    bool removed = false;

    // roles (index 1..4 = Admin, Technician, Maintain, Operator)
    QString rolePassword[5];
    bool roleEnabled[5] = {false, true, true, false, true};
    QString technicianAuthority = QStringLiteral("1,3,4,5,6,7");
    QString factoryAdminPassword;
    quint64 editOwner = 0;       // session holding the edit session

    // device features (definitions in YdSimCatalog::DeviceFeatures(modelType))
    QHash<QString, QVariant> deviceValues;
    qint64 clockOffsetMs = 0;
    quint32 inputLevels = 0;     // bit i = level of LINE i

    // schemes: saved states, and the loaded scheme with its unsaved edits
    QMap<QString, YdSimScheme> schemes;
    YdSimScheme loaded;
    bool modified = false;
    int nextBaseImageNo = 1;

    // asynchronous operation
    YdSimAsyncState async;
    bool switchPending = false;  // a switch by IO lines or communication is loading its scheme

    // hooks
    int switchOutcome = 0;       // next switch: 0 ok, 1 fails (previous restored), 2 fails back too
    bool stallAsync = false;
    bool stallUpgrade = false;
    double frameRate = 0;        // 0 = default
    int runLatencyMs = 0;        // from a run's start to its first frame (a slow inspection)
    // Replay mode (benchmarks): camera pictures cycle through one path's worth compressed once
    // (YdSimReplayFrames). On from the start when YDSIM_REPLAY is set (not "0").
    bool replay = false;

    // sessions of this camera (all control objects bound to it)
    std::vector<std::weak_ptr<YdSimSession>> sessions;
    // When the camera last loaded a scheme (or began a switch by its inputs), had a session
    // logged in or out, or went offline or came back (a steady clock's milliseconds; -1 never):
    // what a check of a write held back for such a change compares with.
    std::atomic<qint64> lastLoadOrLoginMs{-1};
    // What a watch (the explorer's) read for this camera at that change, -1 never: the client's
    // count of what it heard from the camera then, so that a check can tell a change the
    // client had heard of (and a window opened since knew) from one it had not.
    std::atomic<qint64> watchedAtLastChange{-1};
    using ChangeWatch = qint64 (*)(const QString& serial);
    static void SetChangeWatch(ChangeWatch watch);
    void NoteLoadOrLogin();

    // --- helpers (call without holding `mutex` unless noted) ---
    YdSimEngine& Engine() { return m_engine; }
    const QHash<QString, YdSimFeatureDef>& DeviceDefs() const;
    // Value of a device feature (mutex held).
    QVariant DeviceValue(const QString& name) const;
    // Live sessions (copies; no lock held by the caller).
    std::vector<std::shared_ptr<YdSimSession>> Sessions() const;
    void AddSession(const std::shared_ptr<YdSimSession>& s);
    void RemoveSession(const YdSimSession* s);
    // Delivers to every logged-in session with a registered callback.
    void PostMessage(const QByteArray& text);
    void PostFrame(const std::shared_ptr<const YdSimFramePayload>& frame);
    // Camera lost: sessions become dead and get exception 0x8001 once; extensions are told.
    void GoOffline();
    // Tells every extension (no lock held).
    void Notify(const YdSimCameraEvent& event);
    // Writes the camera to YDSIM_DATA when set (no lock held).
    void Persist();
    // A save of the camera's file goes through a temporary file beside it, hidden and named with a
    // mark of its own (".<name>.ydsim-saving-XXXXXX"), renamed over the file once whole: what a
    // kill left is told from any copy the user made. IsSaveLeftover: name is such a file of fileName.
    static constexpr const char* kSaveMark = ".ydsim-saving-";
    // Where a save of path lands: for a symbolic link (the data kept elsewhere) the file at the
    // end of its chain, so the link stays; else path.
    static QString SaveTarget(const QString& path);
    static bool IsSaveLeftover(const QString& name, const QString& fileName);
    QJsonObject SaveJson() const;              // mutex held
    void LoadJson(const QJsonObject& o);       // mutex held
    // Names every scheme of the camera, the loaded one included (mutex held).
    QStringList SchemeNames() const;
    bool SchemeExists(const QString& name) const;
    // Stops the engine and releases extensions (the camera leaves the world).
    void Shutdown();
    // No more writes to YDSIM_DATA (the world was reset); waits for a write in progress.
    void Retire();

    // Per-camera state of another operation family, created on first use.
    template <class T> std::shared_ptr<T> Ext()
    {
        std::lock_guard<std::mutex> lock(m_extMutex);
        const std::string key = typeid(T).name();
        auto it = m_exts.find(key);
        if (it != m_exts.end())
            return std::static_pointer_cast<T>(it->second);
        auto ext = std::make_shared<T>();
        auto saved = m_extState.find(key);
        if (saved != m_extState.end())
            ext->Load(saved->second);
        m_exts.emplace(key, ext);
        return ext;
    }
    std::vector<std::shared_ptr<YdSimCameraExt>> Exts() const;

private:
    YdSimEngine m_engine;
    mutable std::mutex m_extMutex;
    std::map<std::string, std::shared_ptr<YdSimCameraExt>> m_exts;
    std::map<std::string, QJsonObject> m_extState;   // loaded from disk, handed to Ext<T>()
    std::mutex m_persistMutex;
    bool m_retired = false;   // guarded by m_persistMutex
    QString m_persistRefusal; // guarded by m_persistMutex: the last reason a save was refused, said once
};
