/*
 * Keeps a fixed array of QEB_PF_MAX_HANDLES slots, each pairing a host with the handle value
 * handed out for it. CreateHandle fills the first slot without a host while holding the allocation
 * lock. Find locates a slot by handle without locking; callers then take that slot's own lock and
 * confirm the match with HostLocked before use, and FreeSlotLocked deletes the host while that
 * lock is held.
 */
#include "QEB_PF_HandleTable.h"

#include "QEB_PluginManager.h"

#include <memory>

QEB_PF_HandleTable& QEB_PF_HandleTable::Instance()
{
    // Lives until the library is unloaded; hosts still in it then are not destroyed.
    static QEB_PF_HandleTable table;
    return table;
}

QEB_PF_HANDLE QEB_PF_HandleTable::CreateHandle()
{
    std::lock_guard<std::mutex> alloc(m_allocLock);
    for (Slot& slot : m_slots) {
        if (slot.host.load())
            continue;
        // The host is built before the slot lock is taken; unique_ptr deletes it if the slot turns
        // out to be occupied.
        std::unique_ptr<QEB_PluginManager> host(new QEB_PluginManager);
        std::lock_guard<std::recursive_mutex> guard(slot.lock);
        if (slot.host.load())
            return nullptr;
        const QEB_PF_HANDLE handle = host->Handle();
        slot.handle.store(handle);
        slot.state = SlotLive;
        // host is stored last, and Find tests host before handle, so the slot is never matched
        // before its handle is in place.
        slot.host.store(host.release());
        return handle;
    }
    return nullptr;
}

int QEB_PF_HandleTable::Find(QEB_PF_HANDLE handle) const
{
    if (!handle)
        return -1;
    for (int i = 0; i < QEB_PF_MAX_HANDLES; ++i) {
        if (m_slots[i].host.load() && m_slots[i].handle.load() == handle)
            return i;
    }
    return -1;
}

QEB_PluginManager* QEB_PF_HandleTable::HostLocked(int index, QEB_PF_HANDLE handle, bool* stale) const
{
    const Slot& slot = m_slots[index];
    QEB_PluginManager* host = slot.host.load();
    *stale = false;
    if (slot.state == SlotDestroyed || !host)
        return nullptr;
    if (slot.handle.load() != handle) {
        *stale = true;
        return nullptr;
    }
    return host;
}

void QEB_PF_HandleTable::FreeSlotLocked(int index)
{
    Slot& slot = m_slots[index];
    QEB_PluginManager* host = slot.host.load();
    // The host's destructor runs under the slot lock, so calls on the same handle wait until it
    // has finished.
    delete host;
    slot.host.store(nullptr);
    slot.handle.store(nullptr);
    slot.state = SlotDestroyed;
}
