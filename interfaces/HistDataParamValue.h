#pragma once

#include <QtCore/QMap>

#include "ParamValue.h"

namespace YdParseUIXml {

// Histogram of a tool: the markers the user sets and the bins the camera reports.
class YDIF_EXPORT HistDataParamValue : public ParamValue
{
public:
    ~HistDataParamValue() override;
    bool shown = false, firstLineEnabled = true;
    int editMode = 0, dataKind = 0, threshold = -1, window = 0;
    qint64 firstKey = -1, width = -1;
    QMap<int, int> bins;
};

}
