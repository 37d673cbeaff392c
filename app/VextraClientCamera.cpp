// The current camera: logins and logouts, the camera combo, the multi-camera hand-over and
// what the device-control plug-in reports.
#include "VextraClient.h"

#include "SaveFile.h"

#include <QFileInfo>
#include <QTimer>
#include <QImageWriter>
#include <QJsonObject>
#include <cstring>
#include <memory>

#include "CommunicationSettingDlg.h"
#include "TVNCustom.h"
#include "TVNCustomMessageBox.h"
#include "IYdParseUIXmlInterface.h"
#include "LocalLoginInfo.h"
#include "YdCameraWait.h"
#include "YdLoginTypes.h"
#include "ZRNInterface.h"

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "QebLog.h"
#include "QLocalCfg.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomPushButton.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "SwitchUserRoleDlg.h"
#include "LastFrameStore.h"
#include "YdMultiClient.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "MaskOverlayCache.h"
#include "ResultDisplayChoice.h"
#include "Screen.h"
#include "VextraClientRules.h"
#include "YdWriteTicket.h"

void VextraClient::SayWhenLoginGone(std::function<void()> prompt)
{
    m_waitingPrompts.append(std::move(prompt));
    // Posted: the login dialog hides only after the login it reports has been taken up.
    QTimer::singleShot(0, this, &VextraClient::ShowWaitingPrompts);
}

void VextraClient::ShowWaitingPrompts()
{
    if (m_loginWindow != nullptr && m_loginWindow->isVisible()) {
        // Its hiding calls again (eventFilter).
        m_loginWindow->installEventFilter(this);
        return;
    }
    // A prompt's own loop may take up the next login: each prompt is taken before it runs.
    while (!m_waitingPrompts.isEmpty())
        m_waitingPrompts.takeFirst()();
}

void VextraClient::ShowLoginWindow()
{
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->RefreshDeviceList();
    m_loginWindow->exec();
}

void VextraClient::OnSigLogin(int lDevID)
{
    // What the window does for the login it was just told of is for that login, not an answer
    // given before it (the login window may have logged the camera out and in again); once done,
    // the window shows what the camera has.
    YdControlManager* const cameras = YdControlManager::Instance();
    IYdDeviceControl* const shown = cameras != nullptr ? cameras->GetDevice(lDevID) : nullptr;
    const YdWriteTicket::ClientOwn own(shown != nullptr ? shown->GetDeviceKey() : QString());
    SetCentralVisible(true);
    YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
    YdUtilInteface::SaveRenderMode();
    YdControlManager* manager = YdControlManager::Instance();
    const int previous = YdUtilInteface::GetCurrentCameraIndex();
    if (previous != -1) {
        EndSwitchHearing();
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_CHANGING, nullptr);
        ResetPlugins();
        if (IYdDeviceControl* old = manager != nullptr ? manager->GetDevice(previous) : nullptr) {
            old->RegisterMessageCallback(nullptr, nullptr);
            old->RegisterResultCallback(nullptr, nullptr);
        }
    }
    YdUtilInteface::SetCurrentCameraIndex(lDevID);
    if (IYdDeviceControl* device = CurrentDevice()) {
        QMap<QString, QStringList> names;
        if (device->GetModuleNameMap(&names)) {
            // The parameter-UI plug-in is optional: without it only the link rows lose their
            // names, the rest of the login still has to happen.
            if (IYdParseUIXmlInterface* pages = YdUtilInteface::GetParseUIXmlInterface())
                pages->SetModuleNameMap(names);
            m_currentSchemeName = device->GetCurrentSchemeName();
        }
    }
    UpdateRoleIcon();
    if (m_resMenuBtn != nullptr)
        m_resMenuBtn->setEnabled(true);
    UpdateResUsageVisible();
    InitPluginsForDevice();
    RegisterDeviceCallbacks();
    UpdateBranchConditions();
    ShowRunPage(false, true);
    int index = lDevID;
    YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
    RefreshCameraCombo();
    if (m_schemeManager != nullptr)
        m_schemeManager->RefreshSchemeList();
    {
        // Its construction starts the FTP server when the settings ask for one.
        CommunicationSettingDlg ftpStarter(this);
        ftpStarter.close();
        if (!ftpStarter.FtpStartFailure().isEmpty()) {
            const QString failure = ftpStarter.FtpStartFailure();
            const QString reason = ftpStarter.FtpStartFailureReason() + QLatin1Char('\n')
                                   + tr("The FTP service stays switched on and is started again at the next login.");
            SayWhenLoginGone([this, failure, reason] {
                TVNCustomMessageBox::simple(this, failure, reason, QString(), TVNCustomMessageBox::IconError);
            });
        }
    }
    if (YdUtilInteface::GetLoginRole(lDevID) == USER_ROLE_OPERATOR)
        OnMultiCameraClicked();
}

