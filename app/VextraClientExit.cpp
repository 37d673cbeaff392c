// Closing the main window: "Exit now?" and logging every camera out first; the same exit
// without the question when the program is stopped from outside.
#include "VextraClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "CSaveImageInfoDlg.h"
#include "IYdDeviceControl.h"
#include "StopSignals.h"
#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "QebLog.h"
#include "YdCameraEnd.h"
#include "YdCameraWait.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdUtilDefine.h"
#include "YdWindowTickets.h"
#include "YdWorkerStop.h"
#include "YdWriteTicket.h"

namespace {

// How many windows stand between a window and the main one (its owner, its owner's owner...).
int Depth(const QWidget* window)
{
    int depth = 0;
    for (const QWidget* owner = window->parentWidget(); owner != nullptr && depth < 64;
         owner = owner->window()->parentWidget())
        ++depth;
    return depth;
}

} // namespace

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
    // The end is the client's own handling: what it writes is for what the cameras hold now.
    const YdWriteTicket::ClientOwn own;
    YdControlManager* manager = YdControlManager::Instance();
    m_closing = true;
    BeginEnding();
    // The waits for cameras are let go: the windows close and the cameras go once the handler
    // that waited is back in its own loop, never inside its wait.
    if (YdCameraWait::AfterWaits(this, [this] { LogOutAllAndClose(); }))
        return;
    // The workers end before their cameras are put back and logged out, within their share of
    // the end's time: the cameras' own share is left for them.
    const bool workersEnded = YdWorkerStop::Stop(EndWaitLeftMs(YdCameraEnd::kEndShareMs));
    // A window over work that did not end stays with it. The windows closed now call no camera:
    // what they changed on it is put back below, with the rest, on the camera's own thread.
    if (workersEnded)
        EndOpenWindows();
    const QList<int> cameras = manager != nullptr ? manager->GetDeviceIndexList() : QList<int>();
    if (cameras.isEmpty()) {
        close();
        return;
    }
    // A worker that did not end makes the end a cut-short one, whatever the cameras do; the
    // cameras that answer are put back and logged out all the same.
    if (!workersEnded)
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,a worker did not end: the cameras are put back "
                       "and logged out beside it", __LINE__, "VextraClient::LogOutAllAndClose");
    // Each camera on a thread of its own: one that does not answer holds only itself.
    m_cameraEnd = new YdCameraEnd(this);
    // OnSigLogout forgets each on the client's side as it ends; the last one, or the end's time,
    // closes the window.
    connect(m_cameraEnd, &YdCameraEnd::SigCameraEnded, this, &VextraClient::OnSigLogout, Qt::QueuedConnection);
    connect(m_cameraEnd, &YdCameraEnd::SigAllEnded, this, &VextraClient::OnCamerasEnded, Qt::QueuedConnection);
    m_endLoading.Show(tr("Logging out all cameras..."));
    m_cameraEnd->Start(cameras);
    QTimer::singleShot(EndWaitLeftMs(), this, &VextraClient::OnCamerasEnded);
}

void VextraClient::OnCamerasEnded()
{
    if (m_cameraEnd == nullptr || m_camerasEnded)
        return;
    m_camerasEnded = true;
    m_endLoading.Hide();
    // A camera still in its end did not answer within the end's time: left as it is, said.
    const QList<int> left = m_cameraEnd->Unended();
    if (!left.isEmpty()) {
        m_skippedLogouts = true;
        QStringList names;
        for (int index : left)
            names << QString::number(index);
        QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, "QX-Kavrin", "<%d>\t<%s>,camera(s) %s did not answer in the end's time: "
                       "not logged out", __LINE__, "VextraClient::OnCamerasEnded",
                       names.join(QLatin1Char(',')).toLatin1().constData());
    }
    close();
}

void VextraClient::OnStopRequested()
{
    if (m_stopRequested || m_closing)
        return;
    m_stopRequested = true;
    const YdWriteTicket::ClientOwn own;
    BeginEnding();
    const auto end = [this] {
        const YdWriteTicket::ClientOwn own;
        // The camera operations followed by workers end first: their progress dialogs then close
        // like any other, and nothing polls a camera while the exit goes on. The cameras' own
        // share of the end's time stays for them.
        YdWorkerStop::Stop(EndWaitLeftMs(YdCameraEnd::kEndShareMs));
        // Each open dialog and menu runs a loop of its own; they end first, as Cancel would end them.
        EndOpenWindows();
        // Back from the monitor the main window holds the cameras again.
        if (m_multiClient != nullptr && m_multiClient->isVisible())
            m_multiClient->close();
        // After the loops of those dialogs have returned.
        QTimer::singleShot(0, this, &VextraClient::ExitWithoutQuestion);
    };
    // Calls waited for under the waiting window return first (the end lets them go): the end goes
    // on once the handler that waited is back in its own loop, never inside its wait.
    if (!YdCameraWait::AfterWaits(this, end))
        end();
}

void VextraClient::EndOpenWindows()
{
    // Ending one window may delete others (a dialog takes its lists and menus with it): each
    // round lists the windows afresh and holds them guarded.
    for (int round = 0; round < 20; ++round) {
        QList<QPair<int, QPointer<QWidget>>> open;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == this || top == m_multiClient || !top->isVisible()
                || qobject_cast<TVNCustomLoadingDialog*>(top) != nullptr)
                continue;
            if (top->windowType() == Qt::Popup || qobject_cast<QDialog*>(top) != nullptr
                || qobject_cast<QMenu*>(top) != nullptr)
                open.append(qMakePair(Depth(top), QPointer<QWidget>(top)));
        }
        if (open.isEmpty())
            break;
        // Innermost first: a list or menu before the dialog it opened from.
        std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : qAsConst(open)) {
            QWidget* window = entry.second.data();
            if (window != nullptr && window->isVisible())
                YdWindowTickets::End(window);
        }
    }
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
        if (top->isVisible() && qobject_cast<TVNCustomLoadingDialog*>(top) != nullptr
            && EndWaitLeftMs(YdCameraEnd::kEndShareMs) > 0) {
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
    // The waits for cameras return, and what the end still asks of a camera waits for it within
    // the end's time.
    YdWorkerStop::BeginEnd();
    YdCameraWait::Wake();
    // From now on no window calls a camera: the end puts each back and logs it out on a thread
    // of its own, and a camera that does not answer holds no window's close. The plug-ins let go
    // of the camera they serve (they would read it through what they keep).
    if (YdControlManager* manager = YdControlManager::Instance())
        manager->ShutOutClientThread(true);
    // Their pages may be under a handler that waits for a camera: once it is back in its loop.
    if (!YdCameraWait::AfterWaits(this, [this] { ResetPlugins(); }))
        ResetPlugins();
    // What the stopped workers report now is for nobody: no message waits for an answer.
    TVNCustom::setEnding(true);
    // From now on the process ends within the whole limit whatever runs, and a stop signal from
    // outside ends it at once.
    SysPort::StopSignals::BeginEnd();
}

int VextraClient::EndWaitLeftMs(int reserveMs) const
{
    const qint64 left = m_endDeadline.isForever() ? YdWorkerStop::kWaitLimitMs : m_endDeadline.remainingTime();
    return int(qMax<qint64>(0, left - reserveMs));
}
