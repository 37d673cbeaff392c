#include <QtTest>

#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QTcpServer>

#include <cstdio>

#include "ClientStartup.h"
#include "CommunicationSettingDlg.h"
#include "QLocalCfg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdWorkerStop.h"
#include "ZeFtpServerWidget.h"
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"

// The window's Exit, answered Yes right after the FTP service was switched on, as the client's
// program runs it (ClientStartup::Run with the ending's watch), in a process of its own: the
// orderly end (the camera's logout, the services' tear-down, the window and the FTP service gone)
// is over well within the ending's limit, and what the process does after it (the statics and
// libraries going, a sanitizer's leak check on a loaded machine) is never taken for an ending
// that does not answer: the process ends with status 0, not with the status of an end cut short.
namespace {

const char kChildVariable[] = "QXK_TEST_EXIT_CHILD";

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

QString LogPath()
{
    return ZRNInterface::userDataPath() + QStringLiteral("/Log/QX-Kavrin.log");
}

} // namespace

class tst_ExitInOrder : public QObject
{
    Q_OBJECT

private slots:
    void exitRightAfterFtpOn()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in the parent only");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("exitOfTheProgram"), QStringLiteral("-maxwarnings"), QStringLiteral("0")});
        QVERIFY(child.waitForStarted(30000));
        QVERIFY2(child.waitForFinished(240000), "the client's process did not end");
        const QByteArray output = child.readAll();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(QStringLiteral("status %1\n").arg(child.exitCode()) + output));
        QVERIFY2(output.contains("PASS   : tst_ExitInOrder::exitOfTheProgram()"), output.constData());
        QFile log(LogPath());
        QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("the end was cut short"));
    }

    // The child: the program's run, then an exit of the process that lasts longer than the limit.
    void exitOfTheProgram()
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in a process of its own");
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        const quint16 port = FreePort();
        bool ftpOn = false;
        bool exited = false;
        QElapsedTimer ending;
        // Once the main window is up and its login dialog was shown: a camera, the FTP service
        // switched on under Communication, then the window's close and "Exit now?" answered Yes.
        QTimer steps;
        steps.setInterval(50);
        QObject::connect(&steps, &QTimer::timeout, [&] {
            VextraClient* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* client = qobject_cast<VextraClient*>(top); client != nullptr && client->isVisible())
                    window = client;
            }
            if (window == nullptr || !TVNCustomTest::ExecLog().contains(QStringLiteral("YdLoginWindow")))
                return;
            steps.stop();
            QLocalCfg* cfg = QLocalCfg::GetInstance();
            cfg->SetFtpPort(port);
            cfg->SetFtpUserName(QStringLiteral("camera"));
            cfg->SetFtpPassword(QStringLiteral("pw-1234"));
            cfg->SetFtpOutputFolder(ZRNInterface::userDataPath() + QStringLiteral("/ftp-in"));
            cfg->SetFtpEnable(false);
            // Without a camera the window closes at once (no question): the checks below fail.
            if (!SimCameras::Login(1, QStringLiteral("Admin"))) {
                window->close();
                return;
            }
            window->OnSigLogin(1);
            TVNCustomTest::PushExecAnswer([&ftpOn](TVNCustomMainWindow* shown) {
                auto* dialog = qobject_cast<CommunicationSettingDlg*>(shown);
                auto* list = dialog != nullptr ? dialog->findChild<QListWidget*>(QStringLiteral("lstProtocols")) : nullptr;
                if (list == nullptr || list->count() == 0)
                    return 0;
                QTest::mouseClick(list->itemWidget(list->item(0))->findChild<TVNCustomCheckBox*>(), Qt::LeftButton);
                ftpOn = ZeFtpServerWidget::IsFtpServerRunning();
                return 0;
            });
            QTest::mouseClick(window->ToolButton(VextraClient::BtnCommunication), Qt::LeftButton);
            TVNCustomTest::PushMessageAnswer(1);
            exited = true;
            ending.start();
            window->close();
        });
        steps.start();

        const int code = ClientStartup::Run();
        const qint64 took = ending.isValid() ? ending.elapsed() : -1;
        QVERIFY2(exited, "the main window and its login dialog shown");
        QVERIFY2(ftpOn, "the FTP service switched on under Communication");
        QCOMPARE(code, 0);
        QVERIFY2(took < YdWorkerStop::kEndLimitMs / 2, qPrintable(QStringLiteral("the orderly end took %1 ms").arg(took)));
        // The FTP service went with the window: its port is free again.
        QTcpServer again;
        QVERIFY2(again.listen(QHostAddress::AnyIPv4, port), qPrintable(again.errorString()));
        again.close();
        // The process's own exit, slow past the ending's limit.
        QThread::msleep(YdWorkerStop::kEndLimitMs);
    }
};

QTEST_MAIN(tst_ExitInOrder)
#include "tst_exitinorder.moc"
