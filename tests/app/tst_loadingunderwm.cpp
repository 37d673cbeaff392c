// The loading window over the client's windows as a user meets it: under a window manager
// (openbox on a virtual display of this program's own), with clicks, keys, the wheel and the
// window manager's close (Alt+F4, a taskbar's close) sent through the X server. It holds all of
// them from the window it stands over (the main window, the monitor, a dialog), and it stays over
// that window as the window moves.

#include <QtTest>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QResource>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

#include "TVNCustom.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomProgressWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "SchemeRunWidget.h"
#include "SchemeSaveAsWidget.h"
#include "YdControlManager.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomStanding.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdMultiCameraManger.h"
#include "YdMultiLoginDlg.h"
#include "YdMultiClient.h"
#include "YdProgressWidget.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "helpers/Hand.h"
#include "helpers/MainWindowSim.h"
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

QWidget* ShownBox()
{
    return ShownTopLevel([](QWidget* w) { return qobject_cast<TVNCustomMessageBox*>(w) != nullptr; });
}

// Counts the clicks, keys, wheel turns and closes from the window system that reach a window's
// widgets, past the client's application-wide filters (a widget's own filter runs after them).
class InputCounter : public QObject
{
public:
    void Watch(QWidget* window)
    {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    QStringList Reached() const { return m_reached; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (event->spontaneous()
            && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress
                || type == QEvent::Wheel || type == QEvent::Close))
            m_reached << QStringLiteral("%1 at %2").arg(int(type)).arg(QLatin1String(watched->metaObject()->className()));
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_reached;
};

// Notes the release of a click from the window system on a widget as the client reads it, before
// any other application-wide filter of the client (installed after them, it runs first).
class ReadWatcher : public QObject
{
public:
    explicit ReadWatcher(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    QPointer<QWidget> target;
    bool read = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->spontaneous() && event->type() == QEvent::MouseButtonRelease && watched == target)
            read = true;
        return QObject::eventFilter(watched, event);
    }
};

// The window manager's keyboard on the window, brought to the front as a user does, by a click on
// it (the loading window holds it): asked again until the window manager has put it there.
bool KeyboardOn(Hand& hand, QWidget* window, const QString& what)
{
    const WId id = Hand::OnGui([window] { return window->effectiveWinId(); });
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QByteArray focused;
        if (hand.Xdo({QStringLiteral("getwindowfocus")}, &focused) && focused.trimmed().toULongLong() == id)
            return true;
        if (clock.elapsed() > 30000) {
            hand.Fail(QStringLiteral("waited 30 s for %1 to have the display's keyboard").arg(what));
            return false;
        }
        if (!hand.Xdo({QStringLiteral("windowactivate"), QString::number(id)}) || !hand.WindowManagerRoundTrip(what))
            return false;
    }
}

} // namespace

class tst_LoadingUnderWm : public WindowManagerCase
{
    Q_OBJECT

public:
    using WindowManagerCase::WindowManagerCase;

private:

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // the loading window goes and every modal window still open is closed, so that the client's
    // loops return here.
    QString Drive(const std::function<bool(Hand&)>& steps)
    {
        const QString failure = DriveSteps(steps, [] {
            ReleaseLoadingCalls();
            TestLoading().Hide();
        });
        TestLoading().Hide();
        return failure;
    }

    // "Exit now?" is up, asked past the bound.
    static bool Asked()
    {
        auto* box = qobject_cast<TVNCustomMessageBox*>(ShownBox());
        return box != nullptr && box->cText() == QStringLiteral("Exit now?");
    }

    static bool PastBound()
    {
        TVNCustomLoadingDialog* loading = TVNCustomLoadingDialog::Latest();
        return Shown(loading) && loading->IsPastBound()
               && loading->labelText().contains(QStringLiteral("The camera does not answer."));
    }

    // The window of the row, shown and with the display's keyboard.
    static QWidget* Owner(VextraClient* w, const QString& window)
    {
        if (window == QLatin1String("monitor"))
            return w->MultiClient();
        if (window == QLatin1String("dialog"))
            return w->LoginWindow();
        return w;
    }

