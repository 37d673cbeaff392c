#pragma once

#include <QtCore/QDeadlineTimer>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>
#include <memory>

class IYdDeviceControl;

// The end of the client's cameras when the client ends (its Exit, a stop, a lost display): each
// camera on a thread of its own, all at once. On its thread a camera gets back what is held for
// it (YdCameraPutBack, newest first), full-size frames again, and is logged out, in that order;
// its object stays for the client's thread to remove. A camera that does not answer holds only
// its own thread: the others end meanwhile, and the client waits for them within its end's time.
// The threads are workers of the end (YdWorkerStop): one still in a camera keeps the cameras'
// objects from being torn down under it.
//
// Start, Wait and the lists on the client's thread; SigCameraEnded comes queued to it, once per
// camera, in the order they ended, then SigAllEnded.
class YdCameraEnd : public QObject
{
    Q_OBJECT

public:
    // The cameras' share of the client's end: the waits before them (the workers, work under a
    // loading window) leave it, and a camera's end that outlasts it is left.
    static constexpr int kEndShareMs = 2500;

    explicit YdCameraEnd(QObject* parent = nullptr);
    // Threads still in a camera are left to end on their own (they hold only their own state).
    ~YdCameraEnd() override;

    void Start(const QList<int>& cameras);
    // Without running events (no window can, the display gone): until every camera has ended or
    // `until` has passed. True when all have.
    bool Wait(const QDeadlineTimer& until);
    bool AllEnded() const;
    QList<int> Ended() const;
    // Cameras still in their end (a call their camera does not answer).
    QList<int> Unended() const;

    // What the client still does with a camera's frames that reached it before its end (decoding
    // them, reading their tools from the camera for their masks): each camera's end waits for it,
    // once the camera's results have stopped coming to the client and before its own calls, so
    // that nothing reaches the camera after its Logout. Set by the page that decodes them (null:
    // none); any thread, the wait on the camera's end thread.
    using FramesQuiet = std::function<void()>;
    static void SetFramesQuiet(const void* owner, FramesQuiet quiet);
    static void ClearFramesQuiet(const void* owner);

    // One camera's logout on the calling thread, as every logout of the client makes it: what is
    // held for it put back, full-size frames again when asked (the client's end), the Logout, and
    // the virtual camera stopped when it is that one. False when the camera refused the Logout.
    static bool LogOut(int cameraIndex, IYdDeviceControl* camera, bool fullFrames);

signals:
    void SigCameraEnded(int cameraIndex);
    void SigAllEnded();

private:
    struct State;
    static void Run(std::shared_ptr<State> state, int cameraIndex);

    std::shared_ptr<State> m_state;
};
