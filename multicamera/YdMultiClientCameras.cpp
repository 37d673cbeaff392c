// The multi-camera window's cameras: placement from the stored bindings, Camera Management's
// apply, the run-state worker, logins, logouts, lost connections and Edit.
#include "YdCameraWait.h"
#include "YdMultiClient.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QFutureWatcher>

#include "CFrameLayoutOneWidget.h"
#include "FailureText.h"
#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "MaskOverlayCache.h"
#include "LastFrameStore.h"
#include "QLocalCfg.h"
#include "SwitchUserRoleDlg.h"
#include "SwitchUserRoleTipDlg.h"
#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdLoginTypes.h"
#include "YdMessageDefine.h"
#include "YdMultiCameraManger.h"
#include "YdMultiClientRules.h"
#include "YdMultiFrameLayout.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"

namespace {
// Consumed by the first showing of the window in this process.
std::atomic<bool> g_startupPending{true};
}

// Re-arms g_startupPending, so the next StartupRunMonitor call in this process runs the start-up's
// automatic logins again.
void YdMultiClient::ResetStartupFlag()
{
    g_startupPending = true;
}

void YdMultiClient::SetCurrentCameraID(int nCameraID)
{
    m_mainWindowCameraId = nCameraID;
}

// The grid's cameras come out in the order of their cells' keys, one entry per cell, so a camera
// shown in two cells would be listed twice.
QList<int> YdMultiClient::ShownCameras() const
{
    QMap<CeilIndex, int> cells;
    m_grid->GetCellCameraMap(&cells);
    return cells.values();
}

// Pairs each device index with its key. CellMapFromBindings then gives each camera only the first
// cell, in key order, that is bound to its key. Cameras with no binding are left out. Example:
// with bindings {(0,0):"A", (1,0):"A"} and camera 3 keyed "A", the result is {(0,0):3}. Without
// the config or the manager the map is empty.
QMap<YdMultiClient::CeilIndex, int> YdMultiClient::BuildCellCameraMap() const
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    YdControlManager* manager = YdControlManager::Instance();
    if (cfg == nullptr || manager == nullptr)
        return {};
    QList<QPair<int, QString>> cameras;
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            cameras << qMakePair(index, device->GetDeviceKey());
    }
    return YdMultiClientRules::CellMapFromBindings(LayoutBindings(), cameras);
}

// Only the stored bindings that fall inside the current grid are returned; the config itself is
// left as it is. A division of 0 is read as 1. Example: in a grid of 2 rows and 2 columns, a
// binding at (2,0) is left out.
QLocalCfg::CellBindMap YdMultiClient::LayoutBindings()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return {};
    const int division = YdUtilInteface::GetWindowDivision();
    const QPair<int, int> grid = YdMultiFrameLayout::RowsAndColumns(division != 0 ? division : 1);
    return YdMultiClientRules::BindingsInGrid(*cfg->GetCameraBindRender(), grid.first, grid.second);
}

// Rebuilds every binding from the placed cameras and replaces the stored map with it. Absent
// entries with a non-empty key fill only the cells that no placed camera took, so a placed camera
// wins its cell.
void YdMultiClient::SaveCellBindings(const QMap<CeilIndex, int>& cells, const QMap<CeilIndex, QString>& absent)
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    YdControlManager* manager = YdControlManager::Instance();
    if (cfg == nullptr || manager == nullptr)
        return;
    // The automatic login at the next start needs a password for the camera's last role: the
    // password of its current login is remembered under the role that login used (which becomes
    // its last role), never under another one.
    LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
    bool remembered = false;
    QLocalCfg::CellBindMap bindings;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        IYdDeviceControl* device = manager->GetDevice(it.value());
        // An index with no device object is neither bound nor remembered.
        if (device == nullptr)
            continue;
        const QString key = device->GetDeviceKey();
        bindings.insert(qMakePair(it.key().row, it.key().col), key);
        const int role = int(YdUtilInteface::GetLoginRole(it.value()));
        const QString password = device->GetLoginPassword();
        // Only a role numerically from USER_ROLE_ADMIN to USER_ROLE_OPERATOR, with a non-empty
        // password, is remembered. Without LocalLoginInfo the binding is still kept.
        if (logins == nullptr || role < USER_ROLE_ADMIN || role > USER_ROLE_OPERATOR || password.isEmpty())
            continue;
        if (logins->SetLoginPasswordFromString(key, password, role))
            remembered = true;
        else
            YD_CORE_LOG(3, "YdMultiClient::SaveCellBindings", "EnableAutoLogin Failed SN %s", key.toUtf8().constData());
    }
    for (auto it = absent.cbegin(); it != absent.cend(); ++it) {
        const QPair<int, int> cell(it.key().row, it.key().col);
        if (!bindings.contains(cell) && !it.value().isEmpty())
            bindings.insert(cell, it.value());
    }
    // The bindings are saved before the login info. A failed save of the login info is only logged
    // and undoes nothing here.
    cfg->SetCameraBindRender(bindings);
    cfg->SaveCfg();
    // remembered is set only after logins was found non-null, so logins is valid whenever this
    // call is reached.
    if (remembered && !logins->SaveLoginInfo())
        YD_CORE_LOG(3, "YdMultiClient::SaveCellBindings", "SaveLoginInfo Failed");
}

