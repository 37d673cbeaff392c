// The client ends (a stop from outside, or the window's Exit) while the user has windows open:
// a list, menu or calendar open over a modal dialog ends with it and nothing freed is touched on
// the way; a window that changed how the camera runs puts it back as it goes, for its own
// project, before the cameras are logged out, and nothing it writes is taken for a fault of the
// client.

#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>

#include <csignal>
#include <functional>

#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "CameraSettings.h"
#include "CStepPushButton.h"
#include "ClientStartup.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "RaiseStop.h"
#include "SchemeEditWidget.h"
#include "SchemeSwitchTableView.h"
#include "StopSignals.h"
#include "SystemSettingDlg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolApplicateWidget.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");

enum class Way { Term, Int, Hup, Exit };

// What reached the camera for this feature, value by value.
QStringList Written(const QString& feature)
{
    QStringList values;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial)) {
        if (call.operation == QLatin1String("SetIntValue") && call.arguments.contains(feature))
            values << call.arguments.section(QLatin1Char(','), -1);
    }
    return values;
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
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        ClientStartup::ConnectStopSignals(*m_window);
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
            if (TVNCustomLoadingDialog::AnyLoading())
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

    // The position correction sets the camera's run mode while it is open. The client ends with
    // it open, by a stop or by Exit: the mode is put back, for the position correction's own
    // project, before the camera is logged out, and nothing is refused as the client's fault.
    void endPutsTheRunModeBack_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("testing"); // its Test started
        const QList<QPair<const char*, Way>> ways = {
            {"TERM", Way::Term}, {"Ctrl+C", Way::Int}, {"HUP", Way::Hup}, {"Exit", Way::Exit}};
        for (const auto& way : ways) {
            QTest::addRow("%s, position correction open", way.first) << int(way.second) << false;
            QTest::addRow("%s, position correction testing", way.first) << int(way.second) << true;
        }
    }
    void endPutsTheRunModeBack()
    {
        QFETCH(int, way);
        QFETCH(bool, testing);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera != nullptr);
        const int branch = camera->FindModuleByType("ifmodule");
        QVERIFY(branch > 0);
        const int faults = Faults().size();
        bool ended = false;
        QStringList whileOpen;
        const bool ran = InPositionCorrection([&](BranchPosCorrectionWidget* correction) {
            const QPointer<BranchPosCorrectionWidget> open(correction);
            if (testing)
                QTest::mouseClick(correction->TestButton(), Qt::LeftButton);
            whileOpen = Written(QStringLiteral("ExternAlgoRunMode"));
            YdSimWorld::Instance().ClearCallLog(kSerial);
            End(Way(way));
            ended = QXK_WAIT_FOR(YdControlManager::Instance()->GetDeviceIndexList().isEmpty(),
                                 "the camera logged out by the end", 30000);
        });
        QVERIFY2(ran, "the position correction shown");
        QCOMPARE(whileOpen, QStringList{"1"});
        QVERIFY(ended);
        QVERIFY(QXK_WAIT_FOR(!m_window->isVisible(), "the main window closed by the end", 30000));
        QCOMPARE(Faults().mid(faults), QStringList());
        // Put back before the logout.
        QCOMPARE(Written(QStringLiteral("ExternAlgoRunMode")), QStringList{"0"});
        int putBack = -1;
        int logout = -1;
        const QVector<YdSimWorld::CallRecord> calls = YdSimWorld::Instance().CallLog(kSerial);
        for (int i = 0; i < calls.size(); ++i) {
            if (calls.at(i).operation == QLatin1String("SetIntValue")
                && calls.at(i).arguments.contains(QLatin1String("ExternAlgoRunMode")))
                putBack = i;
            else if (calls.at(i).operation == QLatin1String("Logout") && logout < 0)
                logout = i;
        }
        QVERIFY2(putBack >= 0 && (logout < 0 || putBack < logout), "the run mode put back before the logout");
    }

    // Runs last: the services' tear-down cannot be undone in this process. The display goes away
    // with the position correction open: no window can close any more, and the mode is put back
    // for it all the same before the camera goes.
    void displayLossPutsTheRunModeBack()
    {
        const int faults = Faults().size();
        bool tornDown = false;
        const bool ran = InPositionCorrection([&](BranchPosCorrectionWidget*) {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            ClientStartup::EndAfterDisplayLoss(1);
            tornDown = YdControlManager::Instance() == nullptr;
        });
        QVERIFY2(ran, "the position correction shown");
        QVERIFY(tornDown);
        QCOMPARE(Faults().mid(faults), QStringList());
        QCOMPARE(Written(QStringLiteral("ExternAlgoRunMode")), QStringList{"0"});
    }
};

QXK_CLIENT_TEST_MAIN(tst_EndWithWindowsOpen)
#include "tst_endwithwindowsopen.moc"
