#pragma once

#include "YdInterfacesExport.h"

namespace Yd {
// Registers the records that travel in queued signals and QVariants under their own names:
// "QEB_STRUCT_DEVICE_INFO", "QEB_NETWORK", "DEVICE_RUNTIME_INFO", "SOLUTION_RESULT". Runs by
// itself when the application object is created; calling it again is harmless.
YDIF_EXPORT void RegisterMetaTypes();
}
