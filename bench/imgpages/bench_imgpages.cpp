// Page turns of the acquired-image list over 100,000 images of a simulated camera. Each turn runs
// the client's list as the page does (query, JSON parse, records, model reset, one thumbnail per
// image) and, for the same page, the camera's own answer alone (the list call and the image
// bytes of that page). Printed side by side; the client's cost is the difference.
// Target: the client's cost of one turn is at most 50 ms.
//
//   bench_imgpages [page turns, default 100] [images per page, default 20]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "IYdDeviceControl.h"
#include "ImgListView.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace {
enum { kStore = 100000 };

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The camera's answer to one page: the list and the bytes of its images.
bool CameraAnswer(IYdDeviceControl* c, const IMAGE_SEARCH_PARAMS& q, QByteArray* buffer)
{
    char* text = nullptr;
    quint32 len = 0;
    if (!c->GetImageListJson(&q, &text, &len))
        return false;
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray(text, int(len))).object().value("stImageParamList").toArray();
    for (const QJsonValue& v : list) {
        const QByteArray name = v.toObject().value("strImageName").toString().toUtf8();
        quint32 size = 0;
        if (!c->GetDeviceImg(name.constData(), buffer->data(), quint32(buffer->size()), &size) || size > quint32(buffer->size()))
            return false;
    }
    return !list.isEmpty();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int turns = argc > 1 ? qMax(10, atoi(argv[1])) : 100;
    const int pageSize = argc > 2 ? qBound(1, atoi(argv[2]), 100) : 20;

    YdControlManager* manager = YdControlManager::Instance();
    if (!manager->GetPlugin()) {
        std::fprintf(stderr, "the device-control plug-in is missing\n");
        return 1;
    }
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(1);
    IYdDeviceControl* c = manager->CreateDevice(&record);
    char user[16] = "Admin";
    if (!c || !c->Login(user, "admin123", false)) {
        std::fprintf(stderr, "cannot log in to the simulated camera\n");
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);
    YdSimWorld::Instance().SetAcquiredImageCap(QStringLiteral("SIM0000001"), kStore);
    YdSimWorld::Instance().SeedStores(QStringLiteral("SIM0000001"), kStore, 0, 0);
    const int pages = kStore / pageSize;

    ImgListView view(nullptr, 0, 2);
    view.resize(770, 394);
    view.show();
    QByteArray buffer(1 << 20, '\0');
    std::vector<double> client, camera;
    int shown = 0;
    for (int i = 0; i < turns; ++i) {
        IMAGE_SEARCH_PARAMS q;
        q.nPageNo = 1 + (i * 37) % pages;
        q.nPageSize = pageSize;

        QElapsedTimer t;
        t.start();
        if (!CameraAnswer(c, q, &buffer)) {
            std::fprintf(stderr, "the camera did not answer page %d\n", q.nPageNo);
            return 1;
        }
        const double cameraMs = t.nsecsElapsed() / 1e6;

        QEventLoop loop;
        bool ok = false;
        auto conn = QObject::connect(&view, &ImgListView::SigImgUpdateFinished, &loop, [&](bool suc, QString) {
            ok = suc;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        t.restart();
        view.SearchImg(&q);
        loop.exec();
        view.viewport()->repaint(); // the cells with their thumbnails
        const double turnMs = t.nsecsElapsed() / 1e6;
        QObject::disconnect(conn);
        if (!ok) {
            std::fprintf(stderr, "page %d did not arrive\n", q.nPageNo);
            return 1;
        }
        shown = view.GetImgCount();
        camera.push_back(cameraMs);
        client.push_back(turnMs);
    }
    const double cam = Median(camera), turn = Median(client);
    const double cost = qMax(0.0, turn - cam);
    std::printf("page turns over %d acquired images, %d per page (%d shown), %d turns (medians)\n", kStore, pageSize,
                shown, turns);
    std::printf("  camera answers the page (list + image bytes): %8.2f ms\n", cam);
    std::printf("  whole page turn through the client's list:    %8.2f ms\n", turn);
    std::printf("  client's cost (turn - camera):                %8.2f ms  (x%.2f of the camera)  target <= 50 ms: %s\n",
                cost, cam > 0 ? cost / cam : 0.0, cost <= 50.0 ? "met" : "MISSED");
    manager->RemoveDevice(1);
    return cost <= 50.0 ? 0 : 2;
}
