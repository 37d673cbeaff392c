#pragma once

#include "SysPortExport.h"

#include <QString>
#include <QVariant>

namespace SysPort {

// Key of the program's own registry values (the language mirror).
constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Reg_OTZRN";

// Registry values kept in an INI file in the program-data root; a key path becomes an INI group.
class SYSPORT_EXPORT Registry
{
public:
    static QString FilePath();
    static QVariant Value(const QString& keyPath, const QString& name, const QVariant& def = {});
    // False when the file cannot be written.
    static bool SetValue(const QString& keyPath, const QString& name, const QVariant& v);
    static bool Remove(const QString& keyPath, const QString& name);
    // Off: SetValue and Remove write nothing and answer false (a client beside another one on the
    // same folder, whose values this one must not change).
    static void SetWritable(bool writable);
};

} // namespace SysPort
