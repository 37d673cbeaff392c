/*
 * Default destructor of the interface, defined out of line here.
 */
#include "YdCamSettingInterface.h"

YdCamSettingInterface::~YdCamSettingInterface() = default;
