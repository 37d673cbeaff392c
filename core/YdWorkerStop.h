#pragma once

#include <climits>
#include <functional>

class QThread;

// The client's worker threads end before the cameras and services they use go away. Workers are
// the QThreads among the children of the application object and of the top-level widgets (found
// when asked, nothing to register) and the plain threads their owners add here. Stop asks them to
// end (QThread::requestInterruption, which the polling workers look at between their steps, or
// the added ask) and waits for them, all within one time limit: a worker stuck in a camera call
// must not keep the client from ending. GUI thread only.
class YdWorkerStop
{
public:
    // Time an ending client takes in all, whatever still runs then.
    static constexpr int kEndLimitMs = 10000;
    // Its share for waiting on workers: the rest is for the logouts, the tear-down and the last
    // writes. One share per ending, however many waits it makes.
    static constexpr int kWaitLimitMs = 7000;

    // A worker that is no QThread: ask makes it end soon (it is not waited for there), running
    // tells whether it still runs. One entry per owner; Remove before the owner goes.
    static void Add(const void* owner, std::function<void()> ask, std::function<bool()> running);
    static void Remove(const void* owner);

    // The client's end begins (a stop, "Exit now?", the display lost): from the first call on,
    // what is left of the end's wait share (kWaitLimitMs) counts down for every wait of the end.
    // Any later call changes nothing.
    static void BeginEnd();
    // The end has begun (BeginEnd).
    static bool Ending();
    // The window that ended goes: what comes after it (another window, in a test) is no end.
    static void EndOver();
    // Milliseconds left of the end's wait share; 0 once it ran out (kWaitLimitMs before the end).
    static int EndLeftMs();

    // Asks every worker to end and waits up to limitMs in all; true when none runs any more. The
    // wait ends the process at once when the stop signals' watch says so (a second INT or TERM).
    static bool Stop(int limitMs);
    // QThread::wait for an owner that must see its worker end (a destructor, a restart): the same
    // wait, but one that an ending cut short (a second INT or TERM, its time limit run out) ends
    // with the process, the last work done, instead of holding the GUI thread for good.
    static bool WaitFor(QThread& thread, unsigned long timeoutMs = ULONG_MAX);
    // The wait of a worker's destructor (its members go with it). Its thread has ended: an owner
    // that goes hands a running worker over (YdWorkHold) instead of deleting it. One still running
    // here outside the client's end (whose bound holds for the wait) is an owner that went
    // without that: said in the log, counted (UnhandedWaits) and waited for all the same.
    static void WaitInDestructor(QThread& thread, const char* worker);
    // Destructors reached on a running worker outside the client's end, since the start.
    static int UnhandedWaits();
    // Workers running now (the QThreads found and the added workers).
    static int Running();
};
