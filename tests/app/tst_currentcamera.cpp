#include <QtTest>
#include <QLabel>

#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "YdLoginOptWidget.h"
#include "YdMultiClient.h"
#include "YdUtilDefine.h"
#include "IYdListen.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdLoginWindow.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"

namespace {
// Records the bus messages in the order they were sent.
struct BusRecorder : IYdListen
{
    QList<int> ids;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override { ids.append(messageId); }
};

// The last registration of a callback as the simulated camera logged it: "set", "null" or "".
QString LastRegistration(const QString& serial, const QString& operation)
{
    QString last;
    for (const auto& call : YdSimWorld::Instance().CallLog(serial))
        if (call.operation == operation)
            last = call.arguments;
    return last;
}

// Logs the camera in as an Administrator and hands it to the window as the login dialog does.
bool LogIn(VextraClient& w, int camera)
{
    if (!SimCameras::Login(camera, QStringLiteral("Admin")))
        return false;
    w.OnSigLogin(camera);
    return true;
}

QString Serial(int camera) { return QStringLiteral("SIM%1").arg(camera, 7, 10, QLatin1Char('0')); }
} // namespace

// The current camera of the main window against the simulated cameras: logins one after the
// other, the camera combo, the callbacks and what the cameras report through them.
class tst_CurrentCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::UseFixedFont();
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
    }
    void cleanup()
    {
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    void secondLoginTakesOverTheCallbacks()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(LogIn(w, 1));
        QVERIFY(SimCameras::Login(2, "Admin"));
        BusRecorder bus;
        w.OnSigLogin(2);

        const int changing = bus.ids.indexOf(YD_MSG_CURRENT_CAMERA_CHANGING);
        const int loggedIn = bus.ids.indexOf(YD_MSG_CAMERA_LOGGED_IN);
        QVERIFY(changing >= 0);
        QVERIFY(changing < loggedIn);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);

        TVNCustomComboBox* combo = w.CameraCombo();
        QCOMPARE(combo->count(), 2);
        YdControlManager* manager = YdControlManager::Instance();
        QCOMPARE(combo->itemText(0), manager->GetDevice(1)->GetDisplayName());
        QCOMPARE(combo->itemData(0).toInt(), 1);
        QCOMPARE(combo->itemData(1).toInt(), 2);
        QCOMPARE(combo->currentIndex(), 1);

        QVERIFY(!SimCameras::ClientListens(1));
        QCOMPARE(LastRegistration(Serial(1), "RegisterResultCallback"), QString("null"));
        QVERIFY(SimCameras::ClientListens(2));
        QCOMPARE(LastRegistration(Serial(2), "RegisterExceptionCallback"), QString("set"));

        // Choosing the first camera in the combo makes it current again.
        combo->setCurrentIndex(0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        QVERIFY(!SimCameras::ClientListens(2));
        QVERIFY(SimCameras::ClientListens(1));
    }

    void branchConditionsOfTheLoadedScheme()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(LogIn(w, 1));   // loads a scheme with one branch tool
        const BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
        QCOMPARE(map->size(), 1);
        const BRANCH_CONDITION_INFO& info = map->first();
        QCOMPARE(info.stConditionList.nCount, 2u);
        QCOMPARE(info.stCondition.nCurValue, 1u);
        QCOMPARE(info.nJudgeKind, 0);
        QVERIFY(!info.strSubStatus.isEmpty());

        QVERIFY(LogIn(w, 2));   // a scheme without one
        QVERIFY(YdUtilInteface::GetBranchConditionMap()->isEmpty());
    }

    void logoutOfCurrentAndOtherCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(LogIn(w, 1));
        QVERIFY(LogIn(w, 2));

        w.OnSigLogout(1);   // not the current one
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        QCOMPARE(w.CameraCombo()->count(), 1);
        QCOMPARE(w.CameraCombo()->currentIndex(), 0);

        QVERIFY(LogIn(w, 1));
        w.OnSigLogout(1);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        QCOMPARE(w.CameraCombo()->count(), 1);
        QCOMPARE(w.CameraCombo()->currentIndex(), -1);
        QVERIFY(!w.ToolButton(VextraClient::BtnProject)->isEnabled());
        // Camera 2 is still logged in: none is selected, which is not "none connected".
        QVERIFY(!w.EmptyHint()->isHidden());
        QVERIFY(w.EmptyHint()->text().contains("No camera is selected."));
        QVERIFY(!w.EmptyHint()->text().contains("No camera is connected."));
        w.OnSigLogout(2);
        QVERIFY(w.EmptyHint()->text().contains("No camera is connected."));
    }

    // QXK_SCREENSHOT_DIR (QXK_SCREENSHOT_LANG=CH for Chinese): the main window without a selected
    // camera while another one is logged in, at both small screen sizes.
    void screenshotNoCameraSelected()
    {
        const QString dir = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        const bool chinese = qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH");
        if (chinese) {
            ZRNInterface::setLanguage(QStringLiteral("CH"));
            YdUtilInteface::LoadTranslators();
        }
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(LogIn(w, 1));
        QVERIFY(LogIn(w, 2));
        w.OnSigLogout(2);
        for (const QSize& size : {QSize(1366, 768), QSize(1280, 720)}) {
            w.setGeometry(QRect(QPoint(0, 0), size));
            QCoreApplication::processEvents();
            w.grab().save(QStringLiteral("%1/main-no-camera-selected-%2-%3x%4.png")
                              .arg(dir, chinese ? "zh" : "en").arg(size.width()).arg(size.height()));
        }
        if (chinese) {
            YdUtilInteface::RemoveTranslators();
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
        }
    }

    // The camera drops off on its own thread; the main window logs it out with the offline text.
    void disconnectLogsTheCameraOut()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(LogIn(w, 2));
        QSignalSpy loggedOut(&w, &VextraClient::SigLogoutSuc);
        YdSimWorld::Instance().Disconnect(Serial(2));
        QTRY_COMPARE_WITH_TIMEOUT(loggedOut.count(), 1, 20000);
        QCOMPARE(loggedOut.first().first().toInt(), 2);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        QVERIFY(!YdControlManager::Instance()->GetDeviceIndexList().contains(2));
        QCOMPARE(w.CameraCombo()->count(), 0);
        bool offlineShown = false;
        for (const auto& e : TVNCustomTest::LoadingEvents())
            offlineShown |= e.shown && e.text.endsWith(QLatin1String(" : the camera is offline."));
        QVERIFY(offlineShown);
    }

    // "DISwitch" twice, then the result: one loading dialog, one hint; a result without a switch
    // is ignored, a failed switch says so.
    void digitalInputSwitchMessages()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(LogIn(w, 1));
        QVERIFY(LogIn(w, 2));

        // Without a switch in progress the result shows nothing.
        emit w.SigSchemeSwitched(true);
        QCOMPARE(TVNCustomTest::ExecLog().size(), 0);

        BusRecorder bus;
        emit w.SigSchemeSwitching();
        emit w.SigSchemeSwitching();
        QCOMPARE(bus.ids.count(YD_MSG_SCHEME_SWITCHING), 2);
        int shown = 0;
        for (const auto& e : TVNCustomTest::LoadingEvents())
            shown += e.shown && e.text == QLatin1String("Scheme switching...") ? 1 : 0;
        QCOMPARE(shown, 1);
        emit w.SigSchemeSwitched(true);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"TVNCustomSaveDoneHintDlg"});
        emit w.SigSchemeSwitched(true);
        QCOMPARE(TVNCustomTest::ExecLog().size(), 1);

        emit w.SigSchemeSwitching();
        emit w.SigSchemeSwitched(false);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QString("Scheme Switch failed."));
    }

    // Without the parameter-page plug-in a login still completes: the test runs itself again
    // from a copy of the application folder that lacks that plug-in.
    void loginWithoutParameterPagePlugin()
    {
        if (qEnvironmentVariableIsSet("QXK_TEST_WITHOUT_PAGES"))
            QSKIP("runs in the parent only");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir bin(QCoreApplication::applicationDirPath());
        for (const QString& name : bin.entryList({QStringLiteral("lib*.so")}, QDir::Files)) {
            if (name != QLatin1String("libYdParseUIXml.so"))
                QVERIFY(QFile::link(bin.filePath(name), folder.filePath(name)));
        }
        const QString copy = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QXK_TEST_WITHOUT_PAGES"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(copy, {QStringLiteral("loginCompletesWithoutPages"), QStringLiteral("-maxwarnings"),
                           QStringLiteral("0")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : tst_CurrentCamera::loginCompletesWithoutPages()"), output.constData());
    }
    void loginCompletesWithoutPages()
    {
        if (!qEnvironmentVariableIsSet("QXK_TEST_WITHOUT_PAGES"))
            QSKIP("runs in a copy of the application folder without the parameter-page plug-in");
        QVERIFY(YdUtilInteface::GetParseUIXmlInterface() == nullptr);
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(SimCameras::Login(1, "Admin"));
        BusRecorder bus;
        w.OnSigLogin(1);
        QVERIFY(bus.ids.contains(YD_MSG_CAMERA_LOGGED_IN));
        QCOMPARE(w.CameraCombo()->count(), 1);
        QCOMPARE(w.CameraCombo()->currentIndex(), 0);
        QCOMPARE(w.CurrentSchemeName(), QString("Bottle_Cap"));
        QVERIFY(SimCameras::ClientListens(1));
        QVERIFY(w.ToolButton(VextraClient::BtnProject)->isEnabled());
    }

    // The role switch logs in again with the new role; the role is remembered under the
    // camera's serial alone, whatever follows the serial in the record.
    void newRoleLoginIsRememberedBySerial()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QEB_STRUCT_DEVICE_INFO record;
        QVERIFY(YdSimWorld::Instance().GetDeviceRecord(2, &record));
        w.OnSigNewUserRoleLogin(USER_ROLE_TECHNICIAN, QStringLiteral("tech1234"), record);
        QTRY_COMPARE_WITH_TIMEOUT(YdUtilInteface::GetCurrentCameraIndex(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.LoginWindow()->LoginOptWidget()->IsLoginThreadRunning(), 20000);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(2)), int(USER_ROLE_TECHNICIAN));
        char key[64] = {};
        qstrncpy(key, "SIM0000002", sizeof key);
        QCOMPARE(LocalLoginInfo::GetInstance()->GetLastLoginRole(key), int(USER_ROLE_TECHNICIAN));
    }

    // Monitoring and back: the main window hides, then takes every camera's callbacks back.
    void multiCameraWindowAndBack()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(LogIn(w, 1));
        QVERIFY(LogIn(w, 2));
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 1);
        QVERIFY(w.isHidden());
        QVERIFY(w.MultiClient()->isVisible());
        YdSimWorld::Instance().ClearCallLog(Serial(1));
        BusRecorder bus;
        w.MultiClient()->close();
        QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 0);
        QVERIFY(w.isVisible());
        QVERIFY(bus.ids.contains(YD_MSG_MULTI_CLIENT_CLOSED));
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        QVERIFY(SimCameras::ClientListens(1));
        QCOMPARE(LastRegistration(Serial(1), "RegisterExceptionCallback"), QString("set"));
        QCOMPARE(w.CameraCombo()->count(), 2);
        // The project list's refresh and the cameras' transfer each take their own window down.
        QTRY_VERIFY_WITH_TIMEOUT(!TVNCustomLoadingDialog::AnyLoading(), 10000);
    }

    // A switch made by the camera's inputs arrives on the camera's thread and ends in the hint.
    void switchByDigitalInputs()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(LogIn(w, 1));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->SetSwitchConfig(
            R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
        YdSimWorld::Instance().SetInputLevels(Serial(1), 0x2);
        QTRY_COMPARE_WITH_TIMEOUT(TVNCustomTest::ExecLog(), QStringList{"TVNCustomSaveDoneHintDlg"}, 10000);
        QCOMPARE(w.CurrentSchemeName(), QString("Count_Parts"));
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    }

    // A switch by the camera's inputs whose end can no longer reach the main window: its
    // "Scheme switching..." goes when the window stops hearing that camera, not with a later
    // switch's end. The camera logged out mid-switch, another camera made current, the monitor
    // opened.
    void switchWindowGoesWhenItsEndCannotCome_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("the camera logged out") << "logout";
        QTest::newRow("another camera made current") << "other camera";
        QTest::newRow("the monitor opened") << "monitor";
    }
    void switchWindowGoesWhenItsEndCannotCome()
    {
        QFETCH(QString, then);
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(LogIn(w, 1));
        // As the camera's word reaches the window.
        emit w.SigSchemeSwitching();
        const QString switching = QStringLiteral("Scheme switching...");
        QVERIFY(QXK_WAIT_FOR(TVNCustomLoadingDialog::Saying(switching) != nullptr, "the switch's window", 10000));
        if (then == QLatin1String("logout")) {
            w.OnSigLogout(1);
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        } else if (then == QLatin1String("other camera")) {
            QVERIFY(LogIn(w, 2));
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        } else {
            w.OnMultiCameraClicked();
            QVERIFY(QXK_WAIT_FOR(w.MultiClient()->isVisible(), "the monitor", 20000));
        }
        QVERIFY(QXK_WAIT_FOR(TVNCustomLoadingDialog::Saying(switching) == nullptr, "the switch's window gone", 10000));
        if (then == QLatin1String("monitor"))
            w.MultiClient()->close();
    }
};

QTEST_MAIN(tst_CurrentCamera)
#include "tst_currentcamera.moc"
