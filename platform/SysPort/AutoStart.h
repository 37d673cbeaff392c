#pragma once

#include "SysPortExport.h"

#include <QString>

namespace SysPort {

// Start with the session: a Desktop Entry in the user's XDG autostart folder.
class SYSPORT_EXPORT AutoStart
{
public:
    static QString EntryPath(const QString& name);
    // The program path of the entry, empty when there is none or the desktop switched it off
    // (Hidden=true, X-GNOME-Autostart-enabled=false: it starts nothing).
    static QString Entry(const QString& name);
    // Writes the entry through trusted folders; false with the reason (OwnFile's words or the
    // system's) when it could not be written, whatever stood there left as it was.
    static bool SetEntry(const QString& name, const QString& programPath, QString* reason = nullptr);
    // Removes the entry whatever program it names; true when none is left, else false with the
    // reason. What is no regular file there (a named pipe, a folder) is nobody's entry: left.
    static bool RemoveEntry(const QString& name, QString* reason = nullptr);
    // The bytes SetEntry writes for programPath.
    static QByteArray EntryText(const QString& name, const QString& programPath);
    // The entry is a file (or a link to one) holding just what SetEntry writes for programPath:
    // the client's own, changed by nobody since.
    static bool IsWrittenFor(const QString& name, const QString& programPath);
    // A regular file (or a link to one) stands at the entry's place.
    static bool HasFile(const QString& name);

    // Exec= value for one program path, quoted and escaped; and back.
    static QString QuoteExec(const QString& programPath);
    static QString ProgramFromExec(const QString& execValue);
};

} // namespace SysPort
