#pragma once

#include <functional>

class QObject;
class QThread;

// A dialog whose work runs on a worker thread stays until that work has ended, and nothing on the
// GUI thread waits for the worker.
// - The dialog marks the threads that run the user's work with MarkWork. Before it closes (its
//   close button, Esc, the window manager's close) it asks WorkRuns: while such a thread runs the
//   close is dropped, as the loading windows drop what reaches a window they hold, and the work's
//   own window is brought back where it was closed.
// - A dialog that goes all the same (the camera logged out, the client's end) hands its running
//   work to the application with HandOver before its children go: each thread is deleted once it
//   has ended, and the client's end waits for it within its own bound.
// GUI thread only.
class YdWorkHold
{
public:
    static void MarkWork(QThread* thread);
    static bool IsWork(const QThread* thread);
    // A marked thread among owner's descendants runs.
    static bool WorkRuns(const QObject* owner);
    // The running marked threads among owner's descendants become the application's children and
    // delete themselves at their end; the others stay where they are.
    static void HandOver(QObject* owner);
    // A worker that reads what its owner keeps (a list's store), for an owner that goes: a running
    // one is asked to end (it is no work of the user's), becomes the application's child, runs
    // afterEnd (deleting what it read) once it has ended and is deleted then. True when handed
    // over: the owner then deletes neither the thread nor what afterEnd takes care of.
    static bool HandOver(QThread* thread, std::function<void()> afterEnd);
};
