#include "SchemeEditRules.h"

#include <QStringList>

int SchemeEditRules::ModuleOfStep(int step)
{
    switch (step) {
    case StepCamera:
        return 0;
    case StepBaseImage:
        return 1;
    default:
        return -1;
    }
}

bool SchemeEditRules::IsStepAllowed(int role, bool rightGranted)
{
    switch (role) {
    case 2:
        return rightGranted;
    case 3:
    case 4:
        return false;
    default:
        return true;
    }
}

int SchemeEditRules::FindAllowedStep(int from, bool forward, const std::function<bool(int)>& allowed)
{
    int step = from;
    for (;;) {
        step += forward ? 1 : -1;
        if (step < 0 || step >= StepCount)
            return -1;
        if (allowed && allowed(RightOfStep(step)))
            return step;
    }
}

void SchemeEditRules::NavEnabled(int step, const bool p[StepCount], bool* previous, bool* next)
{
    bool prev = false;
    bool nxt = false;
    switch (step) {
    case StepCamera:
        nxt = p[1] || p[2] || p[3];
        break;
    case StepBaseImage:
        prev = p[0];
        nxt = p[2] || p[3];
        break;
    case StepTools:
        prev = p[0] || p[1];
        nxt = p[3];
        break;
    case StepOutput:
        prev = p[0] || p[1] || p[2];
        nxt = true;
        break;
    default:
        break;
    }
    if (previous != nullptr)
        *previous = prev;
    if (next != nullptr)
        *next = nxt;
}

int SchemeEditRules::ForgetDeletedTool(BranchConditionMap* conditions, int id)
{
    if (conditions == nullptr)
        return 0;
    conditions->remove(id);
    const QString word = QString::number(id);
    int changed = 0;
    for (auto it = conditions->begin(); it != conditions->end(); ++it) {
        // Only the first word names the source module: "17 Blob.x" or "7x" do not refer to 7.
        const QStringList parts = it->strSubStatus.split(QLatin1Char(' '));
        if (!parts.isEmpty() && parts.first() == word) {
            it->strSubStatus.clear();
            ++changed;
        }
    }
    return changed;
}
