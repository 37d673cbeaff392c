#include "YdMultiClient.h"

#include <QCloseEvent>
#include <QFutureInterface>

#include "TVNCustom.h"
#include "TVNCustomTitleBar.h"
#include "YdControlManager.h"

YdMultiClient::YdMultiClient(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cSetTitleText(tr("Camera Monitoring"));
    cTitleBar()->cSetTitleControls(TVNCustom::TitleClose | TVNCustom::TitleMinMax);
    resize(1024, 700);
}

void YdMultiClient::ResetWindowDivision() {}

void YdMultiClient::SetCurrentCameraID(int cameraIndex)
{
    m_currentCamera = cameraIndex;
}

void YdMultiClient::StartupRunMonitor() {}

int YdMultiClient::GetReturnCameraID() const
{
    YdControlManager* manager = YdControlManager::Instance();
    if (manager != nullptr && manager->GetDeviceIndexList().contains(m_currentCamera))
        return m_currentCamera;
    return -1;
}

QFuture<void> YdMultiClient::StartExecCameraRunStateProc(const QList<int>& cameraIndexes)
{
    Q_UNUSED(cameraIndexes);
    // Nothing to follow yet: a future that has already finished.
    QFutureInterface<void> done(QFutureInterfaceBase::State(QFutureInterfaceBase::Started | QFutureInterfaceBase::Finished));
    return done.future();
}

void YdMultiClient::GetCameraRuntimeInfo(int cameraIndex, DEVICE_RUNTIME_INFO* out)
{
    Q_UNUSED(cameraIndex);
    if (out != nullptr)
        out->nStatus = 1;
}

void YdMultiClient::closeEvent(QCloseEvent* event)
{
    TVNCustomMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit SigCloseMultiClient();
}