void VextraClient::OnSigLogout(int lDevID)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    // What the logout tears down may be under a handler that waits for a camera: a wait for this
    // one returns first (its call left to the camera), and the logout goes on once that handler
    // is back in its own loop.
    IYdDeviceControl* leaving = manager->GetDevice(lDevID);
    if (YdCameraWait::AfterWaits(this, [this, lDevID] { OnSigLogout(lDevID); })) {
        if (leaving != nullptr)
            YdCameraWait::LetGo(leaving->GetDeviceKey());
        return;
    }
    // The monitor's run-state worker may still be calling this camera's object, destroyed below.
    if (m_multiClient != nullptr)
        m_multiClient->CancelRunStateWorker();
    if (lDevID == YdUtilInteface::GetCurrentCameraIndex()) {
        EndSwitchHearing();
        if (m_resMenuBtn != nullptr)
            m_resMenuBtn->setEnabled(false);
        UpdateResUsageVisible();
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
        SetCentralVisible(false);
        ResetPlugins();
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        YdUtilInteface::SaveRenderMode();
        YdUtilInteface::SetCurrentCameraIndex(-1);
        ShowRunPage(false, true);
    }
    manager->RemoveDevice(lDevID);
    // What the frames of that camera left behind: its mask buffer and its Result Display choice.
    if (MaskOverlayCache* masks = MaskOverlayCache::Instance())
        masks->Remove(lDevID);
    ResultDisplayChoice::Forget(lDevID);
    LastFrameStore::Instance().Forget(lDevID);
    UpdateRoleIcon();
    // The client's end closes the window once every camera's end is over (OnCamerasEnded).
    if (m_closing)
        return;
    RefreshCameraCombo();
    emit SigLogoutSuc(lDevID);
}

void VextraClient::OnSigLogOutCamera()
{
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout({YdUtilInteface::GetCurrentCameraIndex()}, tr("Logging out..."));
}

void VextraClient::RefreshCameraCombo()
{
    if (m_cameraCombo == nullptr)
        return;
    disconnect(m_cameraCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCameraComboChanged(int)));
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    m_cameraCombo->clear();
    int selected = -1;
    const int current = YdUtilInteface::GetCurrentCameraIndex();
    for (int index : manager->GetDeviceIndexList()) {
        IYdDeviceControl* device = manager->GetDevice(index);
        if (device == nullptr)
            continue;
        if (index == current)
            selected = m_cameraCombo->count();
        m_cameraCombo->addItem(QIcon(), device->GetDisplayName(), index);
    }
    m_cameraCombo->setCurrentIndex(selected);
    SetToolButtonsEnabled(selected != -1);
    UpdateCameraComboText();
    connect(m_cameraCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCameraComboChanged(int)));
}

void VextraClient::UpdateCameraComboText()
{
    if (m_cameraCombo == nullptr)
        return;
    if (m_cameraCombo->count() == 0)
        m_cameraCombo->cSetCustomDisplayText(tr("Not Connect Camera"));
    else if (m_cameraCombo->currentIndex() < 0)
        m_cameraCombo->cSetCustomDisplayText(tr("Please Select"));
    else
        m_cameraCombo->cSetCustomDisplayText(QString());
    UpdateEmptyHint();
}

void VextraClient::UpdateEmptyHint()
{
    if (m_emptyHint == nullptr || m_cameraCombo == nullptr)
        return;
    // Other cameras may still be logged in when the current one left.
    const bool othersLoggedIn = m_cameraCombo->count() > 0;
    const QString text = othersLoggedIn ? tr("No camera is selected.") : tr("No camera is connected.");
    const QString hint = othersLoggedIn ? tr("Choose a logged-in camera in the camera list at the top.")
                                        : tr("Use Camera Management to log in to a camera.");
    m_emptyHint->setText(QStringLiteral("<img src=\":/Client/AppIcon/logo80.png\"><br><br>%1<br>"
                                        "<span style=\"color:#7A818C;font-size:13px;\">%2</span>")
                             .arg(text.toHtmlEscaped(), hint.toHtmlEscaped()));
}