// The absent markers are cleared and then rebuilt from the in-grid bindings. A marker goes up for
// every bound key that no device holding a session answers to. Without the config or the manager
// the grid is left with no markers.
void YdMultiClient::ShowAbsentCameras()
{
    m_grid->ClearAbsentCameras();
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    YdControlManager* manager = YdControlManager::Instance();
    if (cfg == nullptr || manager == nullptr)
        return;
    // An object made for a login still in the camera is no login: its cell waits for it.
    QSet<QString> loggedIn;
    for (int index : manager->GetDeviceIndexList()) {
        IYdDeviceControl* device = manager->HoldsSession(index) ? manager->GetDevice(index) : nullptr;
        if (device != nullptr)
            loggedIn.insert(device->GetDeviceKey());
    }
    const QStringList pending = m_cameraManager->PendingAutoLogins();
    const QLocalCfg::CellBindMap bindings = LayoutBindings();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const QString& key = it.value();
        if (key.isEmpty() || loggedIn.contains(key))
            continue;
        QString name = m_cameraManager->ListedName(key);
        const auto failed = m_loginFailures.constFind(key);
        QString reason;
        // Pending is tested before the failures, so a camera being tried again after a failure
        // reads as waiting. With neither case the reason stays empty.
        if (pending.contains(key)) {
            reason = tr("Waiting for the automatic login.");
        } else if (failed != m_loginFailures.cend()) {
            reason = FailureText(failed.value());
            // The name recorded with the failure replaces the listed name only when the list knows
            // the camera just by its key.
            if (name == key && !failed->strCameraName.isEmpty())
                name = failed->strCameraName;
        }
        m_grid->SetAbsentCamera(CeilIndex(it.key().first, it.key().second, -1, -1), key, name, reason);
    }
}

// Known reasons get fixed sentences. Any other reason falls back to the generic sentence when the
// error text is blank, and otherwise to that text as a sentence. The leading :: reaches the global
// FailureText, which this member's own name would hide.
QString YdMultiClient::FailureText(const AUTO_LOGIN_FAILURE& failure)
{
    switch (failure.nReason) {
    case AUTO_LOGIN_FAILURE::NoPassword:
        return tr("No password is remembered for %1.").arg(YdLoginOptWidget::GetRoleText(failure.nLoginRole));
    case AUTO_LOGIN_FAILURE::NotFound:
        return tr("The camera was not found in time.");
    case AUTO_LOGIN_FAILURE::NotAnswered:
        return tr("The camera did not answer the login in time.");
    default:
        return failure.strError.trimmed().isEmpty() ? tr("The login failed.") : ::FailureText::Sentence(failure.strError);
    }
}

QString YdMultiClient::FailureLine(const AUTO_LOGIN_FAILURE& failure) const
{
    // The camera list's name comes first. The name recorded with the failure is used only when the
    // list shows just the serial number.
    QString name = m_cameraManager->ListedName(failure.strSerialNumber);
    if (name == failure.strSerialNumber && !failure.strCameraName.isEmpty())
        name = failure.strCameraName;
    return tr("%1 was not logged in. %2").arg(name, FailureText(failure));
}

