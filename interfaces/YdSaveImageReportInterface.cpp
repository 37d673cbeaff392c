/*
 * Defines the interface's virtual destructor out of line, in this library.
 */
#include "YdSaveImageReportInterface.h"

YdSaveImageReportInterface::~YdSaveImageReportInterface() = default;
