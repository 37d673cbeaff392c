/*
 * Turns failure reasons from the system, a camera or the client's own checks into the user's
 * language and fits them into sentences. Translated matches a reason against English tables and
 * returns it unchanged when nothing matches: own reasons match exactly, path reasons by the text
 * around their %1, the link reason by its prefix, and system reasons by the C library's text or
 * the table's English. Reason trims the reason, strips its full stops and then calls Translated.
 * Sentence and Joined build on Reason, and NotRegularFile passes OwnFile's English reason through
 * Translated.
 */
#include "FailureText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "OwnFile.h"

#include <cerrno>
#include <cstring>

namespace {
// The reasons of the system the user meets with the client's files, in the words the C library
// gives them: shown in the user's language whatever the process's locale.
struct SystemReason
{
    int error;
    const char* text;
};
// Each entry's English is also its translation key, so one entry matches both the local C library
// wording and this fixed English.
const SystemReason kSystemReasons[] = {
    {EACCES, QT_TRANSLATE_NOOP("FailureText", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("FailureText", "Operation not permitted")},
    {ENOENT, QT_TRANSLATE_NOOP("FailureText", "No such file or directory")},
    {EISDIR, QT_TRANSLATE_NOOP("FailureText", "Is a directory")},
    {ENOTDIR, QT_TRANSLATE_NOOP("FailureText", "Not a directory")},
    {ENOSPC, QT_TRANSLATE_NOOP("FailureText", "No space left on device")},
    {EDQUOT, QT_TRANSLATE_NOOP("FailureText", "Disk quota exceeded")},
    {EROFS, QT_TRANSLATE_NOOP("FailureText", "Read-only file system")},
    {ELOOP, QT_TRANSLATE_NOOP("FailureText", "Too many levels of symbolic links")},
    {EEXIST, QT_TRANSLATE_NOOP("FailureText", "File exists")},
    {EIO, QT_TRANSLATE_NOOP("FailureText", "Input/output error")},
    {EBADF, QT_TRANSLATE_NOOP("FailureText", "Bad file descriptor")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("FailureText", "File name too long")},
    {EBUSY, QT_TRANSLATE_NOOP("FailureText", "Device or resource busy")},
    {ENXIO, QT_TRANSLATE_NOOP("FailureText", "No such device or address")},
    {EFBIG, QT_TRANSLATE_NOOP("FailureText", "File too large")},
    {EMFILE, QT_TRANSLATE_NOOP("FailureText", "Too many open files")},
    {ENOMEM, QT_TRANSLATE_NOOP("FailureText", "Cannot allocate memory")},
};

// Reasons of the client's own, made where the user's language is not known yet (at the start,
// below the translated layers) and so in English.
const char* const kOwnReasons[] = {
    QT_TRANSLATE_NOOP("FailureText", "Not a regular file but a named pipe"),
    QT_TRANSLATE_NOOP("FailureText", "Not a regular file but a device"),
    QT_TRANSLATE_NOOP("FailureText", "Not a regular file but a socket"),
    QT_TRANSLATE_NOOP("FailureText", "Not a regular file"),
    QT_TRANSLATE_NOOP("FailureText", "A link of another user in a folder others may write, which is not followed"),
    QT_TRANSLATE_NOOP("FailureText", "The file is another user's"),
    QT_TRANSLATE_NOOP("FailureText", "A read-only file, left as it is"),
};
// Reasons that name a folder or a link on the way.
const char* const kOwnPathReasons[] = {
    QT_TRANSLATE_NOOP("FailureText", "The folder %1 is another user's"),
    QT_TRANSLATE_NOOP("FailureText", "Others may write the folder %1"),
    QT_TRANSLATE_NOOP("FailureText", "The link %1 is another user's, which is not followed"),
    QT_TRANSLATE_NOOP("FailureText", "The folder %1 is read-only"),
};
// The link's target path follows this prefix in place of %1.
const char kLinkReason[] = QT_TRANSLATE_NOOP("FailureText", "Not a regular file but a link to %1");
} // namespace

QString FailureText::Translated(const QString& reason)
{
    for (const char* own : kOwnReasons) {
        if (reason == QLatin1String(own))
            return QCoreApplication::translate("FailureText", own);
    }
    for (const char* own : kOwnPathReasons) {
        const QString pattern = QString::fromLatin1(own);
        const int at = pattern.indexOf(QLatin1String("%1"));
        const QString before = pattern.left(at);
        const QString after = pattern.mid(at + 2);
        // The pattern "The folder %1 is read-only" splits into "The folder " and " is read-only";
        // "The folder /tmp/x is read-only" starts and ends with those and is longer than both, so
        // "/tmp/x" becomes %1 of the translation. The size test needs at least one character for
        // %1, which also keeps the two halves from overlapping.
        if (reason.size() > before.size() + after.size() && reason.startsWith(before) && reason.endsWith(after))
            return QCoreApplication::translate("FailureText", own)
                .arg(reason.mid(before.size(), reason.size() - before.size() - after.size()));
    }
    // Filling %1 with nothing leaves the bare prefix "Not a regular file but a link to ", and
    // everything after it is taken as the target.
    const QString link = QString::fromLatin1(kLinkReason).arg(QString());
    if (reason.startsWith(link) && reason.size() > link.size())
        return QCoreApplication::translate("FailureText", kLinkReason).arg(reason.mid(link.size()));
    for (const SystemReason& known : kSystemReasons) {
        // strerror is read in the local encoding, so a reason the system gave in the process's
        // language also matches.
        if (reason == QString::fromLocal8Bit(std::strerror(known.error)) || reason == QLatin1String(known.text))
            return QCoreApplication::translate("FailureText", known.text);
    }
    return reason;
}

QString FailureText::Reason(const QString& reason)
{
    QString text = reason.trimmed();
    // The loop strips every trailing ASCII or ideographic full stop, so "Failed..." becomes
    // "Failed" and "..." becomes empty.
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    if (text.isEmpty())
        return QCoreApplication::translate("FailureText", "Unknown error");
    return Translated(text);
}

QString FailureText::Sentence(const QString& reason)
{
    // The full stop is itself translated, so each language can end the sentence with its own mark.
    return QCoreApplication::translate("FailureText", "%1.").arg(Reason(reason));
}

QString FailureText::Joined(const QString& text, const QString& reason)
{
    // A blank reason returns the text exactly as given, untrimmed and without a full stop added.
    if (reason.trimmed().isEmpty())
        return text;
    QString first = text.trimmed();
    static const QString kEnds = QStringLiteral(".!?\u3002\uFF01\uFF1F");
    // Text that already ends in ., ! or ? (ASCII or full-width) keeps that ending. Other text,
    // including empty text, gets the translated full stop: "Cannot open a.bmp" with "Permission
    // denied." gives "Cannot open a.bmp. Permission denied."
    if (first.isEmpty() || !kEnds.contains(first.at(first.size() - 1)))
        first = QCoreApplication::translate("FailureText", "%1.").arg(first);
    return QCoreApplication::translate("FailureText", "%1 %2", "a sentence, then the reason").arg(first, Sentence(reason));
}

QString FailureText::Names(const QStringList& names, int shown)
{
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    // With 13 names and shown 10, more is 3: the first ten are joined by ", ", then " and 3 more"
    // follows, with %n choosing the plural form. An empty list gives an empty text.
    const int more = names.size() - shown;
    return QCoreApplication::translate("FailureText", "%1 and %n more", "", more)
        .arg(names.mid(0, shown).join(QStringLiteral(", ")));
}

QString FailureText::NotRegularFile(const QString& path)
{
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    // A folder or an unreachable path gives an empty text. For every other state, OwnFile's reason
    // text goes through Translated.
    if (state.kind == SysPort::OwnFile::Folder || state.kind == SysPort::OwnFile::Unreachable)
        return QString();
    return Translated(SysPort::OwnFile::Reason(path, state));
}
