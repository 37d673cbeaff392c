// Dialogs and boxes raised from the login dialog open over it, wherever it stands, and go back
// there when the window manager first puts them elsewhere.

#include <QtTest/QtTest>

#include <QScreen>

#include "LoginTestSupport.h"
#include "TVNCustom.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdDeviceOptWidget.h"
#include "YdForceIPWidget.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

namespace {

// Centred over the owner as far as the screen lets it.
bool Over(const QWidget* w, const QWidget* owner)
{
    const QRect desk = owner->screen()->availableGeometry();
    QRect want(QPoint(0, 0), w->frameGeometry().size());
    want.moveCenter(owner->frameGeometry().center());
    want.moveLeft(qMax(desk.left(), qMin(want.left(), desk.right() + 1 - want.width())));
    want.moveTop(qMax(desk.top(), qMin(want.top(), desk.bottom() + 1 - want.height())));
    return w->isVisible() && (w->frameGeometry().topLeft() - want.topLeft()).manhattanLength() <= 2;
}

QString Where(const QWidget* w)
{
    const QRect r = w->frameGeometry();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstDialogPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!PrepareClient())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { FreshState(); }
    void cleanup()
    {
        TVNCustom::setMainDialog(nullptr);
        LogoutAll();
    }

    // Each window the login dialog raises, raised twice with the login dialog standing elsewhere
    // each time; while shown it is put at the screen's corner (as a window manager may do with a
    // window it maps): it goes back over the login dialog.
    void overTheLoginDialog_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("Edit IP Address") << "edit ip";
        QTest::newRow("its confirmation box") << "ip changed";
        QTest::newRow("password reset") << "reset";
        QTest::newRow("a box raised for no window") << "no window";
    }
    void overTheLoginDialog()
    {
        QFETCH(QString, which);
        QWidget main;   // the main window, hidden while the login dialog is up
        TVNCustom::setMainDialog(&main);
        YdLoginWindow login(&main);
        login.RefreshDeviceList();
        login.LoginOptWidget()->SetDeviceInfo(Record(1), true);
        const QRect desk = login.screen()->availableGeometry();
        login.show();
        const QSize size = login.frameGeometry().size();
        const QList<QPoint> places{desk.topLeft(),
                                   QPoint(qMax(desk.left(), desk.right() + 1 - size.width()),
                                          qMax(desk.top(), desk.bottom() + 1 - size.height()))};
        int round = 0;
        for (const QPoint& at : places) {
            login.move(at);
            login.activateWindow();   // the user works in it
            QTRY_VERIFY2(QApplication::activeWindow() == &login, "the login dialog active");
            QTRY_COMPARE(login.frameGeometry().topLeft(), at);
            QString over;
            QString back;
            auto look = [&](TVNCustomMainWindow* w) {
                if (!Over(w, &login))
                    over = Where(w);
                w->move(desk.topLeft() + QPoint(desk.width() - w->width(), 0) / (2 + round));
                if (!QTest::qWaitFor([&] { return Over(w, &login); }, 5000))
                    back = Where(w);
            };
            if (which == QLatin1String("edit ip")) {
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    look(w);
                    return 0;
                });
                login.DeviceOptWidget()->ForceDeviceIP(1);
            } else if (which == QLatin1String("ip changed")) {
                const QString newIp = ZRNInterface::numIP2StrIP((Record(1).ip() & 0xFFFFFF00u) | quint32(70 + round));
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    auto* dialog = static_cast<YdForceIPWidget*>(w);
                    dialog->Edit(YdForceIPWidget::FieldIp)->setText(newIp);
                    QTest::mouseClick(dialog->cOKButton(), Qt::LeftButton);
                    if (!QTest::qWaitFor([&] { return !dialog->IsPinging(); }, 20000))
                        QTest::qFail("the reachability check did not end", __FILE__, __LINE__);
                    return -1;
                });
                TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow* w) {
                    look(w);
                    return 1;
                });
                login.DeviceOptWidget()->ForceDeviceIP(1);
                QCOMPARE(TVNCustomTest::Messages().size(), round + 1);
                QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("The IP address of the camera was changed."));
                QTRY_VERIFY_WITH_TIMEOUT(Record(1).ip() == ZRNInterface::strIP2IntIP(newIp), 10000);
                login.RefreshDeviceList();
            } else if (which == QLatin1String("reset")) {
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    look(w);
                    return 0;
                });
                QTest::mouseClick(login.LoginOptWidget()->ForgetPasswordButton(), Qt::LeftButton);
                QCOMPARE(TVNCustomTest::ExecLog().value(round), QStringLiteral("YdResetWidget"));
            } else {
                TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow* w) {
                    look(w);
                    return 1;
                });
                TVNCustomMessageBox::information(nullptr, QStringLiteral("Done."));
                QCOMPARE(TVNCustomTest::Messages().size(), round + 1);
            }
            QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("opened at %1 over the login dialog at %2").arg(over, Where(&login))));
            QVERIFY2(back.isEmpty(), qPrintable(QStringLiteral("stayed at %1, away from the login dialog at %2").arg(back, Where(&login))));
            ++round;
        }
    }
};

QTEST_MAIN(TstDialogPlacement)
#include "tst_dialogplacement.moc"
