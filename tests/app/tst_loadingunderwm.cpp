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

#include <functional>
#include <memory>

#include <xcb/xcb.h>

#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "helpers/Hand.h"
#include "helpers/MainWindowSim.h"
#include "helpers/WindowManagerDisplay.h"
#include "helpers/WindowManagerTestMain.h"

namespace {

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

class tst_LoadingUnderWm : public QObject
{
    Q_OBJECT

public:
    tst_LoadingUnderWm(QString display, QString notReady, QString failed)
        : m_display(std::move(display)), m_notReady(std::move(notReady)), m_failed(std::move(failed))
    {
    }

private:
    QString m_display;
    QString m_notReady;
    QString m_failed;
    QPointer<VextraClient> m_window;

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // the loading window goes and every modal window still open is closed, so that the client's
    // loops return here.
    QString Drive(const std::function<bool(Hand&)>& steps)
    {
        Hand hand(m_display);
        std::unique_ptr<QThread> thread(QThread::create([&] { steps(hand); }));
        QTimer unwind;
        QObject::connect(&unwind, &QTimer::timeout, [&] {
            if (!thread->isFinished())
                return;
            TVNCustomLoadingDialog::hideLoading();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        unwind.start(100);
        thread->start();
        if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 240000))
            return QStringLiteral("the steps did not end within 240 s");
        thread->wait();
        TVNCustomLoadingDialog::hideLoading();
        return hand.Failure();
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
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        const QString appDir = QCoreApplication::applicationDirPath();
        QResource::registerResource(appDir + QStringLiteral("/rcc/Wendal_Default.rcc"));
        QResource::registerResource(appDir + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        // The kit's test mode stays off: the loading window holds input only outside it.
        QVERIFY(!TVNCustomTest::IsEnabled());
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }

    void cleanup()
    {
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
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::instance() == nullptr; },
                              QStringLiteral("the main window")))
                return false;
            if (window == QLatin1String("monitor"))
                Hand::Do([w] { w->OnMultiCameraClicked(); });
            else if (window == QLatin1String("dialog")
                     && !hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); },
                                    QStringLiteral("Camera Management")))
                return false;
            QWidget* owner = Hand::OnGui([&] { return Owner(w, window); });
            if (!hand.WaitFor([owner] { return Shown(owner) && TVNCustomLoadingDialog::instance() == nullptr; },
                              QStringLiteral("the %1 window").arg(window))
                || !KeyboardOn(hand, owner, QStringLiteral("the %1 window").arg(window)))
                return false;
            // The work's loading window, as a project list's refresh shows it.
            Hand::Do([&] {
                TVNCustomLoadingDialog::showLoading(QStringLiteral("Refreshing project list..."));
                counter.Watch(owner);
            });
            if (!hand.WaitFor([] { return Shown(TVNCustomLoadingDialog::instance()); },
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
                QWidget* loading = TVNCustomLoadingDialog::instance();
                return loading != nullptr && atTarget()
                       && (loading->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength() <= 2;
            };
            const bool through = !Hand::OnGui([owner] { return owner->isVisible(); }) || Hand::OnGui(&ShownBox) != nullptr;
            if (!through && !hand.WaitFor(over, QStringLiteral("the loading window over the moved %1 window").arg(window), 30000, [owner] {
                    QWidget* loading = TVNCustomLoadingDialog::instance();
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
    }
    void letsACloseOutPastTheBound()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        TVNCustomLoadingDialog::SetAnswerBoundMs(1500);
        const auto bound = qScopeGuard([] { TVNCustomLoadingDialog::SetAnswerBoundMs(0); });
        // The whole window on the display (it is never smaller than 1366 x 768 here), its close
        // button with it.
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Shown(w) && TVNCustomLoadingDialog::instance() == nullptr; },
                              QStringLiteral("the main window")))
                return false;
            if (window == QLatin1String("monitor"))
                Hand::Do([w] { w->OnMultiCameraClicked(); });
            else if (window == QLatin1String("dialog")
                     && !hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); },
                                    QStringLiteral("Camera Management")))
                return false;
            QWidget* owner = Hand::OnGui([&] { return Owner(w, window); });
            if (!hand.WaitFor([owner] { return Shown(owner) && TVNCustomLoadingDialog::instance() == nullptr; },
                              QStringLiteral("the %1 window").arg(window))
                || !KeyboardOn(hand, owner, QStringLiteral("the %1 window").arg(window)))
                return false;
            Hand::Do([] { TVNCustomLoadingDialog::showLoading(QStringLiteral("Refreshing project list...")); });
            if (!hand.WaitFor(
                    [] {
                        TVNCustomLoadingDialog* loading = TVNCustomLoadingDialog::instance();
                        return Shown(loading) && loading->labelText().contains(QStringLiteral("The camera does not answer."));
                    },
                    QStringLiteral("the loading window saying that the camera does not answer")))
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
                    QWidget* closed = way == QLatin1String("a taskbar's close") ? owner : TVNCustomLoadingDialog::instance();
                    return closed != nullptr ? closed->effectiveWinId() : WId(0);
                });
                if (id == 0 || !hand.AskWindowManager(id, "_NET_CLOSE_WINDOW", {0, 2}))
                    return false;
            }
            return hand.WaitFor(
                [] {
                    auto* box = qobject_cast<TVNCustomMessageBox*>(ShownBox());
                    return box != nullptr && box->cText() == QStringLiteral("Exit now?");
                },
                QStringLiteral("\"Exit now?\" after the %1").arg(way));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // No: the client goes on.
        QVERIFY(m_window != nullptr && m_window->isVisible() != (window == QLatin1String("monitor")));
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_LoadingUnderWm>(argc, argv, {800, 849, false});
}

#include "tst_loadingunderwm.moc"
