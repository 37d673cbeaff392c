#ifndef QEB_PF_HANDLETABLE_H
#define QEB_PF_HANDLETABLE_H

#include "QEB_PluginFramework.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class QEB_PluginManager;

// The process-wide table of hosts behind the handles, one recursive lock per slot.
class QEB_PF_HandleTable {
public:
    enum SlotState : uint8_t { SlotUnused = 1, SlotLive = 2, SlotDestroyed = 4 };

    static QEB_PF_HandleTable& Instance();

    // A new host in the lowest free slot; NULL when all slots are taken or construction failed.
    QEB_PF_HANDLE CreateHandle();
    // The slot holding the handle, -1 for NULL or an unknown value. Takes no lock.
    int Find(QEB_PF_HANDLE handle) const;
    std::recursive_mutex& SlotLock(int index) { return m_slots[index].lock; }
    // With the slot's lock held: the host when the slot is live and still holds this handle.
    // Otherwise NULL, and *stale tells whether the slot now belongs to another handle.
    QEB_PluginManager* HostLocked(int index, QEB_PF_HANDLE handle, bool* stale) const;
    // With the slot's lock held: destroys the slot's host, if any.
    void FreeSlotLocked(int index);

private:
    struct Slot {
        std::atomic<QEB_PluginManager*> host{nullptr};
        std::atomic<QEB_PF_HANDLE> handle{nullptr};
        uint8_t state = SlotUnused;
        std::recursive_mutex lock;
    };

    Slot m_slots[QEB_PF_MAX_HANDLES];
    // Serialises the search for a free slot, so that two creates never take the same one.
    std::mutex m_allocLock;
};

#endif
