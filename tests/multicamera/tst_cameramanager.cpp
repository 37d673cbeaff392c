/*
 * Qt Test cases that drive the camera management dialog against simulated cameras. Most cases
 * build a dialog, queue a callback with TVNCustomTest::PushExecAnswer that runs while the dialog's
 * exec is in progress, and then open it with ExecWithCellCameras or exec. After that they check
 * what the callback captured and what the dialog, the config and the settings file hold.
 * initTestCase skips the whole suite when PrepareClient fails, and init calls FreshState before
 * every case, so the division, config and logins one case sets do not reach the next.
 */
#include <QSettings>
#include <QtTest>

#include "CFrameLayoutOneWidget.h"
#include "MultiTestSupport.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomSliderSpinBox.h"
#include "YdDeviceOptWidget.h"
#include "YdMultiCameraManger.h"
#include "YdMultiFrameLayout.h"
#include "YdMultiLoginDlg.h"
#include "SysPortTest.h"
#include "TestWait.h"
#include "TVNCustomDragScroll.h"
#include "YdDeviceTree.h"

#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

using namespace MultiTestSupport;
typedef YdMultiCameraManger::CeilIndex CeilIndex;

class tst_cameramanager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void openingShowsTheGridsCells();
    void okStoresAndCancelKeeps_data();
    void okStoresAndCancelKeeps();
    void logoutInsideClearsThePreviewFirst();
    void divisionButtonPictureWhenHovered_data();
    void divisionButtonPictureWhenHovered();
    void divisionButtons();
    void pictures();
    void dragScrollsTheBodyToEveryCell_data();
    void dragScrollsTheBodyToEveryCell();
};

void tst_cameramanager::initTestCase()
{
    // Every case needs the simulated cameras, so without them the suite is skipped rather than
    // failed.
    if (!PrepareClient())
        QSKIP("the simulated cameras are not part of this build");
}

void tst_cameramanager::init()
{
    // Cases change the window division, the config and the logins; FreshState resets them so each
    // case starts from the same values, such as a connect delay of 6.
    FreshState();
}

