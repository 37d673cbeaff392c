#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "COneRenderRunInfoWidget.h"
#include "HeldCall.h"
#include "MultiTestSupport.h"
#include "SchemeListRefreshThread.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomLoadingDialog.h"
#include "SwitchUserRoleDlg.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomPushButton.h"
#include "TVNPasswordLineEdit.h"
#include "TestWait.h"
#include "YdMultiCameraManger.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdUtilDefine.h"
#include "YdWorkerStop.h"

using namespace MultiTestSupport;

namespace {

constexpr int kCameras = 9;

// Nine cameras on one simulated interface, with the factory passwords.
bool WriteWorld(const QString& path)
{
    QJsonArray cameras;
    for (int i = 1; i <= kCameras; ++i)
        cameras.append(QJsonObject{{"index", i}, {"serial", Serial(i)}, {"ip", QStringLiteral("127.1.1.%1").arg(100 + i)},
                                   {"prefix", 24}, {"nic", 1}});
    const QJsonObject world{{"nics", QJsonArray{QJsonObject{{"name", "eth0"}, {"ip", "127.1.1.10"}, {"prefix", 24}}}},
                            {"cameras", cameras}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(world).toJson()) > 0;
}

int ShownCount(YdMultiClient& window)
{
    QMap<YdMultiClient::CeilIndex, int> cells;
    window.Grid()->GetCellCameraMap(&cells);
    return cells.size();
}

bool LogIn(YdMultiClient& window, const QList<int>& cameras, int role)
{
    QMap<int, CAMERA_LOGIN_PARAMS> requests;
    for (int index : cameras)
        requests.insert(index, Request(index, role));
    QSignalSpy spy(window.CameraManager(), &YdMultiCameraManger::SigLogin);
    window.CameraManager()->LoginCameras(requests, QStringLiteral("Logging In..."));
    window.RunStateFuture().waitForFinished();
    return spy.count() == cameras.size();
}

} // namespace

// A cell of the monitor whose own button ends its camera's login (a switch of role from Edit, the
// camera going away while the cell's project dialog is open) is taken out of the grid, but freed
// only once that button's click is over, with 1, 2 and 9 cameras shown.
class tst_cellremoval : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cellOutlivesItsOwnClick_data();
    void cellOutlivesItsOwnClick();
    void cellGoesWhileTheCameraHoldsItsProjectList_data();
    void cellGoesWhileTheCameraHoldsItsProjectList();

private:
    QTemporaryDir m_dir;
};

void tst_cellremoval::initTestCase()
{
    const QString world = m_dir.filePath(QStringLiteral("world.json"));
    QVERIFY(m_dir.isValid() && WriteWorld(world));
    qputenv("YDSIM_CONFIG", world.toLocal8Bit());
    if (!PrepareClient())
        QSKIP("the simulated cameras are not part of this build");
}

void tst_cellremoval::init()
{
    FreshState();
    YdUtilInteface::SetMultiCameraMode(1);
}

void tst_cellremoval::cleanup()
{
    LogoutAll();
    YdUtilInteface::SetMultiCameraMode(0);
}

void tst_cellremoval::cellOutlivesItsOwnClick_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<bool>("switchRole");
    for (int cameras : {1, 2, 9}) {
        QTest::addRow("%d cameras, Edit switches the role", cameras) << cameras << true;
        QTest::addRow("%d cameras, camera gone under Switch Project", cameras) << cameras << false;
    }
}

