#pragma once

#include <functional>

class IYdDeviceControl;
class QObject;
class QString;
class QThread;

// A window's call (or few calls) to its camera, made on a thread of its own under a loading window
// of its own, which says what it waits for: nothing on the GUI thread waits for
// the camera, and past the loading window's bound every close asks "Exit now?".
// - The thread carries the ticket of the event that starts it: a write reaches only what the user
//   acted on.
// - A write is the user's work (YdWorkHold::MarkWork): its window holds its closes while it runs,
//   and an owner that goes hands it to the application.
// - The loading window goes with the thread, whatever became of its owner; `end` runs on the GUI
//   thread after that, only while the owner is there (it may show the outcome).
// - An owner that goes while a read runs hands the thread over: it is deleted at its end, and its
//   `end` does not run.
// GUI thread only.
class YdCameraWork
{
public:
    using Work = std::function<void(IYdDeviceControl* camera)>;
    using End = std::function<void()>;

    // The started thread (a child of owner), or null without an owner or camera.
    static QThread* Start(QObject* owner, IYdDeviceControl* camera, const QString& text, bool write, Work work,
                          End end);
    // A thread Start gave owner (or one of its descendants) runs.
    static bool Runs(const QObject* owner);
};
