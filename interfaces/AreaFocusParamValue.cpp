/*
 * Defines the focus-area value's exported destructor, overriding ParamValue's virtual one.
 */
#include "AreaFocusParamValue.h"

YdParseUIXml::AreaFocusParamValue::~AreaFocusParamValue() = default;
