#include "Registry.h"

#include "Paths.h"
#include "SaveFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryFile>

#include <functional>

namespace SysPort {

namespace {
QMutex g_lock;
bool g_writable = true;   // guarded by g_lock

QString settingKey(const QString& keyPath, const QString& name)
{
    QString group = keyPath;
    group.replace('\\', '/');
    while (group.endsWith('/'))
        group.chop(1);
    return group.isEmpty() ? name : group + "/" + name;
}

// The values are changed in a private copy of the file, which replaces it in one rename. The copy
// is named as a temporary file of the file's own writes, and QSettings names its own temporary
// and lock files after it: whatever a change cut short leaves carries the client's mark.
bool change(const std::function<void(QSettings&)>& edit)
{
    const QString path = Registry::FilePath();
    QByteArray current;
    QFile existing(path);
    if (existing.exists() && !SaveFile::IsDanglingLink(path)) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        current = existing.readAll();
        existing.close();
    }
    QTemporaryFile scratch(SaveFile::TemporaryTemplate(path));
    if (!scratch.open() || scratch.write(current) != current.size() || !scratch.flush())
        return false;
    const QString scratchName = scratch.fileName();
    scratch.close();
    {
        QSettings s(scratchName, QSettings::IniFormat);
        edit(s);
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    QFile prepared(scratchName);
    if (!prepared.open(QIODevice::ReadOnly))
        return false;
    const QByteArray next = prepared.readAll();
    SaveFile file(path);
    return file.open() && file.write(next) == next.size() && file.Commit();
}
} // namespace

QString Registry::FilePath()
{
    return Paths::ProgramDataRoot() + "/Registry.ini";
}

QVariant Registry::Value(const QString& keyPath, const QString& name, const QVariant& def)
{
    QMutexLocker lock(&g_lock);
    QSettings s(FilePath(), QSettings::IniFormat);
    return s.value(settingKey(keyPath, name), def);
}

bool Registry::SetValue(const QString& keyPath, const QString& name, const QVariant& v)
{
    if (name.isEmpty())
        return false;
    QMutexLocker lock(&g_lock);
    if (!g_writable)
        return false;
    return change([&](QSettings& s) { s.setValue(settingKey(keyPath, name), v); });
}

bool Registry::Remove(const QString& keyPath, const QString& name)
{
    if (name.isEmpty())
        return false;
    QMutexLocker lock(&g_lock);
    if (!g_writable)
        return false;
    return change([&](QSettings& s) { s.remove(settingKey(keyPath, name)); });
}

void Registry::SetWritable(bool writable)
{
    QMutexLocker lock(&g_lock);
    g_writable = writable;
}

} // namespace SysPort
