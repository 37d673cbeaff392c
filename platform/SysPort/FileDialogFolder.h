#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// Where a file dialog opens: the folder its caller asks for, else the folder of the user's last
// choice in a file dialog, else the documents folder, else home. Never the program's own folder:
// a dialog given no folder opens in the working directory, which the launcher sets to it.
class SYSPORT_EXPORT FileDialogFolder
{
public:
    // `requested` may name a folder or a file in it; one that is missing or lies in the program's
    // folder is passed over.
    static QString Start(const QString& requested = QString());
    // A chosen file (its folder) or folder becomes the start of the next dialog.
    static void Remember(const QString& chosen);
    static void Forget();
};

} // namespace SysPort
