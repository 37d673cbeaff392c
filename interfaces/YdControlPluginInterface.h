#pragma once

// Root interface of the device-control plug-in.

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
    // Pictures of that saving that could not be written (beside the written ones: written +
    // failed reaches queued once all are done); false for a camera that never saved.
    virtual bool GetSaveImageFailures(int deviceIndex, qint64* failed)
    {
        Q_UNUSED(deviceIndex)
        if (failed != nullptr)
            *failed = 0;
        return false;
    }
};
#define YdControlPluginInterface_iid "org.torvane.otzrn.YdControlPluginInterface"
Q_DECLARE_INTERFACE(YdControlPluginInterface, YdControlPluginInterface_iid)
