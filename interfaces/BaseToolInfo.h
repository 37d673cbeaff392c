#pragma once

// One tool (vision module) of the current scheme as the tool-box plug-in reports it. Copied by
// value; member order is part of the interface.

#include <QtCore/QList>
#include <QtCore/QString>

#include "YdInterfacesExport.h"

namespace YdToolBox {

class YDIF_EXPORT BaseToolInfo
{
public:
    BaseToolInfo();
    virtual ~BaseToolInfo();
    BaseToolInfo(const BaseToolInfo&) = default;
    BaseToolInfo& operator=(const BaseToolInfo&) = default;

    // True when the tool id is 0 or more.
    virtual bool valid() const;

    int nToolID = -1;
    int nParentID = -1;          // branch tool containing this one; -1 at top level
    int nResultShown = 0;        // the run page draws this tool's results when not 0
    QString strToolType;
    QString strReserved1;
    QString strReserved2;
    QString strReserved3;
    QString strReserved4;
    QString strNameEN;
    QString strNameCN;
    QString strReserved5;
    QString strReserved6;
    QString strCustomName;
    QList<BaseToolInfo> lstChildren;
};

}
