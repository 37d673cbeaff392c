// What the camera reports through the main window's callbacks, handled on the GUI thread.
#include "VextraClient.h"

#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "YdCentralWindow.h"
#include "YdListenManager.h"
#include "YdUtilDefine.h"

void VextraClient::OnSchemeSwitching()
{
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCHING, nullptr);
    if (m_diSwitching)
        return;
    TVNCustomLoadingDialog::showLoading(tr("Scheme switching..."), 0);
    m_diSwitching = true;
}

void VextraClient::OnSchemeSwitched(bool bOK)
{
    if (!m_diSwitching)
        return;
    ShowRunPage(true, false);
    TVNCustomLoadingDialog::hideLoading(0);
    m_diSwitching = false;
    if (bOK) {
        OnSigSwitchScheme(false);
        TVNCustomSaveDoneHintDlg hint(this, QString(), QString());
        hint.SetLinkButtonVisible(false);
        hint.SetMsgText(tr("Scheme Switch Success."), QString(), false);
        hint.exec();
    } else {
        TVNCustomMessageBox::error(this, tr("Scheme Switch failed."), tr("Prompt"));
    }
}

void VextraClient::OnSigTestImageEnd()
{
    if (m_central != nullptr)
        m_central->StopRunning();
}
