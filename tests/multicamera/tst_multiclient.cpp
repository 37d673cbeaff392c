/*
 * Drives the whole multi-camera window against simulated cameras and checks what reaches them and
 * what is stored. A typical test logs cameras in through the window's camera manager with LogIn,
 * clears their recorded calls, acts on the window or its Camera Management dialog, then compares
 * the grid's cell map, the stored bindings text and the transfer calls each camera received. Modal
 * dialogs are answered by callbacks pushed beforehand with PushExecAnswer, taken in the order the
 * dialogs open. init calls FreshState and turns multi-camera mode on; cleanup resets the screen,
 * logs every camera out and turns the mode off, so no test inherits another's cameras.
 */
#include <QSettings>
#include <QScopeGuard>
#include <atomic>
#include <memory>
#include <thread>
#include <QTranslator>
#include <QtTest>

#include "ChineseTexts.h"
#include "CFrameLayoutOneWidget.h"
#include "COneRenderRunInfoWidget.h"
#include "HeaderFit.h"
#include "IYdListen.h"
#include "HeldCall.h"
#include "MultiTestSupport.h"
#include "SysPortTest.h"
#include "TestWait.h"
#include "YdSimWorld.h"
#include "YdWorkerChain.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdMultiCameraManger.h"
#include "YdMultiClient.h"
#include "YdMultiFrameLayout.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "SwitchUserRoleDlg.h"
#include "TVNCustomComboBox.h"
#include "TVNPasswordLineEdit.h"
#include "YdUtilDefine.h"

using namespace MultiTestSupport;
// Cell coordinate of the window's grid, (row, column).
typedef YdMultiClient::CeilIndex CeilIndex;

namespace {
// The calls that set a camera's image transfer. Calls filters a camera's log down to these: a
// shown camera is expected to get the rate limit, the reduce flag and StartStream, a hidden one
// RegisterResultCallback(null) then StopGrabbing.
const QStringList kTransferCalls{"SetFrameRateLimit", "SetReduceImage", "StartStream", "RegisterResultCallback",
                                 "StopGrabbing"};

// Occupied cells of the window's grid, each mapped to its camera index.
QMap<CeilIndex, int> GridCells(YdMultiClient& window)
{
    QMap<CeilIndex, int> cells;
    window.Grid()->GetCellCameraMap(&cells);
    return cells;
}

// The stored bindings as one "row,column,serial;" entry per bound cell, e.g.
// "0,1,SIM0000002;1,1,SIM0000003;" for two cells of a 4 grid.
QString BindingsText()
{
    return QLocalCfg::FormatCameraBindRender(*QLocalCfg::GetInstance()->GetCameraBindRender());
}

// Logs cameras in through the window's camera list, as the user or the automatic login does.
bool LogIn(YdMultiClient& window, const QList<int>& cameras, int role = 1)
{
    // One login request per camera index, all with the same role.
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    for (int index : cameras)
        requests.insert(index, Request(index, role));
    // True only when one login signal came per requested camera.
    QSignalSpy spy(window.CameraManager(), &YdMultiCameraManger::SigLogin);
    window.CameraManager()->LoginCameras(requests, QStringLiteral("Logging In..."));
    // The run-state worker each login starts has ended before a test looks at the cameras' calls.
    window.RunStateFuture().waitForFinished();
    return spy.count() == cameras.size();
}

void ClearCallLogs(const QList<int>& cameras)
{
    // Each camera's log is cleared by its serial, so later checks see only the calls of the step
    // under test.
    for (int index : cameras)
        YdSimWorld::Instance().ClearCallLog(Serial(index));
}

// The remembered password of a role, empty when none.
QString RememberedPassword(const char* key, int role)
{
    // Zero-filled so the text read back is terminated.
    char out[17] = {};
    return LocalLoginInfo::GetInstance()->GetLoginPassword(key, out, role) ? QString::fromUtf8(out) : QString();
}

// Records the id of every message broadcast on the listen bus while it lives: it registers in its
// constructor and removes itself in its destructor, so it must stay within the test's scope.
struct BusRecorder : IYdListen
{
    QList<int> ids;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override { ids.append(messageId); }
};
} // namespace

// The multi-camera window against the simulated cameras: placement, bindings, the run-state
// worker, Camera Management, lost connections, Edit and closing.
class tst_multiclient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultBindingAtFirstOpening();
    void noCameraNoWorker();
    void workerCallsPerShownCount_data();
    void workerCallsPerShownCount();
    void cameraManagement_data();
    void cameraManagement();
    void okSaysWhichCamerasItLeavesOut();
    void okRemembersUnderTheLoginsRole_data();
    void okRemembersUnderTheLoginsRole();
    void loginPlacesBoundCameras();
    void disconnectAndReconnect_data();
    void disconnectAndReconnect();
    void editReturnsTowardsTheCamera();
    void operatorEditSwitchesRoleFirst_data();
    void operatorEditSwitchesRoleFirst();
    void closeRule_data();
    void closeRule();
    void closeWhileACameraHoldsItsFullFrames();
    void heldWorkerHoldsNothing_data();
    void heldWorkerHoldsNothing();
    void leavingCameraStopsTheWorkerFirst_data();
    void leavingCameraStopsTheWorkerFirst();
    void startupAutoLogin();
    void languageMenu();
    void windowGeometry_data();
    void windowGeometry();
    void headersWholeInEveryGrid_data();
    void headersWholeInEveryGrid();
};

void tst_multiclient::initTestCase()
{
    // Skips the whole test case, not a single test, when the simulated cameras cannot be prepared.
    if (!PrepareClient())
        QSKIP("the simulated cameras are not part of this build");
}

