#include "Registry.h"

#include "Paths.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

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

bool finish(QSettings& s)
{
    s.sync();
    const bool ok = s.status() == QSettings::NoError;
    if (ok)
        QFile::setPermissions(s.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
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
    QSettings s(FilePath(), QSettings::IniFormat);
    s.setValue(settingKey(keyPath, name), v);
    return finish(s);
}

bool Registry::Remove(const QString& keyPath, const QString& name)
{
    if (name.isEmpty())
        return false;
    QMutexLocker lock(&g_lock);
    if (!g_writable)
        return false;
    QSettings s(FilePath(), QSettings::IniFormat);
    s.remove(settingKey(keyPath, name));
    return finish(s);
}

void Registry::SetWritable(bool writable)
{
    QMutexLocker lock(&g_lock);
    g_writable = writable;
}

} // namespace SysPort
