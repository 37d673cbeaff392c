// Key functions of the interfaces (one vtable and typeinfo, in this library) and the metatypes.

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaType>

#include "IYdDeviceControl.h"
#include "IYdDeviceDiscovery.h"
#include "YdControlPluginInterface.h"
#include "YdMetaTypes.h"

IYdDeviceControl::~IYdDeviceControl() = default;
YdControlPluginInterface::~YdControlPluginInterface() = default;
IYdDeviceDiscovery::~IYdDeviceDiscovery() = default;

namespace Yd {
void RegisterMetaTypes()
{
    qRegisterMetaType<QEB_STRUCT_DEVICE_INFO>("QEB_STRUCT_DEVICE_INFO");
    qRegisterMetaType<QEB_NETWORK>("QEB_NETWORK");
    qRegisterMetaType<DEVICE_RUNTIME_INFO>("DEVICE_RUNTIME_INFO");
    qRegisterMetaType<SOLUTION_RESULT>("SOLUTION_RESULT");
}
}

// Registered as soon as an application object exists, so queued signals carry the records.
static void RegisterMetaTypesAtStartup() { Yd::RegisterMetaTypes(); }
Q_COREAPP_STARTUP_FUNCTION(RegisterMetaTypesAtStartup)
