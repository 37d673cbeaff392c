/*
 * Records a change's camera writes as an ordered list of steps, calling each step's write only
 * while no earlier step has failed. m_failed holds the index of the first failed step, or -1 while
 * none has failed. The steps after it are still appended, unmade, so Made, NotMade and Report can
 * name them in order. Names are translated when read, through the step's context, or shown as
 * given.
 */
#include "YdWriteSteps.h"

#include "CallFailure.h"
#include "CameraReason.h"
#include "FailureText.h"

// A step named this way carries no context, so Name shows the text as given and FailedAt never
// matches it.
bool YdWriteSteps::Run(const QString& shownName, const std::function<bool()>& write)
{
    Step step;
    step.shown = shownName;
    return Add(step, write);
}

bool YdWriteSteps::Run(const char* context, const char* name, const std::function<bool()>& write)
{
    Step step;
    step.context = context;
    step.name = name;
    return Add(step, write);
}

bool YdWriteSteps::Add(Step step, const std::function<bool()>& write)
{
    // After a failure, later steps are appended without calling write, so their made flag stays
    // false.
    if (m_failed < 0) {
        step.made = write();
        if (!step.made) {
            // Both are read right after the failed write, while the camera's last error still
            // belongs to it.
            step.silent = CallFailure::Silent(m_camera);
            step.reason = CameraReason::Last(m_camera);
            // The size before the append is this step's index: with two steps already recorded,
            // the failure is at 2.
            m_failed = m_steps.size();
        }
    }
    m_steps.append(step);
    return step.made;
}

QString YdWriteSteps::Name(const Step& step) const
{
    return step.context != nullptr ? QCoreApplication::translate(step.context, step.name) : step.shown;
}

bool YdWriteSteps::FailedAt(const char* name) const
{
    // Compares the untranslated name by content, so the caller passes the same text it gave Run.
    return m_failed >= 0 && m_steps.at(m_failed).name != nullptr && qstrcmp(m_steps.at(m_failed).name, name) == 0;
}

int YdWriteSteps::MadeCount() const
{
    int made = 0;
    for (const Step& step : m_steps)
        made += step.made ? 1 : 0;
    return made;
}

QStringList YdWriteSteps::Made() const
{
    QStringList names;
    for (const Step& step : m_steps) {
        if (step.made)
            names << Name(step);
    }
    return names;
}

QStringList YdWriteSteps::NotMade() const
{
    QStringList names;
    for (const Step& step : m_steps) {
        if (!step.made)
            names << Name(step);
    }
    return names;
}

QString YdWriteSteps::MadeText() const
{
    const QStringList made = Made();
    if (made.isEmpty())
        return QString();
    const QString list = made.join(tr(", "));
    return m_kind == Deletions ? tr("Deleted on the camera: %1.").arg(list) : tr("Written to the camera: %1.").arg(list);
}

QString YdWriteSteps::Report() const
{
    if (m_failed < 0)
        return QString();
    const Step& failed = m_steps.at(m_failed);
    QStringList parts;
    if (MadeCount() > 0)
        parts << MadeText();
    const bool deletions = m_kind == Deletions;
    if (failed.silent)
        parts << (deletions ? tr("The camera did not answer the deletion of %1: whether it was deleted is not known.")
                            : tr("The camera did not answer the writing of %1: whether it was written is not known."))
                     .arg(Name(failed));
    else
        parts << FailureText::Joined(
            (deletions ? tr("The camera did not delete %1.") : tr("The camera refused %1.")).arg(Name(failed)),
            failed.reason);
    QStringList after;
    // With A made, B failed and C, D recorded after it, m_failed is 1 and this lists C and D.
    for (int i = m_failed + 1; i < m_steps.size(); ++i)
        after << Name(m_steps.at(i));
    if (!after.isEmpty())
        parts << (deletions ? tr("Not deleted: %1.") : tr("Not written: %1.")).arg(after.join(tr(", ")));
    return parts.join(QLatin1Char('\n'));
}
