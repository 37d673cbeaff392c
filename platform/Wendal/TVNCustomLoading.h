#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QThread;
class TVNCustomLoadingDialog;

// A work's own loading window (TVNCustomLoadingDialog): shown by Show, gone by Hide or with the
// handle, whichever comes first; no other work's show or end touches it. The handle belongs to the
// work (a member of its worker, or held by what runs at its end), not to the window that started
// the work: the loading window goes when its work ends, whatever went before (that window, the
// camera, a load, a logout). Shows and hides may come from any thread: a show from one at a time,
// hides from several at once (the work's end and its owner's). Moved, the window goes with the
// handle.
//
// The client's loading windows and how each goes (a comment here, so that one finds them):
// - a worker's run, the handle a member of the worker, hidden at the run's end signal and with the
//   worker (a worker handed to the application lives to its run's end): the login worker's
//   logins and logouts, the project list's and the switch lines' refreshes (the project list's
//   also as its window closes), the logs', images' and test images' lists, the camera log and
//   image operations, the test images' import;
// - a call on a thread of its own, WithThread: YdCameraWork's (Camera Settings' reads and writes,
//   a project's delete), IO Settings' calls, the auto-switch settings' OK, Add Virtual Camera;
// - a switch by the camera's inputs, the handle a member of the window that hears it (the main
//   window, a monitor cell), hidden at the switch's end or when that window no longer hears the
//   camera (its logout, another camera current, the cell unbound or gone);
// - the client's end ("Logging out all cameras..."), a member of the main window, hidden when the
//   last camera has ended or the end's time has run out;
// - a monitor cell's run, reset and save, and the monitor's setting of which cameras stream,
//   shared with the work on the cell's or monitor's worker, which hides it at its end;
// - a page built on the GUI thread (the edit page's step, a tool added or copied, IO Settings
//   as it opens): a local handle, hidden as the building returns.
class TVNCustomLoading
{
public:
    TVNCustomLoading();
    // Shown at once.
    explicit TVNCustomLoading(const QString& text);
    ~TVNCustomLoading();
    TVNCustomLoading(TVNCustomLoading&& other) noexcept;
    TVNCustomLoading& operator=(TVNCustomLoading&& other) noexcept;
    TVNCustomLoading(const TVNCustomLoading&) = delete;
    TVNCustomLoading& operator=(const TVNCustomLoading&) = delete;

    // Shows the window with text (the kit's "Loading..." when empty); shown, it says text now.
    void Show(const QString& text = QString());
    void Hide();
    bool IsShown() const { return m_shown.load(); }
    // The window while it is on the screen, or null (GUI thread).
    TVNCustomLoadingDialog* Window() const;

    // GUI thread: a window saying text that goes as `thread` finishes, or with the thread object
    // (never started, deleted): whoever owns the thread, and whatever went before. The handle stays
    // the thread's; what is given back reaches it while it lives (a later text, a look at it).
    static std::weak_ptr<TVNCustomLoading> WithThread(QThread* thread, const QString& text);

private:
    int m_id = 0;
    std::atomic<bool> m_shown{false};
};