void YdMultiClient::OnAutoLoginFailed(const AUTO_LOGIN_FAILURE& failure)
{
    // insert keeps only the latest failure per key, while every failure is queued for the notice.
    m_loginFailures.insert(failure.strSerialNumber, failure);
    m_unsaidFailures.append(failure);
    // While Camera Management is open, the absent markers are not redrawn here.
    if (!m_cameraManager->isVisible())
        ShowAbsentCameras();
    // The start-up's failures are said together once every bound camera was tried; others once
    // the camera list's refresh that found them is over.
    if (!m_startupRound && !m_sayingFailures) {
        // The flag keeps at most one zero-delay call pending. Failures arriving in the same pass
        // of the event loop are then said together.
        m_sayingFailures = true;
        QTimer::singleShot(0, this, &YdMultiClient::SayLoginFailures);
    }
}

void YdMultiClient::OnAutoLoginDone()
{
    // Only the first call per start-up round acts. Clearing the flag lets later failures be said
    // on their own.
    if (!m_startupRound)
        return;
    m_startupRound = false;
    if (!m_cameraManager->isVisible())
        ShowAbsentCameras();
    if (!m_sayingFailures && !m_unsaidFailures.isEmpty()) {
        m_sayingFailures = true;
        QTimer::singleShot(0, this, &YdMultiClient::SayLoginFailures);
    }
}

void YdMultiClient::SayLoginFailures()
{
    // Cleared first, so a failure arriving after this call schedules a new one.
    m_sayingFailures = false;
    if (m_unsaidFailures.isEmpty())
        return;
    // Said without a modal box: nobody may be there to answer one, and the logins still to come
    // must not wait for it. A notice still up takes the new lines.
    if (m_failureNotice.isNull() || !m_failureNotice->isVisible())
        m_noticeFailures.clear();
    // Example: a visible notice holding A, with B unsaid, becomes A and B. Once the notice is
    // closed, the next notice starts with only the new lines.
    m_noticeFailures += m_unsaidFailures;
    m_unsaidFailures.clear();
    ShowFailureNotice();
}

// Replaces any old notice with one built from m_noticeFailures. A visible notice's position is
// kept, and a new notice is centred on this window. An empty list just removes the old notice,
// which is how OnSigLogin clears it.
void YdMultiClient::ShowFailureNotice()
{
    QPoint at;
    const bool placed = !m_failureNotice.isNull() && m_failureNotice->isVisible();
    if (placed)
        at = m_failureNotice->pos();
    // Freed later: the notice may be the window whose event brought the new lines.
    if (!m_failureNotice.isNull()) {
        m_failureNotice->hide();
        m_failureNotice->deleteLater();
        m_failureNotice.clear();
    }
    if (m_noticeFailures.isEmpty())
        return;
    QStringList lines;
    for (const AUTO_LOGIN_FAILURE& failure : qAsConst(m_noticeFailures))
        lines << FailureLine(failure);
    auto* notice = new TVNCustomMessageBox(this, TVNCustomMessageBox::IconError, lines.join(QLatin1Char('\n')),
                                           tr("Prompt"), 1);
    notice->setObjectName(QStringLiteral("LoginFailureNotice"));
    // A notice closed by the user frees itself. The next call then finds it gone or hidden and
    // starts a fresh list.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    notice->adjustSize();
    if (!placed) {
        QRect frame(QPoint(0, 0), notice->size());
        // Example: a window frame centred at (700,400) and a 300 x 100 notice give a top-left
        // corner of (551,351), by QRect's centring arithmetic.
        frame.moveCenter(frameGeometry().center());
        at = frame.topLeft();
    }
    notice->move(at);
    notice->show();
    m_failureNotice = notice;
}

