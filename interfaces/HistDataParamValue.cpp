/*
 * Defines the histogram value's destructor, which releases its bin map.
 */
#include "HistDataParamValue.h"

YdParseUIXml::HistDataParamValue::~HistDataParamValue() = default;
