/*
 * Default destructor; the version lookup returns QEB_SDK_VERSION for index zero, otherwise empty.
 */
#include "CCamInterface.h"

CCamInterface::~CCamInterface() = default;

const char* CCamInterface::GetVersion(int which) const
{
    return which == 0 ? QEB_SDK_VERSION : "";
}