void tst_multiclient::init()
{
    FreshState();
    YdUtilInteface::SetMultiCameraMode(1);
}

void tst_multiclient::cleanup()
{
    // Empty rectangles undo the desktop that windowGeometry and headersWholeInEveryGrid set.
    SysPort::Test::SetScreen(QRect(), QRect());
    // Every camera logged out, so the next test starts with none.
    LogoutAll();
    YdUtilInteface::SetMultiCameraMode(0);
}

void tst_multiclient::defaultBindingAtFirstOpening()
{
    YdMultiClient window;
    // Camera 2 is made current after the login, so the opening must bind it and not camera 1.
    QVERIFY(LogIn(window, {1, 2}));
    YdUtilInteface::SetCurrentCameraIndex(2);
    ClearCallLogs({1, 2});
    window.ResetWindowDivision();
    // The main window's camera alone in one cell; the other one is paused.
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}));
    QCOMPARE(BindingsText(), QStringLiteral("0,0,SIM0000002;"));
    QCOMPARE(YdUtilInteface::GetWindowDivision(), 1);
    // Shown alone, camera 2 gets 30 fps and full frames; camera 1, not shown, is detached from
    // results and stopped.
    QCOMPARE(Calls(2, kTransferCalls, true), (QStringList{"SetFrameRateLimit(30)", "SetReduceImage(false)", "StartStream"}));
    QCOMPARE(Calls(1, kTransferCalls, true), (QStringList{"RegisterResultCallback(null)", "StopGrabbing"}));
    // The opening's loading window is gone once its worker ended.
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());

    // A stored binding is not replaced by the current camera at the next opening.
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 2}}));
    QCOMPARE(BindingsText(), QStringLiteral("0,0,SIM0000002;"));
}

void tst_multiclient::noCameraNoWorker()
{
    YdMultiClient window;
    // With no camera logged in the opening starts no worker: no loading window is ever opened and
    // nothing gets bound.
    TVNCustomTest::ClearLoadingEvents();
    window.ResetWindowDivision();
    QVERIFY(TVNCustomTest::LoadingEvents().isEmpty());
    QVERIFY(GridCells(window).isEmpty());
    QVERIFY(QLocalCfg::GetInstance()->GetCameraBindRender()->isEmpty());
}

void tst_multiclient::workerCallsPerShownCount_data()
{
    // The rate falls as more cameras are shown, and reduced frames start from two shown. Requested
    // indexes that are not logged in (77, 78) still lower the others' rate: three logged in out of
    // four shown give 7.5 rather than the 10 of three shown.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reduce");
    QTest::newRow("none") << QList<int>{} << QString() << QString();
    QTest::newRow("one") << QList<int>{1} << "30" << "false";
    QTest::newRow("two") << QList<int>{1, 3} << "15" << "true";
    QTest::newRow("three") << QList<int>{1, 2, 3} << "10" << "true";
    QTest::newRow("four, one not logged in") << QList<int>{1, 2, 3, 77} << "7.5" << "true";
    QTest::newRow("five, two not logged in") << QList<int>{1, 2, 3, 77, 78} << "5" << "true";
}

void tst_multiclient::workerCallsPerShownCount()
{
    QFETCH(QList<int>, shown);
    QFETCH(QString, rate);
    QFETCH(QString, reduce);
    YdMultiClient window;
    QVERIFY(LogIn(window, {1, 2, 3}));
    ClearCallLogs({1, 2, 3});
    // Each camera is first marked running, so a false afterwards proves the worker wrote every
    // logged-in camera's state.
    for (int index : {1, 2, 3}) {
        CAMERA_RUN_STATE stale;
        stale.bRunning = true;
        YdUtilInteface::SetCameraRunState(index, stale);
    }
    // Waiting for the worker makes all its calls complete before they are read.
    window.StartExecCameraRunStateProc(shown).waitForFinished();
    for (int index : {1, 2, 3}) {
        const QStringList expected = shown.contains(index)
            ? QStringList{"SetFrameRateLimit(" + rate + ")", "SetReduceImage(" + reduce + ")", "StartStream"}
            : QStringList{"RegisterResultCallback(null)", "StopGrabbing"};
        QCOMPARE(Calls(index, kTransferCalls, true), expected);
        // Every logged-in camera's run state is recorded, shown or not.
        QCOMPARE(YdUtilInteface::GetCameraRunState(index).bRunning, false);
    }
}

