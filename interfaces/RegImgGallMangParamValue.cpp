/*
 * Default destructor, defined out of line; the members release themselves.
 */
#include "RegImgGallMangParamValue.h"

YdParseUIXml::RegImgGallMangParamValue::~RegImgGallMangParamValue() = default;
