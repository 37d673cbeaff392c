#include "Registry.h"

#include "OwnFile.h"
#include "Paths.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QScopedPointer>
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
// The values in bytes, read through a private copy in the temporary folder: QSettings reads a
// file by its name, and the file itself was opened through its folders (OwnFile).
class Parsed
{
public:
    explicit Parsed(const QByteArray& bytes)
        : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("qxk-registry-XXXXXX.ini")))
    {
        if (!m_file.open() || m_file.write(bytes) != bytes.size() || !m_file.flush()) {
            m_reason = m_file.errorString();
            return;
        }
        m_file.close();
        m_settings.reset(new QSettings(m_file.fileName(), QSettings::IniFormat));
        m_settings->allKeys();
    }
    QSettings* settings() { return m_settings.data(); }
    QString reason() const { return m_reason; }
    // No INI text: what QSettings could not read.
    bool damaged() const { return m_settings && m_settings->status() == QSettings::FormatError; }
    QByteArray bytes()
    {
        m_settings.reset();
        QFile prepared(m_file.fileName());
        return prepared.open(QIODevice::ReadOnly) ? prepared.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    QScopedPointer<QSettings> m_settings;
    QString m_reason;
};

// The values are changed in a private copy of the file, which replaces it in one rename. A file
// with no INI text in it is kept aside first (as the settings file is) and the values start
// afresh: the language chosen is kept from then on.
bool changeFile(const QString& path, const std::function<void(QSettings&)>& edit, QString* reason)
{
    // What is no regular file (a named pipe would hold the read for good) is neither read nor
    // replaced; nor is a read-only file.
    const OwnFile::State state = OwnFile::CheckWrite(path);
    if (!OwnFile::Usable(state)) {
        *reason = OwnFile::Reason(path, state);
        return false;
    }
    QByteArray current;
    if (!OwnFile::Read(path, &current, reason))
        return false;
    QScopedPointer<Parsed> parsed(new Parsed(current));
    if (parsed->damaged()) {
        const QString kept = OwnFile::KeepAside(path, current);
        if (kept.isEmpty()) {
            *reason = QString::fromLocal8Bit(std::strerror(EIO));
            return false;
        }
        qWarning("%s held no values that could be read; it is kept as %s.", qUtf8Printable(path), qUtf8Printable(kept));
        parsed.reset(new Parsed(QByteArray()));
    }
    if (parsed->settings() == nullptr) {
        *reason = parsed->reason();
        return false;
    }
    edit(*parsed->settings());
    parsed->settings()->sync();
    if (parsed->settings()->status() != QSettings::NoError) {
        *reason = QString::fromLocal8Bit(std::strerror(EIO));
        return false;
    }
    const QByteArray next = parsed->bytes();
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
    // taken as unset, and the user told. The file read is the file checked (OwnFile).
    QByteArray bytes;
    QString refusal;
    if (!OwnFile::Read(path, &bytes, &refusal)) {
        // Said once for each file and reason: a value may be asked at every use.
        if (g_refusedRead != path + QLatin1Char('\n') + refusal) {
            g_refusedRead = path + QLatin1Char('\n') + refusal;
            OwnFile::Refused(path, refusal, false);
        }
        return def;
    }
    g_refusedRead.clear();
    if (bytes.isEmpty())
        return def;
    Parsed parsed(bytes);
    if (parsed.settings() == nullptr)
        return def;
    return parsed.settings()->value(settingKey(keyPath, name), def);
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
