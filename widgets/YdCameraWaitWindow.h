#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class TVNCustomLoadingDialog;

// How the client's thread shows that it waits for a camera (YdCameraWait): a loading window of
// its own (TVNCustomLoading), which holds the user like every loading window of the client
// and, past its bound, says that the camera does not answer and lets every close ask "Exit now?".
// The one place that shows it. Also says a write the gate did not make (too many waits on the
// stack). GUI thread.
class YdCameraWaitWindow
{
    Q_DECLARE_TR_FUNCTIONS(YdCameraWaitWindow)

public:
    // Once, with the application object.
    static void Install();
    // The window while it is on the screen, or null.
    static TVNCustomLoadingDialog* Shown();
    // What the window says while it waits for this camera.
    static QString Text(const QString& key);
    // What the box says of a write not made.
    static QString NotMadeText(const QString& key, const QString& call);
};
