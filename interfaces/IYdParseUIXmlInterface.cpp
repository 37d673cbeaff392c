/*
 * Defines the parameter-page plug-in interface's exported virtual destructor.
 */
#include "IYdParseUIXmlInterface.h"

IYdParseUIXmlInterface::~IYdParseUIXmlInterface() = default;
