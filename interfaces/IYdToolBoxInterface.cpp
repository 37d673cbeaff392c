/*
 * Defines the tool-box plug-in interface's exported virtual destructor.
 */
#include "IYdToolBoxInterface.h"

IYdToolBoxInterface::~IYdToolBoxInterface() = default;
