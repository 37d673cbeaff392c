#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class IYdDeviceControl;

// The camera writes of one change the user made, in their order: each step is made only while the
// ones before it were; the first that fails ends the change. What was made, what failed (refused
// by the camera, or unknown when nothing came back from it) and what was not made is said in one
// text, so that a change stopped part way is never half made and unsaid. Steps are named by a
// text of the caller's translation context.
class YdWriteSteps
{
    Q_DECLARE_TR_FUNCTIONS(YdWriteSteps)

public:
    // Each step writes, or deletes (the texts say which).
    enum Kind { Writes, Deletions };
    explicit YdWriteSteps(IYdDeviceControl* camera, Kind kind = Writes) : m_camera(camera), m_kind(kind) {}

    // Makes the step unless an earlier one failed; true when it was made. The failure's reason is
    // read from the camera right after it.
    bool Run(const char* context, const char* name, const std::function<bool()>& write);
    // The same for a step named by a text of the camera's (a tool's name).
    bool Run(const QString& shownName, const std::function<bool()>& write);
    bool Failed() const { return m_failed >= 0; }
    // The failed step was met with silence: whether the camera made it is not known.
    bool FailureUnknown() const { return m_failed >= 0 && m_steps.at(m_failed).silent; }
    // The step of that name is the one that failed.
    bool FailedAt(const char* name) const;
    int MadeCount() const;
    // The names of the steps made, in the user's language.
    QStringList Made() const;
    // The failed step and the ones after it that were not made.
    QStringList NotMade() const;
    // "Written to the camera: ..." (or deleted) for the steps made; empty when none was.
    QString MadeText() const;
    // One text on the outcome of a change that failed: the steps made (if any), the one that failed
    // and why, and the ones not made; empty when nothing failed.
    QString Report() const;

private:
    struct Step
    {
        const char* context = nullptr;
        const char* name = nullptr;
        QString shown;   // the name as it is, when there is no context
        bool made = false;
        bool silent = false;
        QString reason;
    };
    bool Add(Step step, const std::function<bool()>& write);
    QString Name(const Step& step) const;

    IYdDeviceControl* m_camera;
    Kind m_kind;
    QList<Step> m_steps;
    int m_failed = -1;
};
