#include "YdIOSettingPlugin.h"

#include <QtCore/QCoreApplication>

#include "YdIOLinePage.h"

YdIOSettingPlugin::~YdIOSettingPlugin()
{
    // Plug-ins are unloaded after the application object is gone; a widget can no longer be
    // destroyed then and is left to the end of the process.
    if (QCoreApplication::instance() != nullptr)
        Close();
}

void YdIOSettingPlugin::SetDevice(IYdDeviceControl* device)
{
    Q_UNUSED(device) // the client does every camera access itself
}

YdIOLinePage* YdIOSettingPlugin::Page()
{
    if (m_page.isNull()) {
        m_page = new YdIOLinePage;
        m_page->SetCallback(m_callback, m_user);
    }
    return m_page;
}

QWidget* YdIOSettingPlugin::GetWidget() { return Page(); }
void YdIOSettingPlugin::SetLineList(QList<IO_LINE_INFO> lines) { Page()->SetLines(lines); }
void YdIOSettingPlugin::SetPolarity(QStringList options, QString current) { Page()->SetPolarity(options, current); }
void YdIOSettingPlugin::SetSyncTime(QStringList range, QString current) { Page()->SetSyncTime(range, current); }
void YdIOSettingPlugin::SetLineCount(qint64 count) { Page()->SetLineCount(count); }
void YdIOSettingPlugin::Refresh() { Page()->ShowData(); }

void YdIOSettingPlugin::RegisterCallback(YdIOValueCallback callback, void* user)
{
    m_callback = callback;
    m_user = user;
    if (!m_page.isNull())
        m_page->SetCallback(callback, user);
}

void YdIOSettingPlugin::Close()
{
    delete m_page.data();
}
