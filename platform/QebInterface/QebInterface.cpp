/*
 * Creates and releases SDK objects through C entry points: creation accepts only the camera type
 * and allocates without throwing, while release deletes through the virtual destructor and
 * swallows any exception.
 */
#include "QebInterface.h"

#include <new>

extern "C" {

int QebCreateInstance(int type, IQebObject** out)
{
    if (!out)
        return QEB_IF_E_PARAM;
    *out = nullptr;
    if (type != QEB_IF_TYPE_CAMERA)
        return QEB_IF_E_PARAM;
    *out = new (std::nothrow) CCamInterface;
    return *out ? 0 : QEB_IF_E_PARAM;
}

int QebReleaseInstance(IQebObject* obj)
{
    if (!obj)
        return QEB_IF_E_PARAM;
    try {
        delete obj;
    } catch (...) {
    }
    return 0;
}

} // extern "C"