void tst_multiclient::cameraManagement_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_multiclient::cameraManagement()
{
    QFETCH(bool, ok);
    YdMultiClient window;
    QVERIFY(LogIn(window, {1, 2, 3}));
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    // The shown camera's cell has read it and registered for its results before the calls are
    // counted: that registration is the opening's, not Camera Management's.
    auto* cell = qobject_cast<YdMultiOneRender*>(window.Grid()->FindRender(1));
    QVERIFY(cell != nullptr);
    // Waits up to 10 s for the cell's bind, so its registration lands before the logs are cleared.
    QVERIFY(QXK_WAIT_FOR(!cell->BindPending(), "the shown camera's cell bound", 10000));
    ClearCallLogs({1, 2, 3});
    window.show();
    // Answers the dialog's exec like the user: picks the 4 grid, drags camera 3 to the bottom
    // right, sets camera 2 in (0, 1) directly, then presses OK or Cancel; -1 is what exec returns.
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* mgr = static_cast<YdMultiCameraManger*>(w);
        QTest::mouseClick(mgr->DivisionButton(4), Qt::LeftButton);
        YdMultiFrameLayout* layout = mgr->FrameLayout();
        // Camera 3 dragged from the camera list onto the bottom right cell.
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << qint32(3) << QStringLiteral("SIM-L10");
        QMimeData mime;
        mime.setData(QStringLiteral("ZRNDragTreeWidgetFormat"), payload);
        const QPoint pos = layout->cellRect(CeilIndex(1, 1)).center();
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(layout, &enter);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(layout, &drop);
        // Set on the cell widget directly rather than dragged; OK must still pick it up.
        layout->CellWidget(CeilIndex(0, 1))->SetCameraID(2);
        layout->CellWidget(CeilIndex(0, 1))->SetCameraName(QStringLiteral("SIM-C200"));
        if (ok)
            mgr->cOnOKClicked();
        else
            mgr->cOnCancelCliked();
        return -1;
    });
    QTest::mouseClick(window.CameraManagementButton(), Qt::LeftButton);
    // Exactly one modal dialog ran, the Camera Management one.
    QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"YdMultiCameraManger"});
    // Cancel leaves the division, grid and bindings as before and sends camera 1 nothing.
    if (!ok) {
        QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}}));
        QCOMPARE(BindingsText(), QStringLiteral("0,0,SIM0000001;"));
        QCOMPARE(YdUtilInteface::GetWindowDivision(), 1);
        QVERIFY2(Calls(1, kTransferCalls).isEmpty(), qPrintable(Calls(1, kTransferCalls).join(' ')));
        return;
    }
    QCOMPARE(YdUtilInteface::GetWindowDivision(), 4);
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 2}, {CeilIndex(1, 1), 3}}));
    QCOMPARE(BindingsText(), QStringLiteral("0,1,SIM0000002;1,1,SIM0000003;"));
    // In the files at once, not only when the client ends in order.
    QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("MultiCamera/CameraBindRender").toString(),
             QStringLiteral("0,1,SIM0000002;1,1,SIM0000003;"));
    // With two shown, camera 3 runs at 15 fps with reduced frames; camera 1, no longer placed, is
    // stopped.
    QCOMPARE(Calls(3, kTransferCalls, true), (QStringList{"SetFrameRateLimit(15)", "SetReduceImage(true)", "StartStream"}));
    QCOMPARE(Calls(1, kTransferCalls, true), (QStringList{"RegisterResultCallback(null)", "StopGrabbing"}));
    // Each bound camera's login password is remembered under the role of that login.
    for (const char* key : {"SIM0000002", "SIM0000003"})
        QCOMPARE(RememberedPassword(key, USER_ROLE_ADMIN), QStringLiteral("admin123"));
    // Camera 1 is no longer bound, so no password is remembered for it.
    QCOMPARE(RememberedPassword("SIM0000001", USER_ROLE_ADMIN), QString());
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
}

// A camera dragged onto the preview without a login (here the unreachable one) has no session to
// show and no login to remember: OK places and binds only the logged-in cameras and says which it
// left out.
void tst_multiclient::okSaysWhichCamerasItLeavesOut()
{
    YdMultiClient window;
    QVERIFY(LogIn(window, {1}));
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    window.show();
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* mgr = static_cast<YdMultiCameraManger*>(w);
        // A 2 grid, with camera 1 kept in the first cell and the camera that is not logged in (4)
        // dropped onto the second.
        QTest::mouseClick(mgr->DivisionButton(2), Qt::LeftButton);
        YdMultiFrameLayout* layout = mgr->FrameLayout();
        layout->CellWidget(CeilIndex(0, 0))->SetCameraID(1);
        layout->CellWidget(CeilIndex(0, 0))->SetCameraName(QStringLiteral("SIM-C100"));
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << qint32(4) << QStringLiteral("SIM-R50");
        QMimeData mime;
        mime.setData(QStringLiteral("ZRNDragTreeWidgetFormat"), payload);
        const QPoint pos = layout->cellRect(CeilIndex(0, 1)).center();
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(layout, &enter);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(layout, &drop);
        mgr->cOnOKClicked();
        return -1;
    });
    QTest::mouseClick(window.CameraManagementButton(), Qt::LeftButton);
    // Only camera 1 is placed and bound.
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}}));
    QCOMPARE(BindingsText(), QStringLiteral("0,0,SIM0000001;"));
    // A single message box, whose first line names the camera left out.
    QCOMPARE(TVNCustomTest::Messages().size(), 1);
    QVERIFY2(TVNCustomTest::Messages().first().text.startsWith(QStringLiteral("Not placed, as not logged in: SIM-R50.\n")),
             qPrintable(TVNCustomTest::Messages().first().text));
}

void tst_multiclient::okRemembersUnderTheLoginsRole_data()
{
    QTest::addColumn<int>("loginRole");
    QTest::addColumn<int>("storedRole");     // a role with a password remembered before OK (0: none)
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("lastRole");       // the camera's last role before OK
    // No password stored; another role's stored and last used; or the login's own role stored with
    // an older password while another role was last.
    QTest::newRow("nothing remembered") << int(USER_ROLE_OPERATOR) << 0 << QString() << int(USER_ROLE_OPERATOR);
    QTest::newRow("another role remembered and last")
        << int(USER_ROLE_OPERATOR) << int(USER_ROLE_TECHNICIAN) << "tech1234" << int(USER_ROLE_TECHNICIAN);
    QTest::newRow("same role remembered, outdated")
        << int(USER_ROLE_ADMIN) << int(USER_ROLE_ADMIN) << "admin000" << int(USER_ROLE_TECHNICIAN);
}

