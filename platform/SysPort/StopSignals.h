#pragma once

#include "SysPortExport.h"

#include <QObject>

class QSocketNotifier;

namespace SysPort {

// The signals by which a user stops a program from outside (INT from Ctrl+C in its terminal,
// TERM from kill or a session's end) turned into a Qt signal on the GUI thread, so the program
// can end in order instead of dying where it stands. One instance for the process: Install
// makes it (a second call returns the same one); the handlers only write the signal's number
// into a pipe, which the event loop reads.
//
// With EndWithin the ending is also watched from a thread of its own, so that it cannot last for
// good whatever the GUI thread is stuck in: from its beginning (the first INT or TERM, or
// BeginEnd) the process ends within the limit, and a further INT or TERM ends it at once. Either
// way the last work runs first (writing what can still be written), then the process ends with
// _exit: nothing of the half-ended program runs after it.
class SYSPORT_EXPORT StopSignals : public QObject
{
    Q_OBJECT

public:
    // onGuiThread: true when the GUI thread runs it (it answered in time), false when the
    // watching thread does because the GUI thread is stuck (only thread-safe work then).
    using LastWork = void (*)(bool onGuiThread);
    // Time the GUI thread gets to take the last work over before the watching thread does it.
    static constexpr int kGuiAnswerMs = 500;

    static StopSignals* Install();
    static StopSignals* Instance();

    // Turns the watch on (once, after Install; later calls change nothing): limitMs counts from
    // the ending's beginning, status is the process's exit status of such an end.
    static void EndWithin(int limitMs, int status, LastWork lastWork);
    // The program begins to end by other means (the window's Exit): the limit runs from now, and
    // an INT or TERM from now on ends it at once. Any thread; nothing without the watch.
    static void BeginEnd();
    // True once the watch has decided that the process ends now. A wait that holds the GUI
    // thread without running events looks at it and then calls EndNow.
    static bool EndNowDue();
    // GUI thread, once EndNowDue: the last work, then the end. Returns only without the watch or
    // before it decided.
    static void EndNow();

signals:
    // Each INT or TERM that arrived, in order, once an event loop runs.
    void SigStop(int signalNumber);

private:
    StopSignals();
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace SysPort
