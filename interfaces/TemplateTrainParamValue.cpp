/*
 * Default destructor, defined out of line; the members release themselves.
 */
#include "TemplateTrainParamValue.h"

YdParseUIXml::TemplateTrainParamValue::~TemplateTrainParamValue() = default;
