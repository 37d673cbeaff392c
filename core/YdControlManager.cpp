/*
 * Keeps one process-wide registry of the per-camera control objects that a plug-in makes, and
 * loads that plug-in the first time it is asked for. Each object the plug-in makes is wrapped in a
 * YdGatedDeviceControl before it is listed. GetDevice turns a negative index into the current
 * camera. It also refuses the client's thread while the client ends, and hides a camera whose end
 * has begun from every thread except the one that called TakeForEnd. RemoveDevice moves a wrapper
 * to the retired list, and the gate destroys the plug-in's object once no call runs in it. m_mutex
 * guards the lists and the ending map; m_loadMutex guards the load state and the base name.
 */
#include "YdControlManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QThread>
#include <QVariant>
#include <new>

#include "IYdDeviceControl.h"
#include "YdAnswerTarget.h"
#include "YdCameraPutBack.h"
#include "YdCoreLog.h"
#include "YdControlPluginInterface.h"
#include "YdGatedDeviceControl.h"
#include "YdPluginPath.h"
#include "YdSaveImageReportInterface.h"
#include "YdUtilInteface.h"

// Made while globals are constructed, before main runs.
std::atomic<YdControlManager*> YdControlManager::s_instance{new (std::nothrow) YdControlManager};

// Null once DestroyInstance has run, or if the nothrow allocation made while globals were
// constructed failed, so every caller checks for null.
YdControlManager* YdControlManager::Instance()
{
    return s_instance.load();
}

// The exchange makes later Instance calls return null before the manager is torn down. The count
// of objects still in a call is taken before delete, because the destructor skips exactly those
// objects.
bool YdControlManager::DestroyInstance()
{
    YdControlManager* manager = s_instance.exchange(nullptr);
    const bool whole = manager == nullptr || manager->LeftInCall() == 0;
    delete manager;
    return whole;
}

// Counts both live and retired wrappers. The cast holds because CreateDevice and RemoveDevice only
// ever list YdGatedDeviceControl wrappers.
int YdControlManager::LeftInCall()
{
    int left = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (IYdDeviceControl* device : m_devices + m_retired)
        left += static_cast<YdGatedDeviceControl*>(device)->InCall() ? 1 : 0;
    return left;
}

// The live list is swapped out under the lock, so a lookup racing the teardown finds an empty list
// rather than an object being deleted.
YdControlManager::~YdControlManager()
{
    QList<IYdDeviceControl*> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        devices.swap(m_devices);
    }
    // Leftovers go through their own destructor, not through the plug-in; one a call still runs in
    // is left with its object, as a worker stuck in a call is.
    for (IYdDeviceControl* device : devices + m_retired) {
        if (!static_cast<YdGatedDeviceControl*>(device)->InCall())
            delete device;
    }
}

QString YdControlManager::PluginBaseName()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    // Falls back to "YdControl" while no base name has been set, the same default LoadPlugin uses.
    return m_baseName.isEmpty() ? QStringLiteral("YdControl") : m_baseName;
}

void YdControlManager::SetPluginBaseName(const QString& baseName)
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    m_baseName = baseName;
}

// The first check, without the lock, serves the common already-loaded case. The second check,
// under m_loadMutex, makes two threads racing the first load open the file only once. On failure
// m_plugin stays null, so the next call tries again, and the failure file and reason stay set for
// LoadFailureText.
void YdControlManager::LoadPlugin()
{
    if (m_plugin.load() != nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (m_plugin.load() != nullptr)
        return;
    // Reads m_baseName directly rather than through PluginBaseName, which would lock the
    // non-recursive m_loadMutex again while it is already held.
    const QString base = m_baseName.isEmpty() ? QStringLiteral("YdControl") : m_baseName;
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + base;
    QObject* root = Yd::LoadPluginFile(path, YdControlPluginInterface_iid, &m_failureFile, &m_failureReason);
    if (root != nullptr) {
        m_failureFile.clear();
        m_failureReason.clear();
        // The root is stored before the interface pointer. With sequentially consistent atomics, a
        // thread that sees m_plugin set also sees the root that GetSaveImageReport and the
        // saved-data properties read.
        m_pluginRoot.store(root);
        m_plugin.store(static_cast<YdControlPluginInterface*>(root->qt_metacast(YdControlPluginInterface_iid)));
    }
}

QString YdControlManager::LoadFailureFile()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    return m_failureFile;
}

QString YdControlManager::LoadFailureReason()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    return m_failureReason;
}