void YdMultiClient::ResetWindowDivision()
{
    m_returnSettled = false;
    RefreshLanguageChecked();
    m_cameraManager->SetAutoRefresh(true);
    // Clears the camera that CloseTowards marked for the return.
    m_returnCameraId = -1;
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    const QList<int> loggedIn = manager->GetDeviceIndexList();
    // Only cameras still logged in keep their cells before the bindings are applied again.
    m_grid->KeepCameras(loggedIn);
    QMap<CeilIndex, int> cells = BuildCellCameraMap();
    for (int index : loggedIn) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->RegisterExceptionCallback(&YdMultiClient::OnCameraDisconnectCallBack, this);
    }
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    const int current = YdUtilInteface::GetCurrentCameraIndex();
    IYdDeviceControl* currentDevice = current != -1 ? manager->GetDevice(current) : nullptr;
    // The first-opening case needs three things: no stored binding, a current camera with an
    // object, and a division of 0. The binding and the division of 1 are then saved at once.
    if (cfg != nullptr && cfg->GetCameraBindRender()->isEmpty() && currentDevice != nullptr
        && YdUtilInteface::GetWindowDivision() == 0) {
        // First opening: the main window's camera alone in one cell.
        cells.insert(CeilIndex(0, 0, -1, -1), current);
        QLocalCfg::CellBindMap bindings;
        bindings.insert(qMakePair(0, 0), currentDevice->GetDeviceKey());
        cfg->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(1);
        m_grid->SetWindowDivision(1);
        cfg->SaveCfg();
    }
    m_grid->SetCellCameraMap(cells);
    // The worker runs only when some camera is logged in. Waiting in a local event loop lets the
    // loading window paint, while the absent markers and the redraw follow the worker's work.
    if (!loggedIn.isEmpty()) {
        StartExecCameraRunStateProc(cells.values(), tr("Reset Window Division..."));
        AwaitRunStateWorker();
    }
    ShowAbsentCameras();
    m_grid->RefreshAllRenders();
}

void YdMultiClient::StartupRunMonitor()
{
    // exchange makes only the first call after start-up (or after ResetStartupFlag) go on. Later
    // calls return at once.
    if (!g_startupPending.exchange(false))
        return;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr || !cfg->GetRunMonitor())
        return;
    // A camera bound to a cell the layout lacks is neither logged in nor named in the notice.
    const QStringList keys = YdMultiClientRules::BoundKeys(LayoutBindings());
    if (keys.isEmpty())
        return;
    m_startupRound = true;
    // The connect delay is scaled by 1000; for example, 3 becomes 3000.
    m_cameraManager->SetAutoLoginList(keys, cfg->GetConnectDelayTime() * 1000);
    // Tested again after SetAutoLoginList, so the markers are drawn here only while the round is
    // still marked open.
    if (m_startupRound && !m_cameraManager->isVisible())
        ShowAbsentCameras();
}

void YdMultiClient::CancelRunStateWorker()
{
    // Asks the worker to stop and waits at most kCancelWaitMs. The worker reads the flag before
    // each camera and before starting a stream.
    m_runState.AskStop();
    m_runState.WaitEnded(kCancelWaitMs);
}

void YdMultiClient::AwaitRunStateWorker()
{
    // A nested call, made while an outer call still waits, returns at once instead of nesting a
    // second loop.
    if (m_awaitingRunState)
        return;
    const QFuture<void> work = m_runStateFuture;
    if (work.isFinished())
        return;
    m_awaitingRunState = true;
    // The local loop keeps the window handling events while the worker runs. Handlers such as
    // logins and logouts can therefore run during this wait.
    QEventLoop wait;
    QFutureWatcher<void> end;
    connect(&end, &QFutureWatcher<void>::finished, &wait, &QEventLoop::quit);
    end.setFuture(work);
    // Checked again after setFuture, so a worker that ended between the checks does not leave exec
    // waiting for a signal that already came.
    if (!work.isFinished())
        wait.exec();
    m_awaitingRunState = false;
}

// The loading window exists only when there is text. The shared_ptr in windowDown keeps it alive
// until the worker's end hides it. The returned reference is to the member future, which the next
// start replaces.
QFuture<void>& YdMultiClient::StartExecCameraRunStateProc(const QList<int>& shown, const QString& loadingText)
{
    std::function<void()> windowDown;
    if (!loadingText.isEmpty()) {
        // Painted once the caller returns to the event loop (or waits in one): no event is
        // handled here, before the worker runs.
        auto loading = std::make_shared<TVNCustomLoading>(loadingText);
        windowDown = [loading] { loading->Hide(); };
    }
    // The worker gets its own copy of the shared flag, so it never reads this window's member.
    const std::shared_ptr<std::atomic<bool>> fullFrames = m_fullFramesDue;
    m_runStateFuture = m_runState.Start(
        [shown, fullFrames](const std::atomic<bool>& cancel) {
            // The full frames given back at the monitor's close, should this have replaced it.
            RestoreFullFramesIfDue(*fullFrames);
            ExecCameraRunStateProc(shown, cancel);
        },
        std::move(windowDown));
    return m_runStateFuture;
}

