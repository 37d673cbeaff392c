#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class IYdDeviceControl;
class YdWriteTicket;

// What the client changed in how a camera runs while a window or page needs it, and the calls
// that put the camera back as the client found it. The holder enters it when it changes the mode
// (one entry per holder and camera, replaced by its next one) and withdraws it when it puts the
// camera back itself. Whatever is still held when a camera is logged out (a logout of the user's
// or of a camera gone, the client's end, a lost display) is put back for its holder on the thread
// that logs the camera out, newest first, right before the Logout: a holder that closes later
// finds its entry gone (Release false) and calls that camera for none of it.
//
// Every holder, what it changes and what puts it back:
// - The run page (SchemeRunWidget), for the windows that run the scheme on the base image or on
//   one module (a tool editor of the run page; the editing wizard's steps after Camera with their
//   tool editors, output tests and the branch's position correction) or on the live image for the
//   wizard's Camera step: StopRunMode, then ResetRunCounters, as those windows' own close does.
//   A linked parameter of the output pages (ModuleParamLink, in IO Settings too) runs the base
//   image itself: StopRunMode, where no window's run is held already. Both under WindowRun().
// - The image view (YfRenderWidget): the test-image mode, switched by its Camera Mode / Image Mode
//   tabs and by the windows that take the live image for a while (the editing wizard, a tool
//   editor of the run page): StopRunMode, then SetTestImageMode back to the mode the camera had
//   when the client first switched it.
// - A branch's position correction (BranchPosCorrectionWidget): ExternAlgoRunMode 1;
//   SetIntValue("ExternAlgoRunMode", 0), for its own project (its window's ticket).
// Not held: what the client's end does for every camera anyway (SetReduceImage(false): full-size
// frames again after the monitor), and a lasting change the user asked for (a Run, the stop
// before a settings import, an upgrade, a recovery or a project's creation or copy), which the
// window's own close leaves as it is.
//
// Any thread; the put-back calls run on the calling thread of PutBack.
class YdCameraPutBack
{
public:
    // Called with the camera's control object on the logging-out thread.
    using Step = std::function<void(IYdDeviceControl* camera)>;

    struct Entry
    {
        const void* holder = nullptr;
        int camera = -1;
        QString what;                          // for the log: the change and its holder
        std::shared_ptr<YdWriteTicket> ticket; // the holder's; none: for what the camera has now
        Step putBack;
    };

    // The holder of the run a window has a camera make (its base image, one module, the live
    // image for the editing wizard): one per camera, held by the run page for the windows it runs
    // for and by a window that runs the base image itself, and let go by the run page once it
    // stops the camera or runs the user's run.
    static const void* WindowRun();

    // The holder changed the camera's mode: `putBack` undoes it. Replaces what the holder held for
    // that camera; the newest entry of a camera is put back first.
    static void Hold(const void* holder, int cameraIndex, const QString& what, Step putBack,
                     std::shared_ptr<YdWriteTicket> ticket = nullptr);
    // The holder puts the camera back itself: true when it held something for it (its to put
    // back); false when it held nothing, or a logout or the end has taken it (put back already or
    // being put back on that camera's own thread). While the client ends it withdraws nothing:
    // the windows closed for the end leave what they hold to it.
    static bool Release(const void* holder, int cameraIndex);
    // The client's end has begun (true) or is over (false).
    static void SetEnding(bool ending);
    static bool Holds(const void* holder, int cameraIndex);
    // A holder that goes: what it still holds stays for the camera's logout, held by nobody.
    static void Disown(const void* holder);
    // The camera's session is gone (its object removed): nothing held for it applies any more.
    static void Forget(int cameraIndex);
    // Takes what is held for the camera, newest first.
    static QList<Entry> Take(int cameraIndex);
    // Takes and runs it on the calling thread, each under its ticket (the client's own where
    // none), and logs each; the camera's object as the logging-out thread has it.
    static void PutBack(int cameraIndex, IYdDeviceControl* camera);
    // What is held for the camera now, newest first (the log, tests).
    static QStringList Held(int cameraIndex);
};
