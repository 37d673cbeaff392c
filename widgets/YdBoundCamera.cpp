#include "YdBoundCamera.h"

#include <QWidget>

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

IYdDeviceControl* YdBoundCamera::Device() const { return YdWindowTickets::DeviceOfCamera(m_index); }

IYdDeviceControl* YdBoundCamera::ForWrite(QWidget* asking) const
{
    IYdDeviceControl* device = Device();
    if (device != nullptr) {
        m_told = false;
        YdWindowTickets::CameraSeen(asking);
        return device;
    }
    if (m_index < 0)
        return nullptr;
    YD_CORE_LOG(3, "YdBoundCamera", "A write for camera %d was dropped: it is logged out", m_index);
    // Told once: the camera stays gone, and the box itself takes the keyboard from the field
    // whose leaving asked for the write (left again, it asks again).
    if (!m_told) {
        m_told = true;
        YdWindowTickets::TellCameraGone(asking, m_index);
    }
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
