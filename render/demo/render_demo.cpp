// The image view over a simulated camera: frames with their results drawn, the mask overlay,
// title and status bars.
//   render_demo [camera index] [screenshot.png]
// With a screenshot path the window (and the saving dialogs, as <path>_progress.png and
// <path>_path.png) is grabbed after a few frames and the program ends.

#include <QApplication>
#include <QScreen>
#include <QMainWindow>
#include <QTimer>

#include <atomic>

#include "CSaveImageInfoDlg.h"
#include "CSaveImagePath.h"
#include "IYdDeviceControl.h"
#include "ResultFrame.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace {

struct Feed
{
    YfRenderWidget* view = nullptr;
    int camera = 1;
    std::atomic<int> frames{0};
};

// Plug-in callback thread: decode once, build the mask, hand the frame to the GUI thread.
void OnResult(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* mask, void* user)
{
    auto* feed = static_cast<Feed*>(user);
    ResultFrame f;
    if (!f.FromCallback(feed->camera, frame, result, mask))
        return;
    QMetaObject::invokeMethod(
        feed->view, [feed, f] { feed->view->UpdateImage(f.image, f.mask, f.result); }, Qt::QueuedConnection);
    ++feed->frames;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    Feed feed;
    feed.camera = args.size() > 1 ? args.at(1).toInt() : 1;
    const QString shot = args.size() > 2 ? args.at(2) : QString();

    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(feed.camera);
    YdControlManager::Instance()->LoadPlugin();
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    char user[16] = "Admin";
    char password[17] = "admin123";
    if (camera == nullptr || !camera->Login(user, password, false)) {
        qWarning("The simulated camera %d could not be logged in (%s).", feed.camera,
                 camera ? qPrintable(camera->GetLastErrorText()) : "no device-control plug-in");
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(feed.camera);
    YdUtilInteface::SetViewState(0);
    YdUtilInteface::SetCurrentModuleID(-2);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Image view"));
    feed.view = new YfRenderWidget(0, &window, false);
    window.setCentralWidget(feed.view);
    window.resize(QGuiApplication::primaryScreen()->availableSize() * 0.85);
    window.show();

    camera->RegisterResultCallback(&OnResult, &feed);
    camera->StartRun(true);

    if (!shot.isEmpty()) {
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&] {
            if (feed.frames < 5)
                return;
            poll->stop();
            QTimer::singleShot(300, &app, [&] {
                window.grab().save(shot);
                // The saving dialogs beside it.
                CSaveImageInfoDlg progress(feed.camera, &window);
                progress.show();
                progress.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("_progress.png")));
                CSaveImagePath path(&window);
                path.show();
                path.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("_path.png")));
                app.quit();
            });
        });
        poll->start(50);
        QTimer::singleShot(20000, &app, &QApplication::quit);
    }
    const int rc = app.exec();
    camera->StopRun();
    camera->RegisterResultCallback(nullptr, nullptr);
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(feed.camera);
    return rc;
}
