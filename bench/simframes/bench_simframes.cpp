// Frames produced per second by a simulated camera's engine (synthetic 1280 x 960 picture,
// JPEG, results of the loaded scheme, masks, delivery to a result callback), against the raw
// JPEG encode rate of the same pictures on the same machine.
//
//   bench_simframes [seconds per measurement, default 3]

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <atomic>
#include <cstdio>

#include "IYdDeviceControl.h"
#include "YdSimWorld.h"
#include "ops/YdSimFrameRenderer.h"
#include "ops/YdSimResultBuilder.h"
#include "YdSimCamera.h"

namespace {

std::atomic<qint64> g_delivered{0};

void OnResult(const FrameInfo*, const SOLUTION_RESULT*, const void*, void*) { ++g_delivered; }

// Raw encode: the same pictures, rendered beforehand, only JPEG-encoded.
double EncodeRate(double seconds, qint64* bytes)
{
    QVector<QImage> pictures;
    for (int i = 1; i <= 40; ++i)
        pictures.append(YdSimFrameRenderer::Render(i, 1280, 960));
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    *bytes = 0;
    while (t.elapsed() < qint64(seconds * 1000)) {
        *bytes += YdSimFrameRenderer::Encode(pictures.at(int(n % pictures.size()))).size();
        ++n;
    }
    return double(n) * 1000.0 / double(t.elapsed());
}

// The producer's work for one frame on one thread, without the engine and delivery.
double BuildRate(double seconds)
{
    YdSimResultBuilder::Input in;
    {
        auto cam = YdSimWorld::Instance().CameraByIndex(1);
        std::lock_guard<std::mutex> lock(cam->mutex);
        in.scheme = cam->loaded;
    }
    QElapsedTimer t;
    t.start();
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
    return double(n) * 1000.0 / double(t.elapsed());
}

// The camera's engine thread, as fast as it goes, delivering to a result callback.
double EngineRate(double seconds, qint64* delivered)
{
    YdSimWorld& world = YdSimWorld::Instance();
    IYdDeviceControl* c = world.CreateControl(1);
    char user[16] = "Admin";
    if (c == nullptr || !c->Login(user, "admin123", false)) {
        std::fprintf(stderr, "cannot log in to the simulated camera\n");
        return 0;
    }
    c->RegisterResultCallback(&OnResult, nullptr);
    world.SetFrameRate(QStringLiteral("SIM0000001"), 100000);
    // warm-up: mask and scaled-picture caches
    c->StartRun(true);
    QThread::msleep(500);
    DEVICE_RUNTIME_INFO before, after;
    c->GetRuntimeInfo(&before);
    const qint64 deliveredBefore = g_delivered.load();
    QElapsedTimer t;
    t.start();
    QThread::msleep(ulong(seconds * 1000));
    c->GetRuntimeInfo(&after);
    const qint64 ms = t.elapsed();
    *delivered = g_delivered.load() - deliveredBefore;
    c->StopRunMode();
    world.DestroyControl(c);
    return double(after.nTotalNum - before.nTotalNum) * 1000.0 / double(ms);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? qMax(0.5, QByteArray(argv[1]).toDouble()) : 3.0;

    qint64 bytes = 0;
    const double encode = EncodeRate(seconds, &bytes);
    const double build = BuildRate(seconds);
    qint64 delivered = 0;
    const double engine = EngineRate(seconds, &delivered);

    std::printf("simulated camera frames, 1280 x 960 JPEG, %.1f s per measurement, %d CPU threads\n", seconds,
                QThread::idealThreadCount());
    std::printf("  raw JPEG encode of the same pictures : %7.1f frames/s (%.0f KiB per frame)\n", encode,
                encode > 0 ? double(bytes) / (encode * seconds) / 1024.0 : 0.0);
    std::printf("  frame build (render+encode+results)  : %7.1f frames/s\n", build);
    std::printf("  engine, produced and counted         : %7.1f frames/s (%.1f/s reached the callback)\n", engine,
                double(delivered) / seconds);
    std::printf("  ratio engine / raw encode            : %7.2f\n", encode > 0 ? engine / encode : 0.0);
    YdSimWorld::Instance().Shutdown();
    return engine > 0 ? 0 : 1;
}