// Empty when there is no manager, when the plug-in is loaded, or when no failure file was
// recorded. The two known English reasons are replaced by translations; any other reason is shown
// exactly as the loader gave it.
QString YdControlManager::LoadFailureText()
{
    YdControlManager* manager = Instance();
    if (manager == nullptr || manager->m_plugin.load() != nullptr)
        return QString();
    const QString file = manager->LoadFailureFile();
    if (file.isEmpty())
        return QString();
    QString reason = manager->LoadFailureReason();
    if (reason == QLatin1String("the file is missing"))
        reason = QCoreApplication::translate("YdControlManager", "the file is missing");
    else if (reason == QLatin1String("it is another kind of plug-in"))
        reason = QCoreApplication::translate("YdControlManager", "it is another kind of plug-in");
    return QCoreApplication::translate("YdControlManager",
                                       "The cameras' plug-in could not be loaded: %1 (%2).\nNo camera can be found "
                                       "or logged in until the client is started with it.")
        .arg(QDir::toNativeSeparators(file), reason);
}

// Reads a dynamic property of the plug-in's root object. A plug-in that never sets the property
// yields an invalid QVariant, which converts to an empty string here and an empty list below.
QString YdControlManager::SavedDataInUse()
{
    QObject* root = m_pluginRoot.load();
    return root != nullptr ? root->property("savedDataInUse").toString() : QString();
}

QStringList YdControlManager::UnreadSavedData()
{
    QObject* root = m_pluginRoot.load();
    return root != nullptr ? root->property("unreadSavedData").toStringList() : QStringList();
}

YdControlPluginInterface* YdControlManager::GetPlugin()
{
    LoadPlugin();
    return m_plugin.load();
}

// qobject_cast gives null both when nothing is loaded and when the root does not implement the
// report interface.
YdSaveImageReportInterface* YdControlManager::GetSaveImageReport()
{
    LoadPlugin();
    return qobject_cast<YdSaveImageReportInterface*>(m_pluginRoot.load());
}

// Example: with -1 outside multi-camera mode and camera 3 current, returns 3. In multi-camera mode
// -1 stays -1, and GetDevice answers that with null. Non-negative indexes pass through unchanged.
int YdControlManager::CameraFor(int deviceIndex)
{
    if (deviceIndex < 0 && !YdUtilInteface::IsMultiCameraMode())
        return YdUtilInteface::GetCurrentCameraIndex();
    return deviceIndex;
}

QString YdControlManager::CameraGoneText()
{
    return QCoreApplication::translate(
        "YdAnswerTarget", "Nothing was done: the camera was disconnected or logged out while the window was open.");
}

QString YdControlManager::OtherCameraText()
{
    return QCoreApplication::translate("YdAnswerTarget",
                                       "Nothing was done: another camera was chosen while the window was open.");
}

// exchange returns the previous state, so m_shutNoted is reset only when the state actually flips.
// Repeating the same value does not bring the log line back.
void YdControlManager::ShutOutClientThread(bool shut)
{
    // Said once for each end.
    if (m_clientThreadShut.exchange(shut) != shut)
        m_shutNoted = false;
    // The windows closed meanwhile leave what they hold to put back to the cameras' own end.
    YdCameraPutBack::SetEnding(shut);
}

// The shut-out check comes first, so the client's thread is refused before the index is resolved
// or the lock is taken. Other threads skip that check and continue to the lookup.
IYdDeviceControl* YdControlManager::GetDevice(int deviceIndex)
{
    if (m_clientThreadShut.load()) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() == app->thread()) {
            if (!m_shutNoted.exchange(true))
                YD_CORE_LOG(3, "YdControlManager::GetDevice",
                            "the client ends: its windows call no camera (each is put back and logged out on a "
                            "thread of its own)");
            return nullptr;
        }
    }
    deviceIndex = CameraFor(deviceIndex);
    if (deviceIndex < 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ending.isEmpty()) {
        const auto ending = m_ending.constFind(deviceIndex);
        // A camera in m_ending is visible only to the thread recorded there. Once EndOver stores a
        // default id, no running thread compares equal to it, so every thread gets null.
        if (ending != m_ending.constEnd() && ending.value() != std::this_thread::get_id())
            return nullptr;
    }
    for (IYdDeviceControl* device : qAsConst(m_devices)) {
        if (device->GetDeviceIndex() == deviceIndex)
            return device;
    }
    return nullptr;
}

// Records the caller's thread only when an object is listed for the index, so an unknown camera
// never enters m_ending. The caller still receives the object even though other threads are now
// refused it.
IYdDeviceControl* YdControlManager::TakeForEnd(int deviceIndex)
{
    if (deviceIndex < 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (IYdDeviceControl* device : qAsConst(m_devices)) {
        if (device->GetDeviceIndex() == deviceIndex) {
            m_ending.insert(deviceIndex, std::this_thread::get_id());
            return device;
        }
    }
    return nullptr;
}

// contains() is checked first, so an index whose end never began is not added to the map. The
// entry stays until RemoveDevice clears it.
void YdControlManager::EndOver(int deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ending.contains(deviceIndex))
        m_ending.insert(deviceIndex, std::thread::id());
}