void tst_cellremoval::cellOutlivesItsOwnClick()
{
    QFETCH(int, cameras);
    QFETCH(bool, switchRole);
    // The last camera is an Operator's, the cell under test; the others are shown beside it.
    QLocalCfg::CellBindMap bindings;
    const int columns = cameras == 9 ? 3 : cameras;
    for (int i = 1; i <= cameras; ++i)
        bindings.insert(qMakePair((i - 1) / columns, (i - 1) % columns), Serial(i));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(cameras);
    YdMultiClient window;
    QList<int> others;
    for (int i = 1; i < cameras; ++i)
        others << i;
    QVERIFY(others.isEmpty() || LogIn(window, others, USER_ROLE_ADMIN));
    QVERIFY(LogIn(window, {cameras}, USER_ROLE_OPERATOR));
    window.ResetWindowDivision();
    window.show();
    QPointer<YdMultiOneRender> cell = qobject_cast<YdMultiOneRender*>(window.Grid()->FindRender(cameras));
    QVERIFY(cell != nullptr && cell->GetHeader() != nullptr);
    QCOMPARE(ShownCount(window), cameras);

    bool clicking = true;
    bool freedDuringClick = false;
    connect(cell.data(), &QObject::destroyed, this, [&] { freedDuringClick = clicking; });
    QSignalSpy closed(&window, &YdMultiClient::SigCloseMultiClient);
    QSignalSpy logouts(&window, &YdMultiClient::SigLogout);
    TVNCustomPushButton* button = nullptr;
    if (switchRole) {
        button = cell->GetHeader()->EditButton();
        // "The operator role cannot enter ..." > Switch Role > Technician.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 1; });
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* dialog = static_cast<SwitchUserRoleDlg*>(w);
            dialog->RoleCombo()->setCurrentText(QStringLiteral("Technician"));
            QTest::keyClicks(dialog->PasswordEdit(), QStringLiteral("tech1234"));
            QTest::keyClick(dialog, Qt::Key_Return);
            return -1;
        });
    } else {
        button = cell->GetHeader()->SwitchButton();
        // The camera drops off the network while its project dialog is open.
        TVNCustomTest::PushExecAnswer([&logouts, cameras](TVNCustomMainWindow*) {
            YdSimWorld::Instance().Disconnect(Serial(cameras));
            QXK_WAIT_FOR(logouts.count() == 1, "the lost camera's logout", 20000);
            return 0;
        });
    }
    QTest::mouseClick(button, Qt::LeftButton);
    clicking = false;
    QVERIFY2(!freedDuringClick, "the cell was freed while its own click was delivered");
    // Out of the grid at once, freed once the click is over.
    QVERIFY(window.Grid()->FindRender(cameras) != cell.data());
    if (!QXK_WAIT_FOR(cell.isNull(), "the removed cell freed", 5000))
        return;
    if (switchRole) {
        QCOMPARE(closed.count(), 1);
        QCOMPARE(window.GetReturnCameraID(), cameras);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(cameras)), int(USER_ROLE_TECHNICIAN));
    } else {
        QCOMPARE(logouts.count(), 1);
        QVERIFY(YdControlManager::Instance()->GetDevice(cameras) == nullptr);
        QCOMPARE(ShownCount(window), cameras - 1);
    }
}

void tst_cellremoval::cellGoesWhileTheCameraHoldsItsProjectList_data()
{
    QTest::addColumn<bool>("dropsOff");
    QTest::newRow("camera drops off the network") << true;
    QTest::newRow("logged out in Camera Management") << false;
}

// The cell's Project Management reads its camera's project list when it opens; the camera holds
// that read, and its cell goes meanwhile. The client goes on (its timer ticks), the cell is freed
// without waiting for the camera, and the read, handed over, ends with the camera's answer.
void tst_cellremoval::cellGoesWhileTheCameraHoldsItsProjectList()
{
    QFETCH(bool, dropsOff);
    QLocalCfg::CellBindMap bindings;
    bindings.insert(qMakePair(0, 0), Serial(1));
    QLocalCfg::GetInstance()->SetCameraBindRender(bindings);
    YdUtilInteface::SetWindowDivision(1);
    YdMultiClient window;
    QVERIFY(LogIn(window, {1}, USER_ROLE_ADMIN));
    window.ResetWindowDivision();
    window.show();
    QPointer<YdMultiOneRender> cell = qobject_cast<YdMultiOneRender*>(window.Grid()->FindRender(1));
    QVERIFY(cell != nullptr && cell->GetHeader() != nullptr);
    const int unhandedBefore = YdWorkerStop::UnhandedWaits();

    HeldCall held(QStringLiteral("GetSchemeList"));
    QSignalSpy logouts(&window, &YdMultiClient::SigLogout);
    QPointer<QThread> refresh;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
        auto* projects = qobject_cast<SchemeManagerWidget*>(dialog);
        if (projects == nullptr)
            return 0;
        refresh = projects->RefreshThread();
        if (!QXK_WAIT_FOR(held.Waiting() > 0, "the project list read inside the held call", 10000))
            return 0;
        if (dropsOff)
            YdSimWorld::Instance().Disconnect(Serial(1));
        else
            window.CameraManager()->LogoutCameras({1}, QStringLiteral("Logging out..."));
        QXK_WAIT_FOR(logouts.count() == 1, "the camera's logout", 20000);
        return 0;
    });
    QTest::mouseClick(cell->GetHeader()->SwitchButton(), Qt::LeftButton);
    QVERIFY(!refresh.isNull());

    // A GUI thread held by the camera's read shows as a gap between the timer's ticks.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&] {
        longestGap = qMax(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    ticks.start(20);
    QVERIFY(QXK_WAIT_FOR(cell.isNull(), "the gone camera's cell freed", 10000));
    QTest::qWait(200);
    held.Back();
    QVERIFY2(!held.AnsweredLate() && longestGap < 2000,
             qPrintable(QStringLiteral("the GUI thread stood still for %1 ms").arg(longestGap)));
    QVERIFY(!refresh.isNull() && refresh->isRunning());
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());

    held.Release();
    QVERIFY(QXK_WAIT_FOR(refresh.isNull(), "the handed-over read deleted at its end", 15000));
    QCOMPARE(YdWorkerStop::UnhandedWaits(), unhandedBefore);
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
}

QTEST_MAIN(tst_cellremoval)
#include "tst_cellremoval.moc"
