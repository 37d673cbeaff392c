// Logs in to a simulated camera as the client does and opens the communication dialog over it.
//   communication_demo [camera index] [--zh] [--row n] [--ftp] [--screenshot file.png]
// --ftp switches the FTP service on (upload with curl -T file ftp://127.0.0.1:<port>/ --user
// <user>:<password>, the values of the dialog's FTP page); --screenshot saves the screen once the
// dialog shows and ends the program. Run it with QXK_DATA_DIR pointing to a scratch folder to
// keep the demo's settings apart from your own.

#include <QtCore/QDir>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>

#include "CommunicationSettingDlg.h"
#include "DemoArguments.h"
#include "DemoCamera.h"
#include "DemoDisplay.h"
#include "FtpServer.h"
#include "IYdDeviceControl.h"
#include "QLocalCfg.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "ZeFtpServerWidget.h"

int main(int argc, char** argv)
{
    DemoDisplay::Ensure(argc, argv);
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    DemoArguments args(app.arguments());
    const QString screenshot = args.Take(QStringLiteral("--screenshot"));
    const QString row = args.Take(QStringLiteral("--row"));
    const bool chinese = args.TakeSwitch(QStringLiteral("--zh"));
    const bool ftp = args.TakeSwitch(QStringLiteral("--ftp"));
    const int index = args.Index(2);

    ZRNInterface::setLanguage(chinese ? QStringLiteral("CH") : QStringLiteral("ENG"));
    if (chinese) {
        YdUtilInteface::LoadTranslators();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); // the parameter pages' labels
    }
    if (QLocalCfg::GetInstance() == nullptr) {
        out << "The settings could not be loaded.\n";
        return 1;
    }

    IYdDeviceControl* camera = LoginDemoCamera(index, out);
    if (camera == nullptr)
        return 1;

    int result = 0;
    {
        CommunicationSettingDlg dialog;
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstProtocols"));
        if (ftp && list != nullptr) {
            if (auto* box = list->itemWidget(list->item(0))->findChild<QCheckBox*>())
                box->setChecked(true);
            if (FtpServer* server = ZeFtpServerWidget::CurrentServer())
                out << "FTP service on port " << server->serverPort() << ", saving into "
                    << QLocalCfg::GetInstance()->GetFtpOutputFolder() << "\n";
            else
                out << "The FTP service did not start.\n";
            out.flush();
        }
        if (!row.isEmpty() && list != nullptr)
            list->setCurrentRow(row.toInt());
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(800, &app, [&] {
                QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
                app.quit();
            });
        }
        QObject::connect(&dialog, &QObject::destroyed, &app, &QApplication::quit);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(qApp, &QApplication::lastWindowClosed, &app, &QApplication::quit);
        result = app.exec();
    }
    ZeFtpServerWidget::StopFtpServer();
    LogoutDemoCamera(camera, index);
    return result;
}