// Uses the plug-in only if it is already loaded; it never calls LoadPlugin. The object is made and
// initialised outside the lock. A second search under the lock then keeps a single object per
// index, and the losing thread's inner object goes back to the plug-in.
IYdDeviceControl* YdControlManager::CreateDevice(const QEB_STRUCT_DEVICE_INFO* record, bool session)
{
    YdControlPluginInterface* plugin = m_plugin.load();
    if (record == nullptr || plugin == nullptr)
        return nullptr;
    const int deviceIndex = record->index();
    // Negative indexes are real indexes here, never the current camera.
    if (deviceIndex >= 0) {
        if (IYdDeviceControl* existing = GetDevice(deviceIndex))
            return existing;
    }
    IYdDeviceControl* made = nullptr;
    if (!plugin->CreateDeviceControl(&made, deviceIndex) || made == nullptr)
        return nullptr;
    made->Init(record);
    // Every write of the client passes the gate on the client's side of the object.
    auto* device = new YdGatedDeviceControl(made);

    IYdDeviceControl* winner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Another thread may have created one for this index meanwhile: keep one per index.
        for (IYdDeviceControl* other : qAsConst(m_devices)) {
            if (other->GetDeviceIndex() == deviceIndex) {
                winner = other;
                break;
            }
        }
        if (winner == nullptr) {
            m_devices.append(device);
            // Only a newly listed object records that it is operation-only. An existing object
            // that is returned keeps whatever session state it had.
            if (!session)
                m_noSession.append(deviceIndex);
        }
    }
    if (winner != nullptr) {
        // The plug-in that made the inner object destroys it. The wrapper was never listed, so no
        // other thread can hold it and it is deleted at once.
        plugin->DestroyDeviceControl(made);
        device->Release();
        delete device;
        return winner;
    }
    return device;
}

// Removing an index that is not listed still clears its operation-only mark, its ending entry and
// the put-back state held for it. Only a found object triggers NoteLoginChange and retirement.
void YdControlManager::RemoveDevice(int deviceIndex)
{
    IYdDeviceControl* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < m_devices.size(); ++i) {
            if (m_devices.at(i)->GetDeviceIndex() == deviceIndex) {
                device = m_devices.takeAt(i);
                break;
            }
        }
        m_noSession.removeAll(deviceIndex);
        m_ending.remove(deviceIndex);
    }
    // What was held to put back for that session applies no more.
    YdCameraPutBack::Forget(deviceIndex);
    if (device == nullptr)
        return;
    YdAnswerTarget::NoteLoginChange(device);
    // Destroying waits for the object's callbacks, which may look cameras up here: never under
    // the list's mutex.
    auto* gated = static_cast<YdGatedDeviceControl*>(device);
    // With a plug-in loaded, the lambda makes the plug-in that made the object destroy it. The
    // wrapper then joins m_retired so that LeftInCall and the destructor still see it. Without a
    // plug-in the wrapper is deleted directly.
    if (YdControlPluginInterface* plugin = m_plugin.load()) {
        // A call still in the object (one the client's thread let go, a worker's) keeps it until
        // it has come back. Workers and windows may still hold the wrapper: it stays, refusing.
        gated->Retire([plugin](IYdDeviceControl* inner) { plugin->DestroyDeviceControl(inner); });
        std::lock_guard<std::mutex> lock(m_mutex);
        m_retired.append(gated);
    } else {
        delete gated;
    }
}

void YdControlManager::ConfirmSession(int deviceIndex)
{
    IYdDeviceControl* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_noSession.removeAll(deviceIndex);
        for (IYdDeviceControl* d : qAsConst(m_devices))
            if (d->GetDeviceIndex() == deviceIndex)
                device = d;
    }
    // A login made (again, maybe under another role): answers asked before it act on nothing.
    YdAnswerTarget::NoteLoginChange(device);
}

// Unlike GetDevice, a negative index is never resolved to the current camera here; it always
// answers false.
bool YdControlManager::HoldsSession(int deviceIndex)
{
    if (deviceIndex < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_noSession.contains(deviceIndex))
        return false;
    for (IYdDeviceControl* device : qAsConst(m_devices)) {
        if (device->GetDeviceIndex() == deviceIndex)
            return true;
    }
    return false;
}

// Removes by the object's index, so whichever object is listed for that index goes. Does nothing
// while no plug-in is loaded.
void YdControlManager::RemoveDeviceObject(IYdDeviceControl* device)
{
    if (device == nullptr || m_plugin.load() == nullptr)
        return;
    RemoveDevice(device->GetDeviceIndex());
}

QList<int> YdControlManager::GetDeviceIndexList()
{
    QList<int> indexes;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (IYdDeviceControl* device : qAsConst(m_devices))
        indexes.append(device->GetDeviceIndex());
    return indexes;
}

// Works on a snapshot of indexes and looks each one up again through GetDevice, so SetReduceImage
// runs outside the lock. Cameras that are ending, or shut out from the calling thread, are
// skipped.
void YdControlManager::RestoreFullFrames()
{
    for (int index : GetDeviceIndexList()) {
        if (IYdDeviceControl* device = GetDevice(index))
            device->SetReduceImage(false);
    }
}