    static bool Shown(QWidget* w) { return w != nullptr && w->isVisible() && Hand::Exposed(w); }

private slots:
    void initTestCase()
    {
        // A missing tool fails the program: the hold would go unchecked.
        QVERIFY2(m_notReady.isEmpty(), qPrintable(m_notReady));
        QVERIFY2(m_failed.isEmpty(), qPrintable(m_failed));
        UseClientLook();
        // The kit's test mode stays off: the loading window holds input only outside it.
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

    // With a loading window up (a project list that never comes), what the user does to the window
    // under it reaches nothing: a click on its close button, keys, the wheel, and the window
    // manager's close (Alt+F4), which would ask "Exit now?" over the main window or close the
    // monitor or the dialog. Moved meanwhile, the window keeps the loading window over it.
    void holdsTheWindowUnder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        for (const char* window : {"main", "monitor", "dialog"}) {
            for (const char* way : {"close button", "keys", "wheel", "Alt+F4", "a taskbar's close"})
                QTest::newRow(qPrintable(QStringLiteral("%1 window, %2").arg(QLatin1String(window), QLatin1String(way))))
                    << QString::fromLatin1(window) << QString::fromLatin1(way);
        }
    }
    void holdsTheWindowUnder()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(200, 120, 900, 560));
        QVERIFY(m_window != nullptr);
        InputCounter counter;
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the main window")))
                return false;
            if (window == QLatin1String("monitor"))
                Hand::Do([w] { w->OnMultiCameraClicked(); });
            else if (window == QLatin1String("dialog")
                     && !hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); },
                                    QStringLiteral("Camera Management")))
                return false;
            QWidget* owner = Hand::OnGui([&] { return Owner(w, window); });
            if (!hand.WaitFor([owner] { return Shown(owner) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the %1 window").arg(window))
                || !KeyboardOn(hand, owner, QStringLiteral("the %1 window").arg(window)))
                return false;
            // The work's loading window, as a project list's refresh shows it.
            Hand::Do([&] {
                TestLoading().Show(QStringLiteral("Refreshing project list..."));
                counter.Watch(owner);
            });
            if (!hand.WaitFor([] { return Shown(TVNCustomLoadingDialog::Latest()); },
                              QStringLiteral("the loading window on the screen")))
                return false;
            const QPoint middle = Hand::OnGui([owner] { return owner->frameGeometry().center(); });
            if (way == QLatin1String("close button")) {
                if (!hand.Click([owner]() -> QWidget* {
                                    if (auto* login = qobject_cast<YdLoginWindow*>(owner))
                                        return login->findChild<QWidget*>(QStringLiteral("LoginWindowClose"));
                                    return static_cast<TVNCustomMainWindow*>(owner)->cTitleBar()->cCloseButton();
                                },
                                QStringLiteral("the close button")))
                    return false;
            } else if (way == QLatin1String("keys")) {
                if (!hand.Xdo({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Return"), QStringLiteral("a"),
                               QStringLiteral("ctrl+q")}))
                    return false;
            } else if (way == QLatin1String("wheel")) {
                if (!hand.Xdo({QStringLiteral("mousemove"), QString::number(middle.x() + 150), QString::number(middle.y() + 100),
                               QStringLiteral("click"), QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("4")}))
                    return false;
            } else if (way == QLatin1String("Alt+F4")) {
                if (!hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")}))
                    return false;
            } else if (!hand.AskWindowManager(Hand::OnGui([owner] { return owner->effectiveWinId(); }), "_NET_CLOSE_WINDOW",
                                              {0, 2})) { // from a pager or taskbar
                return false;
            }
            // The owner moved by the window manager after the input: once the loading window has
            // followed, the client has also had what came before (the X server keeps the order).
            // A dialog just shown is put back where the client centred it, a few times: the move
            // is made again until the window stays there.
            const QPoint to(40, 30);
            const QString id = QString::number(Hand::OnGui([owner] { return owner->effectiveWinId(); }));
            auto atTarget = [owner, to] { return owner->isVisible() && owner->frameGeometry().topLeft() == to; };
            QElapsedTimer moving;
            moving.start();
            do {
                if (!Hand::OnGui([owner] { return owner->isVisible(); })
                    || !hand.Xdo({QStringLiteral("windowmove"), id, QString::number(to.x()), QString::number(to.y())}))
                    break;
                QElapsedTimer settling;
                settling.start();
                while (!Hand::OnGui(atTarget) && !settling.hasExpired(2000))
                    QThread::msleep(20);
            } while (!Hand::OnGui(atTarget) && !moving.hasExpired(30000));
            auto over = [owner, atTarget] {
                QWidget* loading = TVNCustomLoadingDialog::Latest();
                return loading != nullptr && atTarget()
                       && (loading->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength() <= 2;
            };
            const bool through = !Hand::OnGui([owner] { return owner->isVisible(); }) || Hand::OnGui(&ShownBox) != nullptr;
            if (!through && !hand.WaitFor(over, QStringLiteral("the loading window over the moved %1 window").arg(window), 30000, [owner] {
                    QWidget* loading = TVNCustomLoadingDialog::Latest();
                    auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
                    return QStringLiteral("the window at %1%2, the loading window %3")
                        .arg(text(owner->frameGeometry()), owner->isVisible() ? QString() : QStringLiteral(" (hidden)"),
                             loading != nullptr ? text(loading->frameGeometry()) : QStringLiteral("gone"));
                }))
                return false;
            const QStringList reached = Hand::OnGui([&] { return counter.Reached(); });
            if (!reached.isEmpty() || Hand::OnGui(&ShownBox) != nullptr || !Hand::OnGui([owner] { return owner->isVisible(); })) {
                hand.Fail(QStringLiteral("%1: it went through: %2%3%4")
                              .arg(way, reached.join(QStringLiteral(", ")),
                                   Hand::OnGui(&ShownBox) != nullptr ? QStringLiteral("; a box came up") : QString(),
                                   Hand::OnGui([owner] { return owner->isVisible(); }) ? QString() : QStringLiteral("; the window closed")));
                return false;
            }
            return true;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The edit page's own work (a page changed) shows its loading window and lets the client's
    // events run until it is done. A click on Save As made while it holds the main window is not
    // acted on; one made just before it came (read late by a busy client) is not acted on while
    // it holds either: no Save As dialog opens inside the work, under its loading window. It opens
    // once the loading window is gone, over a free window, and works as ever.
    void holdsAClickOnTheEditPage_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("made while it holds") << false;
        QTest::newRow("made just before it came") << true;
    }
    void holdsAClickOnTheEditPage()
    {
        QFETCH(bool, before);
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(200, 120, 900, 560));
        QVERIFY(m_window != nullptr);
        auto saveAsShown = [] {
            return ShownTopLevel([](QWidget* w) { return qobject_cast<SchemeSaveAsWidget*>(w) != nullptr; });
        };
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            auto saveAs = [w] { return w->findChild<QWidget*>(QStringLiteral("SaveSchemeAs")); };
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the main window"))
                || !hand.Click([w] { return w->CentralWindow()->RunPage()->EditButton(); }, QStringLiteral("Edit"))
                || !hand.WaitFor([w, saveAs] {
                                     return w->CentralWindow()->IsEditPageShown() && !TVNCustomLoadingDialog::AnyLoading()
                                            && saveAs() != nullptr && saveAs()->isVisible() && saveAs()->isEnabled();
                                 },
                                 QStringLiteral("the edit page with Save As")))
                return false;
            const QPoint at = Hand::OnGui([&] { return saveAs()->mapToGlobal(saveAs()->rect().center()); });
            // The edit page's work, with its loading window and the client's events let run (the
            // client is busy until the click is made in the row of a click made just before it).
            auto clicked = std::make_shared<std::atomic<bool>>(false);
            auto done = std::make_shared<std::atomic<bool>>(false);
            // The client busy in the work before the click is made: a click read before the work
            // began would open Save As as it ever does, and the work would start inside it.
            auto busyNow = std::make_shared<std::atomic<bool>>(false);
            auto* watcher = Hand::OnGui([&] {
                auto* watcher = new ReadWatcher(qApp);
                watcher->target = saveAs();
                return watcher;
            });
            std::unique_ptr<ReadWatcher, void (*)(ReadWatcher*)> gone(watcher, [](ReadWatcher* r) { Hand::Do([r] { delete r; }); });
            QMetaObject::invokeMethod(
                qApp,
                [before, clicked, done, busyNow] {
                    busyNow->store(true);
                    QElapsedTimer busy;
                    busy.start();
                    while (before && !clicked->load() && !busy.hasExpired(20000))
                        QThread::msleep(10);
                    TestLoading().Show(QStringLiteral("Loading..."));
                    while (!done->load() && !busy.hasExpired(120000)) {
                        QCoreApplication::processEvents();
                        QThread::msleep(5);
                    }
                    TestLoading().Hide();
                },
                Qt::QueuedConnection);
            if (!before
                && !hand.WaitFor([] { return Shown(TVNCustomLoadingDialog::Latest()); },
                                 QStringLiteral("the loading window on the screen")))
                return false;
            if (before) {
                // Asked of the flag, not of the client, which is busy.
                QElapsedTimer waited;
                waited.start();
                while (!busyNow->load() && !waited.hasExpired(30000))
                    QThread::msleep(5);
                if (!busyNow->load()) {
                    hand.Fail(QStringLiteral("timed out waiting for the client busy in the work"));
                    return false;
                }
            }
            const bool sent = hand.Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
            clicked->store(true);
            if (!sent
                || !hand.WaitFor([watcher] { return watcher->read && Shown(TVNCustomLoadingDialog::Latest()); },
                                 QStringLiteral("the click read under the loading window")))
                return false;
            // Held: nothing opened inside the work.
            if (Hand::OnGui(saveAsShown) != nullptr) {
                hand.Fail(QStringLiteral("the Save As dialog opened under the loading window"));
                return false;
            }
            done->store(true);
            if (!hand.WaitFor([] { return !TVNCustomLoadingDialog::AnyLoading() && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the loading window gone")))
                return false;
            // Whatever was held back has been delivered by now (posted before this look).
            Hand::OnGui([] { return 0; });
            if (!before) {
                if (Hand::OnGui(saveAsShown) != nullptr) {
                    hand.Fail(QStringLiteral("the click made while held opened Save As after the hold"));
                    return false;
                }
                return true;
            }
            // Made before the hold: Save As opens now, over a free window, and is answered as ever.
            if (!hand.WaitFor([saveAsShown] { return Shown(saveAsShown()); }, QStringLiteral("the Save As dialog after the hold"))
                || !hand.DisplayKeyboardOn(saveAsShown, QStringLiteral("the Save As dialog"))
                || !hand.Key(QStringLiteral("Escape"))
                || !hand.WaitFor([saveAsShown] { return saveAsShown() == nullptr; }, QStringLiteral("the Save As dialog closed by Escape")))
                return false;
            return Hand::OnGui([] { return TVNCustomLoadingDialog::Latest() == nullptr && ShownBox() == nullptr; })
                   || (hand.Fail(QStringLiteral("a window was left over the main window")), false);
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A way out: once the work has run past the bound (shortened here) the loading window says
    // that the camera does not answer, and a close of the window under it (its close button, the
    // window manager's close) or of the loading window itself asks "Exit now?" (answered No here:
    // the client stays, still held).
    void letsACloseOutPastTheBound_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        for (const char* way : {"close button", "Alt+F4", "a taskbar's close", "the loading window's close"})
            QTest::newRow(qPrintable(QStringLiteral("main window, %1").arg(QLatin1String(way))))
                << QStringLiteral("main") << QString::fromLatin1(way);
        QTest::newRow("monitor, close button") << QStringLiteral("monitor") << QStringLiteral("close button");
        QTest::newRow("dialog, close button") << QStringLiteral("dialog") << QStringLiteral("close button");
        // Under the login dialog (modal) the main window's closes reach no event of the client.
        QTest::newRow("main window under the login dialog, close button") << QStringLiteral("main under dialog")
                                                                          << QStringLiteral("close button");
        QTest::newRow("main window under the login dialog, a taskbar's close") << QStringLiteral("main under dialog")
                                                                               << QStringLiteral("a taskbar's close");
        // The monitor in the middle of its own close, logging an Operator's camera out.
        for (const char* way : {"Alt+F4", "a taskbar's close", "close button"})
            QTest::newRow(qPrintable(QStringLiteral("monitor logging out, %1").arg(QLatin1String(way))))
                << QStringLiteral("monitor logging out") << QString::fromLatin1(way);
    }
    void letsACloseOutPastTheBound()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        // The whole window on the display (it is never smaller than 1366 x 768 here), its close
        // button with it.
        const bool loggingOut = window == QLatin1String("monitor logging out");
        m_window = MainWindowSim::OpenLoggedIn(1, loggingOut ? QStringLiteral("Operator") : QStringLiteral("Admin"),
                                               QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return (Shown(w) || Shown(w->MultiClient())) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the main window or the monitor")))
                return false;
            if (window == QLatin1String("monitor"))
                Hand::Do([w] { w->OnMultiCameraClicked(); });
            else if ((window == QLatin1String("dialog") || window == QLatin1String("main under dialog"))
                     && !hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); },
                                    QStringLiteral("Camera Management")))
                return false;
            // The window closed; under the login dialog the main window, which cannot have the keyboard.
            QWidget* owner = Hand::OnGui([&] { return Owner(w, loggingOut ? QStringLiteral("monitor") : window); });
            QWidget* front = window == QLatin1String("main under dialog") ? Hand::OnGui([w] { return static_cast<QWidget*>(w->LoginWindow()); }) : owner;
            if (!hand.WaitFor([front] { return Shown(front) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the %1 window").arg(window))
                || !KeyboardOn(hand, front, QStringLiteral("the %1 window").arg(window)))
                return false;
            if (loggingOut) {
                // Its close logs the camera out first, which does not end.
                Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Logout"), true); });
                if (!hand.Click([owner] { return static_cast<TVNCustomMainWindow*>(owner)->cTitleBar()->cCloseButton(); },
                                QStringLiteral("the monitor's close")))
                    return false;
            } else {
                Hand::Do([] { TestLoading().Show(QStringLiteral("Refreshing project list...")); });
            }
            if (!hand.WaitFor(&PastBound, QStringLiteral("the loading window saying that the camera does not answer")))
                return false;
            if (way == QLatin1String("close button")) {
                if (!hand.Click([owner]() -> QWidget* {
                                    if (auto* login = qobject_cast<YdLoginWindow*>(owner))
                                        return login->findChild<QWidget*>(QStringLiteral("LoginWindowClose"));
                                    return static_cast<TVNCustomMainWindow*>(owner)->cTitleBar()->cCloseButton();
                                },
                                QStringLiteral("the close button")))
                    return false;
            } else if (way == QLatin1String("Alt+F4")) {
                if (!hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")}))
                    return false;
            } else {
                const WId id = Hand::OnGui([owner, way] {
                    QWidget* closed = way == QLatin1String("a taskbar's close") ? owner : TVNCustomLoadingDialog::Latest();
                    return closed != nullptr ? closed->effectiveWinId() : WId(0);
                });
                if (id == 0 || !hand.AskWindowManager(id, "_NET_CLOSE_WINDOW", {0, 2}))
                    return false;
            }
            // Asked, with the window closed still there (its native window too).
            return hand.WaitFor(&Asked, QStringLiteral("\"Exit now?\" after the %1").arg(way))
                   && hand.WaitFor([owner] { return Shown(owner) && owner->windowHandle()->handle() != nullptr; },
                                   QStringLiteral("the %1 window still shown under the question").arg(window));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // No: the client goes on (the monitor's close, once the logout came back, shows the main window).
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(m_window->isVisible() != (window == QLatin1String("monitor")));
    }

    // The window that closes as an Operator leaves the monitor, while its camera's logout does not
    // end: the window manager's closes of it (Alt+F4, a taskbar's) are held before the bound as
    // every close is, and the monitor stays, on the screen; nothing is left but it and the loading
    // window over it.
    void monitorLoggingOutHoldsItsCloses_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Alt+F4") << QStringLiteral("Alt+F4");
        QTest::newRow("a taskbar's close") << QStringLiteral("a taskbar's close");
    }
    void monitorLoggingOutHoldsItsCloses()
    {
        QFETCH(QString, way);
        // Far off: held, not asked, however slow the machine.
        TVNCustomLoadingDialog::SetAnswerBoundMs(600000);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Operator"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            YdMultiClient* monitor = m_window->MultiClient();
            if (!hand.WaitFor([monitor] { return Shown(monitor) && TVNCustomLoadingDialog::Latest() == nullptr; },
                              QStringLiteral("the monitor"))
                || !KeyboardOn(hand, monitor, QStringLiteral("the monitor")))
                return false;
            Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Logout"), true); });
            if (!hand.Click([monitor] { return monitor->cTitleBar()->cCloseButton(); }, QStringLiteral("the monitor's close"))
                || !hand.WaitFor([] { return Shown(TVNCustomLoadingDialog::Latest()); }, QStringLiteral("Logging Out...")))
                return false;
            const bool sent = way == QLatin1String("Alt+F4")
                                  ? hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")})
                                  : hand.AskWindowManager(Hand::OnGui([monitor] { return monitor->effectiveWinId(); }),
                                                          "_NET_CLOSE_WINDOW", {0, 2});
            if (!sent || !hand.WindowManagerRoundTrip(way) || !hand.Settled(QStringLiteral("after the %1").arg(way)))
                return false;
            const bool kept = Hand::OnGui([monitor] {
                return Shown(monitor) && monitor->windowHandle()->handle() != nullptr && Shown(TVNCustomLoadingDialog::Latest())
                       && ShownBox() == nullptr;
            });
            if (!kept)
                hand.Fail(QStringLiteral("after the %1: the monitor %2, the loading window %3%4")
                              .arg(way, Hand::OnGui([monitor] { return Shown(monitor) ? QStringLiteral("shown") : QStringLiteral("gone"); }),
                                   Hand::OnGui([] { return Shown(TVNCustomLoadingDialog::Latest()) ? QStringLiteral("shown") : QStringLiteral("gone"); }),
                                   Hand::OnGui(&ShownBox) != nullptr ? QStringLiteral(", a box up") : QString()));
            return kept;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Project Management's list refreshed with the camera not answering, from the main window or a
    // monitor cell: the window under it minimized and restored (by the window manager, as a
    // taskbar does) leaves the loading window over Project Management, holding it (Import opens no
    // file dialog), and past the bound its close asks "Exit now?".
    void minimizedAndRestoredStillHeld_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("from the main window") << QStringLiteral("main");
        QTest::newRow("from a monitor cell") << QStringLiteral("cell");
    }
    void minimizedAndRestoredStillHeld()
    {
        QFETCH(QString, from);
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(100, 60, 1100, 660));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            QWidget* under = w;
            std::function<QWidget*()> button = [w] { return static_cast<QWidget*>(w->ToolButton(VextraClient::BtnProject)); };
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::Latest() == nullptr; }, QStringLiteral("the main window")))
                return false;
            if (from == QLatin1String("cell")) {
                YdMultiClient* monitor = w->MultiClient();
                under = monitor;
                Hand::Do([w] { w->OnMultiCameraClicked(); });
                button = [monitor]() -> QWidget* {
                    for (QWidget* b : monitor->findChildren<QWidget*>(QStringLiteral("CellSwitchProject")))
                        if (b->isVisible())
                            return b;
                    return nullptr;
                };
                if (!hand.WaitFor([monitor] { return Shown(monitor) && TVNCustomLoadingDialog::Latest() == nullptr; },
                                  QStringLiteral("the monitor")))
                    return false;
            }
            Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSchemeList"), true); });
            auto projects = []() -> SchemeManagerWidget* {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<SchemeManagerWidget*>(top); p != nullptr && p->isVisible())
                        return p;
                return nullptr;
            };
            if (!hand.Click(button, QStringLiteral("Project Management"))
                || !hand.WaitFor([projects] { return projects() != nullptr && Shown(projects()) && Shown(TVNCustomLoadingDialog::Latest()); },
                                 QStringLiteral("Project Management under its list's loading window"))
                || !hand.Settled(QStringLiteral("after Project Management showed")))
                return false;
            QWidget* dialog = Hand::OnGui([projects] { return static_cast<QWidget*>(projects()); });
            const QString id = QString::number(Hand::OnGui([under] { return under->effectiveWinId(); }));
            if (!hand.Xdo({QStringLiteral("windowminimize"), id})
                || !hand.WaitFor([under] { return under->isMinimized(); }, QStringLiteral("the window minimized"))
                || !hand.Settled(QStringLiteral("after the minimize"))
                || !hand.Xdo({QStringLiteral("windowactivate"), id})
                || !hand.WaitFor([under, dialog] { return !under->isMinimized() && Shown(dialog); },
                                 QStringLiteral("the window and Project Management restored"))
                || !hand.WaitFor([dialog] {
                       return Shown(TVNCustomLoadingDialog::Latest()) && TVNCustomStanding::Owner(TVNCustomLoadingDialog::Latest()) == dialog;
                   },
                                 QStringLiteral("the loading window back over Project Management"), 30000, [] {
                                     return TVNCustomLoadingDialog::Latest() == nullptr ? QStringLiteral("it is gone")
                                                                                          : QStringLiteral("it is there, not over it");
                                 }))
                return false;
            // Held still: Escape, which would close it, does nothing.
            if (!KeyboardOn(hand, dialog, QStringLiteral("Project Management")) || !hand.Key(QStringLiteral("Escape"))
                || !hand.Settled(QStringLiteral("after Escape")))
                return false;
            if (Hand::OnGui([dialog] { return QApplication::activeModalWidget() != dialog || !Shown(dialog); })) {
                hand.Fail(QStringLiteral("Escape went through: %1 is the modal window").arg(Hand::OnGui([] {
                    QWidget* modal = QApplication::activeModalWidget();
                    return modal != nullptr ? QLatin1String(modal->metaObject()->className()) : QStringLiteral("none");
                })));
                return false;
            }
            return hand.WaitFor(&PastBound, QStringLiteral("the loading window past its bound"))
                   && hand.Click([projects] { return projects() != nullptr ? projects()->cTitleBar()->cCloseButton() : nullptr; },
                                 QStringLiteral("Project Management's close"))
                   && hand.WaitFor(&Asked, QStringLiteral("\"Exit now?\" after Project Management's close"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The monitor's Camera Management logs a camera in through the kit's loading window: with the
    // camera not answering, the words past the bound, and every close asks "Exit now?" (the Log
    // In dialog's close button and Alt+F4, a taskbar's close of the monitor under it).
    void monitorLogInHasTheWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the Log In dialog's close") << QStringLiteral("close button");
        QTest::newRow("Alt+F4 on the Log In dialog") << QStringLiteral("Alt+F4");
        QTest::newRow("a taskbar's close of the monitor") << QStringLiteral("a taskbar's close");
    }
    void monitorLogInHasTheWayOut()
    {
        QFETCH(QString, way);
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        auto loginDialog = []() -> YdMultiLoginDlg* {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<YdMultiLoginDlg*>(top); d != nullptr && d->isVisible())
                    return d;
            return nullptr;
        };
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            YdMultiClient* monitor = w->MultiClient();
            Hand::Do([w] { w->OnMultiCameraClicked(); });
            if (!hand.WaitFor([monitor] { return Shown(monitor) && TVNCustomLoadingDialog::Latest() == nullptr; }, QStringLiteral("the monitor"))
                || !hand.Click([monitor] { return monitor->CameraManagementButton(); }, QStringLiteral("Camera Management"))
                || !hand.WaitFor([monitor] { return Shown(monitor->CameraManager()); }, QStringLiteral("the monitor's Camera Management")))
                return false;
            // Log In of the camera SIM0000003 from its list.
            Hand::Do([monitor] {
                YdDeviceOptWidget* list = monitor->CameraManager()->CameraList();
                QTimer::singleShot(0, list, [list] { list->OnLoginBtnClicked(list->DeviceTree()->findCameraItem(3)); });
            });
            if (!hand.WaitFor([loginDialog] { return loginDialog() != nullptr && Shown(loginDialog()); }, QStringLiteral("the Log In dialog"))
                || !hand.Click([loginDialog]() -> QWidget* { return loginDialog() != nullptr ? loginDialog()->LoginPanel()->PasswordEdit() : nullptr; },
                               QStringLiteral("the password field")))
                return false;
            Hand::Do([] { YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), true); });
            if (!hand.Type(QStringLiteral("admin123")) || !hand.Key(QStringLiteral("Return"))
                || !hand.WaitFor(&PastBound, QStringLiteral("the kit's loading window past its bound")))
                return false;
            bool sent = false;
            if (way == QLatin1String("close button"))
                sent = hand.Click([loginDialog]() -> QWidget* { return loginDialog() != nullptr ? loginDialog()->findChild<QWidget*>(QStringLiteral("MultiLoginClose")) : nullptr; },
                                  QStringLiteral("the Log In dialog's close"));
            else if (way == QLatin1String("Alt+F4"))
                sent = KeyboardOn(hand, Hand::OnGui(loginDialog), QStringLiteral("the Log In dialog")) && hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
            else
                sent = hand.AskWindowManager(Hand::OnGui([monitor] { return monitor->effectiveWinId(); }), "_NET_CLOSE_WINDOW", {0, 2});
            return sent && hand.WaitFor(&Asked, QStringLiteral("\"Exit now?\" after the %1").arg(way));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The main window's progress window (a Save whose camera operation does not end) is of the
    // loading window's kind: the window manager's close of it is held before the bound; past the
    // bound it says that the camera does not answer, and its close, the main window's close button
    // and a taskbar's close of the main window ask "Exit now?". Minimized and restored with the
    // main window, it is back over its work, saying what it said, and held as before.
    void progressWindowHasTheWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("pastBound");
        QTest::newRow("Alt+F4 on the progress window, before the bound") << QStringLiteral("Alt+F4") << false;
        QTest::newRow("Alt+F4 on the progress window, past the bound") << QStringLiteral("Alt+F4") << true;
        QTest::newRow("the main window's close button, past the bound") << QStringLiteral("close button") << true;
        QTest::newRow("a taskbar's close of the main window, past the bound") << QStringLiteral("a taskbar's close") << true;
        QTest::newRow("the main window minimized and restored, before the bound") << QStringLiteral("minimize and restore") << false;
        QTest::newRow("the main window minimized and restored, past the bound") << QStringLiteral("minimize and restore") << true;
    }
    void progressWindowHasTheWayOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, pastBound);
        // Before: far off, held and not asked however slow the machine.
        TVNCustomLoadingDialog::SetAnswerBoundMs(pastBound ? 1500 : 600000);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        const QString serial = QStringLiteral("SIM0000001");
        const auto stalled = qScopeGuard([serial] { YdSimWorld::Instance().StallAsync(serial, false); });
        auto progress = []() -> YdProgressWidget* {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<YdProgressWidget*>(top); p != nullptr && p->isVisible())
                    return p;
            return nullptr;
        };
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::Latest() == nullptr; }, QStringLiteral("the main window")))
                return false;
            if (!hand.Click([w] { return w->CentralWindow()->RunPage()->EditButton(); }, QStringLiteral("Edit"))
                || !hand.WaitFor([w] { return w->CentralWindow()->IsEditPageShown() && !TVNCustomLoadingDialog::AnyLoading(); },
                                 QStringLiteral("the edit page")))
                return false;
            Hand::Do([serial] { YdSimWorld::Instance().StallAsync(serial, true); });
            if (!hand.Click([w] { return w->findChild<QWidget*>(QStringLiteral("SaveScheme")); }, QStringLiteral("Save"))
                || !hand.WaitFor([progress] { return progress() != nullptr && Shown(progress()); }, QStringLiteral("the Save's progress window"), 30000, [] {
                    auto* box = qobject_cast<TVNCustomMessageBox*>(ShownBox());
                    return box != nullptr ? QStringLiteral("a box says: %1").arg(box->cText()) : QStringLiteral("no box");
                })
                || (pastBound
                    && !hand.WaitFor([progress] { return progress() != nullptr && progress()->IsPastBound()
                                                          && progress()->BoundWords().contains(QStringLiteral("The camera does not answer.")); },
                                     QStringLiteral("the progress window saying that the camera does not answer"))))
                return false;
            QWidget* window = Hand::OnGui([progress] { return static_cast<QWidget*>(progress()); });
            bool sent = false;
            if (way == QLatin1String("Alt+F4"))
                sent = KeyboardOn(hand, window, QStringLiteral("the progress window")) && hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
            else if (way == QLatin1String("close button"))
                sent = hand.Click([w] { return w->cTitleBar()->cCloseButton(); }, QStringLiteral("the main window's close"));
            else if (way == QLatin1String("minimize and restore")) {
                // As a taskbar does: the progress window goes down and comes back with its window,
                // still over its work, and nothing asks.
                const QString id = QString::number(Hand::OnGui([w] { return w->effectiveWinId(); }));
                sent = hand.Xdo({QStringLiteral("windowminimize"), id})
                       && hand.WaitFor([w] { return w->isMinimized(); }, QStringLiteral("the main window minimized"))
                       && hand.Settled(QStringLiteral("after the minimize")) && hand.Xdo({QStringLiteral("windowactivate"), id})
                       && hand.WaitFor([w, window] { return !w->isMinimized() && Shown(window); },
                                       QStringLiteral("the main window and its progress window restored"));
                if (sent && Hand::OnGui([window, pastBound] {
                        auto* p = qobject_cast<TVNCustomProgressWindow*>(window);
                        return p == nullptr || !p->IsWorking() || ShownBox() != nullptr
                               || (pastBound && !p->BoundWords().contains(QStringLiteral("The camera does not answer.")));
                    })) {
                    hand.Fail(QStringLiteral("restored, the progress window no longer waits for the Save as it did"));
                    return false;
                }
                // Held still: its own close does nothing before the bound and asks past it.
                sent = sent && KeyboardOn(hand, window, QStringLiteral("the restored progress window"))
                       && hand.Xdo({QStringLiteral("key"), QStringLiteral("alt+F4")});
            }
            else
                sent = hand.AskWindowManager(Hand::OnGui([w] { return w->effectiveWinId(); }), "_NET_CLOSE_WINDOW", {0, 2});
            if (!sent)
                return false;
            if (pastBound && !hand.WaitFor(&Asked, QStringLiteral("\"Exit now?\" after the %1").arg(way)))
                return false;
            if (!pastBound && (!hand.WindowManagerRoundTrip(way) || !hand.Settled(QStringLiteral("after the %1").arg(way))))
                return false;
            const bool kept = Hand::OnGui([window, pastBound] { return Shown(window) && (pastBound || ShownBox() == nullptr); });
            if (!kept) {
                hand.Fail(QStringLiteral("after the %1 the progress window is %2").arg(way, Hand::OnGui([window] { return Shown(window) ? QStringLiteral("up, with a box") : QStringLiteral("gone"); })));
                return false;
            }
            // The work's end takes it along.
            Hand::Do([serial] {
                if (auto* box = qobject_cast<QDialog*>(ShownBox()))
                    box->reject();
                YdSimWorld::Instance().StallAsync(serial, false);
            });
            return hand.WaitFor([window] { return !window->isVisible(); }, QStringLiteral("the progress window gone with the Save's end"));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_LoadingUnderWm>(argc, argv, {800, 849, false});
}

#include "tst_loadingunderwm.moc"
