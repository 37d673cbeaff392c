// Boxes and loading windows stand over the window they speak for, as a user meets them: under a
// window manager (openbox on a virtual display of this program's own), with clicks and keys sent
// through the X server, and the windows' order read back from the window manager (its stacking
// list). A box stands over the client's topmost modal window, a loading window over the window it
// holds, also after a click on the window under it; and a box shown while another program is in
// front raises nothing of the client over that program.

#include <QtTest>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QResource>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <memory>

#include "CameraSettings.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "SchemeRunWidget.h"
#include "TVNCustom.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "TVNCustomLoginButton.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdProgressWidget.h"
#include "YdSimWorld.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "ZRNInterface.h"
#include "helpers/Hand.h"
#include "helpers/MainWindowSim.h"
#include "helpers/OtherProgram.h"
#include "helpers/WindowManagerCase.h"
#include "helpers/WindowManagerDisplay.h"
#include "helpers/WindowManagerTestMain.h"

namespace {

// The loading window of the test's own work.
TVNCustomLoading& TestLoading()
{
    static TVNCustomLoading loading;
    return loading;
}

QWidget* ShownTopLevel(const std::function<bool(QWidget*)>& which)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && which(w))
            return w;
    return nullptr;
}

template <typename T>
T* Shown()
{
    return static_cast<T*>(ShownTopLevel([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; }));
}

TVNCustomMessageBox* ShownBox(const QString& text)
{
    return static_cast<TVNCustomMessageBox*>(ShownTopLevel([&text](QWidget* w) {
        auto* box = qobject_cast<TVNCustomMessageBox*>(w);
        return box != nullptr && box->cText() == text;
    }));
}

QWidget* Loading()
{
    QWidget* loading = TVNCustomLoadingDialog::Latest();
    return loading != nullptr && Hand::Exposed(loading) ? loading : nullptr;
}

QString Name(const QWidget* w)
{
    if (w == nullptr)
        return QStringLiteral("none");
    return QLatin1String(w->metaObject()->className()) + (w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
}

// The window manager's order of the windows on the display, from the bottom up (their ids).
bool Stacking(Hand& hand, QList<quint64>* order)
{
    QByteArray out;
    if (!hand.Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &out))
        return false;
    order->clear();
    const int hash = out.indexOf('#');
    for (const QByteArray& part : out.mid(hash + 1).split(','))
        order->append(part.trimmed().toULongLong(nullptr, 16));
    return true;
}

// The owner the window manager was told for the window (0 for none).
quint64 OwnerTold(Hand& hand, quint64 window)
{
    QByteArray out;
    if (!hand.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")}, &out))
        return 0;
    const int hash = out.indexOf('#');
    return hash < 0 ? 0 : out.mid(hash + 1).trimmed().toULongLong(nullptr, 16);
}

quint64 Id(QWidget* w)
{
    return Hand::OnGui([w] { return w != nullptr ? quint64(w->effectiveWinId()) : quint64(0); });
}

// The client's windows shown, with the name of each (GUI thread).
QList<QPair<quint64, QString>> ClientWindows()
{
    QList<QPair<quint64, QString>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() != 0 && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            windows.append({quint64(w->internalWinId()), Name(w)});
    return windows;
}

} // namespace

class tst_StandingUnderWm : public WindowManagerCase
{
    Q_OBJECT

public:
    using WindowManagerCase::WindowManagerCase;

private:
    QTemporaryDir m_dir;

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // the loading window goes and every modal window still open is closed, so that the client's
    // loops return here.
    QString Drive(const std::function<bool(Hand&)>& steps)
    {
        return DriveSteps(steps, [] {
            ReleaseLoadingCalls();
            TestLoading().Hide();
        });
    }

    static bool Active(QWidget* w) { return w->isVisible() && QApplication::activeWindow() == w; }

