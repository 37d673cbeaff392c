#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <thread>

// The calls the client's (GUI) thread makes to one camera, each run on a thread of that camera's
// own and waited for within a bound, so a camera that stops answering holds the windows for the
// bound at most, never for good:
// - Run hands the work over and waits up to BoundMs(). Answered: the work has run, its results
//   may be read. Not answered: it runs on to its end on the camera's thread, and every Run after
//   it returns NotAnswered at once, without starting its work, until that call has come back (one
//   camera that does not answer costs one bound, not one per call).
// - The work owns what it touches (copies, shared state): after a bound it outlives the caller.
// - The thread starts with the first Run and goes with the object; one still in a camera call
//   then is left to end on its own (it touches only the work's own state). The client's end asks
//   it to end within the end's bound (YdWorkerStop); a Run after that runs its work in place.
// Client thread only, but for the work.
class YdBoundedCall
{
public:
    enum Outcome { Answered, NotAnswered, StillWaiting };

    explicit YdBoundedCall(const QString& key);
    ~YdBoundedCall();
    YdBoundedCall(const YdBoundedCall&) = delete;
    YdBoundedCall& operator=(const YdBoundedCall&) = delete;

    // StillWaiting: an earlier call is still in the camera past its bound; work was not started.
    Outcome Run(std::function<void()> work, const char* what);
    // An earlier call is still in the camera past its bound.
    bool Waiting() const;

    // Time the client's thread waits for one call.
    static int BoundMs();
    // Tests shorten it; 0 or less puts the default back.
    static void SetBoundMs(int ms);

private:
    struct State;
    static void Loop(std::shared_ptr<State> state);

    QString m_key;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    bool m_registered = false;
};
