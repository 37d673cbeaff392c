// The Output step against the simulated cameras: loading writes nothing, each enable reaches its
// module (a refused one shows NG on the chip), the logic type and scheduled output, chips that
// take a verdict only from a test run in the module's editor, and the editor frame laid over the
// wizard with its test run.

#include <QtTest>

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QSpinBox>

#include "ActionData.h"
#include "CrossContrast.h"
#include "CustomLogicSettingWidget.h"
#include "IYdDeviceControl.h"
#include "OutputBaseWidget.h"
#include "OutputEditTool.h"
#include "OutputInfoWidget.h"
#include "OutputMainWidget.h"
#include "OutputTestSupport.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "YdControlManager.h"
#include "YdResultTypes.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace {

// One module result inside a scheme result named "s". The status and OK fields are passed as
// given, so tests can broadcast any combination of them as a scheme result.
SOLUTION_RESULT Result(const QString& module, int status, int ok)
{
    MODULE_RESULT m;
    m.strModuleName = module;
    m.nSingleStatus = status;
    m.nModuleResult = ok;
    SOLUTION_RESULT r;
    r.strSchemeName = QStringLiteral("s");
    r.vecModuleResults << m;
    return r;
}

} // namespace

// Each test builds a fresh camera, clears its call log and hands a new OutputMainWidget to a new
// OutputHost. Construction happens after the clear, so the page's own opening writes appear in the
// log. Cleanup only drops the page pointer and resets the current module before FinishOutputTest.
class TestOutputMainWidget : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;
    std::unique_ptr<OutputHost> host;
    OutputMainWidget* page = nullptr;

    // In the client's look, the button that opens an output editor (0 tool results, 1 save
    // image, 2 custom logic), its editor switched on.
    TVNCustomPushButton* EditorButton(int editor)
    {
        // The client's style sheet is added before the parameters load, so the page and its
        // editors take that look.
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        page->LoadOutputParams();
        if (editor == 2) {
            TVNCustomComboBox* combo = page->LogicCombo();
            // Logic type data 3 is the one whose edit button is shown.
            combo->setCurrentIndex(combo->findData(3));
            return page->LogicEdit();
        }
        TVNCustomCheckBox* check = editor == 0 ? page->ToolResultsCheck() : page->SaveImageCheck();
        // Clicked only when unchecked, so this helper never switches an enabled editor off.
        if (!check->isChecked())
            check->click();
        return editor == 0 ? page->ToolResultsEdit() : page->SaveImageEdit();
    }

    QString Serial() const { return SchemeSimFixture::Serial(1); }
    // Set calls other than SetCurrentModule, each as "operation arguments", for example
    // "SetModuleBoolParam iomodule,iomodule_enable".
    QStringList Writes() const
    {
        QStringList out;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial()))
            if (r.operation.startsWith(QLatin1String("Set")) && r.operation != QLatin1String("SetCurrentModule"))
                out << r.operation + QLatin1Char(' ') + r.arguments;
        return out;
    }
    // Gives false both when the read fails and when the value is off.
    bool Enabled(const QString& module, const QString& key) const
    {
        bool on = false;
        return camera->GetModuleBoolParam(module, key, &on) && on;
    }
    // The address of this function's own copy of the result is broadcast.
    void Broadcast(int id, SOLUTION_RESULT result) { YdListenManager::Instance()->Broadcast(id, &result); }