// Runs on the worker. Cameras that are shown get the frame-rate limit and reduction that fit their
// count, then a stream start. Every other logged-in camera loses its result callback and stops
// grabbing. Each camera's run state is then stored, unless the work was cancelled first.
void YdMultiClient::ExecCameraRunStateProc(QList<int> shown, const std::atomic<bool>& cancel)
{
    qDebug() << "OTZRN Enter ExecCameraRunStateProc";
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    const QList<int> loggedIn = manager->GetDeviceIndexList();
    // Worked numbers: 1 shown gives 30 fps, not reduced; 3 shown give 10 fps, reduced; 6 shown
    // give 5 fps, reduced. The count includes any camera listed twice.
    const float fps = YdMultiClientRules::FrameRateFor(shown.size());
    const bool reduce = YdMultiClientRules::ReduceFor(shown.size());
    if (cancel)
        return;
    for (int index : loggedIn) {
        if (cancel)
            return;
        IYdDeviceControl* device = manager->GetDevice(index);
        if (device == nullptr)
            continue;
        qDebug() << "OTZRN Enter Recover/Pause";
        if (shown.contains(index)) {
            device->SetFrameRateLimit(fps);
            device->SetReduceImage(reduce);
            if (cancel)
                return;
            device->StartStream();
        } else {
            // The result callback is cleared before grabbing stops, so a paused camera hands back
            // no further results.
            device->RegisterResultCallback(nullptr, nullptr);
            device->StopGrabbing();
        }
        qDebug() << "OTZRN Leave Recover/Pause";
        CAMERA_RUN_STATE state;
        state.bRunning = device->IsRunning();
        device->GetRunStatus(&state);
        YdUtilInteface::SetCameraRunState(index, state);
    }
    qDebug() << "OTZRN Leave ExecCameraRunStateProc";
}

