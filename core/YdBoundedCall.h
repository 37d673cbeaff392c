#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The calls the client's (GUI) thread makes to one camera, each run on a thread of that camera's
// own, in the order they were made, so that the windows go on painting while the camera works:
// - Run hands the work over and waits for it blocking for a short grace (a camera answers in
//   milliseconds). Not back by then, the wait goes on in an event loop of its own under the
//   waiting window (YdCameraWait), with no cut-off: the caller gets the camera's own answer,
//   whenever it comes.
// - Handlers that run meanwhile may call this camera again. A read is then not made (it fails at
//   once, so that a poll skips its tick instead of piling waits up); anything else is queued
//   behind the call and waited for the same way, nested, up to kMaxDepth waits on the stack.
// - The client's end lets every wait go (the call runs on to its end on the camera's thread) and
//   bounds what it still asks by the end's deadline (YdWorkerStop).
// - The work owns what it touches (copies, shared state): let go, it outlives the caller.
// - The thread starts with the first Run and goes with the object; one still in a camera call
//   then is left to end on its own (it touches only the work's own state).
// Client thread only, but for the work.
class YdBoundedCall
{
public:
    enum Outcome {
        Answered,   // the work ran; its results may be read
        NotAnswered, // handed over, but the wait was let go: it runs on on the camera's thread
        NotMade,    // not started: a read behind a call that has not come back
        Refused     // not started: too many waits on the stack already
    };
    static constexpr int kMaxDepth = 8;

    explicit YdBoundedCall(const QString& key);
    ~YdBoundedCall();
    YdBoundedCall(const YdBoundedCall&) = delete;
    YdBoundedCall& operator=(const YdBoundedCall&) = delete;

    // `read`: the call changes nothing on the camera. `what` names it, a text of static lifetime.
    Outcome Run(std::function<void()> work, const char* what, bool read);
    // A call handed over has not come back.
    bool Waiting() const;

    // Time the client's thread waits blocking before it waits under the waiting window.
    static int GraceMs();
    // Tests change it; 0 or less puts the default back.
    static void SetGraceMs(int ms);

private:
    struct State;
    static void Loop(std::shared_ptr<State> state);
    void Start();
    Outcome WaitEnding(std::unique_lock<std::mutex>& lock, quint64 seq);
    Outcome WaitLooping(std::unique_lock<std::mutex>& lock, quint64 seq);

    QString m_key;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    bool m_registered = false;
};
