/*
 * Out-of-line destructor: the key function placing this interface's vtable here.
 */
#include "YdIOSettingInterface.h"

YdIOSettingInterface::~YdIOSettingInterface() = default;
