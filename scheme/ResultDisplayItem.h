#pragma once

#include <QString>

// One row of the result display settings: a tool and whether the run page draws its results.
struct RESULT_DISPLAY_ITEM
{
    bool bChecked = false;
    int nToolID = -1;
    int nParentID = 0;
    QString strIconPath;
    QString strText;
};
