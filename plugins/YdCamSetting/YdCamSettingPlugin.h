#pragma once

#include <QtCore/QObject>

#include "YdCamSettingInterface.h"

class YdParamPageHost;

// Root of the camera-setting plug-in: the page of the camera module (exposure, gain, trigger,
// image ROI, focus area) and the button that asks the client for the IO settings.
class YdCamSettingPlugin : public QObject, public YdCamSettingInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID YdCamSettingInterface_iid FILE "YdCamSetting.json")
    Q_INTERFACES(YdCamSettingInterface)
public:
    YdCamSettingPlugin();

    void SetDevice(IYdDeviceControl* device) override;
    void Reset() override;
    void Refresh() override;
    void SetParent(QWidget* parent) override;
    QWidget* GetWidget() override;
    void RegisterCallback(YdPageActionCallback callback, void* user) override;
    QWidget* GetParamHandle() override;

private:
    YdParamPageHost* m_host;
};
