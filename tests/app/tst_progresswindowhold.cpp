/*
 * Each test starts real client work as a user would, holds the simulated camera's side of it, and
 * checks that the work's progress or loading window stays up and then goes. StartWork opens the
 * right dialog by clicking and queues exec answers before that click, in the order the client
 * shows its windows; the last answer hands the progress window to a `during` callback. HoldWork
 * holds or releases the camera's side, and WorkerOf finds the thread that runs the work. Inside
 * the callbacks the test records what it saw, closes the window, releases the hold and waits for
 * the end. m_work lets cleanup release a hold that a failing row left in place.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "IYdDeviceControl.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TestWait.h"
#include "VextraClient.h"
#include "YdAsyncOperateThread.h"
#include "YdCameraWork.h"
#include "YdControlManager.h"
#include "SchemeEditWidget.h"
#include "TVNCustomProgressWindow.h"
#include "YdCentralWindow.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressEasyWidget.h"
#include "YdProgressWidget.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdUtilInteface.h"
#include "YdBaseImageInterface.h"
#include "CStepPushButton.h"
#include "CameraSettings.h"
#include "RecoverWidget.h"
#include "TVNPasswordLineEdit.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "HeldCall.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

// The client's progress windows (an operation's, a monitor cell's, a file transfer's) while the camera's work runs
// on (stalled, or its call held): their own
// close (the window manager's, Esc) leaves them up over their work, past the bound they say that
// the camera does not answer and a close asks "Exit now?", and they go when the work ends.
namespace {

// The words a window adds once its answer bound has passed. Both the progress labels and the
// loading windows' texts are searched for them, and before the bound they must not appear.
const char* const kCameraSilent = "The camera does not answer.";

// Reads the camera's project list as JSON text with a "data" array and collects each entry's
// "Name". For example, {"data":[{"Name":"A"},{"Name":"B"}]} gives ["A","B"].
QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    // A null camera, a failed call or a null text all give an empty list, so callers see "no
    // second project" rather than a crash.
    if (camera == nullptr || !camera->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    // Exactly `length` bytes are taken from the text, so it need not end in a zero. Text that does
    // not parse gives an empty object and no names.
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    return names;
}

// What the window says, all its labels.
QString Said(const QWidget* window)
{
    // Only visible labels count, so words a window holds hidden are not taken as said. Joining
    // with spaces lets contains() find a phrase whichever label carries it.
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts.join(QLatin1Char(' '));
}

// Counts every recorded "ask" message whose text is exactly "Exit now?". Rows expect 1 past the
// bound and 0 before it, so a second ask from a second close would fail the row.
int ExitAsks()
{
    int n = 0;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        n += m.kind == QLatin1String("ask") && m.text == QLatin1String("Exit now?") ? 1 : 0;
    return n;
}

// The window manager's close of the window (Alt+F4, a taskbar's close), as Qt hands it on.
void CloseFromWindowManager(QWidget* window)
{
    // The event goes to the widget's native window, the way a platform close arrives, not through
    // QWidget::close(). The widget must be shown, or windowHandle() is null.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

} // namespace

// m_window is the logged-in main window that init builds for each row. m_files is a temporary
// folder for the picture and project files handed to file dialogs. m_work names the work held in
// the current row so that cleanup can release it.
class tst_ProgressWindowHold : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    // The operation started as a user does, its camera call held (or its operation stalled);
    // `during` runs while its progress window is up.
    void StartWork(const QString& work, const std::function<void(TVNCustomProgressWindow*)>& during)
    {
        // Answers only a progress window, returning 0 for any other. `during` runs while the
        // client waits on that window, so the window is up for the whole callback.
        TVNCustomTest::ExecResponder progress = [during](TVNCustomMainWindow* shown) {
            auto* window = qobject_cast<TVNCustomProgressWindow*>(shown);
            if (window == nullptr)
                return 0;
            during(window);
            return 0;
        };
        // Save As shows a name dialog first and the progress window after it, so the two answers
        // are queued in that order before the button is clicked.
        if (work == QLatin1String("Save As")) {
            m_window->TurnToSchemeEditWidget(false);
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* shown) {
                auto* dialog = qobject_cast<SchemeNameDialog*>(shown);
                if (dialog == nullptr)
                    return 0;
                // The field is cleared first so that the typed name replaces whatever the dialog
                // proposes. The answer returns 1 after OK.
                dialog->GetNameEdit()->clear();
                QTest::keyClicks(dialog->GetNameEdit(), QStringLiteral("Bottle_Cap_2"));
                dialog->cOnOKClicked();
                return 1;
            });
            TVNCustomTest::PushExecAnswer(progress);
            QTest::mouseClick(m_window->findChild<TVNCustomPushButton*>("SaveSchemeAs"), Qt::LeftButton);
            return;
        }
        if (work == QLatin1String("monitor cell's save")) {
            // The Save of the cell's project dialog, in the monitor the user opened.
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            YdMultiClient* monitor = m_window->MultiClient();
            // The cell is looked up only once the monitor is visible and its run-state future has
            // finished; before that, FindRender may not return camera 1's cell.
            QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !monitor->RunStateFuture().isRunning(), "the monitor", 20000));
            auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
            QVERIFY2(cell != nullptr, "camera 1's cell");
            TVNCustomTest::PushExecAnswer(progress);
            // The cell's save is called directly, with its progress answer queued just before it.
            cell->OnSaveScheme(true);
            return;
        }
        if (work == QLatin1String("base image transfer")) {
            // The edit page's base image step, its picture from the PC.
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(1), Qt::LeftButton);
            // The base image step's parameter page is found through the interface; a null page or
            // a missing button fails the row here.
            QWidget* page = YdUtilInteface::GetBaseImageInterface()->GetParamHandle();
            QPushButton* fromPc = page != nullptr ? page->findChild<QPushButton*>(QStringLiteral("btnFromPC")) : nullptr;
            QVERIFY2(fromPc != nullptr, "the base image step's From PC");
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::magenta);
            // A small PNG is written into the temporary folder, and its path becomes the file
            // dialog's answer when From PC asks for a picture.
            const QString path = m_files.filePath(QStringLiteral("base.png"));
            QVERIFY(picture.save(path, "PNG"));
            TVNCustomTest::PushFileAnswer(path);
            TVNCustomTest::PushExecAnswer(progress);
            QTest::mouseClick(fromPc, Qt::LeftButton);
            return;
        }
        if (work == QLatin1String("factory reset") || work == QLatin1String("time by NTP")) {
            // Camera Settings' maintenance: the reset asks the password first; the time is set
            // from a server on the time page.
            const bool reset = work == QLatin1String("factory reset");
            // Acts only once Camera Settings has finished its reads; a dialog that is not Camera
            // Settings, or reads that do not end in 20 s, get 0 and nothing is clicked.
            TVNCustomTest::PushExecAnswer([reset](TVNCustomMainWindow* shown) {
                auto* settings = qobject_cast<CameraSettings*>(shown);
                if (settings == nullptr || !QXK_WAIT_FOR(!settings->Reading(), "Camera Settings' reads", 20000))
                    return 0;
                auto* pages = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
                pages->setCurrentRow(reset ? 2 : 1);
                if (reset) {
                    settings->findChild<QPushButton*>(QStringLiteral("btnFactoryReset"))->click();
                    return 0;
                }
                // The NTP choice, a local server address and Save start the time work whose
                // progress window the third answer receives.
                settings->findChild<QRadioButton*>(QStringLiteral("rdoNtp"))->click();
                auto* server = settings->findChild<QLineEdit*>(QStringLiteral("edtNtpServer"));
                server->clear();
                QTest::keyClicks(server, QStringLiteral("127.0.0.1"));
                settings->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
                return 0;
            });
            // The reset asks for a password in its own window, so its answer is queued between the
            // settings answer and the progress answer.
            if (reset)
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* shown) {
                    auto* recover = qobject_cast<RecoverWidget*>(shown);
                    if (recover == nullptr)
                        return 0;
                    QTest::keyClicks(recover->PasswordEdit(), QStringLiteral("admin123"));
                    recover->cOnOKClicked();
                    return 0;
                });
            TVNCustomTest::PushExecAnswer(progress);
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
            return;
        }
        if (work == QLatin1String("transfer helper")) {
            // The shared helper's window over the main window, polling the camera; its work ends
            // with HideProgress.
            YdProgressEasyWidget::ShowProgress(m_window, YdControlManager::Instance()->GetDevice(1));
            YdFileAccessProgressWidget* window = YdProgressEasyWidget::Instance()->Dialog();
            QVERIFY2(window != nullptr && window->isVisible(), "the transfer helper's window");
            during(window);
            return;
        }
        // Switch, import and export need a project other than the loaded one. The loop keeps the
        // last such name: with [A, B, C] and B loaded, `other` is C.
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QString other;
        for (const QString& name : CameraSchemes(camera)) {
            if (name != camera->GetCurrentSchemeName())
                other = name;
        }
        QVERIFY2(!other.isEmpty(), "a second project on the camera");
        const QString path = m_files.filePath(QStringLiteral("project.otsln"));
        // Only import and export open a file dialog; the switch does not, so no file answer is
        // queued for it.
        if (work == QLatin1String("project import") || work == QLatin1String("project export"))
            TVNCustomTest::PushFileAnswer(path);
        // Project Management's work, its progress window over Project Management.
        TVNCustomTest::PushExecAnswer([other, work](TVNCustomMainWindow* shown) {
            auto* manager = qobject_cast<SchemeManagerWidget*>(shown);
            if (manager == nullptr)
                return 0;
            if (work == QLatin1String("project import"))
                manager->OnImportScheme();
            else if (work == QLatin1String("project export"))
                manager->OnExportScheme(other);
            else
                manager->StartSwitchScheme(other);
            return 0;
        });
        TVNCustomTest::PushExecAnswer(progress);
        // This click opens Project Management, whose answer starts the work; the progress answer
        // queued after it then receives the work's window.
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
    }

    // The camera's side of the work: held (or going on again).
    static void HoldWork(const QString& work, bool hold)
    {
        // Import, export and the base image hold the named simulator call. The transfer helper
        // holds nothing, because its window ends only with HideProgress. Every other work stalls
        // the simulated camera's asynchronous operations by its serial. A `hold` of false releases
        // the same thing.
        if (work == QLatin1String("project import"))
            YdSimWorld::Instance().HoldCalls(QStringLiteral("ImportSchemeFile"), hold);
        else if (work == QLatin1String("project export"))
            YdSimWorld::Instance().HoldCalls(QStringLiteral("ExportSchemeFile"), hold);
        else if (work == QLatin1String("base image transfer"))
            YdSimWorld::Instance().HoldCalls(QStringLiteral("SetPCBaseImage"), hold);
        else if (work != QLatin1String("transfer helper"))
            YdSimWorld::Instance().StallAsync(QStringLiteral("SIM0000001"), hold);
    }

    // The thread that runs the window's work: its owner's operation or transfer.
    static QThread* WorkerOf(const QWidget* window)
    {
        // The worker is looked for among the direct child threads of the window's parent. The
        // first running one that inherits either worker class is returned, and null if there is no
        // parent or no such thread.
        QObject* owner = window->parent();
        if (owner == nullptr)
            return nullptr;
        for (QThread* thread : owner->findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (thread->isRunning() && (thread->inherits("YdAsyncOperateThread") || thread->inherits("YdFileAccessThread")))
                return thread;
        }
        return nullptr;
    }

    // One folder serves all rows; each row writes the file names it needs into it, possibly over a
    // previous row's file.
    QTemporaryDir m_files;
    QString m_work;

private slots:
    void initTestCase()
    {
        // Without the simulated cameras no row can run, so the whole class is skipped.
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        QVERIFY(m_files.isValid());
    }
    void cleanup()
    {
        // A row that failed before its own release still has its work held; releasing it here
        // keeps the next row's camera free.
        if (!m_work.isEmpty())
            HoldWork(m_work, false);
        m_work.clear();
        // Hides a helper window that a failed row left up, and sets the bound back to 0 for the
        // next row.
        YdProgressEasyWidget::HideProgress();
        TVNCustomLoadingDialog::SetAnswerBoundMs(0);
        // Back from the monitor as a user comes back, before the window goes: a window deleted
        // under its monitor leaves the client monitoring for the next row.
        if (m_window->MultiClient() != nullptr && m_window->MultiClient()->isVisible()) {
            m_window->MultiClient()->close();
            // The wait's result is not checked: cleanup goes on to delete the window even if the
            // monitor does not come back in time.
            QXK_WAIT_FOR(m_window->isVisible() && !TVNCustomLoadingDialog::AnyLoading(), "the main window back from the monitor", 20000);
        }
        delete m_window;
        m_window = nullptr;
        // Logout is skipped when no control manager exists, since the cameras it would log out are
        // reached through it.
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
    }

    // Before the bound a close of the progress window does nothing and asks nothing; past it the
    // window says why it waits on and the close asks "Exit now?" (answered Cancel: it stays). It
    // goes once the camera's operation ends.
    void staysWithItsWork_data()
    {
        // Each of the nine works runs with its bound at 0 and at 200 ms. One more row minimizes
        // and restores the monitor, making 19 rows.
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("pastBound");
        QTest::addColumn<bool>("minimized");
        for (const char* work : {"Save As", "project switch", "monitor cell's save", "project import", "project export",
                                 "base image transfer", "transfer helper", "factory reset", "time by NTP"}) {
            QTest::addRow("%s, before the bound", work) << QString::fromLatin1(work) << false << false;
            QTest::addRow("%s, past the bound", work) << QString::fromLatin1(work) << true << false;
        }
        QTest::addRow("monitor cell's save, minimized and restored past the bound")
            << QStringLiteral("monitor cell's save") << true << true;
    }
    void staysWithItsWork()
    {
        QFETCH(QString, work);
        QFETCH(bool, pastBound);
        QFETCH(bool, minimized);
        // Past-bound rows use 200 ms so that the words appear well inside the 20 s wait; other
        // rows keep 0, the value cleanup also restores.
        TVNCustomLoadingDialog::SetAnswerBoundMs(pastBound ? 200 : 0);
        m_work = work;
        // The hold is set before the work starts, so the work cannot finish before its window has
        // been checked.
        HoldWork(work, true);
        const bool helper = work == QLatin1String("transfer helper");
        bool reached = false;
        bool wentAtTheEnd = false;
        StartWork(work, [&](TVNCustomProgressWindow* window) {
            QPointer<QThread> worker;
            // The worker pointer is filled inside the wait. It is a QPointer, so a thread deleted
            // later reads as null instead of dangling. The helper has no worker and skips this
            // wait.
            if (!helper && !QTest::qWaitFor([&] { return !(worker = WorkerOf(window)).isNull(); }, 20000)) {
                QTest::qFail("the operation's worker did not start", __FILE__, __LINE__);
                return;
            }
            // For the helper, "running" is always true, since its only end is HideProgress.
            auto running = [&worker, helper] { return helper || (worker != nullptr && worker->isRunning()); };
            reached = true;
            if (pastBound
                && !QTest::qWaitFor([window] { return Said(window).contains(QLatin1String(kCameraSilent)); }, 20000)) {
                QTest::qFail(qPrintable(QStringLiteral("waited 20 s for the words past the bound; it says: %1").arg(Said(window))),
                             __FILE__, __LINE__);
                return;
            }
            if (minimized) {
                // The window it holds minimized and restored (a taskbar's click): it stays up.
                QWidget* held = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
                if (held == nullptr) {
                    QTest::qFail("the window the progress window holds", __FILE__, __LINE__);
                    return;
                }
                held->showMinimized();
                QCoreApplication::processEvents();
                held->showNormal();
                if (!QTest::qWaitFor([window] { return window->isVisible(); }, 5000)) {
                    QTest::qFail("the progress window gone after minimize and restore", __FILE__, __LINE__);
                    return;
                }
            }
            // 0 answers the "Exit now?" ask with Cancel, so the window must stay after it.
            TVNCustomTest::PushMessageAnswer(0);
            // Both close paths are tried on the same window; past the bound exactly one ask is
            // expected, before it none.
            CloseFromWindowManager(window);
            QTest::keyClick(window, Qt::Key_Escape);
            if (pastBound) {
                if (!QTest::qWaitFor([] { return ExitAsks() == 1; }, 20000)) {
                    QTest::qFail("waited 20 s for \"Exit now?\" after the close past the bound", __FILE__, __LINE__);
                    return;
                }
            } else {
                // Two passes of the event loop let the events posted by both closes be handled
                // before nothing asked is checked.
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                if (ExitAsks() != 0 || Said(window).contains(QLatin1String(kCameraSilent))) {
                    QTest::qFail("a close before the bound asked or said that the camera does not answer", __FILE__, __LINE__);
                    return;
                }
            }
            // Whether it is past the bound or not, the window and its work must still be there
            // after the closes.
            if (!window->isVisible() || !running()) {
                QTest::qFail("the progress window went while its work runs", __FILE__, __LINE__);
                return;
            }
            // Releasing the hold lets the work end; wentAtTheEnd then needs both the window hidden
            // and the worker finished or deleted.
            HoldWork(work, false);
            if (helper)
                YdProgressEasyWidget::HideProgress();
            wentAtTheEnd = QTest::qWaitFor([window, worker] { return !window->isVisible() && (worker.isNull() || !worker->isRunning()); }, 20000);
        });
        QVERIFY2(reached, "the operation's progress window");
        QVERIFY2(wentAtTheEnd, "the progress window gone with the operation's end");
        // Counted after the work's end, so an ask that came late is still caught.
        QCOMPARE(ExitAsks(), pastBound ? 1 : 0);
    }

    // The camera holds the call that starts the operation: the GUI thread runs on (a timer keeps
    // ticking) under the operation's progress window, which says what it waits for and, past its
    // bound, that the camera does not answer; once the call is answered the operation ends, its
    // window goes and its result shows.
    void startCallHeldUnderItsWindow_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("call");
        // Save As and factory reset end with a message; switch and NTP end with none.
        QTest::addColumn<QString>("result"); // the message at the end; empty: none
        QTest::newRow("Save As") << "Save As" << "SaveSchemeAs" << "Saved.";
        QTest::newRow("project switch") << "project switch" << "SwitchScheme" << "";
        QTest::newRow("factory reset") << "factory reset" << "FactoryReset" << "Recover success! Please login again";
        QTest::newRow("time by NTP") << "time by NTP" << "ExecuteCommand" << "";
    }
    void startCallHeldUnderItsWindow()
    {
        QFETCH(QString, work);
        QFETCH(QString, call);
        QFETCH(QString, result);
        // A 200 ms bound lets the camera-silent words appear while the call is still held.
        TVNCustomLoadingDialog::SetAnswerBoundMs(200);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const QString loaded = camera->GetCurrentSchemeName();
        int ticks = 0;
        // A 20 ms timer on the GUI thread. Ticks that keep rising while the call is held show that
        // the event loop was not blocked by it.
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        HeldCall held(call);
        QString seen;
        bool wentAtTheEnd = false;
        StartWork(work, [&](TVNCustomProgressWindow* window) {
            // On a timeout the callback returns and `seen` stays empty, so the row fails at the
            // check after the click.
            if (!QXK_WAIT_FOR(held.Waiting() > 0, "the operation's worker inside the held start call", 10000))
                return;
            held.Back();
            QThread* worker = WorkerOf(window);
            const int before = ticks;
            if (!QTest::qWaitFor([window] { return Said(window).contains(QLatin1String(kCameraSilent)); }, 10000)) {
                QTest::qFail(qPrintable(QStringLiteral("waited 10 s for the words past the bound; it says: %1").arg(Said(window))),
                             __FILE__, __LINE__);
                return;
            }
            // The words may already be there on a loaded machine: the ticks are waited for on
            // their own, the call still held.
            const bool ticking = QTest::qWaitFor([&ticks, before] { return ticks > before + 2; }, 10000);
            // `seen` is filled only when the call was still held, the timer ticked, the window was
            // up and the worker was running; any of them missing leaves it empty.
            if (!held.AnsweredLate() && ticking && window->isVisible() && worker != nullptr && worker->isRunning())
                seen = Said(window);
            held.Release();
            // The call is answered first, and the window must then go by itself within 20 s.
            wentAtTheEnd = QTest::qWaitFor([window] { return !window->isVisible(); }, 20000);
        });
        QVERIFY2(!seen.isEmpty(), "the held start call under a said progress window, the GUI thread running");
        QVERIFY2(wentAtTheEnd, "the progress window gone with the operation's end");
        // The awaited message must be the last one recorded, not merely one among them.
        if (!result.isEmpty()) {
            QVERIFY(QXK_WAIT_FOR(!TVNCustomTest::Messages().isEmpty() && TVNCustomTest::Messages().last().text == result,
                                 qPrintable(QStringLiteral("the message \"%1\"").arg(result)), 20000));
        }
        // No error or warning may have been recorded anywhere in the row.
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            QVERIFY2(m.kind != QLatin1String("error") && m.kind != QLatin1String("warning"), qPrintable(m.text));
        // The switch leaves no message, so its result is checked on the camera: it must report a
        // project other than the one loaded at the start.
        if (work == QLatin1String("project switch"))
            QVERIFY(QXK_WAIT_FOR(camera->GetCurrentSchemeName() != loaded, "the camera on the other project", 20000));
    }

    // A camera call made once the user acted, with no progress of its own to follow (Camera
    // Settings' manual time, Project Management's delete), held by the camera: the GUI thread runs
    // on (a timer keeps ticking) under a loading window that says what it waits for and, past its
    // bound, that the camera does not answer; the dialog's own close (its x, Esc, the window
    // manager's) leaves it up over the work; once the call is answered the loading window goes
    // and the outcome shows.
    void cameraCallHeldUnderALoadingWindow_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("close");
        // Three works times three close paths give nine rows.
        for (const char* work : {"manual time", "user ID", "project delete"}) {
            for (const char* close : {"title bar x", "Esc", "window manager"})
                QTest::addRow("%s, %s", work, close) << QString::fromLatin1(work) << QString::fromLatin1(close);
        }
    }
    void cameraCallHeldUnderALoadingWindow()
    {
        QFETCH(QString, work);
        QFETCH(QString, close);
        const bool userId = work == QLatin1String("user ID");
        // Camera Settings' writes: the time, the user ID.
        const bool time = userId || work == QLatin1String("manual time");
        TVNCustomLoadingDialog::SetAnswerBoundMs(200);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QString other;
        for (const QString& name : CameraSchemes(camera)) {
            if (name != camera->GetCurrentSchemeName())
                other = name;
        }
        QVERIFY2(!other.isEmpty(), "a second project on the camera");
        // The words the loading window must begin with. The outcome message is only awaited for
        // the two settings writes; a delete is checked by its card going away.
        const QString words = userId ? QStringLiteral("Renaming the user ID...")
                              : time ? QStringLiteral("Setting the camera's time...")
                                     : QStringLiteral("Deleting project %1...").arg(other);
        const QString outcome = userId ? QStringLiteral("User ID renamed.") : QStringLiteral("The camera's time is set.");
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        // The held camera call follows the work: the user ID write, the raw string value write for
        // the time, or the delete.
        HeldCall held(userId ? QStringLiteral("SetUserId") : time ? QStringLiteral("SetStringValueRaw") : QStringLiteral("DeleteScheme"));
        // Set inside the answer and checked only after the click returns, so a failed step is
        // reported outside the dialog's wait.
        bool started = false, said = false, ticking = false, pastBound = false, stayed = false, ended = false;
        bool closedAfter = false;
        // A QPointer, so the card's deletion after the delete shows as null.
        QPointer<SchemeExhibitWidget> card;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            if (time) {
                auto* settings = qobject_cast<CameraSettings*>(dialog);
                if (settings == nullptr || !QXK_WAIT_FOR(!settings->Reading(), "Camera Settings' reads", 20000))
                    return 0;
                if (userId) {
                    dialog->findChild<QLineEdit*>(QStringLiteral("edtUserId"))->setText(QStringLiteral("Line_7"));
                } else {
                    dialog->findChild<QListWidget*>(QStringLiteral("lstNavigation"))->setCurrentRow(1);
                    dialog->findChild<QRadioButton*>(QStringLiteral("rdoManual"))->click();
                    dialog->findChild<TVNCustomCalendar*>(QStringLiteral("calCorrectedTime"))->cSetDateTime(QStringLiteral("2031-05-06 07:08:09"));
                }
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
            } else {
                auto* manager = qobject_cast<SchemeManagerWidget*>(dialog);
                if (manager == nullptr)
                    return 0;
                // The card is taken only once it exists and no refresh thread is running.
                if (!QXK_WAIT_FOR(manager->SchemeList()->GetSchemeCard(other) != nullptr
                                      && (manager->RefreshThread() == nullptr || !manager->RefreshThread()->isRunning()),
                                  "the project list", 20000))
                    return 0;
                card = manager->SchemeList()->GetSchemeCard(other);
                // 1 answers the confirmation that the delete button asks.
                TVNCustomTest::PushMessageAnswer(1);
                QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
            }
            // The click has returned: the call is the worker's.
            if (!QXK_WAIT_FOR(held.Waiting() > 0, "the worker inside the held camera call", 10000))
                return 0;
            held.Back();
            // The work must be running for this dialog once the held call has a caller inside it.
            started = !held.AnsweredLate() && YdCameraWork::Runs(dialog);
            TVNCustomLoadingDialog* window = TVNCustomLoadingDialog::Saying(words);
            // startsWith, because past the bound the camera-silent words are added to the same
            // text.
            said = window != nullptr && window->labelText().startsWith(words);
            const int before = ticks;
            ticking = QXK_WAIT_FOR(ticks > before + 2, "the GUI thread's timer ticking while the call is held", 10000);
            pastBound = QXK_WAIT_FOR(TVNCustomLoadingDialog::Saying(words) != nullptr
                                         && TVNCustomLoadingDialog::Saying(words)->labelText().contains(QLatin1String(kCameraSilent)),
                                     "the loading window's words past its bound", 10000);
            // 0 answers any "Exit now?" the close brings with Cancel, so the dialog must stay.
            TVNCustomTest::PushMessageAnswer(0);
            if (close == QLatin1String("title bar x"))
                QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            else if (close == QLatin1String("Esc"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                CloseFromWindowManager(dialog);
            // One pass of the event loop handles the close before the dialog, its work and its
            // loading window are checked.
            QCoreApplication::processEvents();
            stayed = dialog->isVisible() && YdCameraWork::Runs(dialog) && TVNCustomLoadingDialog::Saying(words) != nullptr;
            held.Release();
            // Once released, the work must end and its loading window must go; the outcome is then
            // required as well.
            ended = QXK_WAIT_FOR(!YdCameraWork::Runs(dialog) && TVNCustomLoadingDialog::Saying(words) == nullptr,
                                 "the call's end and its loading window gone", 20000);
            // The outcome, with the dialog still there.
            if (time)
                ended = ended && QXK_WAIT_FOR(!TVNCustomTest::Messages().isEmpty() && TVNCustomTest::Messages().last().text == outcome,
                                              qPrintable(QStringLiteral("the message \"%1\"").arg(outcome)), 20000);
            else
                ended = ended && QXK_WAIT_FOR(card.isNull() && qobject_cast<SchemeManagerWidget*>(dialog)->SchemeList()->GetSchemeCard(other) == nullptr,
                                              "the deleted project's card gone", 20000);
            // With the work ended, the same x must now close the dialog.
            QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            closedAfter = !dialog->isVisible();
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(time ? VextraClient::BtnCameraSettings : VextraClient::BtnProject), Qt::LeftButton);
        // Released again after the click returns, which covers answers that returned before
        // reaching their own release.
        held.Release();
        QVERIFY2(started, "the camera call on a worker, the click back while the camera held it");
        QVERIFY2(said, qPrintable(QStringLiteral("the loading window says \"%1\"").arg(words)));
        QVERIFY(ticking);
        QVERIFY(pastBound);
        QVERIFY2(stayed, "the dialog and its loading window up after the close while the call ran");
        QVERIFY(ended);
        QVERIFY2(closedAfter, "the dialog closed by its x once the call had ended");
        QString clock;
        QEB_STRUCT_DEVICE_INFO info;
        // Each work is checked on the camera itself: the user name, the clock's date, or the
        // project list without the deleted project.
        if (userId)
            QVERIFY(camera->GetDeviceInfo(&info) && info.userName() == QLatin1String("Line_7"));
        else if (time)
            QVERIFY2(camera->GetStringValue("OtDeviceTime", &clock, nullptr, true) && clock.startsWith(QLatin1String("2031-05-06")),
                     qPrintable(clock));
        else
            QVERIFY2(!CameraSchemes(camera).contains(other), "the project gone from the camera");
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            QVERIFY2(m.kind != QLatin1String("error") && m.kind != QLatin1String("warning"), qPrintable(m.text));
    }

    // The camera holds a read that fills Camera Settings as it opens: the dialog comes (the
    // click returns, a timer keeps ticking) under a loading window that says what it waits for;
    // once the read is answered the loading window goes and the pages show what was read.
    void openingReadHeldUnderALoadingWindow_data()
    {
        QTest::addColumn<QString>("call");
        // Calls the IO page made before the dialog (read as the main window builds it) does not make.
        QTest::newRow("device information") << "GetDeviceInfo";
        QTest::newRow("the camera's clock") << "FindModuleByType";
    }
    void openingReadHeldUnderALoadingWindow()
    {
        QFETCH(QString, call);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        HeldCall held(call);
        bool opened = false, said = false, ticking = false, ended = false;
        QString serial;
        bool ipType = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* settings = qobject_cast<CameraSettings*>(dialog);
            if (settings == nullptr)
                return 0;
            if (!QXK_WAIT_FOR(held.Waiting() > 0, "the read inside the held camera call", 10000))
                return 0;
            held.Back();
            // The dialog must already be open and still reading while a caller is inside the held
            // read.
            opened = !held.AnsweredLate() && settings->Reading();
            said = TVNCustomLoadingDialog::Saying(QStringLiteral("Reading the camera's settings...")) != nullptr;
            const int before = ticks;
            ticking = QXK_WAIT_FOR(ticks > before + 2, "the GUI thread's timer ticking while the read is held", 10000);
            held.Release();
            // Once the read is released, both Camera Settings' reads and every loading window must
            // end.
            ended = QXK_WAIT_FOR(!settings->Reading() && !TVNCustomLoadingDialog::AnyLoading(),
                                 "the reads' end and their loading window gone", 20000);
            // The serial is taken from a label that reads it exactly, and the IP type counts if
            // any label reads "Static IP" or "DHCP".
            for (QLabel* label : settings->findChildren<QLabel*>()) {
                if (label->text() == QLatin1String("SIM0000001"))
                    serial = label->text();
                ipType = ipType || label->text() == QLatin1String("Static IP") || label->text() == QLatin1String("DHCP");
            }
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        // Released again after the click, in case the answer returned before its own release.
        held.Release();
        QVERIFY2(opened, "Camera Settings open while the camera held its read");
        QVERIFY2(said, "the loading window says that the camera's settings are read");
        QVERIFY(ticking);
        QVERIFY(ended);
        QCOMPARE(serial, QStringLiteral("SIM0000001"));
        QVERIFY2(ipType, "the camera's IP type shown");
    }
};

QXK_CLIENT_TEST_MAIN(tst_ProgressWindowHold)
#include "tst_progresswindowhold.moc"
