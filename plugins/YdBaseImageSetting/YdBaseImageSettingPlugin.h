/*
 * Declares the Qt plug-in root for the base-image page. Every interface call is handed to the
 * single YdParamPageHost in m_host, which holds the page and its actions.
 */
#pragma once

#include <QtCore/QObject>

#include "YdBaseImageInterface.h"

class YdParamPageHost;

// Root of the base-image plug-in: the base-image module's page and its image actions.
class YdBaseImageSettingPlugin : public QObject, public YdBaseImageInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID YdBaseImageInterface_iid FILE "YdBaseImageSetting.json")
    Q_INTERFACES(YdBaseImageInterface)
public:
    YdBaseImageSettingPlugin();

    void SetDevice(IYdDeviceControl* device) override;
    void Reset() override;
    void SetParent(QWidget* parent) override;
    QWidget* GetWidget() override;
    void RegisterCallback(YdPageActionCallback callback, void* user) override;
    QWidget* GetParamHandle() override;

private:
    // Set once in the constructor; every method dereferences it without a check.
    YdParamPageHost* m_host;
};
