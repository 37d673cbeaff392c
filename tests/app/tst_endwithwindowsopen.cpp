// The client ends (a stop from outside, the window's Exit, or its display lost) while the user
// has windows open: a list, menu or calendar open over a modal dialog ends with it and nothing
// freed is touched on the way; whatever window changed how a camera runs (a tool editor of the
// run page, Image Mode, the editing wizard's steps, a tool's or a branch's position correction),
// the camera is left as the client found it and then logged out, its Logout its last call, and
// nothing written is taken for a fault of the client; a camera that does not answer holds only
// itself.

#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>

#include <csignal>
#include <functional>

#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "CameraSettings.h"
#include "CStepPushButton.h"
#include "ClientStartup.h"
#include "HeldCall.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "QPrevTitleBar.h"
#include "RaiseStop.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "SchemeSwitchTableView.h"
#include "StopSignals.h"
#include "SystemSettingDlg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSwitchButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolApplicateWidget.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdCameraPutBack.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWorkerStop.h"
#include "YdWriteTicket.h"
#include "YfRenderWidget.h"
#include "helpers/CameraRunState.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");
const QString kSecondSerial = QStringLiteral("SIM0000002");
// The row a child process runs (the display's loss ends the services of its process for good).
const char kChildRow[] = "QXK_TEST_DISPLAY_LOSS_ROW";

enum class Way { Term, Int, Hup, Exit };

// The windows and pages that change how the camera runs, each opened as a person opens it.
enum class Window {
    RunPageEditor,         // a tool's editor opened from the run page (its card double-clicked)
    ImageMode,             // the image view's Image Mode tab
    WizardBaseImage,       // Edit, then the wizard's Base Image step
    WizardFromImageMode,   // the same on a camera the client found in its test-image mode
    ToolCorrection,        // the Tools step, a branch's editor (its position correction page)
    BranchCorrection,      // a branch's condition, its position correction ("Fixture")
    BranchCorrectionTest   // the same with its Test running
};

struct WindowRow
{
    const char* name;
    Window window;
};

const WindowRow kWindows[] = {
    {"a tool editor of the run page", Window::RunPageEditor},
    {"Image Mode", Window::ImageMode},
    {"the wizard's Base Image step", Window::WizardBaseImage},
    {"the wizard's Base Image step, the camera found in its test-image mode", Window::WizardFromImageMode},
    {"a tool's position correction", Window::ToolCorrection},
    {"a branch condition's position correction", Window::BranchCorrection},
    {"a branch condition's position correction testing", Window::BranchCorrectionTest},
};

Window WindowNamed(const QByteArray& name)
{
    for (const WindowRow& row : kWindows)
        if (name == row.name)
            return row.window;
    return Window::RunPageEditor;
}

QWidget* OpenToolEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("YdToolEditor") && w->isVisible())
            return w;
    return nullptr;
}

QStringList Faults()
{
    static QStringList faults;
    YdWriteTicket::SetFaultListener([](const QString& line) { faults << line; });
    return faults;
}

// The popup open now, if it is of the kind asked for.
bool PopupOpen(const char* kind)
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && popup->isVisible() && popup->inherits(kind);
}

} // namespace

