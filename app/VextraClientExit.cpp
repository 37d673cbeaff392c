// Closing the main window: "Exit now?" and logging every camera out first.
#include "VextraClient.h"

#include <QCloseEvent>

#include "CSaveImageInfoDlg.h"
#include "IYdDeviceControl.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdUtilDefine.h"

void VextraClient::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    if (plugin == nullptr) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    if (plugin->IsSavingImage(-1)) {
        event->ignore();
        CSaveImageInfoDlg dialog(-1, this);
        dialog.exec();
        YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED, nullptr);
        return;
    }
    const QList<int> cameras = manager->GetDeviceIndexList();
    if (cameras.isEmpty()) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    const int answer = TVNCustomMessageBox::ask(this, QCoreApplication::translate("VextraClient", "Exit now?"),
                                                QCoreApplication::translate("VextraClient", "Prompt"), 3);
    if (answer != 1)
        return;
    DisableReducedImages();
    m_closing = true;
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout(cameras, tr("Logging out all cameras..."));
}

void VextraClient::DisableReducedImages()
{
    if (YdControlManager* manager = YdControlManager::Instance())
        manager->RestoreFullFrames();
}