private slots:
    void initTestCase()
    {
        if (!PrepareOutputCase())
            QSKIP("the device-control plug-in is not built");
    }
    void init()
    {
        camera = SchemeSimFixture::FreshCamera();
        QVERIFY(camera != nullptr);
        YdSimWorld::Instance().ClearCallLog(Serial());
        host.reset(new OutputHost);
        page = new OutputMainWidget;
        host->Page(page);
    }
    void cleanup()
    {
        // LoadOutputParams sets the current module ID, so it is put back to -1 for the next test.
        page = nullptr;
        YdUtilInteface::SetCurrentModuleID(-1);
        FinishOutputTest(host);
    }

    void openingSwitchesIoOnAndLoadingWritesNothing()
    {
        // The page's construction wrote the IO enable before the log was read.
        QCOMPARE(Writes().value(0), QStringLiteral("SetModuleBoolParam iomodule,iomodule_enable"));
        QVERIFY(Enabled(QStringLiteral("iomodule"), QStringLiteral("iomodule_enable")));
        // The scheme is marked unmodified and the log cleared, so loading can be shown to write
        // nothing and to leave the scheme unmodified.
        QVERIFY(camera->SetSchemeModified(false));
        YdSimWorld::Instance().ClearCallLog(Serial());
        BusRecorder bus;
        page->LoadOutputParams();
        QCOMPARE(Writes(), QStringList());
        QVERIFY(!camera->IsSchemeModified());
        QVERIFY(bus.messages.contains(QStringLiteral("29:true")));
        const int model = camera->GetDeviceModelType();
        // Worked example: device model types 1 to 3 select module 4, and any other type selects
        // module 5.
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), model >= 1 && model <= 3 ? 4 : 5);
        EnumValueInfo logic;
        QVERIFY(camera->GetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), &logic));
        QCOMPARE(page->LogicCombo()->currentData().toInt(), int(logic.nCurValue));
        QCOMPARE(page->LogicCombo()->count(), 4);
        QVERIFY(!page->IOChip()->isHidden());
        QVERIFY(!page->IOEdit()->isHidden());
        QVERIFY(page->DelayControl()->spinBox()->toolTip().startsWith(QLatin1String("Min:")));
    }

    void enablesPerModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("key");
        QTest::newRow("save image") << "saveimage" << "saveimage_enable";
        QTest::newRow("tool results") << "format" << "FormatEnable";
    }
    void enablesPerModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, key);
        page->LoadOutputParams();
        const bool isFormat = module == QLatin1String("format");
        TVNCustomCheckBox* check = isFormat ? page->ToolResultsCheck() : page->SaveImageCheck();
        OutputInfoWidget* chip = isFormat ? page->ToolResultsChip() : page->SaveImageChip();
        TVNCustomPushButton* edit = isFormat ? page->ToolResultsEdit() : page->SaveImageEdit();
        const bool before = Enabled(module, key);
        QCOMPARE(check->isChecked(), before);

        YdSimWorld::Instance().ClearCallLog(Serial());
        // Worked example starting from off: the click writes on, which shows the chip and the edit
        // button; the refused click below leaves the box unchecked while the camera stays on.
        check->click();
        QCOMPARE(Enabled(module, key), !before);
        QCOMPARE(Writes().value(0), QStringLiteral("SetModuleBoolParam %1,%2").arg(module, key));
        QCOMPARE(chip->isHidden(), before);
        QCOMPARE(edit->isHidden(), before);
        QVERIFY(chip->Text() == QLatin1String("Finished") || chip->Text() == QLatin1String("Unfinished"));
        // The chip's state is recorded before the refusal, to compare it after retranslation.
        const int stored = chip->State();

        // refused: the chip says NG, the box keeps the user's choice, the camera keeps its value
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetModuleBoolParam"), 0x80000004, QStringLiteral("refused"));
        check->click();
        QCOMPARE(check->isChecked(), before);
        QCOMPARE(Enabled(module, key), !before);
        QCOMPARE(chip->Text(), QStringLiteral("NG"));
        // Retranslating the page does not bring the chip back to its state from before the
        // refusal; it keeps the state recorded above.
        page->RetranslateUi();
        QCOMPARE(chip->State(), stored);
    }

    void logicType()
    {
        page->LoadOutputParams();
        TVNCustomComboBox* combo = page->LogicCombo();
        // Choosing data 3 writes LogicType 3 at once, shows the logic chip and edit button, and
        // marks the scheme modified.
        combo->setCurrentIndex(combo->findData(3));
        EnumValueInfo logic;
        QVERIFY(camera->GetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), &logic));
        QCOMPARE(logic.nCurValue, 3u);
        QVERIFY(!page->LogicChip()->isHidden());
        QVERIFY(!page->LogicEdit()->isHidden());
        QVERIFY(camera->IsSchemeModified());

        // refused: "Alarm", and the combo goes back to the camera's value
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetLogicParam"), 0x80000004, QStringLiteral("refused"));
        // The refused write shows an Alarm box, and the combo is read back from the camera, which
        // still holds 3.
        combo->setCurrentIndex(combo->findData(1));
        QCOMPARE(TVNCustomTest::Messages().value(0).title, QStringLiteral("Alarm"));
        QCOMPARE(TVNCustomTest::Messages().value(0).text, QStringLiteral("Set Logic Type failed"));
        QCOMPARE(combo->currentData().toInt(), 3);
        QVERIFY(!page->LogicEdit()->isHidden());

        // refused and unreadable: the combo stays on the choice, the chip follows it
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetLogicParam"), 0x80000004, QStringLiteral("refused"));
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("GetLogicParam"), 0x80000004, QStringLiteral("refused"));
        // With the read back also failing, the camera's value is unknown, so the combo keeps 2,
        // and for 2 the chip and edit button are hidden.
        combo->setCurrentIndex(combo->findData(2));
        QCOMPARE(combo->currentData().toInt(), 2);
        QVERIFY(page->LogicChip()->isHidden());
        QVERIFY(page->LogicEdit()->isHidden());
    }

    // The camera goes (its object with it) while the refusal is up: nothing more is asked of the
    // object that is gone (the simulated cameras log a call on it; the sanitizer build of a
    // plug-in that frees its objects would see a use after free).
    void logicTypeRefusedWhileTheCameraGoes()
    {
        page->LoadOutputParams();
        TVNCustomComboBox* combo = page->LogicCombo();
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetLogicParam"), 0x80000004, QStringLiteral("refused"));
        bool asked = false;
        // The responder runs when the refusal box is shown: it logs out every camera and clears
        // the log, so any call logged afterwards came after the camera was gone.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            asked = true;
            SchemeSimFixture::LogoutAll();
            YdSimWorld::Instance().ClearCallLog(Serial());
            return 1;
        });
        // A value different from the current one is chosen (2 when it is 1, else 1), so the change
        // reaches the camera and is refused.
        combo->setCurrentIndex(combo->findData(combo->currentData().toInt() == 1 ? 2 : 1));
        QVERIFY2(asked, "the refusal was said");
        QVERIFY(YdControlManager::Instance()->GetDevice(-1) == nullptr);
        QStringList asksAfter;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial()))
            asksAfter << r.operation;
        QCOMPARE(asksAfter, QStringList());
    }

    void logicEntryTexts_data()
    {
        // Each name list holds the English text first and the Chinese second.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << QStringList{"All OK", "CN"} << false << "All OK";
        QTest::newRow("chinese") << QStringList{"All OK", "CN"} << true << "CN";
        // With only one name, the Chinese look still falls back to that name.
        QTest::newRow("chinese, one name") << QStringList{"All OK"} << true << "All OK";
        // An empty list or no map entry falls back to the entry's display name.
        QTest::newRow("empty list") << QStringList{} << false << "Display";
        QTest::newRow("no entry") << QStringList{"-"} << false << "Display";
    }
    void logicEntryTexts()
    {
        QFETCH(QStringList, names);
        std::unique_ptr<EnumEntryList> entries(new EnumEntryList);
        // Zeroing leaves every unused entry with empty strings before the single entry is filled
        // in.
        std::memset(entries.get(), 0, sizeof(EnumEntryList));
        entries->nCount = 1;
        qstrcpy(entries->szSymbolic[0], "AllToolsOK");
        qstrcpy(entries->szDisplayName[0], "Display");
        QMap<QString, QStringList> map;
        if (names != QStringList{"-"})
            map.insert(QStringLiteral("AllToolsOK"), names);
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        QCOMPARE(OutputMainWidget::LogicEntryText(map, *entries, 0, chinese), text);
        // With the display name emptied and no map entry, the symbolic name is shown.
        entries->szDisplayName[0][0] = '\0';
        QCOMPARE(OutputMainWidget::LogicEntryText({}, *entries, 0, false), QStringLiteral("AllToolsOK"));
    }

    void scheduledOutput()
    {
        page->LoadOutputParams();
        // The delay control is disabled until scheduled output is switched on.
        QVERIFY(!page->DelayControl()->isEnabled());
        page->ScheduledCheck()->click();
        bool on = false;
        QVERIFY(camera->GetBoolValue("OtScheduledTransEnable", &on, true));
        QVERIFY(on);
        QVERIFY(page->DelayControl()->isEnabled());
        page->DelayControl()->setValue(250);
        // The time is written on the release signal, emitted here by hand after setValue, and read
        // back as 250.
        emit page->DelayControl()->sigReleaseValueChanged(250);
        IntValueInfo time;
        QVERIFY(camera->GetIntValue("OtScheduledTransTime", &time, true));
        QCOMPARE(time.nCurValue, qint64(250));
    }

    // Runs the user did not start as a test in the module's editor (the editing page's base-image
    // runs carry every module) leave the chips on their configuration state.
    void runResultsWithoutTestRunLeaveChips_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("ok");
        QTest::newRow("format OK") << "format" << 1 << 1;
        QTest::newRow("format NG") << "format" << 1 << 0;
        QTest::newRow("format not run") << "format" << 2 << 1;
        QTest::newRow("logic NG") << "logic" << 1 << 0;
        QTest::newRow("saveimage OK") << "saveimage" << 0 << 1;
        QTest::newRow("io NG") << "iomodule" << 1 << 0;
        QTest::newRow("io not run") << "iomodule" << 2 << 1;
    }
    void runResultsWithoutTestRunLeaveChips()
    {
        QFETCH(QString, module);
        QFETCH(int, status);
        QFETCH(int, ok);
        page->LoadOutputParams();
        // The module name picks its chip, and any other name falls through to the tool-results
        // chip.
        OutputInfoWidget* chip = module == QLatin1String("logic")       ? page->LogicChip()
                                 : module == QLatin1String("saveimage") ? page->SaveImageChip()
                                 : module == QLatin1String("iomodule")  ? page->IOChip()
                                                                        : page->ToolResultsChip();
        const QString before = chip->Text();
        // No test run was started in an editor, so the broadcast result leaves the chip's text
        // unchanged in every row.
        Broadcast(YD_MSG_SCHEME_RESULT, Result(module, status, ok));
        QCOMPARE(chip->Text(), before);
    }

    void saveImageHiddenForSomeModels()
    {
        page->LoadOutputParams();
        // The model type is changed and a login broadcast with index 1 follows; the save-image
        // container is hidden for type 2 and shown again for type 1.
        YdUtilInteface::SetCurrentDeviceModelType(2);
        int index = 1;
        YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
        QVERIFY(page->SaveImageContainer()->isHidden());
        YdUtilInteface::SetCurrentDeviceModelType(1);
        YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN, &index);
        QVERIFY(!page->SaveImageContainer()->isHidden());
    }

    void ioEditAsksForTheIoDialog()
    {
        // The IO edit button asks once for the IO settings dialog, with argument 2.
        QSignalSpy spy(page, &OutputMainWidget::SigShowIOSettingsWidget);
        page->IOEdit()->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
    }

    // The format editor opened from the page lies exactly over the wizard, follows its size, and
    // a passing test run inside it shows OK on the page's chip afterwards.
    void editorOverTheWizard()
    {
        page->LoadOutputParams();
        if (page->ToolResultsCheck()->isChecked() == false)
            page->ToolResultsCheck()->click();
        QRect geometry, resized;
        QString cancelText;
        bool okShown = false;
        QStringList bus;
        // Any early return leaves geometry or resized invalid, so the checks after the click fail
        // where the answer stopped.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputEditTool*>(w);
            if (editor == nullptr)
                return 0;
            QWidget* wizard = host->wizard;
            geometry = editor->geometry();
            // The editor's rectangle must equal the wizard's, mapped into the host window's
            // coordinates.
            if (geometry != QRect(host->window.mapFromGlobal(wizard->mapToGlobal(QPoint())), wizard->size()))
                return 0;
            // The window is resized and events are processed, so the editor must have followed the
            // wizard's new size.
            host->window.resize(1300, 820);
            QCoreApplication::processEvents();
            resized = editor->geometry();
            if (resized.size() != wizard->size())
                return 0;
            okShown = !editor->OkButton()->isHidden();
            cancelText = editor->CloseButton()->text();
            BusRecorder recorder;
            // The first click starts the run and the button reads "Stop Run". Two format results
            // follow in one broadcast, NG then OK, and the status shows the last. The second click
            // stops the run.
            editor->TestRunButton()->click();
            bus << editor->TestRunButton()->text();
            SOLUTION_RESULT r = Result(QStringLiteral("format"), 1, 0);
            // Appends the module result of a second Result call, so the scheme result carries two
            // format results.
            r.vecModuleResults << Result(QStringLiteral("format"), 1, 1).vecModuleResults;
            YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_RESULT, &r);
            bus << editor->StatusLabel()->text();
            editor->TestRunButton()->click();
            bus << editor->TestRunButton()->text();
            bus << recorder.messages;
            editor->CloseButton()->click();
            return 0;
        });
        page->ToolResultsEdit()->click();
        QVERIFY(geometry.isValid());
        QVERIFY(resized.isValid());
        QVERIFY(okShown);
        QCOMPARE(cancelText, QStringLiteral("Cancel"));
        QCOMPARE(bus.mid(0, 1), QStringList{QStringLiteral("Stop Run")});
        QCOMPARE(bus.value(1), QStringLiteral("Normal")); // the last of two results stays
        QCOMPARE(bus.value(2), QStringLiteral("Test Run"));
        QVERIFY(bus.contains(QString::number(YD_MSG_REQ_RUN_CURRENT_MODULE)));
        QCOMPARE(bus.mid(bus.indexOf(QString::number(YD_MSG_REQ_RUN_CURRENT_MODULE)) + 1).filter(QStringLiteral("29")).value(0),
                 QStringLiteral("29")); // stop: base-image run without parameter
        // The passing test run reaches the page's chip after the editor closes.
        QCOMPARE(page->ToolResultsChip()->Text(), QStringLiteral("OK"));
    }

    // Results of runs the editor did not start (the page's base-image runs) neither mark the
    // editor abnormal nor reach the chip after Cancel: the chip keeps the finished state.
    void editorStatusOnlyFromItsTestRun()
    {
        page->LoadOutputParams();
        if (!page->ToolResultsCheck()->isChecked())
            page->ToolResultsCheck()->click();
        QString status = QStringLiteral("not opened");
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputEditTool*>(w);
            if (editor == nullptr)
                return 0;
            // A result broadcast while the editor is open but not test-running leaves its status
            // label empty.
            Broadcast(YD_MSG_SCHEME_RESULT, Result(QStringLiteral("format"), 1, 0));
            status = editor->StatusLabel()->text();
            editor->CloseButton()->click();
            return 0;
        });
        page->ToolResultsEdit()->click();
        QCOMPARE(status, QString());
        bool finished = false;
        QVERIFY(camera->IsModuleFinished(QStringLiteral("format"), &finished));
        // The chip shows the camera's finished state, not the broadcast NG.
        QCOMPARE(page->ToolResultsChip()->Text(), finished ? QStringLiteral("Finished") : QStringLiteral("Unfinished"));
    }

    // In the client's look the "Edit" buttons carry white text on a dark button, and the logic
    // list opens with light text on a dark list, as the page around them.
    void editButtonsAndLogicListOnTheDarkPage()
    {
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        page->LoadOutputParams();
        if (!page->ToolResultsCheck()->isChecked())
            page->ToolResultsCheck()->click();
        TVNCustomPushButton* edit = page->ToolResultsEdit();
        // QTRY_VERIFY waits until the page has laid out and shown the button.
        QTRY_VERIFY(edit->isVisible());
        // ensurePolished applies the style sheet before the palette and the grab are read.
        edit->ensurePolished();
        QCOMPARE(edit->palette().color(QPalette::ButtonText), QColor(Qt::white));
        const QImage face = edit->grab().toImage();
        // A pixel near the top of the middle column must be dark, which shows the button's face
        // rather than a pale box behind it.
        QVERIFY2(qGray(face.pixel(face.width() / 2, 2)) < 128,
                 qPrintable(QColor(face.pixel(face.width() / 2, 2)).name()));

        QComboBox* combo = page->LogicCombo();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The popup list opens asynchronously, so visibility is waited for before its palette is
        // read.
        QTRY_VERIFY(list->isVisible());
        const QPalette colours = list->palette();
        QVERIFY2(colours.color(QPalette::Base).lightness() < 100, qPrintable(colours.color(QPalette::Base).name()));
        QVERIFY2(colours.color(QPalette::Text).lightness() > 150, qPrintable(colours.color(QPalette::Text).name()));
        combo->hidePopup();
    }

    void editorCrossReadsAsEnabled_data()
    {
        QTest::addColumn<int>("editor");
        QTest::newRow("tool results") << 0;
        QTest::newRow("save image") << 1;
        QTest::newRow("custom logic") << 2;
    }
    // In the client's look the × of an output editor stands out on the editor as a working
    // control does: the cross alone, without a pale box behind it.
    void editorCrossReadsAsEnabled()
    {
        QFETCH(int, editor);
        // EditorButton loads the page in the client's look and enables the chosen editor.
        TVNCustomPushButton* edit = EditorButton(editor);
        QTRY_VERIFY(edit->isVisible());
        // The text is replaced only when the exec answer sees an OutputBaseWidget, so the check
        // below fails when no editor opened or its window was never exposed.
        QString fault = QStringLiteral("no editor opened");
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* opened = qobject_cast<OutputBaseWidget*>(w);
            if (opened == nullptr)
                return 0;
            // CrossContrast::Fault returns an empty string when the cross passes.
            fault = QTest::qWaitForWindowExposed(opened->window()) ? CrossContrast::Fault(opened->CrossButton())
                                                                   : QStringLiteral("never shown");
            opened->CloseButton()->click();
            return 0;
        });
        edit->click();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void rowButtonsReadAsEnabled_data()
    {
        QTest::addColumn<int>("editor");
        QTest::newRow("tool results table") << 0;
        QTest::newRow("custom logic rows") << 2;
    }
    // The trash and pencil of a row in an editor's table or list stand out on the row as working
    // controls do: the picture alone, without a pale box behind it.
    void rowButtonsReadAsEnabled()
    {
        QFETCH(int, editor);
        TVNCustomPushButton* edit = EditorButton(editor);
        QTRY_VERIFY(edit->isVisible());
        QStringList faults{QStringLiteral("no editor opened")};
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* opened = qobject_cast<OutputBaseWidget*>(w);
            if (opened == nullptr)
                return 0;
            faults = QStringList{QStringLiteral("never shown")};
            if (QTest::qWaitForWindowExposed(opened->window())) {
                faults.clear();
                // The table editor gets a row from its first data parameter; the logic editor gets
                // one through its Add button, taking the "Count" menu answer.
                if (auto* table = qobject_cast<OutputEditTool*>(opened)) {
                    // The first parameter the data menu offers (its submenus are the menu's children).
                    for (QAction* leaf : table->DataMenu()->findChildren<QAction*>())
                        if (leaf->menu() == nullptr && leaf->data().canConvert<ACTION_DATA>()
                            && !qvariant_cast<ACTION_DATA>(leaf->data()).strType.isEmpty()) {
                            leaf->trigger();
                            break;
                        }
                } else {
                    TVNCustomTest::PushMenuAnswer(QStringLiteral("Count"));
                    QTest::mouseClick(static_cast<CustomLogicSettingWidget*>(opened)->AddButton(), Qt::LeftButton);
                }
                // The cursor is moved outside the window, so no button is checked in its hover
                // look.
                QCursor::setPos(opened->window()->mapToGlobal(QPoint(-50, -50)));
                QList<TVNCustomPushButton*> buttons;
                for (TVNCustomPushButton* b : opened->findChildren<TVNCustomPushButton*>())
                    if (b->isVisible() && (b->objectName() == QLatin1String("btnDeleteLogicData") || b->parentWidget()->inherits("BtnWidget")))
                        buttons << b;
                // An editor without any row buttons is reported as well, so an empty check cannot
                // pass.
                if (buttons.isEmpty())
                    faults << QStringLiteral("no row with its buttons");
                for (TVNCustomPushButton* b : buttons) {
                    const QString fault = CrossContrast::PictureFault(b);
                    if (!fault.isEmpty())
                        faults << fault;
                }
            }
            opened->CloseButton()->click();
            return 0;
        });
        edit->click();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void baseFrameForParameterModules()
    {
        OutputBaseWidget editor(page, QStringLiteral("saveimage"));
        // A content widget is taken once, and null is refused.
        QVERIFY(editor.SetContentWidget(new QWidget));
        QVERIFY(!editor.SetContentWidget(nullptr));
        QVERIFY(editor.OkButton()->isHidden());
        QCOMPARE(editor.CloseButton()->text(), QStringLiteral("Close"));
        // The frame is parented to the host window and takes the wizard as its host area; a
        // save-image editor has no OK, only Close.
        QCOMPARE(editor.parentWidget(), static_cast<QWidget*>(&host->window));
        QCOMPARE(editor.HostArea(), host->wizard);
        QCOMPARE(editor.StatusLabel()->text(), QString());
        editor.RetranslateUi();
        QCOMPARE(editor.StatusLabel()->text(), QString()); // an empty status stays empty
        // A failed test status shows "Abnormal" and sets module state 2.
        emit editor.SigTestStatus(false);
        QCOMPARE(editor.StatusLabel()->text(), QStringLiteral("Abnormal"));
        QCOMPARE(editor.GetModuleState(), 2);

        // leaving for the run page closes an open editor
        editor.show();
        // Entering the run page hides the open editor.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_PAGE_ENTERING);
        QVERIFY(editor.isHidden());

        // without two ancestors above its parent the editor stays bare
        QWidget lone;
        // Its parent here has no ancestors, so no buttons are made and no host area is found.
        OutputBaseWidget bare(&lone, QStringLiteral("format"));
        QVERIFY(bare.OkButton() == nullptr);
        QVERIFY(bare.HostArea() == nullptr);
    }
};

QTEST_MAIN(TestOutputMainWidget)
#include "tst_OutputMainWidget.moc"