void tst_cameramanager::openingShowsTheGridsCells()
{
    YdMultiCameraManger dialog;
    QMap<int, CAMERA_LOGIN_PARAMS> logins{{1, Request(1)}, {3, Request(3)}};
    QSignalSpy loginSpy(&dialog, &YdMultiCameraManger::SigLogin);
    dialog.LoginCameras(logins, QStringLiteral("Logging In..."));
    // One SigLogin per requested camera: two requests give a count of 2.
    QCOMPARE(loginSpy.count(), 2);

    // Division 0 (never set) opens as one cell; a camera without a control object is left out.
    YdUtilInteface::SetWindowDivision(0);
    int rows = 0;
    QString name;
    QMap<CeilIndex, int> read;
    // The layout is read inside the callback, while the dialog is open, and returning 0 makes
    // ExecWithCellCameras give back 0, as the next check shows.
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
        rows = dialog.FrameLayout()->rowCount() * dialog.FrameLayout()->columnCount();
        name = dialog.FrameLayout()->CellWidget(CeilIndex(0, 0))->GetCameraName();
        dialog.FrameLayout()->GetCellCameras(&read);
        return 0;
    });
    // Example: division 0 gives a 1x1 grid, so rows is 1, and of the two entries only (0,0) with
    // camera 3 is read back.
    const int result = dialog.ExecWithCellCameras({{CeilIndex(0, 0), 3}, {CeilIndex(0, 1), 42}});
    QCOMPARE(result, 0);
    QCOMPARE(rows, 1);
    QCOMPARE(dialog.FrameLayout()->GetWindowDivision(), 1);
    QCOMPARE(name, YdControlManager::Instance()->GetDevice(3)->GetDisplayName());
    QCOMPARE(read, (QMap<CeilIndex, int>{{CeilIndex(0, 0), 3}}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Camera Management"));
}

void tst_cameramanager::okStoresAndCancelKeeps_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_cameramanager::okStoresAndCancelKeeps()
{
    QFETCH(bool, ok);
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    QVERIFY(cfg != nullptr);
    // Precondition from FreshState: the delay starts at 6, which the Cancel row expects to find
    // unchanged.
    QCOMPARE(cfg->GetConnectDelayTime(), 6);
    YdUtilInteface::SetWindowDivision(4);
    YdMultiCameraManger dialog;
    // A serial on the reconnect list lets the last check tell whether OK cleared it.
    dialog.AddReconnectSerial(QStringLiteral("SIM0000005"));
    // Toggles both switches, sets the slider to 600 and picks the 9-window division before
    // pressing OK or Cancel. The callback returns -1, yet the result is 1 or 0, so the result
    // comes from the button's handler.
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* mgr = static_cast<YdMultiCameraManger*>(w);
        QTest::mouseClick(mgr->RunMonitorSwitch(), Qt::LeftButton);
        QTest::mouseClick(mgr->MaxWindowSwitch(), Qt::LeftButton);
        mgr->DurationSlider()->setValue(600);
        QTest::mouseClick(mgr->DivisionButton(9), Qt::LeftButton);
        if (ok)
            mgr->cOnOKClicked();
        else
            mgr->cOnCancelCliked();
        return -1;
    });
    QCOMPARE(dialog.ExecWithCellCameras({}), ok ? 1 : 0);
    // The slider's maximum is 600 in both rows, so the value set is in range whether or not it is
    // stored.
    QCOMPARE(dialog.DurationSlider()->maximum(), 600LL);
    QCOMPARE(cfg->GetRunMonitor(), ok);
    QCOMPARE(cfg->GetMaxWindow(), ok);
    // Reconnect is never touched, so it stays false in both rows.
    QCOMPARE(cfg->GetReconnect(), false);
    QCOMPARE(cfg->GetConnectDelayTime(), ok ? 600 : 6);
    QCOMPARE(YdUtilInteface::GetWindowDivision(), ok ? 9 : 4);
    // OK writes the settings file at once: a crash after it loses nothing.
    const QSettings file(QLocalCfg::CfgFilePath(), QSettings::IniFormat);
    // The comparison is with ok, so the Cancel row passes for any stored value other than 600.
    QCOMPARE(file.value("MultiCamera/ConnectDelayTime").toInt() == 600, ok);
    QCOMPARE(file.value("MultiCamera/RunMonitor").toBool(), ok);
    QCOMPARE(file.value("MultiCamera/FrameCount").toInt() == 9, ok);
    // Reconnect left off: OK empties the reconnect list at once, Cancel keeps it.
    QCOMPARE(dialog.CameraList()->ReconnectList(), ok ? QStringList() : QStringList{"SIM0000005"});
}

void tst_cameramanager::logoutInsideClearsThePreviewFirst()
{
    YdMultiCameraManger dialog;
    QMap<int, CAMERA_LOGIN_PARAMS> logins{{2, Request(2)}};
    dialog.LoginCameras(logins, QStringLiteral("Logging In..."));
    // Division 2 provides the cell (0,1) that the camera is bound to.
    YdUtilInteface::SetWindowDivision(2);
    TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 0; });
    dialog.ExecWithCellCameras({{CeilIndex(0, 1), 2}});
    QMap<CeilIndex, int> before;
    dialog.GetCellCameras(&before);
    QCOMPARE(before.value(CeilIndex(0, 1), -1), 2);

    // The sentinel entry means an empty map proves the slot ran and read the cells. If SigLogout
    // never fires, (9,9) stays and the check below fails.
    QMap<CeilIndex, int> atSignal{{CeilIndex(9, 9), 9}};
    connect(&dialog, &YdMultiCameraManger::SigLogout, this, [&](int id) {
        QCOMPARE(id, 2);
        atSignal.clear();
        dialog.GetCellCameras(&atSignal);
    });
    dialog.LogoutCameras({2}, QStringLiteral("Logging Out..."));
    QVERIFY(atSignal.isEmpty());
    // The cell stays bound to the camera by its key.
    QMap<CeilIndex, QString> kept;
    dialog.GetAbsentCameras(&kept);
    // After logout the cell keeps the camera's serial, so an absent camera can be told apart from
    // an empty cell.
    QCOMPARE(kept, (QMap<CeilIndex, QString>{{CeilIndex(0, 1), QStringLiteral("SIM0000002")}}));
}

void tst_cameramanager::divisionButtonPictureWhenHovered_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::newRow("hovered") << false;
    QTest::newRow("hovered and pressed") << true;
}

