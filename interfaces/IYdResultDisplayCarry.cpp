/*
 * Defines the result-display carry interface's exported virtual destructor.
 */
#include "IYdResultDisplayCarry.h"

IYdResultDisplayCarry::~IYdResultDisplayCarry() = default;
