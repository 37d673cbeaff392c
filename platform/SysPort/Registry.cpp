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
#include <QTextCodec>

#include <cerrno>
#include <cstring>
#include <functional>

namespace SysPort {

namespace {
QMutex g_lock;
bool g_writable = true;   // guarded by g_lock
QString g_refusedRead;    // guarded by g_lock: the last refused read that was said
QByteArray g_saidBytes;   // guarded by g_lock: the damaged text last said (said once a run)

// Values the client writes, by the key's last part: a value cut short is read as the one it
// begins when only one begins so.
const struct KnownValues
{
    const char* name;
    const char* values[2];
} kKnownValues[] = {{"Language", {"English", "Chinese"}}};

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

// The file's text as INI bytes: a file saved as UTF-16 (by an editor of another system) is read
// as what it says, and so is one with a UTF-8 mark; a write makes it plain UTF-8.
QByteArray decoded(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    const bool le = bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes.at(0) != 0 && bytes.at(1) == 0);
    const bool be = bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes.at(0) == 0 && bytes.at(1) != 0);
    if (!le && !be)
        return bytes;
    QTextCodec* codec = QTextCodec::codecForName(le ? "UTF-16LE" : "UTF-16BE");
    if (codec == nullptr)
        return bytes;
    QString text = codec->toUnicode(bytes.constData(), bytes.size());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

// A line of INI text: a group, a comment, a key with its value, or nothing.
bool wholeLine(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith(';') || t.startsWith('#') || (t.startsWith('[') && t.endsWith(']'))
           || (t.indexOf('=') > 0);
}

// A value the client writes, cut short: the beginning of one, not one.
bool knownValueCut(const QByteArray& line)
{
    const int equals = line.indexOf('=');
    if (equals <= 0)
        return false;
    const QByteArray key = line.left(equals).trimmed();
    const QByteArray value = line.mid(equals + 1).trimmed();
    for (const KnownValues& known : kKnownValues) {
        if (!key.endsWith(known.name))
            continue;
        bool whole = false;
        bool begins = false;
        for (const char* candidate : known.values) {
            whole = whole || value == candidate;
            begins = begins || QByteArray(candidate).startsWith(value);
        }
        return begins && !whole;
    }
    return false;
}

// The text is damaged: no INI text QSettings can read, a line that is none, or a last line
// without its end that was cut short (no whole line, or a value of the client's cut). A whole
// last line without its end (written by hand) is no damage.
bool isDamaged(const QByteArray& bytes, Parsed* parsed)
{
    if (bytes.isEmpty())
        return false;
    if (parsed->damaged())
        return true;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& line : lines) {
        if (!wholeLine(line))
            return true;
    }
    return !bytes.endsWith('\n') && knownValueCut(lines.last().trimmed());
}

// What can still be read of a damaged text: its whole lines, and a last line cut short in its
// value when that value begins only one the client writes ("Language=Chin": Chinese). Nothing
// when the whole lines are no INI text.
QByteArray salvaged(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    const QByteArray cut = bytes.endsWith('\n') ? QByteArray() : lines.takeLast();
    QByteArray text;
    for (const QByteArray& line : qAsConst(lines)) {
        if (wholeLine(line))
            text += line + '\n';
    }
    const int equals = cut.indexOf('=');
    if (equals > 0) {
        const QByteArray key = cut.left(equals).trimmed();
        const QByteArray value = cut.mid(equals + 1).trimmed();
        for (const KnownValues& known : kKnownValues) {
            if (!key.endsWith(known.name) || value.isEmpty())
                continue;
            QByteArray only;
            int matches = 0;
            for (const char* candidate : known.values) {
                if (QByteArray(candidate).startsWith(value)) {
                    only = candidate;
                    ++matches;
                }
            }
            if (matches == 1)
                text += key + '=' + only + '\n';
        }
    }
    Parsed check(text);
    return check.damaged() ? QByteArray() : text;
}

// A damaged text is kept aside once (as the settings file is) and said; the values read from
// then on are what could be salvaged. The same bytes found again (at the next start, the file
// could not be replaced) are neither kept nor said again. False with the reason when no copy
// could be kept: the file is then never replaced, and that is said once a run.
bool keepDamaged(const QString& path, const QByteArray& bytes, QString* reason = nullptr)
{
    QString why;
    bool earlier = false;
    const QString kept = OwnFile::KeepAside(path, bytes, &why, &earlier);
    if (reason != nullptr)
        *reason = why;
    if (earlier || bytes == g_saidBytes)
        return !kept.isEmpty();
    g_saidBytes = bytes;
    if (kept.isEmpty()) {
        qWarning("%s is damaged and could not be kept aside: %s.", qUtf8Printable(path), qUtf8Printable(why));
        OwnFile::Refused(path, why, false, OwnFile::NotKeptAside);
        return false;
    }
    qWarning("%s was damaged; it is kept as %s.", qUtf8Printable(path), qUtf8Printable(kept));
    OwnFile::Refused(path, kept, false, OwnFile::KeptAside);
    return true;
}

// The values are changed in a private copy of the file, which replaces it in one rename. A
// damaged file is kept aside first (as the settings file is) and what could be read of it is
// kept: the language chosen is kept from then on.
QVariantMap valuesOf(QSettings& settings)
{
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

bool changeFile(const QString& path, const std::function<void(QSettings&)>& edit, QString* reason)
{
    // What is no regular file (a named pipe would hold the read for good) is neither read nor
    // replaced (OwnFile::Read); nor is a read-only file, once a value is to change in it.
    QByteArray raw;
    if (!OwnFile::Read(path, &raw, reason))
        return false;
    const QByteArray current = decoded(raw);
    QScopedPointer<Parsed> parsed(new Parsed(current));
    const bool damaged = isDamaged(current, parsed.data());
    if (damaged)
        parsed.reset(new Parsed(salvaged(current)));
    if (parsed->settings() == nullptr) {
        *reason = parsed->reason();
        return false;
    }
    // A change to what the file already says (the language set at every start) writes nothing
    // but the repair of a damaged file; a file that cannot be replaced (read-only) is not said
    // again at every start.
    const QVariantMap before = valuesOf(*parsed->settings());
    edit(*parsed->settings());
    const bool unchanged = valuesOf(*parsed->settings()) == before;
    if (unchanged && !damaged)
        return true;
    const OwnFile::State state = OwnFile::CheckWrite(path);
    if (!OwnFile::Usable(state)) {
        if (unchanged)
            return true;
        *reason = OwnFile::Reason(path, state);
        return false;
    }
    // Never replaced before its copy exists.
    if (damaged && !keepDamaged(path, raw, reason))
        return false;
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
    const QByteArray text = decoded(bytes);
    QScopedPointer<Parsed> parsed(new Parsed(text));
    if (isDamaged(text, parsed.data())) {
        // Said at once, with the copy kept, so that the start says it; beside another client the
        // file is that client's to keep. What could be read counts, the language too.
        if (g_writable)
            keepDamaged(path, bytes);
        parsed.reset(new Parsed(salvaged(text)));
    }
    if (parsed->settings() == nullptr)
        return def;
    return parsed->settings()->value(settingKey(keyPath, name), def);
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
