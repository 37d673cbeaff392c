// Frames produced per second by a simulated camera's engine (synthetic 1280 x 960 picture,
// JPEG, results of the loaded scheme, masks, delivery to a result callback), against the raw
// JPEG encode rate of the same pictures on the same machine. Each figure is also given as CPU
// time per frame of the thread that did the work: wall-clock rates of different threads are not
// comparable on a busy machine, their CPU times are.
//
//   bench_simframes [seconds per measurement, default 3]

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "IYdDeviceControl.h"
#include "YdSimWorld.h"
#include "ops/YdSimFrameRenderer.h"
#include "ops/YdSimResultBuilder.h"
#include "YdSimCamera.h"

namespace {

std::atomic<qint64> g_delivered{0};
std::atomic<qint64> g_callbackCpuNs{0};   // CPU time of the event thread at its latest callback

// CPU time the calling thread has used, ns.
qint64 ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void OnResult(const FrameInfo*, const SOLUTION_RESULT*, const void*, void*)
{
    ++g_delivered;
    g_callbackCpuNs = ThreadCpuNs();
}

// CPU time of a camera's engine thread, read by a task run there.
qint64 EngineCpuNs(YdSimCamera& cam)
{
    std::atomic<qint64> ns{-1};
    cam.Engine().Schedule(0, [&ns] { ns = ThreadCpuNs(); });
    while (ns.load() < 0)
        QThread::usleep(200);
    return ns.load();
}

struct Rate
{
    double perSecond = 0;
    double cpuMsPerFrame = 0;     // of the thread that did the work
};

// Raw encode: the same pictures, rendered beforehand, only JPEG-encoded.
Rate EncodeRate(double seconds, qint64* bytes)
{
    QVector<QImage> pictures;
    for (int i = 1; i <= 40; ++i)
        pictures.append(YdSimFrameRenderer::Render(i, 1280, 960));
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = ThreadCpuNs();
    qint64 n = 0;
    *bytes = 0;
    while (t.elapsed() < qint64(seconds * 1000)) {
        *bytes += YdSimFrameRenderer::Encode(pictures.at(int(n % pictures.size()))).size();
        ++n;
    }
    return Rate{double(n) * 1000.0 / double(t.elapsed()), double(ThreadCpuNs() - cpu0) / 1e6 / double(qMax<qint64>(1, n))};
}

// The producer's work for one frame on one thread, without the engine and delivery.
Rate BuildRate(double seconds)
{
    YdSimResultBuilder::Input in;
    {
        auto cam = YdSimWorld::Instance().CameraByIndex(1);
        std::lock_guard<std::mutex> lock(cam->mutex);
        in.scheme = cam->loaded;
    }
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = ThreadCpuNs();
    qint64 n = 0;
    while (t.elapsed() < qint64(seconds * 1000)) {
        ++n;
        in.frameNo = n;
        in.objects = YdSimFrameRenderer::Objects(n, 1280, 960);
        const QByteArray jpeg = YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(n, 1280, 960));
        const YdSimResultBuilder::Output out = YdSimResultBuilder::Build(in);
        for (const YdSimResultBuilder::Mask& m : out.masks)
            YdSimFrameRenderer::Mask(n, m.objectIndex, 1280, 960);
        Q_UNUSED(jpeg);
    }
    return Rate{double(n) * 1000.0 / double(t.elapsed()), double(ThreadCpuNs() - cpu0) / 1e6 / double(qMax<qint64>(1, n))};
}

