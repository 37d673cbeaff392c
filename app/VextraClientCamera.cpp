// The current camera: logins and logouts, the camera combo, the multi-camera hand-over and
// what the device-control plug-in reports.
#include "VextraClient.h"

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "QebLog.h"
#include "QLocalCfg.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"

void VextraClient::ShowLoginWindow()
{
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->RefreshDeviceList();
    m_loginWindow->exec();
}

void VextraClient::ShowRunPage(bool restoreRenderMode, bool stopOnCamera)
{
    if (m_central != nullptr)
        m_central->ShowRunPage(restoreRenderMode, stopOnCamera);
}

void VextraClient::OnSigLogin(int lDevID)
{
    SetCentralVisible(true);
    YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
    YdUtilInteface::SaveRenderMode();
    YdControlManager* manager = YdControlManager::Instance();
    const int previous = YdUtilInteface::GetCurrentCameraIndex();
    if (previous != -1) {
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_CHANGING, nullptr);
        ResetPlugins();
        if (IYdDeviceControl* old = manager != nullptr ? manager->GetDevice(previous) : nullptr) {
            old->RegisterMessageCallback(nullptr, nullptr);
            old->RegisterResultCallback(nullptr, nullptr);
        }
    }
    YdUtilInteface::SetCurrentCameraIndex(lDevID);
    if (IYdDeviceControl* device = CurrentDevice())
        m_currentSchemeName = device->GetCurrentSchemeName();
    UpdateRoleIcon();
    if (m_resMenuBtn != nullptr)
        m_resMenuBtn->setEnabled(true);
    UpdateResUsageVisible();
    InitPluginsForDevice();
    RegisterDeviceCallbacks();
    ShowRunPage(false, true);
    int index = lDevID;
    YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
    RefreshCameraCombo();
    if (m_schemeManager != nullptr)
        m_schemeManager->RefreshSchemeList();
    if (YdUtilInteface::GetLoginRole(lDevID) == USER_ROLE_OPERATOR)
        OnMultiCameraClicked();
}

void VextraClient::OnSigLogout(int lDevID)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr)
        return;
    if (lDevID == YdUtilInteface::GetCurrentCameraIndex()) {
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
    UpdateRoleIcon();
    if (m_closing && manager->GetDeviceIndexList().isEmpty()) {
        close();
        return;
    }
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
}

void VextraClient::OnCameraComboChanged(int nIndex)
{
    if (m_cameraCombo == nullptr || nIndex < 0)
        return;
    const int camera = m_cameraCombo->itemData(nIndex).toInt();
    TVNCustomLoadingDialog::showLoading(tr("Switching camera..."), 0);
    QCoreApplication::processEvents();
    QFuture<void> future = m_multiClient != nullptr ? m_multiClient->StartExecCameraRunStateProc({camera})
                                                    : QFuture<void>();
    if (camera != YdUtilInteface::GetCurrentCameraIndex())
        OnSigLogin(camera);
    while (future.isRunning()) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    TVNCustomLoadingDialog::hideLoading(0);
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
    if (CurrentDevice() == nullptr)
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
    device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
}

void VextraClient::OnMultiCameraClicked()
{
    YdUtilInteface::SetMultiCameraMode(1);
    if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
        toolBox->Close();
    if (m_multiClient != nullptr)
        m_multiClient->ResetWindowDivision();
    hide();
    if (YdControlManager::Instance() == nullptr || m_multiClient == nullptr)
        return;
    IYdDeviceControl* device = CurrentDevice();
    m_schemeNameAtMonitorEntry = device != nullptr ? device->GetCurrentSchemeName() : QString();
    m_multiClient->SetCurrentCameraID(YdUtilInteface::GetCurrentCameraIndex());
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg != nullptr && cfg->GetMaxWindow())
        m_multiClient->cShowMaximized();
    else
        m_multiClient->show();
    m_multiClient->StartupRunMonitor();
}

void VextraClient::OnMultiClientClosed()
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr || m_multiClient == nullptr)
        return;
    const int camera = m_multiClient->GetReturnCameraID();
    show();
    UpdateLanguageCheck();
    YdUtilInteface::SetMultiCameraMode(0);
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->RegisterExceptionCallback(&VextraClient::OnCameraDisconnectCallBack, this);
    }
    RefreshCameraCombo();
    if (camera != YdUtilInteface::GetCurrentCameraIndex() && camera != -1)
        OnSigLogin(camera);
    YdListenManager::Instance()->Broadcast(YD_MSG_MULTI_CLIENT_CLOSED, nullptr);
    UpdateRoleIcon();
}

void VextraClient::OnSigNewUserRoleLogin(int nUserRole, QString strCode, QEB_STRUCT_DEVICE_INFO stDeviceInfo)
{
    Q_UNUSED(nUserRole);
    Q_UNUSED(strCode);
    Q_UNUSED(stDeviceInfo);
}

void VextraClient::OnCameraExceptionDisconnect(int nCameraID)
{
    if (m_loginWindow != nullptr)
        m_loginWindow->StartLogout({nCameraID}, tr("%1 : the camera is offline.").arg(m_loginWindow->GetCameraName(nCameraID)));
}

// Plug-in threads: only queued signals reach the window.
void VextraClient::OnImageCallBack(const QString* path, QImage* image, const SOLUTION_RESULT* result, int flag)
{
    Q_UNUSED(path);
    Q_UNUSED(image);
    Q_UNUSED(result);
    Q_UNUSED(flag);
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

void VextraClient::OnIOSettingValueCallBack(int kind, QString feature, int value, void* user)
{
    Q_UNUSED(kind);
    Q_UNUSED(feature);
    Q_UNUSED(value);
    Q_UNUSED(user);
}
