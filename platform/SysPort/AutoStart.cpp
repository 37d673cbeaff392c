#include "AutoStart.h"

#include "OwnFile.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace SysPort {

namespace {
QString autostartDir()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.config";
    return QDir::cleanPath(base + "/autostart");
}

// A name becomes one file name: no separators, no hidden or parent entries.
QString safeName(const QString& name)
{
    QString n = name;
    n.replace('/', '_').replace('\\', '_');
    if (n.isEmpty() || n.startsWith('.'))
        n.prepend('_');
    return n;
}

// Desktop Entry string escapes (\s \n \t \r \\).
QString escapeString(const QString& s)
{
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        switch (n.unicode()) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += n;
        }
    }
    return out;
}
} // namespace

QString AutoStart::EntryPath(const QString& name)
{
    return autostartDir() + "/" + safeName(name) + ".desktop";
}

QString AutoStart::QuoteExec(const QString& programPath)
{
    // Quoting rules of the Exec key: inside double quotes escape " ` $ \ ; '%' is a field code.
    QString q;
    for (QChar c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            q += '\\';
        if (c == '%') {
            q += "%%";
            continue;
        }
        q += c;
    }
    return escapeString("\"" + q + "\"");
}

QString AutoStart::ProgramFromExec(const QString& execValue)
{
    const QString v = unescapeString(execValue).trimmed();
    QString out;
    if (v.startsWith('"')) {
        for (int i = 1; i < v.size(); ++i) {
            const QChar c = v[i];
            if (c == '\\' && i + 1 < v.size()) {
                out += v[++i];
            } else if (c == '"') {
                break;
            } else if (c == '%' && i + 1 < v.size() && v[i + 1] == '%') {
                out += '%';
                ++i;
            } else {
                out += c;
            }
        }
        return out;
    }
    // Unquoted: the first word.
    const int sp = v.indexOf(' ');
    out = sp < 0 ? v : v.left(sp);
    out.replace("%%", "%");
    return out;
}

QString AutoStart::Entry(const QString& name)
{
    // Through trusted folders, never waiting on what is no regular file (OwnFile).
    QFile f(EntryPath(name));
    if (!OwnFile::OpenFile(&f, QIODevice::ReadOnly | QIODevice::Text, nullptr))
        return {};
    QTextStream in(&f);
    in.setCodec("UTF-8");
    bool inMain = false;
    bool mainSeen = false;
    QString program;
    bool off = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString t = line.trimmed();
        if (t.startsWith('[')) {
            // The first group of that name counts; a second one is not the entry's.
            inMain = t == "[Desktop Entry]" && !mainSeen;
            mainSeen = mainSeen || inMain;
            continue;
        }
        if (!inMain)
            continue;
        const int eq = t.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = t.left(eq).trimmed();
        const QString value = t.mid(eq + 1).trimmed();
        if (key == "Exec" && program.isEmpty())
            program = ProgramFromExec(value);
        // An entry the desktop switched off (hidden, or disabled by the session's switch) starts
        // nothing: it is no entry for the client.
        else if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            off = true;
    }
    return off ? QString() : program;
}

bool AutoStart::SetEntry(const QString& name, const QString& programPath, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    if (name.isEmpty() || programPath.isEmpty())
        return fail(QString::fromLocal8Bit(std::strerror(EINVAL)));
    // Made and written through trusted folders only (OwnFile): another user's link on the way,
    // or a pipe in the entry's place, is left as it is.
    QString why;
    const int folder = OwnFile::OpenFolder(autostartDir(), true, &why);
    if (folder < 0)
        return fail(why);
    ::close(folder);
    const QString path = EntryPath(name);
    const OwnFile::State state = OwnFile::CheckWrite(path);
    if (!OwnFile::Usable(state))
        return fail(OwnFile::Reason(path, state));
    SaveFile f(path);
    if (!f.open())
        return fail(f.errorString());
    const QByteArray text = EntryText(name, programPath);
    if (f.write(text) != text.size()) {
        why = f.errorString();
        f.Cancel();
        return fail(why);
    }
    if (!f.Commit())
        return fail(f.errorString());
    return true;
}

QByteArray AutoStart::EntryText(const QString& name, const QString& programPath)
{
    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + escapeString(name).toUtf8() + "\n";
    text += "Exec=" + QuoteExec(programPath).toUtf8() + "\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool AutoStart::IsWrittenFor(const QString& name, const QString& programPath)
{
    QByteArray bytes;
    QString reason;
    bool missing = false;
    return OwnFile::Read(EntryPath(name), &bytes, &reason, &missing) && !missing && bytes == EntryText(name, programPath);
}

bool AutoStart::HasFile(const QString& name)
{
    const OwnFile::State state = OwnFile::Check(EntryPath(name));
    return state.kind == OwnFile::Regular;
}

bool AutoStart::RemoveEntry(const QString& name, QString* reason)
{
    const QString path = EntryPath(name);
    OwnFile::Place place;
    QString why;
    const bool found = OwnFile::Locate(path, &place, &why);
    if (place.state.kind == OwnFile::Missing)
        return true;
    // Only an entry in trusted folders is removed (the entry itself, a link of the user's to one
    // too); another user's link or folder on the way, and what is no regular file (a named pipe
    // the user put there), are left as they are.
    if (!found || place.state.kind != OwnFile::Regular) {
        if (reason != nullptr)
            *reason = found ? OwnFile::Reason(path, place.state) : why;
        return false;
    }
    // The entry in the folder looked at (a link: the link itself, in the autostart folder).
    const int done = place.state.linked ? ::unlink(QFile::encodeName(path).constData())
                                        : ::unlinkat(place.Folder(), place.name.constData(), 0);
    if (done != 0 && errno != ENOENT) {
        if (reason != nullptr)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace SysPort
