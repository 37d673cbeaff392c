#pragma once

// Root interface of the device-control plug-in, as plug-ins are built to it: kept as it is under
// its id (what the client needs beyond it is an interface of its own, YdSaveImageReportInterface).

#include <QtCore/QString>
#include <QtCore/QtPlugin>

#include "IYdDeviceControl.h"
#include "YdControlTypes.h"
#include "YdInterfacesExport.h"

class YDIF_EXPORT YdControlPluginInterface
{
public:
    virtual ~YdControlPluginInterface();
    virtual bool CreateDeviceControl(IYdDeviceControl** out, int deviceIndex) = 0;
    virtual void DestroyDeviceControl(IYdDeviceControl* object) = 0;
    virtual void RegisterImageCallback(YdImageCallback fn, void* user) = 0;
    virtual void SetSaveImagePath(const QString& folder) = 0;
    virtual void StopSaveImage(int deviceIndex, bool finishQueue) = 0;   // -1 = every camera
    virtual int  GetSavingDeviceIndex() = 0;                             // -1 none
    virtual bool IsSavingImage(int deviceIndex) = 0;                     // -1 any camera
    virtual bool GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued) = 0;
};
#define YdControlPluginInterface_iid "org.torvane.otzrn.YdControlPluginInterface"
Q_DECLARE_INTERFACE(YdControlPluginInterface, YdControlPluginInterface_iid)
