#pragma once

#include "IQebObject.h"

// Camera SDK object; answers its version.
class QEBIF_EXPORT CCamInterface : public IQebObject
{
public:
    ~CCamInterface() override;
    // which 0: the SDK version; anything else: an empty text.
    virtual const char* GetVersion(int which) const;
};
