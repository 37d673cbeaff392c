#pragma once

#include <QMap>
#include <QString>

#include "YdControlTypes.h"

// The client's copy of one branch tool's condition, kept per module id by YdUtilInteface.
// A record made for a missing key has empty texts and zeroed records.
struct BRANCH_CONDITION_INFO
{
    QString strSubStatus;          // "SINGLE_if_sub_status"
    EnumValueInfo stCondition;     // "IfmoduleIfJudgeCondition", current value
    EnumEntryList stConditionList; // "IfmoduleIfJudgeCondition", entries
    int nJudgeKind = 0;            // "IfmoduleIfJudgeIntOrString"
    QString strCompareString;      // "IfmoduleIfJudgeCompareString"

    BRANCH_CONDITION_INFO()
    {
        memset(&stConditionList, 0, sizeof(stConditionList));
    }
};

typedef QMap<int, BRANCH_CONDITION_INFO> BranchConditionMap;