void YdMultiClient::OnSigToolBarBtnClicked(int nIndex)
{
    // Only button 0 opens Camera Management.
    if (nIndex != 0)
        return;
    QMap<CeilIndex, int> cells;
    m_grid->GetCellCameraMap(&cells);
    // A result other than 1 keeps the grid's own cells, with only the dialog's logins and logouts
    // taken into account.
    if (m_cameraManager->ExecWithCellCameras(cells) != 1) {
        // Logins and logouts made in the dialog stay: bound cameras take their cells, and the
        // transfer follows what is shown.
        QMap<CeilIndex, int> now;
        m_grid->GetCellCameraMap(&now);
        // PlaceBoundCameras comes first in the ||, so it always runs, even when the cells already
        // changed.
        if (PlaceBoundCameras() || now != cells)
            StartExecCameraRunStateProc(ShownCameras());
        ShowAbsentCameras();
        return;
    }
    cells.clear();
    m_cameraManager->GetCellCameras(&cells);
    // A camera dropped from the list without a login (or one that could not log in) has no
    // session to show nor a login to remember: only logged-in cameras are placed and bound.
    QStringList leftOut;
    YdControlManager* manager = YdControlManager::Instance();
    // Cameras with no device object are dropped from the cells. Their cell's own name, or else the
    // list's name, is kept for the message.
    for (auto it = cells.begin(); it != cells.end();) {
        if (manager == nullptr || manager->GetDevice(it.value()) == nullptr) {
            CFrameLayoutOneWidget* cell = m_cameraManager->FrameLayout()->CellWidget(it.key());
            const QString name = cell != nullptr ? cell->GetCameraName() : QString();
            leftOut << (name.isEmpty() ? m_cameraManager->GetCameraName(it.value()) : name);
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
    QMap<CeilIndex, QString> absent;
    m_cameraManager->GetAbsentCameras(&absent);
    // The worker starts before the grid and the config take the cells, and it is awaited last, so
    // those steps happen under the loading window.
    StartExecCameraRunStateProc(cells.values(), tr("Reset Window Division..."));
    m_grid->SetWindowDivision(YdUtilInteface::GetWindowDivision());
    m_grid->SetCellCameraMap(cells);
    SaveCellBindings(cells, absent);
    ShowAbsentCameras();
    AwaitRunStateWorker();
    if (!leftOut.isEmpty()) {
        TVNCustomMessageBox::information(
            this,
            tr("Not placed, as not logged in: %1.\nOnly cameras logged in when OK is pressed keep their cells and "
               "start with the monitor; log the camera in and place it again.")
                .arg(leftOut.join(QStringLiteral(", "))),
            tr("Prompt"));
    }
}

// Fills only empty cells, and only with cameras not already shown in some other cell. Returns true
// if any cell was filled. Example: with (0,0) showing 3 and bindings giving (0,1) to camera 4,
// camera 4 goes to (0,1). A binding of 3 to (1,1) is skipped.
bool YdMultiClient::PlaceBoundCameras()
{
    QMap<CeilIndex, int> shown;
    m_grid->GetCellCameraMap(&shown);
    const QList<int> shownIds = shown.values();
    const QMap<CeilIndex, int> bound = BuildCellCameraMap();
    bool placed = false;
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        if (!shown.contains(it.key()) && !shownIds.contains(it.value())) {
            m_grid->SetCellCamera(it.key(), it.value());
            placed = true;
        }
    }
    return placed;
}

void YdMultiClient::GetCameraRuntimeInfo(int nCameraID, DEVICE_RUNTIME_INFO* pInfo)
{
    // A null pInfo, or a render that is not a YdMultiOneRender, leaves everything as it was.
    if (pInfo == nullptr)
        return;
    if (auto* cell = qobject_cast<YdMultiOneRender*>(m_grid->FindRender(nCameraID)))
        cell->GetRuntimeInfo(pInfo);
}

// --- logins, logouts, lost connections ---

void YdMultiClient::OnSigLogin(int nDevID)
{
    // The broadcast gets the address of a local copy of the index.
    int index = nDevID;
    YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    m_grid->GetRender(nDevID);
    IYdDeviceControl* device = manager->GetDevice(nDevID);
    if (device != nullptr) {
        device->RegisterExceptionCallback(&YdMultiClient::OnCameraDisconnectCallBack, this);
        const QString key = device->GetDeviceKey();
        // The camera's failures leave the record, the unsaid queue and the notice's lines.
        m_loginFailures.remove(key);
        // A login that came back after the start-up's time: the notice no longer names it.
        const auto named = [&key](const AUTO_LOGIN_FAILURE& failure) { return failure.strSerialNumber == key; };
        m_unsaidFailures.erase(std::remove_if(m_unsaidFailures.begin(), m_unsaidFailures.end(), named),
                               m_unsaidFailures.end());
        const int before = m_noticeFailures.size();
        m_noticeFailures.erase(std::remove_if(m_noticeFailures.begin(), m_noticeFailures.end(), named),
                               m_noticeFailures.end());
        // The notice is rebuilt only if it lost lines and is still on screen.
        if (m_noticeFailures.size() != before && !m_failureNotice.isNull() && m_failureNotice->isVisible())
            ShowFailureNotice();
    }
    // A login made inside Camera Management is placed when its OK is applied.
    if (m_cameraManager->isVisible())
        return;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (device != nullptr && cfg != nullptr) {
        // Every in-grid cell bound to this key takes the camera, unlike BuildCellCameraMap, which
        // keeps only the first of them.
        for (const CeilIndex& cell : YdMultiClientRules::CellsOfKey(LayoutBindings(), device->GetDeviceKey()))
            m_grid->SetCellCamera(cell, nDevID);
    }
    // No loading text is given and the worker is not awaited, so the login handler returns at
    // once.
    StartExecCameraRunStateProc(ShownCameras());
}

void YdMultiClient::OnSigLogout(int nDevID)
{
    // As the main window's: a wait for this camera returns first, the rest once its handler is
    // back in its own loop.
    if (YdCameraWait::AfterWaits(this, [this, nDevID] { OnSigLogout(nDevID); })) {
        if (YdControlManager* manager = YdControlManager::Instance())
            if (IYdDeviceControl* leaving = manager->GetDevice(nDevID))
                YdCameraWait::LetGo(leaving->GetDeviceKey());
        return;
    }
    // The worker may still be calling this camera's object, which the main window destroys on the
    // announcement below: it is stopped first.
    CancelRunStateWorker();
    // The render goes before the announcement, and the device is removed after it, followed by its
    // mask and last-frame caches.
    m_grid->DeleteRender(nDevID);
    int index = nDevID;
    YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_OUT, &index);
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    manager->RemoveDevice(nDevID);
    MaskOverlayCache::Instance()->Remove(nDevID);
    LastFrameStore::Instance().Forget(nDevID);
    emit SigLogout(nDevID);
    // While Camera Management is open, neither the markers nor the worker are redone here.
    if (m_cameraManager->isVisible())
        return;
    ShowAbsentCameras();
    StartExecCameraRunStateProc(ShownCameras());
}

