#pragma once

#include <QtCore/QtGlobal>
#include <atomic>

#include "YdSimExport.h"

// Time of the simulated world: a monotonic clock in ms and the time scale that speeds up
// durations for tests (YDSIM_TIME_SCALE, default 1.0).
class YDSIM_EXPORT YdSimClock
{
public:
    static qint64 NowMs();
    static double TimeScale();
    static void SetTimeScale(double scale);
    // A duration of the real camera in ms, scaled; at least 1 ms.
    static qint64 Scaled(qint64 ms);
    // Sleeps for a scaled duration.
    static void SleepScaled(qint64 ms);
    static void SleepMs(qint64 ms);
};
