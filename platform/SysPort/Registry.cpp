#include "Registry.h"

#include "OwnFile.h"
#include "Paths.h"
#include "SaveFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <functional>

namespace SysPort {

namespace {
QMutex g_lock;
bool g_writable = true;   // guarded by g_lock
QString g_refusedRead;    // guarded by g_lock: the last refused read that was said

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
bool changeFile(const QString& path, const std::function<void(QSettings&)>& edit, QString* reason)
{
    // What is no regular file (a named pipe would hold the read for good) is neither read nor replaced.
    QByteArray current;
    if (!OwnFile::Read(path, &current, reason))
        return false;
    QTemporaryFile scratch(SaveFile::TemporaryTemplate(path));
    if (!scratch.open() || scratch.write(current) != current.size() || !scratch.flush()) {
        *reason = scratch.errorString();
        return false;
    }
    const QString scratchName = scratch.fileName();
    scratch.close();
    {
        QSettings s(scratchName, QSettings::IniFormat);
        edit(s);
        s.sync();
        if (s.status() != QSettings::NoError) {
            *reason = QString::fromLocal8Bit(std::strerror(EIO));
            return false;
        }
    }
    QFile prepared(scratchName);
    if (!prepared.open(QIODevice::ReadOnly)) {
        *reason = prepared.errorString();
        return false;
    }
    const QByteArray next = prepared.readAll();
    SaveFile file(path);
    if (!file.open() || file.write(next) != next.size() || !file.Commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// A write that fails is said (the user would find the value gone at the next start).
bool change(const std::function<void(QSettings&)>& edit)
{
    const QString path = Registry::FilePath();
    QString reason;
    if (changeFile(path, edit, &reason))
        return true;
    OwnFile::Refused(path, reason, true);
    return false;
}
} // namespace

QString Registry::FilePath()
{
    return Paths::ProgramDataRoot() + "/Registry.ini";
}

QVariant Registry::Value(const QString& keyPath, const QString& name, const QVariant& def)
{
    QMutexLocker lock(&g_lock);
    const QString path = FilePath();
    // A named pipe would hold the read for good, a device give what it likes: the values are
    // taken as unset, and the user told.
    const QString refusal = OwnFile::Reason(path);
    if (!refusal.isEmpty()) {
        // Said once for each file and reason: a value may be asked at every use.
        if (g_refusedRead != path + QLatin1Char('\n') + refusal) {
            g_refusedRead = path + QLatin1Char('\n') + refusal;
            OwnFile::Refused(path, refusal, false);
        }
        return def;
    }
    g_refusedRead.clear();
    QSettings s(path, QSettings::IniFormat);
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
