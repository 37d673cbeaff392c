/*
 * Keeps the simulator's monotonic clock in milliseconds and one process-wide time scale. The scale
 * is read from YDSIM_TIME_SCALE on first use and can be changed later; Scaled and SleepScaled
 * apply it to real-camera durations.
 */
#include "YdSimClock.h"

#include <QtCore/QtGlobal>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
std::atomic<double>& ScaleRef()
{
    // The lambda runs once, on first use; a missing, non-numeric, zero or negative value gives
    // 1.0.
    static std::atomic<double> scale([] {
        const QByteArray env = qgetenv("YDSIM_TIME_SCALE");
        bool ok = false;
        const double v = env.toDouble(&ok);
        return ok && v > 0 ? v : 1.0;
    }());
    return scale;
}
}

qint64 YdSimClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double YdSimClock::TimeScale() { return ScaleRef().load(); }

void YdSimClock::SetTimeScale(double scale)
{
    // A zero or negative scale is ignored and the old one stays.
    if (scale > 0)
        ScaleRef().store(scale);
}

// Rounds to the nearest millisecond with a floor of 1: 100 ms at scale 0.01 gives 1.5, which
// becomes 1; 0 ms also gives 1.
qint64 YdSimClock::Scaled(qint64 ms) { return qMax<qint64>(1, qint64(double(ms) * TimeScale() + 0.5)); }

void YdSimClock::SleepScaled(qint64 ms) { SleepMs(Scaled(ms)); }

void YdSimClock::SleepMs(qint64 ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