void VextraClient::OnCameraComboChanged(int nIndex)
{
    if (m_cameraCombo == nullptr || nIndex < 0)
        return;
    const int camera = m_cameraCombo->itemData(nIndex).toInt();
    // The chosen camera streams, the others pause. The worker's loading window holds the user
    // until the worker ends (nothing here waits for it); the camera's pages are set up meanwhile.
    if (m_multiClient != nullptr)
        m_multiClient->StartExecCameraRunStateProc({camera}, tr("Switching camera..."));
    if (camera != YdUtilInteface::GetCurrentCameraIndex())
        OnSigLogin(camera);
}

void VextraClient::InitPluginsForDevice()
{
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr)
        return;
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->SetDevice(device);
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->SetDevice(device);
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface())
        baseImage->SetDevice(device);
    YdUtilInteface::SetCurrentDeviceModelType(device->GetDeviceModelType());
}

void VextraClient::ResetPlugins()
{
    // By the index: while the client ends no window finds the camera's object, and the plug-ins
    // must let go of it all the same (none then reads a camera logged out).
    if (YdUtilInteface::GetCurrentCameraIndex() < 0)
        return;
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface()) {
        toolBox->Reset();
        toolBox->Close();
        toolBox->SetDevice(nullptr);
    }
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface()) {
        camSetting->Reset();
        camSetting->SetDevice(nullptr);
    }
    if (YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface()) {
        baseImage->Reset();
        baseImage->SetDevice(nullptr);
    }
}

void VextraClient::RegisterDeviceCallbacks()
{
    IYdDeviceControl* device = CurrentDevice();
    if (device == nullptr || m_central == nullptr)
        return;
    CAMERA_RUN_STATE state;
    state.bImageMode = false;
    if (device->GetRunStatus(&state)) {
        YdUtilInteface::SetRenderMode(state.bImageMode ? 1 : 0, true);
        YdUtilInteface::SaveRenderMode();
    }
    device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
    device->RegisterMessageCallback(&VextraClient::OnCameraMessageCallBack, this);
}

void VextraClient::UpdateBranchConditions()
{
    IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface();
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(-1) : nullptr;
    if (toolBox == nullptr || device == nullptr)
        return;
    BranchConditionMap conditions;
    const QList<YdToolBox::BaseToolInfo> tools = toolBox->GetToolList(1);
    for (const YdToolBox::BaseToolInfo& tool : tools) {
        if (tool.strToolType != QLatin1String("ifmodule"))
            continue;
        BRANCH_CONDITION_INFO info;
        device->SetCurrentModule(tool.nToolID);
        IntValueInfo judge;
        if (device->GetIntValue("IfmoduleIfJudgeIntOrString", &judge, true)) {
            info.nJudgeKind = int(judge.nCurValue);
            QString compare;
            if (device->GetStringValue("IfmoduleIfJudgeCompareString", &compare))
                info.strCompareString = compare;
        }
        QJsonObject subscription;
        QString subStatus;
        if (device->GetSubStatusJson(tool.nToolID, "SINGLE_if_sub_status", 1, &subscription))
            info.strSubStatus = YdUtilInteface::ParseSubscriptionData(subscription);
        else if (device->GetStringValue("SINGLE_if_sub_status", &subStatus))
            info.strSubStatus = subStatus;
        auto entries = std::make_unique<EnumEntryList>();
        std::memset(entries.get(), 0, sizeof(EnumEntryList));
        if (device->GetEnumEntries("IfmoduleIfJudgeCondition", entries.get())) {
            entries->nCount = qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries);
            info.stConditionList = *entries;
        }
        EnumValueInfo condition;
        if (device->GetEnumValue("IfmoduleIfJudgeCondition", &condition, true))
            info.stCondition = condition;
        conditions.insert(tool.nToolID, info);
    }
    YdUtilInteface::SetBranchConditionMap(conditions);
}