// The camera's engine thread, as fast as it goes, delivering to a result callback.
Rate EngineRate(double seconds, qint64* delivered, double* callbackCpuMs)
{
    YdSimWorld& world = YdSimWorld::Instance();
    IYdDeviceControl* c = world.CreateControl(1);
    char user[16] = "Admin";
    if (c == nullptr || !c->Login(user, "admin123", false)) {
        std::fprintf(stderr, "cannot log in to the simulated camera\n");
        return Rate();
    }
    auto cam = world.CameraByIndex(1);
    c->RegisterResultCallback(&OnResult, nullptr);
    world.SetFrameRate(QStringLiteral("SIM0000001"), 100000);
    // warm-up: mask and scaled-picture caches
    c->StartRun(true);
    QThread::msleep(500);
    DEVICE_RUNTIME_INFO before, after;
    const qint64 engineCpu0 = EngineCpuNs(*cam);
    c->GetRuntimeInfo(&before);
    const qint64 deliveredBefore = g_delivered.load();
    const qint64 callbackCpu0 = g_callbackCpuNs.load();
    QElapsedTimer t;
    t.start();
    QThread::msleep(ulong(seconds * 1000));
    c->GetRuntimeInfo(&after);
    const qint64 ms = t.elapsed();
    const qint64 callbackCpu1 = g_callbackCpuNs.load();
    *delivered = g_delivered.load() - deliveredBefore;
    const qint64 engineCpu1 = EngineCpuNs(*cam);
    c->StopRunMode();
    world.DestroyControl(c);
    const qint64 produced = qMax<qint64>(1, after.nTotalNum - before.nTotalNum);
    *callbackCpuMs = double(callbackCpu1 - callbackCpu0) / 1e6 / double(qMax<qint64>(1, *delivered));
    return Rate{double(after.nTotalNum - before.nTotalNum) * 1000.0 / double(ms), double(engineCpu1 - engineCpu0) / 1e6 / double(produced)};
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? qMax(0.5, QByteArray(argv[1]).toDouble()) : 3.0;

    // The first control object of a process (the world is built then): the login worker waits on it.
    QElapsedTimer first;
    first.start();
    IYdDeviceControl* firstControl = YdSimWorld::Instance().CreateControl(1);
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    YdSimWorld::Instance().DestroyControl(firstControl);

    qint64 bytes = 0;
    const Rate encode = EncodeRate(seconds, &bytes);
    const Rate build = BuildRate(seconds);
    qint64 delivered = 0;
    double callbackCpuMs = 0;
    const Rate engine = EngineRate(seconds, &delivered, &callbackCpuMs);

    std::printf("simulated camera frames, 1280 x 960 JPEG, %.1f s per measurement, %d CPU threads\n", seconds,
                QThread::idealThreadCount());
    std::printf("                                          wall rate     CPU per frame (its thread)\n");
    std::printf("  raw JPEG encode of the same pictures : %7.1f frames/s  %7.2f ms (main) (%.0f KiB per frame)\n",
                encode.perSecond, encode.cpuMsPerFrame, encode.perSecond > 0 ? double(bytes) / (encode.perSecond * seconds) / 1024.0 : 0.0);
    std::printf("  frame build (render+encode+results)  : %7.1f frames/s  %7.2f ms (main)\n", build.perSecond, build.cpuMsPerFrame);
    std::printf("  engine, produced and counted         : %7.1f frames/s  %7.2f ms (engine)\n", engine.perSecond, engine.cpuMsPerFrame);
    std::printf("  delivery to the result callback      : %7.1f frames/s  %7.3f ms (event thread)\n", double(delivered) / seconds,
                callbackCpuMs);
    std::printf("  first control object of the process  : %7.2f ms (%.1f frame builds)\n", firstMs,
                build.cpuMsPerFrame > 0 ? firstMs / build.cpuMsPerFrame : 0.0);
    std::printf("  CPU ratio engine / raw encode        : %7.2f (wall-clock ratio %.2f)\n",
                encode.cpuMsPerFrame > 0 ? engine.cpuMsPerFrame / encode.cpuMsPerFrame : 0.0,
                encode.perSecond > 0 ? engine.perSecond / encode.perSecond : 0.0);
    YdSimWorld::Instance().Shutdown();
    return engine.perSecond > 0 ? 0 : 1;
}
