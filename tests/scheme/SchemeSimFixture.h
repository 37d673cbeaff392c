#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class IYdDeviceControl;
class QWidget;
class SchemeRunWidget;

// Cameras of the simulated world logged in through the client's control manager, the way the
// login window does, so that the scheme classes find them by index (-1 = the current camera).
namespace SchemeSimFixture {

// False (the test should skip) when the device-control plug-in is not part of the build.
bool HasPlugin();
// Logs every camera out, rebuilds the built-in world and speeds its operations up.
void ResetWorld();
// Start of a test: clears the widget kit's test records, rebuilds the world and logs camera 1 in
// as Admin as the current camera.
IYdDeviceControl* FreshCamera();
// Logs camera index in under role (1 Admin .. 4 Operator) and makes it the current camera.
IYdDeviceControl* Login(int index, int role = 1);
void LogoutAll();
QString Serial(int index);
// Names in the camera's own scheme list.
QStringList CameraSchemes(int index);
// A scheme name in the camera's zeroed 59-byte form.
QByteArray Name59(const QString& name);
// Runs a camera-side operation to its end without the worker; false when it failed.
bool WaitOperation(IYdDeviceControl* device, int timeoutMs = 10000);

// The run page beside the image view, as the central window places them, at the screen's size;
// the page's frames reach the view. The caller owns the returned host.
QWidget* RunPageBesideView(SchemeRunWidget** page);

} // namespace SchemeSimFixture
