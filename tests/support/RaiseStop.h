#pragma once

// A stop signal raised in the test's own process as a new stop. The stop signals take the same
// signal from the same sender within StopSignals::kRepeatMs of the last one for that stop passed
// on again, and every row of a test program raises from the same process: a row that follows
// another one quickly would otherwise have its stop dropped as a repeat.

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <csignal>

#include "StopSignals.h"

namespace TestStop {

inline void Raise(int signalNumber)
{
    static QElapsedTimer last;
    static int lastNumber = 0;
    if (last.isValid() && lastNumber == signalNumber) {
        const qint64 left = SysPort::StopSignals::kRepeatMs + 50 - last.elapsed();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(left));
    }
    ::raise(signalNumber);
    lastNumber = signalNumber;
    last.start();
}

} // namespace TestStop
