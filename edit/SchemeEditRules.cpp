/*
 * Window-free helpers for the wizard: step-to-module mapping, role checks and Previous/Next
 * enabling. They also keep branch conditions pointing at tools that exist and run before their
 * branch. A condition names its source tool by the first space-separated word of strSubStatus,
 * which SourceOf reads and ForgetDeletedTool matches.
 */
#include "SchemeEditRules.h"

#include <QHash>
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

// Steps are tried one at a time past from. For example, from 0 forward with right 6 refused and
// right 7 allowed gives step 2. An empty allowed function accepts no step, giving -1.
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

// Previous needs an allowed step anywhere before the current one, and Next one anywhere after it;
// Next on the output step is always enabled.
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
    // Removing an id that has no entry changes nothing.
    conditions->remove(id);
    const QString word = QString::number(id);
    int changed = 0;
    for (auto it = conditions->begin(); it != conditions->end(); ++it) {
        // Only the first word names the source module: "17 Blob.x" or "7x" do not refer to 7.
        const QStringList parts = it->strSubStatus.split(QLatin1Char(' '));
        if (!parts.isEmpty() && parts.first() == word) {
            // For example, deleting 7 clears "7 Blob.x".
            it->strSubStatus.clear();
            ++changed;
        }
    }
    return changed;
}

int SchemeEditRules::SourceOf(const BRANCH_CONDITION_INFO& condition)
{
    // "12 Blob.x" gives 12; a non-numeric or negative first word gives -1.
    const QString first = condition.strSubStatus.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int id = first.toInt(&ok);
    return ok && id >= 0 ? id : -1;
}

SchemeEditRules::ConditionRead SchemeEditRules::BrokenCondition(const QList<ToolBlock>& order,
                                                                const BranchConditionMap& conditions)
{
    // Row of each tool's block: a tool inside a branch runs where its branch does.
    QHash<int, int> rowOf;
    // For example, order [3, 5 holding 8] gives rows 3→0, 5→1 and 8→1.
    for (int r = 0; r < order.size(); ++r) {
        rowOf.insert(order.at(r).id, r);
        for (int child : order.at(r).children)
            rowOf.insert(child, r);
    }
    for (int r = 0; r < order.size(); ++r) {
        const auto it = conditions.constFind(order.at(r).id);
        if (it == conditions.constEnd())
            continue;
        const int source = SourceOf(*it);
        // A condition is broken when its source runs in the same or a later row. With the rows
        // above, branch 5 reading 8 is broken (1 ≥ 1), while reading 3 is not. Sources missing
        // from rowOf are skipped.
        if (source >= 0 && rowOf.contains(source) && rowOf.value(source) >= r)
            return {order.at(r).id, source};
    }
    return {};
}

QList<SchemeEditRules::ToolBlock> SchemeEditRules::Moved(QList<ToolBlock> order, int from, int to)
{
    // Out-of-range rows return the order unchanged.
    if (from < 0 || from >= order.size() || to < 0 || to >= order.size())
        return order;
    order.move(from, to);
    return order;
}

QList<SchemeEditRules::ConditionRead> SchemeEditRules::ConditionsReading(const QList<ToolBlock>& order,
                                                                          const BranchConditionMap& conditions, int id)
{
    // The deleted tool and, when it is a block, the tools inside it.
    QList<int> gone{id};
    for (const ToolBlock& b : order)
        if (b.id == id)
            gone += b.children;
    QList<ConditionRead> out;
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
        const int source = SourceOf(*it);
        // Branches that are themselves being deleted are left out.
        if (source >= 0 && !gone.contains(it.key()) && gone.contains(source))
            out.append({it.key(), source});
    }
    return out;
}
