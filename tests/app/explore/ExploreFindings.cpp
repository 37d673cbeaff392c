/*
 * Judges what each life of the explorer left behind. Static checks turn a life's ending (signal,
 * exit status, whether the walk reached the end or a step asked for it) and its error output into
 * a fault text, where empty means sound. Another static check builds the shell command that
 * replays a failing walk. Two scans walk the folder given at construction: one reports each
 * damaged-file copy once by remembering every path seen, and the other reads each client log from
 * where it last stopped, so each cut-short line is reported once. ExploreRun calls both scans
 * after every life, so each returns only what that life added.
 */
#include "ExploreFindings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#include <csignal>

ExploreFindings::ExploreFindings(const QString& root) : m_root(root) {}

QString ExploreFindings::EndingFault(const QString& ending, bool ended, bool crashed, int code, bool askedEnd)
{
    // A planned power cut counts only once the walk reached the life's end with the ending "kill".
    const bool killed = ended && ending == QLatin1String("kill");
    // Only SIGKILL is the expected death of a power-cut life. Any other signal in a "kill" life,
    // say 11, falls through to the next test and reads "the client died by signal 11".
    if (killed && crashed && code == SIGKILL)
        return QString();
    if (crashed)
        return QStringLiteral("the client died by signal %1").arg(code);
    // Status 3 is tested before the general nonzero test so it gets its own message, even in a
    // display life where status 1 is allowed.
    if (code == 3)
        return QStringLiteral("the client cut its ending short (status 3)");
    // Status 1 passes only for a display life the walk had already ended. The same status 1
    // earlier in that life, or in any other life, is a fault.
    if (code != 0 && !(ending == QLatin1String("display") && ended && code == 1))
        return QStringLiteral("the client ended with status %1").arg(code);
    // Status 0 is sound only if the walk ended the life or a step asked the client to end.
    // Otherwise the client quit on its own.
    if (!ended && !askedEnd)
        return QStringLiteral("the client ended by itself (status %1) before the walk ended it").arg(code);
    return QString();
}

QString ExploreFindings::LeakCheckMissed(const QString& ending, bool ended, bool crashed, int code, bool exitPath)
{
    // The marker line decides everything, so even a life that also crashed counts as checked once
    // it printed it.
    if (exitPath)
        return QString();
    // This is the same power-cut test as in EndingFault, reported here as a check that could not
    // run rather than as a fault.
    if (crashed && ended && ending == QLatin1String("kill") && code == SIGKILL)
        return QStringLiteral("no leak check: the power was cut");
    if (crashed)
        return QStringLiteral("no leak check: the client died by signal %1").arg(code);
    // Reached when the life neither crashed nor printed the exit-path marker.
    return QStringLiteral("no leak check: the client ended by _exit (status %1), not through exit()").arg(code);
}

QString ExploreFindings::SanitizerReport(const QByteArray& err)
{
    // The first mark in this array that occurs anywhere wins, not the earliest in the text. If err
    // holds both an AddressSanitizer and a LeakSanitizer error, the AddressSanitizer one is
    // returned.
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                         "WARNING: ThreadSanitizer", "ERROR: UndefinedBehaviorSanitizer"};
    for (const char* mark : kMarks) {
        const int at = err.indexOf(mark);
        if (at < 0)
            continue;
        // Whole, to its summary: the stacks of where the memory was freed or made come last.
        const int from = qMax(0, err.lastIndexOf('\n', at) + 1);
        const int summary = err.indexOf("SUMMARY:", at);
        // With no SUMMARY line, or a SUMMARY on the last line without a newline, the report runs
        // to the end of err.
        int to = summary < 0 ? -1 : err.indexOf('\n', summary);
        if (to < 0)
            to = err.size();
        return QString::fromLocal8Bit(err.mid(from, to - from));
    }
    return QString();
}

QString ExploreFindings::ReplayCommand(quint64 seed, int steps, bool asan, const QProcessEnvironment& env)
{
    // Set by the walk or the test environment for every life, or only the build's and the
    // displays' business: the same whatever the caller had.
    static const char* const kOwn[] = {"QXK_TEST", "QXK_TEST_ROOT", "QXK_DATA_DIR", "QXK_EXPLORE_VISITS",
                                       "QXK_EXPLORE_NO_BUILD", "QXK_EXPLORE_DISPLAYS", "QXK_JOBS", "YDSIM_DATA",
                                       "YDSIM_CONFIG", "YDSIM_FPS", "YDSIM_TIME_SCALE", "YDSIM_PERSIST_STEP"};
    QStringList names = env.keys();
    // Sorted so that the same environment always gives the same command, word for word.
    names.sort();
    QStringList words;
    for (const QString& name : names) {
        // Only the YDSIM_ and QXK_ switches are carried, so PATH, HOME and the sanitizer options
        // never appear in the command.
        if (!name.startsWith(QLatin1String("YDSIM_")) && !name.startsWith(QLatin1String("QXK_")))
            continue;
        if (std::any_of(std::begin(kOwn), std::end(kOwn), [&name](const char* own) { return name == QLatin1String(own); }))
            continue;
        // --asan sets its own slowdown.
        if (asan && name == QLatin1String("QXK_EXPLORE_SLOWDOWN"))
            continue;
        QString value = env.value(name);
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.,:/=+@%-]*$"));
        // Values outside the plain set, and empty ones, are single-quoted for the shell, and each
        // embedded quote becomes '\''. So it's becomes 'it'\''s', and an empty value becomes ''.
        if (value.isEmpty() || !plain.match(value).hasMatch())
            value = QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
        words << name + QLatin1Char('=') + value;
    }
    // The seed and step count follow the script name. Fail passes the failing step plus one, so
    // the replay walks through the failing step.
    words << QStringLiteral("scripts/explore.sh");
    if (asan)
        words << QStringLiteral("--asan");
    words << QString::number(seed) << QString::number(steps);
    return words.join(QLatin1Char(' '));
}

