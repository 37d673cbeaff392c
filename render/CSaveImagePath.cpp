/*
 * A dialog with one folder field, filled from the client settings, that hands the chosen folder to
 * the device-control plug-in and then to the settings on OK. UpdateCtrlState greys the field out
 * while the plug-in reports a camera saving; it runs once at construction and again each time its
 * slot is invoked.
 */
#include "CSaveImagePath.h"

#include "CSaveImageInfoDlg.h"
#include "QLocalCfg.h"
#include "TVNCustomFolderSelectWidget.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"

#include <QCoreApplication>
#include <QHBoxLayout>

CSaveImagePath::CSaveImagePath(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(QCoreApplication::translate("RenderTitleBar", "Save Image Path"));
    cSetButtons(3);
    cSetEnableButtonBar(true);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(80, 50, 80, 50);
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // Without a settings instance the field starts empty.
    m_folder = new TVNCustomFolderSelectWidget(cfg ? cfg->GetSaveImgPath() : QString(), central);
    m_folder->setFixedSize(300, 32);
    m_folder->cSetAutoSelectFolder(true);
    row->addWidget(m_folder);
    cSetCentralWidget(central);
    UpdateCtrlState();
}

void CSaveImagePath::UpdateCtrlState()
{
    YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
    // Without the plug-in the field stays enabled; with it, only while no device index is being
    // saved.
    m_folder->setEnabled(plugin == nullptr || plugin->GetSavingDeviceIndex() < 0);
}

void CSaveImagePath::cOnOKClicked()
{
    YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
    // Without the plug-in the base OK handling is skipped, so neither the plug-in nor the settings
    // get the folder.
    if (plugin == nullptr)
        return;
    const QString folder = m_folder->text();
    // The plug-in takes the folder first; SaveCfg then keeps it in the settings.
    plugin->SetSaveImagePath(folder);
    if (QLocalCfg* cfg = QLocalCfg::GetInstance()) {
        cfg->SetSaveImgPath(folder);
        cfg->SaveCfg();
    }
    TVNCustomMainWindow::cOnOKClicked();
}
