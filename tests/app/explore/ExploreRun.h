#pragma once

// The explorer's parent: it runs the client as a child process per life, each walking a stretch
// of the steps (ExploreWalker) on the same data, and ends every life the way a user ends the
// client: TERM, Ctrl+C (INT), the display lost (the life then runs on a virtual display of its
// own, which is killed) or Exit. A life fails on a crash, an abort, a sanitizer report, a crash
// report of the client, a critical or fatal Qt message, an event loop silent for 20 s, or an
// ending not over within 15 s; the failure names the seed and the steps that replay it.

#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

class ExploreRun
{
public:
    ExploreRun(quint64 seed, int steps);
    // Walks every step; 0 when nothing failed. The last line printed is the summary.
    int Run();

private:
    struct Life
    {
        int first = 0;
        int last = 0;
        QString ending; // "term", "int", "display" or "exit"
    };

    Life PlanLife(int index, int first) const;
    bool Prepare();
    void WriteTestFiles() const;
    void WriteCameraWorld(const QString& path) const;
    // Runs one life; the step after its last.
    int RunLife(int index, const Life& life);
    void Fail(int step, const QString& what, const QString& detail);
    QStringList NewCrashReports();

    const quint64 m_seed;
    const int m_steps;
    QString m_root;
    QString m_files;
    QProcessEnvironment m_env;
    QSet<QString> m_windows;
    QSet<QString> m_reports;
    int m_failures = 0;
};
