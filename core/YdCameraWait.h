#pragma once

#include <QtCore/QString>

#include <functional>

class QObject;

// The client's (GUI) thread waiting for a camera to answer one of its calls (YdBoundedCall) past
// the first moment: it runs the thread's events in a loop of its own, so the windows paint and the
// other cameras' work goes on, under a waiting window that says which camera it waits for and
// holds the user like every loading window of the client (past its bound, every close asks
// "Exit now?"). There is no cut-off: the wait returns when the call has come back, or when the
// camera went away (LetGo) or the client ends, which let it go with the call still running.
// Handlers run inside the wait and may wait again (nested waits, innermost shown). What they would
// tear down under a handler still on the stack waits for the stack: AfterWaits and HoldDelete.
// GUI thread only, but for Wake.
class YdCameraWait
{
public:
    enum Outcome { Answered, LetGoBefore };

    // How the wait shows itself (the client sets it once; without it the wait shows nothing).
    struct Window
    {
        std::function<void(const QString& key)> show; // shown or retitled for this camera
        std::function<void()> hide;
    };
    static void SetWindow(Window window);

    // Waits in a loop of its own until done() holds, looked at again on every Wake.
    static Outcome Wait(const QString& key, const std::function<bool()>& done);
    // Any thread: something a wait may be for has come back.
    static void Wake();

    // Waits on the stack now, and whether one is for this camera.
    static int Depth();
    static bool Waits(const QString& key);
    // The camera went away (logged out, offline): its waits return now, their calls left to end
    // on the camera's own thread.
    static void LetGo(const QString& key);

    // fn runs at once when no wait is on the stack and false is returned. Otherwise true: it runs
    // once the outermost wait has returned and the handler that made it is back in its own event
    // loop (never inside a loop that handler starts after), while context lives; in order.
    static bool AfterWaits(QObject* context, std::function<void()> fn);
    // A deferred delete the thread is about to carry out while a wait is on the stack: held (true)
    // and carried out as AfterWaits runs its work, the object may be a window whose handler waits.
    static bool HoldDelete(QObject* object);

private:
    static void QuitSatisfied();
    static void Unwound();
};
