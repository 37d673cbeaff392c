#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "YdIOSettingInterface.h"

class YdIOLinePage;

// Root of the IO-setting plug-in: one page for its whole life showing what the client hands it;
// the client reads and writes the camera, the page only reports what the user changed.
class YdIOSettingPlugin : public QObject, public YdIOSettingInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID YdIOSettingInterface_iid FILE "YdIOSetting.json")
    Q_INTERFACES(YdIOSettingInterface)
public:
    ~YdIOSettingPlugin() override;

    void SetDevice(IYdDeviceControl* device) override;
    QWidget* GetWidget() override;
    void SetLineList(QList<IO_LINE_INFO> lines) override;
    void SetPolarity(QStringList options, QString current) override;
    void SetSyncTime(QStringList range, QString current) override;
    void SetLineCount(qint64 count) override;
    void RegisterCallback(YdIOValueCallback callback, void* user) override;
    void Refresh() override;
    void Close() override;

private:
    YdIOLinePage* Page();

    QPointer<YdIOLinePage> m_page;
    YdIOValueCallback m_callback = nullptr;
    void* m_user = nullptr;
};
