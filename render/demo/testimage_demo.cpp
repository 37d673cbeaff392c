// The image view in image mode: the test-image strip of a simulated camera, a run over all its
// test images marking each thumbnail OK or NG.
//   testimage_demo [camera index] [screenshot.png]
// With a screenshot path the window is grabbed once the run has ended and the program ends.

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "DemoDisplay.h"
#include "DemoFeed.h"
#include "QImageListView.h"
#include "QImageManagerWidget.h"
#include "YdListenManager.h"
#include "YdUtilDefine.h"

namespace {
std::atomic<bool> g_ended{false};
void OnMessage(const char* message, int, void*)
{
    if (QByteArray(message) == "TestImageEnd_OK")
        g_ended = true;
}
} // namespace

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    DemoFeed feed;
    QString shot;
    IYdDeviceControl* camera = feed.Start(args, &shot);
    if (camera == nullptr)
        return 1;
    QMainWindow window;
    feed.ShowView(&window, QStringLiteral("Test images"));

    // The title bar's mode switch does the same: the camera runs on its test images.
    YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, true);
    camera->RegisterResultCallback(&DemoFeed::OnResult, &feed);
    camera->RegisterMessageCallback(&OnMessage, nullptr);

    auto* poll = new QTimer(&app);
    bool started = false;
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        QImageManagerWidget* strip = feed.view->GetImageManager();
        if (!started && strip->ImageCount() > 0 && strip->ListView()->model()->rowCount() > 0) {
            started = true;
            YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
            camera->StartRunAll();
            return;
        }
        if (!started || !g_ended)
            return;
        poll->stop();
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
        if (shot.isEmpty())
            return;
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(shot);
            app.quit();
        });
    });
    poll->start(50);
    if (!shot.isEmpty())
        QTimer::singleShot(30000, &app, &QApplication::quit);
    const int rc = app.exec();
    camera->RegisterMessageCallback(nullptr, nullptr);
    feed.Logout(camera);
    return rc;
}