QStringList ExploreFindings::DialogClasses()
{
    // These names are compared only with the part of a window name before '#'.
    return {QStringLiteral("AddArrayWidget"), QStringLiteral("BranchCtrConditionEditWindow"),
            QStringLiteral("BranchPosCorrectionWidget"), QStringLiteral("CSaveImageInfoDlg"),
            QStringLiteral("CSaveImagePath"), QStringLiteral("CameraSettings"), QStringLiteral("CfgResultShowDialog"),
            QStringLiteral("CommunicationSettingDlg"), QStringLiteral("ConfirmSaveSchemeDlg"),
            QStringLiteral("CustomLogicSettingWidget"), QStringLiteral("IOSettings"), QStringLiteral("ModifyPassword"),
            QStringLiteral("NGSettingDlg"), QStringLiteral("OutputEditTool"), QStringLiteral("OutputParamWidget"),
            QStringLiteral("OutputValueEditDlg"), QStringLiteral("QAboutDlg"), QStringLiteral("RecoverWidget"),
            QStringLiteral("RoleManageDlg"), QStringLiteral("SchemeCopyWidget"), QStringLiteral("SchemeManagerWidget"),
            QStringLiteral("SchemeNamingWidget"), QStringLiteral("SchemeSaveAsWidget"),
            QStringLiteral("SchemeSwitchCfgWidget"), QStringLiteral("SwitchUserRoleDlg"),
            QStringLiteral("SwitchUserRoleTipDlg"), QStringLiteral("SystemSettingDlg"),
            QStringLiteral("TVNCustomLoadingDialog"), QStringLiteral("TVNCustomMessageBox"),
            QStringLiteral("TVNCustomSaveDoneHintDlg"), QStringLiteral("VextraClient"),
            QStringLiteral("YdAddRemoteDevWidget"), QStringLiteral("YdAddVirtualDevWidget"),
            QStringLiteral("YdDeviceImgImportWidget"), QStringLiteral("YdFileAccessProgressWidget"),
            QStringLiteral("YdForceIPWidget"), QStringLiteral("YdLoginWindow"), QStringLiteral("YdMultiCameraManger"),
            QStringLiteral("YdMultiClient"), QStringLiteral("YdMultiLoginDlg"), QStringLiteral("YdProgressWidget"),
            QStringLiteral("YdResetWidget"), QStringLiteral("YdRunningMgrWindow"), QStringLiteral("YdToolEditor"),
            QStringLiteral("YdToolPicker"), QStringLiteral("ZRNFirmwareUpdateProgressDialog"),
            QStringLiteral("ZRNFirmwareUpdateWidget")};
}

QStringList ExploreFindings::NotVisited(const QSet<QString>& windows)
{
    QSet<QString> classes;
    // section(0, 0) keeps the text before the first '#', so "YdToolPicker#picker" and
    // "YdToolPicker" count as the same class.
    for (const QString& window : windows)
        classes.insert(window.section(QLatin1Char('#'), 0, 0));
    QStringList missing;
    for (const QString& dialog : DialogClasses()) {
        if (!classes.contains(dialog))
            missing << dialog;
    }
    return missing;
}

QString ExploreFindings::FalseRefusal(qint64 taken, qint64 countedAtChange, qint64 agoMs)
{
    // A ticket that took no counts (-1) is not judged. When countedAtChange is at or past taken,
    // the change explains the refusal: taken 7 and change at 7 gives empty, but taken 8 and change
    // at 7 gives the text.
    if (taken < 0 || countedAtChange >= taken)
        return QString();
    return QStringLiteral("the camera neither loaded a scheme nor logged in or out since the window took its counts %1 ms "
                          "ago (the client's counts of it then: %2; at the camera's last change: %3)")
        .arg(agoMs)
        .arg(taken)
        .arg(countedAtChange < 0 ? QStringLiteral("none ever") : QString::number(countedAtChange));
}

QStringList ExploreFindings::NewDamagedFiles()
{
    QStringList found;
    // Hidden is included so that damaged copies whose names begin with a dot are found too.
    QDirIterator it(m_root, QStringList{QStringLiteral("*.damaged-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // m_damaged keeps full paths across calls, so a file stays reported once even if it is
        // never removed. What is returned is relative to the root and sorted.
        if (!m_damaged.contains(path)) {
            m_damaged.insert(path);
            found << QDir(m_root).relativeFilePath(path);
        }
    }
    found.sort();
    return found;
}

QStringList ExploreFindings::NewCutShortLines()
{
    QStringList found;
    // Every client log of that name in any subfolder of the root is scanned, each with its own
    // read offset in m_logRead.
    QDirIterator it(m_root, QStringList{QStringLiteral("QX-Kavrin.log")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        qint64 from = m_logRead.value(path);
        // An offset past the file's size means the log shrank, so it is read again from the start.
        if (from > f.size())
            from = 0; // a new file in its place
        f.seek(from);
        const QByteArray text = f.readAll();
        // An unfinished last line is read again next time.
        const int end = text.lastIndexOf('\n') + 1;
        m_logRead.insert(path, from + end);
        for (const QByteArray& line : text.left(end).split('\n')) {
            if (line.contains("the end was cut short"))
                found << QString::fromLocal8Bit(line.trimmed());
        }
    }
    return found;
}
