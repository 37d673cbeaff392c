#pragma once

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"

// Sub folder of the virtual-camera plug-in below the folder named by WKTAppPlugin.
#define YD_WKT_PLATFORM_SUBDIR "linux64"

// The virtual camera (index 9999). Thread-safe.
class YDIF_EXPORT WKTPluginInterface
{
public:
    enum StartResult : int {
        START_OK = 0,
        START_UNKNOWN_MODEL = 4097,
        START_ALREADY_RUNNING = 4099,
        START_NO_WORLD = 4100,
        START_FAILED = 4101
    };

    virtual ~WKTPluginInterface();
    // Series -> models; owned by the plug-in, stable while it is loaded.
    virtual const QMap<QString, QStringList>* GetList() = 0;
    virtual void GetDefault(QString* out) = 0;
    // Blocks until started; a StartResult.
    virtual int StartVirtualDevice(const QString& model) = 0;
    // Idempotent.
    virtual void StopVirtualDevice() = 0;
};
#define WKTPluginInterface_iid "org.torvane.wkt.WKTPluginInterface"
Q_DECLARE_INTERFACE(WKTPluginInterface, WKTPluginInterface_iid)