// A division button under the mouse shows its picture on the hover colour, not the colour alone.
void tst_cameramanager::divisionButtonPictureWhenHovered()
{
    QFETCH(bool, pressed);
    // Loads the shipped colours so the hover ground matches what users see.
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));   // the shipped colours
    YdMultiCameraManger dialog;
    dialog.show();
    QAbstractButton* button = dialog.DivisionButton(2);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Moving away first means the second move enters the button and sets its hover state.
    QTest::mouseMove(&dialog, QPoint(2, 2));
    QTest::mouseMove(button, button->rect().center());
    QVERIFY(QTest::qWaitFor([&] { return button->underMouse(); }));
    button->setDown(pressed);
    const QImage face = button->grab().toImage();
    // Inside the frame: the picture's strokes stand out from the ground they are drawn on.
    const QRect inner = face.rect().adjusted(6, 6, -6, -6);
    // The top-left pixel inside the margin is taken as the ground colour.
    const QColor ground = face.pixelColor(inner.topLeft());
    int strongest = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = face.pixelColor(x, y);
            // Sum of per-channel differences: a ground of (40,40,40) against a white stroke gives
            // 215*3 = 645, and a face drawn in the colour alone gives 0.
            strongest = qMax(strongest, qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green())
                                            + qAbs(c.blue() - ground.blue()));
        }
    }
    // Prints the strongest difference when the picture does not stand out by more than 60.
    QVERIFY2(strongest > 60, qPrintable(QString::number(strongest)));
    button->setDown(false);
}

void tst_cameramanager::divisionButtons()
{
    YdMultiCameraManger dialog;
    // The five divisions that have buttons.
    const QList<int> counts{1, 2, 4, 6, 9};
    for (int n : counts) {
        QVERIFY(dialog.DivisionButton(n) != nullptr);
        QCOMPARE(dialog.DivisionButton(n)->toolTip(), QStringLiteral("%1-Window").arg(n));
        QCOMPARE(dialog.DivisionButton(n)->size(), QSize(40, 40));
    }
    // 3 has no button, yet its info still names a picture and leaves the first item empty.
    QCOMPARE(YdMultiCameraManger::GetDivisionButtonInfo(3), qMakePair(QString(), QStringLiteral("ic_3_pictures")));
    // Choosing the division shown keeps the cells; another one empties them.
    dialog.OnFrameLayoutClicked(4);
    QMap<CeilIndex, CELL_CAMERA_INFO> cells;
    cells.insert(CeilIndex(1, 1), {5, QStringLiteral("E")});
    dialog.FrameLayout()->SetCellCameras(cells);
    // Clicking the division already shown keeps the one cell.
    QTest::mouseClick(dialog.DivisionButton(4), Qt::LeftButton);
    QMap<CeilIndex, int> read;
    dialog.GetCellCameras(&read);
    QCOMPARE(read.size(), 1);
    // A different division empties the grid; 6 windows lay out in 3 columns.
    QTest::mouseClick(dialog.DivisionButton(6), Qt::LeftButton);
    read.clear();
    dialog.GetCellCameras(&read);
    QVERIFY(read.isEmpty());
    QCOMPARE(dialog.FrameLayout()->columnCount(), 3);
}

// QXK_SCREENSHOT_DIR=<folder> (and QXK_SCREENSHOT_LANG=CH): pictures of the dialog and of the multi-camera login dialog.
void tst_cameramanager::pictures()
{
    // Pictures are taken only when a folder is given.
    const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("QXK_SCREENSHOT_DIR is not set");
    TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    // QXK_SCREENSHOT_LANG=CH: the Chinese texts.
    if (qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH")) {
        ZRNInterface::setLanguage(QStringLiteral("CH"));
        YdUtilInteface::LoadTranslators();
    }
    YdMultiCameraManger dialog;
    QMap<int, CAMERA_LOGIN_PARAMS> logins{{1, Request(1)}, {2, Request(2)}};
    dialog.LoginCameras(logins, QStringLiteral("Logging In..."));
    YdUtilInteface::SetWindowDivision(4);
    bool saved = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        // Gives pending paints 300 ms before the window is grabbed.
        QTest::qWait(300);
        saved = w->grab().save(folder + QStringLiteral("/camera-management.png"));
        return 0;
    });
    dialog.ExecWithCellCameras({{CeilIndex(0, 0), 1}, {CeilIndex(1, 1), 2}});
    QVERIFY(saved);
    YdMultiLoginDlg login;
    login.SetDeviceInfo(Record(3));
    saved = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        QTest::qWait(300);
        saved = w->grab().save(folder + QStringLiteral("/multi-login.png"));
        return 0;
    });
    login.exec();
    QVERIFY(saved);
}

