/*
 * Default destructor of the interface, defined out of line here.
 */
#include "YdBaseImageInterface.h"

YdBaseImageInterface::~YdBaseImageInterface() = default;