// Only the disconnect event goes on. pUser is the window given to RegisterExceptionCallback, and
// the work is left to the slot connected to the signal.
void YdMultiClient::OnCameraDisconnectCallBack(int nEvent, int nCameraID, void* pUser)
{
    if (pUser == nullptr || nEvent != YD_EXCEPTION_DISCONNECTED)
        return;
    emit static_cast<YdMultiClient*>(pUser)->SigCameraExceptionDisconnect(nCameraID);
}

void YdMultiClient::OnCameraExceptionDisconnect(int nDevID)
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(nDevID) : nullptr;
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // With reconnecting on, the key is queued for reconnecting before the logout. A camera without
    // an object is left alone in both cases.
    if (cfg != nullptr && cfg->GetReconnect()) {
        if (device == nullptr)
            return;
        m_cameraManager->AddReconnectSerial(device->GetDeviceKey());
    }
    if (device == nullptr)
        return;
    m_cameraManager->LogoutOfflineDevice(nDevID);
}

// Marks the camera to return to and detaches the renders. m_editRequested records that the close
// is for editing.
void YdMultiClient::CloseTowards(int nCameraID)
{
    m_returnCameraId = nCameraID;
    m_grid->DetachAllRenders(nCameraID);
    m_editRequested = true;
    close();
}

void YdMultiClient::OnEditCameraID(int nCameraID)
{
    // Any role but operator goes straight to editing. An operator must switch role first.
    if (YdUtilInteface::GetLoginRole(nCameraID) != USER_ROLE_OPERATOR) {
        CloseTowards(nCameraID);
        return;
    }
    SwitchUserRoleTipDlg tip(this);
    if (tip.exec() != 1)
        return;
    SwitchUserRoleDlg dialog(nCameraID, this);
    // If any of the three connections fails, the edit stops without a message.
    if (!connect(&dialog, &SwitchUserRoleDlg::SigCurrentUserRoleLogout, this, &YdMultiClient::OnLogoutCamera)
        || !connect(this, &YdMultiClient::SigLogout, &dialog, &SwitchUserRoleDlg::OnCurrentUserRoleLogoutSuc)
        || !connect(&dialog, &SwitchUserRoleDlg::SigNewUserRoleLogin, this, &YdMultiClient::OnLoginCamera))
        return;
    if (dialog.exec() != 1)
        return;
    // The logout and the login ran inside the dialog's OK, each under its own loading window.
    dialog.WaitWhileSwitching();
    // While the switch still runs here, nothing more is done.
    if (dialog.IsSwitching())
        return; // the client ends: nothing more is said
    if (dialog.IsSwitchSuccess()) {
        CloseTowards(nCameraID);
        return;
    }
    // The dialog's own error text is used when it has one.
    const QString error = dialog.GetErrorMsg().isEmpty() ? tr("Switching role failed.") : dialog.GetErrorMsg();
    // The old session is gone: the login is offered again for that camera with the role tried,
    // and a login there goes on to the editing the switch was for.
    if (m_cameraManager != nullptr && YdControlManager::Instance()->GetDevice(nCameraID) == nullptr) {
        // Editing goes on only if the offered login succeeds, in which case the window closes
        // toward that camera.
        if (m_cameraManager->CameraList()->OfferLoginAfterRefusal(this, nCameraID, dialog.TriedRole(), error))
            CloseTowards(nCameraID);
        return;
    }
    TVNCustomMessageBox::error(this, error, tr("Prompt"));
}

void YdMultiClient::OnLogoutCamera(int nCameraID)
{
    if (m_cameraManager == nullptr)
        return;
    // The logout runs through Camera Management with its loading text, for this one camera only.
    m_cameraManager->LogoutCameras({nCameraID}, tr("Logging Out..."));
}

void YdMultiClient::OnLoginCamera(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo)
{
    if (m_cameraManager == nullptr)
        return;
    // The switch dialog builds the login request for the new role from the role, the code and the
    // device info.
    QMap<int, CAMERA_LOGIN_PARAMS> requests = SwitchUserRoleDlg::NewRoleLoginRequest(nUserRole, strCode, stDeviceInfo);
    m_cameraManager->LoginCameras(requests, tr("Switching Role..."));
}
