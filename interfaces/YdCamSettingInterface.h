#pragma once

#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;
class QWidget;

// Editing step 1: the camera page (module 0).
class YDIF_EXPORT YdCamSettingInterface
{
public:
    virtual ~YdCamSettingInterface();
    virtual void SetDevice(IYdDeviceControl* device) = 0;
    virtual void Reset() = 0;
    virtual void Refresh() = 0;
    virtual void SetParent(QWidget* parent) = 0;
    virtual QWidget* GetWidget() = 0;
    // A list: every distinct (callback, user) pair receives every event; (nullptr, user) removes.
    virtual void RegisterCallback(YdPageActionCallback callback, void* user) = 0;
    virtual QWidget* GetParamHandle() = 0;
};
#define YdCamSettingInterface_iid "org.torvane.otzrn.YdCamSettingInterface"
Q_DECLARE_INTERFACE(YdCamSettingInterface, YdCamSettingInterface_iid)
