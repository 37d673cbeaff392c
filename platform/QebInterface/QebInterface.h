#pragma once

#include "CCamInterface.h"

extern "C" {
// type 2 gives a CCamInterface; any other type gives null and QEB_IF_E_PARAM.
QEBIF_EXPORT int QebCreateInstance(int type, IQebObject** out);
QEBIF_EXPORT int QebReleaseInstance(IQebObject* obj);
}