    // `upper` lies over `lower` in the window manager's order, and the window manager was told
    // that `upper` stands over `lower`: waited for (the window manager restacks after the client
    // asked), failing with the order seen.
    static bool StandsOver(Hand& hand, QWidget* upper, QWidget* lower, const QString& what)
    {
        const quint64 up = Id(upper);
        const quint64 low = Id(lower);
        QList<quint64> order;
        quint64 told = 0;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (!hand.Settled(what) || !Stacking(hand, &order))
                return false;
            told = OwnerTold(hand, up);
            if (told == low && order.contains(up) && order.contains(low) && order.indexOf(up) > order.indexOf(low))
                return true;
            if (clock.elapsed() > 15000)
                break;
            QThread::msleep(50);
        }
        QStringList names;
        const QList<QPair<quint64, QString>> client = Hand::OnGui(&ClientWindows);
        for (quint64 id : order) {
            QString name = QStringLiteral("0x%1").arg(id, 0, 16);
            for (const auto& w : client)
                if (w.first == id)
                    name = w.second;
            names << name;
        }
        hand.Fail(QStringLiteral("%1: %2 (0x%3) is not over %4 (0x%5); told to stand over 0x%6; the order from the bottom: %7")
                      .arg(what, Hand::OnGui([upper] { return Name(upper); }))
                      .arg(up, 0, 16)
                      .arg(Hand::OnGui([lower] { return Name(lower); }))
                      .arg(low, 0, 16)
                      .arg(told, 0, 16)
                      .arg(names.join(QStringLiteral(", "))));
        return false;
    }

    // A click on the window where nothing of `over` covers it (its bottom right corner).
    static bool ClickBeside(Hand& hand, QWidget* window, QWidget* over, const QString& what)
    {
        return hand.ClickAt(
            [window, over](QPoint* at) {
                if (!window->isVisible() || !Hand::Exposed(window))
                    return false;
                *at = window->mapToGlobal(QPoint(window->width() - 30, window->height() - 12));
                return over == nullptr || !over->isVisible() || !over->frameGeometry().adjusted(-8, -8, 8, 8).contains(*at);
            },
            what);
    }

    // The loading window stands over `owner`, also after a click on `owner` (which the window
    // manager raises, though the loading window holds the click), and follows it when it moves.
    static bool LoadingHolds(Hand& hand, QWidget* owner, const QString& what,
                             const std::function<bool(QPoint*)>& clickAt = nullptr)
    {
        if (!hand.WaitFor([] { return Loading() != nullptr; }, QStringLiteral("the loading window on the screen"))
            || !StandsOver(hand, Hand::OnGui(&Loading), owner, QStringLiteral("the loading window over %1").arg(what))
            || !(clickAt ? hand.ClickAt(clickAt, what) : ClickBeside(hand, owner, Hand::OnGui(&Loading), what))
            || !StandsOver(hand, Hand::OnGui(&Loading), owner, QStringLiteral("the loading window over %1 after a click on it").arg(what)))
            return false;
        const QPoint to(30, 20);
        const QString id = QString::number(Id(owner));
        QElapsedTimer moving;
        moving.start();
        auto over = [owner, to] {
            QWidget* loading = TVNCustomLoadingDialog::Latest();
            return loading != nullptr && owner->frameGeometry().topLeft() == to
                   && (loading->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength() <= 2;
        };
        // Asked again where the client put a window just shown back where it centred it.
        while (!Hand::OnGui(over) && !moving.hasExpired(20000)) {
            if (!hand.Xdo({QStringLiteral("windowmove"), id, QString::number(to.x()), QString::number(to.y())}))
                return false;
            hand.Settled(QStringLiteral("after the move of %1").arg(what));
        }
        return hand.WaitFor(over, QStringLiteral("the loading window over the moved %1").arg(what), 10000,
                            [owner] {
                                QWidget* loading = TVNCustomLoadingDialog::Latest();
                                const QRect frame = owner->frameGeometry();
                                return QStringLiteral("%1 at %2,%3 %4x%5, the loading window's centre %6,%7")
                                    .arg(Name(owner))
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(loading != nullptr ? loading->frameGeometry().center().x() : -1)
                                    .arg(loading != nullptr ? loading->frameGeometry().center().y() : -1);
                            })
               && StandsOver(hand, Hand::OnGui(&Loading), owner, QStringLiteral("the loading window over the moved %1").arg(what));
    }

private slots:
    void initTestCase()
    {
        if (!m_notReady.isEmpty())
            QSKIP(qPrintable(m_notReady));
        QVERIFY2(m_failed.isEmpty(), qPrintable(m_failed));
        if (!WindowManagerDisplay::Missing({QStringLiteral("xev"), QStringLiteral("xprop")}).isEmpty())
            QSKIP("Needs xev and xprop (x11-utils).");
        QVERIFY(m_dir.isValid());
        UseClientLook();
        // The kit's test mode stays off: its windows are modal and shown as the client shows them.
        QVERIFY(!TVNCustomTest::IsEnabled());
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }

    void cleanup()
    {
        ReleaseLoadingCalls();
        TestLoading().Hide();
        if (m_window != nullptr)
            m_window->hide();
        delete m_window.data();
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    // Camera Settings > More Settings > Firmware Upgrade with a package for another model: the
    // "Error" box that ends the upgrade stands over Camera Settings, the client's modal window
    // then, though it is shown for no window in particular. After the user went to another program
    // and comes back by a click on Camera Settings, the box is over it and has the keyboard:
    // Return answers it.
    void boxStandsOverTheModalWindow()
    {
        const QString file = m_dir.filePath(QStringLiteral("fw.bin"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("YDSIMFW:SIM-L10:V9.9.9\nbody");
        }
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        const QString mismatch = QStringLiteral("Firmwares mismatch.");
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Active(w) && Loading() == nullptr; }, QStringLiteral("the main window active"))
                || !hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraSettings); }, QStringLiteral("Camera Settings"))
                || !hand.WaitFor([] { return Shown<CameraSettings>() != nullptr && Active(Shown<CameraSettings>()); },
                                 QStringLiteral("Camera Settings active")))
                return false;
            QWidget* settings = Hand::OnGui([] { return static_cast<QWidget*>(Shown<CameraSettings>()); });
            if (!hand.ClickAt(
                    [settings](QPoint* at) {
                        auto* nav = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
                        if (nav == nullptr || nav->count() < 3 || !Hand::Exposed(nav))
                            return false;
                        *at = nav->viewport()->mapToGlobal(nav->visualItemRect(nav->item(2)).center());
                        return true;
                    },
                    QStringLiteral("More Settings"))
                || !hand.Click([settings] { return settings->findChild<QWidget*>(QStringLiteral("btnFirmwareUpgrade")); },
                               QStringLiteral("Firmware Upgrade"))
                || !hand.WaitFor([] { return Shown<ZRNFirmwareUpdateWidget>() != nullptr; }, QStringLiteral("Firmware Upgrade")))
                return false;
            Hand::Do([&] { Shown<ZRNFirmwareUpdateWidget>()->FileField()->setText(file); });
            if (!hand.Click([] { return Shown<ZRNFirmwareUpdateWidget>() ? Shown<ZRNFirmwareUpdateWidget>()->cOKButton() : nullptr; },
                            QStringLiteral("Upgrade"))
                || !hand.WaitFor([&] { return ShownBox(mismatch) != nullptr && Hand::Exposed(ShownBox(mismatch)); },
                                 QStringLiteral("the box saying \"%1\"").arg(mismatch), 60000))
                return false;
            QWidget* box = Hand::OnGui([&] { return static_cast<QWidget*>(ShownBox(mismatch)); });
            if (!StandsOver(hand, box, settings, QStringLiteral("the box as it shows")))
                return false;
            OtherProgram other(hand);
            return other.Start() && ClickBeside(hand, settings, box, QStringLiteral("Camera Settings beside the box"))
                   && hand.DisplayKeyboardOn([&] { return ShownBox(mismatch); }, QStringLiteral("the box"))
                   && StandsOver(hand, box, settings, QStringLiteral("the box after a click on Camera Settings"))
                   && hand.Key(QStringLiteral("Return"))
                   && hand.WaitFor([&] { return ShownBox(mismatch) == nullptr; }, QStringLiteral("the box answered by Return"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The loading windows of the client's work stand over the window they hold, whichever that
    // is, and follow it: a login's over the login dialog, a logout's over the window left when
    // an Operator closes the monitor, a work's over the monitor the client started with (the main
    // window hidden), the project list's refresh over Project Management opened with it (from the
    // main window, and from a monitor cell's Switch Project).
    void loadingStandsOverTheWindowItHolds_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("Logging In... over the login dialog") << "login";
        QTest::newRow("Logging Out... as an Operator closes the monitor") << "logout";
        QTest::newRow("a work's loading window over the monitor at the start") << "auto login";
        QTest::newRow("Refreshing project list... over Project Management") << "project list";
        QTest::newRow("Refreshing project list... over a monitor cell's Switch Project") << "cell's project list";
    }
    void loadingStandsOverTheWindowItHolds()
    {
        QFETCH(QString, work);
        m_window = MainWindowSim::OpenLoggedIn(1, work == QLatin1String("logout") ? QStringLiteral("Operator") : QStringLiteral("Admin"),
                                               QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            // An Operator's client opens on the monitor.
            if (!hand.WaitFor([w] { return (Active(w) || Active(w->MultiClient())) && Loading() == nullptr; },
                              QStringLiteral("the main window or the monitor active")))
                return false;
            if (work == QLatin1String("login")) {
                YdLoginWindow* login = w->LoginWindow();
                if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); }, QStringLiteral("Camera Management"))
                    || !hand.WaitFor([login] { return Active(login) && Loading() == nullptr; }, QStringLiteral("the login dialog active")))
                    return false;
                Hand::Do([] { TestLoading().Show(QStringLiteral("Logging In...")); });
                YdDeviceTree* tree = Hand::OnGui([login] { return login->DeviceOptWidget()->DeviceTree(); });
                return LoadingHolds(hand, login, QStringLiteral("the login dialog"), [tree](QPoint* at) {
                    QTreeWidgetItem* camera = tree->findCameraItem(3);
                    if (camera == nullptr || Loading() == nullptr)
                        return false;
                    *at = tree->viewport()->mapToGlobal(tree->visualItemRect(camera).center());
                    return !Loading()->frameGeometry().adjusted(-8, -8, 8, 8).contains(*at);
                });
            }
            if (work == QLatin1String("logout")) {
                YdMultiClient* monitor = w->MultiClient();
                if (!hand.WaitFor([monitor] { return Active(monitor) && Loading() == nullptr; }, QStringLiteral("the monitor active")))
                    return false;
                Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Logout"), true); });
                if (!hand.Click([monitor] { return monitor->cTitleBar()->cCloseButton(); }, QStringLiteral("the monitor's close"))
                    || !hand.WaitFor([] { return Loading() != nullptr; }, QStringLiteral("the logout's loading window")))
                    return false;
                // The monitor stays until the camera is logged out.
                return LoadingHolds(hand, monitor, QStringLiteral("the monitor being closed"));
            }
            if (work == QLatin1String("auto login")) {
                YdMultiClient* monitor = w->MultiClient();
                Hand::Do([w] { w->OnMultiCameraClicked(); });
                if (!hand.WaitFor([w, monitor] { return Active(monitor) && !w->isVisible() && Loading() == nullptr; },
                                  QStringLiteral("the monitor active, the main window hidden")))
                    return false;
                Hand::Do([] { TestLoading().Show(QStringLiteral("Loading...")); });
                return LoadingHolds(hand, monitor, QStringLiteral("the monitor"));
            }
            std::function<QWidget*()> button = [w] { return static_cast<QWidget*>(w->ToolButton(VextraClient::BtnProject)); };
            if (work == QLatin1String("cell's project list")) {
                YdMultiClient* monitor = w->MultiClient();
                Hand::Do([w] { w->OnMultiCameraClicked(); });
                if (!hand.WaitFor([monitor] { return Active(monitor) && Loading() == nullptr; }, QStringLiteral("the monitor active")))
                    return false;
                button = [monitor]() -> QWidget* {
                    for (QWidget* b : monitor->findChildren<QWidget*>(QStringLiteral("CellSwitchProject")))
                        if (b->isVisible())
                            return b;
                    return nullptr;
                };
            }
            Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSchemeList"), true); });
            if (!hand.Click(button, QStringLiteral("Project Management"))
                || !hand.WaitFor([] { return Shown<SchemeManagerWidget>() != nullptr && Hand::Exposed(Shown<SchemeManagerWidget>()); },
                                 QStringLiteral("Project Management on the screen")))
                return false;
            QWidget* projects = Hand::OnGui([] { return static_cast<QWidget*>(Shown<SchemeManagerWidget>()); });
            if (!LoadingHolds(hand, projects, QStringLiteral("Project Management")))
                return false;
            Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSchemeList"), false); });
            return hand.WaitFor([] { return Loading() == nullptr; }, QStringLiteral("the project list refreshed"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Past the bound a close asks "Exit now?", and the question stands over the loading window it
    // asks about: over it in the window manager's order (its text and buttons whole), told to stand
    // over it, and moved alone (the loading window stays over the window it holds). A hung login
    // from the login dialog, a hung logout as an Operator closes the monitor, a work's over the
    // monitor at the start of the monitoring; in English and in Chinese.
    void exitQuestionStandsOverTheLoadingWindow_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("chinese");
        for (const bool chinese : {false, true}) {
            const QString language = chinese ? QStringLiteral(", Chinese") : QString();
            QTest::newRow(qPrintable(QStringLiteral("a hung login from the login dialog%1").arg(language)))
                << QStringLiteral("login") << chinese;
            QTest::newRow(qPrintable(QStringLiteral("a hung logout as an Operator closes the monitor%1").arg(language)))
                << QStringLiteral("logout") << chinese;
            QTest::newRow(qPrintable(QStringLiteral("a work's loading window over the monitor%1").arg(language)))
                << QStringLiteral("auto login") << chinese;
        }
    }
    void exitQuestionStandsOverTheLoadingWindow()
    {
        QFETCH(QString, work);
        QFETCH(bool, chinese);
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        m_window = MainWindowSim::OpenLoggedIn(1, work == QLatin1String("logout") ? QStringLiteral("Operator") : QStringLiteral("Admin"),
                                               QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        const auto english = qScopeGuard([this] {
            if (m_window != nullptr)
                MainWindowSim::SwitchLanguage(m_window, false);
        });
        QVERIFY(!chinese || MainWindowSim::SwitchLanguage(m_window, true));
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return (Active(w) || Active(w->MultiClient())) && Loading() == nullptr; },
                              QStringLiteral("the main window or the monitor active")))
                return false;
            QWidget* holder = nullptr;
            std::function<QWidget*()> close;
            if (work == QLatin1String("login")) {
                YdLoginWindow* login = w->LoginWindow();
                holder = login;
                close = [login] { return login->findChild<QWidget*>(QStringLiteral("LoginWindowClose")); };
                YdDeviceTree* tree = Hand::OnGui([login] { return login->DeviceOptWidget()->DeviceTree(); });
                YdLoginOptWidget* panel = Hand::OnGui([login] { return login->LoginOptWidget(); });
                if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); }, QStringLiteral("Camera Management"))
                    || !hand.WaitFor([login] { return Active(login) && Loading() == nullptr; }, QStringLiteral("the login dialog active"))
                    || !hand.ClickAt(
                        [tree](QPoint* at) {
                            QTreeWidgetItem* camera = tree->findCameraItem(3);
                            if (camera == nullptr)
                                return false;
                            *at = tree->viewport()->mapToGlobal(tree->visualItemRect(camera).center());
                            return true;
                        },
                        QStringLiteral("the camera SIM0000003"))
                    || !hand.Click([panel]() -> QWidget* { return panel->PasswordEdit()->isEnabled() ? panel->PasswordEdit() : nullptr; },
                                   QStringLiteral("the password field")))
                    return false;
                Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), true); });
                if (!hand.Type(QStringLiteral("admin123")) || !hand.Key(QStringLiteral("Return")))
                    return false;
            } else {
                YdMultiClient* monitor = w->MultiClient();
                holder = monitor;
                close = [monitor] { return static_cast<QWidget*>(monitor->cTitleBar()->cCloseButton()); };
                if (work == QLatin1String("auto login"))
                    Hand::Do([w] { w->OnMultiCameraClicked(); });
                if (!hand.WaitFor([monitor] { return Active(monitor) && Loading() == nullptr; }, QStringLiteral("the monitor active")))
                    return false;
                if (work == QLatin1String("logout")) {
                    Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Logout"), true); });
                    if (!hand.Click(close, QStringLiteral("the monitor's close")))
                        return false;
                } else {
                    Hand::Do([] { TestLoading().Show(QStringLiteral("Loading...")); });
                }
            }
            if (!hand.WaitFor(
                    [] {
                        auto* loading = static_cast<TVNCustomLoadingDialog*>(Loading());
                        return loading != nullptr && loading->IsPastBound();
                    },
                    QStringLiteral("the loading window past its bound"))
                || !StandsOver(hand, Hand::OnGui(&Loading), holder, QStringLiteral("the loading window over the window it holds"))
                || !hand.Click(close, QStringLiteral("the close button past the bound"))
                || !hand.WaitFor([] { return Shown<TVNCustomMessageBox>() != nullptr && Hand::Exposed(Shown<TVNCustomMessageBox>()); },
                                 QStringLiteral("\"Exit now?\" on the screen")))
                return false;
            QWidget* loading = Hand::OnGui(&Loading);
            QWidget* box = Hand::OnGui([] { return static_cast<QWidget*>(Shown<TVNCustomMessageBox>()); });
            const QString question = Hand::OnGui([] { return Shown<TVNCustomMessageBox>()->cText(); });
            if (question != Hand::OnGui([] { return QCoreApplication::translate("VextraClient", "Exit now?"); })) {
                hand.Fail(QStringLiteral("the box asks \"%1\"").arg(question));
                return false;
            }
            if (!StandsOver(hand, box, loading, QStringLiteral("the question as it shows"))
                || !ClickBeside(hand, holder, box, QStringLiteral("the window under the question"))
                || !StandsOver(hand, box, loading, QStringLiteral("the question after a click on the window under it")))
                return false;
            // The question dragged aside: the loading window stays where it was.
            const QRect loadingAt = Hand::OnGui([loading] { return loading->frameGeometry(); });
            const QPoint to = Hand::OnGui([box] { return box->frameGeometry().topLeft() + QPoint(90, 70); });
            if (!hand.Xdo({QStringLiteral("windowmove"), QString::number(Id(box)), QString::number(to.x()), QString::number(to.y())})
                || !hand.WaitFor([box, to] { return box->frameGeometry().topLeft() == to; }, QStringLiteral("the question moved"))
                || !hand.Settled(QStringLiteral("after the question moved")))
                return false;
            if (Hand::OnGui([loading] { return loading->frameGeometry(); }) != loadingAt) {
                hand.Fail(QStringLiteral("the loading window moved along with the question"));
                return false;
            }
            return StandsOver(hand, box, loading, QStringLiteral("the question after it moved"))
                   && hand.Click([] { return Shown<TVNCustomMessageBox>() != nullptr ? Shown<TVNCustomMessageBox>()->cCancelButton() : nullptr; },
                                 QStringLiteral("Cancel"))
                   && hand.WaitFor([] { return Shown<TVNCustomMessageBox>() == nullptr && Loading() != nullptr; },
                                   QStringLiteral("the question answered, the loading window still there"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The start-up monitoring's notice of a camera not logged in (SIM0000004 bound, not found),
    // left unanswered while the user closes the monitor: it goes over the main window shown then,
    // in reach, not left owned by the hidden monitor under the main window; OK answers it.
    void startupNoticeGoesOverTheMainWindow()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        auto notice = [] {
            return static_cast<TVNCustomMessageBox*>(ShownTopLevel([](QWidget* w) {
                return w->objectName() == QLatin1String("LoginFailureNotice");
            }));
        };
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            YdMultiClient* monitor = w->MultiClient();
            Hand::Do([w] { w->OnMultiCameraClicked(); });
            if (!hand.WaitFor([monitor] { return Active(monitor) && Loading() == nullptr; }, QStringLiteral("the monitor active")))
                return false;
            Hand::Do([monitor] {
                AUTO_LOGIN_FAILURE failed;
                failed.strSerialNumber = QStringLiteral("SIM0000004");
                failed.nReason = AUTO_LOGIN_FAILURE::NotFound;
                monitor->OnAutoLoginFailed(failed);
            });
            if (!hand.WaitFor([notice] { return notice() != nullptr && Hand::Exposed(notice()); }, QStringLiteral("the notice on the screen"))
                || !StandsOver(hand, Hand::OnGui([notice] { return static_cast<QWidget*>(notice()); }), monitor,
                               QStringLiteral("the notice over the monitor"))
                || !hand.Click([monitor] { return monitor->cTitleBar()->cCloseButton(); }, QStringLiteral("the monitor's close"))
                || !hand.WaitFor([w, monitor] { return Hand::Exposed(w) && !monitor->isVisible(); },
                                 QStringLiteral("the main window back, the monitor closed")))
                return false;
            QWidget* box = Hand::OnGui([notice] { return static_cast<QWidget*>(notice()); });
            if (box == nullptr) {
                hand.Fail(QStringLiteral("the notice went with the monitor"));
                return false;
            }
            return StandsOver(hand, box, w, QStringLiteral("the notice over the main window"))
                   && hand.Click([box] { return static_cast<TVNCustomMessageBox*>(box)->cOKButton(); }, QStringLiteral("the notice's OK"))
                   && hand.WaitFor([notice] { return notice() == nullptr; }, QStringLiteral("the notice answered"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Work ends while another program is in front, over the client: its box shows aside, under
    // that program, and nothing of the client comes over it (the box's owners raised with it hid
    // that program, which kept the keyboard: the user typed blind). The user comes to the box and
    // answers it. "Saved." after Save As over the main window, and a result over a dialog (an
    // import's over Project Management).
    // A question asked over another window of the client than the one a loading window holds
    // (its own dialog, say) while that loading window is up: the loading window neither goes over
    // the question nor rises over it when the user clicks the question, so its text and buttons
    // stay in sight.
    void loadingNeverCoversAQuestion()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        QPointer<QWidget> other = new QWidget(nullptr, Qt::Window);
        const auto gone = qScopeGuard([&other] { delete other.data(); });
        other->setWindowTitle(QStringLiteral("Another window of the client"));
        other->setGeometry(300, 200, 700, 400);
        const QString text = QStringLiteral("Exit now?");
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Active(w) && Loading() == nullptr; }, QStringLiteral("the main window active")))
                return false;
            Hand::Do([] { TestLoading().Show(QStringLiteral("Refreshing project list...")); });
            if (!LoadingHolds(hand, w, QStringLiteral("the main window")))
                return false;
            QWidget* aside = other.data();
            Hand::Do([aside, text] {
                aside->show();
                QTimer::singleShot(0, aside, [aside, text] { TVNCustomMessageBox::ask(aside, text, QStringLiteral("Prompt"), 3); });
            });
            if (!hand.WaitFor([&] { return ShownBox(text) != nullptr && Hand::Exposed(ShownBox(text)); },
                              QStringLiteral("the question on the screen")))
                return false;
            QWidget* box = Hand::OnGui([&] { return static_cast<QWidget*>(ShownBox(text)); });
            auto boxOnTop = [&](const QString& when) {
                QList<quint64> order;
                if (!hand.Settled(when) || !Stacking(hand, &order))
                    return false;
                const int loading = order.indexOf(Id(Hand::OnGui(&Loading)));
                if (loading >= 0 && order.indexOf(Id(box)) < loading) {
                    hand.Fail(QStringLiteral("%1: the loading window lies over the question").arg(when));
                    return false;
                }
                return true;
            };
            return boxOnTop(QStringLiteral("the question as it shows"))
                   && hand.ClickAt([box](QPoint* at) {
                          *at = box->mapToGlobal(QPoint(12, box->height() / 2));
                          return box->isVisible();
                      }, QStringLiteral("the question's left edge"))
                   && boxOnTop(QStringLiteral("after a click on the question"))
                   && hand.Click([&] { return ShownBox(text) != nullptr ? ShownBox(text)->cCancelButton() : nullptr; },
                                 QStringLiteral("Cancel"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void boxAsideRaisesNothing_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("Save As's \"Saved.\"") << "save as";
        QTest::newRow("a result over Project Management") << "dialog";
    }
    void boxAsideRaisesNothing()
    {
        QFETCH(QString, work);
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(150, 90, 1000, 620));
        QVERIFY(m_window != nullptr);
        const QString camera = QStringLiteral("SIM0000001");
        const QString text = work == QLatin1String("save as") ? QStringLiteral("Saved.") : QStringLiteral("The project was imported.");
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Active(w) && Loading() == nullptr; }, QStringLiteral("the main window active")))
                return false;
            QWidget* under = w;
            if (work == QLatin1String("save as")) {
                auto dialog = []() -> SchemeNameDialog* { return Shown<SchemeNameDialog>(); };
                if (!hand.Click([w] { return w->CentralWindow()->RunPage()->EditButton(); }, QStringLiteral("Edit"))
                    || !hand.WaitFor([w] { return w->CentralWindow()->IsEditPageShown() && Loading() == nullptr; },
                                     QStringLiteral("the edit page")))
                    return false;
                Hand::Do([&] { YdSimWorld::Instance().StallAsync(camera, true); });
                if (!hand.Click([w] { return w->findChild<QWidget*>(QStringLiteral("SaveSchemeAs")); }, QStringLiteral("Save As"))
                    || !hand.DisplayKeyboardOn(dialog, QStringLiteral("the Save As dialog")))
                    return false;
                Hand::Do([&] { dialog()->GetNameEdit()->setText(QStringLiteral("Bottle_Cap_2")); });
                if (!hand.Key(QStringLiteral("Return"))
                    || !hand.WaitFor([w] { return w->ProgressDialog() != nullptr && Hand::Exposed(w->ProgressDialog()); },
                                     QStringLiteral("the progress of Save As on the screen")))
                    return false;
            } else {
                if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnProject); }, QStringLiteral("Project Management"))
                    || !hand.WaitFor([] { return Shown<SchemeManagerWidget>() != nullptr && Active(Shown<SchemeManagerWidget>()) && Loading() == nullptr; },
                                     QStringLiteral("Project Management active")))
                    return false;
                under = Hand::OnGui([] { return static_cast<QWidget*>(Shown<SchemeManagerWidget>()); });
            }
            // The other program over the whole client.
            OtherProgram other(hand, QStringLiteral("1300x740+0+0"));
            if (!other.Start())
                return false;
            if (work == QLatin1String("save as")) {
                Hand::Do([&] { YdSimWorld::Instance().StallAsync(camera, false); });
            } else {
                Hand::Do([&, under, text] {
                    QTimer::singleShot(0, under, [under, text] { TVNCustomMessageBox::information(under, text); });
                });
            }
            if (!hand.WaitFor([&] { return ShownBox(text) != nullptr && ShownBox(text)->windowHandle() != nullptr
                                           && ShownBox(text)->windowHandle()->isVisible(); },
                              QStringLiteral("the box \"%1\"").arg(text), 60000)
                || !hand.Settled(QStringLiteral("after the box showed")))
                return false;
            QList<quint64> order;
            if (!Stacking(hand, &order))
                return false;
            const quint64 xev = other.Window().toULongLong(nullptr, 0);
            QStringList over;
            for (const auto& window : Hand::OnGui(&ClientWindows))
                if (order.indexOf(window.first) > order.indexOf(xev))
                    over << window.second;
            if (!over.isEmpty()) {
                hand.Fail(QStringLiteral("over the program in front: %1").arg(over.join(QStringLiteral(", "))));
                return false;
            }
            if (!other.HasKeyboard(QStringLiteral("with the box aside")))
                return false;
            // The user comes to the box: a click on what shows of it, or on the window under it.
            return hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(Id(under))})
                   && hand.DisplayKeyboardOn([&] { return ShownBox(text); }, QStringLiteral("the box"))
                   && StandsOver(hand, Hand::OnGui([&] { return static_cast<QWidget*>(ShownBox(text)); }), under,
                                 QStringLiteral("the box after the user came back"))
                   && hand.Key(QStringLiteral("Return"))
                   && hand.WaitFor([&] { return ShownBox(text) == nullptr; }, QStringLiteral("the box answered by Return"));
        });
        YdSimWorld::Instance().StallAsync(camera, false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_StandingUnderWm>(argc, argv, {900, 949, false});
}

#include "tst_standingunderwm.moc"
