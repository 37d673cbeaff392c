#pragma once

#include "QebInterfaceExport.h"

// Root of the objects the SDK hands out; released with QebReleaseInstance.
class QEBIF_EXPORT IQebObject
{
public:
    virtual ~IQebObject();
};
