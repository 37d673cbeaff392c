// Keys typed after the client's windows come and go reach the window a user types into, as a user
// meets it: under a window manager (openbox on a virtual display of this program's own), with
// clicks and keys sent through the X server, so that keys go only where the window manager's
// focus is. The offscreen platform hands the keyboard back on its own and cannot show a loss.

#include <QtTest>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QResource>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>

#include "TVNCustom.h"
#include "TVNCustomLineEdit.h"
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
#include "YdDeviceTree.h"
#include "YdForceIPWidget.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdMultiCameraManger.h"
#include "YdMultiClient.h"
#include "YdMultiLoginDlg.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "SchemeNameDialog.h"
#include "SchemeRunWidget.h"
#include "YdProgressWidget.h"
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

// Warnings of Qt that the client asked a window taking no keyboard for it (the loading window).
QAtomicInt g_activationWarnings;
QtMessageHandler g_previousHandler = nullptr;

void CountActivationWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("requestActivate() called for")))
        g_activationWarnings.fetchAndAddOrdered(1);
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
}

QWidget* ShownTopLevel(const std::function<bool(QWidget*)>& which)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && which(w))
            return w;
    return nullptr;
}

TVNCustomMessageBox* ShownBox(const QString& start)
{
    return static_cast<TVNCustomMessageBox*>(ShownTopLevel([&start](QWidget* w) {
        auto* box = qobject_cast<TVNCustomMessageBox*>(w);
        return box != nullptr && box->cText().startsWith(start);
    }));
}

bool Loading()
{
    return ShownTopLevel([](QWidget* w) { return qobject_cast<TVNCustomLoadingDialog*>(w) != nullptr; }) != nullptr;
}

// Counts the keys the client gets from the window system.
class KeyCounter : public QObject
{
public:
    KeyCounter() { qApp->installEventFilter(this); }
    ~KeyCounter() override { qApp->removeEventFilter(this); }
    int Keys() const { return m_keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && event->spontaneous() && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            ++m_keys;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_keys = 0;
};

// Types Return through the X server the moment the keyboard is back on another window after a
// window of `kind` was hidden (a quick second Return meets the window under it then): an xdotool
// reading its commands as they come, told by the GUI thread as that window is activated.
class ReturnAsItGoes : public QObject
{
public:
    ReturnAsItGoes(const QString& display, const char* kind)
        : m_kind(kind)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        m_tool.setProcessEnvironment(env);
        m_tool.start(QStringLiteral("xdotool"), {QStringLiteral("-")});
        qApp->installEventFilter(this);
    }
    ~ReturnAsItGoes() override
    {
        qApp->removeEventFilter(this);
        m_tool.closeWriteChannel();
        if (!m_tool.waitForFinished(5000))
            m_tool.kill();
    }
    bool Started() { return m_tool.waitForStarted(5000); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->inherits(m_kind))
            m_armed = true;
        if (event->type() == QEvent::WindowActivate && m_armed && !m_sent && !watched->inherits(m_kind)
            && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            m_sent = true;
            m_tool.write("key Return\n");
            m_tool.waitForBytesWritten(1000);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const char* m_kind;
    QProcess m_tool;
    bool m_armed = false;
    bool m_sent = false;
};

// Counts the pointer's moves the client gets from the window system: once one made after some
// keys is seen, those keys have been handled.
class MoveCounter : public QObject
{
public:
    MoveCounter() { qApp->installEventFilter(this); }
    ~MoveCounter() override { qApp->removeEventFilter(this); }
    int Moves() const { return m_moves.loadRelaxed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && event->spontaneous() && watched->isWidgetType())
            m_moves.fetchAndAddRelaxed(1);
        return QObject::eventFilter(watched, event);
    }

private:
    QAtomicInt m_moves;
};

} // namespace

class tst_KeyboardUnderWm : public WindowManagerCase
{
    Q_OBJECT

public:
    using WindowManagerCase::WindowManagerCase;

private:
    // Tries of each case.
    static constexpr int kRounds = 6;

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // every modal window still open is closed so that the client's loops return here.
    QString Drive(const std::function<bool(Hand&)>& steps)
    {
        return DriveSteps(steps, &ClosePopup);
    }

    // Edit, the rename pencil, and keys typed into the name field that opens with the scheme's name
    // selected: the name as typed.
    bool RenameByKeys(Hand& hand)
    {
        VextraClient* w = m_window;
        YdCentralWindow* central = w->CentralWindow();
        YdLineEditWithButton* field = w->SchemeNameEdit()->Editor();
        return hand.Click([central] { return central->RunPage()->EditButton(); }, QStringLiteral("Edit"))
               && hand.WaitFor([central] { return central->IsEditPageShown() && !Loading(); }, QStringLiteral("the edit page"))
               && hand.Click([w] { return w->findChild<QWidget*>(QStringLiteral("RenameScheme")); },
                             QStringLiteral("the rename pencil"))
               && hand.WaitFor(
                   [w, field] {
                       return w->SchemeNameEdit()->IsEditing() && field->isVisible()
                              && field->selectedText() == QLatin1String("Bottle_Cap");
                   },
                   QStringLiteral("the name field open with the name selected"))
               && hand.Type(QStringLiteral("Caps")) && hand.Key(QStringLiteral("BackSpace"))
               && hand.WaitFor([field] { return field->text() == QLatin1String("Cap"); },
                               QStringLiteral("\"Cap\" typed into the name field"), 10000,
                               [field] { return QStringLiteral("it reads \"%1\"").arg(field->text()); });
    }