// Camera Management's OK remembers a bound camera's login password under the role that login used
// (which becomes its last role, the one the automatic login tries), and never under another role.
void tst_multiclient::okRemembersUnderTheLoginsRole()
{
    QFETCH(int, loginRole);
    QFETCH(int, storedRole);
    QFETCH(QString, stored);
    QFETCH(int, lastRole);
    LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
    // Stored before the window exists, as from an earlier session.
    if (storedRole != 0)
        QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), stored, storedRole));
    QVERIFY(logins->SetLastLoginRole("SIM0000001", lastRole));
    YdMultiClient window;
    QVERIFY(LogIn(window, {1}, loginRole));
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    window.show();
    TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
        static_cast<YdMultiCameraManger*>(w)->cOnOKClicked();
        return -1;
    });
    QTest::mouseClick(window.CameraManagementButton(), Qt::LeftButton);
    QCOMPARE(BindingsText(), QStringLiteral("0,0,SIM0000001;"));
    // The password the login used, from the same Request helper LogIn built it with.
    const QString loginPassword = Request(1, loginRole).strPassword;
    QCOMPARE(RememberedPassword("SIM0000001", loginRole), loginPassword);
    // A different role's stored password is left untouched.
    if (storedRole != 0 && storedRole != loginRole)
        QCOMPARE(RememberedPassword("SIM0000001", storedRole), stored);
    // Every role between admin and operator that is neither the login's nor the stored one must
    // have nothing remembered.
    for (int role = USER_ROLE_ADMIN; role <= USER_ROLE_OPERATOR; ++role) {
        if (role != loginRole && role != storedRole)
            QCOMPARE(RememberedPassword("SIM0000001", role), QString());
    }
    // The login's role becomes the last role.
    QCOMPARE(logins->GetLastLoginRole("SIM0000001"), loginRole);
    // In the file at once.
    LocalLoginInfo::DestroyInstance();
    QVERIFY(LocalLoginInfo::GetInstance()->LoadLoginInfo());
    QCOMPARE(RememberedPassword("SIM0000001", loginRole), loginPassword);
}

void tst_multiclient::loginPlacesBoundCameras()
{
    // Camera 3 is bound to cell (0, 1) of a 2 grid before the window is built.
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000003"));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(2);
    YdMultiClient window;
    window.ResetWindowDivision();
    // Created after the opening, so only the login's messages are counted.
    BusRecorder bus;
    QVERIFY(LogIn(window, {1, 3}));
    // One logged-in message per camera.
    QCOMPARE(bus.ids.count(YD_MSG_CAMERA_LOGGED_IN), 2);
    // The bound camera takes its cell; the other one gets a cell object but no place.
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 1), 3}}));
    QVERIFY(window.Grid()->FindRender(1) != nullptr);
}

void tst_multiclient::disconnectAndReconnect_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("reconnect on") << true;
    QTest::newRow("reconnect off") << false;
}

void tst_multiclient::disconnectAndReconnect()
{
    QFETCH(bool, reconnect);
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    QLocalCfg::GetInstance()->SetReconnect(reconnect);
    YdUtilInteface::SetWindowDivision(1);
    // "Remember me" was ticked at some earlier login.
    LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), "admin123", 1);
    LocalLoginInfo::GetInstance()->SetLastLoginRole("SIM0000001", 1);
    YdMultiClient window;
    window.ResetWindowDivision();
    window.show();
    QVERIFY(LogIn(window, {1}));
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}}));

    QSignalSpy logouts(&window, &YdMultiClient::SigLogout);
    // The dropped connection must end in a logout within 20 s, with the control object, the cell
    // object and the placement gone.
    YdSimWorld::Instance().Disconnect(Serial(1));
    QTRY_COMPARE_WITH_TIMEOUT(logouts.count(), 1, 20000);
    QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
    QVERIFY(window.Grid()->FindRender(1) == nullptr);
    QVERIFY(GridCells(window).isEmpty());

    QSignalSpy logins(window.CameraManager(), &YdMultiCameraManger::SigLogin);
    // The camera comes back and the list is refreshed, so automatic reconnection can find it.
    YdSimWorld::Instance().Reconnect(Serial(1));
    window.CameraManager()->CameraList()->RefreshDeviceList();
    if (!reconnect) {
        // With reconnection off, 200 ms pass without any login and the cell stays empty.
        QTest::qWait(200);
        QCOMPARE(logins.count(), 0);
        QVERIFY(GridCells(window).isEmpty());
        return;
    }
    // With it on, one login puts the camera back in its bound cell.
    QTRY_COMPARE_WITH_TIMEOUT(logins.count(), 1, 20000);
    QCOMPARE(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}}));
}

void tst_multiclient::editReturnsTowardsTheCamera()
{
    YdMultiClient window;
    // A technician can edit without a role switch.
    QVERIFY(LogIn(window, {1, 2}, USER_ROLE_TECHNICIAN));
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.SetCurrentCameraID(1);
    window.ResetWindowDivision();
    window.show();
    QSignalSpy closed(&window, &YdMultiClient::SigCloseMultiClient);
    // Edit closes at once, even while images are being saved.
    emit window.Grid()->SigEditCamera(2);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    // The window returns the edited camera 2, not the main window's camera 1.
    QCOMPARE(window.GetReturnCameraID(), 2);
    // No dialog was opened.
    QVERIFY(TVNCustomTest::ExecLog().isEmpty());
}

void tst_multiclient::operatorEditSwitchesRoleFirst_data()
{
    // tipAnswer is the tip dialog's result (0 cancels), password is typed into the switch dialog,
    // and closes says whether the window must end.
    QTest::addColumn<int>("tipAnswer");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closes");
    QTest::newRow("prompt cancelled") << 0 << QString() << false;
    QTest::newRow("switch succeeds") << 1 << "tech1234" << true;
    QTest::newRow("wrong password") << 1 << "tech9999" << false;
}

