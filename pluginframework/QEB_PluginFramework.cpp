// The seven exported functions. None of them lets an exception out: a C caller could not
// handle it.
#include "QEB_PluginFramework.h"

#include "QEB_PF_HandleTable.h"
#include "QEB_PluginManager.h"

#include <mutex>

namespace {

// Runs a call on the host behind the handle, holding the handle's lock for the whole call.
template <typename R, typename F>
R CallHost(QEB_PF_HANDLE handle, R invalidHandle, R invalidParam, R failed, F&& call) noexcept
{
    try {
        QEB_PF_HandleTable& table = QEB_PF_HandleTable::Instance();
        // Find takes no lock, so the match is checked again under the slot lock by HostLocked.
        // Between the two steps the slot may have been freed or handed to a new handle.
        const int index = table.Find(handle);
        if (index < 0)
            return invalidHandle;
        // Recursive, so a call made from inside call on the same thread with the same handle takes
        // the lock again instead of deadlocking.
        std::lock_guard<std::recursive_mutex> guard(table.SlotLock(index));
        bool stale = false;
        QEB_PluginManager* host = table.HostLocked(index, handle, &stale);
        if (!host)
            return stale ? invalidHandle : invalidParam;
        // Any exception thrown by the host call is caught below and turned into failed.
        return call(*host);
    } catch (...) {
        return failed;
    }
}

} // namespace

extern "C" {

QEB_PF_API QEB_PF_HANDLE QEB_PF_CreateHandle(void)
{
    try {
        return QEB_PF_HandleTable::Instance().CreateHandle();
    } catch (...) {
        return nullptr;
    }
}

QEB_PF_API void* QEB_PF_CreateObj(QEB_PF_HANDLE handle, const char* typeName)
{
    // All three failure cases give NULL, the same value as a type that cannot be created.
    return CallHost<void*>(handle, nullptr, nullptr, nullptr,
                           [typeName](QEB_PluginManager& host) { return host.CreateObject(typeName); });
}

QEB_PF_API int QEB_PF_DestroyHandle(QEB_PF_HANDLE handle)
{
    try {
        QEB_PF_HandleTable& table = QEB_PF_HandleTable::Instance();
        const int index = table.Find(handle);
        if (index < 0)
            return QEB_PF_E_INVALID_HANDLE;
        std::lock_guard<std::recursive_mutex> guard(table.SlotLock(index));
        bool stale = false;
        // A slot emptied between Find and taking the lock leaves stale false, so destroying an
        // already destroyed handle reports QEB_PF_OK. Only a slot reused by another handle reports
        // an invalid handle.
        if (table.HostLocked(index, handle, &stale))
            table.FreeSlotLocked(index);
        else if (stale)
            return QEB_PF_E_INVALID_HANDLE;
        return QEB_PF_OK;
    } catch (...) {
        return QEB_PF_E_EXCEPTION;
    }
}

QEB_PF_API int QEB_PF_DestroyObj(QEB_PF_HANDLE handle, const char* typeName, void* object)
{
    // Reports nothing, whatever went wrong.
    return CallHost<int>(handle, QEB_PF_OK, QEB_PF_OK, QEB_PF_OK, [typeName, object](QEB_PluginManager& host) {
        return host.DestroyObject(object, typeName);
    });
}

QEB_PF_API int QEB_PF_LoadPlugins(QEB_PF_HANDLE handle, const char* dir)
{
    // The host's own result codes pass through unchanged; only handle failures and exceptions are
    // mapped here.
    return CallHost<int>(handle, QEB_PF_E_INVALID_HANDLE, QEB_PF_E_INVALID_PARAM, QEB_PF_E_EXCEPTION,
                         [dir](QEB_PluginManager& host) { return host.LoadPlugins(dir); });
}

QEB_PF_API int QEB_PF_SetPluginsDir(QEB_PF_HANDLE handle, const char* dir)
{
    return CallHost<int>(handle, QEB_PF_E_INVALID_HANDLE, QEB_PF_E_INVALID_PARAM, QEB_PF_E_EXCEPTION,
                         [dir](QEB_PluginManager& host) { return host.SetPluginsDir(dir); });
}

QEB_PF_API int QEB_PF_UnloadPlugins(QEB_PF_HANDLE handle)
{
    // A repeated call finds the de-initialisers and libraries already taken out and returns
    // QEB_PF_OK; the handle stays valid.
    return CallHost<int>(handle, QEB_PF_E_INVALID_HANDLE, QEB_PF_E_INVALID_PARAM, QEB_PF_E_EXCEPTION,
                         [](QEB_PluginManager& host) { return host.UnloadPlugins(); });
}

} // extern "C"
