#pragma once

// What a life of the explorer leaves that says it went wrong: how it ended, a sanitizer report in
// its error output, files the client kept aside as damaged and lines of the client's log saying
// that an ending was cut short, each found once, under the walk's own folder.

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

class ExploreFindings
{
public:
    explicit ExploreFindings(const QString& root);

    // Empty when the way the life ended is sound: "kill" is a power cut (SIGKILL), a lost display
    // may end with status 1, "self" an end the walk's last step began; a cut-short ending is
    // status 3. `ended`: the walk came to the life's end; `askedEnd`: a step of the walk before
    // it asked the client to end (without either, a client that ends is a failure).
    static QString EndingFault(const QString& ending, bool ended, bool crashed, int code, bool askedEnd);
    // Why the sanitizer's leak check did not run after a life (it runs only when the process ends
    // through exit(): `exitPath`); empty when it ran.
    static QString LeakCheckMissed(const QString& ending, bool ended, bool crashed, int code, bool exitPath);
    // The first sanitizer report of `err`, whole to its summary line; empty when there is none.
    static QString SanitizerReport(const QByteArray& err);
    // The command that walks the first `steps` steps again: with the switches of the cameras and
    // the client (YDSIM_*, QXK_*) that `env`, the walk's own start, had and the walk does not set
    // itself, so that a walk with a camera that never answers replays with it.
    static QString ReplayCommand(quint64 seed, int steps, bool asan, const QProcessEnvironment& env);
    // Every dialog and window class of the client, and those of them that no window of
    // `windows` ("Class" or "Class#objectName", as the walk names them) shows.
    static QStringList DialogClasses();
    static QStringList NotVisited(const QSet<QString>& windows);
    // Why a write held back is a false refusal: its ticket took the client's counts of the camera
    // `agoMs` ago, when they added up to `taken` (-1: it took none of this camera), and the
    // camera's own last load, login or logout (or going offline and back) came when they added up
    // to `countedAtChange` (-1: it never changed so). Empty when that change explains the refusal:
    // the counts the ticket took were no further on than at the change, so the window did not
    // know of it (opened before it, or before the client heard of it; two changes heard as one
    // count alike).
    static QString FalseRefusal(qint64 taken, qint64 countedAtChange, qint64 agoMs);
    QStringList NewDamagedFiles();
    QStringList NewCutShortLines();

private:
    const QString m_root;
    QSet<QString> m_damaged;
    QHash<QString, qint64> m_logRead;
};