QTEST_MAIN(tst_cameramanager)
#include "tst_cameramanager.moc"

void tst_cameramanager::dragScrollsTheBodyToEveryCell_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("640x480") << QSize(640, 480);
}

// On a desktop smaller than the dialog its body scrolls: a camera dragged from the list to the
// edge of the body scrolls it on, so that every cell of nine can take the camera.
void tst_cameramanager::dragScrollsTheBodyToEveryCell()
{
    QFETCH(QSize, desktop);
    const QRect desk(QPoint(0, 0), desktop);
    // Fakes a desktop of the row's size; the scope guard restores it even when a check fails.
    SysPort::Test::SetScreen(desk, desk);
    const auto screenBack = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
    // Nine cells in a 3x3 grid, too large for either desktop.
    YdUtilInteface::SetWindowDivision(9);
    QWidget monitor;   // the window it belongs to
    monitor.setGeometry(desk);
    monitor.show();
    // The monitor window, sized to the desktop, is the dialog's parent.
    YdMultiCameraManger dialog(&monitor);
    QStringList faults;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("cCentralScroll"));
        // Without the scroll area the rest cannot run, so the fault is recorded and the dialog
        // closes.
        if (scroll == nullptr) {
            faults << QStringLiteral("the body does not scroll");
            return 0;
        }
        QWidget* view = scroll->viewport();
        YdMultiFrameLayout* layout = dialog.FrameLayout();
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        // The payload is a qint32 index and a serial in YdDeviceTree's drag format, as a drag from
        // the camera list would carry.
        stream << qint32(3) << QStringLiteral("SIM-C100");
        QMimeData mime;
        mime.setData(QString::fromLatin1(YdDeviceTree::DragFormat()), payload);
        // A cell counts as reachable only when its whole face, mapped into viewport coordinates,
        // lies inside the viewport.
        const auto inView = [&](const CeilIndex& index) {
            CFrameLayoutOneWidget* cell = layout->CellWidget(index);
            const QRect face = cell->FaceRect().translated(cell->mapTo(view, QPoint(0, 0)));
            return view->rect().contains(face);
        };
        // Goes to the far corner first, then back to the near one, so scrolling is checked both
        // ways.
        for (const CeilIndex& corner : {CeilIndex(2, 2), CeilIndex(0, 0)}) {
            // towards the corner: the edges of the view on its side
            const bool far = corner.row > 0;
            // Points 3 or 4 pixels inside the edge: for a 700x500 view the far point is (696,496).
            const QPoint atEdge(far ? view->width() - 4 : 3, far ? view->height() - 4 : 3);
            // The events go to the layout, so the point is mapped from viewport to layout
            // coordinates.
            const QPoint pos = layout->mapFrom(view, atEdge);
            QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(layout, &enter);
            QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(layout, &move);
            // The drag stays still at the edge; only the scrolling can bring the cell into view,
            // within 10 seconds.
            if (!QXK_WAIT_FOR(inView(corner), QStringLiteral("cell %1,%2 in view while dragging at the edge")
                                                  .arg(corner.row).arg(corner.col), 10000)) {
                faults << QStringLiteral("cell %1,%2 out of reach").arg(corner.row).arg(corner.col);
                break;
            }
            // Once the drag leaves, the edge scroller must stop; a missing scroller also counts as
            // a fault.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(layout, &leave);
            auto* edge = scroll->findChild<TVNCustomDragScroll*>();
            if (edge == nullptr || edge->IsScrolling())
                faults << QStringLiteral("scrolling goes on after the drag left");
        }
        return 0;
    });
    // Opens with no cell cameras; the callback does the work and the faults are checked after the
    // dialog closes.
    dialog.ExecWithCellCameras({});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}
