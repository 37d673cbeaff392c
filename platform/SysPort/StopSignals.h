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
class SYSPORT_EXPORT StopSignals : public QObject
{
    Q_OBJECT

public:
    static StopSignals* Install();
    static StopSignals* Instance();

signals:
    // Each INT or TERM that arrived, in order, once an event loop runs.
    void SigStop(int signalNumber);

private:
    StopSignals();
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace SysPort
