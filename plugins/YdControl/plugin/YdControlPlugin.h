#pragma once

#include <QtCore/QObject>

#include "IYdDeviceDiscovery.h"
#include "YdControlPluginInterface.h"
#include "YdSaveImageReportInterface.h"

// Root of the device-control plug-in: control objects and discovery of the simulated cameras.
// Thin: everything lives in the simulated camera set (libydsim).
class YdControlPlugin : public QObject,
                        public YdControlPluginInterface,
                        public IYdDeviceDiscovery,
                        public YdSaveImageReportInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID YdControlPluginInterface_iid FILE "YdControl.json")
    Q_INTERFACES(YdControlPluginInterface IYdDeviceDiscovery YdSaveImageReportInterface)
    // The cameras' data folder when another client holds it: this process keeps its changes to the
    // cameras in memory. Empty otherwise.
    Q_PROPERTY(QString savedDataInUse READ SavedDataInUse)
    // The cameras' saved data that is no regular file and was not read: "<path>\n<reason>" each.
    Q_PROPERTY(QStringList unreadSavedData READ UnreadSavedData)

public:
    YdControlPlugin();
    ~YdControlPlugin() override;

    bool CreateDeviceControl(IYdDeviceControl** out, int deviceIndex) override;
    void DestroyDeviceControl(IYdDeviceControl* object) override;
    void RegisterImageCallback(YdImageCallback fn, void* user) override;
    void SetSaveImagePath(const QString& folder) override;
    void StopSaveImage(int deviceIndex, bool finishQueue) override;
    int GetSavingDeviceIndex() override;
    bool IsSavingImage(int deviceIndex) override;
    bool GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued) override;
    bool GetSaveImageFailures(int deviceIndex, qint64* failed) override;

    bool EnumNetworks(QList<QEB_NETWORK>* out) override;
    bool EnumDevices(quint32 deviceType, QList<QEB_STRUCT_DEVICE_INFO>* out) override;
    bool GetDeviceRecord(int cameraIndex, QEB_STRUCT_DEVICE_INFO* out) override;
    int AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request) override;
    bool RemoveDevice(int cameraIndex) override;
    quint64 GetChangeCounter() override;

    QString SavedDataInUse() const;
    QStringList UnreadSavedData() const;
};
