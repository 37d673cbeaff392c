// Firmware upgrade against the simulated cameras: the worker's progress and endings, and the
// dialog's flow from the package to the logout.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QProgressBar>

#include <mutex>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "MessageRecorder.h"
#include "SchemeSimFixture.h"
#include "SimulatedCameraCase.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTest.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNFirmwareUpdateProgressDialog.h"
#include "ZRNFirmwareUpdateThread.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "ZRNInterface.h"

namespace {

struct Info
{
    QString message, detail;
    bool failed = false;
};

// Everything one run of the worker reported; written on the worker thread under the mutex.
struct RunLog
{
    QList<int> progress;
    QList<Info> infos;
    int ends = 0;
    std::mutex mutex;
};

void Follow(ZRNFirmwareUpdateThread* worker, RunLog* log)
{
    QObject::connect(worker, &ZRNFirmwareUpdateThread::SigUpdateProgress, worker,
                     [log](int p) {
                         std::lock_guard<std::mutex> lock(log->mutex);
                         log->progress.append(p);
                     }, Qt::DirectConnection);
    QObject::connect(worker, &ZRNFirmwareUpdateThread::SigUpdateInfo, worker,
                     [log](const QString& m, const QString& d, bool f) {
                         std::lock_guard<std::mutex> lock(log->mutex);
                         log->infos.append({m, d, f});
                     },
                     Qt::DirectConnection);
    QObject::connect(worker, &ZRNFirmwareUpdateThread::SigEndUpdate, worker, [log] {
                         std::lock_guard<std::mutex> lock(log->mutex);
                         ++log->ends;
                     },
                     Qt::DirectConnection);
}

// Waits for the worker's end; taking the log's lock then orders its reports before the checks.
bool Finished(ZRNFirmwareUpdateThread& worker, RunLog& log, unsigned long timeoutMs)
{
    const bool ended = worker.wait(timeoutMs);
    std::lock_guard<std::mutex> lock(log.mutex);
    return ended;
}

QString Package(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

const QByteArray kGoodPackage("YDSIMFW:SIM-C100:V1.3.0 build241001\nbody");

// What the simulated camera runs and whether it is on the network, read under its lock.
QString Firmware(const std::shared_ptr<YdSimCamera>& cam)
{
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->firmware;
}
bool Online(const std::shared_ptr<YdSimCamera>& cam)
{
    std::lock_guard<std::mutex> lock(cam->mutex);
    return cam->online;
}

} // namespace

class tst_ZRNFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatedCameras())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { QVERIFY(SchemeSimFixture::FreshCamera()); }
    void cleanupTestCase() { SchemeSimFixture::ResetWorld(); }

    // The camera's "UpgradeTime" is the stall limit; without a camera the default stays.
    void stallLimitFromTheCamera()
    {
        ZRNFirmwareUpdateThread withCamera;
        QCOMPARE(withCamera.StallLimit(), 200);
        SchemeSimFixture::LogoutAll();
        YdUtilInteface::SetCurrentCameraIndex(-1);
        ZRNFirmwareUpdateThread without;
        QCOMPARE(without.StallLimit(), ZRNFirmwareUpdateThread::kDefaultStallLimit);
    }

    // A package for this model: 5, 10, rising percentages up to 100, then the success text.
    void upgradeReachesTheEnd()
    {
        QTemporaryDir dir;
        ZRNFirmwareUpdateThread worker;
        RunLog log;
        Follow(&worker, &log);
        worker.SetPackagePath(Package(dir, kGoodPackage));
        worker.start();
        QVERIFY(Finished(worker, log, 20000));
        QCOMPARE(log.ends, 1);
        QCOMPARE(log.infos.size(), 1);
        QCOMPARE(log.infos.first().message, QStringLiteral("Update firmware success! Please login again."));
        QVERIFY(!log.infos.first().failed);
        QCOMPARE(log.progress.mid(0, 2), (QList<int>{5, 10}));
        QCOMPARE(log.progress.last(), 100);
        QVERIFY(std::is_sorted(log.progress.begin(), log.progress.end()));
        QVERIFY(!worker.IsBusy());
        auto cam = YdSimWorld::Instance().CameraBySerial(SchemeSimFixture::Serial(1));
        std::lock_guard<std::mutex> lock(cam->mutex);
        QCOMPARE(cam->firmware, QStringLiteral("V1.3.0 build241001"));
    }

    // Every way a run can fail ends with one failure text and the end signal.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("another model") << QByteArray("YDSIMFW:SIM-R50:V9\n") << false << "Firmwares mismatch." << "";
        QTest::newRow("empty package") << QByteArray() << false << "Upgrading failed." << "ErrorCode = 90006501.";
        QTest::newRow("no firmware package") << QByteArray("just some text\n") << false << "Upgrading failed." << "ErrorCode = 90006501.";
        QTest::newRow("stalled") << kGoodPackage << true << "Getting upgrade progress timed out." << "";
    }
    void failures()
    {
        QFETCH(QByteArray, package);
        QFETCH(bool, stall);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        ZRNFirmwareUpdateThread worker;
        worker.SetStallLimit(1);
        RunLog log;
        Follow(&worker, &log);
        YdSimWorld::Instance().StallUpgrade(SchemeSimFixture::Serial(1), stall);
        worker.SetPackagePath(Package(dir, package));
        worker.start();
        QVERIFY(Finished(worker, log, 20000));
        YdSimWorld::Instance().StallUpgrade(SchemeSimFixture::Serial(1), false);
        QCOMPARE(log.ends, 1);
        QCOMPARE(log.infos.size(), 1);
        QCOMPARE(log.infos.first().message, message);
        QCOMPARE(log.infos.first().detail, detail);
        QVERIFY(log.infos.first().failed);
        QVERIFY(!worker.IsBusy());
    }

    // No path, or no camera at the start: the run still ends with a text and the end signal.
    void runWithoutPathOrCamera()
    {
        ZRNFirmwareUpdateThread worker;
        RunLog log;
        Follow(&worker, &log);
        worker.start();
        QVERIFY(Finished(worker, log, 5000));
        QCOMPARE(log.infos.first().message, QStringLiteral("Select the package for firmware upgrade."));
        QCOMPARE(log.ends, 1);

        QTemporaryDir dir;
        SchemeSimFixture::LogoutAll();
        worker.SetPackagePath(Package(dir, kGoodPackage));
        worker.start();
        QVERIFY(Finished(worker, log, 5000));
        QCOMPARE(log.ends, 2);
        QCOMPARE(log.infos.last().message, QStringLiteral("Upgrading failed."));
        QVERIFY(log.infos.last().failed);
        QVERIFY(!worker.IsBusy());
    }

    // The dialog: no file refused; a package runs to the end with the progress window, the
    // message box and the logout signal.
    void dialogFlow()
    {
        QTemporaryDir dir;
        MessageRecorder bus;
        ZRNFirmwareUpdateWidget w;
        QSignalSpy logout(&w, &ZRNFirmwareUpdateWidget::sigLogout);
        w.show();
        w.cOnOKClicked();
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Select the upgrade file."));
        QCOMPARE(TVNCustomTest::Messages().last().title, QStringLiteral("Error"));
        QVERIFY(bus.Has(YD_MSG_REQ_STOP_RUN));
        QVERIFY(w.ProgressDialog() == nullptr);

        TVNCustomTest::PushFileAnswer(Package(dir, kGoodPackage));
        emit w.FileField()->cSigSearchClicked();
        QCOMPARE(w.FileField()->text(), dir.filePath(QStringLiteral("fw.bin")));
        TVNCustomTest::ClearMessages();
        w.cOnOKClicked();
        QVERIFY(w.ProgressDialog() != nullptr);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.FileField()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
        QCOMPARE(w.ProgressDialog()->ProgressBar()->value(), 100);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Update firmware success! Please login again."));
        QCOMPARE(TVNCustomTest::Messages().first().title, QStringLiteral("Prompt"));
        // Over a window that can be seen (this one hid itself for the progress window).
        QWidget* over = TVNCustomTest::Messages().first().parent;
        QVERIFY(over == nullptr || over->isVisible());
        QVERIFY(over != &w);
        QCOMPARE(TVNCustomTest::Messages().first().icon, int(TVNCustomMessageBox::IconSuccess));
        QVERIFY(w.FileField()->isEnabled());
        QVERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("ZRNFirmwareUpdateProgressDialog")));
    }

    // The upgrade's window (which tells the user not to disconnect) stays up under the window
    // manager's close and Esc while the upgrade runs, and goes with its end.
    void progressWindowStaysWhileItRuns()
    {
        QTemporaryDir dir;
        ZRNFirmwareUpdateWidget w;
        QSignalSpy logout(&w, &ZRNFirmwareUpdateWidget::sigLogout);
        w.show();
        TVNCustomTest::PushFileAnswer(Package(dir, kGoodPackage));
        emit w.FileField()->cSigSearchClicked();
        YdSimWorld::Instance().StallUpgrade(SchemeSimFixture::Serial(1), true);
        QString fault = QStringLiteral("no progress window");
        bool gone = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            if (shown != w.ProgressDialog())
                return 0;
            QCloseEvent close; // the window manager's close, as Qt hands it on
            QCoreApplication::sendEvent(shown->windowHandle(), &close);
            QTest::keyClick(shown, Qt::Key_Escape);
            QCoreApplication::processEvents();
            fault = shown->isVisible() ? QString() : QStringLiteral("it went while the upgrade runs");
            YdSimWorld::Instance().StallUpgrade(SchemeSimFixture::Serial(1), false);
            gone = QTest::qWaitFor([shown] { return !shown->isVisible(); }, 20000);
            return 0;
        });
        w.cOnOKClicked();
        YdSimWorld::Instance().StallUpgrade(SchemeSimFixture::Serial(1), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(gone, "the progress window gone with the upgrade's end");
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
    }

    // A failed upgrade ends with the failure icon under its "Error" title, never the success mark.
    void failureShowsTheFailureIcon()
    {
        QTemporaryDir dir;
        ZRNFirmwareUpdateWidget w;
        QSignalSpy logout(&w, &ZRNFirmwareUpdateWidget::sigLogout);
        w.show();
        TVNCustomTest::PushFileAnswer(Package(dir, QByteArray("YDSIMFW:SIM-R50:V9\n")));
        emit w.FileField()->cSigSearchClicked();
        TVNCustomTest::ClearMessages();
        w.cOnOKClicked();
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Firmwares mismatch."));
        QCOMPARE(TVNCustomTest::Messages().first().title, QStringLiteral("Error"));
        QCOMPARE(TVNCustomTest::Messages().first().icon, int(TVNCustomMessageBox::IconError));
    }

    // A progress read the camera holds is no failed upgrade: let go while the camera still
    // upgrades, the reads go on to the success; let go after the camera ran the new version and
    // restarted, the end is said as not known (with how to check), never as failed.
    void progressReadHeldThenLetGo_data()
    {
        QTest::addColumn<bool>("afterRestart");
        QTest::addColumn<QString>("message");
        QTest::newRow("let go while upgrading") << false << "Update firmware success! Please login again.";
        QTest::newRow("let go after the restart")
            << true
            << "The camera stopped answering during the upgrade (it restarts at the end of one): whether the upgrade was "
               "made is not known.";
    }
    void progressReadHeldThenLetGo()
    {
        QFETCH(bool, afterRestart);
        QFETCH(QString, message);
        const QString serial = SchemeSimFixture::Serial(1);
        auto cam = YdSimWorld::Instance().CameraBySerial(serial);
        QTemporaryDir dir;
        ZRNFirmwareUpdateThread worker;
        worker.SetStallLimit(1);
        RunLog log;
        Follow(&worker, &log);
        worker.SetPackagePath(Package(dir, kGoodPackage));
        YdSimWorld::Instance().StallUpgrade(serial, !afterRestart);
        {
            HeldCall held(QStringLiteral("GetUpgradeProgress"));
            worker.start();
            QTRY_COMPARE_WITH_TIMEOUT(held.Waiting(), 1, 10000);
            if (afterRestart) {
                QTRY_COMPARE_WITH_TIMEOUT(Firmware(cam), QStringLiteral("V1.3.0 build241001"), 20000);
                QTRY_VERIFY_WITH_TIMEOUT(!Online(cam), 20000);
            }
            held.Back();
        }
        YdSimWorld::Instance().StallUpgrade(serial, false);
        QVERIFY(Finished(worker, log, 20000));
        QCOMPARE(log.ends, 1);
        QCOMPARE(log.infos.size(), 1);
        QCOMPARE(log.infos.first().message, message);
        QVERIFY(!log.infos.first().failed);
        QCOMPARE(worker.OutcomeUnknown(), afterRestart);
        if (afterRestart)
            QVERIFY(log.infos.first().detail.contains(QStringLiteral("firmware version")));
        QCOMPARE(Firmware(cam), QStringLiteral("V1.3.0 build241001"));
    }

    // The end not known is said with a warning, how to check under it, and the login ends.
    void unknownEndIsAWarning()
    {
        const QString serial = SchemeSimFixture::Serial(1);
        auto cam = YdSimWorld::Instance().CameraBySerial(serial);
        QTemporaryDir dir;
        ZRNFirmwareUpdateWidget w;
        QSignalSpy logout(&w, &ZRNFirmwareUpdateWidget::sigLogout);
        w.show();
        w.Worker()->SetStallLimit(1);
        TVNCustomTest::PushFileAnswer(Package(dir, kGoodPackage));
        emit w.FileField()->cSigSearchClicked();
        TVNCustomTest::ClearMessages();
        HeldCall held(QStringLiteral("GetUpgradeProgress"));
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            // the progress window is up while the camera upgrades and restarts
            if (!QTest::qWaitFor([&] { return held.Waiting() == 1 && !Online(cam); }, 20000))
                return 0;
            held.Back();
            held.Release();
            // the box of the end comes after the progress window: the check is the test's
            return 0;
        });
        w.cOnOKClicked();
        QTRY_COMPARE_WITH_TIMEOUT(logout.count(), 1, 20000);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        const TVNCustomTest::MessageRecord box = TVNCustomTest::Messages().first();
        QVERIFY(box.text.startsWith(QStringLiteral("The camera stopped answering during the upgrade")));
        QCOMPARE(box.title, QStringLiteral("Prompt"));
        QCOMPARE(box.icon, int(TVNCustomMessageBox::IconWarning));
    }
};

QTEST_MAIN(tst_ZRNFirmwareUpdate)
#include "tst_ZRNFirmwareUpdate.moc"