void tst_multiclient::operatorEditSwitchesRoleFirst()
{
    QFETCH(int, tipAnswer);
    QFETCH(QString, password);
    QFETCH(bool, closes);
    LocalLoginInfo* logins = LocalLoginInfo::GetInstance();
    QVERIFY(logins->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), QStringLiteral("admin123"), 1));
    YdMultiClient window;
    QVERIFY(LogIn(window, {1}, USER_ROLE_OPERATOR));
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    window.show();
    QSignalSpy closed(&window, &YdMultiClient::SigCloseMultiClient);
    // Answers go in the order the dialogs open: the tip first, then the role switch filled with
    // Technician and the password and confirmed with Return.
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) { return tipAnswer; });
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* dialog = static_cast<SwitchUserRoleDlg*>(w);
        dialog->RoleCombo()->setCurrentText(QStringLiteral("Technician"));
        QTest::keyClicks(dialog->PasswordEdit(), password);
        QTest::keyClick(dialog, Qt::Key_Return);
        return -1;
    });
    emit window.Grid()->SigEditCamera(1);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QCOMPARE(window.isVisible(), !closes);
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    // Cancelled at the tip: only the tip ran and the camera keeps the operator role.
    if (tipAnswer == 0) {
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"SwitchUserRoleTipDlg"});
        QCOMPARE(int(YdUtilInteface::GetLoginRole(1)), int(USER_ROLE_OPERATOR));
        return;
    }
    // The new role's password is remembered once the camera took it, for the automatic login of
    // the next start; another role's stays as it was.
    QCOMPARE(RememberedPassword("SIM0000001", USER_ROLE_TECHNICIAN), closes ? QStringLiteral("tech1234") : QString());
    QCOMPARE(RememberedPassword("SIM0000001", USER_ROLE_ADMIN), QStringLiteral("admin123"));
    if (closes) {
        QCOMPARE(logins->GetLastLoginRole("SIM0000001"), int(USER_ROLE_TECHNICIAN));
        QCOMPARE(window.GetReturnCameraID(), 1);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(1)), int(USER_ROLE_TECHNICIAN));
        // Logged in again with its new role, it is back in its cell of the grid.
        QVERIFY(window.Grid()->FindRender(1) != nullptr);
        return;
    }
    // The refused login is offered again for the camera, with its reason there rather than in a
    // box; closed, the camera stays logged out.
    QVERIFY2(!TVNCustomTest::ExecLog().isEmpty() && TVNCustomTest::ExecLog().last() == QLatin1String("YdMultiLoginDlg"),
             qPrintable(TVNCustomTest::ExecLog().join(QStringLiteral(", "))));
    QVERIFY(TVNCustomTest::Messages().isEmpty());
    QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
}

void tst_multiclient::closeRule_data()
{
    // role 1 is the administrator row and 4 the operator row; returned is the camera the window
    // hands back, -1 for none.
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("mainCamera");
    QTest::addColumn<int>("returned");
    QTest::addColumn<bool>("stillLoggedIn");
    QTest::newRow("administrator") << 1 << 1 << 1 << true;
    QTest::newRow("operator is logged out") << 4 << 1 << -1 << false;
    QTest::newRow("no camera in the main window") << 1 << -1 << -1 << true;
}

void tst_multiclient::closeRule()
{
    QFETCH(int, role);
    QFETCH(int, mainCamera);
    QFETCH(int, returned);
    QFETCH(bool, stillLoggedIn);
    YdMultiClient window;
    QVERIFY(LogIn(window, {1}, role));
    // -1 leaves the main window without a camera.
    window.SetCurrentCameraID(mainCamera);
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    window.show();
    QSignalSpy closed(&window, &YdMultiClient::SigCloseMultiClient);
    ClearCallLogs({1});
    // The close must be accepted.
    QVERIFY(window.close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(window.GetReturnCameraID(), returned);
    // Only the operator's camera is logged out by the close.
    QCOMPARE(YdControlManager::Instance()->GetDevice(1) != nullptr, stillLoggedIn);
    // A camera still logged in gets its full frames back on a worker, so the call is awaited for
    // up to 10 s.
    if (stillLoggedIn)
        QVERIFY(QXK_WAIT_FOR(Calls(1, kTransferCalls).contains("SetReduceImage(false)"), "the camera's full frames", 10000));
}

// The close gives the cameras their full frames back on the monitor's worker: a camera that
// holds that call holds nothing of the close, and has its full frames once it answers.
void tst_multiclient::closeWhileACameraHoldsItsFullFrames()
{
    YdMultiClient window;
    QVERIFY(LogIn(window, {1, 2}));
    window.SetCurrentCameraID(1);
    YdUtilInteface::SetCurrentCameraIndex(1);
    window.ResetWindowDivision();
    window.show();
    // The opening's worker must end first so its calls do not mix with the close's.
    QVERIFY(QXK_WAIT_FOR(window.RunStateFuture().isFinished(), "the monitor's opening", 10000));
    ClearCallLogs({1, 2});
    // Holds every SetReduceImage call until released.
    HeldCall held(QStringLiteral("SetReduceImage"));
    QElapsedTimer took;
    took.start();
    // Times the close alone; the held call must not be inside it.
    QVERIFY(window.close());
    const qint64 closing = took.elapsed();
    // The full frames' call has reached the hold, so the close was indeed timed while it was
    // pending.
    QVERIFY(QXK_WAIT_FOR(held.Waiting() > 0, "the full frames' call inside the hold", 10000));
    held.Back();
    QVERIFY2(!held.AnsweredLate(), "the close waited for the held call");
    // Under 3 s means the close did not wait for the held camera.
    QVERIFY2(closing < 3000, qPrintable(QStringLiteral("the close took %1 ms").arg(closing)));
    // Released, each camera must get its full frames.
    held.Release();
    for (int camera : {1, 2})
        QVERIFY(QXK_WAIT_FOR(Calls(camera, kTransferCalls).contains("SetReduceImage(false)"), "the cameras' full frames", 10000));
    QVERIFY(QXK_WAIT_FOR(window.RunStateFuture().isFinished(), "the worker's end", 10000));
}

void tst_multiclient::heldWorkerHoldsNothing_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a new run") << QStringLiteral("run");
    QTest::newRow("a camera's logout, its cell closed") << QStringLiteral("logout");
    QTest::newRow("the window goes") << QStringLiteral("gone");
}

