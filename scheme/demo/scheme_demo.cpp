// A look at the scheme grid and the name dialogs against a simulated camera.
//   scheme_demo [camera index] [--mode 1] [--dialog copy|naming|saveas|manager|confirm|autoswitch [--io]]
//               [--zh]
//               [--screenshot file.png]
// The grid is filled by a real refresh; its buttons work (delete asks and deletes on the camera,
// the other clicks are printed). With --screenshot the screen is saved once the window shows.
#include <QApplication>
#include <QGuiApplication>
#include <QResource>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>

#include "IYdDeviceControl.h"
#include "ConfirmSaveSchemeDlg.h"
#include "DemoDisplay.h"
#include "SchemeCopyWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeNamingWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeSaveAsWidget.h"
#include "SchemeSwitchCfgWidget.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMainWindow.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"

// Logs in to a simulated camera, shows the scheme grid filled by a real refresh thread, optionally
// opens one dialog picked by --dialog, then runs the event loop. Returns 1 when the plug-in is
// missing or the login fails; otherwise it returns the event loop's code.
int main(int argc, char* argv[])
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // Returns the word after a flag, or an empty string when the flag is absent, is the program
    // name (index 0) or is the last argument. For example, "--mode 1" gives "1", and a trailing
    // "--mode" gives "".
    auto option = [&args](const char* name) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    // The first argument is the camera index only when it is not a flag: "scheme_demo 3 --zh" uses
    // 3, and "scheme_demo --zh" uses 1. A non-numeric first word gives toInt's 0.
    const int index = args.size() > 1 && !args.at(1).startsWith("--") ? args.at(1).toInt() : 1;
    // An absent --mode yields an empty string, which toInt turns into 0.
    const int mode = option("--mode").toInt();
    const QString dialogKind = option("--dialog");
    const QString screenshot = option("--screenshot");
    const QString appDir = QCoreApplication::applicationDirPath();
    QResource::registerResource(appDir + QStringLiteral("/rcc/Wendal_Default.rcc"), QString());
    QResource::registerResource(appDir + QStringLiteral("/rcc/Client.rcc"), QString());
    QTranslator chinese;
    // The Chinese texts are installed only when --zh is given and the .qm file loads; otherwise
    // tr() keeps the source texts. The translator is a local of main, so it lives through
    // app.exec().
    if (args.contains(QStringLiteral("--zh")) && chinese.load(appDir + QStringLiteral("/translation/Client_zh_CN.qm")))
        app.installTranslator(&chinese);

    // Without the device-control plug-in no camera object can be created, so the demo stops before
    // any window is built.
    if (YdControlManager::Instance()->GetPlugin() == nullptr) {
        out << "The device-control plug-in was not found beside this program.\n";
        return 1;
    }
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    char user[16] = "Admin";
    char password[17] = "admin123";
    // A null camera means CreateDevice failed; the message then names the missing control object
    // instead of asking the camera for its last error.
    if (camera == nullptr || !camera->Login(user, password, false)) {
        out << "Camera " << index << " could not be logged in: "
            << (camera != nullptr ? camera->GetLastErrorText() : QStringLiteral("no control object")) << "\n";
        return 1;
    }
    // Makes this camera the current one, so the widgets built below with -1 (the current camera)
    // work on it.
    YdUtilInteface::SetCurrentCameraIndex(index);

    TVNCustomMainWindow window;
    window.cSetTitleText(QStringLiteral("Projects"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    // -1 binds the grid to the current camera set just above, and the mode comes from --mode (0
    // when absent).
    auto* list = new SchemeListWidget(-1, mode, body);
    layout->addWidget(list);
    window.cSetCentralWidget(body);

    // The refresh thread lists the camera's schemes and reports each change by signal. The grid
    // adds, updates, deletes or clears rows from them, and selects the current scheme when the
    // thread reports its end.
    SchemeListRefreshThread refresh(-1);
    // Creation and update both go to AddOrUpdateScheme, which takes the SCHEME_INFO carried in the
    // QVariant.
    auto add = [list](const QVariant& v) { list->AddOrUpdateScheme(v.value<SCHEME_INFO>()); };
    QObject::connect(&refresh, &SchemeListRefreshThread::SigCreateScheme, list, add);
    QObject::connect(&refresh, &SchemeListRefreshThread::SigUpdateScheme, list, add);
    QObject::connect(&refresh, &SchemeListRefreshThread::SigDelScheme, list, &SchemeListWidget::DeleteScheme);
    QObject::connect(&refresh, &SchemeListRefreshThread::SigClearSchemeList, list, &SchemeListWidget::ClearSchemeList);
    QObject::connect(&refresh, &SchemeListRefreshThread::SigClearAllScheme, list, &SchemeListWidget::ClearAllScheme);
    QObject::connect(&refresh, &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, list,
                     &SchemeListWidget::SetCurrentScheme);
    // Switch, edit and export only print what was asked; the demo carries none of them out.
    QObject::connect(list, &SchemeListWidget::SigSwitchScheme, [&out](const QString& n) { out << "Switch " << n << "\n" << Qt::flush; });
    QObject::connect(list, &SchemeListWidget::SigEditScheme, [&out](const QString& n, bool s) {
        out << "Edit " << n << (s ? " (switch first)" : "") << "\n" << Qt::flush;
    });
    QObject::connect(list, &SchemeListWidget::SigExportScheme, [&out](const QString& n) { out << "Export " << n << "\n" << Qt::flush; });
    // A copy click opens a SchemeCopyWidget parented to the window and gives it the names already
    // in the grid; the copy it asks for is only printed.
    QObject::connect(list, &SchemeListWidget::SigCopyScheme, [&](const QString& n) {
        auto* copy = new SchemeCopyWidget(&window);
        copy->SetSourceSchemeName(n);
        copy->SetSchemeNameList(list->GetSchemeNameList());
        QObject::connect(copy, &SchemeCopyWidget::SigCopyScheme, [&out](const QString& from, const QString& to) {
            out << "Copy " << from << " to " << to << "\n" << Qt::flush;
        });
        copy->show();
    });

    // With --screenshot, the screen is grabbed 800 ms after the refresh thread finishes, so the
    // grid has its rows. The application then quits, which ends exec().
    if (!screenshot.isEmpty()) {
        QObject::connect(&refresh, &QThread::finished, &app, [&] {
            QTimer::singleShot(800, [&] {
                // grabWindow(0) captures the whole primary screen, not just the demo window.
                const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
                out << (saved ? "Saved " : "Could not save ") << screenshot << "\n";
                app.quit();
            });
        });
    }
    window.show();
    // The refresh starts after show(), so the window exists when the first rows arrive.
    refresh.start();

    // Only the naming and save-as dialogs are owned here, and they are deleted after exec()
    // returns. Every other dialog is parented to the window and goes with it.
    std::unique_ptr<SchemeNameDialog> dialog;
    if (dialogKind == QLatin1String("copy")) {
        auto* copy = new SchemeCopyWidget(&window);
        copy->SetSourceSchemeName(QStringLiteral("Bottle_Cap"));
        copy->show();
    } else if (dialogKind == QLatin1String("naming") || dialogKind == QLatin1String("saveas")) {
        if (dialogKind == QLatin1String("naming"))
            dialog.reset(new SchemeNamingWidget(&window));
        else
            dialog.reset(new SchemeSaveAsWidget(&window));
        dialog->Init();
        dialog->GetNameEdit()->setText(QStringLiteral("Bottle_Cap_v2"));
        dialog->show();
    } else if (dialogKind == QLatin1String("manager")) {
        auto* manager = new SchemeManagerWidget(-1, mode, &window);
        manager->RefreshSchemeList();
        manager->show();
    } else if (dialogKind == QLatin1String("confirm")) {
        auto* confirm = new ConfirmSaveSchemeDlg(ConfirmSaveSchemeDlg::CONFIRM_SAVE_SWITCH, &window);
        confirm->show();
    } else if (dialogKind == QLatin1String("autoswitch")) {
        SCHEME_SWITCH_PARAMS params;
        // --io picks the DI switch instead of the communication string, so exactly one of the two
        // flags is set.
        params.bSwitchCommFlag = !args.contains(QStringLiteral("--io"));
        params.bSwitchDiFlag = !params.bSwitchCommFlag;
        params.strSwitchString = QStringLiteral("Go_A");
        params.strSwitchRetVal = QStringLiteral("Done");
        auto* settings = new SchemeSwitchCfgWidget(-1, QStringLiteral("Bottle_Cap"), params, &window);
        settings->show();
    }

    // After the loop, the owned dialog goes first, then the camera is logged out and removed from
    // the manager under the same index.
    const int result = app.exec();
    dialog.reset();
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(index);
    return result;
}
