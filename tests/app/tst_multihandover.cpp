#include <QAction>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "CFrameLayoutOneWidget.h"
#include "COneRenderRunInfoWidget.h"
#include "ClientStartup.h"
#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "IYdListen.h"
#include "LocalLoginInfo.h"
#include "QLocalCfg.h"
#include "LastFrameStore.h"
#include "PLXRenderWidget.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "RunInfoWidget.h"
#include "SwitchUserRoleDlg.h"
#include "TVNPasswordLineEdit.h"
#include "SchemeRunWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "SysPortTest.h"
#include "TestWait.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdListenManager.h"
#include "YdLoginOptWidget.h"
#include "YdMessageDefine.h"
#include "YdMultiCameraManger.h"
#include "YdMultiAbsentCell.h"
#include "YdMultiClient.h"
#include "YdMultiFrameLayout.h"
#include "YdMultiLoginDlg.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdSimCamera.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "QImageManagerWidget.h"
#include "TVNCustomSwitchButton.h"
#include "YdWriteTicket.h"
#include "helpers/ClientTestMain.h"
#include "helpers/SimCameras.h"
#include "ops/YdSimRunState.h"

typedef TVNCustomMultiSquare::CeilIndex CeilIndex;

namespace {
QMap<CeilIndex, int> GridCells(YdMultiClient* monitor)
{
    QMap<CeilIndex, int> cells;
    monitor->Grid()->GetCellCameraMap(&cells);
    return cells;
}

// Two cameras bound side by side, both with a remembered Administrator password.
void StoreTwoBindings()
{
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
    bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000002"));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(2);
    for (const char* key : {"SIM0000001", "SIM0000002"}) {
        LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QString::fromLatin1(key), "admin123", 1);
        LocalLoginInfo::GetInstance()->SetLastLoginRole(key, 1);
    }
}

QString StoredBindings()
{
    return QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("MultiCamera/CameraBindRender").toString();
}

// The main window shown, with cameras 1 and 2 logged in as Admin, as the client logs them in.
bool OpenWithTwoCameras(VextraClient& w)
{
    if (!w.Init())
        return false;
    w.show();
    for (int camera : {1, 2}) {
        if (!SimCameras::Login(camera, QStringLiteral("Admin")))
            return false;
        w.OnSigLogin(camera);
    }
    return true;
}

// Click and right-click on the camera in Camera Management's list > Log In / Log Out. A login
// picks the role in the login dialog (0: the one offered), types the password (empty: keeps the one
// offered), sets "Remember me" (-1: as offered) and presses Log In; true when the camera ended up
// logged in (or out).
bool LogInOrOutFromTheList(YdMultiCameraManger* mgr, int camera, int role = 0,
                           const QString& password = QStringLiteral("admin123"), int remember = -1)
{
    YdDeviceTree* tree = mgr->CameraList()->DeviceTree();
    QTreeWidgetItem* item = tree->findCameraItem(camera);
    if (item == nullptr)
        return false;
    const bool loggingIn = YdControlManager::Instance()->GetDevice(camera) == nullptr;
    bool loginDone = !loggingIn;
    TVNCustomTest::PushMenuAnswer(int(YdDeviceOptWidget::ActLog));
    if (loggingIn) {
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            YdLoginOptWidget* login = static_cast<YdMultiLoginDlg*>(w)->LoginPanel();
            if (role > 0)
                login->RoleCombo()->setCurrentIndex(role - 1);
            if (!password.isEmpty()) {
                login->PasswordEdit()->clear();
                QTest::keyClicks(login->PasswordEdit(), password);
            }
            if (remember >= 0 && login->RememberBox()->isChecked() != (remember == 1))
                QTest::mouseClick(login->RememberBox(), Qt::LeftButton);
            QTest::mouseClick(login->LoginButton(), Qt::LeftButton);
            loginDone = QTest::qWaitFor([&] { return !login->IsLoginThreadRunning(); }, 20000);
            QCoreApplication::processEvents();
            return -1;
        });
    }
    tree->scrollToItem(item);
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    return loginDone && (YdControlManager::Instance()->GetDevice(camera) != nullptr) == loggingIn;
}

// One camera bound alone in one cell, as a new start reads it from the settings file.
void StoreOneBinding(const QString& key, bool runMonitor, int connectDelaySeconds = 6)
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    cfg->SetRunMonitor(runMonitor);
    cfg->SetConnectDelayTime(connectDelaySeconds);
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 0), key);
    cfg->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(1);
    cfg->SaveCfg();
    QLocalCfg::DestroyInstance();
}

// The remembered password of a role, empty when none.
QString RememberedPassword(const char* key, int role)
{
    char out[17] = {};
    return LocalLoginInfo::GetInstance()->GetLoginPassword(key, out, role) ? QString::fromUtf8(out) : QString();
}

// Pixels that differ clearly between two pictures of the camera compared at one small size: the
// camera's objects move from frame to frame. An empty picture differs everywhere.
int PixelsApart(const QImage& shown, const QImage& frame)
{
    const QSize size(80, 60);
    if (shown.isNull() || frame.isNull())
        return size.width() * size.height();
    const auto grey = [&size](const QImage& image) {
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    };
    const QImage a = grey(shown);
    const QImage b = grey(frame);
    int apart = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            apart += qAbs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])) > 48 ? 1 : 0;
    return apart;
}

// The picture of the camera's last inspected frame, as the camera made it.
QImage CamerasLastFrame(int index)
{
    const QByteArray jpeg = YdSimWorld::Instance().CameraByIndex(index)->Ext<YdSimRunState>()->LastFrame();
    return QImage::fromData(jpeg, "JPG");
}

