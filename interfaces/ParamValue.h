#pragma once

// Base of the values a parameter node carries beyond a plain feature value (ROI, image ROI,
// focus area, histogram, gallery, template). The image view and the histogram window reach the
// concrete class through dynamic_cast, so every class here is exported from YdInterfaces.

#include <QtCore/QtGlobal>

#include "YdInterfacesExport.h"

namespace YdParseUIXml {

class YDIF_EXPORT ParamValue
{
public:
    virtual ~ParamValue();
    quint8 drawFlag = 0;    // the image view redraws on a value change only when set
};

}