    static bool Active(QWidget* w) { return w->isVisible() && QApplication::activeWindow() == w; }

    void CloseWindow()
    {
        // Off the screen first, as at the client's own end: a window destroyed while shown would
        // still hand the keyboard around (the name field's end of editing) into its half-destroyed self.
        if (m_window != nullptr)
            m_window->hide();
        delete m_window.data();
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

private slots:
    void initTestCase()
    {
        if (!m_notReady.isEmpty())
            QSKIP(qPrintable(m_notReady));
        QVERIFY2(m_failed.isEmpty(), qPrintable(m_failed));
        UseClientLook();
        // The kit's test mode stays off: its windows are modal and shown as the client shows them.
        QVERIFY(!TVNCustomTest::IsEnabled());
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
        // Over QtTest's own, which it passes on to.
        g_previousHandler = qInstallMessageHandler(&CountActivationWarnings);
    }

    void cleanupTestCase()
    {
        if (g_previousHandler != nullptr)
            qInstallMessageHandler(g_previousHandler);
    }

    void init() { g_activationWarnings.storeRelaxed(0); }

    // No case asks Qt to activate a window that takes no keyboard (Qt warns of each such request;
    // it came of a modal loading window, to which Qt hands the keyboard of the windows it blocks).
    void cleanup()
    {
        CloseWindow();
        QCOMPARE(g_activationWarnings.loadRelaxed(), 0);
    }

    // After a window that had the keyboard closes, what the user types next reaches the field it
    // is typed into: the scheme's name after the monitor, and after an IP change in the camera
    // list (whose box closes on Return) and the list's close. Each from a fresh start, again and
    // again: the loss comes of a race between the client and the window manager over a loading
    // window shown for a moment, which one try meets only now and then.
    void keysReachTheirWindow_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("the monitor closed: rename by keys") << "monitor";
        QTest::newRow("an IP change: Return on its box, rename by keys") << "ip change";
    }
    void keysReachTheirWindow()
    {
        QFETCH(QString, after);
        for (int round = 1; round <= kRounds; ++round) {
            m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
            QVERIFY(m_window != nullptr);
            const QString failure = Drive([&](Hand& hand) {
                hand.SetRound(round, kRounds);
                VextraClient* w = m_window;
                return hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active"))
                       && (after == QLatin1String("monitor") ? CloseTheMonitor(hand) : ChangeAnIpAddress(hand))
                       && RenameByKeys(hand);
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            CloseWindow();
        }
    }

    // Return typed twice, 80 ms apart, in a Log In window: the first logs the camera in and the
    // window goes; the second, meant for it, reaches no window the keyboard goes back to. The
    // monitor's Camera Management (a division clicked, not yet confirmed) stays open with nothing
    // applied; the main window opens nothing. Again and again: the Return may come while the
    // login's loading window is up, or after it and the Log In window have gone.
    void secondReturnReachesNoOtherWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("asItGoes");   // the second Return as the Log In window goes, not 80 ms after the first
        QTest::newRow("the login window") << "login window" << false;
        QTest::newRow("the monitor's Camera Management, its Log In") << "monitor" << false;
        QTest::newRow("the monitor's Camera Management, the second Return as its Log In goes") << "monitor" << true;
    }
    void secondReturnReachesNoOtherWindow()
    {
        QFETCH(QString, window);
        QFETCH(bool, asItGoes);
        const bool monitorRow = window == QLatin1String("monitor");
        for (int round = 1; round <= 3; ++round) {
            m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
            QVERIFY(m_window != nullptr);
            MoveCounter moves;
            std::unique_ptr<ReturnAsItGoes> asGoes;
            if (asItGoes) {
                asGoes = std::make_unique<ReturnAsItGoes>(m_display, monitorRow ? "YdMultiLoginDlg" : "YdLoginWindow");
                QVERIFY2(asGoes->Started(), "xdotool started");
            }
            auto multiLogin = []() -> YdMultiLoginDlg* {
                return static_cast<YdMultiLoginDlg*>(
                    ShownTopLevel([](QWidget* w) { return qobject_cast<YdMultiLoginDlg*>(w) != nullptr; }));
            };
            QString seen;
            const QString failure = Drive([&](Hand& hand) {
                hand.SetRound(round, 3);
                VextraClient* w = m_window;
                YdMultiClient* monitor = w->MultiClient();
                YdLoginWindow* login = w->LoginWindow();
                std::function<QWidget*()> password;
                if (!hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active")))
                    return false;
                if (monitorRow) {
                    if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnMonitoring); }, QStringLiteral("Camera Monitoring"))
                        || !hand.WaitFor([monitor] { return Active(monitor) && !Loading(); }, QStringLiteral("the monitor"))
                        || !hand.Click([monitor] { return monitor->CameraManagementButton(); }, QStringLiteral("Camera Management"))
                        || !hand.WaitFor([monitor] { return Active(monitor->CameraManager()) && !Loading(); },
                                         QStringLiteral("the monitor's Camera Management"))
                        || !hand.Click([monitor] { return monitor->CameraManager()->DivisionButton(2); },
                                       QStringLiteral("the division in two")))
                        return false;
                    Hand::Do([monitor] {
                        YdDeviceOptWidget* list = monitor->CameraManager()->CameraList();
                        QTimer::singleShot(0, list, [list] { list->OnLoginBtnClicked(list->DeviceTree()->findCameraItem(3)); });
                    });
                    password = [&multiLogin]() -> QWidget* {
                        return multiLogin() != nullptr ? multiLogin()->LoginPanel()->PasswordEdit() : nullptr;
                    };
                } else {
                    YdDeviceTree* tree = login->DeviceOptWidget()->DeviceTree();
                    auto cameraThree = [login, tree](QPoint* at) {
                        QTreeWidgetItem* camera = tree->findCameraItem(3);
                        if (!Active(login) || camera == nullptr)
                            return false;
                        tree->scrollToItem(camera);
                        *at = tree->viewport()->mapToGlobal(tree->visualItemRect(camera).center());
                        return true;
                    };
                    if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); }, QStringLiteral("Camera Management"))
                        || !hand.ClickAt(cameraThree, QStringLiteral("SIM-L10 in the camera list")))
                        return false;
                    password = [login]() -> QWidget* { return login->LoginOptWidget()->PasswordEdit(); };
                }
                const auto loggedIn = [] {
                    YdControlManager* manager = YdControlManager::Instance();
                    return manager->GetDevice(3) != nullptr && manager->HoldsSession(3);
                };
                const auto logInGone = [&] { return monitorRow ? multiLogin() == nullptr : !login->isVisible(); };
                if (!hand.Click(password, QStringLiteral("the password field")) || !hand.Type(QStringLiteral("admin123")))
                    return false;
                if (asItGoes) {
                    // The first Return logs in; the second is typed the moment the Log In window goes.
                    if (!hand.Key(QStringLiteral("Return")))
                        return false;
                } else if (!hand.Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Return"),
                                      QStringLiteral("Return")})) {
                    return false;
                }
                if (!hand.WaitFor([&] { return loggedIn() && logInGone() && !Loading(); },
                                  QStringLiteral("the camera logged in and the Log In window gone")))
                    return false;
                // A move of the pointer after the keys: once the client has it, it has handled them.
                const int before = Hand::OnGui([&moves] { return moves.Moves(); });
                if (!hand.Xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("3"), QStringLiteral("3")})
                    || !hand.WaitFor([&moves, before] { return moves.Moves() > before; }, QStringLiteral("the pointer's move after the keys")))
                    return false;
                seen = Hand::OnGui([&]() -> QString {
                    if (monitorRow) {
                        if (!monitor->CameraManager()->isVisible())
                            return QStringLiteral("Camera Management closed by the second Return");
                        if (YdUtilInteface::GetWindowDivision() != 1)
                            return QStringLiteral("the division applied: %1").arg(YdUtilInteface::GetWindowDivision());
                        return QString();
                    }
                    if (login->isVisible())
                        return QStringLiteral("the login window opened again");
                    QWidget* other = ShownTopLevel([w](QWidget* top) {
                        return top != w && top->windowType() != Qt::ToolTip && qobject_cast<TVNCustomLoadingDialog*>(top) == nullptr;
                    });
                    return other != nullptr ? QStringLiteral("%1 opened").arg(other->metaObject()->className()) : QString();
                });
                if (monitorRow)
                    Hand::Do([monitor] { monitor->CameraManager()->reject(); });
                return true;
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(seen)));
            CloseWindow();
        }
    }

    // The edit page's project name field open, with the keyboard in the main window.
    static bool OpenNameField(Hand& hand, VextraClient* w)
    {
        YdLineEditWithButton* field = w->SchemeNameEdit()->Editor();
        return hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active"))
               && hand.Click([w] { return w->CentralWindow()->RunPage()->EditButton(); }, QStringLiteral("Edit"))
               && hand.WaitFor([w] { return w->CentralWindow()->IsEditPageShown() && !Loading(); },
                               QStringLiteral("the edit page"))
               && hand.Click([w] { return w->findChild<QWidget*>(QStringLiteral("RenameScheme")); },
                             QStringLiteral("the rename pencil"))
               && hand.WaitFor([w, field] { return w->SchemeNameEdit()->IsEditing() && field->hasFocus(); },
                               QStringLiteral("the name field open with the keyboard"))
               && hand.DisplayKeyboardOn([w] { return w; }, QStringLiteral("the main window"));
    }

    // A loading window shown for a moment while the user types (a camera logged in or out, a
    // scheme loaded) takes no key, and the keys typed the moment it is gone reach the field
    // that had them. The window system is asked to activate the loading window, as the modal
    // window, and refuses; the client must not take that request for the keyboard.
    void keysRightAfterALoadingWindow()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            YdLineEditWithButton* field = w->SchemeNameEdit()->Editor();
            if (!OpenNameField(hand, w))
                return false;
            const QStringList typed = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
            for (const QString& key : typed) {
                Hand::Do([] { TestLoading().Show(QStringLiteral("Loading...")); });
                if (!hand.WaitFor([] { return Loading() && Hand::Exposed(TVNCustomLoadingDialog::Latest()); },
                                  QStringLiteral("the loading window on the screen")))
                    return false;
                Hand::Do([] { TestLoading().Hide(); });
                if (!hand.WaitFor([] { return !Loading(); }, QStringLiteral("the loading window gone")) || !hand.Type(key))
                    return false;
            }
            return hand.WaitFor([field] { return field->text() == QLatin1String("ABC"); },
                                QStringLiteral("\"ABC\" typed into the name field"), 10000,
                                [w, field] {
                                    return QStringLiteral("it reads \"%1\"%2").arg(field->text(),
                                        w->SchemeNameEdit()->IsEditing() ? QString() : QStringLiteral(", closed"));
                                });
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A key typed while the client is busy, just before a loading window comes (a slow machine
    // reads it late): it was typed before the loading window held anything and reaches its field.
    void keyTypedJustBeforeALoadingWindow()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            YdLineEditWithButton* field = w->SchemeNameEdit()->Editor();
            if (!OpenNameField(hand, w))
                return false;
            // The client busy while the key is typed, then a loading window.
            auto typed = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(
                qApp,
                [typed] {
                    QElapsedTimer busy;
                    busy.start();
                    while (!typed->load() && !busy.hasExpired(20000))
                        QThread::msleep(10);
                    TestLoading().Show(QStringLiteral("Loading..."));
                },
                Qt::QueuedConnection);
            const bool sent = hand.Type(QStringLiteral("A"));
            typed->store(true);
            if (!sent || !hand.WaitFor([] { return Loading() && Hand::Exposed(TVNCustomLoadingDialog::Latest()); },
                                       QStringLiteral("the loading window on the screen")))
                return false;
            Hand::Do([] { TestLoading().Hide(); });
            return hand.WaitFor([field] { return field->text() == QLatin1String("A"); },
                                QStringLiteral("\"A\" typed into the name field"), 10000,
                                [w, field] {
                                    return QStringLiteral("it reads \"%1\"%2").arg(field->text(),
                                        w->SchemeNameEdit()->IsEditing() ? QString() : QStringLiteral(", closed"));
                                });
        });
        TestLoading().Hide();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Work the user started ends while another program is in front and the user types into it: a
    // box, a dialog closed, the main window shown again, a loading window. The keyboard stays with
    // that program (no key reaches the client, the current camera stays); a box asks for attention
    // and is answered once the user comes to it.
    void workEndsBehindAnotherProgram_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("a box saying the result") << "box";
        QTest::newRow("the login dialog closed by its login") << "login";
        QTest::newRow("the main window shown again") << "main";
        QTest::newRow("a loading window shown and gone") << "loading";
    }
    void workEndsBehindAnotherProgram()
    {
        QFETCH(QString, end);
        if (!WindowManagerDisplay::Missing({QStringLiteral("xev"), QStringLiteral("xprop")}).isEmpty())
            QSKIP("Needs xev and xprop (x11-utils).");
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        KeyCounter counter;
        QPointer<TVNCustomMainWindow> progress;
        const QString done = QStringLiteral("The firmware upgrade is done.");
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            YdLoginWindow* login = w->LoginWindow();
            if (!hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active")))
                return false;
            if (end == QLatin1String("login")
                && (!hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); },
                                QStringLiteral("Camera Management"))
                    || !hand.DisplayKeyboardOn([login] { return login; }, QStringLiteral("the login dialog"))))
                return false;
            // The work's progress window, as an upgrade shows it over the main window.
            if (end == QLatin1String("box")) {
                Hand::Do([&] {
                    progress = new TVNCustomMainWindow(w);
                    progress->cSetTitleText(QStringLiteral("Upgrading..."));
                    progress->resize(360, 160);
                    progress->show();
                });
                if (!hand.DisplayKeyboardOn([&] { return progress.data(); }, QStringLiteral("the progress window")))
                    return false;
            }
            auto currentCamera = [login] { return login->DeviceOptWidget()->GetCurrentCameraID(); };
            const int camera = Hand::OnGui(currentCamera);
            OtherProgram other(hand);
            if (!other.Start())
                return false;
            const int keysBefore = Hand::OnGui([&] { return counter.Keys(); });
            if (end == QLatin1String("box")) {
                // Its end: the progress window goes, the box says the result.
                Hand::Do([&, done] {
                    QTimer::singleShot(0, qApp, [&, done] {
                        delete progress.data();
                        TVNCustomMessageBox::information(nullptr, done);
                    });
                });
                if (!hand.WaitFor([&] { return ShownBox(done) != nullptr && Hand::Exposed(ShownBox(done)); },
                                  QStringLiteral("the box on the screen")))
                    return false;
            } else if (end == QLatin1String("login")) {
                Hand::Do([login] { login->hide(); });
            } else if (end == QLatin1String("main")) {
                Hand::Do([w] {
                    w->hide();
                    w->show();
                });
            } else {
                Hand::Do([] { TestLoading().Show(QStringLiteral("Loading...")); });
                if (!hand.WaitFor([] { return Loading() && Hand::Exposed(TVNCustomLoadingDialog::Latest()); },
                                  QStringLiteral("the loading window on the screen")))
                    return false;
                Hand::Do([] { TestLoading().Hide(); });
            }
            // Whatever the client and the window manager do about it is done before the keys.
            if (!hand.Settled(QStringLiteral("after the change")))
                return false;
            if (!other.Type(QStringLiteral("qxs")) || !other.HasKeyboard(QStringLiteral("after the keys")))
                return false;
            const int keys = Hand::OnGui([&] { return counter.Keys(); }) - keysBefore;
            if (keys != 0 || Hand::OnGui(currentCamera) != camera) {
                hand.Fail(QStringLiteral("%1 keys meant for xev reached the client (the camera list's current %2, before %3)")
                              .arg(keys).arg(Hand::OnGui(currentCamera)).arg(camera));
                return false;
            }
            if (end != QLatin1String("box"))
                return true;
            // It asks for attention, and answers the user who comes to it.
            QByteArray state;
            const QString box = QString::number(Hand::OnGui([&] { return ShownBox(done)->effectiveWinId(); }));
            if (!hand.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), box, QStringLiteral("_NET_WM_STATE")}, &state))
                return false;
            if (!state.contains("_NET_WM_STATE_DEMANDS_ATTENTION")) {
                hand.Fail(QStringLiteral("the box asks for no attention: %1").arg(QString::fromLatin1(state.trimmed())));
                return false;
            }
            return hand.Click([&]() -> QWidget* { return ShownBox(done); }, QStringLiteral("the box"))
                   && hand.DisplayKeyboardOn([&] { return ShownBox(done); }, QStringLiteral("the box"))
                   && hand.Key(QStringLiteral("Return"))
                   && hand.WaitFor([&] { return ShownBox(done) == nullptr; }, QStringLiteral("the box closed by Return"));
        });
        delete progress.data();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A loading window asked for while a box awaits its answer ("Saved." after Save As, and the
    // project list's refresh behind it) waits until the box is answered: the box is neither
    // covered nor blocked, and Return, Escape and a click on OK answer it at once. The loading
    // window shows after it, where the work still goes on.
    void boxAnswersWhileALoadingWindowIsAskedFor()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        const QString saved = QStringLiteral("Saved.");
        const QString refreshing = QStringLiteral("Refreshing project list...");
        int answer = -1;
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active")))
                return false;
            for (const QString& how : {QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("OK")}) {
                Hand::Do([&] {
                    answer = -1;
                    QTimer::singleShot(0, qApp, [&] {
                        QTimer::singleShot(0, qApp, [&] { TestLoading().Show(refreshing); });
                        answer = TVNCustomMessageBox::information(m_window, saved);
                    });
                });
                if (!hand.WaitFor([&] { return ShownBox(saved) != nullptr && TVNCustomLoadingDialog::AnyLoading(); },
                                  QStringLiteral("the box up and the loading window asked for"))
                    || !hand.DisplayKeyboardOn([&] { return ShownBox(saved); }, QStringLiteral("the box")))
                    return false;
                if (Hand::OnGui(&Loading)) {
                    hand.Fail(QStringLiteral("the loading window is shown over the box"));
                    return false;
                }
                if (!(how == QLatin1String("OK") ? hand.Click([&]() -> QWidget* { return ShownBox(saved) ? ShownBox(saved)->cOKButton() : nullptr; },
                                                              QStringLiteral("the box's OK"))
                                                 : hand.Key(how))
                    || !hand.WaitFor([&] { return ShownBox(saved) == nullptr; },
                                     QStringLiteral("the box answered by %1").arg(how), 10000)
                    || !hand.WaitFor([] { return Loading(); }, QStringLiteral("the loading window after the box")))
                    return false;
                Hand::Do([] { TestLoading().Hide(); });
                const int expected = how == QLatin1String("Escape") ? 0 : 1;
                if (!hand.WaitFor([&] { return !Loading() && answer == expected; },
                                  QStringLiteral("the loading window gone and the box's answer %1").arg(expected), 10000,
                                  [&] { return QStringLiteral("answer %1").arg(answer); }))
                    return false;
            }
            return true;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A box shown while another program had the keyboard takes it however the user comes back to
    // the client, not only by a click on the box: a click on the window under it (the main window,
    // or a dialog the box belongs to), Alt+Tab, a taskbar's request for the main window or for the
    // box, the other program closed; the main window may be minimized meanwhile, before the box
    // came or with it up. The client comes back whole: the window under the box on the screen,
    // the box with the keyboard, answered by Return, and then the window under it has it.
    void boxAsideTakesTheKeyboardWhenTheUserComesBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("minimized");
        QTest::newRow("a click on the main window") << "main" << "no";
        QTest::newRow("a click on the dialog under the box") << "dialog" << "no";
        QTest::newRow("Alt+Tab") << "alt+tab" << "no";
        QTest::newRow("Alt+Tab to the minimized client") << "alt+tab" << "before";
        QTest::newRow("the taskbar: the main window minimized before the box") << "taskbar main" << "before";
        QTest::newRow("the taskbar: the main window minimized with the box up") << "taskbar main" << "after";
        QTest::newRow("the taskbar: the box over the minimized main window") << "taskbar box" << "before";
        QTest::newRow("the other program closed") << "closed" << "no";
        QTest::newRow("the other program closed, the main window minimized") << "closed" << "before";
    }
    void boxAsideTakesTheKeyboardWhenTheUserComesBack()
    {
        QFETCH(QString, way);
        QFETCH(QString, minimized);
        if (!WindowManagerDisplay::Missing({QStringLiteral("xev")}).isEmpty())
            QSKIP("Needs xev (x11-utils).");
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        QPointer<TVNCustomMainWindow> dialog;
        const QString text = QStringLiteral("The project was imported.");
        int answer = -1;
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (!hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active")))
                return false;
            if (way == QLatin1String("dialog")) {
                Hand::Do([&] {
                    dialog = new TVNCustomMainWindow(w);
                    dialog->cSetTitleText(QStringLiteral("Project Management"));
                    dialog->resize(640, 480);
                    dialog->show();
                });
                if (!hand.DisplayKeyboardOn([&] { return dialog.data(); }, QStringLiteral("the dialog")))
                    return false;
            }
            const QString mainId = QString::number(Hand::OnGui([w] { return w->effectiveWinId(); }));
            OtherProgram other(hand);
            if (!other.Start())
                return false;
            auto minimize = [&] {
                return hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), mainId})
                       && hand.WaitFor([w] { return w->isMinimized(); }, QStringLiteral("the main window minimized"));
            };
            if (minimized == QLatin1String("before") && !minimize())
                return false;
            Hand::Do([&] {
                QTimer::singleShot(0, qApp, [&] {
                    answer = TVNCustomMessageBox::information(dialog != nullptr ? static_cast<QWidget*>(dialog) : w, text);
                });
            });
            if (!hand.WaitFor([&] { return ShownBox(text) != nullptr && Hand::Exposed(ShownBox(text)); },
                              QStringLiteral("the box on the screen")))
                return false;
            if (minimized == QLatin1String("after") && !minimize())
                return false;
            if (!hand.Settled(QStringLiteral("after the box showed")) || !other.HasKeyboard(QStringLiteral("with the box shown")))
                return false;
            bool back = false;
            if (way == QLatin1String("main") || way == QLatin1String("dialog")) {
                // Where the box does not cover the window.
                back = hand.ClickAt(
                    [&](QPoint* at) {
                        QWidget* under = way == QLatin1String("main") ? static_cast<QWidget*>(w) : dialog.data();
                        const TVNCustomMessageBox* box = ShownBox(text);
                        if (under == nullptr || box == nullptr || !Hand::Exposed(under))
                            return false;
                        *at = under->mapToGlobal(QPoint(under->width() - 40, under->height() - 20));
                        return !box->frameGeometry().adjusted(-8, -8, 8, 8).contains(*at);
                    },
                    way == QLatin1String("main") ? QStringLiteral("the main window beside the box")
                                                 : QStringLiteral("the dialog beside the box"));
            } else if (way == QLatin1String("alt+tab")) {
                back = hand.Key(QStringLiteral("alt+Tab"));
            } else if (way.startsWith(QLatin1String("taskbar"))) {
                // A taskbar asks the window manager for the window on the user's behalf.
                const QString id = way == QLatin1String("taskbar main")
                                       ? mainId
                                       : QString::number(Hand::OnGui([&] { return ShownBox(text)->effectiveWinId(); }));
                back = hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
            } else {
                back = other.Close();
            }
            QWidget* under = dialog != nullptr ? static_cast<QWidget*>(dialog) : w;
            return back && hand.DisplayKeyboardOn([&] { return ShownBox(text); }, QStringLiteral("the box"))
                   && hand.WaitFor([&] { return Active(ShownBox(text)); }, QStringLiteral("the box active in the client"), 10000)
                   && hand.WaitFor([&] { return Hand::Exposed(under) && !w->isMinimized(); },
                                   QStringLiteral("the window under the box on the screen"))
                   && hand.Key(QStringLiteral("Return"))
                   && hand.WaitFor([&] { return ShownBox(text) == nullptr && answer == 1; },
                                   QStringLiteral("the box answered by Return"), 10000,
                                   [&] { return QStringLiteral("answer %1").arg(answer); })
                   && hand.WaitFor([&] { return Active(under) && !w->isMinimized(); },
                                   QStringLiteral("the window under the box active again"))
                   && hand.DisplayKeyboardOn([&] { return under; }, QStringLiteral("the window under the box"));
        });
        delete dialog.data();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Save As ends while another program is in front ("Saved." shows aside), maybe with the main
    // window minimized meanwhile; the user answers the box and is back, typing into the client
    // again. The next Save As goes as the first did: its progress and "Saved." show over the main
    // window, which stays on the screen, and the box has the keyboard. The answer keeps the user
    // in the client also where the window manager still names the other program as the one in
    // front when the box goes (a busy one says the click's change late) and, losing the box,
    // hands the keyboard back to that program.
    void saveAsAgainAfterABoxAside_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<QString>("answer");
        QTest::newRow("the main window minimized, the box answered by Return") << true << "Return";
        QTest::newRow("the box answered by a click on OK") << false << "OK";
        QTest::newRow("Return, the window manager's word late") << false << "Return, late word";
    }
    void saveAsAgainAfterABoxAside()
    {
        QFETCH(bool, minimize);
        QFETCH(QString, answer);
        if (!WindowManagerDisplay::Missing({QStringLiteral("xev"), QStringLiteral("xprop")}).isEmpty())
            QSKIP("Needs xev and xprop (x11-utils).");
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        const QString camera = QStringLiteral("SIM0000001");
        const QString saved = QStringLiteral("Saved.");
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            const QString mainId = QString::number(Hand::OnGui([w] { return w->effectiveWinId(); }));
            auto progress = [w] { return w->ProgressDialog() != nullptr && w->ProgressDialog()->isVisible(); };
            if (!hand.WaitFor([w] { return Active(w) && !Loading(); }, QStringLiteral("the main window active"))
                || !hand.Click([w] { return w->CentralWindow()->RunPage()->EditButton(); }, QStringLiteral("Edit"))
                || !hand.WaitFor([w] { return w->CentralWindow()->IsEditPageShown() && !Loading(); },
                                 QStringLiteral("the edit page")))
                return false;
            Hand::Do([&] { YdSimWorld::Instance().StallAsync(camera, true); });
            if (!SaveAs(hand, QStringLiteral("Bottle_Cap_2"))
                || !hand.WaitFor([&] { return progress() && Hand::Exposed(w->ProgressDialog()); },
                                 QStringLiteral("the progress of Save As on the screen")))
                return false;
            OtherProgram other(hand);
            if (!other.Start())
                return false;
            if (minimize
                && (!hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), mainId})
                    || !hand.WaitFor([w] { return w->isMinimized(); }, QStringLiteral("the main window minimized"))))
                return false;
            Hand::Do([&] { YdSimWorld::Instance().StallAsync(camera, false); });
            if (!hand.WaitFor([&] { return ShownBox(saved) != nullptr && Hand::Exposed(ShownBox(saved)); },
                              QStringLiteral("\"Saved.\" on the screen"))
                || !other.HasKeyboard(QStringLiteral("with \"Saved.\" shown")))
                return false;
            if (answer == QLatin1String("OK")) {
                if (!hand.Click([&]() -> QWidget* { return ShownBox(saved) ? ShownBox(saved)->cOKButton() : nullptr; },
                                QStringLiteral("the box's OK")))
                    return false;
            } else if (!hand.Click([&]() -> QWidget* { return ShownBox(saved); }, QStringLiteral("the box"))
                       || !hand.DisplayKeyboardOn([&] { return ShownBox(saved); }, QStringLiteral("the box"))
                       || (answer == QLatin1String("Return, late word")
                           && (!hand.Settled(QStringLiteral("with the box come to")) || !hand.SayActiveWindow(other.Window())))
                       || !hand.Key(QStringLiteral("Return"))) {
                return false;
            }
            if (!hand.WaitFor([&] { return ShownBox(saved) == nullptr && !Loading(); },
                              QStringLiteral("the box answered and the project list refreshed")))
                return false;
            // Back at the client: from the taskbar where it was minimized.
            if (minimize && !hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), mainId}))
                return false;
            if (!hand.WaitFor([w] { return Active(w) && !w->isMinimized(); }, QStringLiteral("the main window back and active"))
                || !hand.DisplayKeyboardOn([w] { return w; }, QStringLiteral("the main window")))
                return false;
            // The next Save As.
            QByteArray state;
            auto onScreen = [&] {
                return hand.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), mainId, QStringLiteral("_NET_WM_STATE")}, &state)
                       && !state.contains("_NET_WM_STATE_HIDDEN") && !Hand::OnGui([w] { return w->isMinimized(); });
            };
            if (!SaveAs(hand, QStringLiteral("Bottle_Cap_3"))
                || !hand.WaitFor([&] { return ShownBox(saved) != nullptr; }, QStringLiteral("\"Saved.\" of the next Save As")))
                return false;
            // The window manager has hidden a window by now, if it was to.
            if (!hand.Settled(QStringLiteral("after the next \"Saved.\" showed")))
                return false;
            if (!onScreen() || Hand::OnGui([w] { return w->ProgressDialog()->isMinimized(); })) {
                hand.Fail(QStringLiteral("the main window was hidden by the next Save As: %1").arg(QString::fromLatin1(state.trimmed())));
                return false;
            }
            return hand.DisplayKeyboardOn([&] { return ShownBox(saved); }, QStringLiteral("the next \"Saved.\""))
                   && hand.Key(QStringLiteral("Return"))
                   && hand.WaitFor([&] { return ShownBox(saved) == nullptr && !Loading() && Active(w); },
                                   QStringLiteral("the next \"Saved.\" answered and the main window active"))
                   && onScreen();
        });
        YdSimWorld::Instance().StallAsync(camera, false);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    // Save As on the edit page, a name, and Return in its dialog.
    bool SaveAs(Hand& hand, const QString& name)
    {
        VextraClient* w = m_window;
        auto dialog = []() -> SchemeNameDialog* {
            return static_cast<SchemeNameDialog*>(
                ShownTopLevel([](QWidget* d) { return qobject_cast<SchemeNameDialog*>(d) != nullptr; }));
        };
        return hand.Click([w] { return w->findChild<QWidget*>(QStringLiteral("SaveSchemeAs")); }, QStringLiteral("Save As"))
               && hand.DisplayKeyboardOn(dialog, QStringLiteral("the Save As dialog"))
               && (Hand::Do([&] { dialog()->GetNameEdit()->setText(name); }), true)
               && hand.Key(QStringLiteral("Return"))
               && hand.WaitFor([&] { return dialog() == nullptr; }, QStringLiteral("the Save As dialog closed by Return"));
    }

    // Camera Monitoring and the monitor's close.
    bool CloseTheMonitor(Hand& hand)
    {
        VextraClient* w = m_window;
        return hand.Click([w] { return w->ToolButton(VextraClient::BtnMonitoring); }, QStringLiteral("Camera Monitoring"))
               && hand.WaitFor([w] { return Active(w->MultiClient()); }, QStringLiteral("the monitor window active"))
               && hand.Click([w] { return w->MultiClient()->cTitleBar()->cCloseButton(); },
                             QStringLiteral("the monitor's close button"))
               && hand.WaitFor([w] { return w->isVisible() && !w->MultiClient()->isVisible() && !Loading(); },
                               QStringLiteral("the main window back"));
    }

    // Camera Management, SIM-L10's menu, Edit IP Address, a new address, OK, Return on the box
    // that says the change, and the camera list's close.
    bool ChangeAnIpAddress(Hand& hand)
    {
        VextraClient* w = m_window;
        YdLoginWindow* login = w->LoginWindow();
        YdDeviceTree* tree = login->DeviceOptWidget()->DeviceTree();
        auto cameraThree = [login, tree](QPoint* at) {
            QTreeWidgetItem* camera = tree->findCameraItem(3);
            if (!Active(login) || camera == nullptr)
                return false;
            tree->scrollToItem(camera);
            *at = tree->viewport()->mapToGlobal(tree->visualItemRect(camera).center());
            return true;
        };
        auto editIpAddress = [](QPoint* at) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !Hand::Exposed(menu))
                return false;
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && action->isEnabled() && action->text() == QLatin1String("Edit IP Address")) {
                    *at = menu->mapToGlobal(menu->actionGeometry(action).center());
                    return true;
                }
            }
            return false;
        };
        auto ipDialog = []() -> YdForceIPWidget* {
            return static_cast<YdForceIPWidget*>(
                ShownTopLevel([](QWidget* w) { return qobject_cast<YdForceIPWidget*>(w) != nullptr; }));
        };
        const QString ip = QStringLiteral("127.2.0.77");
        const QString changed = QStringLiteral("The IP address of the camera was changed.");
        return hand.Click([w] { return w->ToolButton(VextraClient::BtnCameraManagement); }, QStringLiteral("Camera Management"))
               && hand.ClickAt(cameraThree, QStringLiteral("SIM-L10 in the camera list"))
               && hand.ClickAt(cameraThree, QStringLiteral("SIM-L10 in the camera list"), 3)
               && hand.ClickAt(editIpAddress, QStringLiteral("Edit IP Address in the camera's menu"))
               && hand.WaitFor([&] { return ipDialog() != nullptr; }, QStringLiteral("the Edit IP Address dialog"))
               && (Hand::Do([&] { ipDialog()->Edit(YdForceIPWidget::FieldIp)->setText(ip); }), true)
               && hand.Click([&]() -> QWidget* { return ipDialog() != nullptr ? ipDialog()->cOKButton() : nullptr; },
                             QStringLiteral("the dialog's OK"))
               && hand.DisplayKeyboardOn([&] { return ShownBox(changed); }, QStringLiteral("the box saying the change"))
               && hand.Key(QStringLiteral("Return"))
               && hand.WaitFor([&] { return ShownBox(changed) == nullptr; },
                               QStringLiteral("the box saying the change closed by Return"), 10000)
               && hand.Click([login] { return login->findChild<QWidget*>(QStringLiteral("LoginWindowClose")); },
                             QStringLiteral("the camera list's close button"))
               && hand.WaitFor([w, login] { return !login->isVisible() && w->isVisible() && !Loading(); },
                               QStringLiteral("the main window back"));
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_KeyboardUnderWm>(argc, argv, {700, 749, true});
}

#include "tst_keyboardunderwm.moc"
