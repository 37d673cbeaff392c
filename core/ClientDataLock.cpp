#include "ClientDataLock.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

#include "FolderLock.h"
#include "Paths.h"
#include "Registry.h"

namespace {
std::mutex g_mutex;
bool g_decided = false;
bool g_heldElsewhere = false;
std::unique_ptr<SysPort::FolderLock> g_program;
std::unique_ptr<SysPort::FolderLock> g_user;
} // namespace

bool ClientDataLock::Acquire()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_decided) {
        // The answer holds for the whole run: a client that started beside another keeps its
        // changes apart even after the other one ended.
        g_decided = true;
        g_program.reset(new SysPort::FolderLock(SysPort::Paths::ProgramDataRoot()));
        g_user.reset(new SysPort::FolderLock(SysPort::Paths::UserDataRoot()));
        g_program->Acquire();
        g_user->Acquire();
        g_heldElsewhere = g_program->HeldElsewhere() || g_user->HeldElsewhere();
        if (g_heldElsewhere) {
            g_program->Release();
            g_user->Release();
        }
        // The language kept for the next start lives in the settings folder too.
        SysPort::Registry::SetWritable(!g_heldElsewhere);
    }
    return !g_heldElsewhere && g_program->IsHeld() && g_user->IsHeld();
}

bool ClientDataLock::HeldElsewhere()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_heldElsewhere;
}

void ClientDataLock::Release()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_program.reset();
    g_user.reset();
    g_decided = false;
    g_heldElsewhere = false;
    SysPort::Registry::SetWritable(true);
}

QString ClientDataLock::Reason()
{
    return QCoreApplication::translate("ClientDataLock", "another QX-Kavrin window is using it");
}