// A camera stops answering while the run-state worker sets its transfer: what comes next (another
// run, a logout, the window closed for good) goes on at once, the worker's loading window says
// what it waits for until the camera answers, and the worker ends on its own then.
void tst_multiclient::heldWorkerHoldsNothing()
{
    QFETCH(QString, then);
    // Held in a pointer so the "gone" case can destroy the window mid-test.
    auto window = std::make_unique<YdMultiClient>();
    QVERIFY(LogIn(*window, {1, 2, 3}));
    YdSimWorld& world = YdSimWorld::Instance();
    const QString held = QStringLiteral("StartStream");
    // Every StartStream call now waits until the hold is lifted.
    world.HoldCalls(held, true);
    // The camera answers after 6 s at the latest: a GUI thread that waited for it is late then.
    std::atomic<bool> answer{false};
    // Polls every 10 ms up to 600 times, so the hold lifts after about 6 s unless told earlier.
    std::thread camera([&] {
        for (int i = 0; i < 600 && !answer; ++i)
            QThread::msleep(10);
        world.HoldCalls(held, false);
    });
    // Runs on any exit, including a failed check, so the camera thread always ends and is joined
    // before the world it uses goes.
    const auto release = qScopeGuard([&] {
        answer = true;
        camera.join();
    });
    // The first run, with the loading text checked below.
    const QFuture<void> first = window->StartExecCameraRunStateProc({1, 2, 3}, QStringLiteral("Reset Window Division..."));
    QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(held) > 0, "the worker inside the held call", 10000));
    QVERIFY(TVNCustomLoadingDialog::Saying(QStringLiteral("Reset Window Division...")) != nullptr);
    QElapsedTimer took;
    took.start();
    if (then == QLatin1String("run")) {
        window->StartExecCameraRunStateProc({1});
    } else if (then == QLatin1String("logout")) {
        QVERIFY(window->Grid()->FindRender(2) != nullptr);
        QSignalSpy logouts(window.get(), &YdMultiClient::SigLogout);
        window->CameraManager()->LogoutCameras({2}, QStringLiteral("Logging Out..."));
        QVERIFY(QXK_WAIT_FOR(logouts.count() == 1, "camera 2's logout", 5000));
        // Its cell went with it, under the held worker.
        QVERIFY(window->Grid()->FindRender(2) == nullptr);
    } else {
        window.reset();
    }
    // Whatever followed must finish in under 3 s, well before the camera answers at 6 s.
    QVERIFY2(took.elapsed() < 3000, qPrintable(QStringLiteral("%1 waited %2 ms for the held worker").arg(then).arg(took.elapsed())));
    // The first run is still inside the held call.
    QVERIFY(first.isRunning());
    // Its window stays with the work (also the run that replaced it waits for the held one).
    QVERIFY(TVNCustomLoadingDialog::Saying(QStringLiteral("Reset Window Division...")) != nullptr);
    // The camera answers now.
    answer = true;
    QVERIFY(QXK_WAIT_FOR(first.isFinished() && !TVNCustomLoadingDialog::AnyLoading(),
                         "the worker's end and its loading window gone", 10000));
    // The window may already have been destroyed by the "gone" case.
    if (window != nullptr)
        QVERIFY(QXK_WAIT_FOR(window->RunStateFuture().isFinished(), "the run that followed", 10000));
    // No worker handed over, such as the destroyed window's, is still running.
    QVERIFY(QXK_WAIT_FOR(YdWorkerChain::HandedOverRunning() == 0, "the handed-over worker's end", 10000));
}

namespace {
// Does on the logout announcement what the main window does: destroys the camera's control object.
struct MainWindowStandIn : IYdListen
{
    // Must be set before any logout is announced.
    YdMultiClient* window = nullptr;
    // One entry per logout announcement: whether the window's run-state worker was alive at that
    // moment.
    QVector<bool> workerAliveAtAnnouncement;
    MainWindowStandIn() { YdListenManager::Instance()->AddListener(this, 2); }
    ~MainWindowStandIn() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void* param) override
    {
        // Only logout messages that name a camera are acted on.
        if (messageId != YD_MSG_CAMERA_LOGGED_OUT || param == nullptr)
            return;
        workerAliveAtAnnouncement.append(window->IsRunStateWorkerAlive());
        // The message's parameter points to the leaving camera's index.
        YdControlManager::Instance()->RemoveDevice(*static_cast<int*>(param));
    }
};
} // namespace

void tst_multiclient::leavingCameraStopsTheWorkerFirst_data()
{
    QTest::addColumn<bool>("drop");
    QTest::newRow("logout") << false;
    QTest::newRow("connection lost") << true;
}

