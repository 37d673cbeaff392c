#pragma once

// The explorer's parent: it runs the client as a child process per life, each walking a stretch
// of the steps (ExploreWalker) on the same data, and ends every life the way a user ends the
// client: TERM, Ctrl+C (INT), the display lost (the life then runs on a virtual display of its
// own, which is killed), Exit, or a power cut (KILL, now and then while the client still works).
// When the life's last step has itself begun the client's end ("Exit now?" answered Yes), that
// end is waited for and nothing is sent into it. A client that ends by itself, without the walk
// ending it or a step of the walk asking for it, is a failure. A life fails on a crash, an abort, a sanitizer report, a crash report of the client, a critical
// or fatal Qt message, an event loop silent for 20 s, a window stuck at its work, an ending not
// over within 15 s or one the client cut short (status 3, "the end was cut short" in its log), or
// a start that finds damaged what the lives before left (a file kept aside as damaged: every
// write goes through a whole new file, even one a power cut stopped), a write the client made
// without a ticket, or a false refusal (both said by the life: ExploreWalker). The failure names the seed
// and the steps that replay it. The windows the walk saw are listed at the end.

#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class ExploreFindings;

class ExploreRun
{
public:
    ExploreRun(quint64 seed, int steps);
    ~ExploreRun();
    // Walks every step; 0 when nothing failed. The last line printed is the summary.
    int Run();

private:
    struct Life
    {
        int first = 0;
        int last = 0;
        QString ending; // "term", "int", "display", "exit" or "kill"
        int killDelayMs = 0;
    };

    Life PlanLife(int index, int first) const;
    bool Prepare();
    void WriteTestFiles() const;
    void WriteCameraWorld(const QString& path) const;
    // Runs one life; the step after its last.
    int RunLife(int index, const Life& life);
    void Fail(int step, const QString& what, const QString& detail);
    QStringList NewCrashReports();
    void WriteVisits() const;

    const quint64 m_seed;
    const int m_steps;
    QString m_root;
    QString m_files;
    QProcessEnvironment m_env;
    // The environment the walk was started with (its switches go into a replay's command).
    const QProcessEnvironment m_callerEnv;
    QSet<QString> m_windows;
    QSet<QString> m_reports;
    std::unique_ptr<ExploreFindings> m_findings;
    QHash<QString, int> m_visits;
    QString m_lastEnding;
    int m_failures = 0;
    // The lives after which the sanitizer's leak check ran, of those it was to run after.
    int m_leakChecked = 0;
    int m_leakLives = 0;
};
