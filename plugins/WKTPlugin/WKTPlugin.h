#pragma once

#include <QtCore/QObject>

#include "WKTPluginInterface.h"

// The virtual camera: starts and stops camera 9999 in the simulated camera set shared with the
// device-control plug-in.
class WKTPlugin : public QObject, public WKTPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WKTPluginInterface_iid FILE "WKTPlugin.json")
    Q_INTERFACES(WKTPluginInterface)

public:
    WKTPlugin();
    ~WKTPlugin() override;

    const QMap<QString, QStringList>* GetList() override;
    void GetDefault(QString* out) override;
    int StartVirtualDevice(const QString& model) override;
    void StopVirtualDevice() override;
};
