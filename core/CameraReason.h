#pragma once

#include <QString>

class IYdDeviceControl;

// A camera gives its reasons in English. The texts it is known to give read here in the
// interface's language (a name or path in them kept as the camera gave it, a system reason
// translated as the client's own are);
// any other text stays as the camera gave it.
class CameraReason
{
public:
    // The reason for the last failed call of this thread on the camera.
    static QString Last(IYdDeviceControl* camera);
    // The text the camera gave with `code` (a last error code).
    static QString Translated(quint32 code, const QString& text);
    // The text of an asynchronous operation's error code ("OtProjErrorCode").
    static QString Operation(quint32 code, const QString& text);
};