void VextraClient::OnMultiCameraClicked()
{
    // Without the monitor there is nothing to hand over to: this window stays.
    if (YdControlManager::Instance() == nullptr || m_multiClient == nullptr)
        return;
    if (m_multiClient->IsClosing()) {
        // Its close is under way (the hand-over back to this window runs inside it, and a
        // click may come meanwhile): shown now, it would hide right after, leaving no window.
        // It opens once that close is over.
        m_monitorAfterClose = true;
        return;
    }
    m_monitorAfterClose = false;
    YdUtilInteface::SetMultiCameraMode(1);
    EndSwitchHearing();
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->Close();
    m_multiClient->ResetWindowDivision();
    IYdDeviceControl* device = CurrentDevice();
    m_schemeNameAtMonitorEntry = device != nullptr ? device->GetCurrentSchemeName() : QString();
    m_multiClient->SetCurrentCameraID(YdUtilInteface::GetCurrentCameraIndex());
    // The monitor shows before this window hides: there is a window on the screen throughout.
    // Maximized where asked, and on a desktop smaller than its usual size, as this window: a
    // smaller part of that desktop leaves the cells no room for their pictures and headers.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if ((cfg != nullptr && cfg->GetMaxWindow())
        || VextraClientRules::OpensMaximized(SysPort::Screen::AvailableGeometry().size()))
        m_multiClient->cShowMaximized();
    else
        m_multiClient->show();
    hide();
    m_multiClient->StartupRunMonitor();
}

void VextraClient::OnMultiClientCloseDone()
{
    if (!m_monitorAfterClose)
        return;
    m_monitorAfterClose = false;
    // Not inside the monitor's own hiding; and not once the client ends.
    QTimer::singleShot(0, this, YdWriteTicket::Carried([this] {
        if (!m_closing && !m_stopRequested && !TVNCustom::isEnding())
            OnMultiCameraClicked();
    }));
}

void VextraClient::OnMultiClientClosed()
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr || manager->GetPlugin() == nullptr || m_multiClient == nullptr) {
        // No camera to take back: this window shows again, the one way on (or out) left.
        YdUtilInteface::SetMultiCameraMode(0);
        show();
        return;
    }
    const int camera = m_multiClient->GetReturnCameraID();
    // The client's own hand-over from the monitor, whatever closed it (a cell's Edit, the close
    // coming after the monitor's worker): what it writes restores what the cameras have now.
    IYdDeviceControl* returned = manager->GetDevice(camera);
    const YdWriteTicket::ClientOwn own(returned != nullptr ? returned->GetDeviceKey() : QString());
    // First shown now (the monitor opened at start-up): as a plain start shows it.
    if (m_everShown)
        show();
    else
        ShowAtStart();
    UpdateLanguageCheck();
    // No events are handled in the middle of the hand-over: the window paints once it is done
    // (nothing below waits for the cameras).
    YdUtilInteface::SetMultiCameraMode(0);
    // The returned camera streams, the others pause: the worker's loading window holds the user
    // until it ends, past the work below (nothing here waits for it).
    m_multiClient->StartExecCameraRunStateProc({camera}, tr("Loading..."));
    QString schemeName;
    for (int index : manager->GetDeviceIndexList()) {
        IYdDeviceControl* device = manager->GetDevice(index);
        if (device == nullptr)
            continue;
        // The multi-camera window had registered its own.
        device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
        device->RegisterMessageCallback(&VextraClient::OnCameraMessageCallBack, this);
        if (index == camera)
            schemeName = device->GetCurrentSchemeName();
        // The monitor showed what its cameras switched to; this window shows it from here on.
        YdWriteTicket::NoteShown(device->GetDeviceKey());
    }
    RefreshCameraCombo();
    // -1: every camera left while monitoring; there is nothing to make current.
    if (camera != YdUtilInteface::GetCurrentCameraIndex() && camera != -1) {
        OnSigLogin(camera);
    } else if (YdUtilInteface::GetCurrentCameraIndex() != -1) {
        if (schemeName != m_schemeNameAtMonitorEntry) {
            InitPluginsForDevice();
            UpdateBranchConditions();
            if (IYdDeviceControl* device = CurrentDevice()) {
                m_currentSchemeName = device->GetCurrentSchemeName();
                CAMERA_RUN_STATE state;
                state.bImageMode = false;
                device->GetRunStatus(&state);
                YdUtilInteface::SetRenderMode(state.bImageMode ? 1 : 0, true);
                YdUtilInteface::SaveRenderMode();
            }
            if (m_central != nullptr)
                m_central->RefreshRunPage();
        }
        if (m_central != nullptr)
            m_central->SyncRunStatus(true);
    }
    YdListenManager::Instance()->Broadcast(YD_MSG_MULTI_CLIENT_CLOSED, nullptr);
    DEVICE_RUNTIME_INFO runtime;
    std::memset(&runtime, 0, sizeof runtime);
    m_multiClient->GetCameraRuntimeInfo(camera, &runtime);
    if (runtime.nStatus == 0 && m_central != nullptr)
        m_central->ResumeRun(&runtime);
    // The monitor had the camera's frames: its last one, not the one shown before the monitor.
    if (m_central != nullptr)
        m_central->ShowCameraLastFrame();
    UpdateRoleIcon();
}

