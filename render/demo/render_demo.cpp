// The image view over a simulated camera: frames with their results drawn, the mask overlay,
// title and status bars.
//   render_demo [camera index] [screenshot.png]
// With a screenshot path the window (and the saving dialogs, as <path>_progress.png and
// <path>_path.png) is grabbed after a few frames and the program ends.

#include <QApplication>
#include <QScreen>
#include <QMainWindow>
#include <QTimer>


#include "CSaveImageInfoDlg.h"
#include "CSaveImagePath.h"
#include "DemoDisplay.h"
#include "DemoFeed.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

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
    feed.ShowView(&window, QStringLiteral("Image view"));

    camera->RegisterResultCallback(&DemoFeed::OnResult, &feed);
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
    feed.Logout(camera);
    return rc;
}
