/*
 * Defines the image-ROI value's destructor; all its members are plain numbers.
 */
#include "ImageROIParamValue.h"

YdParseUIXml::ImageROIParamValue::~ImageROIParamValue() = default;
