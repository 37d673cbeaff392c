/*
 * Declares the plug-in interface of the base-image page. Qt's plug-in system finds it by the id
 * given to Q_DECLARE_INTERFACE, through qobject_cast. The host gives it a device and a parent
 * widget, then takes back its page widget and parameter handle.
 */
#pragma once

#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;
class QWidget;

// Editing step 2: the base-image page (module 1).
class YDIF_EXPORT YdBaseImageInterface
{
public:
    virtual ~YdBaseImageInterface();
    virtual void SetDevice(IYdDeviceControl* device) = 0;
    virtual void Reset() = 0;
    virtual void SetParent(QWidget* parent) = 0;
    virtual QWidget* GetWidget() = 0;
    // A list, as the camera page's.
    virtual void RegisterCallback(YdPageActionCallback callback, void* user) = 0;
    virtual QWidget* GetParamHandle() = 0;
};
#define YdBaseImageInterface_iid "org.torvane.otzrn.YdBaseImageInterface"
Q_DECLARE_INTERFACE(YdBaseImageInterface, YdBaseImageInterface_iid)
