#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "YdControlTypes.h"
#include "YdSimCamera.h"
#include "YdSimExport.h"
#include "YdSimFailure.h"
#include "YdSimImageSaving.h"

class IYdDeviceControl;
class YdSimControl;

// The simulated camera set: PC interfaces, cameras, control objects, discovery, the virtual camera
// and the test hooks. One instance per process (this library is mapped once), created on first use.
// Lock order: world mutex -> camera mutex -> session mutex / leaf locks. The world mutex is never
// taken while a camera mutex is held.
class YDSIM_EXPORT YdSimWorld
{
public:
    struct Nic
    {
        int index = 0;
        QString name;
        QString description;
        quint32 ip = 0, mask = 0, gateway = 0;
    };
    struct CallRecord
    {
        QString operation;
        QString arguments;
        QString result;
        quint64 threadId = 0;
    };

    static YdSimWorld& Instance();

    // --- cameras ---
    std::shared_ptr<YdSimCamera> CameraByIndex(int index) const;
    std::shared_ptr<YdSimCamera> CameraBySerial(const QString& serial) const;
    std::shared_ptr<YdSimCamera> CameraByIp(quint32 ip) const;
    std::vector<std::shared_ptr<YdSimCamera>> Cameras() const;
    QVector<Nic> Nics() const;
    // Interface whose subnet holds ip (0 none).
    int NicFor(quint32 ip) const;
    // Discovery state of a camera (camera mutex held by the caller).
    int StateOf(const YdSimCamera& camera) const;
    // Full device record (camera mutex held by the caller).
    QEB_STRUCT_DEVICE_INFO RecordOf(const YdSimCamera& camera) const;
    bool IsVisible(const YdSimCamera& camera) const;   // camera mutex held
    // True when a simulated camera or interface holds that dotted address (ping answers).
    bool AddressAnswers(const QString& ipv4) const;

    // --- control objects ---
    IYdDeviceControl* CreateControl(int deviceIndex);
    // Closes the object and keeps its memory as a closed shell until FreeShells.
    void DestroyControl(IYdDeviceControl* object);
    // Called by a control object's destructor.
    void ForgetControl(YdSimControl* control);
    quint64 NextSessionId() { return m_nextSessionId++; }

    // --- discovery ---
    bool EnumNetworks(QList<QEB_NETWORK>* out) const;
    bool EnumDevices(quint32 deviceType, QList<QEB_STRUCT_DEVICE_INFO>* out) const;
    bool GetDeviceRecord(int index, QEB_STRUCT_DEVICE_INFO* out) const;
    int AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request);
    bool RemoveDevice(int index);
    quint64 ChangeCounter() const;
    void Touch() { ++m_changeCounter; }
    // Absent from discovery for ms (scaled), then back (IP change, reboot).
    void HideFor(const std::shared_ptr<YdSimCamera>& camera, qint64 ms);

    // --- virtual camera (index 9999) ---
    const QMap<QString, QStringList>& VirtualCatalogue() const;
    QString VirtualDefault() const;
    // 0 started, 4097 unknown model, 4099 already running, 4101 failure (hook).
    int StartVirtualCamera(const QString& model);
    void StopVirtualCamera();

    // --- test and demo hooks ---
    void Disconnect(const QString& serial);
    void Reconnect(const QString& serial);
    void SetBlocked(const QString& serial, bool blocked);
    void SetForeignSession(const QString& serial, bool foreign);
    void SetInputLevels(const QString& serial, quint32 mask);
    void ReceiveString(const QString& serial, const QString& text);
    void FailNext(const QString& serial, const QString& operation, quint32 code, const QString& text,
                  YdSimFailure::Where where = YdSimFailure::Sync);
    // Drops the failures still queued for that camera (a camera that answered errors for a while).
    void ClearFailures(const QString& serial);
    void StallAsync(const QString& serial, bool stall);
    // Calls of that operation (any camera) wait in the camera until released: a camera that stops
    // answering in the middle of a call. YDSIM_HANG=<operation> holds one for good, of every
    // camera, or <operation>@<serial> of that camera only; several are separated by commas.
    // operation may be <operation>@<serial> here too (that camera only; HeldCallsWaiting counts
    // it under the operation's name). HoldCalls("ResultCallback") (not YDSIM_HANG) holds the
    // event thread of every camera before it delivers a result, until released or the control
    // object closes: frames on their way that have not reached the client yet.
    void HoldCalls(const QString& operation, bool hold);
    // Used by every call (of the camera with that serial): returns once no hold is set on the
    // operation.
    void WaitWhileHeld(const char* operation, const QString& serial = QString());
    // The same for at most ms: false while the hold lasts (a waiter that must also watch its own
    // end, such as a camera's event thread).
    bool WaitWhileHeldFor(const char* operation, int ms);
    // Calls of that operation waiting in a hold now (a test waits for its call to be inside).
    int HeldCallsWaiting(const QString& operation);
    void StallUpgrade(const QString& serial, bool stall);
    void CorruptNextReply(const QString& serial, const QString& operation);
    // 0 next switch succeeds, 1 fails and the previous scheme stays, 2 fails back too.
    void SetSwitchOutcome(const QString& serial, int outcome);
    QVector<CallRecord> CallLog(const QString& serial) const;
    void ClearCallLog(const QString& serial);
    void SetTimeScale(double scale);
    void SetFrameRate(const QString& serial, double fps);
    // Replay mode for benchmarks: a continuous run cycles through pictures compressed once
    // beforehand (same scenes, results and masks), so a frame costs the camera next to nothing.
    void SetReplay(const QString& serial, bool on);
    // Time from a run's start (Run Once included) to its first frame; 0 unless set.
    void SetRunLatency(const QString& serial, int ms);
    bool DropModule(const QString& serial, const QString& scheme, const QString& type);
    // Long pages: adds that many acquired images, test images and log records to a camera at
    // once, all sharing one small picture (the acquired-image cap grows to hold them).
    void SeedStores(const QString& serial, int acquiredImages, int testImages, int logRecords);
    // Most acquired images a camera keeps (1..100,000; 1,000 unless set).
    void SetAcquiredImageCap(const QString& serial, int cap);
    // Rebuilds the built-in world in its factory state (every control object becomes a closed
    // shell): what the cameras kept in YDSIM_DATA is deleted, not read back. Tests.
    void Reset();
    // A new start of the simulated cameras, as a new process would see them: rebuilt from what
    // they kept in YDSIM_DATA. Tests.
    void Restart();
    // The YDSIM_DATA folder when another process (a second client on the same data) held it as the
    // cameras were built: they read what it holds then and keep their changes in memory, writing
    // nothing to it; empty when this process writes it (or there is none).
    QString SavedDataInUse() const;
    // Saved data found at the last build that is no regular file (a named pipe, a device, a
    // folder, also behind a link) and was not read: "<path>\n<reason>" each, the reason in English.
    QStringList UnreadSavedData() const;
    // Why path is no regular file that can be read; empty for one (or for nothing there).
    static QString NotRegularFile(const QString& path);

    // --- used by operations ---
    // Takes an injected failure of that placement for (serial, operation).
    bool TakeFailure(const QString& serial, const QString& operation, YdSimFailure::Where where, YdSimFailure* out);
    bool TakeCorrupt(const QString& serial, const QString& operation);
    void LogCall(const QString& serial, const QString& operation, const QString& arguments, const QString& result);

    YdSimImageSaving& Saving() { return m_saving; }

    // Stops every thread of the world and closes every object (application object gone, process
    // exit). Closed shells stay valid.
    void Shutdown();
    // Frees the closed shells (plug-in root destroyed): workers may use them until then.
    void FreeShells();

