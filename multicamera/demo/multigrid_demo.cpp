// A look at the monitoring grid over the simulated cameras: cameras 1, 2 and 3 logged in as
// Administrator, placed into a grid of the given division and running.
//
//   multigrid_demo [division 1|2|4|6|9, default 4] [--zh] [--screenshot file.png]
//
// With --screenshot the window is pictured after a few frames and the program ends.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include "DemoDisplay.h"
#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "YdControlManager.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdUtilInteface.h"

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    int division = 4;
    QString screenshot;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--screenshot") && i + 1 < args.size()) {
            screenshot = args.at(++i);
        } else if (args.at(i) == QLatin1String("--zh")) {
            // The translations are found relative to the application folder.
            QDir::setCurrent(QCoreApplication::applicationDirPath());
            TVNCustom::setLanguage(TVNCustom::LanguageChinese);
            YdUtilInteface::LoadTranslators();
        } else {
            division = args.at(i).toInt();
        }
    }
    YdControlManager::Instance()->LoadPlugin();
    YdUtilInteface::SetWindowDivision(division);
    YdUtilInteface::SetMultiCameraMode(1);
    QList<int> cameras;
    for (int index : {1, 2, 3}) {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(index);
        IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
        char user[16] = "Admin";
        char password[17] = "admin123";
        if (camera != nullptr && camera->Login(user, password, false))
            cameras << index;
    }
    if (cameras.isEmpty()) {
        qWarning("No simulated camera could be logged in.");
        return 1;
    }
    YdMultiRenderWidget grid;
    grid.setWindowTitle(QStringLiteral("Monitoring grid"));
    grid.resize(QGuiApplication::primaryScreen()->availableSize());
    grid.show();
    QMap<YdMultiRenderWidget::CeilIndex, int> layout;
    const QList<YdMultiRenderWidget::CeilIndex> cells = grid.ceilIndexs();
    for (int i = 0; i < cameras.size() && i < cells.size(); ++i)
        layout.insert(cells.at(i), cameras.at(i));
    grid.SetCellCameraMap(layout);
    for (int index : layout)
        static_cast<YdMultiOneRender*>(grid.FindRender(index))->StartRunOpt(false, false);

    if (!screenshot.isEmpty()) {
        QTimer::singleShot(2500, &grid, [&] {
            grid.grab().save(screenshot);
            app.quit();
        });
    }
    const int result = app.exec();
    grid.DetachAllRenders();
    for (int index : cameras) {
        if (IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(index)) {
            camera->StopRun();
            camera->Logout();
        }
        YdControlManager::Instance()->RemoveDevice(index);
    }
    return result;
}
