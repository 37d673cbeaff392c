/*
 * Drives the login dialog through its widgets. Each test picks a camera by clicking its tree item,
 * types into the password edit, and presses Return or the login button. It then waits for the
 * panel's worker to stop and checks the window's visibility, its signals, the tree item's state
 * and the error label. A camera's item state is 28 before a login, 31 after it and 28 again after
 * a logout. cleanup clears any forced screen size and logs every camera out, so each test starts
 * with no sessions.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QResource>
#include <QTranslator>

#include "ChineseTexts.h"
#include "LocalLoginInfo.h"
#include "LoginTestSupport.h"
#include "SysPortTest.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

// The login dialog driven as a person would: pick a camera on the left, log in on the right.
class tst_YdLoginWindow : public QObject
{
    Q_OBJECT

private:
    // Reads the item's record from the device panel; -1 means the panel has no record for that
    // index.
    static int ItemState(YdLoginWindow& w, int index)
    {
        QEB_STRUCT_DEVICE_INFO r;
        return w.DeviceOptWidget()->GetDeviceInfo(index, &r) ? r.state() : -1;
    }

    // Scrolling first puts the item inside the viewport, so the click at its rectangle's centre
    // lands on it.
    static void Pick(YdLoginWindow& w, int index)
    {
        YdDeviceTree* tree = w.DeviceOptWidget()->DeviceTree();
        QTreeWidgetItem* item = tree->findCameraItem(index);
        QVERIFY(item != nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    // Clearing first keeps text from an earlier Type from prefixing the new password.
    static void Type(YdLoginWindow& w, const QString& password)
    {
        w.LoginOptWidget()->PasswordEdit()->clear();
        QTest::keyClicks(w.LoginOptWidget()->PasswordEdit(), password);
    }

    // Polls the panel's own worker flag for up to 20 seconds while processing events, so its
    // queued reports reach the dialog.
    static bool WaitForWorker(YdLoginWindow& w)
    {
        return QTest::qWaitFor([&] { return !w.LoginOptWidget()->IsLoginThreadRunning(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        if (!PrepareClient())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { FreshState(); }
    void cleanup()
    {
        // Undoes the desktop size forced by refusalShownWhole.
        SysPort::Test::SetScreen(QRect(), QRect());
        LogoutAll();
    }

    void listsTheCamerasBesideTheLoginPanel()
    {
        YdLoginWindow w;
        w.show();
        QCOMPARE(w.size(), QSize(900, 604));
        YdDeviceTree* tree = w.DeviceOptWidget()->DeviceTree();
        QList<QEB_STRUCT_DEVICE_INFO> listed;
        YdSimWorld::Instance().EnumDevices(128, &listed);
        // The simulated world holds four cameras, each of which must have an item in the tree.
        QCOMPARE(listed.size(), 4);
        for (const QEB_STRUCT_DEVICE_INFO& r : listed) {
            QTreeWidgetItem* item = tree->findCameraItem(r.index());
            QVERIFY(item != nullptr);
            // Each camera sits under a parent item named after its network card.
            QCOMPARE(item->parent()->text(0), r.nicName());
            QCOMPARE(w.GetCameraName(r.index()), item->text(0));
        }
        Pick(w, 2);
        // The name field shows the camera name followed by its serial in brackets.
        QCOMPARE(w.LoginOptWidget()->CameraNameEdit()->text(), QString("Station_B (SIM0000002)"));
        QCOMPARE(w.GetDeviceInfo().index(), 2);
        QCOMPARE(w.DeviceOptWidget()->InfoItem(YdDeviceOptWidget::RowName)->text(1), QString("Station_B"));
        QVERIFY(w.LoginOptWidget()->PasswordEdit()->isEnabled());
        // QXK_SCREENSHOT_DIR=<folder>: a picture of the window with a camera picked.
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            w.grab().save(shots + "/login_window_camera.png");
    }

    // The main window hears of the login while the dialog is still up; the item is marked after.
    void loginHidesTheWindowAndMarksTheCamera()
    {
        YdLoginWindow w;
        w.show();
        Pick(w, 1);
        QStringList seen;
        // Records, at the moment SigLogin arrives, whether the dialog is still visible and what
        // state the item has.
        connect(&w, &YdLoginWindow::SigLogin, this, [&](int id) {
            seen << QStringLiteral("%1 visible=%2 state=%3").arg(id).arg(w.isVisible()).arg(ItemState(w, id));
        });
        Type(w, "admin123");
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(WaitForWorker(w));
        // visible=1 and state 28: the main window hears of the login before the dialog hides and
        // before the item is marked.
        QTRY_COMPARE(seen, QStringList{"1 visible=1 state=28"});
        QVERIFY(!w.isVisible());
        QCOMPARE(ItemState(w, 1), 31);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) != nullptr);
        // Shown again by the main window for its current camera: the panel offers Log Out.
        YdUtilInteface::SetCurrentCameraIndex(1);
        w.RefreshDeviceList();
        w.show();
        QCOMPARE(w.DeviceOptWidget()->DeviceTree()->currentItem(), w.DeviceOptWidget()->DeviceTree()->findCameraItem(1));
        QVERIFY(!w.LoginOptWidget()->IsLogInOffered());
        YdUtilInteface::SetCurrentCameraIndex(-1);
        QCOMPARE(ItemState(w, 1), 31);
    }

    void refusedLoginBringsTheWindowBack()
    {
        YdLoginWindow w;
        w.show();
        Pick(w, 3);
        // Hidden before the login, so the refusal is what has to bring it back.
        w.hide();
        QSignalSpy logins(&w, &YdLoginWindow::SigLogin);
        CAMERA_LOGIN_PARAMS request;
        request.nLoginRole = 1;
        request.stDeviceInfo = w.GetDeviceInfo();
        request.strPassword = QStringLiteral("wrong-one");
        w.StartLogin({{3, request}}, QString());
        QVERIFY(WaitForWorker(w));
        QTRY_VERIFY(w.isVisible());
        // A refused login emits no SigLogin and leaves the item at 28.
        QCOMPARE(logins.count(), 0);
        QVERIFY(!w.LoginOptWidget()->ErrorLabel()->text().isEmpty());
        QCOMPARE(ItemState(w, 3), 28);
    }

    void logoutMarksTheCameraFreeAndReloadsThePanel()
    {
        YdLoginWindow w;
        w.show();
        Pick(w, 1);
        Type(w, "admin123");
        QTest::mouseClick(w.LoginOptWidget()->LoginButton(), Qt::LeftButton);
        QVERIFY(WaitForWorker(w));
        QTRY_COMPARE(ItemState(w, 1), 31);
        QSignalSpy logouts(&w, &YdLoginWindow::SigLogout);
        // SigLogout carries the camera index; both the item and the picked record return to 28.
        w.StartLogout({1}, QStringLiteral("Logging out..."));
        QVERIFY(WaitForWorker(w));
        QTRY_COMPARE(logouts.count(), 1);
        QCOMPARE(logouts.first().at(0).toInt(), 1);
        QCOMPARE(ItemState(w, 1), 28);
        QCOMPARE(w.GetDeviceInfo().state(), 28);
        w.show();
        QVERIFY(w.LoginOptWidget()->IsLogInOffered());
    }

    void enterWithoutCameraOnlyStaysOpen()
    {
        YdLoginWindow w;
        w.show();
        // Return and Enter are both pressed with no camera picked; neither starts a worker or
        // shows a message.
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::keyClick(&w, Qt::Key_Enter);
        QVERIFY(w.isVisible());
        QVERIFY(!w.LoginOptWidget()->IsLoginThreadRunning());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QTest::mouseClick(w.CloseButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // The camera's answer under the fields is read whole, on more lines where the panel is
    // narrow, and covers nothing.
    void refusalShownWhole_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        // Two desktops, two languages and two refusals make eight rows.
        for (const QSize& desktop : {QSize(800, 600), QSize(1366, 768)})
            for (bool zh : {false, true}) {
                const QByteArray where = QByteArray::number(desktop.width()) + "x" + QByteArray::number(desktop.height())
                                         + (zh ? " CH" : " ENG");
                QTest::newRow("wrong password " + where) << desktop << zh << 1 << "wrong1234";
                QTest::newRow("role switched off " + where) << desktop << zh << 3 << "main1234";
            }
    }
    void refusalShownWhole()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, chinese);
        QFETCH(int, role);
        QFETCH(QString, password);
        const ChineseTexts zh(chinese);
        QVERIFY(!chinese || zh.Loaded());
        // The forced desktop is both screen rectangles, and the window must still fit inside it.
        SysPort::Test::SetScreen(QRect(QPoint(0, 0), desktop), QRect(QPoint(0, 0), desktop));
        QWidget main;   // the main window it belongs to, hidden while it is up
        YdLoginWindow w(&main);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.width() <= desktop.width() && w.height() <= desktop.height());
        Pick(w, 1);
        // The combo is zero-based, so role 1 is index 0.
        w.LoginOptWidget()->RoleCombo()->setCurrentIndex(role - 1);
        Type(w, password);
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(WaitForWorker(w));
        TVNCustomLabel* label = w.LoginOptWidget()->ErrorLabel();
        QTRY_VERIFY2(!label->text().isEmpty(), "the camera's answer under the fields");
        QTRY_VERIFY2(w.isVisible(), "the login window back");
        // Flushes pending layout so the label's geometry is final before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString text = label->text();
        // Equal texts mean the label shows its answer without eliding it.
        QCOMPARE(label->cDisplayedText(), text);
        const QRect room = label->contentsRect();
        // The room the wrapped text needs within the label's contents, measured with the label's
        // own font and alignment.
        const QRect needs = QFontMetrics(label->font()).boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
        QVERIFY2(room.width() >= needs.width() && room.height() >= needs.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                                .arg(text).arg(needs.width()).arg(needs.height()).arg(room.width()).arg(room.height())));
        // Inside what the panel shows, beside the other controls, not over them.
        const auto at = [&w](QWidget* part) { return QRect(part->mapTo(&w, QPoint(0, 0)), part->size()); };
        QWidget* panel = w.LoginOptWidget();
        QVERIFY(at(panel).contains(at(label)));
        // Only visible buttons, line edits and combo boxes count, and never the label, its
        // ancestors or its children.
        for (QWidget* other : panel->findChildren<QWidget*>()) {
            if (other == label || !other->isVisible() || other->isAncestorOf(label) || other->parentWidget() == label
                || !(qobject_cast<QAbstractButton*>(other) || qobject_cast<QLineEdit*>(other) || qobject_cast<QComboBox*>(other)))
                continue;
            QVERIFY2(!at(other).intersects(at(label)),
                     qPrintable(QStringLiteral("the answer covers %1 \"%2\"")
                                    .arg(QString::fromLatin1(other->metaObject()->className()), other->objectName())));
        }
    }

    void draggedByAnyFreeArea()
    {
        YdLoginWindow w;
        w.move(100, 100);
        w.show();
        const QPoint start = w.pos();
        // A child under (600, 200) shows the press lands on an area of the window, not outside it.
        QWidget* target = w.childAt(600, 200);
        QVERIFY(target != nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 200), w.mapToGlobal(QPoint(600, 200)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(630, 240), w.mapToGlobal(QPoint(630, 240)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        // The window moves by the same 30 by 40 the pointer moved while the button was held.
        QCOMPARE(w.pos(), start + QPoint(30, 40));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(630, 240), w.mapToGlobal(QPoint(630, 240)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The release ends the drag so later mouse events do not move the window.
        QApplication::sendEvent(&w, &release);
    }
};

QTEST_MAIN(tst_YdLoginWindow)
#include "tst_YdLoginWindow.moc"
