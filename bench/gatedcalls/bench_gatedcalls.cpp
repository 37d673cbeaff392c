// What the bound of the client thread's camera calls costs: the same read (a feature's value from
// a logged-in simulated camera) made N times on the client's thread, where each call crosses to
// the camera's own thread and back, and N times on a worker, where it runs in place; calls per
// second of each and their ratio (client thread / worker). A page built at a login makes about
// 120 such calls.
//
//   bench_gatedcalls [calls, default 20000]

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <thread>

#include "BenchCamera.h"

namespace {

double CallsPerSecond(IYdDeviceControl* camera, int calls)
{
    IntValueInfo value;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < calls; ++i)
        camera->GetIntValue("OtScheduledTransTime", &value, true);
    return calls * 1e9 / double(qMax<qint64>(1, clock.nsecsElapsed()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? qMax(1, atoi(argv[1])) : 20000;
    IYdDeviceControl* camera = LoginBenchCamera(1);
    if (camera == nullptr)
        return 1;
    CallsPerSecond(camera, calls / 10); // warm both paths up
    double onWorker = 0;
    std::thread([&] { onWorker = CallsPerSecond(camera, calls / 10); }).join();

    const double onClient = CallsPerSecond(camera, calls);
    std::thread([&] { onWorker = CallsPerSecond(camera, calls); }).join();
    std::printf("client thread (bounded): %.0f calls/s (%.1f us each)\n", onClient, 1e6 / onClient);
    std::printf("worker (in place):       %.0f calls/s (%.1f us each)\n", onWorker, 1e6 / onWorker);
    std::printf("ratio client thread / worker: %.3f; a login's 120 calls cost %.1f ms more\n", onClient / onWorker,
                120.0 * (1e3 / onClient - 1e3 / onWorker));
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(1);
    return 0;
}
