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
// - a worker's run (project list, switch lines, logs, images, test images, log and image
//   operations, the login worker's run): a member of the worker, hidden at the run's end signal
//   and in the worker's destructor;
// - a call on a thread of its own (YdCameraWork, IO Settings, the auto-switch settings' OK, Add
//   Virtual Camera): WithThread, gone as the thread finishes or is deleted;
// - a monitor cell's reset, run, save and a switch by inputs, the monitor's setting of which
//   cameras stream: held by the work on the cell's or monitor's worker, gone with it;
// - a page built on the GUI thread (the edit page, a tool's page, IO Settings' opening): a local
//   handle, gone as the building returns.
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
