#include "YdLoginThread.h"

#include "CameraReason.h"
#include "IYdDeviceControl.h"
#include "TVNCustomLoadingDialog.h"
#include "YdCameraEnd.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdLoginCredentials.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"
#include "YdWorkerStop.h"

YdLoginThread::YdLoginThread(QObject* parent)
    : QThread(parent)
{
    qRegisterMetaType<CAMERA_LOGIN_INFO>("CAMERA_LOGIN_INFO");
    connect(this, &YdLoginThread::SigThreadStart, this, &YdLoginThread::OnSigThreadStart);
    connect(this, &YdLoginThread::SigThreadEnd, this, &YdLoginThread::OnSigThreadEnd);
}

YdLoginThread::~YdLoginThread()
{
    quit();
    // A busy run is its owner's to hand over (HandOverRun); an idle one is at its end.
    if (IsBusy())
        YdWorkerStop::WaitInDestructor(*this, "the login worker");
    WaitForRunEnd();
    // The loading window is the run's: it goes with the worker where the run's end, still queued,
    // would come to nobody (the dialog that owns the worker closed on the run's last report).
    if (m_loadingShown) {
        m_loadingShown = false;
        TVNCustomLoadingDialog::hideLoading(0);
    }
}

void YdLoginThread::WaitForRunEnd()
{
    YdWorkerStop::WaitFor(*this);
    // Taking the lock the run released last makes its end visible to race checkers, which do
    // not see through QThread::wait.
    std::lock_guard<std::mutex> lock(m_mutex);
}

QString YdLoginThread::CreateFailedText()
{
    return tr("Creating the camera object failed.");
}

QString YdLoginThread::NoPluginText()
{
    return tr("The camera control is not available.");
}

void YdLoginThread::StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    Enqueue(&requests, nullptr, loadingText);
}

void YdLoginThread::StartLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    Enqueue(nullptr, &cameraIds, loadingText);
}

bool YdLoginThread::HandOverRun()
{
    // Decided and done under the lock the run takes again before it ends: the run's end, which
    // reads what the hand-over connected, then comes visibly after it for race checkers.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy && YdWorkHold::HandOver(this, nullptr);
}

bool YdLoginThread::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

void YdLoginThread::Enqueue(const QMap<int, CAMERA_LOGIN_PARAMS>* logins, const QList<int>* logouts,
                            const QString& loadingText)
{
    if (!loadingText.isEmpty()) {
        m_loadingShown = true;
        TVNCustomLoadingDialog::showLoading(loadingText, 0);
    }
    bool startRun = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (logins) {
            for (auto it = logins->cbegin(); it != logins->cend(); ++it)
                m_queue.append(Job{true, it.key(), it.value()});
        }
        if (logouts) {
            for (int cameraId : *logouts)
                m_queue.append(Job{false, cameraId, CAMERA_LOGIN_PARAMS()});
        }
        if (!m_busy) {
            m_busy = true;
            startRun = true;
        }
    }
    if (!startRun)
        return; // the busy run takes the new requests
    // The previous run has decided to end but may still be emitting its end signal.
    WaitForRunEnd();
    m_result = true;
    start(QThread::InheritPriority);
}

bool YdLoginThread::TakeJob(Job* job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_queue.isEmpty()) {
        *job = m_queue.takeFirst();
        return true;
    }
    // Decided under the lock, so a start that comes after this sees the run as ended.
    m_busy = false;
    return false;
}

void YdLoginThread::run()
{
    emit SigThreadStart();
    Job job;
    while (TakeJob(&job)) {
        if (job.login)
            RunLogin(job.cameraId, job.params);
        else
            RunLogout(job.cameraId);
        job.params.strPassword.fill(QChar(0));
        job.params = CAMERA_LOGIN_PARAMS();
    }
    emit SigThreadEnd();
    std::lock_guard<std::mutex> lock(m_mutex);
}

void YdLoginThread::RunLogin(int cameraId, const CAMERA_LOGIN_PARAMS& params)
{
    static const char* const kFunction = "YdLoginThread::RunLogin";
    CAMERA_LOGIN_INFO info;
    info.bRemember = params.bRemember;
    info.nCameraID = params.stDeviceInfo.index();
    info.nLoginRole = params.nLoginRole;
    info.strSerialNumber = params.stDeviceInfo.serial();
    info.strPassword = params.strPassword;

    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr) {
        m_result = false;
        m_handOver.Send([&] { emit SigOneCameraLogin(info, NoPluginText(), 0u); });
        return;
    }
    // No session before the camera took the login: a list refreshed meanwhile shows it as it is.
    IYdDeviceControl* device = manager->CreateDevice(&params.stDeviceInfo, false);
    if (device == nullptr) {
        // Reported as a refused login, so that every waiter learns the outcome.
        YD_CORE_LOG(5, kFunction, "CreateDevice Failed DevID %d", info.nCameraID);
        m_result = false;
        m_handOver.Send([&] { emit SigOneCameraLogin(info, CreateFailedText(), 0u); });
        return;
    }

    bool loggedIn = false;
    {
        const YdLoginCredentials credentials(params.nLoginRole, params.strPassword);
        loggedIn = device->Login(credentials.UserName(), credentials.Password(), credentials.IsEncrypted());
    }
    if (loggedIn) {
        manager->ConfirmSession(info.nCameraID);
        ResumeRunAfterLogin(device, cameraId);
        m_handOver.Send([&] { emit SigOneCameraLogin(info, QString(), 0u); });
        return;
    }
    const uint code = uint(device->GetLastErrorCode());
    QString error = CameraReason::Translated(code, device->GetLastErrorText());
    if (error.isEmpty())
        error = tr("Login failed.");
    YD_CORE_LOG(5, kFunction, "Login Failed DevID %d, nRet = %#x", info.nCameraID, code);
    manager->RemoveDeviceObject(device);
    m_result = false;
    m_handOver.Send([&] { emit SigOneCameraLogin(info, error, code); });
}

void YdLoginThread::ResumeRunAfterLogin(IYdDeviceControl* device, int cameraId)
{
    CAMERA_RUN_STATE state;
    device->GetRunStatus(&state);
    if (!state.bImageMode) {
        DEVICE_RUNTIME_INFO runtime;
        device->GetRuntimeInfo(&runtime);
        // The camera was running when the last session ended: carry on.
        if (runtime.nStatus == 1 || runtime.nStatus == 3)
            state.bRunning = device->StartRun(true);
    }
    YdUtilInteface::SetCameraRunState(cameraId, state);
}

void YdLoginThread::RunLogout(int cameraId)
{
    static const char* const kFunction = "YdLoginThread::RunLogout";
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager ? manager->GetDevice(cameraId) : nullptr;
    if (device == nullptr) {
        // No session with this client is left: the camera counts as logged out.
        YD_CORE_LOG(5, kFunction, "GetDevice Failed DevID %d", cameraId);
        emit SigOneCameraLogout(cameraId);
        return;
    }
    // What a window still holds changed on it is put back first: the windows it is closed under
    // after the logout call the camera for none of it.
    if (!YdCameraEnd::LogOut(cameraId, device, false))
        YD_CORE_LOG(5, kFunction, "Logout Failed.");
    emit SigOneCameraLogout(cameraId);
}

void YdLoginThread::OnSigThreadStart()
{
}

void YdLoginThread::OnSigThreadEnd()
{
    // A run started after this end signal was sent keeps its loading dialog.
    if (!m_loadingShown || IsBusy())
        return;
    m_loadingShown = false;
    TVNCustomLoadingDialog::hideLoading(0);
}
