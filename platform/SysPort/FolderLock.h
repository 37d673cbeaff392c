#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// Marks a folder as written by one process: an advisory lock (flock) on the file ".in-use" in it,
// held until the object goes or the process ends (the system drops the lock of a process that
// crashed, so nothing is left to clean). A second process, or a second object in this one, that
// asks for the same folder is refused while the first holds it.
class SYSPORT_EXPORT FolderLock
{
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when this object holds the folder (taken now or before). False when someone else holds
    // it (HeldElsewhere) or the lock file cannot be made (no folder, no right to it).
    bool Acquire();
    bool IsHeld() const { return m_fd >= 0; }
    // The last Acquire found the folder held by someone else.
    bool HeldElsewhere() const { return m_heldElsewhere; }
    void Release();
    QString Folder() const { return m_folder; }
    static QString FileName();

private:
    QString m_folder;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace SysPort
