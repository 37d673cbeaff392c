/*
 * Default destructor of the interface, defined out of line here.
 */
#include "WKTPluginInterface.h"

WKTPluginInterface::~WKTPluginInterface() = default;