private:
    YdSimWorld();
    ~YdSimWorld();
    // The built-in world, or the one of the YDSIM_CONFIG file when that is set and readable;
    // the cameras' saved state in YDSIM_DATA is read back with fromSavedData, deleted without.
    void Build(bool fromSavedData);
    void Rebuild(bool fromSavedData);
    // YDSIM_INPUTS=<file>: each line "<serial> <levels>" sets that camera's input lines
    // (SetInputLevels) whenever the file changes: a person at the cameras of a running client;
    // "<serial> offline" / "<serial> online" takes it off the network and back (Disconnect,
    // Reconnect).
    void WatchInputFile(const std::shared_ptr<YdSimCamera>& clock);
    bool BuildFromConfig(const QString& path, QVector<Nic>* nics, std::vector<std::shared_ptr<YdSimCamera>>* cams);
    // Saved data of one camera from YDSIM_DATA; a damaged file is moved aside (unless the folder
    // is shared with another process) and logged.
    static void LoadSaved(const QString& path, YdSimCamera* cam, bool shared, QStringList* unread);
    // Takes the advisory lock of the data folder (kept until the folder changes or the process
    // ends; an empty root lets it go); false when another process holds it.
    bool HoldSavedData(const QString& root);
    std::shared_ptr<YdSimCamera> MakeCamera(int index, const QString& serial, const QString& model, int modelType,
                                            const QString& ip, int prefix, int bits, int homeNic);

    mutable std::mutex m_mutex;
    mutable std::mutex m_nicMutex;              // leaf
    QVector<Nic> m_nics;
    std::map<int, std::shared_ptr<YdSimCamera>> m_cameras;
    std::vector<YdSimControl*> m_controls;       // every object made, live or shell
    std::vector<YdSimControl*> m_shells;
    mutable std::atomic<quint64> m_changeCounter{1};   // grows also when a look finds a camera back
    std::atomic<quint64> m_nextSessionId{1};
    bool m_shutdown = false;
    QString m_dataLockRoot;    // guarded by m_mutex, as the two below
    int m_dataLockFd = -1;
    QString m_dataInUse;
    QStringList m_unreadData;

    mutable std::mutex m_hookMutex;             // leaf
    std::map<QString, std::vector<std::pair<QString, YdSimFailure>>> m_failures;
    std::map<QString, QStringList> m_corrupt;
    std::map<QString, QVector<CallRecord>> m_calls;

    YdSimImageSaving m_saving;

    std::mutex m_holdMutex;                     // leaf
    std::condition_variable m_holdReleased;
    QStringList m_held;
    QHash<QString, int> m_heldWaiting;
};
