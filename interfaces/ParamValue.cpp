/*
 * Defines the exported virtual destructor that every parameter value class inherits.
 */
#include "ParamValue.h"

YdParseUIXml::ParamValue::~ParamValue() = default;
