#pragma once

#include <QString>
#include <QStringList>

// A reason the system or a camera gives (Qt's errorString, a camera's last error) goes into a
// sentence of ours that ends with its own full stop, in either language.
class FailureText
{
public:
    // The reason trimmed, in the user's language, without a full stop of its own at the end;
    // "Unknown error" when empty.
    static QString Reason(const QString& reason);
    // A reason made in English (the system's, or one of the client's made before the language was
    // known) in the user's language; any other as it is.
    static QString Translated(const QString& reason);
    // The reason as a sentence of its own, ending in the language's full stop.
    static QString Sentence(const QString& reason);
    // Why a path that is no regular file cannot be read as one: "Not a regular file but a named
    // pipe", "... but a link to /dev/null", a link that is not followed (SysPort::OwnFile); empty
    // for a regular file, a folder or nothing at all.
    static QString NotRegularFile(const QString& path);
    // A fixed text of ours and the reason that follows it, as two sentences: the text ends in a
    // full stop (or its own ! or ?), the reason in one of its own. The text alone without a reason.
    static QString Joined(const QString& text, const QString& reason);
    // Up to `shown` names, then how many more: "a.bmp, b.bmp and 3 more".
    static QString Names(const QStringList& names, int shown = 10);
};
