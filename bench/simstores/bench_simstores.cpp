// Page turns over long stores of a simulated camera: 100 of 100,000 acquired images, test images
// and camera-log records, through the control object as a page worker asks for them, against
// building the JSON of a page of the same size alone (the least any answer costs).
//
//   bench_simstores [page turns per measurement, default 200]

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <cstdio>
#include <functional>

#include "IYdDeviceControl.h"
#include "YdSimWorld.h"
#include "ops/YdSimCameraStore.h"
#include "ops/YdSimImageList.h"

namespace {

enum { kStore = 100000, kPage = 100 };

// Mean ms per call over n calls, each asking for another page.
double MeanMs(int n, const std::function<bool(int)>& call)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        if (!call(i)) {
            std::fprintf(stderr, "a page call failed\n");
            return -1;
        }
    return double(t.nsecsElapsed()) / 1e6 / n;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int turns = argc > 1 ? qMax(10, QByteArray(argv[1]).toInt()) : 200;
    YdSimWorld& world = YdSimWorld::Instance();
    IYdDeviceControl* c = world.CreateControl(1);
    char user[16] = "Admin";
    if (c == nullptr || !c->Login(user, "admin123", false)) {
        std::fprintf(stderr, "cannot log in to the simulated camera\n");
        return 1;
    }
    QElapsedTimer seedTime;
    seedTime.start();
    world.SeedStores(QStringLiteral("SIM0000001"), kStore, kStore, kStore);
    const qint64 seedMs = seedTime.elapsed();
    const int pages = kStore / kPage;

    // baseline: the JSON of one page of entries, nothing looked up
    QVector<YdSimImageList::Entry> entries(kPage);
    for (int i = 0; i < kPage; ++i) {
        entries[i].index = i + 1;
        entries[i].name = QStringLiteral("img_SIM0000001_seeded_%1.jpg").arg(i + 1);
        entries[i].date = QDateTime::currentDateTime();
        entries[i].runStatus = QStringLiteral("0");
    }
    const double baseline = MeanMs(turns, [&](int) { return !YdSimImageList::Json(kStore, entries).isEmpty(); });

    char* text = nullptr;
    quint32 len = 0;
    const double acquired = MeanMs(turns, [&](int i) {
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = 1 + (i * 37) % pages;
        q.nPageSize = kPage;
        return c->GetImageListJson(&q, &text, &len);
    });
    const double tests = MeanMs(turns, [&](int i) {
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = 1 + (i * 37) % pages;
        q.nPageSize = kPage;
        return c->QueryTestImageListJson(&q, &text, &len);
    });
    const double logs = MeanMs(turns, [&](int i) {
        LOG_SEARCH_PARAMS q;
        q.nPageNo = 1 + (i * 37) % pages;
        q.nPageSize = kPage;
        q.nLogType = 3;
        return c->GetDeviceLogJson(&q, &text, &len);
    });
    const double ngOnly = MeanMs(turns, [&](int i) {
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = 1 + (i * 37) % (pages / 2);
        q.nPageSize = kPage;
        q.nResultType = 2;
        q.dtStart = QDateTime::currentDateTime().addDays(-1);
        return c->GetImageListJson(&q, &text, &len);
    });

    std::printf("simulated camera stores: pages of %d out of %d, %d page turns each (seeding took %lld ms)\n", kPage, kStore,
                turns, seedMs);
    std::printf("  baseline, JSON of one page alone      : %8.3f ms\n", baseline);
    auto row = [&](const char* what, double ms) {
        std::printf("  %-38s: %8.3f ms  (%.1f x baseline)\n", what, ms, baseline > 0 ? ms / baseline : 0.0);
    };
    row("acquired images", acquired);
    row("acquired images, NG of the last day", ngOnly);
    row("test images", tests);
    row("camera log", logs);
    world.DestroyControl(c);
    world.Shutdown();
    return 0;
}
