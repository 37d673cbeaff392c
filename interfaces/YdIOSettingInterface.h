/*
 * Declares the abstract plug-in interface for the IO-line settings page and registers it with Qt's
 * plug-in system under its interface id, so qobject_cast can find it on a loaded plug-in. The host
 * supplies a device plus line, polarity, timing and count data, shows its widget, and hears of
 * values through the registered callback.
 */
#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QtPlugin>

#include "YdIOLineInfo.h"
#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;
class QWidget;

// The IO-line page of the IO settings dialog.
class YDIF_EXPORT YdIOSettingInterface
{
public:
    virtual ~YdIOSettingInterface();
    virtual void SetDevice(IYdDeviceControl* device) = 0;
    virtual QWidget* GetWidget() = 0;
    virtual void SetLineList(QList<IO_LINE_INFO> lines) = 0;
    virtual void SetPolarity(QStringList options, QString current) = 0;
    virtual void SetSyncTime(QStringList range, QString current) = 0;
    virtual void SetLineCount(qint64 count) = 0;
    virtual void RegisterCallback(YdIOValueCallback callback, void* user) = 0;
    virtual void Refresh() = 0;
    virtual void Close() = 0;
};
#define YdIOSettingInterface_iid "org.torvane.otzrn.YdIOSettingInterface"
Q_DECLARE_INTERFACE(YdIOSettingInterface, YdIOSettingInterface_iid)
