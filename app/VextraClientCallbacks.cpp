// What the camera reports through the main window's callbacks, handled on the GUI thread.
#include "VextraClient.h"

#include <QDir>

#include "FailureText.h"
#include "QDataExportProcess.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "YdAnswerTarget.h"
#include "YdCameraWait.h"
#include "YdCentralWindow.h"
#include "YdListenManager.h"
#include "YdUtilDefine.h"
#include "YdWriteTicket.h"

void VextraClient::OnDataExportFailure(const QString& key, const QString& error)
{
    const QDataExportProcess* process = QDataExportProcess::Find(key);
    const QString folder = process != nullptr ? QDir::toNativeSeparators(process->GetFolder()) : QString();
    // The main dialog is the parent: the failure may come while the monitor is in front.
    TVNCustomMessageBox::warning(nullptr,
                                 tr("Writing the run data of %1 into %2 failed: %3.").arg(key, folder, FailureText::Reason(error))
                                     + QLatin1Char('\n')
                                     + tr("Results are missing from the file until writing works again; the Data "
                                          "Export page counts them."),
                                 tr("Prompt"));
}

void VextraClient::OnSchemeSwitching()
{
    // Showing the switch closes and rebuilds windows: not under a handler that waits for a camera.
    if (YdCameraWait::AfterWaits(this, [this] { OnSchemeSwitching(); }))
        return;
    // The camera loads another scheme by its inputs: whatever a box still up asks about is gone.
    YdAnswerTarget::NoteSchemeLoad(CurrentDevice());
    YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SWITCHING, nullptr);
    if (m_diSwitching)
        return;
    m_diSwitchLoading.Show(tr("Scheme switching..."));
    m_diSwitching = true;
}

void VextraClient::EndSwitchHearing()
{
    m_diSwitching = false;
    m_diSwitchLoading.Hide();
}

void VextraClient::OnSchemeSwitched(bool bOK)
{
    if (YdCameraWait::AfterWaits(this, [this, bOK] { OnSchemeSwitched(bOK); }))
        return;
    // Showing the scheme the camera loaded is for that scheme; once done, the window shows it.
    IYdDeviceControl* const shown = CurrentDevice();
    const YdWriteTicket::ClientOwn own(shown != nullptr ? shown->GetDeviceKey() : QString());
    YdAnswerTarget::NoteSchemeLoad(CurrentDevice());
    if (!m_diSwitching)
        return;
    ShowRunPage(true, false);
    m_diSwitchLoading.Hide();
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