class tst_EndWithWindowsOpen : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    void End(Way way)
    {
        switch (way) {
        case Way::Term:
            TestStop::Raise(SIGTERM);
            break;
        case Way::Int:
            TestStop::Raise(SIGINT);
            break;
        case Way::Hup:
            TestStop::Raise(SIGHUP);
            break;
        case Way::Exit:
            // "Exit now?" answered Yes.
            TVNCustomTest::PushMessageAnswer(1);
            m_window->close();
            break;
        }
    }

    // The main window with camera 1 logged in as the Administrator (found in its test-image mode
    // when asked); stops from outside end it.
    bool Open(bool foundInImageMode = false)
    {
        YdSimWorld::Instance().Reset();
        if (foundInImageMode)
            YdSimWorld::Instance().CameraBySerial(kSerial)->Ext<YdSimRunState>()->SetImageMode(true);
        m_window = MainWindowSim::OpenOnWorld(1, "Admin", QRect(0, 0, 1366, 768));
        if (m_window == nullptr)
            return false;
        ClientStartup::ConnectStopSignals(*m_window);
        return true;
    }

    // The camera took the window's change: waited for on the camera's side.
    static bool Taken(const std::function<bool(const CameraRunState::State&)>& taken, const char* what)
    {
        return QXK_WAIT_FOR(taken(CameraRunState::Of(kSerial)), QString::fromLatin1(what), 15000);
    }

    // Opens the window as a person does and runs `inside` while it is open (from the loop of a
    // window that runs its own). False when a step fails.
    bool InWindow(Window window, const std::function<void()>& inside)
    {
        SchemeRunWidget* runPage = m_window->CentralWindow()->RunPage();
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        switch (window) {
        case Window::RunPageEditor: {
            auto* cards = dynamic_cast<ToolItemListWidget*>(runPage->ToolItems());
            if (!QXK_WAIT_FOR(cards != nullptr && cards->count() > 1, "the run page's tool cards", 15000))
                return false;
            QTest::mouseDClick(cards->CardAt(1), Qt::LeftButton);
            if (OpenToolEditor() == nullptr
                || !Taken([](const auto& s) { return s.runMode == YdSimRunState::BaseImage; },
                          "the camera on its base image for the editor"))
                return false;
            break;
        }
        case Window::ImageMode:
            QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
            if (!Taken([](const auto& s) { return s.imageMode; }, "the camera in its test-image mode"))
                return false;
            break;
        case Window::WizardBaseImage:
        case Window::WizardFromImageMode:
        case Window::ToolCorrection: {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(window == Window::ToolCorrection ? 2 : 1), Qt::LeftButton);
            if (!Taken([](const auto& s) { return s.runMode == YdSimRunState::BaseImage && !s.imageMode; },
                       "the camera on its base image, out of its test-image mode"))
                return false;
            if (window == Window::ToolCorrection) {
                // A branch's editor is its position correction's page.
                const QList<ToolBranchItemWidget*> branches =
                    wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
                if (branches.size() != 1)
                    return false;
                QTest::mouseDClick(branches.first(), Qt::LeftButton);
                if (!QXK_WAIT_FOR(OpenToolEditor() != nullptr, "the branch's editor", 15000))
                    return false;
            }
            break;
        }
        case Window::BranchCorrection:
        case Window::BranchCorrectionTest: {
            const bool testing = window == Window::BranchCorrectionTest;
            bool taken = false;
            const bool ran = InPositionCorrection([&](BranchPosCorrectionWidget* correction) {
                if (testing)
                    QTest::mouseClick(correction->TestButton(), Qt::LeftButton);
                taken = Taken(
                    [testing](const auto& s) {
                        return s.externAlgoRunMode == 1
                            && s.runMode == (testing ? YdSimRunState::Single : YdSimRunState::BaseImage);
                    },
                    "the camera running the branch alone");
                if (taken)
                    inside();
            });
            return ran && taken;
        }
        }
        inside();
        return true;
    }

    // Opens the branch's condition dialog, turns its position correction on and opens that; runs
    // `inside` while the position correction is shown. False when a step fails.
    bool InPositionCorrection(const std::function<void(BranchPosCorrectionWidget*)>& inside)
    {
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        const QList<ToolBranchItemWidget*> cards = wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
        if (cards.size() != 1 || cards.first()->RootWidget() == nullptr)
            return false;
        bool ran = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* condition = qobject_cast<BranchCtrConditionEditWindow*>(w);
            if (condition == nullptr)
                return 0;
            if (!condition->FixtureCheck()->isChecked())
                QTest::mouseClick(condition->FixtureCheck(), Qt::LeftButton);
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* f) {
                if (auto* correction = qobject_cast<BranchPosCorrectionWidget*>(f)) {
                    ran = true;
                    inside(correction);
                }
                return 0;
            });
            QTest::mouseClick(condition->FixtureEditButton(), Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(cards.first()->RootWidget()->EditButton(), Qt::LeftButton);
        return ran;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        QVERIFY(SysPort::StopSignals::Install() != nullptr);
        Faults();
    }
    void init()
    {
        // The last row's end quit the application's loop, which leaves every loop started later
        // (a menu's) ending at once: one round of the application's own loop clears that.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
    }

    // A stop while a list, a menu or a calendar is open over a modal dialog: every window ends,
    // the list's first, and the client ends in order.
    void stopWhileAPopupIsOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("popup");
        QTest::newRow("IO Settings, a line's Mode list") << "IO Settings" << "Mode list";
        QTest::newRow("IO Settings, a field's menu") << "IO Settings" << "field menu";
        QTest::newRow("IO Settings, a switch table's list") << "IO Settings" << "switch list";
        QTest::newRow("Camera Settings, the date picker") << "Camera Settings" << "date picker";
        QTest::newRow("System Settings, the kit's drop-down") << "System Settings" << "kit drop-down";
    }
    void stopWhileAPopupIsOpen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, popup);
        QVERIFY(Open());
        const int faults = Faults().size();
        const char* kind = popup == QLatin1String("field menu")    ? "QMenu"
                           : popup == QLatin1String("date picker") ? "QCalendarPopup"
                                                                   : "QComboBoxPrivateContainer";
        const char* dialogClass = dialog == QLatin1String("IO Settings")       ? "IOSettings"
                                  : dialog == QLatin1String("Camera Settings") ? "CameraSettings"
                                                                               : "SystemSettingDlg";
        // The dialog runs its own loop, as in the running client (a dialog ended there goes
        // later, with what it holds). Inside it, as a person does: a step at a time; once the
        // popup is up (a menu runs a loop of its own), the stop comes, once.
        int step = 0;
        bool raised = false;
        QPointer<QWidget> shown;
        QTimer drive;
        drive.setInterval(20);
        // A timer of its own: a timer's handler that runs a loop (the menu's) is not called again
        // until it returns.
        QTimer stop;
        stop.setInterval(20);
        connect(&stop, &QTimer::timeout, this, [&] {
            if (raised || step < 2 || !PopupOpen(kind))
                return;
            raised = true;
            TestStop::Raise(SIGTERM);
        });
        connect(&drive, &QTimer::timeout, this, [&] {
            if (raised)
                return;
            QWidget* w = QApplication::activeModalWidget();
            if (step == 0 && w != nullptr && w->inherits(dialogClass) && w->isVisible()) {
                shown = w;
                step = 1;
                // A handler of its end spins the event loop (as a loading window does): a dialog
                // that goes with its close is gone when that returns.
                connect(static_cast<QDialog*>(w), &QDialog::finished, this,
                        [] { QCoreApplication::processEvents(); });
                return;
            }
            if (step != 1 || shown.isNull())
                return;
            // IO Settings reads the camera under its loading window (at its opening, and the
            // switch table at each visit of Project Switch), which holds the user's clicks: a
            // person clicks once it has gone.
            if (TVNCustomLoadingDialog::isLoading(IOSettings::kWorkLoadingId))
                return;
            if (popup == QLatin1String("Mode list") || popup == QLatin1String("field menu")) {
                // A debounce time typed, not yet taken.
                auto* debounce = shown->findChild<QSpinBox*>(QStringLiteral("spnDebounce0"));
                auto* mode = shown->findChild<QComboBox*>(QStringLiteral("cmbMode0"));
                if (debounce == nullptr || mode == nullptr)
                    return;
                step = 2;
                QLineEdit* field = debounce->findChild<QLineEdit*>();
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("120"));
                if (popup == QLatin1String("Mode list")) {
                    QTest::mouseClick(mode, Qt::LeftButton);
                } else {
                    // its context menu, which runs a loop of its own
                    QContextMenuEvent menu(QContextMenuEvent::Mouse, field->rect().center(),
                                           field->mapToGlobal(field->rect().center()));
                    QCoreApplication::sendEvent(debounce, &menu);
                }
            } else if (popup == QLatin1String("switch list")) {
                auto* io = qobject_cast<IOSettings*>(shown.data());
                auto* pages = shown->findChild<QListWidget*>(QStringLiteral("lstIOPages"));
                if (io == nullptr || pages == nullptr)
                    return;
                auto* table = io->SwitchSection() != nullptr ? io->SwitchSection()->findChild<SchemeSwitchTableView*>()
                                                             : nullptr;
                if (table == nullptr || !table->isVisible() || table->RowCombo(0) == nullptr) {
                    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                                      pages->visualItemRect(io->PageItem(1)).center());
                    return;
                }
                step = 2;
                QTest::mouseClick(table->RowCombo(0), Qt::LeftButton);
            } else if (popup == QLatin1String("date picker")) {
                auto* pages = shown->findChild<QListWidget*>();
                auto* calendar = shown->findChild<QWidget*>(QStringLiteral("calCorrectedTime"));
                if (pages == nullptr || calendar == nullptr || pages->count() < 2)
                    return;
                auto* edit = calendar->findChild<QDateTimeEdit*>(QStringLiteral("cStartDateTime"));
                if (edit == nullptr)
                    return;
                if (!edit->isVisible()) {
                    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                                      pages->visualItemRect(pages->item(1)).center());
                    return;
                }
                step = 2;
                // its arrow
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
            } else if (auto* box = shown->findChild<TVNCustomComboBox*>()) {
                step = 2;
                QTest::mouseClick(box, Qt::LeftButton);
            }
        });
        // Nothing ends the dialog but the stop: a failed step ends it after a while.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [&] {
            if (!raised && !shown.isNull())
                static_cast<QDialog*>(shown.data())->reject();
        });
        giveUp.start(30000);
        drive.start();
        stop.start();
        TVNCustomTest::Enable(false);
        if (dialog == QLatin1String("IO Settings"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        else if (dialog == QLatin1String("Camera Settings"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        else
            m_window->FindMenuAction(VextraClient::ActSystemSettings)->trigger();
        TVNCustomTest::Enable(true);
        drive.stop();
        stop.stop();
        giveUp.stop();
        QVERIFY2(step > 0, qPrintable(dialog + QStringLiteral(" shown")));
        QVERIFY2(raised, qPrintable(popup + QStringLiteral(" open when the stop came")));
        QVERIFY(shown.isNull() || !shown->isVisible());
        QVERIFY(QXK_WAIT_FOR(m_window->HasStopped(), "the client's end in order", 30000));
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(Faults().mid(faults), QStringList());
    }

    // Every window that changes how the camera runs, every way of ending: the camera is left as
    // the client found it (its run mode, its test-image mode, the position correction's mode,
    // and its counts, which those windows' own close sets to 0 and which were 0 before), then
    // logged out: the Logout is its last call. Nothing written is refused as the client's fault.
    void endPutsTheCameraBack_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QByteArray>("window");
        const QList<QPair<const char*, Way>> ways = {
            {"TERM", Way::Term}, {"Ctrl+C", Way::Int}, {"HUP", Way::Hup}, {"Exit", Way::Exit}};
        for (const auto& way : ways)
            for (const WindowRow& window : kWindows)
                QTest::addRow("%s, %s", way.first, window.name) << int(way.second) << QByteArray(window.name);
    }
    void endPutsTheCameraBack()
    {
        QFETCH(int, way);
        QFETCH(QByteArray, window);
        const Window open = WindowNamed(window);
        QVERIFY(Open(open == Window::WizardFromImageMode));
        const CameraRunState::State before = CameraRunState::Of(kSerial);
        const int faults = Faults().size();
        bool ended = false;
        QVERIFY2(InWindow(open,
                          [&] {
                              End(Way(way));
                              ended = QXK_WAIT_FOR(YdControlManager::Instance()->GetDeviceIndexList().isEmpty(),
                                                   "the camera logged out by the end", 30000);
                          }),
                 window.constData());
        QVERIFY(ended);
        QVERIFY(QXK_WAIT_FOR(!m_window->isVisible(), "the main window closed by the end", 30000));
        QVERIFY(!m_window->SkippedLogouts());
        QCOMPARE(Faults().mid(faults), QStringList());
        QCOMPARE(CameraRunState::Of(kSerial).Text(), before.Text());
        QCOMPARE(CameraRunState::CallsAfterLogout(kSerial).join(QLatin1Char(' ')), QString());
        QCOMPARE(YdCameraPutBack::Held(1), QStringList());
    }

    // Two cameras, and camera 1 holds a call when the end comes: the end's own StopRunMode (its
    // position correction testing), or a read the windows make (GetRuntimeInfo, a tool editor of
    // the run page: its close reads it, and a read the window made before the end may still wait
    // in the camera). Camera 2 is put back (its Image Mode) and logged out meanwhile;
    // camera 1 is put back and logged out too where the end calls nothing it holds, else it is
    // left, the end within its time is one that left a camera (cut short, said by the program's
    // run), and once the call is let go it is put back and logged out all the same, in order.
    void aSilentCameraHoldsOnlyItself_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("left");
        QTest::newRow("TERM, the position correction testing holds its StopRunMode")
            << int(Way::Term) << int(Window::BranchCorrectionTest) << "StopRunMode" << true;
        QTest::newRow("Exit, the position correction testing holds its StopRunMode")
            << int(Way::Exit) << int(Window::BranchCorrectionTest) << "StopRunMode" << true;
        QTest::newRow("TERM, a tool editor of the run page, GetRuntimeInfo held")
            << int(Way::Term) << int(Window::RunPageEditor) << "GetRuntimeInfo" << false;
        QTest::newRow("Exit, a tool editor of the run page, GetRuntimeInfo held")
            << int(Way::Exit) << int(Window::RunPageEditor) << "GetRuntimeInfo" << false;
    }
    void aSilentCameraHoldsOnlyItself()
    {
        QFETCH(int, way);
        QFETCH(int, window);
        QFETCH(QString, held);
        QFETCH(bool, left);
        QVERIFY(Open());
        const CameraRunState::State firstBefore = CameraRunState::Of(kSerial);
        // Camera 2 in Image Mode, then camera 1 current again.
        QVERIFY(SimCameras::Login(2, "Admin"));
        m_window->OnSigLogin(2);
        const CameraRunState::State secondBefore = CameraRunState::Of(kSecondSerial);
        QTest::mouseClick(m_window->CentralWindow()->RenderWidget()->GetTitleBar()->RenderModeSwitch()->cButton(1),
                          Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(CameraRunState::Of(kSecondSerial).imageMode, "camera 2 in its test-image mode", 15000));
        m_window->CameraCombo()->setCurrentIndex(0);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        QElapsedTimer ending;
        bool secondOut = false;
        std::unique_ptr<HeldCall> hold;
        QVERIFY(InWindow(Window(window), [&] {
            hold = std::make_unique<HeldCall>(held + QLatin1Char('@') + kSerial, 60000);
            ending.start();
            End(Way(way));
            secondOut = QXK_WAIT_FOR(CameraRunState::CallsAfterLogout(kSecondSerial).isEmpty()
                                         && !YdControlManager::Instance()->GetDeviceIndexList().contains(2),
                                     "camera 2 logged out while camera 1 holds a call", 30000);
        }));
        QVERIFY(secondOut);
        QCOMPARE(CameraRunState::Of(kSecondSerial).Text(false), secondBefore.Text(false));
        QVERIFY(QXK_WAIT_FOR(!m_window->isVisible(), "the main window closed by the end", 30000));
        QVERIFY2(ending.elapsed() <= YdWorkerStop::kEndLimitMs, qPrintable(QString::number(ending.elapsed())));
        QCOMPARE(m_window->SkippedLogouts(), left);
        if (left) {
            QCOMPARE(YdSimWorld::Instance().HeldCallsWaiting(held), 1);
            QVERIFY(CameraRunState::Calls(kSerial).lastIndexOf(QStringLiteral("Logout"))
                    < CameraRunState::Calls(kSerial).lastIndexOf(QStringLiteral("Login")));
            hold->Release();
        }
        QVERIFY(QXK_WAIT_FOR(CameraRunState::CallsAfterLogout(kSerial).isEmpty(), "camera 1 logged out", 30000));
        QCOMPARE(CameraRunState::Of(kSerial).Text(), firstBefore.Text());
    }

    // The display goes away with each window open: no window can close any more, and the camera
    // is put back for it all the same and then logged out, within the end's time. In a process of
    // its own each: the services' tear-down cannot be undone in a process.
    void displayLossPutsTheCameraBack_data()
    {
        QTest::addColumn<QByteArray>("window");
        for (const WindowRow& window : kWindows)
            QTest::newRow(window.name) << QByteArray(window.name);
    }
    void displayLossPutsTheCameraBack()
    {
        if (qEnvironmentVariableIsSet(kChildRow))
            QSKIP("runs in the parent only");
        QFETCH(QByteArray, window);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildRow), QString::fromLatin1(window));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("displayLossInItsProcess"), QStringLiteral("-maxwarnings"), QStringLiteral("0")});
        QVERIFY(child.waitForStarted(30000));
        QVERIFY2(child.waitForFinished(240000), "the child did not end");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : tst_EndWithWindowsOpen::displayLossInItsProcess()"), output.constData());
    }
    void displayLossInItsProcess()
    {
        if (!qEnvironmentVariableIsSet(kChildRow))
            QSKIP("runs in a process of its own");
        const Window open = WindowNamed(qgetenv(kChildRow));
        QVERIFY(Open(open == Window::WizardFromImageMode));
        const CameraRunState::State before = CameraRunState::Of(kSerial);
        const int faults = Faults().size();
        bool tornDown = false;
        QElapsedTimer ending;
        QVERIFY(InWindow(open, [&] {
            ending.start();
            ClientStartup::EndAfterDisplayLoss(1);
            tornDown = YdControlManager::Instance() == nullptr;
        }));
        QVERIFY(tornDown);
        QVERIFY2(ending.elapsed() <= YdWorkerStop::kEndLimitMs, qPrintable(QString::number(ending.elapsed())));
        QCOMPARE(Faults().mid(faults), QStringList());
        QCOMPARE(CameraRunState::Of(kSerial).Text(), before.Text());
        QCOMPARE(CameraRunState::CallsAfterLogout(kSerial), QStringList());
    }
};

QXK_CLIENT_TEST_MAIN(tst_EndWithWindowsOpen)
#include "tst_endwithwindowsopen.moc"
