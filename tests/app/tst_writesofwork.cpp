// Whose each write is: work a click started (a worker's end, a delayed call, a monitor cell's
// run) carries the click's ticket to its end; a window opened for camera 1 keeps to camera 1
// while another camera becomes current and says once that its camera went; a write nothing
// speaks for is refused as the client's fault.

#include <QtTest>

#include "helpers/WritesAfterSwitchFixture.h"

// Drives the client against simulated cameras to check whose act each camera write is counted as.
// Writes that a click started stay with the click's camera and scheme, writes on a camera that
// switched or went meanwhile are held back with one box, and a write that no act speaks for is
// refused and logged as the client's fault. Each row calls Open(), sets up what it needs in the
// simulated world (held calls, failures due at a call's end, cleared call logs and messages), then
// acts; answers for the windows and boxes a click shows are pushed before that click and run from
// inside those windows. Afterwards rows read the camera call logs, the boxes and warnings shown,
// and FaultLines. Rows share m_window and m_camera with WritesAfterSwitchFixture, and cleanup()
// closes each row with EndRow().
class tst_WritesOfWork : public WritesAfterSwitchFixture
{
    Q_OBJECT

private slots:
    // Runs once before every row; when StartFixture() fails the whole class is skipped rather than
    // failed, and the tool box interface has to exist before any row runs.
    void initTestCase()
    {
        if (!StartFixture())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    // QtTest calls cleanup() after each data row, also after one that failed a check, so every row
    // starts again from Open() with EndRow() having closed the last one.
    void cleanup() { EndRow(); }

    // Writes on the client's thread while it handles an event that neither a window, nor work an
    // action started, nor the client's own handling of a load or login speaks for: a queued call
    // and a timer's call nothing started. They are refused, logged as the client's fault, and the
    // user is told. The client's own handling of a login run from such an event writes.
    void writeWithoutTicket_data()
    {
        // how picks the way the call is posted; refused picks which of the two sets of checks
        // applies.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("refused");
        QTest::newRow("queued call") << "queued call" << true;
        QTest::newRow("the main window's timer") << "timer" << true;
        // The login row expects no refusal: OnSigLogin is the client's own handling of a login, so
        // what it writes (SetCommProtocolEnable, checked below) reaches the camera even though a
        // queued call started it.
        QTest::newRow("login handled from a queued call") << "login" << false;
    }
    // The write is wrapped in a functor and posted, so it runs from a later pass of the event loop
    // with no click, window or action behind it; ran is what the row waits for, so written can
    // stay false when the camera never sees the call.
    void writeWithoutTicket()
    {
        QFETCH(QString, how);
        QFETCH(bool, refused);
        QVERIFY(Open());
        // A local copy of the pointer: the functors capture it by reference, so they call the
        // camera open now even if m_camera is set to something else meanwhile.
        IYdDeviceControl* camera = m_camera;
        if (how == QLatin1String("login")) {
            // For the login row a tcpserver module is created and must get ID 200, and the scheme
            // is marked unmodified, so the login's handling has a protocol whose state it writes
            // back to the camera.
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(m_camera->SetSchemeModified(false));
        }
        // Messages, fault lines and the call log are emptied so the checks below count only what
        // the posted call caused; the refused branch asks for exactly one fault line.
        TVNCustomTest::ClearMessages();
        FaultLines().clear();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        bool ran = false;
        bool written = false;
        int code = 0;
        // Records the write's result and the camera's last error code right after it, so the code
        // checked is that of this write and not of a later call.
        const auto write = [&] {
            written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
            code = camera->GetLastErrorCode();
            ran = true;
        };
        // With qApp as context and a queued connection the functor runs in a later event-loop
        // pass; the timer row runs it from a zero-delay timer whose context is the main window.
        if (how == QLatin1String("queued call"))
            QMetaObject::invokeMethod(qApp, write, Qt::QueuedConnection);
        else if (how == QLatin1String("timer"))
            QTimer::singleShot(0, m_window, write);
        else
            QMetaObject::invokeMethod(
                qApp, [&] {
                    // The client's login handling for camera 1, called from inside a queued call
                    // that nothing started.
                    m_window->OnSigLogin(1);
                    ran = true;
                },
                Qt::QueuedConnection);
        // Nothing runs until events are handled, so the row waits for ran before any check.
        QVERIFY(QXK_WAIT_FOR(ran, "the call made", 30000));
        // One more pass handles what the call itself posted before the logs and messages are read.
        QCoreApplication::processEvents();
        if (refused) {
            // Refused: the camera never got the call, the error code is the gate's refusal code,
            // and exactly one fault line names SetNGOutputConfig and says refused.
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                     "a write without a ticket reached the camera");
            QCOMPARE(code, YdGatedDeviceControl::kRefusedCode);
            QVERIFY2(FaultLines().size() == 1 && FaultLines().first().contains(QLatin1String("SetNGOutputConfig"))
                         && FaultLines().first().contains(QLatin1String("refused")),
                     qPrintable(FaultLines().join(QLatin1Char('\n'))));
            // The user is told once, by a warning matching YdWriteTicket::NoTicketRefusal(); the
            // wait allows the warning to come in a later event.
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(YdWriteTicket::NoTicketRefusal()).size() == 1,
                                 "the user told that nothing was written", 30000));
        } else {
            // Not refused: the login's write-back of protocol states reached the camera, no fault
            // was logged and no held-back box was shown.
            QVERIFY2(Calls().contains(QStringLiteral("SetCommProtocolEnable")), qPrintable(Calls().join(QLatin1Char(' '))));
            QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
            QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
    }

    // The main window's Save, whose worker ends after the camera switched (the worker's questions
    // held in the camera meanwhile): the window's handling of the end (its failure box) carries the click's
    // ticket, so a write made there reaches nothing of Count_Parts (the held-back box, no fault
    // of the client). Without a switch it writes.
    void workerCompletionCarriesTheClick_data()
    {
        // The row without a switch is the control: the same handling of the save's end must then
        // write.
        QTest::addColumn<bool>("switched");
        QTest::newRow("the camera switched before the end") << true;
        QTest::newRow("nothing changed") << false;
    }
    // A failing save whose worker is kept from learning of the end until the camera has switched;
    // the write is made from the failure box that the window's handling of the end shows.
    void workerCompletionCarriesTheClick()
    {
        QFETCH(bool, switched);
        QVERIFY(Open());
        // Save lives on the edit page, so the page has to be shown before the button is looked up
        // and clicked.
        m_window->TurnToSchemeEditWidget(true);
        QVERIFY(QXK_WAIT_FOR(m_window->CentralWindow()->IsEditPageShown(), "the edit page", 30000));
        auto* save = m_window->findChild<TVNCustomPushButton*>(QStringLiteral("SaveScheme"));
        QVERIFY(save != nullptr && save->isVisible());
        YdSimWorld& world = YdSimWorld::Instance();
        // The next SaveScheme on camera 1 fails only at its end, so the save runs, the camera
        // finishes it, and the window's handling of the end shows a failure box.
        world.FailNext(kSerial, QStringLiteral("SaveScheme"), 0x80000001u, QStringLiteral("disk full"), YdSimFailure::AtEnd);
        // The save's worker asks nothing of the camera until released; the camera's save ends on
        // its own meanwhile.
        world.HoldCalls(QStringLiteral("GetAsyncProgress"), true);
        // Releases the hold when the function returns, also when a check returns early, so no
        // later row finds GetAsyncProgress still held.
        const auto release = qScopeGuard([&world] { world.HoldCalls(QStringLiteral("GetAsyncProgress"), false); });
        // The save's progress window: the camera switches while the save waits in it.
        bool moved = !switched;
        bool ended = false;
        // Runs inside the save's progress window: waits for the camera's save to be over, switches
        // the camera by its inputs, clears the logs so only what follows the switch is checked,
        // then lets the worker ask again and waits for the window to go.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* progress) {
            // The progress window may be deleted when the save ends; the QPointer then turns null,
            // so the wait below never reads a deleted window.
            const QPointer<TVNCustomMainWindow> shown(progress);
            if (switched) {
                // counted by the client as the camera announced it (the window shows it once the
                // save is over)
                const QString key = m_camera->GetDeviceKey();
                // The load count before the switch; a count above it shows the client took the
                // camera's switch.
                const quint64 loads = YdAnswerTarget::CountsOf(key).load;
                // a busy camera drops the trigger of a switch
                const std::shared_ptr<YdSimCamera> simulated = world.CameraBySerial(kSerial);
                // The simulated camera's async state is read under its mutex, while the camera's
                // save may still be running.
                const auto saving = [simulated] {
                    std::lock_guard<std::mutex> lock(simulated->mutex);
                    return YdSimAsync::Running(*simulated);
                };
                // Returning early leaves moved false, so the row fails on the check of moved
                // rather than hanging.
                if (!QXK_WAIT_FOR(!saving(), "the camera's save over", 30000))
                    return 0;
                // The camera's input levels change and the camera switches by them.
                world.SetInputLevels(kSerial, 0x2);
                moved = QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "the camera's switch counted", 30000);
            }
            // Cleared after the switch, so what the switch and its load wrote is not counted
            // against the save's end.
            TVNCustomTest::ClearMessages();
            FaultLines().clear();
            world.ClearCallLog(kSerial);
            // The worker may now ask the camera for progress and learns the save failed.
            world.HoldCalls(QStringLiteral("GetAsyncProgress"), false);
            // The save's end either deletes or hides the progress window; either counts as ended.
            ended = QXK_WAIT_FOR(shown.isNull() || !shown->isVisible(), "the save's end", 30000);
            return 0;
        });
        // The failure box the window's handling of the end shows: a write from there.
        bool handled = false;
        bool written = false;
        IYdDeviceControl* camera = m_camera;
        // Answers the failure box; the write is made from inside it, in the window's handling of
        // the save's end, and 1 is returned as the box's answer.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            handled = true;
            written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
            return 1;
        });
        // moved and ended are read right after the click, so the progress window's answer has run
        // before the click returns.
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(moved, "the camera's switch while the save waited");
        QVERIFY(ended);
        // The failure box can come after the click returns, so the row waits for it.
        QVERIFY2(QXK_WAIT_FOR(handled, "the failure box of the save's end", 30000), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QCoreApplication::processEvents();
        // A held-back write is not the client's fault: no fault line in either row.
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        if (switched) {
            // After the switch the write must not reach the camera, now on Count_Parts, and one
            // held-back warning says why.
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")), "SetNGOutputConfig reached Count_Parts");
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written", 30000));
        } else {
            // Without a switch the same write reaches the camera.
            QVERIFY2(written && Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        }
    }

    // A monitor cell's save (Save and Switch in the cell's Project Management) and its Run, each
    // ended by its worker after the camera switched (the worker's call held in the camera
    // meanwhile): the cell's handling of the end (the save's failure box, the run's announcement)
    // carries the click's ticket, so a write made there reaches nothing of Count_Parts (the
    // held-back box, no fault of the client). Without a switch it writes.
    void monitorCompletionCarriesTheClick_data()
    {
        // work picks the cell's save or its run; switched picks whether the camera switches while
        // the worker waits.
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("switched");
        QTest::newRow("cell's save, the camera switched before the end") << "save" << true;
        QTest::newRow("cell's save, nothing changed") << "save" << false;
        QTest::newRow("cell's run, the camera switched before the end") << "run" << true;
        QTest::newRow("cell's run, nothing changed") << "run" << false;
    }
    // The same check as for the main window's save, made in a monitor cell: the worker's call to
    // the camera is held, the camera switches, the call is released, and the write is made from
    // the cell's handling of the end.
    void monitorCompletionCarriesTheClick()
    {
        QFETCH(QString, work);
        QFETCH(bool, switched);
        QVERIFY(Open());
        YdMultiClient* monitor = m_window->MultiClient();
        // The monitor replaces the main window; the row waits until the monitor is shown, the main
        // window hidden, the monitor's run-state future done and no loading dialog up, so the
        // cell's buttons answer.
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !m_window->isVisible() && !monitor->RunStateFuture().isRunning()
                                 && !TVNCustomLoadingDialog::isLoading(0),
                             "the monitor up", 20000));
        // The cell for camera 1; qobject_cast yields null if that render is not a
        // YdMultiOneRender, which the next check catches.
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
        QVERIFY(cell != nullptr && cell->GetRunButton() != nullptr);
        YdSimWorld& world = YdSimWorld::Instance();
        IYdDeviceControl* camera = m_camera;
        const QString key = camera->GetDeviceKey();
        // The worker's call the camera holds: the save's progress questions, or the run's start
        // or stop.
        const QStringList held = work == QLatin1String("save")
                                     ? QStringList{QStringLiteral("GetAsyncProgress")}
                                     : QStringList{QStringLiteral("StartRun"), QStringLiteral("StopRunMode")};
        for (const QString& call : held)
            world.HoldCalls(call, true);
        // held is copied into the guard, and each call in it is released when the function
        // returns.
        const auto release = qScopeGuard([&world, held] {
            for (const QString& call : held)
                world.HoldCalls(call, false);
        });
        // The camera switches by its inputs while the work waits in it.
        bool moved = !switched;
        // Does nothing in the control rows; otherwise the same switch by inputs and wait for the
        // load count as in the main window's save.
        const auto switchNow = [&] {
            if (!switched)
                return;
            const quint64 loads = YdAnswerTarget::CountsOf(key).load;
            world.SetInputLevels(kSerial, 0x2);
            moved = QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "the camera's switch counted", 30000);
        };
        // Emptied after the switch, so only what the work's end does is checked.
        const auto clearLogs = [&world] {
            TVNCustomTest::ClearMessages();
            FaultLines().clear();
            world.ClearCallLog(kSerial);
        };
        bool handled = false;
        bool written = false;
        if (work == QLatin1String("save")) {
            // The cell's save fails at its end, as in the main window's save, so its handling
            // shows a failure box.
            world.FailNext(kSerial, QStringLiteral("SaveScheme"), 0x80000001u, QStringLiteral("disk full"),
                           YdSimFailure::AtEnd);
            bool ended = false;
            // The cell's Project Management: Switch on Label_Check's card, Save and Switch in the
            // question, and the save's progress window, in which the camera switches.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* manager = qobject_cast<SchemeManagerWidget*>(w);
                // Returning 0 without clicking leaves ended false, so the row fails on the check
                // of ended.
                if (manager == nullptr
                    || !QXK_WAIT_FOR(manager->GetSchemeNameList().contains(QStringLiteral("Label_Check"))
                                         && !manager->RefreshThread()->IsBusy(),
                                     "the cell's Project Management listing the projects", 15000))
                    return 0;
                QCoreApplication::processEvents();
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* confirm) {
                    // The third custom button of the question is Save and Switch, as the comment
                    // on the line says.
                    QTest::mouseClick(confirm->cCustomButtons().at(2), Qt::LeftButton); // Save and Switch
                    return -1;
                });
                // Inside the save's progress window: the same wait for the camera's save, switch,
                // cleared logs and release as in the main window's save.
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* progress) {
                    const QPointer<TVNCustomMainWindow> shown(progress);
                    // a busy camera drops the trigger of a switch
                    const std::shared_ptr<YdSimCamera> simulated = world.CameraBySerial(kSerial);
                    const auto saving = [simulated] {
                        std::lock_guard<std::mutex> lock(simulated->mutex);
                        return YdSimAsync::Running(*simulated);
                    };
                    if (!QXK_WAIT_FOR(!saving(), "the camera's save over", 30000))
                        return 0;
                    switchNow();
                    clearLogs();
                    world.HoldCalls(QStringLiteral("GetAsyncProgress"), false);
                    ended = QXK_WAIT_FOR(shown.isNull() || !shown->isVisible(), "the save's end", 30000);
                    return 0;
                });
                // When the card has no switch button nothing is clicked, and ended stays false.
                TVNCustomPushButton* button = CardButton(manager, QStringLiteral("Label_Check"), "switch");
                if (button != nullptr)
                    QTest::mouseClick(button, Qt::LeftButton);
                return 0;
            });
            // The failure box the cell's handling of the end shows: a write from there.
            TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
                handled = true;
                written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
                return 1;
            });
            // The header's switch button opens the cell's Project Management, where the pushed
            // answers run.
            QTest::mouseClick(cell->GetHeader()->SwitchButton(), Qt::LeftButton);
            QVERIFY(ended);
            QVERIFY2(QXK_WAIT_FOR(handled, "the failure box of the save's end", 30000),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        } else {
            // Made before the click, so it is in place when the cell handles the run's end;
            // handled and written are read from it afterwards.
            RunEndWriter writer(camera, key.toLocal8Bit());
            QTest::mouseClick(cell->GetRunButton(), Qt::LeftButton);
            // Exactly one held call waiting shows the run's worker is inside the camera, whether
            // the click started or stopped the run.
            QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(QStringLiteral("StartRun"))
                                         + world.HeldCallsWaiting(QStringLiteral("StopRunMode"))
                                     == 1,
                                 "the cell's run worker inside the camera's call", 30000));
            // Switch first, then clear, then release: the run's end is handled only after the
            // camera switched.
            switchNow();
            clearLogs();
            for (const QString& call : held)
                world.HoldCalls(call, false);
            // The run's end is handled after the release, so the row waits for the writer's
            // handled.
            QVERIFY(QXK_WAIT_FOR(writer.handled, "the cell's handling of the run's end", 30000));
            handled = writer.handled;
            written = writer.written;
        }
        // Control rows pass here since moved started true.
        QVERIFY2(moved, "the camera's switch while the work waited");
        QCoreApplication::processEvents();
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        if (switched) {
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")), "SetNGOutputConfig reached Count_Parts");
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written", 30000));
        } else {
            QVERIFY2(written && Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        }
        // The monitor is closed and the row waits for the main window, so EndRow and the next row
        // start from the main window.
        QVERIFY(monitor->close());
        QVERIFY(QXK_WAIT_FOR(m_window->isVisible() && !monitor->isVisible() && !TVNCustomLoadingDialog::isLoading(0),
                             "the main window back from the monitor", 20000));
    }

    // Project Management opened for camera 1 while another camera becomes current (a row of the
    // camera box, a login handled meanwhile): it, its auto-switch settings and its work still show
    // and write camera 1 only.
    void projectManagementKeepsItsCamera_data()
    {
        // write picks the act in Project Management; byLogin picks how camera 2 becomes current:
        // through a login handled or through a row of the camera box.
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("byLogin");
        QTest::newRow("Delete, the camera box") << "delete" << false;
        QTest::newRow("auto-switch OK, a login handled") << "auto-switch" << true;
    }
    // Project Management is open for camera 1; camera 2 is made current while it is up, and its
    // delete or auto-switch settings must still reach camera 1 only.
    void projectManagementKeepsItsCamera()
    {
        QFETCH(QString, write);
        QFETCH(bool, byLogin);
        // The serial of camera 2, whose call log is read to show nothing reached it.
        const QString other = QStringLiteral("SIM0000002");
        QVERIFY(Open());
        FaultLines().clear();
        // Both cameras have to be present, with camera 1 current, before the window opens.
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        const auto makeOtherCurrent = [&] {
            QVERIFY2(SecondMadeCurrent(byLogin), "camera 2 made current");
        };
        // Both logs are emptied before Project Management opens, so anything logged on camera 2
        // afterwards comes from this window.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        YdSimWorld::Instance().ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        bool done = false;
        // InManager runs the functor with Project Management open for camera 1.
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            if (write == QLatin1String("delete")) {
                // The delete row switches before the click, answers the confirmation box with 1,
                // then waits until Label_Check leaves the list and the refresh thread is idle.
                makeOtherCurrent();
                TVNCustomTest::PushMessageAnswer(1);
                QTest::mouseClick(CardButton(manager, QStringLiteral("Label_Check"), "delete"), Qt::LeftButton);
                done = QXK_WAIT_FOR(!manager->GetSchemeNameList().contains(QStringLiteral("Label_Check"))
                                        && !manager->RefreshThread()->IsBusy(),
                                    "Label_Check gone from the list", 15000);
                return;
            }
            // The auto-switch row switches inside the settings window, picks the last switch mode
            // so the settings differ, and confirms with OK.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* settings = qobject_cast<SchemeSwitchCfgWidget*>(w);
                if (settings == nullptr)
                    return 0;
                makeOtherCurrent();
                auto* mode = settings->findChild<QComboBox*>(QStringLiteral("SwitchMode"));
                mode->setCurrentIndex(mode->count() - 1);
                ClickOK(settings);
                done = true;
                return -1;
            });
            // The trigger button on Bottle_Cap's card opens the auto-switch settings whose answer
            // was just pushed.
            QTest::mouseClick(CardButton(manager, QStringLiteral("Bottle_Cap"), "trigger"), Qt::LeftButton);
        }));
        QVERIFY(done);
        if (write == QLatin1String("delete")) {
            // Camera 1 lost Label_Check; camera 2 still has all three schemes.
            QCOMPARE(StoredSchemes(), (QStringList{"Bottle_Cap", "Count_Parts"}));
            QCOMPARE(StoredSchemes(other), (QStringList{"Bottle_Cap", "Count_Parts", "Label_Check"}));
        } else {
            // The settings are written on a thread of their own after OK.
            QVERIFY2(QXK_WAIT_FOR(Calls().contains(QStringLiteral("SetEnumValue")), "the auto-switch settings written", 20000),
                     qPrintable(Calls().join(QLatin1Char(' '))));
        }
        // Camera 2's log reduced to operation names, for the check and for the failure message.
        QStringList otherCalls;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(other))
            otherCalls.append(r.operation);
        // Neither act may have reached camera 2, and no write was held back or logged as a fault.
        QVERIFY2(!otherCalls.contains(QStringLiteral("SetEnumValue")) && !otherCalls.contains(QStringLiteral("DeleteScheme")),
                 qPrintable(otherCalls.join(QLatin1Char(' '))));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // A window bound to camera 1 once camera 1 is gone: its writes (through either binding of it)
    // and what it asks of the tool box do nothing, and one box for the window says why; camera 1
    // back and gone again, the window says it once more.
    void goneCameraToldOncePerWindow()
    {
        QVERIFY(Open());
        // A dialog on the stack with a line edit in it: the edit is the widget that asks, so what
        // the edit asks counts for the dialog's window.
        QDialog dialog(m_window);
        auto* field = new QLineEdit(&dialog);
        // Two bindings: one made with no argument and marked on the dialog, one made for camera 1;
        // both are asked below.
        const YdBoundCamera bound;
        const YdBoundCamera again(1);
        bound.Mark(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The edit inherits the dialog's mark: camera 1.
        QCOMPARE(YdWindowTickets::CameraOf(field), 1);
        // The single box expected each time the camera goes, whatever the window asks.
        const QStringList gone{QStringLiteral(
            "warning: Nothing was done: the camera was disconnected or logged out while the window was open.")};
        TVNCustomTest::ClearMessages();
        // The camera logs out and the window is told; m_camera is cleared since camera 1 no longer
        // has a device.
        QVERIFY(m_camera->Logout());
        m_window->OnSigLogout(1);
        m_camera = nullptr;
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        // Three questions after the camera went (a write through each binding, a tool box query)
        // yield one box, not three.
        QVERIFY(bound.ForWrite(field) == nullptr);
        QVERIFY(again.ForWrite(&dialog) == nullptr);
        QVERIFY(!YdWindowTickets::ToolBoxServes(field));
        QCOMPARE(Boxes(), gone);
        // Camera 1 logs in again and the window is told; the binding made for camera 1 now gives
        // the new device.
        QVERIFY(SimCameras::Login(1, "Admin"));
        m_window->OnSigLogin(1);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
        QVERIFY(again.ForWrite(field) == m_camera);
        // Gone a second time, the window says it once more: two boxes in all.
        QVERIFY(m_camera->Logout());
        m_window->OnSigLogout(1);
        m_camera = nullptr;
        QVERIFY(!YdWindowTickets::ToolBoxServes(field));
        QVERIFY(again.ForWrite(field) == nullptr);
        QCOMPARE(Boxes(), gone + gone);
    }

    // A window opened for camera 1 while camera 2 becomes current (a row of the camera box, a
    // login handled meanwhile): what the user then does in it (a field typed and left, a button,
    // a choice) is written to camera 1, the camera it shows, and nothing reaches camera 2. No box
    // refuses it and the client logs no fault. Camera 1 logged out meanwhile, a box says that
    // nothing was written, and nothing reaches camera 2 either.
    void windowKeepsToItsCamera_data()
    {
        // window picks the window and act; a ", gone" suffix asks for camera 1 to log out in place
        // of only being switched away from.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("byLogin");
        QTest::addColumn<QString>("write"); // the camera call the act makes
        QTest::addColumn<QString>("feature"); // what its arguments name
        // Each row names the write its act makes and a text its arguments contain; only calls that
        // match both are counted.
        QTest::newRow("IO Settings, sync time typed, the camera box") << "io sync" << false << "SetIntValue"
                                                                     << "LineBackTime";
        QTest::newRow("IO Settings, Enable, a login handled") << "io enable" << true << "ExecuteCommand"
                                                             << "CommandTriConfirm";
        QTest::newRow("IO Settings, a line's mode picked, a login handled") << "io line" << true << "SetEnumValue"
                                                                           << "Line1Mode";
        QTest::newRow("Communication, a protocol switched off, the camera box") << "communication" << false
                                                                               << "SetCommProtocolEnable" << "";
        QTest::newRow("Output step, delay typed and left, a login handled") << "output delay" << true << "SetIntValue"
                                                                           << "OtScheduledTransTime";
        QTest::newRow("Tool Results' failure prompt, OK, the camera box") << "failure prompt" << false
                                                                         << "SetNGOutputConfig" << "NG!";
        QTest::newRow("IO Settings asked by Project Management, sync time typed, the camera box")
            << "io from project" << false << "SetIntValue" << "LineBackTime";
        QTest::newRow("IO Settings, sync time typed, its camera logged out") << "io sync, gone" << false
                                                                            << "SetIntValue" << "LineBackTime";
        QTest::newRow("Communication, a protocol switched off, its camera logged out")
            << "communication, gone" << false << "SetCommProtocolEnable" << "";
    }
    // Opens a window for camera 1, makes camera 2 current while it is up, then acts in it; the act
    // must reach camera 1 (or, once it is gone, nothing and one box) and never camera 2.
    void windowKeepsToItsCamera()
    {
        QFETCH(QString, window);
        QFETCH(bool, byLogin);
        QFETCH(QString, write);
        QFETCH(QString, feature);
        const QString other = QStringLiteral("SIM0000002");
        // gone is read off the row name and the suffix removed, so the branches below match on the
        // window's name alone.
        const bool gone = window.endsWith(QLatin1String(", gone"));
        window.remove(QStringLiteral(", gone"));
        QVERIFY(Open());
        FaultLines().clear();
        // For the communication row a tcpserver module with ID 200 is created and switched on, so
        // the dialog shows a checked protocol 200 to switch off; the scheme is then marked
        // unmodified.
        if (window == QLatin1String("communication")) {
            // protocol 200, switched on
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(m_camera->SetCommProtocolEnable(200, "tcpserver_enable", true));
            QVERIFY(m_camera->SetSchemeModified(false));
        } else if (window == QLatin1String("output delay")) {
            // For the output delay row the scheduled output is enabled, so its delay field can be
            // edited.
            QVERIFY(m_camera->SetBoolValue("OtScheduledTransEnable", true));
        }
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        bool otherCurrent = false;
        // Records whether camera 2 became current; in the gone rows camera 1 is also logged out
        // and the window told, and camera 1's log cleared so anything logged there afterwards
        // would be the act's.
        const auto makeOtherCurrent = [&] {
            otherCurrent = SecondMadeCurrent(byLogin);
            if (!otherCurrent)
                return;
            // what the login of camera 2 wrote there is its own (the protocols' states written
            // back); the field left by the page's hiding is written during it
            if (window != QLatin1String("output delay"))
                YdSimWorld::Instance().ClearCallLog(other);
            if (gone && m_camera->Logout()) {
                m_window->OnSigLogout(1);
                m_camera = nullptr;
                YdSimWorld::Instance().ClearCallLog(kSerial);
            }
        };
        // Clicks, selects all and types the digits, so the new value replaces the old one.
        const auto typeAValue = [](QSpinBox* spin, int value) {
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(value));
        };
        YdSimWorld::Instance().ClearCallLog(kSerial);
        YdSimWorld::Instance().ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        bool acted = false;
        // IO Settings asked for by Project Management's auto-switch settings, camera 2 made
        // current while they are up: the sync time typed and confirmed there
        const auto typeSyncTime = [&](IOSettings* io) {
            if (io->CameraIndex() != 1 || io->CurrentPage() != IOSettings::PageProjectSwitch || !IoSettingsCalls::Ended(io))
                return;
            QSpinBox* spin = io->SyncTimeControl()->spinBox();
            // The typed value differs from the shown one: 300 shown types 400, anything else types
            // 300, so there is always a change to commit.
            typeAValue(spin, spin->value() == 300 ? 400 : 300);
            // Return commits the typed value.
            QTest::keyClick(spin, Qt::Key_Return);
            QCoreApplication::processEvents();
            IoSettingsCalls::Ended(io);
            acted = true;
        };
        // Project Management's auto-switch settings open IO Settings: camera 2 is made current in
        // the settings window, modes are stepped through until SetSwitchLine shows, and the IO
        // Settings that button opens types the sync time.
        if (window == QLatin1String("io from project")) {
            QVERIFY(InManager([&](SchemeManagerWidget* manager) {
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    auto* settings = qobject_cast<SchemeSwitchCfgWidget*>(w);
                    if (settings == nullptr)
                        return 0;
                    makeOtherCurrent();
                    auto* mode = settings->findChild<QComboBox*>(QStringLiteral("SwitchMode"));
                    auto* io = settings->findChild<QPushButton*>(QStringLiteral("SetSwitchLine"));
                    // Stops at the first mode that shows the button that opens IO Settings.
                    for (int i = 0; i < mode->count() && !io->isVisible(); ++i)
                        mode->setCurrentIndex(i);
                    QTest::mouseClick(io, Qt::LeftButton);
                    return 0;
                });
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    if (auto* io = qobject_cast<IOSettings*>(w))
                        typeSyncTime(io);
                    return 0;
                });
                QTest::mouseClick(CardButton(manager, QStringLiteral("Bottle_Cap"), "trigger"), Qt::LeftButton);
            }));
        } else if (window.startsWith(QLatin1String("io "))) {
            // The IO Settings window opened by its tool button; the act waits for the window's own
            // calls to end, then clicks the page list at the centre of the page's item: IO
            // allocation for the line row, project switch for the others.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* io = qobject_cast<IOSettings*>(dialog);
                if (io == nullptr || !IoSettingsCalls::Ended(io))
                    return 0;
                QListWidget* list = io->PageList();
                const int page = window == QLatin1String("io line") ? IOSettings::PageIOAllocation
                                                                     : IOSettings::PageProjectSwitch;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(io->PageItem(page)).center());
                IoSettingsCalls::Ended(io);
                // The sync time is typed before the switch and committed with Return after it, so
                // the commit is the window's act while camera 2 is current.
                if (window == QLatin1String("io sync")) {
                    QSpinBox* spin = io->SyncTimeControl()->spinBox();
                    typeAValue(spin, spin->value() == 300 ? 400 : 300);
                    makeOtherCurrent();
                    QTest::keyClick(spin, Qt::Key_Return);
                    if (!IoSettingsCalls::Ended(io))
                        return 0;
                } else if (window == QLatin1String("io enable")) {
                    // Camera 2 made current, then Enable clicked.
                    makeOtherCurrent();
                    QTest::mouseClick(io->EnableButton(), Qt::LeftButton);
                    if (!IoSettingsCalls::Ended(io))
                        return 0;
                } else {
                    auto* mode = io->findChild<QComboBox*>(QStringLiteral("cmbMode1"));
                    if (mode == nullptr)
                        return 0;
                    makeOtherCurrent();
                    // Moves the mode to a neighbour: down from any but the last entry, up from the
                    // last, so the choice always changes.
                    QTest::keyClick(mode, mode->currentIndex() + 1 < mode->count() ? Qt::Key_Down : Qt::Key_Up);
                }
                QCoreApplication::processEvents();
                acted = true;
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        } else if (window == QLatin1String("communication")) {
            // Acts only once the dialog shows protocol 200 checked, as set up above; the click
            // unchecks it after the switch.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("chkProtocol200"));
                if (box == nullptr || !box->isChecked())
                    return 0;
                makeOtherCurrent();
                QTest::mouseClick(box, Qt::LeftButton);
                QCoreApplication::processEvents();
                acted = true;
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCommunication), Qt::LeftButton);
        } else if (window == QLatin1String("output delay")) {
            // The output step's delay is typed, camera 1's log cleared, camera 2 made current, and
            // the field left if it still shows; leaving commits what was typed.
            OutputMainWidget* page = OpenOutputStep();
            QVERIFY(page != nullptr);
            QSpinBox* spin = page->DelayControl()->spinBox();
            QVERIFY(spin->isEnabled());
            typeAValue(spin, spin->value() == 300 ? 400 : 300);
            YdSimWorld::Instance().ClearCallLog(kSerial);
            makeOtherCurrent();
            if (spin->isVisible())
                Leave(spin);
            QCoreApplication::processEvents();
            acted = true;
        } else if (window == QLatin1String("failure prompt")) {
            // Owned by the unique_ptr, so the dialog is deleted when the row returns.
            auto* dialog = new NGSettingDlg(m_window);
            std::unique_ptr<NGSettingDlg> owned(dialog);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // The prompt is switched on and its text typed before the switch; OK after it writes
            // the failure prompt.
            dialog->PromptCheck()->setChecked(true);
            QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
            makeOtherCurrent();
            ClickOK(dialog);
            QCoreApplication::processEvents();
            acted = true;
        }
        // Each branch sets acted only when its act ran, so a window that never showed fails here.
        QVERIFY2(acted, "the act in a window that shows camera 1");
        QVERIFY2(otherCurrent, "camera 2 made current while the window was up");
        // Calls of the row's write whose arguments contain the row's feature, each as its
        // arguments and result for the failure message.
        const auto madeOn = [&](const QString& serial) {
            QStringList found;
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(serial))
                if (r.operation == write && r.arguments.contains(feature))
                    found.append(r.arguments + QStringLiteral(" -> ") + r.result);
            return found;
        };
        // Nothing of the act may reach camera 2 in any row.
        QVERIFY2(madeOn(other).isEmpty(), qPrintable(madeOn(other).join(QLatin1Char('\n'))));
        // Camera 1 gone: no device for it, nothing written, and exactly the one box saying nothing
        // was done.
        if (gone) {
            QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
            QVERIFY2(madeOn(kSerial).isEmpty(), qPrintable(madeOn(kSerial).join(QLatin1Char('\n'))));
            QCOMPARE(Boxes(), QStringList{QStringLiteral("warning: Nothing was done: the camera was disconnected or "
                                                         "logged out while the window was open.")});
        } else {
            // Camera 1 still there: the act's write reached it and no box said that nothing was
            // written.
            QVERIFY2(!madeOn(kSerial).isEmpty(), qPrintable(Calls().join(QLatin1Char(' '))));
            QVERIFY2(Boxes().filter(QStringLiteral("Nothing was")).isEmpty(),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // Camera Settings' import of a settings file, clicked after the camera was logged in again:
    // its worker's write is held back and one box says why, not the handler's failure as well nor
    // the gate's again.
    void refusedImportSaysItOnce()
    {
        // A settings file is exported from camera 1 first, so the import has a real package to
        // read.
        QVERIFY(Open());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString package = dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        QVERIFY(m_camera->ExportSettingsFile("QuickSetting", package));
        bool clicked = false;
        // Runs inside Camera Settings: opens its third page, logs camera 1 out and in again
        // without the window being told, then imports the exported package with the file and
        // progress answers pushed.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* settings = qobject_cast<CameraSettings*>(w);
            if (settings == nullptr)
                return 0;
            auto* pages = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pages->visualItemRect(pages->item(2)).center());
            // If either the logout or the login fails, nothing is clicked and clicked stays false.
            if (!m_camera->Logout() || !SimCameras::Login(1, "Admin"))
                return 0;
            YdSimWorld::Instance().ClearCallLog(kSerial);
            TVNCustomTest::ClearMessages();
            TVNCustomTest::PushFileAnswer(package);
            ProgressAnswer::Push();
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btnImportSettings")), Qt::LeftButton);
            // The import is over once both its workers stopped and some box was shown.
            clicked = QXK_WAIT_FOR(!settings->FileWorker()->isRunning() && !settings->AsyncWorker()->isRunning()
                                       && !Boxes().isEmpty(),
                                   "the import's workers ended and a box shown", 30000);
            // what the workers' ends still posted
            QCoreApplication::processEvents();
            // A second pass handles what the first pass's events posted in turn, so every box the
            // ends cause is shown before the checks.
            QCoreApplication::processEvents();
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        QVERIFY(clicked);
        // The import never reached the camera, and only the login-changed box was shown: not the
        // handler's failure and not a second refusal.
        QVERIFY2(!Calls().contains(QStringLiteral("ImportSettingsFile")), qPrintable(Calls().join(QLatin1Char(' '))));
        QCOMPARE(Boxes(), QStringList{QStringLiteral("warning: Nothing was written to the camera: its login changed while "
                                                     "this window was open.")});
    }

    // A thumbnail of the test-image strip clicked on Bottle_Cap; the camera switches to
    // Count_Parts by its inputs before the click's run comes (a moment later): the run is the
    // click's, for Bottle_Cap, and nothing of it reaches Count_Parts.
    void testImageClickBeforeTheSwitch()
    {
        QVERIFY(Open());
        FaultLines().clear();
        // The title bar's second mode button shows the test-image strip; the row waits until it
        // shows more than one image, so row 1 exists to click.
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QImageListView* list = strip->ListView();
        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(strip->isVisible() && list->ImageCount() > 1, "the strip with its test images", 10000));
        TVNCustomTest::ClearMessages();
        // The click on the second thumbnail starts the run-once timer, not the run: the run comes
        // when the timer fires.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        QVERIFY(strip->RunOnceTimer()->isActive());
        // the switch announced before the window handles anything more: the run comes after it
        QVERIFY(SwitchByInputs([] {}, 0x2, QStringLiteral("Count_Parts"), true));
        // Once the timer is no longer active the click's run is due; one more pass handles it.
        QVERIFY(QXK_WAIT_FOR(!strip->RunOnceTimer()->isActive(), "the click's run due", 10000));
        QCoreApplication::processEvents();
        const QStringList calls = Calls();
        // Neither the test image's position nor a run reached the camera after it switched.
        QVERIFY2(!calls.contains(QStringLiteral("SetTestImgCurrentRunPos")) && !calls.contains(QStringLiteral("RunOnce")),
                 qPrintable(calls.join(QLatin1Char(' '))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // What the user does in the main window that reaches a write outside the window's own
    // events: the action of a menu shown without a parent by the window's click, and a number
    // typed into a field that commits when its page is hidden (a spin box does). Both carry the
    // ticket of the user's act and are written; nothing is refused as the client's fault.
    void userActOutsideTheWindowsEvents_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("menu without a parent") << "menu";
        QTest::newRow("field committed as its page hides") << "field";
    }
    void userActOutsideTheWindowsEvents()
    {
        QFETCH(QString, act);
        QVERIFY(Open());
        FaultLines().clear();
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        IYdDeviceControl* camera = m_camera;
        // Atomic, as the waits below read it while the write's slot may still be setting it.
        std::atomic<bool> written{false};
        // A page in the main window, owned by the unique_ptr so it is deleted when the row
        // returns.
        auto* page = new QWidget(m_window);
        std::unique_ptr<QWidget> owned(page);
        page->setGeometry(500, 300, 300, 100);
        auto* start = new QPushButton(QStringLiteral("Start"), page);
        start->setGeometry(0, 0, 80, 30);
        // as Exit Edit: the click leaves the keyboard where it was
        start->setFocusPolicy(Qt::NoFocus);
        // No parent: the menu's own events are not the main window's.
        std::unique_ptr<QMenu> menu;
        QSpinBox* field = nullptr;
        if (act == QLatin1String("menu")) {
            menu = std::make_unique<QMenu>();
            QAction* action = menu->addAction(QStringLiteral("Prompt NG"));
            connect(action, &QAction::triggered, this,
                    [&] { written = camera->SetNGOutputConfig(true, QStringLiteral("NG!")); });
            // The button's click pops the menu up just below it.
            connect(start, &QPushButton::clicked, this, [&] { menu->popup(start->mapToGlobal(QPoint(0, 30))); });
        } else {
            field = new QSpinBox(page);
            field->setGeometry(100, 0, 80, 30);
            field->setRange(0, 100);
            // With keyboard tracking off a spin box emits valueChanged only when editing finishes,
            // not per key, so typing 42 writes nothing until the field commits.
            field->setKeyboardTracking(false);
            connect(field, qOverload<int>(&QSpinBox::valueChanged), this,
                    [&](int v) { written = camera->SetNGOutputConfig(true, QString::number(v)); });
            // Start hides the page; the focused field then loses focus and commits its value.
            connect(start, &QPushButton::clicked, page, &QWidget::hide);
        }
        page->show();
        if (field != nullptr) {
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("42"));
            // Nothing written while typing: the commit has to come from the page's hiding.
            QVERIFY(!written.load());
        }
        QTest::mouseClick(start, Qt::LeftButton);
        if (menu != nullptr) {
            QVERIFY(QXK_WAIT_FOR(menu->isVisible(), "the menu open", 10000));
            // Clicks the centre of the menu's first action, Prompt NG.
            QTest::mouseClick(menu.get(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(menu->actions().first()).center());
        }
        // Written, logged on the camera, no fault line and no box at all, refusing or holding
        // back.
        QVERIFY(QXK_WAIT_FOR(written.load(), "the value written", 10000));
        QVERIFY2(Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // A window or work started for camera 1 while another camera becomes current meanwhile (a row
    // of the camera box, a login handled): what it still asks of a camera reaches camera 1 only,
    // and nothing of it reaches camera 2.
    void windowsAndWorkKeepTheirCamera_data()
    {
        // calls holds the start of each call the act has to make, as "Operation(arguments"; each
        // must be in camera 1's record and absent from camera 2's.
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("byLogin");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Change Password's OK, the camera box")
            << "password" << false << QStringList{"CheckPassword", "ModifyPassword"};
        QTest::newRow("Change Password's OK, a login handled")
            << "password" << true << QStringList{"CheckPassword", "ModifyPassword"};
        // Matches any SetIntValue whose arguments start with ExternAlgoRunMode,0.
        QTest::newRow("position correction closed, the camera box")
            << "correction" << false << QStringList{"SetIntValue(ExternAlgoRunMode,0"};
        QTest::newRow("test-image import under way, a login handled")
            << "import" << true << QStringList{"GetDeviceTestImg"};
        QTest::newRow("Camera Settings' user ID saved, the camera box")
            << "user id" << false << QStringList{"SetUserId"};
        QTest::newRow("Camera Settings' firmware upgrade, a login handled")
            << "firmware" << true << QStringList{"GetIntValue(UpgradeTime", "StartUpgrade"};
        QTest::newRow("Operation Management's log search, the camera box")
            << "logs" << false << QStringList{"GetDeviceLogJson"};
        QTest::newRow("Operation Management's image delete, a login handled")
            << "images" << true << QStringList{"GetImageListJson", "DeleteDeviceImg"};
    }
    // Starts a window or a piece of work for camera 1, makes camera 2 current before its camera
    // call, and checks each listed call reached camera 1 only.
    void windowsAndWorkKeepTheirCamera()
    {
        QFETCH(QString, act);
        QFETCH(bool, byLogin);
        QFETCH(QStringList, calls);
        const QString other = QStringLiteral("SIM0000002");
        YdSimWorld& world = YdSimWorld::Instance();
        QVERIFY(Open());
        FaultLines().clear();
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        bool switched = false;
        const auto makeOtherCurrent = [&] {
            QVERIFY2(SecondMadeCurrent(byLogin), "camera 2 made current");
            switched = true;
        };
        // Each call in the record as "Operation(arguments".
        const auto record = [&world](const QString& serial) {
            QStringList out;
            for (const YdSimWorld::CallRecord& r : world.CallLog(serial))
                out.append(r.operation + QLatin1Char('(') + r.arguments);
            return out;
        };
        // True when any line of the log starts with call, so a listed entry may stop part way into
        // the arguments.
        const auto made = [](const QStringList& log, const QString& call) {
            return std::any_of(log.begin(), log.end(), [&call](const QString& line) { return line.startsWith(call); });
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<BranchPosCorrectionWidget> correction;
        world.ClearCallLog(kSerial);
        world.ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        if (act == QLatin1String("password")) {
            // the camera refuses the change: its password stays what the other rows log in with
            world.FailNext(kSerial, QStringLiteral("ModifyPassword"), 0x80000001u, QStringLiteral("refused"));
            bool answered = false;
            // Runs inside Change Password: camera 2 is made current before the fields are typed
            // and OK clicked, so the check and the change both come after the switch.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* dialog = qobject_cast<ModifyPassword*>(w);
                if (dialog == nullptr)
                    return 0;
                makeOtherCurrent();
                QTest::keyClicks(dialog->OldEdit(), QStringLiteral("admin123"));
                QTest::keyClicks(dialog->NewEdit(), QStringLiteral("Kavrin2026"));
                QTest::keyClicks(dialog->ConfirmEdit(), QStringLiteral("Kavrin2026"));
                ClickOK(dialog);
                answered = true;
                return 0;
            });
            // The menu action opens Change Password, where the pushed answer runs before trigger()
            // returns.
            m_window->FindMenuAction(VextraClient::ActChangePassword)->trigger();
            QVERIFY(answered);
        } else if (act == QLatin1String("correction")) {
            // The edit page's third step lists the tools; exactly one tool card is expected, and
            // its position correction is opened for that tool.
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            const QList<ToolBranchItemWidget*> cards =
                wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
            QVERIFY(cards.size() == 1);
            correction = std::make_unique<BranchPosCorrectionWidget>(cards.first()->GetToolID(), cards.first());
            correction->show();
            QVERIFY(QTest::qWaitForWindowExposed(correction.get()));
            // The log is cleared after the window opened, so only what its close makes is checked.
            world.ClearCallLog(kSerial);
            makeOtherCurrent();
            // The close button is clicked if the window is still shown after the switch; either
            // way the window has to be closed.
            if (correction->isVisible())
                QTest::mouseClick(correction->findChild<QWidget*>(QStringLiteral("btnFixtureClose")), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(!correction->isVisible(), "the position correction closed", 10000));
        } else if (act == QLatin1String("user id")) {
            bool saved = false;
            // Runs inside Camera Settings: waits for its reads, makes camera 2 current, types a
            // user ID and saves.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
                auto* settings = qobject_cast<CameraSettings*>(shown);
                if (settings == nullptr || !QXK_WAIT_FOR(!settings->Reading(), "Camera Settings' reads", 20000))
                    return 0;
                makeOtherCurrent();
                auto* field = settings->findChild<QLineEdit*>(QStringLiteral("edtUserId"));
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("Line7"));
                QTest::mouseClick(settings->findChild<QWidget*>(QStringLiteral("btnSave")), Qt::LeftButton);
                // Written on the dialog's worker.
                saved = QXK_WAIT_FOR(settings->WriteWork() == nullptr, "the user ID's write", 20000);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
            QVERIFY(saved);
        } else if (act == QLatin1String("firmware")) {
            // A seven-byte package file; the write must return 7.
            const QString package = dir.filePath(QStringLiteral("upgrade.pkg"));
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("package") == 7);
            file.close();
            // the camera refuses the package: nothing restarts it
            world.FailNext(kSerial, QStringLiteral("StartUpgrade"), 0x80000001u, QStringLiteral("refused"));
            bool ended = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* settings) {
                if (qobject_cast<CameraSettings*>(settings) == nullptr)
                    return 0;
                // Pushed from inside Camera Settings, before the upgrade button that opens the
                // firmware window is clicked.
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    auto* firmware = qobject_cast<ZRNFirmwareUpdateWidget*>(w);
                    if (firmware == nullptr)
                        return 0;
                    // Camera 2 made current before the package is set and OK clicked; the row
                    // waits for the upgrade worker to stop.
                    makeOtherCurrent();
                    firmware->FileField()->setText(package);
                    QTest::mouseClick(firmware->cOKButton(), Qt::LeftButton);
                    ended = QXK_WAIT_FOR(!firmware->Worker()->isRunning(), "the upgrade's end", 15000);
                    QCoreApplication::processEvents();
                    return 0;
                });
                auto* pages = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
                QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  pages->visualItemRect(pages->item(2)).center());
                QTest::mouseClick(settings->findChild<QWidget*>(QStringLiteral("btnFirmwareUpgrade")), Qt::LeftButton);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
            QVERIFY(ended);
        } else if (act == QLatin1String("logs") || act == QLatin1String("images")) {
            bool searched = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* manager = qobject_cast<YdRunningMgrWindow*>(w);
                if (manager == nullptr)
                    return 0;
                // The page for the row: the log page for logs, the image page for images; its item
                // in the list is found through the page's index in the stack.
                QWidget* page = act == QLatin1String("logs") ? static_cast<QWidget*>(manager->findChild<YdDeviceLogWidget*>())
                                                             : manager->findChild<YdDeviceImgWidget*>();
                if (page == nullptr)
                    return 0;
                QListWidget* list = manager->List();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(manager->Stack()->indexOf(page))).center());
                // Camera 2 made current after the page is chosen and before its search.
                makeOtherCurrent();
                if (auto* logs = qobject_cast<YdDeviceLogWidget*>(page)) {
                    QTest::mouseClick(logs->Bar().searchButton, Qt::LeftButton);
                    // Waits until a log search is logged on either camera, so the wait ends even
                    // when the search went to the wrong camera and the checks below can tell
                    // which.
                    searched = QXK_WAIT_FOR(!logs->Bar().table->Worker()->isRunning()
                                                && !(record(kSerial) + record(other))
                                                        .filter(QStringLiteral("GetDeviceLogJson"))
                                                        .isEmpty(),
                                            "the log search's end", 15000);
                    return 0;
                }
                auto* images = static_cast<YdDeviceImgWidget*>(page);
                QTest::mouseClick(images->SearchButton(), Qt::LeftButton);
                ImgListView* view = images->ListView();
                // The first saved image listed is selected and deleted; the wait also looks at
                // both cameras' records.
                if (!QXK_WAIT_FOR(!view->Worker()->isRunning() && view->model()->rowCount() > 0,
                                  "the saved images listed", 15000))
                    return 0;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(view->model()->index(0, 0)).center());
                QTest::mouseClick(images->DeleteButton(), Qt::LeftButton);
                searched = QXK_WAIT_FOR(!(record(kSerial) + record(other)).filter(QStringLiteral("DeleteDeviceImg")).isEmpty(),
                                        "the image deleted", 15000);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton);
            QVERIFY(searched);
        } else {
            // A small grey picture saved to the temporary directory as the image to import.
            QImage picture(64, 48, QImage::Format_RGB888);
            picture.fill(Qt::gray);
            const QString path = dir.filePath(QStringLiteral("kept_camera.png"));
            QVERIFY(picture.save(path));
            ImportTestImageThread* import = m_window->CentralWindow()->RenderWidget()->GetImportThread();
            QVERIFY(import != nullptr);
            // the import waits inside the camera's upload while the other camera becomes current
            world.HoldCalls(QStringLiteral("UploadTestImage"), true);
            const auto release = qScopeGuard([&world] { world.HoldCalls(QStringLiteral("UploadTestImage"), false); });
            QStringList paths{path};
            // The import is started by the message that imports test images from the PC, carrying
            // the file list.
            YdListenManager::Instance()->Broadcast(YD_MSG_IMPORT_TEST_IMAGES_FROM_PC, &paths);
            QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(QStringLiteral("UploadTestImage")) > 0,
                                 "the import inside the camera's upload", 15000));
            makeOtherCurrent();
            world.HoldCalls(QStringLiteral("UploadTestImage"), false);
            QVERIFY(QXK_WAIT_FOR(!import->isRunning(), "the import's end", 15000));
            QCoreApplication::processEvents();
        }
        // Every branch has to have made camera 2 current for its checks to mean anything.
        QVERIFY(switched);
        const QStringList own = record(kSerial);
        const QStringList others = record(other);
        // Each listed call has to be on camera 1 and not on camera 2.
        for (const QString& call : calls) {
            QVERIFY2(made(own, call), qPrintable(call + QStringLiteral(" not made on camera 1: ") + own.join(QLatin1Char(' '))));
            QVERIFY2(!made(others, call), qPrintable(call + QStringLiteral(" reached camera 2: ") + others.join(QLatin1Char(' '))));
        }
        // Keeping to camera 1 is not a held-back write nor a fault.
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // A window opened without any change still writes, and is not closed by another camera.
    void unchangedWindowWrites()
    {
        QVERIFY(Open());
        // Owned by the unique_ptr, so the dialog is deleted when the row returns.
        auto* dialog = new NGSettingDlg(m_window);
        std::unique_ptr<NGSettingDlg> owned(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // another camera logs in and loads a scheme: nothing of camera 1 changed
        QVERIFY(SimCameras::Login(2, "Admin"));
        YdControlManager::Instance()->ConfirmSession(2);
        IYdDeviceControl* other = YdControlManager::Instance()->GetDevice(2);
        QVERIFY(other != nullptr && other->SwitchScheme("Count_Parts"));
        YdAnswerTarget::NoteSchemeLoad(other);
        QVERIFY(QXK_WAIT_FOR(other->GetCurrentSchemeName() == QLatin1String("Count_Parts"), "camera 2 on Count_Parts",
                             30000));
        // Nothing of camera 1 changed, so the window is still open.
        QVERIFY(dialog->isVisible());
        dialog->PromptCheck()->setChecked(true);
        QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
        // Cleared just before OK, so the check sees the dialog's own write.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        ClickOK(dialog);
        QVERIFY(Calls().contains(QStringLiteral("SetNGOutputConfig")));
        // The write went through without any warning.
        QVERIFY2(Warnings().isEmpty(), qPrintable(Warnings().join(QLatin1Char('\n'))));
    }
};

QXK_CLIENT_TEST_MAIN(tst_WritesOfWork)
#include "tst_writesofwork.moc"
