#pragma once

#include "QebLog.h"

// One log line in the client's convention: "<line>\t<Class::Function>,text", module "QX-Kavrin".
#define YD_CORE_LOG(level, function, fmt, ...) \
    QEB_LOG_Format((level), "QX-Kavrin", "<%d>\t<%s>," fmt, __LINE__, (function), ##__VA_ARGS__)
