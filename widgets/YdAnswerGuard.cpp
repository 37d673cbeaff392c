/*
 * Snapshots the camera at an index into a YdAnswerTarget at construction. When asked for the
 * device later, it looks the camera up again and lets the target compare the two. An unchanged
 * camera comes back as is; a change is logged with its reason, handed to the caller and yields
 * null. Device adds a warning box, parented to the asking widget if it still exists, only when a
 * camera was there at the start.
 */
#include "YdAnswerGuard.h"

#include "IYdDeviceControl.h"
#include "TVNCustomMessageBox.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"

IYdDeviceControl* YdAnswerGuard::Lookup(int cameraIndex)
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr ? manager->GetDevice(cameraIndex) : nullptr;
}

YdAnswerGuard::YdAnswerGuard(QWidget* asking, int cameraIndex, YdAnswerTarget::Scope scope)
    : m_asking(asking), m_cameraIndex(cameraIndex), m_scope(scope), m_target(Lookup(cameraIndex), scope)
{
}

IYdDeviceControl* YdAnswerGuard::DeviceOrNull(QString* why)
{
    IYdDeviceControl* now = Lookup(m_cameraIndex);
    const YdAnswerTarget::Change change = m_target.Check(now);
    if (change == YdAnswerTarget::Unchanged)
        return now;
    const QString text = m_target.Why(change, now);
    YD_CORE_LOG(3, "YdAnswerGuard", "An answer was dropped: %s", text.toUtf8().constData());
    if (why != nullptr)
        *why = text;
    return nullptr;
}

IYdDeviceControl* YdAnswerGuard::Device()
{
    QString why;
    IYdDeviceControl* now = DeviceOrNull(&why);
    if (now == nullptr && HadCamera())
        TVNCustomMessageBox::warning(m_asking.data(), why, tr("Prompt"));
    return now;
}
