// Windows opened for camera 1's Bottle_Cap while the camera switches to Count_Parts by its inputs:
// the switch closes them before Count_Parts is shown, typing the switch ended is not written,
// and whatever such a window still does (an OK, a Delete, a field left) reaches nothing on the
// camera: one gate on the camera's control object checks every write against the scheme the
// window was opened for.

#include <QtTest>

#include "helpers/WritesAfterSwitchFixture.h"

class tst_WritesAfterSwitch : public WritesAfterSwitchFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StartFixture())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void cleanup() { EndRow(); }

    // Each window with its work begun for Bottle_Cap; the camera switches to Count_Parts. The
    // window is closed by the switch, and its answer given anyway writes nothing.
    void windowOfTheOldScheme_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("writes"); // what the window's answer would send
        QTest::newRow("Tool Results' failure prompt, OK")
            << "failure prompt" << QStringList{"SetNGOutputConfig", "SetBoolValue"};
        QTest::newRow("branch condition, name typed and left")
            << "branch name" << QStringList{"SetModuleCustomName", "SetSchemeModified"};
        QTest::newRow("Communication, Delete of a protocol nobody reads") << "communication" << QStringList{"DeleteModule"};
        QTest::newRow("tool editor, number typed and left")
            << "tool editor" << QStringList{"SetFloatValue", "SetIntValue"};
    }
    void windowOfTheOldScheme()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, writes);
        QVERIFY(Open());
        QPointer<QWidget> shown;
        std::function<void()> answer;
        if (window == QLatin1String("failure prompt")) {
            auto* dialog = new NGSettingDlg(m_window);
            shown = dialog;
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->PromptCheck()->setChecked(true);
            QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
            answer = [dialog] { ClickOK(dialog); };
        } else if (window == QLatin1String("branch name")) {
            const YdToolBox::BaseToolInfo branch = Branch();
            QVERIFY(branch.nToolID == 13);
            auto* dialog = new BranchCtrConditionEditWindow(branch, m_window);
            shown = dialog;
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::mouseClick(dialog->NameEdit(), Qt::LeftButton);
            QTest::keyClicks(dialog->NameEdit(), QStringLiteral("Cap branch"));
            QPointer<QLineEdit> name = dialog->NameEdit();
            answer = [name] {
                if (name)
                    Leave(name);
            };
        } else if (window == QLatin1String("tool editor")) {
            // the blob 10 of Bottle_Cap; Count_Parts has a tool 10 of its own
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            ToolBasicItem* card = nullptr;
            for (ToolBasicItem* c : wizard->ToolsPage()->List()->findChildren<ToolBasicItem*>())
                if (c->GetToolID() == 10)
                    card = c;
            QVERIFY(card != nullptr);
            QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QWidget* editor = nullptr;
            QVERIFY(QXK_WAIT_FOR((editor = ToolEditor()) != nullptr, "the blob's editor open", 30000));
            shown = editor;
            QAbstractSpinBox* value = nullptr;
            const auto InNumberRow = [](const QWidget* w) {
                for (; w != nullptr; w = w->parentWidget())
                    if (w->inherits("YdFloatRow") || w->inherits("YdIntRow"))
                        return true;
                return false;
            };
            for (QAbstractSpinBox* spin : editor->findChildren<QAbstractSpinBox*>())
                if (value == nullptr && spin->isEnabled() && InNumberRow(spin))
                    value = spin;
            QVERIFY(value != nullptr);
            QTest::mouseClick(value, Qt::LeftButton);
            value->selectAll();
            QTest::keyClicks(value, QStringLiteral("1"));
            QPointer<QAbstractSpinBox> field = value;
            answer = [field] {
                if (field)
                    Leave(field);
            };
        } else if (window == QLatin1String("communication")) {
            // protocol 200 in either scheme; nobody reads Bottle_Cap's, so Delete does not ask
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(m_camera->SetSchemeModified(false));
            auto* dialog = new CommunicationSettingDlg(m_window);
            shown = dialog;
            dialog->show();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProtocols"));
            QCOMPARE(list->count(), 2);
            list->setCurrentRow(1);
            answer = [dialog] {
                QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("btnDelete")), Qt::LeftButton);
            };
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown.data()));
        const QStringList before = StoredSchemes();
        TVNCustomTest::ClearMessages();

        // typing the switch ends: the switching window takes the keyboard from the field
        const bool typed = window == QLatin1String("branch name") || window == QLatin1String("tool editor");
        QVERIFY(SwitchByInputs(typed ? answer : std::function<void()>()));
        QVERIFY2(QXK_WAIT_FOR(shown.isNull() || !shown->isVisible(), "the window of Bottle_Cap closed", 30000),
                 "the window of Bottle_Cap stayed up over Count_Parts");
        answer();
        QCoreApplication::processEvents();
        for (const QString& write : writes)
            QVERIFY2(!Calls().contains(write), qPrintable(write + QStringLiteral(" reached Count_Parts")));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QCOMPARE(StoredSchemes(), before);
        if (window == QLatin1String("branch name"))
            QVERIFY(m_camera->GetModuleInfo(13).strReserved != QLatin1String("Cap branch"));
        if (window == QLatin1String("communication"))
            QCOMPARE(m_camera->GetModuleInfo(200).nModuleID, 200);
        QVERIFY(!m_camera->IsSchemeModified());
        // the gate tells once why nothing was written, and the window's own failure box for
        // that write says nothing more
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().size() <= 1 && Boxes().filter(kHeldBack).size() == Boxes().size(),
                 qPrintable(Boxes().join(QLatin1Char('\n'))));
        delete shown.data();
    }

    // A dialog of Bottle_Cap the client keeps: filled and confirmed, hidden, and shown again by a
    // click in the main window. After the camera switched to Count_Parts it closes as it shows
    // and its OK, given anyway, writes nothing; filled anew by its show path from what the camera
    // has (as Project Management's list is), or with nothing loaded meanwhile, it writes.
    void keptWindowShownAgain_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("refilled");
        QTest::newRow("shown again after the switch") << true << false;
        QTest::newRow("filled anew as it is shown again after the switch") << true << true;
        QTest::newRow("shown again, nothing loaded meanwhile") << false << false;
    }
    void keptWindowShownAgain()
    {
        QFETCH(bool, switched);
        QFETCH(bool, refilled);
        QVERIFY(Open());
        auto* dialog = new NGSettingDlg(m_window);
        std::unique_ptr<NGSettingDlg> owned(dialog);
        auto* button = new QPushButton(QStringLiteral("Failure prompt"), m_window);
        std::unique_ptr<QPushButton> ownedButton(button);
        button->setGeometry(600, 300, 120, 30);
        button->show();
        bool showAgain = false;
        connect(button, &QPushButton::clicked, dialog, [&] {
            if (showAgain && refilled)
                YdWindowTickets::Refilled(dialog);
            dialog->show();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->PromptCheck()->setChecked(true);
        QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
        ClickOK(dialog);
        QVERIFY(QXK_WAIT_FOR(!dialog->isVisible(), "the failure prompt hidden by its OK", 30000));
        QVERIFY(Calls().contains(QStringLiteral("SetNGOutputConfig")));
        if (switched)
            QVERIFY(SwitchByInputs());
        YdSimWorld::Instance().ClearCallLog(kSerial);
        TVNCustomTest::ClearMessages();
        showAgain = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        const bool stayed = dialog->isVisible();
        ClickOK(dialog);
        QCoreApplication::processEvents();
        const bool writes = !switched || refilled;
        QVERIFY2(Calls().contains(QStringLiteral("SetNGOutputConfig")) == writes,
                 writes ? "SetNGOutputConfig held back" : "SetNGOutputConfig reached Count_Parts");
        QVERIFY2(stayed == writes, writes ? "the failure prompt closed as it was shown again"
                                          : "the failure prompt of Bottle_Cap came back over Count_Parts");
        QCOMPARE(LoadedScheme(), switched ? QStringLiteral("Count_Parts") : QStringLiteral("Bottle_Cap"));
        if (writes) {
            QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!m_camera->IsSchemeModified());
            QVERIFY2(Boxes().size() <= 1 && Boxes().filter(kHeldBack).size() == Boxes().size(),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
    }

    // The branch condition hides itself for its position correction and comes back with what it
    // showed once that ends. The camera switches to Count_Parts by its inputs meanwhile, which
    // closes the position correction: the branch condition closes as it comes back, or, where
    // the run page showed first (a busy machine), does not come back at all; either way it is
    // closed and gone (never left open, hidden, over Count_Parts), and a name typed into it
    // anyway reaches nothing.
    void branchConditionBackAfterTheSwitch()
    {
        QVERIFY(Open());
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        const QList<ToolBranchItemWidget*> cards = wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
        QVERIFY(cards.size() == 1 && cards.first()->RootWidget() != nullptr);
        const int branch = cards.first()->GetToolID();
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        bool correctionClosed = false;
        int shown = 0;
        bool stayed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<BranchCtrConditionEditWindow*>(w);
            if (dialog == nullptr)
                return 0;
            ++shown;
            if (!dialog->FixtureCheck()->isChecked())
                QTest::mouseClick(dialog->FixtureCheck(), Qt::LeftButton);
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* correction) {
                if (qobject_cast<BranchPosCorrectionWidget*>(correction) == nullptr)
                    return 0;
                YdSimWorld::Instance().ClearCallLog(kSerial);
                YdSimWorld::Instance().SetInputLevels(kSerial, 0x2);
                correctionClosed =
                    QXK_WAIT_FOR(!correction->isVisible(), "the position correction of Bottle_Cap closed", 30000);
                return 0;
            });
            // back once the position correction ended, as the branch card shows it
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* again) {
                auto* d = qobject_cast<BranchCtrConditionEditWindow*>(again);
                if (d == nullptr)
                    return 0;
                ++shown;
                QCoreApplication::processEvents();
                stayed = d->isVisible();
                d->NameEdit()->setFocus();
                QTest::keyClicks(d->NameEdit(), QStringLiteral("Cap branch"));
                QTest::keyClick(d->NameEdit(), Qt::Key_Return);
                QCoreApplication::processEvents();
                return 0;
            });
            QTest::mouseClick(dialog->FixtureEditButton(), Qt::LeftButton);
            return 0;
        });
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(cards.first()->RootWidget()->EditButton(), Qt::LeftButton);
        QVERIFY(correctionClosed);
        QVERIFY(QXK_WAIT_FOR(TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg")) > hints
                                 && m_window->CurrentSchemeName() == QLatin1String("Count_Parts"),
                             "the camera's switch by its inputs shown by the window", 30000));
        QVERIFY2(shown == 1 || shown == 2, qPrintable(QStringLiteral("shown %1 times").arg(shown)));
        auto branchConditionOpen = [] {
            for (QWidget* widget : QApplication::allWidgets())
                if (qobject_cast<BranchCtrConditionEditWindow*>(widget) != nullptr)
                    return true;
            return false;
        };
        QVERIFY2(QXK_WAIT_FOR(!branchConditionOpen(), "the branch condition of Bottle_Cap closed and gone", 30000),
                 "the branch condition of Bottle_Cap stayed open, hidden, over Count_Parts");
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY2(!stayed, "the branch condition of Bottle_Cap came back over Count_Parts");
        QVERIFY2(!Calls().contains(QStringLiteral("SetModuleCustomName")), "SetModuleCustomName reached Count_Parts");
        QVERIFY(m_camera->GetModuleInfo(branch).strReserved != QLatin1String("Cap branch"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().filter(kHeldBack).size() == Boxes().size(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // Project Management, kept by the main window, lists the camera's projects anew each time it is
    // shown: after a switch while it was hidden (by the camera's inputs, or the user's own in it)
    // it writes as a window opened then does. The loaded project, changed, is saved before its
    // copy.
    void projectManagementShownAgainAfterTheSwitch_data()
    {
        QTest::addColumn<bool>("byInputs");
        QTest::newRow("switch by the camera's inputs") << true;
        QTest::newRow("the user's own switch in it") << false;
    }
    void projectManagementShownAgainAfterTheSwitch()
    {
        QFETCH(bool, byInputs);
        QVERIFY(Open());
        const QString loaded = QStringLiteral("Count_Parts");
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            if (byInputs)
                return;
            // on without saving
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                QTest::mouseClick(w->cCustomButtons().at(1), Qt::LeftButton);
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, loaded, "switch"), Qt::LeftButton);
            QXK_WAIT_FOR(!manager->isVisible() && m_window->CurrentSchemeName() == loaded,
                         "Project Management's own switch shown", 30000);
        }));
        if (byInputs)
            QVERIFY(SwitchByInputs());
        QCOMPARE(m_window->CurrentSchemeName(), loaded);
        QVERIFY(m_camera->SetSchemeModified(true));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        TVNCustomTest::ClearMessages();
        bool stayed = false;
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            stayed = manager->isVisible();
            // save first, then the proposed name for the copy
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                QTest::mouseClick(w->cCustomButtons().at(2), Qt::LeftButton);
                return -1;
            });
            ProgressAnswer::Push();
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                if (auto* copy = qobject_cast<SchemeNameDialog*>(w))
                    copy->cOnOKClicked();
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, loaded, "copy"), Qt::LeftButton);
        }));
        QVERIFY2(stayed, "Project Management closed as it was shown again");
        QVERIFY2(Calls().contains(QStringLiteral("SaveScheme")), qPrintable(Calls().join(QLatin1Char(' '))));
        QVERIFY(!m_camera->IsSchemeModified());
        QVERIFY(StoredSchemes().contains(QStringLiteral("Count_Parts_Copy")));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // The edit page's steps and the editors the Output step lays over the wizard inside the main
    // window, filled for Bottle_Cap. What still reaches them once the camera switched to
    // Count_Parts, before the window shows the switch or after showing it hid them (a format
    // picked, an OK, an enable clicked, a tool card dropped), writes nothing into Count_Parts and
    // leaves it unchanged; the gate's box alone says why.
    void editPageOfTheOldScheme_data()
    {
        QTest::addColumn<QString>("part");   // an editor's module, or "step" for the step's page
        QTest::addColumn<bool>("shown");     // acted on once the window showed the switch
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("Save Image, a format picked before the switch is shown")
            << "saveimage" << false << QStringList{"SetEnumValue"};
        QTest::newRow("Save Image, a format picked after the switch hid it")
            << "saveimage" << true << QStringList{"SetEnumValue"};
        QTest::newRow("custom logic, a type and OK after the switch hid it")
            << "logic" << true << QStringList{"SetCustomLogicConfig", "SetSchemeModified"};
        QTest::newRow("the step's Tool Results switched off after the switch hid it")
            << "step" << true << QStringList{"SetModuleBoolParam"};
        QTest::newRow("tools step, a card dropped before the switch is shown")
            << "tools" << false << QStringList{"SetIntValue", "ExecuteCommand"};
        QTest::newRow("tools step, a card dropped after the switch hid it")
            << "tools" << true << QStringList{"SetIntValue", "ExecuteCommand"};
    }
    void editPageOfTheOldScheme()
    {
        QFETCH(QString, part);
        QFETCH(bool, shown);
        QFETCH(QStringList, writes);
        QVERIFY(Open());
        QVERIFY(m_camera->SetSchemeModified(false));
        const bool tools = part == QLatin1String("tools");
        OutputMainWidget* page = tools ? nullptr : OpenOutputStep();
        QVERIFY(tools || page != nullptr);
        QPointer<ToolItemListWidget> list;
        if (tools) {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            list = wizard->ToolsPage()->List();
            QVERIFY(list->isVisible() && list->count() >= 3);
        }
        TVNCustomTest::ClearMessages();
        std::function<void()> act;
        QPointer<OutputBaseWidget> opened;
        bool switched = false;
        QString showing; // what the window showed as the user acted before it showed the switch
        QStringList calls;
        const auto SwitchAndAct = [&] {
            if (shown) {
                switched = SwitchByInputs();
                YdSimWorld::Instance().ClearCallLog(kSerial);
            } else {
                switched = SwitchByInputs([&] {
                    YdSimWorld::Instance().ClearCallLog(kSerial);
                    showing = m_window->CurrentSchemeName();
                    act();
                    calls = Calls();
                });
            }
            if (shown && switched) {
                QVERIFY(QXK_WAIT_FOR(opened.isNull() || !opened->isVisible(), "the editor of Bottle_Cap gone", 30000));
                QVERIFY(tools ? list != nullptr && !list->isVisible() : !page->isVisible());
                act();
                calls = Calls();
            }
        };
        if (part == QLatin1String("step")) {
            act = [page] { QTest::mouseClick(page->ToolResultsCheck(), Qt::LeftButton); };
            SwitchAndAct();
        } else if (tools) {
            // the first card dragged onto the third
            act = [list] {
                if (list != nullptr)
                    DropFirstCardOn(list, 2);
            };
            SwitchAndAct();
        } else {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                opened = qobject_cast<OutputBaseWidget*>(w);
                if (opened == nullptr)
                    return 0;
                QPointer<OutputBaseWidget> editor = opened;
                if (part == QLatin1String("saveimage")) {
                    QPointer<QComboBox> formats = FormatList(editor);
                    if (formats == nullptr)
                        return 0;
                    act = [formats] {
                        if (formats)
                            PickFormat(formats);
                    };
                } else {
                    act = [editor] {
                        auto* logic = qobject_cast<CustomLogicSettingWidget*>(editor.data());
                        if (logic == nullptr)
                            return;
                        QTest::mouseClick(logic->TypeButton(4), Qt::LeftButton);
                        QTest::mouseClick(logic->OkButton(), Qt::LeftButton);
                    };
                }
                SwitchAndAct();
                return 0;
            });
            QTest::mouseClick(part == QLatin1String("logic") ? page->LogicEdit() : page->SaveImageEdit(), Qt::LeftButton);
            QVERIFY2(opened != nullptr || !act, "the module's editor opened");
            QVERIFY(act);
        }
        QVERIFY(switched);
        if (!shown)
            QCOMPARE(showing, QStringLiteral("Bottle_Cap"));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        for (const QString& write : writes)
            QVERIFY2(!calls.contains(write), qPrintable(write + QStringLiteral(" reached Count_Parts: ") + calls.join(' ')));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().filter(kHeldBack).size() == Boxes().size(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        if (shown)
            QVERIFY2(Boxes().size() == 1, qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    bool SwitchInManager(const QString& scheme) { return ManagerSwitch::To(m_window, scheme); }

    // The edit page filled again once the window showed what the camera has now (a switch by its
    // inputs, a project switched in Project Management, a login again) writes into it: the Output
    // step's enables and editors, a tool card dropped on the tools step.
    void editPageFilledAgainWrites_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a switch by the camera's inputs") << "inputs";
        QTest::newRow("a project switched in Project Management") << "manager";
        QTest::newRow("a login again") << "login";
    }
    void editPageFilledAgainWrites()
    {
        QFETCH(QString, change);
        QVERIFY(Open());
        QVERIFY(OpenOutputStep() != nullptr);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        if (change == QLatin1String("inputs")) {
            QVERIFY(SwitchByInputs());
        } else if (change == QLatin1String("manager")) {
            QVERIFY(SwitchInManager(QStringLiteral("Count_Parts")));
        } else {
            QVERIFY(m_camera->Logout());
            QVERIFY(SimCameras::Login(1, "Admin"));
            m_window->OnSigLogin(1);
        }
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        QTest::mouseClick(page->ToolResultsCheck(), Qt::LeftButton);
        QVERIFY2(Calls().contains(QStringLiteral("SetModuleBoolParam")), qPrintable(Calls().join(' ')));
        bool picked = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputBaseWidget*>(w);
            QComboBox* formats = editor != nullptr ? FormatList(editor) : nullptr;
            if (formats == nullptr)
                return 0;
            PickFormat(formats);
            picked = true;
            QTest::mouseClick(editor->CloseButton(), Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(page->SaveImageEdit(), Qt::LeftButton);
        QVERIFY(picked);
        QVERIFY2(Calls().contains(QStringLiteral("SetEnumValue")), qPrintable(Calls().join(' ')));
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        QVERIFY(list->isVisible() && list->count() >= 2);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        DropFirstCardOn(list, 1);
        QVERIFY2(Calls().contains(QStringLiteral("ExecuteCommand")), qPrintable(Calls().join(' ')));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // A count card of Bottle_Cap's run page: its OK range dragged wider once the camera switched
    // to Count_Parts, before the window showed it, writes nothing, and the user is told the gate's
    // reason, never the camera's answer for a tool Count_Parts has of another kind under that
    // number, or none at all. The card built for Count_Parts once the window showed it writes
    // into Count_Parts; a measured value's range dragged with nothing switched reaches the camera.
    void runCardRangeDragged_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("when"); // "gap": dragged before the switch is shown
        QTest::newRow("Bottle_Cap's Blob 10, before the switch is shown") << "blob" << "gap";
        QTest::newRow("Bottle_Cap's Intensity Measure 14 (none in Count_Parts), before the switch is shown")
            << "intensitymeasure" << "gap";
        QTest::newRow("Intensity Measure 14, no switch: the camera takes the range") << "intensitymeasure" << "none";
        QTest::newRow("the card built for Count_Parts") << "blob" << "shown";
    }
    void runCardRangeDragged()
    {
        QFETCH(QString, tool);
        QFETCH(QString, when);
        const bool shown = when == QLatin1String("shown");
        QVERIFY(Open());
        SchemeRunWidget* run = m_window->CentralWindow()->RunPage();
        QTest::mouseClick(run->PlotButton(), Qt::LeftButton);
        const auto BlobCard = [run] {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == QLatin1String("blob") && card->isVisible())
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        // The count card once a run spread its counts over its plot, the run stopped.
        const auto CardOf = [run](const QString& type) {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == type)
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        const auto VisibleCardOf = [run](const QString& type) {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == type && card->isVisible() && card->Histogram()->isVisible())
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        const auto SpreadCard = [run, BlobCard, CardOf, tool](bool start) -> ToolExhibitWidget* {
            if (start)
                QTest::mouseClick(run->RunButton(), Qt::LeftButton);
            const auto spread = [BlobCard, CardOf, tool] {
                ToolExhibitWidget* blob = BlobCard();
                ToolExhibitWidget* card = CardOf(tool);
                return blob != nullptr && blob->Bins().size() >= 3 && blob->Histogram()->isVisible() && card != nullptr
                       && card->Bins().size() >= 3 && card->Histogram()->isVisible();
            };
            if (!QXK_WAIT_FOR(spread(), "the count card's plot spread by a run", 30000))
                return nullptr;
            QTest::mouseClick(run->RunButton(), Qt::LeftButton);
            if (!QXK_WAIT_FOR(YdUtilInteface::GetRunMode() == RUN_MODE_STOP, "the run stopped", 30000))
                return nullptr;
            QCoreApplication::processEvents();
            return BlobCard();
        };
        // the plot's upper end dragged at least one count higher, as a person drags it; the key
        // it was dropped on
        const auto Drag = [](ToolExhibitWidget* card) {
            QHistogramGraphic* plot = card->Histogram();
            const int high = card->JudgeType() == ToolExhibitWidget::JUDGE_TYPE_MEASURE ? qRound(card->FloatLimitHigh())
                                                                                       : card->IntLimitHigh();
            const int y = plot->height() / 2;
            int to = high + 1;
            while (plot->KeyToX(to) - plot->KeyToX(high) < 10 && to < high + 1000)
                ++to;
            const QPoint grab(qRound(plot->KeyToX(high)), y), drop(qRound(plot->KeyToX(to)), y);
            QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, grab);
            QMouseEvent move(QEvent::MouseMove, drop, plot->mapToGlobal(drop), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
            QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, drop);
            return to;
        };
        QStringList calls;
        TVNCustomTest::ClearMessages();
        if (shown) {
            QVERIFY(SwitchByInputs());
            // the switch started a run of Count_Parts
            ToolExhibitWidget* card = SpreadCard(false);
            QVERIFY(card != nullptr);
            YdSimWorld::Instance().ClearCallLog(kSerial);
            Drag(card);
            calls = Calls();
            QVERIFY2(calls.contains(QStringLiteral("SetIntValue")), qPrintable(calls.join(' ')));
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SpreadCard(true) != nullptr);
        // The card shows the run's last frame once the stop has laid the cards out again.
        // Intensity Measure 14 sits in Branch 13, which runs it only on frames whose blob is OK:
        // a last frame that did not run it leaves the card empty ("--", no plot), as every card
        // of a tool its frame did not run; Run Once, as a user would, until a frame runs it.
        QPointer<ToolExhibitWidget> card;
        const int toolId = CardOf(tool) != nullptr ? CardOf(tool)->GetToolID() : -1;
        QVERIFY(toolId >= 0);
        for (int frames = 0; card == nullptr; ++frames) {
            const SOLUTION_RESULT last = m_camera->GetLastFrameResult();
            bool ran = false;
            for (const MODULE_RESULT& m : last.vecModuleResults)
                ran = ran || (m.nModuleID == toolId && m.nSingleStatus != 2);
            if (ran) {
                QVERIFY(QXK_WAIT_FOR((card = VisibleCardOf(tool)) != nullptr,
                                     "the card's plot shown for the last frame, which ran the tool", 20000));
                continue;
            }
            QVERIFY(QXK_WAIT_FOR(CardOf(tool) != nullptr && CardOf(tool)->isVisible()
                                     && CardOf(tool)->ResultText() == QLatin1String("--")
                                     && CardOf(tool)->Histogram()->isHidden(),
                                 "the card emptied by the last frame, which did not run the tool", 20000));
            QVERIFY2(frames < 20, "20 frames in a row did not run the tool");
            QTest::mouseClick(run->RunOnceButton(), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(m_camera->GetLastFrameResult().nTotalNum > last.nTotalNum, "a frame of Run Once", 20000));
        }
        if (when == QLatin1String("none")) {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            const int to = Drag(card);
            QStringList writes;
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
                if (r.operation == QLatin1String("SetFloatValue"))
                    writes.append(r.arguments);
            QCOMPARE(writes, QStringList{QStringLiteral("IntensitymeasureMeasureLimitHigh,%1").arg(to)});
            QCOMPARE(qRound(card->FloatLimitHigh()), to);
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SwitchByInputs([&] {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            if (card != nullptr)
                Drag(card);
            calls = Calls();
        }, 0x2, QStringLiteral("Count_Parts"), true));
        QVERIFY2(!calls.contains(QStringLiteral("SetIntValue")) && !calls.contains(QStringLiteral("SetFloatValue")),
                 qPrintable(calls.join(' ')));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().size() == 1 && Boxes().first().contains(kHeldBack), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // Bottle_Cap's blob 10 in its editor, Draw pressed: a region drawn on the image view once the
    // camera switched to Count_Parts (which has a tool 10 of its own), before the window heard of
    // it, writes nothing, and the user is told the gate's reason. With nothing switched the
    // camera takes the region.
    void regionDrawnBeforeTheSwitchIsShown_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("drawn before the switch is shown") << true;
        QTest::newRow("nothing switched") << false;
    }
    void regionDrawnBeforeTheSwitchIsShown()
    {
        QFETCH(bool, switched);
        QVERIFY(Open());
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        ToolBasicItem* card = nullptr;
        for (ToolBasicItem* c : wizard->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (c->GetToolID() == 10)
                card = c;
        QVERIFY(card != nullptr);
        QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(QXK_WAIT_FOR(ToolEditor() != nullptr, "the blob's editor open", 30000));
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        QVERIFY(QXK_WAIT_FOR(!view->CurrentImage().isNull(), "a picture on the image view", 30000));
        QWidget* page = YdUtilInteface::GetToolBoxInterface()->GetCurrentParamHandle();
        QWidget* row = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_BlobRoi")) : nullptr;
        QVERIFY(row != nullptr);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnDraw")), Qt::LeftButton);
        QStringList calls;
        TVNCustomTest::ClearMessages();
        const auto Draw = [&] {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            ImageViewMouse::Drag(view->GetRenderWidget(), {0.2, 0.3}, {0.5, 0.7});
            calls = Calls();
        };
        if (!switched) {
            Draw();
            QVERIFY2(calls.contains(QStringLiteral("SetStringValue")), qPrintable(calls.join(' ')));
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SwitchByInputs(Draw, 0x2, QStringLiteral("Count_Parts"), true));
        QVERIFY2(!calls.contains(QStringLiteral("SetStringValue")), qPrintable(calls.join(' ')));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().size() == 1 && Boxes().first().contains(kHeldBack), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // The edit page's rename field with a name typed: the switch ends the typing, which renames
    // nothing (the main window itself stays); the user gets the gate's box alone, at each switch
    // (the main window follows what is loaded: a later refusal is told again).
    void renameTypedWhenTheCameraSwitched()
    {
        QVERIFY(Open());
        const QList<QPair<quint32, QString>> switches{{0x2, QStringLiteral("Count_Parts")},
                                                      {0x1, QStringLiteral("Bottle_Cap")}};
        for (const auto& to : switches) {
            m_window->TurnToSchemeEditWidget(false);
            QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("RenameScheme")), Qt::LeftButton);
            YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
            QVERIFY(editor->isVisible());
            QTest::keyClicks(editor, QStringLiteral("Never_Confirmed"));
            TVNCustomTest::ClearMessages();
            QVERIFY(SwitchByInputs([editor] { Leave(editor); }, to.first, to.second));
            QCoreApplication::processEvents();
            QVERIFY2(!Calls().contains(QStringLiteral("RenameScheme")), "RenameScheme reached the camera");
            QCOMPARE(StoredSchemes(), (QStringList{"Bottle_Cap", "Count_Parts", "Label_Check"}));
            QVERIFY2(QXK_WAIT_FOR(Warnings().size() == 1, "the user told why nothing was renamed", 30000),
                     qPrintable(to.second + QLatin1Char('\n') + Warnings().join(QLatin1Char('\n'))));
            QVERIFY(Warnings().first().startsWith(kHeldBack));
            // one box: "Renaming project failed." would say nothing the gate's box did not
            QCoreApplication::processEvents();
            QVERIFY2(Boxes().size() == 1, qPrintable(to.second + QLatin1Char('\n') + Boxes().join(QLatin1Char('\n'))));
        }
    }

    // Work a click in the main window starts, run after the camera switched: a delayed call, a
    // worker thread, a handler waiting in a nested loop while the user clicks elsewhere in the
    // window, a menu of the window left open across the switch. Each was made for Bottle_Cap and
    // writes nothing into Count_Parts.
    void workStartedBeforeTheSwitch_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("delayed call") << "delayed call";
        QTest::newRow("worker thread") << "worker thread";
        QTest::newRow("nested loop, a click elsewhere") << "nested loop";
        QTest::newRow("menu left open") << "menu";
    }
    void workStartedBeforeTheSwitch()
    {
        QFETCH(QString, work);
        QVERIFY(Open());
        IYdDeviceControl* camera = m_camera;
        const auto Write = [camera] { return camera->SetNGOutputConfig(true, QStringLiteral("NG!")); };
        auto* start = new QPushButton(QStringLiteral("Start"), m_window);
        auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), m_window);
        start->setGeometry(600, 300, 80, 30);
        elsewhere->setGeometry(700, 300, 80, 30);
        start->show();
        elsewhere->show();
        std::function<void()> later;
        std::unique_ptr<QThread> worker;
        std::atomic<bool> written{false};
        std::atomic<bool> ran{false};
        QPointer<QMenu> menu;
        if (work == QLatin1String("delayed call")) {
            connect(start, &QPushButton::clicked, this, [&] {
                later = YdWriteTicket::Carried([&] {
                    written = Write();
                    ran = true;
                });
            });
        } else if (work == QLatin1String("worker thread")) {
            connect(start, &QPushButton::clicked, this, [&] {
                worker.reset(QThread::create([&] {
                    written = Write();
                    ran = true;
                }));
                YdWriteTicket::CarryInto(worker.get());
            });
        } else if (work == QLatin1String("nested loop")) {
            connect(start, &QPushButton::clicked, this, [&] {
                // the handler waits (a question, a worker) while the camera switches and the
                // user clicks elsewhere in the window
                if (SwitchByInputs()) {
                    QTest::mouseClick(elsewhere, Qt::LeftButton);
                    written = Write();
                    ran = true;
                }
            });
        } else {
            menu = new QMenu(m_window);
            QAction* action = menu->addAction(QStringLiteral("Prompt NG"));
            connect(action, &QAction::triggered, this, [&] {
                written = Write();
                ran = true;
            });
            menu->popup(m_window->mapToGlobal(QPoint(600, 300)));
            QVERIFY(QXK_WAIT_FOR(menu->isVisible(), "the menu open", 30000));
        }
        if (work != QLatin1String("menu"))
            QTest::mouseClick(start, Qt::LeftButton);
        if (work != QLatin1String("nested loop"))
            QVERIFY(SwitchByInputs());
        YdSimWorld::Instance().ClearCallLog(kSerial);
        if (work == QLatin1String("delayed call")) {
            QVERIFY(later);
            QTimer::singleShot(0, m_window, later);
        } else if (work == QLatin1String("worker thread")) {
            QVERIFY(worker != nullptr);
            worker->start();
        } else if (work == QLatin1String("menu") && menu != nullptr && menu->isVisible()) {
            QAction* action = menu->actions().first();
            QTest::mouseClick(menu.data(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
        if (work != QLatin1String("menu") || ran)
            QVERIFY(QXK_WAIT_FOR(ran.load(), "the work done", 30000));
        if (worker != nullptr)
            QVERIFY(worker->wait(30000));
        QVERIFY2(!written.load() && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                 "SetNGOutputConfig reached Count_Parts");
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        delete menu.data();
        delete start;
        delete elsewhere;
    }

    // IO Settings' Project Switch sync time (the camera's, not the project's) typed and never
    // confirmed: the switch takes the keyboard and closes the window, a Return reaches the closed
    // window. The value the user never confirmed is not written.
    void cameraValueTypedWhenTheCameraSwitched()
    {
        QVERIFY(Open());
        IntValueInfo before;
        QVERIFY(m_camera->GetIntValue("LineBackTime", &before, true));
        QStringList syncWrites;
        bool answered = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* io = qobject_cast<IOSettings*>(dialog);
            if (io == nullptr || !IoSettingsCalls::Ended(io))
                return 0;
            QListWidget* list = io->PageList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(io->PageItem(IOSettings::PageProjectSwitch)).center());
            IoSettingsCalls::Ended(io);
            QSpinBox* spin = io->SyncTimeControl()->spinBox();
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(before.nCurValue == 300 ? 400 : 300));
            const bool switched = SwitchByInputs([spin] { Leave(spin); });
            QTest::keyClick(spin, Qt::Key_Return);
            QCoreApplication::processEvents();
            // a write, had it gone, has reached the camera
            IoSettingsCalls::Ended(io);
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
                if (r.operation == QLatin1String("SetIntValue") && r.arguments.contains(QLatin1String("LineBackTime")))
                    syncWrites.append(r.arguments);
            answered = switched;
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        QVERIFY(answered);
        QVERIFY2(syncWrites.isEmpty(), qPrintable(syncWrites.join(QLatin1Char(' '))));
        IntValueInfo after;
        QVERIFY(m_camera->GetIntValue("LineBackTime", &after, true));
        QCOMPARE(after.nCurValue, before.nCurValue);
    }

    // The camera has announced a switch by its inputs and the main window has not shown it yet:
    // the user still sees Bottle_Cap, and a click in the window writes nothing.
    void clickBeforeTheSwitchIsShown()
    {
        QVERIFY(Open());
        auto* button = new QPushButton(QStringLiteral("Prompt NG"), m_window);
        std::unique_ptr<QPushButton> owned(button);
        button->setGeometry(600, 300, 80, 30);
        button->show();
        IYdDeviceControl* camera = m_camera;
        bool clicked = false;
        bool written = false;
        connect(button, &QPushButton::clicked, this, [&] {
            clicked = true;
            written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
        });
        const bool switched = SwitchByInputs([&] {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QVERIFY(switched);
        QVERIFY(clicked);
        QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                 "SetNGOutputConfig reached the camera before the window showed its switch");
    }

    // The main window's own handling of a login, run from an event of a window opened before
    // the camera was logged out and in again (the login window does both in one opening): its
    // writes (Communication's protocol states, read and written back) are for the new login.
    // Nothing is held back and no box says so.
    void loginHandledFromAWindowOfTheOldLogin()
    {
        QVERIFY(Open());
        QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
        QVERIFY(m_camera->SetSchemeModified(false));
        auto* dialog = new QDialog(m_window);
        std::unique_ptr<QDialog> owned(dialog);
        auto* logIn = new QPushButton(QStringLiteral("Log In"), dialog);
        connect(logIn, &QPushButton::clicked, this, [this] { m_window->OnSigLogin(1); });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(m_camera->Logout());
        QVERIFY(SimCameras::Login(1, "Admin"));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(logIn, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY2(Calls().contains(QStringLiteral("SetCommProtocolEnable")), qPrintable(Calls().join(QLatin1Char(' '))));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // One event of a window of Bottle_Cap, after the camera loaded it again: a write of the camera as a
    // whole goes through, a write of the scheme is held back, the handler says its write failed,
    // then says something else failed. The gate's box says what was written and what was not; it
    // silences the handler's box for the held-back write only.
    void boxesOfAnEventWithAHeldBackWrite()
    {
        QVERIFY(Open());
        auto* dialog = new QDialog(m_window);
        std::unique_ptr<QDialog> owned(dialog);
        auto* apply = new QPushButton(QStringLiteral("Apply"), dialog);
        IYdDeviceControl* camera = m_camera;
        connect(apply, &QPushButton::clicked, dialog, [camera, dialog] {
            camera->SetIntValue("LineBackTime", 20);
            if (!camera->SetNGOutputConfig(true, QStringLiteral("NG!")))
                TVNCustomMessageBox::warning(dialog, QStringLiteral("Saving the failure prompt failed."));
            TVNCustomMessageBox::warning(dialog, QStringLiteral("The printer is not ready."));
        });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        // the camera loads its project again; the user clicks before the window is closed for it
        const QString key = m_camera->GetDeviceKey();
        const quint64 loads = YdAnswerTarget::CountsOf(key).load;
        YdAnswerTarget::NoteSchemeLoad(key);
        Refusals().clear();
        QTest::mouseClick(apply, Qt::LeftButton);
        // the held-back write is told to the program's own checks with the counts the window took
        QCOMPARE(Refusals(), QStringList{QStringLiteral("%1 load %2").arg(key).arg(loads)});
        QVERIFY(QXK_WAIT_FOR(Warnings().size() >= 2, "the boxes of the click", 30000));
        QCoreApplication::processEvents();
        QVERIFY(Calls().contains(QStringLiteral("SetIntValue")));
        QVERIFY(!Calls().contains(QStringLiteral("SetNGOutputConfig")));
        const QStringList boxes = Warnings();
        QVERIFY2(boxes.size() == 2, qPrintable(boxes.join(QLatin1Char('\n'))));
        QVERIFY2(boxes.contains(QStringLiteral("The printer is not ready.")), qPrintable(boxes.join(QLatin1Char('\n'))));
        QVERIFY2(boxes.filter(QStringLiteral("Only part of this change was written to the camera")).size() == 1,
                 qPrintable(boxes.join(QLatin1Char('\n'))));
    }

    // A second logged-in camera no window listens to switches by its inputs: the switch is
    // counted, so what was made for its old scheme writes nothing.
    void switchOfACameraNoWindowListensTo()
    {
        QVERIFY(Open());
        QVERIFY(SimCameras::Login(2, "Admin"));
        IYdDeviceControl* other = YdControlManager::Instance()->GetDevice(2);
        QVERIFY(other != nullptr && !SimCameras::ClientListens(2));
        const QString serial = QStringLiteral("SIM0000002");
        QString target;
        for (const QString& name : StoredSchemes(serial))
            if (target.isEmpty() && name != LoadedScheme(serial))
                target = name;
        QVERIFY(!target.isEmpty());
        QVERIFY(other->SetSwitchConfig(QStringLiteral(R"({"data":[{"Name":"%1","SwitchLineCfg":"*10"}]})").arg(target)));
        const QString key = other->GetDeviceKey();
        const auto ticket = std::make_shared<YdWriteTicket>(nullptr, key);
        const quint64 loads = YdAnswerTarget::CountsOf(key).load;
        YdSimWorld::Instance().SetInputLevels(serial, 0x2);
        QVERIFY(QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "camera 2's switch by its inputs counted", 30000));
        YdSimWorld::Instance().ClearCallLog(serial);
        {
            const YdWriteTicket::Carry carried(ticket);
            QVERIFY(!other->SetNGOutputConfig(true, QStringLiteral("NG!")));
        }
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(serial))
            QVERIFY2(r.operation != QLatin1String("SetNGOutputConfig"), "SetNGOutputConfig reached camera 2");
        QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written", 30000));
    }

};

QXK_CLIENT_TEST_MAIN(tst_WritesAfterSwitch)
#include "tst_writesafterswitch.moc"
