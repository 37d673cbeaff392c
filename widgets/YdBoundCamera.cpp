#include "YdBoundCamera.h"

#include <QWidget>

#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdWindowTickets.h"

YdBoundCamera::YdBoundCamera(int cameraIndex) : m_index(YdControlManager::CameraFor(cameraIndex)) {}

YdBoundCamera YdBoundCamera::Unbound()
{
    return YdBoundCamera(NoCamera());
}

void YdBoundCamera::Rebind(int cameraIndex)
{
    m_index = YdControlManager::CameraFor(cameraIndex);
    m_told = false;
}

IYdDeviceControl* YdBoundCamera::Device() const
{
    YdControlManager* manager = YdControlManager::Instance();
    // Never the current camera: an unbound window reaches none.
    return manager != nullptr && m_index >= 0 ? manager->GetDevice(m_index) : nullptr;
}

IYdDeviceControl* YdBoundCamera::ForWrite(QWidget* asking) const
{
    IYdDeviceControl* device = Device();
    if (device != nullptr || m_index < 0)
        return device;
    YD_CORE_LOG(3, "YdBoundCamera", "A write for camera %d was dropped: it is logged out", m_index);
    // Told once: the camera stays gone, and the box itself takes the keyboard from the field
    // whose leaving asked for the write (left again, it asks again).
    if (m_told)
        return nullptr;
    m_told = true;
    TVNCustomMessageBox::warning(asking, GoneText(), tr("Prompt"));
    return nullptr;
}

void YdBoundCamera::Mark(QWidget* window) const
{
    if (window != nullptr && m_index >= 0)
        YdWindowTickets::MarkCamera(window, m_index);
}

bool YdBoundCamera::IsCurrent() const
{
    return m_index >= 0 && YdControlManager::CameraFor(-1) == m_index;
}

QString YdBoundCamera::GoneText()
{
    return tr("Nothing was written to the camera: the camera this window was opened for is no longer logged in.");
}
