/*
 * Defines the root's virtual destructor, so deleting through IQebObject runs derived destructors.
 */
#include "IQebObject.h"

IQebObject::~IQebObject() = default;
