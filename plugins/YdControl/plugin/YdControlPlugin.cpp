/*
 * Exposes the simulated camera set through the plug-in interfaces. Each method forwards to the
 * YdSimWorld singleton, or to its image-saving part, adding only a null check where it takes an
 * out pointer. The constructor creates the singleton up front and, when SysPort is built in,
 * routes ping queries to it. The destructor removes that route and has the world free its shells.
 */
#include "YdControlPlugin.h"

#include "YdSimWorld.h"

#ifdef YDCONTROL_HAS_SYSPORT
#include "Ping.h"
#endif

YdControlPlugin::YdControlPlugin()
{
#ifdef YDCONTROL_HAS_SYSPORT
    // The simulated addresses all lie in 127.0.0.0/8, where a real ping answers for every one:
    // the world judges its own addresses instead, and no ping process runs.
    SysPort::Ping::SetResolver([](const QString& ip) { return YdSimWorld::Instance().AddressAnswers(ip) ? 1 : 0; });
#endif
    // Touches the singleton so the world exists from construction on, not only from the first
    // interface call.
    YdSimWorld::Instance();
}

YdControlPlugin::~YdControlPlugin()
{
#ifdef YDCONTROL_HAS_SYSPORT
    // Cleared so that later ping queries no longer call the lambda installed by this object.
    SysPort::Ping::SetResolver(nullptr);
#endif
    YdSimWorld::Instance().FreeShells();
}

// Returns false for a null out. Otherwise it stores the world's control for deviceIndex, which is
// null when the world creates none, and reports whether the stored control is non-null.
bool YdControlPlugin::CreateDeviceControl(IYdDeviceControl** out, int deviceIndex)
{
    if (out == nullptr)
        return false;
    *out = YdSimWorld::Instance().CreateControl(deviceIndex);
    return *out != nullptr;
}

void YdControlPlugin::DestroyDeviceControl(IYdDeviceControl* object) { YdSimWorld::Instance().DestroyControl(object); }

void YdControlPlugin::RegisterImageCallback(YdImageCallback fn, void* user)
{
    YdSimWorld::Instance().Saving().RegisterImageCallback(fn, user);
}

void YdControlPlugin::SetSaveImagePath(const QString& folder) { YdSimWorld::Instance().Saving().SetSaveImagePath(folder); }

void YdControlPlugin::StopSaveImage(int deviceIndex, bool finishQueue)
{
    YdSimWorld::Instance().Saving().StopSaveImage(deviceIndex, finishQueue);
}

int YdControlPlugin::GetSavingDeviceIndex() { return YdSimWorld::Instance().Saving().GetSavingDeviceIndex(); }

bool YdControlPlugin::IsSavingImage(int deviceIndex) { return YdSimWorld::Instance().Saving().IsSavingImage(deviceIndex); }

bool YdControlPlugin::GetSaveImageProgress(int deviceIndex, qint64* written, qint64* queued)
{
    return YdSimWorld::Instance().Saving().GetSaveImageProgress(deviceIndex, written, queued);
}

bool YdControlPlugin::GetSaveImageFailures(int deviceIndex, qint64* failed)
{
    return YdSimWorld::Instance().Saving().GetSaveImageFailures(deviceIndex, failed);
}

bool YdControlPlugin::EnumNetworks(QList<QEB_NETWORK>* out) { return YdSimWorld::Instance().EnumNetworks(out); }

bool YdControlPlugin::EnumDevices(quint32 deviceType, QList<QEB_STRUCT_DEVICE_INFO>* out)
{
    return YdSimWorld::Instance().EnumDevices(deviceType, out);
}

bool YdControlPlugin::GetDeviceRecord(int cameraIndex, QEB_STRUCT_DEVICE_INFO* out)
{
    return YdSimWorld::Instance().GetDeviceRecord(cameraIndex, out);
}

int YdControlPlugin::AddRemoteDevice(const QEB_STRUCT_DEVICE_INFO& request) { return YdSimWorld::Instance().AddRemoteDevice(request); }

bool YdControlPlugin::RemoveDevice(int cameraIndex) { return YdSimWorld::Instance().RemoveDevice(cameraIndex); }

quint64 YdControlPlugin::GetChangeCounter() { return YdSimWorld::Instance().ChangeCounter(); }

QString YdControlPlugin::SavedDataInUse() const { return YdSimWorld::Instance().SavedDataInUse(); }

QStringList YdControlPlugin::UnreadSavedData() const { return YdSimWorld::Instance().UnreadSavedData(); }