void VextraClient::OnSigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo)
{
    if (LocalLoginInfo::GetInstance() == nullptr)
        return;
    QMap<int, CAMERA_LOGIN_PARAMS> requests = SwitchUserRoleDlg::NewRoleLoginRequest(nUserRole, strCode, stDeviceInfo);
    // The run's own loading window: it goes when the run ends, whoever waits for it.
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogin(requests, tr("Switching Role..."));
}

void VextraClient::OnCameraExceptionDisconnect(int nCameraID)
{
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout({nCameraID}, tr("%1 : the camera is offline.").arg(m_loginWindow->GetCameraName(nCameraID)));
}

// Plug-in threads: only queued signals reach the window.
void VextraClient::OnImageCallBack(const QString* path, QImage* image, const SOLUTION_RESULT* result, int flag)
{
    // This runs on the plug-in's thread: it touches no widget, only a copy of the picture,
    // written through a temporary file so that a reader never sees half a picture.
    if (flag == 0 || path == nullptr || image == nullptr || image->isNull() || path->isEmpty())
        return;
    // The painter draws the result shapes and the OK/NG badge the way the run page shows them.
    YfRenderWidget* painter = YfRenderWidget::GetResultPainter();
    if (painter != nullptr && result != nullptr && painter->PaintResultToFile(*path, *image, result))
        return;
    const QImage copy = image->copy();
    // Made in the folder as it was checked (SysPort::SaveFile): another user's link, a pipe or a
    // device in the file's place is left as it is, and a folder swapped meanwhile is not followed.
    SysPort::SaveFile file(*path);
    if (!file.open())
        return;
    QImageWriter writer(&file, QFileInfo(*path).suffix().toLatin1());
    if (writer.write(copy))
        file.Commit();
    else
        file.Cancel();
}

void VextraClient::OnCameraMessageCallBack(const char* message, int deviceIndex, void* user)
{
    if (user == nullptr || message == nullptr || YdUtilInteface::IsMultiCameraMode() != 0
        || deviceIndex != YdUtilInteface::GetCurrentCameraIndex())
        return;
    qDebug() << "camera message" << message;
    auto* window = static_cast<VextraClient*>(user);
    const QByteArray text(message);
    if (text == "DISwitch")
        emit window->SigSchemeSwitching();
    else if (text == "DISwitch_OK")
        emit window->SigSchemeSwitched(true);
    else if (text == "DISwitch_NG")
        emit window->SigSchemeSwitched(false);
    else if (text == "TestImageEnd_OK")
        emit window->SigTestImageEnd();
}

void VextraClient::OnCameraDisconnectCallBack(int msgType, int deviceIndex, void* user)
{
    if (msgType != YD_EXCEPTION_DISCONNECTED || user == nullptr)
        return;
    QEB_LOG_Format(QEB_LOG_LEVEL_ERROR, kLogModule, "<%d>\t<%s>,ExceptionCallBack, Camera Disconnect", __LINE__,
                   "VextraClient::OnCameraDisconnectCallBack");
    emit static_cast<VextraClient*>(user)->SigDisconnect(deviceIndex);
}

void VextraClient::OnCamSettingCallBack(int action, void* data, void* user)
{
    Q_UNUSED(data);
    if (action == 0 && user != nullptr)
        emit static_cast<VextraClient*>(user)->SigIOSetting();
}
