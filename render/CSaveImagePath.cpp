#include "CSaveImagePath.h"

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
    m_folder = new TVNCustomFolderSelectWidget(QLocalCfg::GetInstance()->GetSaveImgPath(), central);
    m_folder->setFixedSize(300, 32);
    m_folder->cSetAutoSelectFolder(true);
    row->addWidget(m_folder);
    cSetCentralWidget(central);
    UpdateCtrlState();
}

void CSaveImagePath::UpdateCtrlState()
{
    YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
    m_folder->setEnabled(plugin == nullptr || plugin->GetSavingDeviceIndex() < 0);
}

void CSaveImagePath::cOnOKClicked()
{
    YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
    if (plugin == nullptr)
        return;
    const QString folder = m_folder->text();
    plugin->SetSaveImagePath(folder);
    QLocalCfg::GetInstance()->SetSaveImgPath(folder);
    TVNCustomMainWindow::cOnOKClicked();
}