// Does what a listener of the current camera's logout sees: whether the monitor's run-state
// worker is still there when the camera goes.
struct LogoutWatcher : IYdListen
{
    YdMultiClient* monitor = nullptr;
    QVector<bool> workerAlive;
    LogoutWatcher() { YdListenManager::Instance()->AddListener(this, 2); }
    ~LogoutWatcher() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override
    {
        if (messageId == YD_MSG_CURRENT_CAMERA_LOGGED_OUT)
            workerAlive.append(monitor->IsRunStateWorkerAlive());
    }
};
// Does what it is given as the monitor hands its cameras back (the monitor closed, the main
// window not yet taking its camera).
struct HandOverWatch : IYdListen
{
    std::function<void()> onClosed;
    explicit HandOverWatch(std::function<void()> what) : onClosed(std::move(what))
    {
        YdListenManager::Instance()->AddListener(this, 2);
    }
    ~HandOverWatch() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override
    {
        if (messageId == YD_MSG_MULTI_CLIENT_CLOSED && onClosed)
            std::exchange(onClosed, nullptr)();
    }
};
// When the camera's last frames reach the client, against the Edit that takes the camera back
// (or the new login's cell reads the camera's record).
enum LastFrames { FramesCameBefore, FramesComeAfterTheHandOver, FramesComeInTheHandOver, CellReadsLate };
// Notes every moment a window hides and leaves none on the screen.
class NoWindowWatch : public QObject
{
public:
    NoWindowWatch() { qApp->installEventFilter(this); }
    QStringList left;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            bool shown = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                shown = shown || (top->isVisible() && top->windowType() != Qt::ToolTip && top->windowType() != Qt::Popup);
            if (!shown)
                left << QString::fromLatin1(watched->metaObject()->className());
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// The main window and the multi-camera window handing cameras to each other.
class tst_MultiHandover : public QObject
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
        QFile::remove(LocalLoginInfo::FilePath());
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
        YdMultiClient::ResetStartupFlag();
    }
    void cleanup()
    {
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    // The monitor asked for again while its close still hands the cameras back to the main
    // window (a click right after closing it), by Camera Monitoring or by an Operator's login,
    // round after round in the running event loop: it shows every time, some window is on the
    // screen throughout, and the client goes on until it is told to end.
    void monitorShowsWhenAskedWhileItCloses_data()
    {
        QTest::addColumn<bool>("operatorLogin");
        QTest::newRow("Camera Monitoring") << false;
        QTest::newRow("an Operator's login") << true;
    }
    void monitorShowsWhenAskedWhileItCloses()
    {
        QFETCH(bool, operatorLogin);
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, QStringLiteral("Admin")));
        w.OnSigLogin(1);
        YdMultiClient* monitor = w.MultiClient();
        // As the user asks: the Monitoring button, or camera 2 logged in as Operator (its logout
        // is part of the monitor's close).
        QString failure;
        auto askForMonitor = [&] {
            if (!operatorLogin) {
                QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
                return;
            }
            if (YdControlManager::Instance()->GetDevice(2) == nullptr && !SimCameras::Login(2, QStringLiteral("Operator")))
                failure = QStringLiteral("camera 2's login as Operator");
            else
                w.OnSigLogin(2);
        };
        QVector<bool> askedWhileClosing;
        bool askInHandOver = false;
        connect(monitor, &YdMultiClient::SigCloseMultiClient, &w, [&] {
            if (!askInHandOver)
                return;
            askedWhileClosing << monitor->IsClosing();
            askForMonitor();
        });
        NoWindowWatch watch;
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        const auto monitorUp = [&] { return monitor->isVisible() && !w.isVisible(); };
        const auto closeMonitor = [&] {
            QTest::mouseClick(monitor->cTitleBar()->cCloseButton(), Qt::LeftButton);
        };
        const int rounds = 3;
        QTimer::singleShot(0, &w, [&] {
            askForMonitor();
            if (failure.isEmpty() && !QTest::qWaitFor(monitorUp, 20000))
                failure = QStringLiteral("the monitor at the first request");
            askInHandOver = true;
            for (int round = 1; round <= rounds && failure.isEmpty(); ++round) {
                closeMonitor();
                if (failure.isEmpty() && !QTest::qWaitFor(monitorUp, 20000))
                    failure = QStringLiteral("the monitor shown again in round %1").arg(round);
            }
            askInHandOver = false;
            if (failure.isEmpty()) {
                closeMonitor();
                if (!QTest::qWaitFor([&] { return w.isVisible() && !monitor->isVisible(); }, 20000))
                    failure = QStringLiteral("the main window back at the end");
            }
            QCoreApplication::exit(7);
        });
        const int code = QApplication::exec();
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("waited in vain for ") + failure));
        QCOMPARE(askedWhileClosing, QVector<bool>(rounds, true));
        QCOMPARE(watch.left, QStringList());
        QCOMPARE(lastClosed.count(), 0);
        QCOMPARE(code, 7);
    }

    // No camera logged in: the title bar's Camera Monitoring opens the monitor all the same, and
    // its Camera Management logs a camera in there, after every way of having none, each as a
    // user gets there (the first start's login dialog closed, Log Out, an Operator's monitor
    // closed by its title bar).
    void monitorOpensWithoutACamera_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a first start, its login dialog closed") << QStringLiteral("none");
        QTest::newRow("after Log Out") << QStringLiteral("logout");
        QTest::newRow("an Operator after closing the monitor") << QStringLiteral("operator");
    }
    void monitorOpensWithoutACamera()
    {
        QFETCH(QString, before);
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        YdMultiClient* monitor = w.MultiClient();
        const auto noCamera = [&] {
            return YdControlManager::Instance()->GetDeviceIndexList().isEmpty() && w.isVisible() && !monitor->isVisible()
                   && !TVNCustomLoadingDialog::AnyLoading();
        };
        if (before == QLatin1String("none")) {
            // The login dialog of the start, closed by its x.
            bool shown = false;
            TVNCustomTest::PushExecAnswer([&shown](TVNCustomMainWindow* dialog) {
                shown = dialog->isVisible();
                return 0;
            });
            w.ShowLoginWindow();
            QVERIFY2(shown, "the login dialog of the start");
        } else if (before == QLatin1String("logout")) {
            QVERIFY(SimCameras::Login(1, QStringLiteral("Admin")));
            w.OnSigLogin(1);
            // The run page's Log Out, as it asks the main window.
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
        } else if (before == QLatin1String("operator")) {
            QVERIFY(SimCameras::Login(1, QStringLiteral("Operator")));
            w.OnSigLogin(1);
            QTRY_VERIFY2_WITH_TIMEOUT(monitor->isVisible(), "the Operator's monitor", 20000);
            QTest::mouseClick(monitor->cTitleBar()->cCloseButton(), Qt::LeftButton);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(noCamera(), "the main window without a camera", 20000);
        QVERIFY(w.ToolButton(VextraClient::BtnMonitoring)->isEnabled());
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(monitor->isVisible() && !w.isVisible(), "the monitor", 20000);
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{}));
        // Its Camera Management logs a camera in: the monitor is of use without one before.
        QVERIFY2(LogInOrOutFromTheList(monitor->CameraManager(), 2), "a login in the monitor's Camera Management");
        QVERIFY(YdControlManager::Instance()->GetDevice(2) != nullptr);
        QVERIFY(monitor->close());
        QTRY_VERIFY2_WITH_TIMEOUT(w.isVisible(), "the main window back", 20000);
    }

    // Edit in a cell brings the main window back on that camera.
    void editReturnsToTheMainWindowOnThatCamera()
    {
        VextraClient w;
        QVERIFY2(OpenWithTwoCameras(w), "the main window open, cameras 1 and 2 logged in");
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        StoreTwoBindings();
        w.OnSigLogin(1);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}}));
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(2));
        QVERIFY(cell != nullptr);
        cell->OnEditButtonClicked();
        QVERIFY(!monitor->isVisible());
        QVERIFY(w.isVisible());
        QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) != nullptr);
    }

    // The return from the monitor is the client's own hand-over however the monitor was closed
    // (here a cell's Edit asked outside any event of the user's): the test-image run position it
    // restores reaches the camera, and nothing is written without a ticket.
    void returnRestoresTheRunPositionAsTheClientsOwn()
    {
        static QStringList faults;
        faults.clear();
        YdWriteTicket::SetFaultListener([](const QString& line) { faults << line; });
        const auto noListener = qScopeGuard([] { YdWriteTicket::SetFaultListener(nullptr); });
        VextraClient w;
        QVERIFY2(OpenWithTwoCameras(w), "the main window open, cameras 1 and 2 logged in");
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        StoreTwoBindings();
        w.OnSigLogin(1);
        YfRenderWidget* view = w.CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(strip->isVisible(), "the test-image strip shown", 10000));
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
        QVERIFY(cell != nullptr);
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        cell->OnEditButtonClicked();
        QVERIFY(QXK_WAIT_FOR(w.isVisible() && !monitor->isVisible(), "the main window back from the monitor", 10000));
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(),
                             "the monitor's hand-over ended", 10000));
        bool restored = false;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
            restored = restored || r.operation == QLatin1String("SetTestImgCurrentRunPos");
        QVERIFY2(restored, "the run position restored on the camera");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A camera bound alone in one cell, the client started again: logins and logouts in Camera
    // Management never lose the binding, and the bound camera comes back into its cell.
    void bindingSurvivesLoginsInCameraManagement_data()
    {
        QTest::addColumn<bool>("loggedInFirst");
        QTest::addColumn<int>("listClicks");   // Log In / Log Out on the bound camera, alternating
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("shown");
        QTest::newRow("log in, OK") << false << 1 << true << true;
        QTest::newRow("log in, Cancel") << false << 1 << false << true;
        QTest::newRow("nothing changed, OK") << false << 0 << true << false;
        QTest::newRow("log out, OK") << true << 1 << true << false;
        QTest::newRow("log out and in, OK") << true << 2 << true << true;
    }
    void bindingSurvivesLoginsInCameraManagement()
    {
        QFETCH(bool, loggedInFirst);
        QFETCH(int, listClicks);
        QFETCH(bool, ok);
        QFETCH(bool, shown);
        StoreOneBinding(QStringLiteral("SIM0000002"), false);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        if (loggedInFirst) {
            QVERIFY(SimCameras::Login(2, QStringLiteral("Admin")));
            w.OnSigLogin(2);
        }
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        QCOMPARE(GridCells(monitor).values(), loggedInFirst ? QList<int>{2} : QList<int>{});

        QStringList seen;   // what the preview cell showed: at opening and after each click
        QString name;       // the bound camera's name in the camera list
        bool clicked = true;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* window) {
            auto* mgr = static_cast<YdMultiCameraManger*>(window);
            CFrameLayoutOneWidget* cell = mgr->FrameLayout()->CellWidget(CeilIndex(0, 0));
            name = mgr->CameraList()->GetCameraName(2);
            auto look = [&] {
                seen << (cell->GetCameraID() != -1 ? QStringLiteral("camera %1").arg(cell->GetCameraID())
                                                   : cell->TipLabel()->text() + " " + cell->NameLabel()->text());
            };
            look();
            for (int i = 0; i < listClicks; ++i) {
                clicked = clicked && LogInOrOutFromTheList(mgr, 2);
                look();
            }
            if (ok)
                mgr->cOnOKClicked();
            else
                mgr->cOnCancelCliked();
            return -1;
        });
        QTest::mouseClick(monitor->CameraManagementButton(), Qt::LeftButton);
        QVERIFY(clicked);
        // The camera not logged in keeps its cell, under its name in the camera list.
        QVERIFY(!name.isEmpty());
        const QString kept = QStringLiteral("Not logged in. ") + name;
        QStringList expected{loggedInFirst ? QStringLiteral("camera 2") : kept};
        for (int i = 0; i < listClicks; ++i)
            expected << ((loggedInFirst ? i % 2 == 0 : i % 2 == 1) ? kept : QStringLiteral("camera 2"));
        QCOMPARE(seen, expected);
        QCOMPARE(StoredBindings(), QStringLiteral("0,0,SIM0000002;"));
        QCOMPARE(YdUtilInteface::GetWindowDivision(), 1);
        const QMap<CeilIndex, int> none;
        const QMap<CeilIndex, int> inItsCell{{CeilIndex(0, 0), 2}};
        QCOMPARE(GridCells(monitor), shown ? inItsCell : none);
        // The grid's cell of the camera not logged in reads its name and that it is not logged in.
        YdMultiAbsentCell* absent = monitor->Grid()->FindAbsentCell(CeilIndex(0, 0));
        QCOMPARE(absent != nullptr, !shown);
        if (absent != nullptr) {
            QVERIFY(absent->isVisibleTo(monitor));
            QCOMPARE(absent->NameLabel()->text(), name);
            QCOMPARE(absent->StateLabel()->text(), QStringLiteral("Not logged in."));
            QVERIFY(absent->ReasonLabel()->isHidden());
        }
        monitor->close();
    }

    // Camera Management's OK remembers the password of each bound camera's login under the role
    // that login used: after the Administrator was remembered and the camera logged in again as
    // Operator without "Remember me", OK remembers the Operator's password (the role the next
    // login offers) and leaves the Administrator's as it was.
    void okRemembersUnderTheLoginsRoleOnly()
    {
        StoreOneBinding(QStringLiteral("SIM0000002"), false);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        struct Round { int role; QString password; int remember; };
        const QVector<Round> rounds{{1, QStringLiteral("admin123"), 1},
                                    {4, QStringLiteral("oper1234"), 0},
                                    {0, QString(), -1}};   // as the dialog offers it
        QVector<bool> loggedIn;
        for (const Round& round : rounds) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* window) {
                auto* mgr = static_cast<YdMultiCameraManger*>(window);
                bool ok = true;
                if (YdControlManager::Instance()->GetDevice(2) != nullptr)
                    ok = LogInOrOutFromTheList(mgr, 2);
                loggedIn << (ok && LogInOrOutFromTheList(mgr, 2, round.role, round.password, round.remember));
                mgr->cOnOKClicked();
                return -1;
            });
            QTest::mouseClick(monitor->CameraManagementButton(), Qt::LeftButton);
        }
        QCOMPARE(loggedIn, (QVector<bool>{true, true, true}));
        QCOMPARE(int(YdUtilInteface::GetLoginRole(2)), int(USER_ROLE_OPERATOR));
        QCOMPARE(RememberedPassword("SIM0000002", 1), QStringLiteral("admin123"));
        QCOMPARE(RememberedPassword("SIM0000002", 4), QStringLiteral("oper1234"));
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}));
        monitor->close();
    }

    // "Default Startup Run Monitoring" with a bound camera whose automatic login fails: the user is
    // told which camera and why, and its cell shows the camera's name and the reason.
    void startupLoginFailureIsSaidAndShown_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("remembered");   // Administrator password in the store, or none
        QTest::addColumn<int>("connectDelay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no password remembered") << "SIM0000002" << "" << 6
                                                << "No password is remembered for Administrator.";
        QTest::newRow("password refused") << "SIM0000002" << "admin999" << 6 << "Incorrect user name or password.";
        QTest::newRow("camera not found") << "SIM0000099" << "" << 0 << "The camera was not found in time.";
    }
    void startupLoginFailureIsSaidAndShown()
    {
        QFETCH(QString, key);
        QFETCH(QString, remembered);
        QFETCH(int, connectDelay);
        QFETCH(QString, reason);
        StoreOneBinding(key, true, connectDelay);
        if (!remembered.isEmpty())
            QVERIFY(LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(key, remembered, 1));
        VextraClient w;
        QVERIFY(w.Init());
        // What the start does with run monitoring set.
        w.OnMultiCameraClicked();
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        auto errors = [] {
            QStringList texts;
            for (const TVNCustomTest::MessageRecord& message : TVNCustomTest::Messages())
                if (message.kind == QLatin1String("error"))
                    texts << message.text;
            return texts;
        };
        QTRY_VERIFY_WITH_TIMEOUT(monitor->LoginFailureNotice() != nullptr, 20000);
        const QString name = monitor->CameraManager()->ListedName(key);
        QCOMPARE(monitor->LoginFailureNotice()->cText(), name + QStringLiteral(" was not logged in. ") + reason);
        // Said in a notice that waits for nobody, not in a box that must be answered.
        QVERIFY(errors().isEmpty());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        YdMultiAbsentCell* cell = monitor->Grid()->FindAbsentCell(CeilIndex(0, 0));
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->NameLabel()->text(), name);
        QCOMPARE(cell->StateLabel()->text(), QStringLiteral("Not logged in."));
        QCOMPARE(cell->ReasonLabel()->text(), reason);
        QVERIFY(cell->ReasonLabel()->isVisibleTo(monitor));
        monitor->close();
    }

    void startupLoginHeldInTheCameraWaits_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("reason");
        QTest::newRow("English") << false << "Waiting for the automatic login.";
        QTest::newRow("Chinese") << true << QString::fromUtf8("\xe6\xad\xa3\xe5\x9c\xa8\xe7\xad\x89\xe5\xbe\x85\xe8\x87\xaa\xe5\x8a\xa8\xe7\x99\xbb\xe5\xbd\x95\xe3\x80\x82");
    }
    // The start-up login of a bound camera held in the camera (it stops answering the login): its
    // cell says it waits for that login whenever the cells are composed again (a language switch
    // here), and the camera comes into the cell once the camera answers.
    void startupLoginHeldInTheCameraWaits()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, reason);
        // Longer than the checks below: within it the cell waits for the login.
        StoreOneBinding(QStringLiteral("SIM0000002"), true, 600);
        QVERIFY(LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QStringLiteral("SIM0000002"), "admin123", 1));
        QVERIFY(LocalLoginInfo::GetInstance()->SetLastLoginRole("SIM0000002", 1));
        YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), true);
        auto held = qScopeGuard([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), false); });
        VextraClient w;
        QVERIFY(w.Init());
        w.OnMultiCameraClicked();
        YdMultiClient* monitor = w.MultiClient();
        // The login's camera object is made: the login is in the camera.
        QVERIFY(QXK_WAIT_FOR(YdControlManager::Instance()->GetDeviceIndexList() == QList<int>{2},
                             "the start-up login of SIM0000002 in the camera", 20000));
        const QString chineseReason = QString::fromUtf8("\xe6\xad\xa3\xe5\x9c\xa8\xe7\xad\x89\xe5\xbe\x85\xe8\x87\xaa\xe5\x8a\xa8\xe7\x99\xbb\xe5\xbd\x95\xe3\x80\x82");
        const auto reasonShown = [monitor] {
            YdMultiAbsentCell* cell = monitor->Grid()->FindAbsentCell(CeilIndex(0, 0));
            return cell != nullptr ? cell->ReasonLabel()->text() : QStringLiteral("(no absent cell)");
        };
        const auto language = [&w](bool toChinese) {
            w.FindMenuAction(toChinese ? VextraClient::ActChinese : VextraClient::ActEnglish)->trigger();
        };
        // The cells are composed again in the other language, then (English) back in English.
        language(true);
        const bool inChinese = QXK_WAIT_FOR(reasonShown() == chineseReason, "the cell's reason in Chinese", 10000);
        if (!chinese)
            language(false);
        const bool shown = inChinese && QXK_WAIT_FOR(reasonShown() == reason, "the cell's reason in the row's language", 10000);
        const QString last = reasonShown();
        language(false);
        YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), false);
        held.dismiss();
        QVERIFY2(shown, qPrintable(last));
        QTRY_COMPARE_WITH_TIMEOUT(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}), 20000);
        QVERIFY(monitor->Grid()->FindAbsentCell(CeilIndex(0, 0)) == nullptr);
        monitor->close();
    }

    // "Default Startup Run Monitoring" with three bound cameras and nobody at the screen, while a box
    // that came up meanwhile stays unanswered: the camera with a remembered password comes into its
    // cell and streams; the other two say why they stayed out, in their cells and in one notice
    // that asks for no answer.
    void startupWithThreeBoundCamerasNeedsNobody()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetRunMonitor(true);
        cfg->SetConnectDelayTime(6);
        QLocalCfg::CellBindMap bindings;
        bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
        bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000002"));
        bindings.insert(qMakePair(1, 0), QStringLiteral("SIM0000003"));
        cfg->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(4);
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        // SIM0000001 was last used as Technician, whose password is not remembered (the
        // Administrator's is); SIM0000002 has its Administrator password; SIM0000003 has none.
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
        QVERIFY(logins->SetLastLoginRole("SIM0000001", 2));
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000002"), QStringLiteral("admin123"), 1));
        VextraClient w;
        QVERIFY(w.Init());
        YdMultiClient* monitor = w.MultiClient();
        bool placedUnderTheBox = false;
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            placedUnderTheBox = QTest::qWaitFor([&] { return GridCells(monitor).contains(CeilIndex(0, 1)); }, 15000);
            return 1;
        });
        QTimer::singleShot(0, &w, [] {
            TVNCustomMessageBox::information(nullptr, QStringLiteral("Something else."), QStringLiteral("Prompt"));
        });
        // What the start does with run monitoring set.
        w.OnMultiCameraClicked();
        QTRY_VERIFY_WITH_TIMEOUT(monitor->LoginFailureNotice() != nullptr, 20000);
        QVERIFY2(placedUnderTheBox, "SIM0000002 placed in its cell while another box was up");
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 2}}));
        const auto streamed = [] {
            QString last;
            for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000002")))
                if (call.operation == QLatin1String("StartStream") || call.operation == QLatin1String("StopGrabbing"))
                    last = call.operation;
            return last;
        };
        QTRY_COMPARE_WITH_TIMEOUT(streamed(), QStringLiteral("StartStream"), 20000);
        const QString first = monitor->CameraManager()->ListedName(QStringLiteral("SIM0000001"));
        const QString third = monitor->CameraManager()->ListedName(QStringLiteral("SIM0000003"));
        const QVector<QPair<CeilIndex, QString>> absent{
            {CeilIndex(0, 0), QStringLiteral("No password is remembered for Technician.")},
            {CeilIndex(1, 0), QStringLiteral("No password is remembered for Administrator.")}};
        for (const auto& cell : absent) {
            YdMultiAbsentCell* shown = monitor->Grid()->FindAbsentCell(cell.first);
            QVERIFY(shown != nullptr);
            QCOMPARE(shown->ReasonLabel()->text(), cell.second);
        }
        TVNCustomMessageBox* notice = monitor->LoginFailureNotice();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->windowModality(), Qt::NonModal);
        QCOMPARE(notice->cText(), first + QStringLiteral(" was not logged in. No password is remembered for Technician.\n")
                                      + third + QStringLiteral(" was not logged in. No password is remembered for Administrator."));
        // The only box shown was the one that was not the monitor's.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Something else."));
        monitor->close();
    }

    // "Default Startup Run Monitoring" with three bound cameras, one of which does not answer its
    // automatic login (the first, a middle or the last in the list): the others log in and are
    // placed, with no loading window holding the monitor (a logged-in cell runs), and once the
    // setting's time has run out the notice names the silent camera, whose cell says why. When the
    // camera answers after all, its login is taken: it comes into its cell and leaves the notice.
    void startupLoginHeldByOneCameraHoldsNoOther_data()
    {
        QTest::addColumn<int>("held");
        QTest::newRow("the first camera holds its login") << 1;
        QTest::newRow("a middle camera holds its login") << 2;
        QTest::newRow("the last camera holds its login") << 3;
    }
    void startupLoginHeldByOneCameraHoldsNoOther()
    {
        QFETCH(int, held);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetRunMonitor(true);
        cfg->SetConnectDelayTime(6);
        const QMap<int, CeilIndex> cellOf{{1, CeilIndex(0, 0)}, {2, CeilIndex(0, 1)}, {3, CeilIndex(1, 0)}};
        QLocalCfg::CellBindMap bindings;
        LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
        for (auto it = cellOf.cbegin(); it != cellOf.cend(); ++it) {
            const QString serial = QStringLiteral("SIM000000%1").arg(it.key());
            bindings.insert(qMakePair(it.value().row, it.value().col), serial);
            QVERIFY(logins->SetLoginPasswordFromString(serial, QStringLiteral("admin123"), 1));
            QVERIFY(logins->SetLastLoginRole(serial.toUtf8().constData(), 1));
        }
        cfg->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(4);
        const QString silent = QStringLiteral("Login@SIM000000%1").arg(held);
        YdSimWorld::Instance().HoldCalls(silent, true);
        auto release = qScopeGuard([silent] { YdSimWorld::Instance().HoldCalls(silent, false); });
        VextraClient w;
        QVERIFY(w.Init());
        YdMultiClient* monitor = w.MultiClient();
        w.OnMultiCameraClicked();
        QMap<CeilIndex, int> others;
        for (auto it = cellOf.cbegin(); it != cellOf.cend(); ++it) {
            if (it.key() != held)
                others.insert(it.value(), it.key());
        }
        QVERIFY2(QXK_WAIT_FOR(GridCells(monitor) == others, "the two answering cameras in their cells", 20000),
                 qPrintable(QStringLiteral("%1 cells placed").arg(GridCells(monitor).size())));
        YdMultiAbsentCell* waiting = monitor->Grid()->FindAbsentCell(cellOf.value(held));
        QVERIFY(waiting != nullptr);
        // Within the time the silent camera's cell waits; a logged-in cell runs meanwhile.
        const int answering = held == 1 ? 2 : 1;
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(answering));
        QVERIFY(cell != nullptr);
        QTest::mouseClick(cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(answering)->IsRunning(),
                             "the answering camera's cell running", 20000));
        // The time runs out although the login is still in the camera: the notice names it.
        QVERIFY(QXK_WAIT_FOR(monitor->LoginFailureNotice() != nullptr, "the notice once the time has run out", 20000));
        const QString name = monitor->CameraManager()->ListedName(QStringLiteral("SIM000000%1").arg(held));
        const QString reason = QStringLiteral("The camera did not answer the login in time.");
        QCOMPARE(monitor->LoginFailureNotice()->cText(), name + QStringLiteral(" was not logged in. ") + reason);
        waiting = monitor->Grid()->FindAbsentCell(cellOf.value(held));
        QVERIFY(waiting != nullptr);
        QCOMPARE(waiting->ReasonLabel()->text(), reason);
        QCOMPARE(YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("Login")), 1);
        // The start-up's logins showed no loading window: nothing held the monitor.
        for (const TVNCustomTest::LoadingEvent& event : TVNCustomTest::LoadingEvents())
            QVERIFY2(!event.shown || event.text != QLatin1String("Auto Logging In..."), qPrintable(event.text));
        // The camera answers late: its login is taken.
        YdSimWorld::Instance().HoldCalls(silent, false);
        release.dismiss();
        QMap<CeilIndex, int> all;
        for (auto it = cellOf.cbegin(); it != cellOf.cend(); ++it)
            all.insert(it.value(), it.key());
        QVERIFY(QXK_WAIT_FOR(GridCells(monitor) == all, "the late camera in its cell", 20000));
        QVERIFY2(monitor->LoginFailureNotice() == nullptr || !monitor->LoginFailureNotice()->isVisible(),
                 "the notice names nobody any more");
        monitor->close();
    }

    // A binding to a cell the saved layout lacks (left from a larger one) is neither tried at start
    // nor named, while it stays in the settings: beside the camera of the one cell, one bound
    // outside it that would log in and one that would fail.
    void startupTriesOnlyTheLayoutsCells()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetRunMonitor(true);
        cfg->SetConnectDelayTime(6);
        QLocalCfg::CellBindMap bindings;
        bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000002"));
        bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000001"));
        bindings.insert(qMakePair(1, 1), QStringLiteral("SIM0000003"));
        cfg->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(1);
        for (const char* key : {"SIM0000001", "SIM0000002"}) {
            QVERIFY(LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QString::fromLatin1(key), "admin123", 1));
            QVERIFY(LocalLoginInfo::GetInstance()->SetLastLoginRole(key, 1));
        }
        VextraClient w;
        QVERIFY(w.Init());
        w.OnMultiCameraClicked();
        YdMultiClient* monitor = w.MultiClient();
        QTRY_COMPARE_WITH_TIMEOUT(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(monitor->CameraManager()->PendingAutoLogins().isEmpty(), 20000);
        // The notice would follow the end of the round at the next turn of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(monitor->LoginFailureNotice() == nullptr);
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList(), QList<int>{2});
        for (const QString& key : {QStringLiteral("SIM0000001"), QStringLiteral("SIM0000003")}) {
            for (const auto& call : YdSimWorld::Instance().CallLog(key))
                QVERIFY2(call.operation != QLatin1String("Login"), qPrintable(key));
        }
        QCOMPARE(*QLocalCfg::GetInstance()->GetCameraBindRender(), bindings);
        monitor->close();
    }

    // A camera run in one window is shown in the other when that one takes the camera back: its
    // picture is the camera's last frame, with that frame's results and counts, not the picture
    // it showed before the other window ran the camera.
    void cameraComesBackWithItsLastFrame_data()
    {
        QTest::addColumn<bool>("backToMainWindow");
        QTest::newRow("run in the monitor, back to the main window") << true;
        QTest::newRow("run in the main window, back to the monitor") << false;
    }
    void cameraComesBackWithItsLastFrame()
    {
        QFETCH(bool, backToMainWindow);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, QStringLiteral("Admin")));
        w.OnSigLogin(1);
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        QLocalCfg::CellBindMap bindings;
        bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
        QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(1);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        YfRenderWidget* mainView = w.CentralWindow()->RenderWidget();
        const auto total = [camera] {
            DEVICE_RUNTIME_INFO info;
            return camera->GetRuntimeInfo(&info) ? info.nTotalNum : -1;
        };
        YdMultiOneRender* cell = nullptr;
        const auto openMonitor = [&] {
            QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            cell = qobject_cast<YdMultiOneRender*>(w.MultiClient()->Grid()->FindRender(1));
            return cell != nullptr;
        };
        // Run Once where the user is, and its frame on the screen.
        const auto runOnce = [&](bool inMainWindow) {
            const qint64 next = total() + 1;
            QTest::mouseClick(inMainWindow ? w.CentralWindow()->RunPage()->RunOnceButton() : cell->GetRunOnceButton(),
                              Qt::LeftButton);
            YfRenderWidget* view = inMainWindow ? mainView : cell->GetRenderView();
            return QXK_WAIT_FOR(view->CurrentResult().nTotalNum == next && !view->CurrentImage().isNull(),
                                QStringLiteral("frame %1 on the screen").arg(next), 10000);
        };
        if (!backToMainWindow)
            QVERIFY(openMonitor());
        QVERIFY(runOnce(backToMainWindow));
        const QImage before = (backToMainWindow ? mainView : cell->GetRenderView())->CurrentImage();
        if (backToMainWindow)
            QVERIFY(openMonitor());
        else
            w.MultiClient()->close();
        QVERIFY(runOnce(!backToMainWindow));
        QVERIFY(runOnce(!backToMainWindow));
        if (backToMainWindow)
            w.MultiClient()->close();
        else
            QVERIFY(openMonitor());
        QVERIFY(w.isVisible() == backToMainWindow);

        const QImage last = CamerasLastFrame(1);
        SOLUTION_RESULT expected;
        QVERIFY(camera->GetLastSolutionResult(&expected));
        QCOMPARE(qint64(expected.nTotalNum), total());
        // the picture shown before is told apart from the camera's last one
        QVERIFY(PixelsApart(before, last) > 40);
        YfRenderWidget* view = backToMainWindow ? mainView : cell->GetRenderView();
        if (!QXK_WAIT_FOR(PixelsApart(view->CurrentImage(), last) < 8, "the camera's last frame on the screen", 10000))
            return;
        const SOLUTION_RESULT shown = view->CurrentResult();
        QCOMPARE(shown.strSchemeName, expected.strSchemeName);
        QCOMPARE(shown.nTotalNum, expected.nTotalNum);
        QCOMPARE(shown.nNGNum, expected.nNGNum);
        QCOMPARE(shown.nResult, expected.nResult);
        QCOMPARE(shown.vecModuleResults.size(), expected.vecModuleResults.size());
        for (int i = 0; i < expected.vecModuleResults.size(); ++i) {
            QCOMPARE(shown.vecModuleResults.at(i).nModuleID, expected.vecModuleResults.at(i).nModuleID);
            QCOMPARE(shown.vecModuleResults.at(i).nModuleResult, expected.vecModuleResults.at(i).nModuleResult);
        }
        if (backToMainWindow) {
            QCOMPARE(w.CentralWindow()->RunPage()->RunInfo()->TotalText(),
                     QStringLiteral("Total: %1").arg(expected.nTotalNum));
        } else {
            QCOMPARE(cell->GetHeader()->GetTotalCount(), qint64(expected.nTotalNum));
            w.MultiClient()->close();
        }
    }

    // A cell's Edit takes the camera back into the main window, from a monitor of two cameras
    // (reduced frames). The main window shows the camera's last frame at the camera's own size:
    // zoom and pixel read-out as after a Run Once there. After a role switch on that Edit (a new
    // login, which has no frame of its own) it shows no picture, only the camera's record: its
    // counts and its verdict.
    void editTakesTheCameraBackAtItsOwnSize_data()
    {
        QTest::addColumn<bool>("switchRole");
        QTest::addColumn<int>("lastFrames");
        QTest::newRow("two cameras in the monitor: Run, Stop, Edit") << false << int(FramesCameBefore);
        QTest::newRow("two cameras in the monitor: Run, Stop, Edit before the last frames reach the cell")
            << false << int(FramesComeAfterTheHandOver);
        QTest::newRow("two cameras in the monitor: Run, Stop, Edit, the last frames come in the hand-over")
            << false << int(FramesComeInTheHandOver);
        QTest::newRow("Operator in the monitor: Run, Stop, Edit, Switch Role to Administrator")
            << true << int(FramesCameBefore);
        QTest::newRow("Operator in the monitor: Run, Stop, Edit, Switch Role, the cell's reads late")
            << true << int(CellReadsLate);
    }
    void editTakesTheCameraBackAtItsOwnSize()
    {
        QFETCH(bool, switchRole);
        QFETCH(int, lastFrames);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        StoreTwoBindings();
        QVERIFY(SimCameras::Login(2, QStringLiteral("Admin")));
        w.OnSigLogin(2);
        QVERIFY(SimCameras::Login(1, QStringLiteral("Admin")));
        w.OnSigLogin(1);
        YfRenderWidget* mainView = w.CentralWindow()->RenderWidget();
        RunInfoWidget* panel = w.CentralWindow()->RunPage()->RunInfo();
        // a picture of the main window's own before the monitor
        QTest::mouseClick(w.CentralWindow()->RunPage()->RunOnceButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(!mainView->CurrentImage().isNull(), "the main window's own frame", 10000));
        if (switchRole) {
            // The camera again, as Operator: the monitor opens.
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
            QVERIFY(QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(1) == nullptr, "camera 1's logout", 20000));
            QVERIFY(SimCameras::Login(1, QStringLiteral("Operator")));
            w.OnSigLogin(1);
        } else {
            QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        }
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(monitor->isVisible());
        QCOMPARE(GridCells(monitor), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}}));
        // Both shown: the cameras send reduced frames.
        const auto reduced = [] {
            QString last;
            for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
                if (call.operation == QLatin1String("SetReduceImage"))
                    last = call.arguments;
            return last == QLatin1String("true");
        };
        QVERIFY(QXK_WAIT_FOR(reduced(), "reduced frames from camera 1", 20000));
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
        QVERIFY(cell != nullptr);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        // The camera's verdict as its record has it (0 OK, 1 NG).
        const auto verdict = [&camera] {
            DEVICE_RUNTIME_INFO info;
            return camera->GetRuntimeInfo(&info) && info.nTotalNum > 0 ? info.nCurResult : -1;
        };
        if (switchRole) {
            // The Operator's login has no frame yet: its cell shows the camera's record, the
            // counts and the verdict, without a picture.
            QVERIFY(QXK_WAIT_FOR(cell->GetHeader()->GetTotalCount() > 0, "camera 1's counts in its cell", 10000));
            cell->OnUpdateRunInfoTimeout();
            QVERIFY(cell->GetRenderView()->CurrentImage().isNull());
            QVERIFY(verdict() == 0 || verdict() == 1);
            QCOMPARE(cell->GetTitleBar()->RunState(), verdict());
        }
        const auto total = [&camera] {
            DEVICE_RUNTIME_INFO info;
            return camera->GetRuntimeInfo(&info) ? info.nTotalNum : -1;
        };
        const qint64 before = total();
        QTest::mouseClick(cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(cell->GetHeader()->GetTotalCount() >= before + 3, "three frames in the cell", 20000));
        QVERIFY(QXK_WAIT_FOR(cell->GetRunButton()->isEnabled(), "the cell's Stop", 20000));
        // A slow machine: the camera's event thread has not reached its last frames when the
        // user clicks Edit; they come once the main window is back.
        std::unique_ptr<HeldCall> onTheirWay;
        // Or it reaches them in the middle of the hand-over, as the monitor is closed.
        std::unique_ptr<HandOverWatch> inTheHandOver;
        if (lastFrames == FramesComeAfterTheHandOver || lastFrames == FramesComeInTheHandOver) {
            onTheirWay.reset(new HeldCall(QStringLiteral("ResultCallback")));
            QVERIFY(QXK_WAIT_FOR(onTheirWay->Waiting() > 0, "a frame held on its way to the cell", 10000));
        }
        if (lastFrames == FramesComeInTheHandOver)
            inTheHandOver.reset(new HandOverWatch([&onTheirWay] {
                onTheirWay->Release();
                for (const auto& session : YdSimWorld::Instance().CameraByIndex(1)->Sessions())
                    session->dispatcher.WaitIdle(5000);
            }));
        QTest::mouseClick(cell->GetRunButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(!camera->IsRunning(), "camera 1 stopped", 20000));
        if (switchRole) {
            // Edit as Operator asks to switch role: to the Administrator.
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 1; });
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
                auto* dialog = static_cast<SwitchUserRoleDlg*>(window);
                dialog->RoleCombo()->setCurrentText(QStringLiteral("Administrator"));
                QTest::keyClicks(dialog->PasswordEdit(), QStringLiteral("admin123"));
                QTest::keyClick(dialog, Qt::Key_Return);
                return -1;
            });
        }
        // A slow machine: the cell of the new login has not read the camera's record yet when
        // the monitor hands the camera back.
        std::unique_ptr<HeldCall> cellReads;
        if (lastFrames == CellReadsLate) {
            cellReads.reset(new HeldCall(QStringLiteral("GetRuntimeInfo@SIM0000001")));
            inTheHandOver.reset(new HandOverWatch([&cellReads] { cellReads->Release(); }));
        }
        cell->OnEditButtonClicked();
        QVERIFY(QXK_WAIT_FOR(w.isVisible() && !monitor->isVisible(), "the main window back", 20000));
        if (onTheirWay != nullptr) {
            QVERIFY(!onTheirWay->AnsweredLate());
            onTheirWay.reset();
        }
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera != nullptr);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(1)), int(USER_ROLE_ADMIN));
        const QString counts = QStringLiteral("Total: %1").arg(total());
        QVERIFY(QXK_WAIT_FOR(panel->TotalText() == counts, qPrintable(counts), 10000));

        if (switchRole) {
            // this login has no frame: no picture, no results; the panel shows the camera's
            // record, its counts and its verdict, after the run page's polls as well
            QVERIFY(QXK_WAIT_FOR(mainView->CurrentImage().isNull(), "the picture before the monitor gone", 10000));
            const QLatin1String badge(verdict() == 0 ? "bg_ok" : "bg_ng");
            QVERIFY2(panel->BadgeImage().contains(badge), qPrintable(panel->BadgeImage()));
            w.CentralWindow()->RunPage()->UpdateRuntimeInfo();
            QVERIFY2(panel->BadgeImage().contains(badge), qPrintable(panel->BadgeImage()));
            QCOMPARE(panel->TotalText(), counts);
            QVERIFY(mainView->CurrentImage().isNull());
            QVERIFY(mainView->CurrentResult().vecModuleResults.isEmpty());
            return;
        }
        // the camera's last frame, with its results (its number: frames in a row look alike)
        if (!QXK_WAIT_FOR(mainView->CurrentResult().nTotalNum == total()
                              && PixelsApart(mainView->CurrentImage(), CamerasLastFrame(1)) < 8,
                          "the camera's last frame on the screen", 10000))
            return;
        SOLUTION_RESULT expected;
        QVERIFY(camera->GetLastSolutionResult(&expected));
        QCOMPARE(mainView->CurrentResult().nTotalNum, expected.nTotalNum);
        QCOMPARE(mainView->CurrentResult().vecModuleResults.size(), expected.vecModuleResults.size());
        // at the camera's size: the pixel read-out at the picture's lower right corner
        int width = 0, height = 0;
        QVERIFY(camera->GetImageSize(&width, &height, true));
        PLXRenderWidget* picture = mainView->GetRenderWidget();
        QCOMPARE(picture->ImageSize(), QSize(width, height));
        // (from the middle: a move to where the pointer already is, as the row before left it,
        // brings no event)
        QTest::mouseMove(picture, picture->MapImageToWidget(QPointF(0.5, 0.5)));
        QTest::mouseMove(picture, picture->MapImageToWidget(QPointF(0.995, 0.995)));
        const QStringList readOut = mainView->GetStatusBar()->PositionText().split(QLatin1Char(' '));
        QCOMPARE(readOut.size(), 4);
        QVERIFY2(readOut.at(1).toInt() > width * 9 / 10 && readOut.at(3).toInt() > height * 9 / 10,
                 qPrintable(mainView->GetStatusBar()->PositionText()));
        // the zoom as for the main window's own frames
        const QString zoom = mainView->GetTitleBar()->ZoomText();
        const qint64 next = total() + 1;
        QTest::mouseClick(w.CentralWindow()->RunPage()->RunOnceButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(mainView->CurrentResult().nTotalNum == next, "a Run Once in the main window", 10000));
        QCOMPARE(mainView->GetTitleBar()->ZoomText(), zoom);
    }

    // A frame that comes through the run page's callback on a camera that is no longer current
    // (its slot not taken back yet) is kept under the camera that sent it, for the window that
    // takes that camera next, and is not shown as the current camera's.
    void frameIsKeptUnderTheCameraThatSentIt()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        for (int index : {2, 1}) {
            QVERIFY(SimCameras::Login(index, QStringLiteral("Admin")));
            w.OnSigLogin(index);
        }
        YfRenderWidget* mainView = w.CentralWindow()->RunPage() != nullptr ? w.CentralWindow()->RenderWidget() : nullptr;
        QVERIFY(mainView != nullptr);
        IYdDeviceControl* first = YdControlManager::Instance()->GetDevice(1);
        QTest::mouseClick(w.CentralWindow()->RunPage()->RunOnceButton(), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(!mainView->CurrentImage().isNull(), "camera 1's frame", 10000));
        const int shownTotal = mainView->CurrentResult().nTotalNum;
        // camera 2 current while camera 1's frames still come to the page
        YdUtilInteface::SetCurrentCameraIndex(2);
        QVERIFY(first->RunOnce());
        int width = 0, height = 0;
        QVERIFY(first->GetImageSize(&width, &height, true));
        const auto keptForCamera1 = [&] {
            DEVICE_RUNTIME_INFO info;
            return first->GetRuntimeInfo(&info) && info.nTotalNum == shownTotal + 1
                   && LastFrameStore::Instance().Latest(1, first, info, QSize(width, height)) != nullptr;
        };
        const bool kept = QXK_WAIT_FOR(keptForCamera1(), "camera 1's frame kept under camera 1", 10000);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        YdUtilInteface::SetCurrentCameraIndex(1);
        QVERIFY(kept);
        QCOMPARE(mainView->CurrentResult().nTotalNum, shownTotal);
    }

    // The main window's own logout of its camera joins the monitor's run-state worker (left by the
    // camera switch) before the camera's control object goes, as the monitor's logout does.
    void mainWindowLogoutJoinsTheMonitorsWorker_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("logout") << false;
        QTest::newRow("connection lost") << true;
    }
    void mainWindowLogoutJoinsTheMonitorsWorker()
    {
        QFETCH(bool, drop);
        VextraClient w;
        QVERIFY2(OpenWithTwoCameras(w), "the main window open, cameras 1 and 2 logged in");
        // The camera combo back to camera 1: the monitor's worker adjusts the transfer.
        w.CameraCombo()->setCurrentIndex(0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        LogoutWatcher watcher;
        watcher.monitor = w.MultiClient();
        QSignalSpy loggedOut(&w, &VextraClient::SigLogoutSuc);
        if (drop)
            YdSimWorld::Instance().Disconnect(QStringLiteral("SIM0000001"));
        else
            YdListenManager::Instance()->Broadcast(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(loggedOut.count(), 1, 20000);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        QCOMPARE(watcher.workerAlive, QVector<bool>{false});
    }

    // The monitor's run-state worker held by a camera that stops answering while its image
    // transfer is set: the camera box's switch, the return from the monitor and the entry to it
    // show the worker's own loading window with what it waits for, the GUI thread goes on (the
    // switch and the return do not wait at all, a second switch meanwhile neither) and the
    // window goes when the camera answers.
    void heldRunStateWorkerHoldsNoWait_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("returnsAtOnce");
        QTest::newRow("camera box switch") << QStringLiteral("switch") << QStringLiteral("Switching camera...") << true;
        QTest::newRow("return from the monitor") << QStringLiteral("return") << QStringLiteral("Loading...") << true;
        QTest::newRow("monitor entry") << QStringLiteral("entry") << QStringLiteral("Reset Window Division...") << false;
    }
    void heldRunStateWorkerHoldsNoWait()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(bool, returnsAtOnce);
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        // A first opening: the current camera alone in the one cell, streaming.
        QLocalCfg::GetInstance()->SetCameraBindRender(QLocalCfg::CellBindMap());
        YdUtilInteface::SetWindowDivision(0);
        VextraClient w;
        QVERIFY2(OpenWithTwoCameras(w), "the main window open, cameras 1 and 2 logged in");
        YdMultiClient* monitor = w.MultiClient();
        if (action == QLatin1String("return"))
            QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(monitor->isVisible() == (action == QLatin1String("return"))
                                 && !monitor->RunStateFuture().isRunning() && !TVNCustomLoadingDialog::AnyLoading(),
                             "the windows settled before the hold", 20000));
        YdSimWorld& world = YdSimWorld::Instance();
        const QString held = QStringLiteral("StartStream");
        world.HoldCalls(held, true);
        // The camera answers after 8 s at the latest: a GUI thread that waits for it comes back
        // only then, too late for the checks below.
        std::atomic<bool> answer{false};
        std::thread camera([&] {
            for (int i = 0; i < 800 && !answer; ++i)
                QThread::msleep(10);
            world.HoldCalls(held, false);
        });
        const auto release = qScopeGuard([&] {
            answer = true;
            camera.join();
        });
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, &w, [&] { ++ticks; });
        tick.start(20);
        bool returned = false;
        // Checked while the action runs: the monitor's entry waits in a loop of its own until the
        // worker ends, and what the user sees meanwhile is seen from inside it.
        const auto whileHeld = [&]() -> QString {
            if (!QTest::qWaitFor([&] { return world.HeldCallsWaiting(held) > 0; }, 10000))
                return QStringLiteral("waited 10 s for the worker inside the held call");
            if (TVNCustomLoadingDialog::Saying(text) == nullptr)
                return QStringLiteral("the worker's loading window saying \"%1\"").arg(text);
            const int before = ticks;
            if (!QTest::qWaitFor([&] { return ticks >= before + 5; }, 5000))
                return QStringLiteral("the GUI thread's timer stopped");
            if (returned != returnsAtOnce)
                return returned ? QStringLiteral("the entry did not wait") : QStringLiteral("the action waited for the worker");
            if (action == QLatin1String("switch")) {
                QElapsedTimer took;
                took.start();
                w.CameraCombo()->setCurrentIndex(1);
                if (took.elapsed() >= 2000 || YdUtilInteface::GetCurrentCameraIndex() != 2)
                    return QStringLiteral("a second switch waited for the held one (%1 ms)").arg(took.elapsed());
            }
            if (TVNCustomLoadingDialog::Saying(text) == nullptr)
                return QStringLiteral("the loading window gone while the worker is held");
            return QString();
        };
        QString failure = QStringLiteral("nothing checked");
        QTimer::singleShot(0, &w, [&] {
            QTimer::singleShot(0, &w, [&] {
                failure = whileHeld();
                answer = true;
            });
            if (action == QLatin1String("switch"))
                w.CameraCombo()->setCurrentIndex(0);
            else if (action == QLatin1String("return"))
                QTest::mouseClick(monitor->cTitleBar()->cCloseButton(), Qt::LeftButton);
            else
                QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            returned = true;
        });
        QVERIFY(QXK_WAIT_FOR(answer, "the checks while the camera holds the worker", 20000));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading() && returned && !monitor->RunStateFuture().isRunning(),
                             "the loading window gone with the worker", 20000));
        QCOMPARE(monitor->isVisible(), action == QLatin1String("entry"));
        QCOMPARE(w.isVisible(), action != QLatin1String("entry"));
    }

    // A Switch Role on a cell's Edit that the camera refuses: its old session is gone, and the
    // login is offered at once for that camera with the role tried and the camera's reason. Its
    // right password logs in and goes on to the editing; closed instead, Camera Management's Log
    // In offers that role too.
    void failedSwitchRoleInACellOffersItsLogin_data()
    {
        QTest::addColumn<bool>("logInThen");
        QTest::newRow("the right password then") << true;
        QTest::newRow("closed, then Log In in Camera Management") << false;
    }
    void failedSwitchRoleInACellOffersItsLogin()
    {
        QFETCH(bool, logInThen);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QLocalCfg::GetInstance()->SetRunMonitor(false);
        QLocalCfg::CellBindMap bindings;
        bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
        QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
        YdUtilInteface::SetWindowDivision(1);
        QVERIFY(SimCameras::Login(1, QStringLiteral("Operator")));
        w.OnSigLogin(1);   // an Operator's login opens the monitor
        YdMultiClient* monitor = w.MultiClient();
        QVERIFY(QXK_WAIT_FOR(monitor->isVisible(), "the monitor", 10000));
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
        QVERIFY(cell != nullptr);
        QString offeredRole;
        QString offeredCamera;
        QString reason;
        bool passwordOpen = false;
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 1; });   // the notice about switching
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            auto* dialog = static_cast<SwitchUserRoleDlg*>(window);
            dialog->RoleCombo()->setCurrentText(QStringLiteral("Technician"));
            QTest::keyClicks(dialog->PasswordEdit(), QStringLiteral("tech9999"));
            QTest::keyClick(dialog, Qt::Key_Return);
            return -1;
        });
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* window) {
            auto* login = qobject_cast<YdMultiLoginDlg*>(window);
            if (login == nullptr)
                return 0;
            YdLoginOptWidget* panel = login->LoginPanel();
            offeredRole = panel->RoleCombo()->currentText();
            offeredCamera = panel->GetDeviceInfo().serial();
            reason = panel->ErrorLabel()->text();
            passwordOpen = panel->PasswordEdit()->isEnabled();
            if (!logInThen)
                return 0;
            QTest::keyClicks(panel->PasswordEdit(), QStringLiteral("tech1234"));
            QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            QXK_WAIT_FOR(!panel->IsLoginThreadRunning() && !login->isVisible(), "the Technician's login", 20000);
            return 1;
        });
        cell->OnEditButtonClicked();
        QCOMPARE(offeredCamera, QStringLiteral("SIM0000001"));
        QCOMPARE(offeredRole, QStringLiteral("Technician"));
        QVERIFY2(!reason.isEmpty(), "the camera's reason in the login offered");
        QVERIFY(passwordOpen);
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), "no box besides the login offered");
        if (logInThen) {
            QVERIFY(QXK_WAIT_FOR(w.isVisible() && !monitor->isVisible(), "the main window for the editing", 20000));
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
            QCOMPARE(int(YdUtilInteface::GetLoginRole(1)), int(USER_ROLE_TECHNICIAN));
            return;
        }
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        // Camera Management's Log In for that camera: the role tried again.
        YdDeviceOptWidget* list = monitor->CameraManager()->CameraList();
        QTreeWidgetItem* item = list->DeviceTree()->findCameraItem(1);
        QVERIFY(item != nullptr);
        offeredRole.clear();
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* window) {
            if (auto* login = qobject_cast<YdMultiLoginDlg*>(window))
                offeredRole = login->LoginPanel()->RoleCombo()->currentText();
            return 0;
        });
        list->OnLoginBtnClicked(item);
        QCOMPARE(offeredRole, QStringLiteral("Technician"));
        monitor->close();
    }

    // With monitoring at start-up the main window first shows when the monitor closes: as after a
    // plain start, maximized on a desktop smaller than its usual size.
    void mainWindowAfterTheStartupMonitor_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("800x600") << QSize(800, 600) << true;
        QTest::newRow("1024x768") << QSize(1024, 768) << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
    }
    void mainWindowAfterTheStartupMonitor()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, maximized);
        const QRect desk(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(desk, desk);
        const auto screen = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
        QLocalCfg::GetInstance()->SetRunMonitor(true);
        const auto setting = qScopeGuard([] { QLocalCfg::GetInstance()->SetRunMonitor(false); });
        VextraClient w;
        QVERIFY(w.Init());
        w.OnMultiCameraClicked();   // what the start does with monitoring set
        QVERIFY(w.MultiClient()->isVisible());
        QVERIFY(!w.isVisible());
        w.MultiClient()->close();
        QVERIFY(QXK_WAIT_FOR(w.isVisible() && !w.MultiClient()->isVisible(), "the main window for the monitor", 10000));
        QCOMPARE(w.isMaximized(), maximized);
        if (!maximized)
            QCOMPARE(w.geometry(), QRect(277, 156, 1366, 768));
        // and alike after the next round
        QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(w.MultiClient()->isVisible() && !w.isVisible(), "the monitor again", 10000));
        w.MultiClient()->close();
        QVERIFY(QXK_WAIT_FOR(w.isVisible(), "the main window again", 10000));
        QCOMPARE(w.isMaximized(), maximized);
    }

    // Last: the start-up path tears the services down when the window closes.
    // Run monitoring set and two stored bindings: the monitor opens at start, logs both cameras in
    // and shows them streaming in their cells.
    void startupOpensTheMonitorWithTheBoundCameras()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg != nullptr);
        cfg->SetRunMonitor(true);
        StoreTwoBindings();
        VextraClient window;
        QMap<CeilIndex, int> shown;
        bool bound = false;
        QStringList streams;
        // The automatic logins pump events before the application's loop runs: look once it does,
        // and again until the monitor's worker has set the cameras streaming (or time is up).
        QElapsedTimer waited;
        waited.start();
        std::function<void()> look;
        look = [&] {
            if (QThread::currentThread()->loopLevel() == 0) {
                QTimer::singleShot(10, &window, look);
                return;
            }
            YdMultiClient* monitor = window.MultiClient();
            shown = GridCells(monitor);
            bound = !shown.isEmpty();
            for (int index : shown) {
                auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(index));
                bound = bound && cell != nullptr && cell->isVisibleTo(monitor);
            }
            streams.clear();
            for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000002")))
                if (call.operation == QLatin1String("StartStream") || call.operation == QLatin1String("SetFrameRateLimit"))
                    streams << call.operation + call.arguments;
            const bool streaming = bound && streams.contains(QStringLiteral("SetFrameRateLimit15"))
                                   && streams.last() == QLatin1String("StartStream");
            if (!streaming && waited.elapsed() < 30000) {
                QTimer::singleShot(20, &window, look);
                return;
            }
            const QString shot = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
            if (!shot.isEmpty())
                monitor->grab().save(shot + QStringLiteral("/monitor-startup.png"));
            monitor->close();
            SimCameras::LogoutAll();
            window.close();
        };
        QTimer::singleShot(0, &window, look);
        QCOMPARE(ClientStartup::RunWindow(window), 0);
        QCOMPARE(shown, (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}, {CeilIndex(0, 1), 2}}));
        QVERIFY(bound);
        QVERIFY(streams.contains(QStringLiteral("SetFrameRateLimit15")));
        QVERIFY(!streams.isEmpty());
        QCOMPARE(streams.last(), QStringLiteral("StartStream"));
    }
};

QXK_CLIENT_TEST_MAIN(tst_MultiHandover)
#include "tst_multihandover.moc"
