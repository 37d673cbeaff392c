// Logs in to a simulated camera as the client does and opens the camera settings dialog over it.
//   camera_settings_demo [camera index] [--zh] [--page 0|1|2] [--ntp]
//                        [--dialog password|recover|firmware|progress] [--screenshot file.png]
// --dialog opens one of the dialogs of "More Settings" over it; --screenshot saves the screen once
// the windows show and ends the program.

#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include "CameraSettings.h"
#include "DemoArguments.h"
#include "DemoCamera.h"
#include "DemoDisplay.h"
#include "IYdDeviceControl.h"
#include "ModifyPassword.h"
#include "RecoverWidget.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "ZRNFirmwareUpdateProgressDialog.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "ZRNInterface.h"

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    DemoArguments args(app.arguments());
    // Options are taken out before Index reads the camera index, so an option's value is not
    // mistaken for it. For "demo --page 2 3" the list left is the program name and "3", giving
    // camera 3; with no positional argument the index is 1.
    const QString screenshot = args.Take(QStringLiteral("--screenshot"));
    const QString page = args.Take(QStringLiteral("--page"));
    const QString sub = args.Take(QStringLiteral("--dialog"));
    const bool chinese = args.TakeSwitch(QStringLiteral("--zh"));
    const bool ntp = args.TakeSwitch(QStringLiteral("--ntp"));
    const int index = args.Index(1);

    ZRNInterface::setLanguage(chinese ? QStringLiteral("CH") : QStringLiteral("ENG"));
    if (chinese)
        YdUtilInteface::LoadTranslators();

    IYdDeviceControl* camera = LoginDemoCamera(index, out);
    if (camera == nullptr)
        return 1;

    int result = 0;
    {
        // The dialog lives in this block, so it and every dialog parented to it are destroyed
        // before the camera is logged out below.
        CameraSettings dialog(nullptr);
        dialog.show();
        // The row is selected, then itemClicked is emitted by hand, the same signal a user's click
        // gives. A non-numeric --page gives row 0.
        if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstNavigation")); list != nullptr && !page.isEmpty()) {
            list->setCurrentRow(page.toInt());
            emit list->itemClicked(list->currentItem());
        }
        if (ntp) {
            // click() emits the same signals as a user's click, so the dialog reacts as it would
            // to the user.
            if (auto* radio = dialog.findChild<QRadioButton*>(QStringLiteral("rdoNtp")))
                radio->click();
        }
        QWidget* extra = nullptr;
        if (sub == QLatin1String("password"))
            extra = new ModifyPassword(&dialog);
        else if (sub == QLatin1String("recover"))
            extra = new RecoverWidget(&dialog);
        else if (sub == QLatin1String("firmware"))
            extra = new ZRNFirmwareUpdateWidget(&dialog);
        else if (sub == QLatin1String("progress")) {
            // Shown at 55 percent with no update running, so the window can be seen as it looks
            // during an update.
            auto* progress = new ZRNFirmwareUpdateProgressDialog(&dialog);
            progress->OnUpdateProgress(55);
            extra = progress;
        }
        if (extra != nullptr)
            extra->show();
        if (!screenshot.isEmpty()) {
            // After 1.5 s the whole primary screen is saved and the loop ends, so exec returns and
            // the cleanup below still runs.
            QTimer::singleShot(1500, &app, [&] {
                QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
                app.quit();
            });
        }
        QObject::connect(qApp, &QApplication::lastWindowClosed, &app, &QApplication::quit);
        result = app.exec();
    }
    // The camera is logged out only after exec has returned and the dialogs are gone.
    LogoutDemoCamera(camera, index);
    return result;
}
