#pragma once

// Discovery of PC interfaces and cameras; a second interface of the device-control plug-in root.

#include <QtCore/QList>
#include <QtCore/QtPlugin>

#include "YdControlTypes.h"
#include "YdInterfacesExport.h"

class YDIF_EXPORT IYdDeviceDiscovery
{
public:
    virtual ~IYdDeviceDiscovery();
    virtual bool    EnumNetworks(QList<QEB_NETWORK>* out) = 0;                   // PC interfaces, index order
    virtual bool    EnumDevices(quint32 deviceType, QList<QEB_STRUCT_DEVICE_INFO>* out) = 0; // 128 = smart cameras
    virtual bool    GetDeviceRecord(int cameraIndex, QEB_STRUCT_DEVICE_INFO* out) = 0;
    virtual int     AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request) = 0;    // IP @224; index or < 0
    virtual bool    RemoveDevice(int cameraIndex) = 0;                           // forget a remote/offline camera
    virtual quint64 GetChangeCounter() = 0;                                      // grows on every list change
};
#define IYdDeviceDiscovery_iid "org.torvane.otzrn.IYdDeviceDiscovery"
Q_DECLARE_INTERFACE(IYdDeviceDiscovery, IYdDeviceDiscovery_iid)
