/*
 * Keeps one process-wide list, guarded by a mutex, of the steps that put a camera back, keyed by
 * holder and camera. Hold appends an entry and drops that holder's older one for the same camera.
 * Release withdraws an entry unless the end has begun. Take and PutBack remove all of a camera's
 * entries, newest first, and PutBack runs them.
 */
#include "YdCameraPutBack.h"

#include <mutex>

#include "IYdDeviceControl.h"
#include "YdCoreLog.h"
#include "YdWriteTicket.h"

namespace {

// Oldest first; a holder's new entry for a camera goes to the end.
struct Registry
{
    std::mutex mutex;
    QList<YdCameraPutBack::Entry> entries;
    // While this is true, Release withdraws nothing, so each entry stays for the logout that puts
    // it back.
    bool ending = false;
};

Registry& Shared()
{
    static Registry registry;
    return registry;
}

} // namespace

const void* YdCameraPutBack::WindowRun()
{
    // Only the token's address matters: it is one fixed holder for the whole process, and its
    // value is never read.
    static const char token = 0;
    return &token;
}

void YdCameraPutBack::Hold(const void* holder, int cameraIndex, const QString& what, Step putBack,
                           std::shared_ptr<YdWriteTicket> ticket)
{
    // A null holder, a negative camera or an empty step enters nothing.
    if (holder == nullptr || cameraIndex < 0 || !putBack)
        return;
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The loop walks backwards so that removeAt does not skip the entry after a removed one.
    for (int i = registry.entries.size() - 1; i >= 0; --i) {
        if (registry.entries.at(i).holder == holder && registry.entries.at(i).camera == cameraIndex)
            registry.entries.removeAt(i);
    }
    // New entries go to the end, so the list's last entries are the newest.
    registry.entries.append(Entry{holder, cameraIndex, what, std::move(ticket), std::move(putBack)});
}

bool YdCameraPutBack::Release(const void* holder, int cameraIndex)
{
    if (holder == nullptr)
        return false;
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.ending)
        return false;
    // Searching from the end removes only the newest matching entry.
    for (int i = registry.entries.size() - 1; i >= 0; --i) {
        if (registry.entries.at(i).holder == holder && registry.entries.at(i).camera == cameraIndex) {
            registry.entries.removeAt(i);
            return true;
        }
    }
    return false;
}

void YdCameraPutBack::SetEnding(bool ending)
{
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.ending = ending;
}

bool YdCameraPutBack::Holds(const void* holder, int cameraIndex)
{
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const Entry& entry : qAsConst(registry.entries)) {
        if (entry.holder == holder && entry.camera == cameraIndex)
            return true;
    }
    return false;
}

void YdCameraPutBack::Disown(const void* holder)
{
    if (holder == nullptr)
        return;
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Disowned entries can no longer be released, because Release rejects a null holder. Only
    // Forget and Take remove them.
    for (Entry& entry : registry.entries) {
        if (entry.holder == holder)
            entry.holder = nullptr;
    }
}

void YdCameraPutBack::Forget(int cameraIndex)
{
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (int i = registry.entries.size() - 1; i >= 0; --i) {
        if (registry.entries.at(i).camera == cameraIndex)
            registry.entries.removeAt(i);
    }
}

QList<YdCameraPutBack::Entry> YdCameraPutBack::Take(int cameraIndex)
{
    QList<Entry> taken;
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Walking backwards makes the result newest first. For example, entries A and then B for
    // camera 2 are taken as [B, A].
    for (int i = registry.entries.size() - 1; i >= 0; --i) {
        if (registry.entries.at(i).camera == cameraIndex)
            taken.append(registry.entries.takeAt(i));
    }
    return taken;
}

void YdCameraPutBack::PutBack(int cameraIndex, IYdDeviceControl* camera)
{
    // Entries are taken even when the camera is null, so they are dropped without being run.
    const QList<Entry> entries = Take(cameraIndex);
    if (camera == nullptr)
        return;
    for (const Entry& entry : entries) {
        YD_CORE_LOG(3, "YdCameraPutBack::PutBack", "camera %d: putting back %s", cameraIndex,
                    entry.what.toUtf8().constData());
        // The holder's project only; a holder that follows whatever is loaded puts back what the
        // camera has now.
        const YdWriteTicket::Carry carry(entry.ticket ? entry.ticket : YdWriteTicket::MakeClientOwn(), true);
        entry.putBack(camera);
    }
}

QStringList YdCameraPutBack::Held(int cameraIndex)
{
    QStringList held;
    Registry& registry = Shared();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The names come newest first, in the same order as Take.
    for (int i = registry.entries.size() - 1; i >= 0; --i) {
        if (registry.entries.at(i).camera == cameraIndex)
            held << registry.entries.at(i).what;
    }
    return held;
}
