/*
 * Turns the English reasons a camera gives into the interface's language. Translated looks the
 * error code up in a table of known texts. A text without "%1" is translated only when it matches
 * exactly; one with "%1" is translated only when Argument can take out the filled-in part, which
 * goes back in unchanged, except a file error's, which FileProblem translates in turn. Operation
 * does the same for exact texts of asynchronous operations, and any text that matches nothing
 * stays as the camera gave it.
 */
#include "CameraReason.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "FailureText.h"
#include "IYdDeviceControl.h"

namespace {
// A text the camera gives under an error code, in the client's translations.
struct Known
{
    quint32 code;
    // The English text as the camera gives it, and also the key looked up in the translations.
    const char* text;
};

// Uses the same context as the QT_TRANSLATE_NOOP entries, so the marked texts find their
// translations.
QString Tr(const char* text) { return QCoreApplication::translate("CameraReason", text); }

// The argument the camera filled into `pattern` ("File error: %1."); false when `text` is another text.
bool Argument(const QString& text, const QString& pattern, QString* argument)
{
    // Example: pattern "File error: %1." splits into "File error: " and "."; text "File error:
    // disk full." yields "disk full".
    const int at = pattern.indexOf(QLatin1String("%1"));
    const QString before = pattern.left(at), after = pattern.mid(at + 2);
    // The size check keeps prefix and suffix from overlapping: pattern "a%1a" against text "a"
    // passes both prefix and suffix tests but is refused.
    if (!text.startsWith(before) || !text.endsWith(after) || text.size() < before.size() + after.size())
        return false;
    *argument = text.mid(before.size(), text.size() - before.size() - after.size());
    return true;
}

// What the camera says went wrong with a file: "not a project file", "cannot write <path>: <reason>".
QString FileProblem(const QString& problem)
{
    if (problem == QLatin1String("not a project file"))
        return Tr("not a project file");
    if (problem == QLatin1String("not a settings package"))
        return Tr("not a settings package");
    // The lazy path ends at the first ": ", after which comes the system's reason: "cannot write
    // /tmp/x: Permission denied" gives "write", "/tmp/x" and "Permission denied"; without a
    // reason, group 3 is empty.
    static const QRegularExpression access(QStringLiteral("^cannot (read|write) (.+?)(?:: (.*))?$"));
    const QRegularExpressionMatch m = access.match(problem);
    // Any other problem is shown untranslated.
    if (!m.hasMatch())
        return problem;
    const bool reading = m.captured(1) == QLatin1String("read");
    if (m.captured(3).isEmpty())
        return (reading ? Tr("cannot read %1") : Tr("cannot write %1")).arg(m.captured(2));
    // The system's reason after the path, in the user's language as well.
    return (reading ? Tr("cannot read %1: %2") : Tr("cannot write %1: %2"))
        .arg(m.captured(2), FailureText::Translated(m.captured(3)));
}
} // namespace

QString CameraReason::Last(IYdDeviceControl* camera)
{
    // Without a camera there is no reason: an empty string.
    return camera != nullptr ? Translated(quint32(camera->GetLastErrorCode()), camera->GetLastErrorText()) : QString();
}

QString CameraReason::Translated(quint32 code, const QString& text)
{
    static const Known kKnown[] = {
        {0x90006001u, QT_TRANSLATE_NOOP("CameraReason", "The camera is not logged in.")},
        {0x90006002u, QT_TRANSLATE_NOOP("CameraReason", "The control object has been closed.")},
        {0x90006003u, QT_TRANSLATE_NOOP("CameraReason", "The camera is offline.")},
        {0x90006004u, QT_TRANSLATE_NOOP("CameraReason", "Invalid parameter: %1.")},
        {0x90006007u, QT_TRANSLATE_NOOP("CameraReason", "The current role may not do this.")},
        {0x90006008u, QT_TRANSLATE_NOOP("CameraReason", "Not supported by this camera.")},
        {0x90006009u, QT_TRANSLATE_NOOP("CameraReason", "The camera is busy with another operation.")},
        {0x9000600Au, QT_TRANSLATE_NOOP("CameraReason", "The name %1 already exists.")},
        {0x9000600Bu, QT_TRANSLATE_NOOP("CameraReason", "%1 not found.")},
        {0x9000600Cu, QT_TRANSLATE_NOOP("CameraReason", "File error: %1.")},
        {0x9000600Du, QT_TRANSLATE_NOOP("CameraReason", "The camera is in use by another client.")},
        {0x9000600Fu, QT_TRANSLATE_NOOP("CameraReason", "No image or result available.")},
        {0x90006501u, QT_TRANSLATE_NOOP("CameraReason", "The firmware package cannot be read.")},
        {0x90006502u, QT_TRANSLATE_NOOP("CameraReason", "An upgrade is already running.")},
        {0x90006700u, QT_TRANSLATE_NOOP("CameraReason", "The key file does not fit this camera.")},
        // The refusals of a login.
        {0x90006600u, QT_TRANSLATE_NOOP("CameraReason", "Incorrect user name or password.")},
        {0x90006601u, QT_TRANSLATE_NOOP("CameraReason", "This role is disabled on the camera.")},
    };
    for (const Known& known : kKnown) {
        if (known.code != code)
            continue;
        const QString english = QString::fromLatin1(known.text);
        if (!english.contains(QLatin1String("%1")))
            return text == english ? Tr(known.text) : text;
        QString argument;
        if (!Argument(text, english, &argument))
            return text;
        // Only a file error's argument is translated further; names and paths in other texts stay
        // as the camera gave them.
        return Tr(known.text).arg(code == 0x9000600Cu ? FileProblem(argument) : argument);
    }
    return text;
}

QString CameraReason::Operation(quint32 code, const QString& text)
{
    static const Known kKnown[] = {
        {0xA000A001u, QT_TRANSLATE_NOOP("CameraReason", "Loading the project failed; the previous project was restored.")},
        {0xA000A002u, QT_TRANSLATE_NOOP("CameraReason", "The project file is damaged.")},
        {0xA000A003u, QT_TRANSLATE_NOOP("CameraReason", "Not enough storage on the camera.")},
        {0xA000A005u, QT_TRANSLATE_NOOP("CameraReason", "The settings package is not valid.")},
    };
    // Operation texts carry no arguments, so only an exact match is translated.
    for (const Known& known : kKnown)
        if (known.code == code && text == QLatin1String(known.text))
            return Tr(known.text);
    return text;
}