// A camera leaving while the run-state worker adjusts it: the worker has stopped before anyone is
// told, since the main window destroys the camera's object at once (the race checker watches this).
void tst_multiclient::leavingCameraStopsTheWorkerFirst()
{
    QFETCH(bool, drop);
    // Off, so a dropped camera stays out until the round logs it in again.
    QLocalCfg::GetInstance()->SetReconnect(false);
    YdMultiClient window;
    MainWindowStandIn mainWindow;
    mainWindow.window = &window;
    window.show();
    // Three rounds of three cameras give nine logout announcements, hence nine falses below.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(LogIn(window, {1, 2, 3}));
        QSignalSpy logouts(&window, &YdMultiClient::SigLogout);
        // Not waited for, so the leaving camera meets the worker mid-run.
        window.StartExecCameraRunStateProc({1, 2, 3});
        if (drop)
            YdSimWorld::Instance().Disconnect(Serial(1));
        else
            window.CameraManager()->LogoutCameras({1}, QStringLiteral("Logging Out..."));
        QTRY_COMPARE_WITH_TIMEOUT(logouts.count(), 1, 20000);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        if (drop) {
            // Back and listed again, so the next round's LogIn finds camera 1.
            YdSimWorld::Instance().Reconnect(Serial(1));
            window.CameraManager()->CameraList()->RefreshDeviceList();
        }
        window.CameraManager()->LogoutCameras({2, 3}, QStringLiteral("Logging Out..."));
        // The spy is per round, so three logouts complete it.
        QTRY_COMPARE_WITH_TIMEOUT(logouts.count(), 3, 20000);
        // The round's last run ends before the next login starts.
        window.RunStateFuture().waitForFinished();
    }
    QCOMPARE(mainWindow.workerAliveAtAnnouncement, QVector<bool>(9, false));
}

void tst_multiclient::startupAutoLogin()
{
    // Two cameras bound to a 2 grid, but only camera 1 has a remembered password and last role.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 1), QStringLiteral("SIM0000002"));
    bindings.insert(qMakePair(0, 0), QStringLiteral("SIM0000001"));
    cfg->SetCameraBindRender(bindings);
    cfg->SetRunMonitor(true);
    YdUtilInteface::SetWindowDivision(2);
    LocalLoginInfo::GetInstance()->SetLoginPasswordFromString(QStringLiteral("SIM0000001"), "admin123", 1);
    LocalLoginInfo::GetInstance()->SetLastLoginRole("SIM0000001", 1);
    YdMultiClient::ResetStartupFlag();
    YdMultiClient window;
    window.ResetWindowDivision();
    window.show();
    window.StartupRunMonitor();
    // The camera with a remembered password comes into its cell; the other stays out.
    // (The login ends in the event loop: the camera's object exists before it is placed.)
    QTRY_COMPARE_WITH_TIMEOUT(GridCells(window), (QMap<CeilIndex, int>{{CeilIndex(0, 0), 1}}), 20000);
    // Camera 1 alone got a control object; camera 2 was not logged in.
    QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList(), QList<int>{1});
}

void tst_multiclient::languageMenu()
{
    YdMultiClient window;
    QAction* english = window.FindMenuAction(YdMultiClient::MENU_ACTION_ENGLISH);
    QAction* chinese = window.FindMenuAction(YdMultiClient::MENU_ACTION_CHINESE);
    // English is marked at start.
    QVERIFY(english->isChecked());
    QVERIFY(!chinese->isChecked());
    chinese->trigger();
    // Choosing Chinese switches the language code and moves the mark.
    QCOMPARE(ZRNInterface::language(), QStringLiteral("CH"));
    QVERIFY(chinese->isChecked());
    QVERIFY(!english->isChecked());
    QCOMPARE(chinese->text(), QString::fromUtf8("简体中文"));
    // The manual does not touch the marks; it opens the page beside the program.
    window.FindMenuAction(YdMultiClient::MENU_ACTION_USER_MANUAL)->trigger();
    QVERIFY(chinese->isChecked());
    // The manual opened exactly one address, a local file in the Chinese manual's folder.
    QCOMPARE(TVNCustomTest::OpenedUrls().size(), 1);
    QVERIFY(TVNCustomTest::OpenedUrls().first().toLocalFile().endsWith("doc/User_Manual_QX-Kavrin_Chinese/index.html"));
    // Back to English, the title and button texts follow.
    english->trigger();
    QCOMPARE(ZRNInterface::language(), QStringLiteral("ENG"));
    QVERIFY(english->isChecked());
    QCOMPARE(window.windowTitle(), QStringLiteral("Run Monitoring"));
    QCOMPARE(window.CameraManagementButton()->text(), QStringLiteral("Camera Management"));
}

void tst_multiclient::windowGeometry_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QRect>("expected");
    // On 1920x1080 the 1366x768 window is centred: (1920 - 1366) / 2 = 277 and (1080 - 768) / 2 =
    // 156; 800x600 and 1366x768 desktops are filled exactly.
    QTest::newRow("800x600") << QSize(800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(112, 19, 800, 711);
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(QPoint(140, 18), QPoint(998, 684));
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(277, 156, 1366, 768);
}

