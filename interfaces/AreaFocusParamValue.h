#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSize>

#include "ParamValue.h"

namespace YdParseUIXml {

// Focus area of the camera module: its size limits, the area taken and where.
class YDIF_EXPORT AreaFocusParamValue : public ParamValue
{
public:
    ~AreaFocusParamValue() override;
    int focusMax = 0, focusMin = 0;
    quint8 focusTaken = 0;
    qint64 focusSize = 0;
    QPointF focusPoint;
    QSize focusImageSize;
    int state = 0;
};

}
