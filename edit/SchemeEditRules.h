#pragma once

#include <QList>
#include <functional>

#include "YdBranchConditionInfo.h"

// Rules of the editing wizard and its tools step that need no window: which step a role may
// open, which way Previous and Next lead, and the branch conditions after a tool is deleted.
class SchemeEditRules
{
public:
    enum Step { StepCamera = 0, StepBaseImage = 1, StepTools = 2, StepOutput = 3, StepCount = 4 };

    // Role-management right that opens a step (5 camera parameters .. 8 output settings).
    static int RightOfStep(int step) { return 5 + step; }
    // Module the camera selects when the step opens: 0 camera, 1 base image, -1 whole scheme.
    static int ModuleOfStep(int step);
    // Role numbers: 2 Technician asks its rights; 3 Maintain and 4 Operator never; any other
    // (Administrator, or no camera) always.
    static bool IsStepAllowed(int role, bool rightGranted);
    // First step after (forward) or before from whose right is allowed; -1 when none is left.
    static int FindAllowedStep(int from, bool forward, const std::function<bool(int right)>& allowed);
    // Previous and Next of the current step from the four edit permissions (camera, base image,
    // tools, output).
    static void NavEnabled(int step, const bool permissions[StepCount], bool* previous, bool* next);
    // After tool id was deleted: its own entry goes and every branch that judged one of its
    // parameters ("<id> <module>.<path>") loses that parameter. Returns the branches changed.
    static int ForgetDeletedTool(BranchConditionMap* conditions, int id);

    // A top-level tool of the Tools list with the tools inside it (a branch's), in run order.
    struct ToolBlock
    {
        int id = -1;
        QList<int> children;
    };
    // A branch's condition reads the result of a tool, which must run before the branch.
    struct ConditionRead
    {
        int branch = -1;
        int source = -1;
    };
    // Tool whose parameter a condition reads (the first word of "<id> <module>.<path>"); -1 when
    // none is set.
    static int SourceOf(const BRANCH_CONDITION_INFO& condition);
    // The first condition of order that reads a tool of the list not running before its branch
    // (a tool after it, or one of its own); branch -1 when every condition holds. Sources outside
    // the list (a protocol's received string) are there before any tool runs.
    static ConditionRead BrokenCondition(const QList<ToolBlock>& order, const BranchConditionMap& conditions);
    // order with the block at row from moved to row to (the others shift).
    static QList<ToolBlock> Moved(QList<ToolBlock> order, int from, int to);
    // The conditions of other branches that read tool id or a tool inside it: deleting it empties them.
    static QList<ConditionRead> ConditionsReading(const QList<ToolBlock>& order, const BranchConditionMap& conditions,
                                                  int id);
};
