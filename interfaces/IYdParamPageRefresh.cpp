/*
 * Gives the page-refresh interface a defined, exported virtual destructor.
 */
#include "IYdParamPageRefresh.h"

IYdParamPageRefresh::~IYdParamPageRefresh() = default;
