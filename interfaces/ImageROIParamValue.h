#pragma once

#include "ParamValue.h"

namespace YdParseUIXml {

// Image ROI of the camera module: the rectangle being edited and the one in force (x, y, w, h in
// pixels) and the image size they were recorded at.
class YDIF_EXPORT ImageROIParamValue : public ParamValue
{
public:
    ~ImageROIParamValue() override;
    double edit[4] = {0, 0, 0, 0};
    double committed[4] = {0, 0, 0, 0};
    int recordedWidth = 0, recordedHeight = 0;
    int passA = 0, passB = 0;
};

}