void tst_multiclient::windowGeometry()
{
    QFETCH(QSize, available);
    QFETCH(QRect, expected);
    // The same rectangle is given for both screen areas.
    SysPort::Test::SetScreen(QRect(QPoint(0, 0), available), QRect(QPoint(0, 0), available));
    YdMultiClient window;
    // The window's size is also its minimum size.
    QCOMPARE(window.geometry(), expected);
    QCOMPARE(window.minimumSize(), expected.size());
    window.show();
    // With its decorations it must stay on the desktop.
    QVERIFY2(QRect(QPoint(0, 0), available).contains(window.frameGeometry()),
             qPrintable(QStringLiteral("the window (%1,%2 %3x%4) reaches beyond the desktop")
                            .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
}

void tst_multiclient::headersWholeInEveryGrid_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("division");
    QTest::addColumn<bool>("chinese");
    // Nine window settings by five divisions by two languages make 90 rows.
    const QList<QPair<QSize, bool>> windows{{QSize(800, 600), false},   {QSize(800, 600), true},
                                            {QSize(1024, 768), false},  {QSize(1024, 768), true},
                                            {QSize(1280, 720), true},   {QSize(1366, 768), false},
                                            {QSize(1366, 768), true},   {QSize(1920, 1080), false},
                                            {QSize(1920, 1080), true}};
    for (const auto& window : windows)
        for (int division : {1, 2, 4, 6, 9})
            for (bool zh : {false, true})
                QTest::addRow("%dx%d%s %d %s", window.first.width(), window.first.height(),
                              window.second ? " maximized" : "", division, zh ? "CH" : "ENG")
                    << window.first << window.second << division << zh;
}

// Every cell's header in the monitor, as the window lays it out on the desktop: names, counters
// and the gauge whole and apart, nothing over anything else.
void tst_multiclient::headersWholeInEveryGrid()
{
    QFETCH(QSize, desktop);
    QFETCH(bool, maximized);
    QFETCH(int, division);
    QFETCH(bool, chinese);
    // Chinese texts stay installed for the lifetime of this object; a Chinese row must have them
    // loaded.
    const ChineseTexts zh(chinese);
    QVERIFY(!chinese || zh.Loaded());
    SysPort::Test::SetScreen(QRect(QPoint(0, 0), desktop), QRect(QPoint(0, 0), desktop));
    YdMultiClient window;
    if (maximized)
        window.setGeometry(QRect(QPoint(0, 0), desktop));   // what maximizing gives it
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(LogIn(window, {1, 2, 3}));
    // The division is set both in the stored settings and on the grid.
    YdUtilInteface::SetWindowDivision(division);
    YdMultiRenderWidget* grid = window.Grid();
    grid->SetWindowDivision(division);
    const QList<CeilIndex> cells = grid->ceilIndexs();
    QMap<CeilIndex, int> layout;
    // The first cells in order take cameras 1 to 3 until the cells run out: division 1 gets camera
    // 1 only, 2 gets 1 and 2, and larger grids all three.
    for (int camera : {1, 2, 3})
        if (layout.size() < cells.size())
            layout.insert(cells.at(layout.size()), camera);
    grid->SetCellCameraMap(layout);
    QList<COneRenderRunInfoWidget*> headers;
    // Iterates the map's values, the placed cameras.
    for (int camera : layout) {
        auto* cell = qobject_cast<YdMultiOneRender*>(grid->FindRender(camera));
        QVERIFY(cell != nullptr);
        QVERIFY2(QTest::qWaitFor([&] { return cell->GetHeader()->isVisible(); }), "the cell's header shown");
        // The header shows the camera once the bind's reads have come from the cell's worker.
        QVERIFY(QXK_WAIT_FOR(!cell->BindPending(), "the bind's reads", 10000));
        headers << cell->GetHeader();
    }
    QStringList faults;
    // A camera's first counts (two digits), then a busy camera's counters and a long project name.
    const QList<QList<qint64>> counts{{57, 12, 35}, {1234567, 12345, 1234}};
    // Two passes: first small counts, then large ones with a long name, all measured after each
    // pass.
    for (const QList<qint64>& count : counts) {
        for (COneRenderRunInfoWidget* header : headers) {
            if (count.first() > 1000)
                header->SetSchemeName(QStringLiteral("Inspection_of_the_left_side_of_the_bottle_cap"));
            header->SetTotalCount(count.at(0));
            header->SetNGCount(count.at(1));
            header->SetTimeCost(count.at(2));
        }
        // Pending layout requests are handled first, so header geometry reflects the new texts
        // before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QStringList names;
        for (COneRenderRunInfoWidget* header : headers) {
            // Each fault is tagged with the counts' pass and where the header sits in the window.
            for (const QString& fault : HeaderFit::Faults(header))
                faults << QStringLiteral("total %1, header %2: %3")
                              .arg(count.first())
                              .arg(HeaderFit::Where(QRect(header->mapTo(&window, QPoint(0, 0)), header->size())), fault);
            if (header->CameraNameLabel() != nullptr && !header->CameraNameLabel()->text().isEmpty())
                names << header->CameraNameLabel()->text();
        }
        // the cells' names tell the cameras apart (or are left to their tool tips)
        if (names.removeDuplicates() > 0)
            faults << QStringLiteral("total %1: cells named alike: %2").arg(count.first()).arg(names.join(QStringLiteral(", ")));
    }
    // With this variable set, each case also saves a screenshot named by desktop, state, division
    // and language.
    const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window.grab().save(QStringLiteral("%1/monitor-%2x%3%4-%5-%6.png")
                               .arg(folder).arg(desktop.width()).arg(desktop.height())
                               .arg(maximized ? "-max" : "").arg(division).arg(chinese ? "CH" : "ENG"));
    // Reports every fault of all passes at once.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Creates the application object and runs every private slot; the moc include is needed for the
// Q_OBJECT class declared in this .cpp.
QTEST_MAIN(tst_multiclient)
#include "tst_multiclient.moc"
