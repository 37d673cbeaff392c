#pragma once

#include "SysPortExport.h"

#include <QObject>

class QSocketNotifier;

namespace SysPort {

// The signals by which a user stops a program from outside (INT from Ctrl+C in its terminal,
// TERM from kill or a session's end, HUP from a closed terminal or an ended desktop session)
// turned into a Qt signal on the GUI thread, so the program can end in order instead of dying
// where it stands. One instance for the process: Install makes it (a second call returns the same
// one); the handlers only write the signal's number into a pipe, which the event loop reads. The
// same stop said twice moments apart (see kRepeatMs) counts once.
//
// A stop signal that begins the end, an end cut short and a display gone are said on the terminal
// (SetLine), as the log cannot be seen from there.
//
// With EndWithin the ending is also watched from a thread of its own, so that it cannot last for
// good whatever the GUI thread is stuck in: from its beginning (the first stop signal, BeginEnd,
// or the display gone with WatchDisplay) the process ends within the limit, and a further stop
// signal ends it at once. Such an end cut short runs the last work on the GUI thread when that
// answers, and gives it its time; when the GUI thread does not answer, or the last work does not
// end in its time, the watching thread notes the end in the file given to NoteEndIn (unless the
// last work said with EndNoted that it has). Either way the process then ends with _exit: nothing
// of the half-ended program runs after it. EndDone, once the orderly end is over, leaves the process's tear-down to itself.
class SYSPORT_EXPORT StopSignals : public QObject
{
    Q_OBJECT

public:
    // The last work of an end cut short; GUI thread only.
    using LastWork = void (*)();
    // Time the GUI thread gets to take the last work over before the watching thread ends the
    // process without it.
    static constexpr int kGuiAnswerMs = 500;
    // Time the last work gets once the GUI thread has taken it over (it ends the process itself
    // when done); after it the watching thread ends the process.
    static constexpr int kLastWorkMs = 1200;
    // A stop signal that repeats the first of a burst (same signal, same sender: si_code and
    // si_pid) within this time from it is that stop passed on again, and dropped: a program that
    // passes a stop on repeats it within tens of milliseconds (`script` passes its TERM on twice,
    // 22 ms apart), a few times that on a loaded machine. Counted from the burst's first signal,
    // so that quick repeats never hold a second stop off for good. A Ctrl+C typed in a terminal
    // comes from the kernel, one per key press: each is a stop of its own.
    static constexpr int kRepeatMs = 300;

    // Lines the watch says on the terminal (standard error), each once: a stop signal began the
    // end (what a second one does), the end cut short (its time ran out, or a second stop), the
    // display gone.
    enum Line { kEnding, kTimeRanOut, kSecondStop, kDisplayGone, kLineCount };

    // First in main, before any thread: the stop signals are held (blocked) until ReleaseHeld, so
    // that one that comes while the program starts waits for its handling (Install, EndWithin)
    // instead of killing it on the spot by their default. Threads started meanwhile keep them
    // held: the thread that releases them takes them. A launcher may start the program with them
    // held already.
    static void Hold();
    // Once the handling is set (after EndWithin, where the ending is watched): a stop that came
    // meanwhile is taken now, as the ending's first.
    static void ReleaseHeld();
    static StopSignals* Install();
    // The launcher the program runs under passes each stop signal it receives on, queued with
    // what it received (StopSignalsRelay): such a signal from this process is judged as the
    // signal the launcher received, its sender and its time, as if it had come here.
    static void TakeRelayedFrom(qint64 processId);
    // The line's text (under 250 bytes, no newline); the first call for a line counts.
    static void SetLine(Line line, const QByteArray& text);
    // Says the line now, unless it was said before (any thread).
    static void Say(Line line);
    // Once the watch has decided to end the process: by a further stop signal (else its time ran
    // out).
    static bool CutShortBySecondStop();
    static StopSignals* Instance();

    // Turns the watch on (once, after Install; later calls change nothing): limitMs counts from
    // the ending's beginning, status is the process's exit status of an end cut short.
    static void EndWithin(int limitMs, int status, LastWork lastWork);
    // Before EndWithin: the watch also holds a connection of its own to the X display and takes
    // the display's loss for the ending's beginning, which the GUI thread may never see (stuck in
    // a call, it reads nothing from its own). The display is the one the application's windows
    // are on (-display), or DISPLAY's without a window system of X. False without a display.
    static bool WatchDisplay();
    // How the watching thread notes an end it cuts short without the GUI thread: the time stamp
    // and line (one line, under 256 bytes) appended to this file (the log) with plain system
    // calls. Its folder is trusted and opened now (OwnFile); the file is then opened without
    // waiting or following a link, only a regular file of the user's takes the line, and the
    // note gets a bounded time: no file there can hold the end. The first call counts.
    static void NoteEndIn(const QString& path, const QByteArray& line);
    // The program begins to end by other means (the window's Exit): the limit runs from now, and
    // a stop signal from now on ends it at once. Any thread; nothing without the watch.
    static void BeginEnd();
    // The display went away (the program learnt it itself): the limit runs from now, as with
    // BeginEnd, but nobody gave a stop, so the first stop signal after it is no second one.
    static void BeginEndDisplayGone();
    // The display went away, as the watch or BeginEndDisplayGone learnt it.
    static bool DisplayWentAway();
    // The orderly end is over (the program's own work is done, only the process's exit is left):
    // from now the watch does nothing, whatever the process's tear-down takes. When it has already
    // decided to end the process, this waits for that end and never returns.
    static void EndDone();
    // True once the watch has decided that the process ends now. A wait that holds the GUI
    // thread without running events looks at it and then calls EndNow.
    static bool EndNowDue();
    // GUI thread, once EndNowDue: the last work, then the end. Returns only without the watch or
    // before it decided.
    static void EndNow();
    // From the last work: it has noted the end in the log itself; the watch, ending the process
    // while that work still runs, does not note it again.
    static void EndNoted();

signals:
    // Each stop signal that arrived, in order, once an event loop runs.
    void SigStop(int signalNumber);

private:
    StopSignals();
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace SysPort
