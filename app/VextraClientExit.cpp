// Closing the main window: "Exit now?" and logging every camera out first; the same exit
// without the question when the program is stopped from outside.
#include "VextraClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include "CSaveImageInfoDlg.h"
#include "IYdDeviceControl.h"
#include "StopSignals.h"
#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdUtilDefine.h"
#include "YdWorkerStop.h"

void VextraClient::closeEvent(QCloseEvent* event)
{
    HandleClose(event);
    if (event->isAccepted())
        emit SigClosed();
}

void VextraClient::HandleClose(QCloseEvent* event)
{
    if (m_closing) {
        TVNCustomMainWindow::closeEvent(event);
        if (event->isAccepted() && m_stopRequested) {
            m_stopped = true;
            // Other windows (the monitor's) would keep the event loop running.
            QCoreApplication::quit();
        }
        return;
    }
    YdControlManager* manager = YdControlManager::Instance();
    YdControlPluginInterface* plugin = manager != nullptr ? manager->GetPlugin() : nullptr;
    if (plugin == nullptr) {
        TVNCustomMainWindow::closeEvent(event);
        return;
    }
    if (TVNCustom::isEnding()) {
        // The ending under way (a stop from outside waiting for a camera's work) closes the
        // window itself once the cameras are out; a close meanwhile asks nothing.
        event->ignore();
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
    LogOutAllAndClose();
}

void VextraClient::LogOutAllAndClose()
{
    YdControlManager* manager = YdControlManager::Instance();
    const QList<int> cameras = manager != nullptr ? manager->GetDeviceIndexList() : QList<int>();
    m_closing = true;
    BeginEnding();
    // The workers end before the logouts take their cameras away; one that does not end keeps
    // the cameras as they are.
    const bool workersEnded = YdWorkerStop::Stop(EndWaitLeftMs());
    if (cameras.isEmpty() || m_loginWindow == nullptr || !workersEnded) {
        // The end is then no clean one, whatever the tear-down finds later.
        m_skippedLogouts = !cameras.isEmpty();
        close();
        return;
    }
    DisableReducedImages();
    // OnSigLogout closes the window after the last one.
    m_loginWindow->StartLogout(cameras, tr("Logging out all cameras..."));
}

void VextraClient::OnStopRequested()
{
    if (m_stopRequested || m_closing)
        return;
    m_stopRequested = true;
    BeginEnding();
    // The camera operations followed by workers end first: their progress dialogs then close
    // like any other, and nothing polls a camera while the exit goes on.
    YdWorkerStop::Stop(EndWaitLeftMs());
    // Each open dialog and menu runs a loop of its own; they end first, as Cancel would end them.
    for (int round = 0; round < 20; ++round) {
        bool closedOne = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == this || top == m_multiClient || !top->isVisible()
                || qobject_cast<TVNCustomLoadingDialog*>(top) != nullptr)
                continue;
            if (auto* dialog = qobject_cast<QDialog*>(top)) {
                dialog->reject();
                closedOne = true;
            } else if (auto* menu = qobject_cast<QMenu*>(top)) {
                menu->close();
                closedOne = true;
            }
        }
        if (!closedOne)
            break;
    }
    // Back from the monitor the main window holds the cameras again.
    if (m_multiClient != nullptr && m_multiClient->isVisible())
        m_multiClient->close();
    // After the loops of those dialogs have returned.
    QTimer::singleShot(0, this, &VextraClient::ExitWithoutQuestion);
}

void VextraClient::AskExitWhileWaiting(QWidget* closed)
{
    if (m_closing || m_stopRequested || TVNCustom::isEnding())
        return;
    // Over the window the close came from, while it shows; else over the one the user works in.
    QWidget* over = closed != nullptr && closed->isVisible() ? closed->window() : nullptr;
    if (over == nullptr)
        over = m_multiClient != nullptr && m_multiClient->isVisible() ? static_cast<QWidget*>(m_multiClient) : this;
    const int answer = TVNCustomMessageBox::ask(over, QCoreApplication::translate("VextraClient", "Exit now?"),
                                                QCoreApplication::translate("VextraClient", "Prompt"), 3);
    if (answer != 1 || m_closing || m_stopRequested)
        return;
    // The work under the loading window may never end: the end a stop makes, which waits for it
    // only within the ending's time and is cut short after it.
    OnStopRequested();
}

void VextraClient::ExitWithoutQuestion()
{
    // Work under a loading dialog (a login, a transfer) ends before the cameras go, within the
    // ending's limit: after it the logouts wait no more for what does not end.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<TVNCustomLoadingDialog*>(top) != nullptr && EndWaitLeftMs() > 0) {
            QTimer::singleShot(100, this, &VextraClient::ExitWithoutQuestion);
            return;
        }
    }
    if (m_closing)
        return;
    LogOutAllAndClose();
}

void VextraClient::BeginEnding()
{
    if (m_endDeadline.isForever())
        m_endDeadline.setRemainingTime(YdWorkerStop::kWaitLimitMs);
    // What the stopped workers report now is for nobody: no message waits for an answer.
    TVNCustom::setEnding(true);
    // From now on the process ends within the whole limit whatever runs, and a stop signal from
    // outside ends it at once.
    SysPort::StopSignals::BeginEnd();
}

int VextraClient::EndWaitLeftMs() const
{
    if (m_endDeadline.isForever())
        return YdWorkerStop::kWaitLimitMs;
    return int(qMax<qint64>(0, m_endDeadline.remainingTime()));
}

void VextraClient::DisableReducedImages()
{
    if (YdControlManager* manager = YdControlManager::Instance())
        manager->RestoreFullFrames();
}
