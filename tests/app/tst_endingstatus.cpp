#include <QtTest>

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include "ClientStartup.h"
#include "IYdDeviceControl.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdMultiClient.h"
#include "YdWorkerStop.h"
#include "helpers/CameraRunState.h"
#include "helpers/SimCameras.h"

// The client ended as its program runs it (ClientStartup::Run with the ending's watch), in a
// process of its own, with real dialog loops: no window asks or waits for an answer while it ends
// (the monitor's close while its cells save pictures), so such an end is a clean one, status 0
// within the limit. An end that leaves work undone (a worker stuck in a camera's call, a camera
// that does not answer its logout) says so: status 3 and "the end was cut short" in the log; the
// cameras that answer are logged out all the same.
namespace {

const char kRowVariable[] = "QXK_TEST_ENDING_ROW";

// How the child ends the client, and what it does before.
struct Row
{
    QByteArray name;
    bool monitor = false;   // the monitor open (the main window hidden)
    bool saving = false;    // the camera's pictures being saved on this PC
    bool waitList = false;  // a project list refresh under way (the camera holds it for good)
    int signalNumber = 0;   // 0: the window's Exit, answered Yes
    bool twice = false;     // the signal passed on twice at once (as `script` passes a TERM on)
    bool wayOut = false;    // the main window's close button once the loading window has waited past its bound
    bool twoCameras = false; // camera 2 logged in as well
};

Row RowNamed(const QByteArray& name)
{
    Row row;
    row.name = name;
    row.monitor = name.startsWith("monitor");
    row.saving = name.contains("saving");
    row.waitList = name.startsWith("list");
    row.twice = name.contains("-twice");
    row.wayOut = name.endsWith("-wayout");
    row.twoCameras = name.startsWith("two-");
    row.signalNumber = name.endsWith("-term") ? SIGTERM : name.endsWith("-int") ? SIGINT : 0;
    return row;
}

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void Say(const char* what)
{
    std::printf("%s %lld\n", what, static_cast<long long>(Now()));
    std::fflush(stdout);
}

// The time in the child's line "<what> <ms since the epoch>"; -1 without it.
qint64 SaidAt(const QByteArray& output, const QByteArray& what)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(what + ' '))
            return line.mid(what.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class tst_EndingStatus : public QObject
{
    Q_OBJECT

private slots:
    void ends_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("hang");
        QTest::addColumn<int>("status");
        // The monitor's close would ask about the pictures being saved.
        QTest::newRow("TERM, the monitor open, its cells saving") << QByteArray("monitor-saving-term") << QString() << 0;
        QTest::newRow("Ctrl+C, the monitor open, its cells saving") << QByteArray("monitor-saving-int") << QString() << 0;
        QTest::newRow("TERM, the monitor open") << QByteArray("monitor-term") << QString() << 0;
        QTest::newRow("TERM, the main window saving") << QByteArray("main-saving-term") << QString() << 0;
        // One stop, passed on twice by the program the client runs in: still one clean end.
        QTest::newRow("TERM said twice at once, the monitor open") << QByteArray("monitor-twice-term") << QString() << 0;
        QTest::newRow("Ctrl+C said twice at once, the main window saving")
            << QByteArray("main-saving-twice-int") << QString() << 0;
        // The list's worker never ends: the cameras cannot be logged out.
        QTest::newRow("TERM, the project list never comes") << QByteArray("list-term") << QStringLiteral("GetSchemeList") << 3;
        QTest::newRow("Ctrl+C, the project list never comes") << QByteArray("list-int") << QStringLiteral("GetSchemeList") << 3;
        QTest::newRow("Exit, Yes, the project list never comes") << QByteArray("list-exit") << QStringLiteral("GetSchemeList") << 3;
        // The loading window holds every click until its bound (shortened here); then the close
        // button asks "Exit now?", and Yes ends the client within the limit.
        QTest::newRow("the close button past the bound, Yes, the project list never comes")
            << QByteArray("list-wayout") << QStringLiteral("GetSchemeList") << 3;
        // A camera that never answers its logout is left as it is, said; the other one is logged
        // out meanwhile.
        QTest::newRow("TERM, the camera never answers its Logout") << QByteArray("hold-term") << QStringLiteral("Logout") << 3;
        QTest::newRow("TERM, two cameras, the first never answers its Logout")
            << QByteArray("two-hold-term") << QStringLiteral("Logout@SIM0000001") << 3;
        QTest::newRow("Exit, Yes, two cameras, the first never answers its Logout")
            << QByteArray("two-hold-exit") << QStringLiteral("Logout@SIM0000001") << 3;
    }
    void ends()
    {
        if (qEnvironmentVariableIsSet(kRowVariable))
            QSKIP("runs in the parent only");
        QFETCH(QByteArray, row);
        QFETCH(QString, hang);
        QFETCH(int, status);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kRowVariable), QString::fromLatin1(row));
        env.insert(QStringLiteral("QXK_DATA_DIR"), data.path());
        if (!hang.isEmpty())
            env.insert(QStringLiteral("YDSIM_HANG"), hang);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("endOfTheProgram"), QStringLiteral("-maxwarnings"), QStringLiteral("0")});
        QVERIFY(child.waitForStarted(30000));
        QByteArray output;
        qint64 finishedAt = -1;
        for (QDeadlineTimer deadline(240000); !deadline.hasExpired() && child.state() != QProcess::NotRunning;) {
            if (child.waitForFinished(50))
                finishedAt = Now();
            output += child.readAll();
        }
        output += child.readAll();
        QVERIFY2(finishedAt > 0, "the client's process did not end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == status, qPrintable(QStringLiteral("status %1\n").arg(child.exitCode()) + output));
        // From the stop to the end of the client's run (its return, or the process's end).
        const qint64 ending = SaidAt(output, "ending");
        QVERIFY2(ending > 0, output.constData());
        const qint64 ended = SaidAt(output, "ended");
        const qint64 took = (ended > 0 ? ended : finishedAt) - ending;
        QVERIFY2(took <= YdWorkerStop::kEndLimitMs, qPrintable(QStringLiteral("the end took %1 ms").arg(took)));
        if (status == 0)
            QVERIFY2(output.contains("PASS   : tst_EndingStatus::endOfTheProgram()"), output.constData());
        QFile log(data.path() + QStringLiteral("/user/Log/QX-Kavrin.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        QVERIFY2(lines.contains("the end was cut short") == (status == ClientStartup::kCutShortStatus), lines.constData());
        // The camera that answers was logged out within the end, beside the one that does not.
        if (row.startsWith("two-"))
            QVERIFY2(SaidAt(output, "out") > 0 && SaidAt(output, "out") <= finishedAt, output.constData());
    }

    // The child: the program's run, the row's steps once its main window and login dialog were
    // up, and the end.
    void endOfTheProgram()
    {
        if (!qEnvironmentVariableIsSet(kRowVariable))
            QSKIP("runs in a process of its own");
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        const Row row = RowNamed(qgetenv(kRowVariable));
        QByteArray failed;
        bool loggedIn = false;
        bool ending = false;
        VextraClient* window = nullptr;
        QTimer steps;
        steps.setInterval(50);
        auto end = [&] {
            steps.stop();
            ending = true;
            // Real dialog loops from here on: a window that waited for an answer would wait.
            TVNCustomTest::Enable(false);
            Say("ending");
            if (row.signalNumber != 0) {
                ::raise(row.signalNumber);
                if (row.twice)
                    ::raise(row.signalNumber);
            } else {
                // "Exit now?" answered Yes (the box asks nothing once the end has begun).
                TVNCustomTest::Enable(true);
                TVNCustomTest::PushMessageAnswer(1);
                window->close();
                TVNCustomTest::Enable(false);
            }
        };
        // The way out: the close button clicked once the loading window has waited past its
        // bound, "Exit now?" answered Yes.
        if (row.wayOut)
            TVNCustomLoadingDialog::SetAnswerBoundMs(1000);
        QDeadlineTimer askedBy;
        auto wayOut = [&] {
            TVNCustomLoadingDialog* loading = TVNCustomLoadingDialog::instance(0);
            if (!ending) {
                if (loading == nullptr || !loading->IsPastBound())
                    return;
                ending = true;
                Say("ending");
                askedBy.setRemainingTime(20000);
                QTest::mouseClick(window->cTitleBar()->cCloseButton(), Qt::LeftButton);
                return;
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TVNCustomMessageBox*>(top);
                if (box != nullptr && box->isVisible() && box->cText() == QStringLiteral("Exit now?")) {
                    steps.stop();
                    box->cOKButton()->click();
                    return;
                }
            }
            if (askedBy.hasExpired()) {
                steps.stop();
                failed = "\"Exit now?\" after the close button";
                window->OnStopRequested();
            }
        };
        QObject::connect(&steps, &QTimer::timeout, [&] {
            if (window == nullptr) {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* client = qobject_cast<VextraClient*>(top); client != nullptr && client->isVisible())
                        window = client;
                }
                if (window == nullptr || !TVNCustomTest::ExecLog().contains(QStringLiteral("YdLoginWindow")))
                    window = nullptr;
                return;
            }
            YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
            if (!loggedIn) {
                loggedIn = true;
                // Real loops and a loading window that holds input, as in the running client.
                if (row.wayOut)
                    TVNCustomTest::Enable(false);
                if (!SimCameras::Login(1, QStringLiteral("Admin"))
                    || (row.twoCameras && !SimCameras::Login(2, QStringLiteral("Admin")))) {
                    failed = "the camera's login";
                    end();
                    return;
                }
                if (row.twoCameras)
                    window->OnSigLogin(2);
                window->OnSigLogin(1);
                if (row.monitor)
                    window->OnMultiCameraClicked();
                if (row.saving && !YdControlManager::Instance()->GetDevice(1)->CheckSavePath()) {
                    failed = "the pictures' saving started";
                    end();
                }
                return;
            }
            if (row.monitor && (window->MultiClient() == nullptr || !window->MultiClient()->isVisible()))
                return;
            if (row.saving && !plugin->IsSavingImage(-1))
                return;
            if (row.waitList && !TVNCustomLoadingDialog::isLoading(0))
                return;
            if (row.wayOut) {
                wayOut();
                return;
            }
            end();
        });
        steps.start();
        // Camera 2's Logout its last call while the end goes on: said with its time.
        QTimer firstOut;
        firstOut.setInterval(20);
        QObject::connect(&firstOut, &QTimer::timeout, [&] {
            if (!ending || !CameraRunState::CallsAfterLogout(QStringLiteral("SIM0000002")).isEmpty())
                return;
            firstOut.stop();
            Say("out");
        });
        if (row.twoCameras)
            firstOut.start();

        const int code = ClientStartup::Run();
        Say("ended");
        QVERIFY2(failed.isEmpty(), failed.constData());
        QVERIFY2(ending, "the main window and its login dialog shown");
        QCOMPARE(code, 0);
    }
};

QTEST_MAIN(tst_EndingStatus)
#include "tst_endingstatus.moc"
