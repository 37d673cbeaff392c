/*
 * Defines the tool record's constructor, destructor and validity test.
 */
#include "BaseToolInfo.h"

namespace YdToolBox {

BaseToolInfo::BaseToolInfo() = default;
BaseToolInfo::~BaseToolInfo() = default;

bool BaseToolInfo::valid() const { return nToolID >= 0; }

}
