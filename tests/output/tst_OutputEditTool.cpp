// The format output editor and its dialogs against the simulated cameras: what the camera stores
// after OK equals the table, a failed read never lets an empty table over the camera's, refused
// writes keep the editor open; the array, output-value and failure-settings dialogs.

#include <QtTest>

#include <memory>

#include <QListWidget>
#include <QToolButton>
#include <functional>

#include "ActionData.h"
#include "AddArrayWidget.h"
#include "BtnWidget.h"
#include "CustomTableModel.h"
#include "CustomTableview.h"
#include "FormatDataEdit.h"
#include "FormatOutputRules.h"
#include "IYdDeviceControl.h"
#include "LateCamera.h"
#include "NGSettingDlg.h"
#include "OutputEditTool.h"
#include "OutputTestSupport.h"
#include "OutputValueEditDlg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomWidget.h"
#include "YdReadNotice.h"
#include "YdSimWorld.h"

namespace {

// Parameter actions of a module-parameter menu, depth first.
QList<QAction*> Leaves(const QMenu* menu)
{
    // Submenus are walked in place, so a submenu's parameters come before the actions that follow
    // it. An action counts only when its data converts to ACTION_DATA with a non-empty strType;
    // other actions, including submenu entries themselves, are left out.
    QList<QAction*> out;
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr)
            out << Leaves(a->menu());
        else if (a->data().canConvert<ACTION_DATA>() && !qvariant_cast<ACTION_DATA>(a->data()).strType.isEmpty())
            out << a;
    }
    return out;
}

// Substring match on strKeyPath that returns the first leaf in menu order, or nullptr when none
// matches. For example, "(%0d)" picks the first integer parameter whose width is still 0, so
// callers check the result before triggering it.
QAction* Leaf(const QMenu* menu, const QString& pathPart)
{
    for (QAction* a : Leaves(menu))
        if (qvariant_cast<ACTION_DATA>(a->data()).strKeyPath.contains(pathPart))
            return a;
    return nullptr;
}

// Joins each recorded message box as "title: text", so a whole list of boxes can be compared in
// one QCOMPARE, for example {"Prompt: Set output data failed!"}. An empty list means no box was
// shown since the last ClearMessages.
QStringList MessageTexts()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out << m.title + QStringLiteral(": ") + m.text;
    return out;
}

} // namespace

// Each test gets a fresh simulated camera in init, and a new OutputHost whose page parents every
// editor; cleanup hands the host to FinishOutputTest. The helpers read the camera through its own
// interface and the call log by serial, so the checks never depend on the editor's view of itself.
class TestOutputEditTool : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;
    // Replaced in every init, so no editor or page outlives its test.
    std::unique_ptr<OutputHost> host;

    // Camera 1's serial keys every call-log read, ClearCallLog and FailNext in these tests.
    QString Serial() const { return SchemeSimFixture::Serial(1); }
    // Reads the camera's table through IYdDeviceControl, independent of any editor, so after OK it
    // shows what was actually stored.
    FormatOutputData CameraTable() const
    {
        FormatOutputData d;
        camera->GetOutputEditConfig(&d);
        return d;
    }
    // Reads the editor's current table model, before anything is written, in the same
    // FormatOutputData shape as CameraTable, so the two can be compared through Dump.
    FormatOutputData TableOf(const OutputEditTool& editor) const
    {
        FormatOutputData d;
        editor.Table()->GetOutputData(d);
        return d;
    }
    // Only calls since the last ClearCallLog are listed, each as "arguments -> result", for
    // example "true,KEEP -> true". An empty list proves the operation was never sent.
    QStringList Calls(const QString& operation) const
    {
        QStringList out;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial()))
            if (r.operation == operation)
                out << r.arguments + QStringLiteral(" -> ") + r.result;
        return out;
    }
    // Constructing the editor is what reads the camera's table: a FailNext set before this call
    // makes TableLoaded false. The editor is shown so that mouse clicks and visibility checks work
    // on it.
    std::unique_ptr<OutputEditTool> Editor()
    {
        auto editor = std::make_unique<OutputEditTool>(host->Page());
        editor->show();
        return editor;
    }
    // A camera table with one parameter row, written before the editor opens.
    FormatOutputData StoredTable()
    {
        // Key 0 holds the single row, and its path and both display texts are the CR line break.
        // The same value serves as what is written and as what must still be there after a failed
        // read, a refused write or a cancel.
        FormatOutputData d;
        FormatDataItem item;
        item.path = item.displayText = item.displayTextEng = FormatOutputRules::LineBreakCr();
        d.dataItems.insert(0, item);
        return d;
    }

private slots:
    void initTestCase()
    {
        // Every test needs the device-control plug-in, so the whole case is skipped when
        // PrepareOutputCase cannot load it.
        if (!PrepareOutputCase())
            QSKIP("the device-control plug-in is not built");
    }
    void init()
    {
        // A fresh camera per test keeps stored tables, failure injections and call logs from
        // carrying over between tests.
        camera = SchemeSimFixture::FreshCamera();
        QVERIFY(camera != nullptr);
        host.reset(new OutputHost);
    }
    void cleanup()
    {
        FinishOutputTest(host);
    }

    // The table is built with one row of each kind: a count parameter, a CR LF line break, a
    // custom text, an array of two parameters and the status parameter. The test then checks that
    // OK stores exactly that table and that reopening the editor reads it back.
    void tableRoundTrip()
    {
        auto editor = Editor();
        QVERIFY(editor->TableLoaded());
        QAction* count = Leaf(editor->DataMenu(), QStringLiteral("(%0d)"));
        QAction* status = Leaf(editor->DataMenu(), QStringLiteral("SINGLE_param_status_string"));
        QVERIFY(count != nullptr && status != nullptr);

        BusRecorder bus;
        count->trigger();
        // Menu answers are queued before the action that shows the menu; here the add button's
        // menu takes the CR LF line break.
        TVNCustomTest::PushMenuAnswer(FormatOutputRules::LineBreakCrLf());
        QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
        TVNCustomTest::PushMenuAnswer(3); // Custom
        editor->onBtnDataClicked();
        // The queued exec answer runs in place of the array dialog's event loop: it takes the
        // first two parameters of the dialog's menu and presses OK, and returning 1 accepts the
        // dialog.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<AddArrayWidget*>(w);
            Leaves(dialog->DataMenu()).value(0)->trigger();
            Leaves(dialog->DataMenu()).value(1)->trigger();
            dialog->cOnOKClicked();
            return 1;
        });
        TVNCustomTest::PushMenuAnswer(2); // Array
        editor->onBtnDataClicked();
        status->trigger();

        CustomTableview* table = editor->Table();
        // Five rows in order: row 0 count, row 1 line break, row 2 custom, row 3 array, row 4
        // status.
        QCOMPARE(table->model()->rowCount(), 5);
        // The custom row's data column is a line-edit index widget, so typed text goes straight
        // into the row.
        auto* custom = qobject_cast<TVNCustomLineEdit*>(table->indexWidget(table->model()->index(2, CustomTableModel::ColumnData)));
        QVERIFY(custom != nullptr);
        QTest::keyClicks(custom, QStringLiteral("LOT-7"));
        // Row 0's width field starts at 0; selectAll makes the typed "4" replace it, which turns
        // "(%0d)" into "(%4d)" in the row's path.
        auto* width = qobject_cast<TVNCustomLineEdit*>(table->indexWidget(table->model()->index(0, CustomTableModel::ColumnLength)));
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("4"));

        const FormatOutputData edited = TableOf(*editor);
        // Row 0 gets ";" as its separator and "OK" as its OK text without any edit, while the
        // line-break row at 1 has no separator.
        QCOMPARE(edited.dataItems.value(0).separator, QStringLiteral(";"));
        QCOMPARE(edited.dataItems.value(0).okText, QStringLiteral("OK"));
        QVERIFY(edited.dataItems.value(0).path.contains(QLatin1String("(%4d)")));
        QCOMPARE(edited.dataItems.value(1).separator, QString());
        // Kind 1 marks the custom row.
        QCOMPARE(int(edited.dataItems.value(2).kind), 1);
        // Array rows are keyed by their row position, so the array added fourth sits under key 3
        // with its two elements.
        QCOMPARE(edited.arrayItems.value(3).elements.size(), 2);
        // Worked example of the prompt: rows are numbered from 1, so "Data1;" is the count row
        // with its separator, "\\r\\n" is the line break shown escaped, "Data3" is the custom row
        // without a separator, and "Array4;" and "Data5;" follow.
        QCOMPARE(editor->PromptLabel()->text(), QStringLiteral("Result prompt:Data1;\\r\\nData3Array4;Data5;"));
        QVERIFY(Calls(QStringLiteral("SetOutputEditConfig")).isEmpty()); // nothing written before OK

        QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
        // After OK, the camera's stored table must equal the table as edited, field for field,
        // through Dump.
        QCOMPARE(Dump(CameraTable()), Dump(edited));
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QVERIFY(camera->IsSchemeModified());
        QVERIFY(bus.messages.contains(QStringLiteral("29:true")));

        // the editor opened again shows what the camera stores
        auto again = Editor();
        QCOMPARE(Dump(TableOf(*again)), Dump(edited));
    }

    void failedReadLeavesCameraTable()
    {
        const FormatOutputData stored = StoredTable();
        QVERIFY(camera->SetOutputEditConfig(&stored));
        // FailNext refuses only the next GetOutputEditConfig on this serial, so the editor's read
        // fails while the later CameraTable call still reads. The log is cleared afterwards so
        // that Calls shows only what the editor sends.
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("GetOutputEditConfig"), 0x80000003, QStringLiteral("busy"));
        YdSimWorld::Instance().ClearCallLog(Serial());
        auto editor = Editor();
        // An unread table disables OK and the test run, so no write can replace the camera's table
        // with the editor's empty one.
        QVERIFY(!editor->TableLoaded());
        QVERIFY(!editor->OkButton()->isEnabled());
        QVERIFY(!editor->TestRunButton()->isEnabled());
        // Said in the editor, with the way to read it again; no box.
        QCOMPARE(editor->ReadNotice()->Text(),
                 QStringLiteral("Not read from the camera: the output data. Nothing of it is written until it is read."));
        QVERIFY(MessageTexts().isEmpty());

        // Calling the slots directly goes around the disabled buttons, which shows that the slots
        // themselves write nothing and start no run while the table is unread.
        editor->onOKClicked();
        editor->onTestRunClicked();
        QVERIFY(Calls(QStringLiteral("SetOutputEditConfig")).isEmpty());
        QCOMPARE(Dump(CameraTable()), Dump(StoredTable()));
        QVERIFY(editor->IsTestIdle());

        // The failure was used up by the first read, so Read Again succeeds, clears the notice,
        // enables OK and loads the stored row.
        QTest::mouseClick(editor->ReadNotice()->ReadAgainButton(), Qt::LeftButton);
        QVERIFY(editor->TableLoaded());
        QVERIFY(editor->ReadNotice()->Text().isEmpty());
        QVERIFY(editor->OkButton()->isEnabled());
        QCOMPARE(Dump(TableOf(*editor)), Dump(StoredTable()));
    }

    void refusedWriteKeepsEditorOpen()
    {
        auto editor = Editor();
        // Menu answer 3 adds a custom row, so OK has a non-empty table to write.
        TVNCustomTest::PushMenuAnswer(3);
        editor->onBtnDataClicked();
        BusRecorder bus;
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetOutputEditConfig"), 0x80000003, QStringLiteral("busy"));
        QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
        // A refused SetOutputEditConfig shows exactly one box, keeps the editor open and sends no
        // bus message; the accepted case sends one.
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Prompt: Set output data failed!")});
        QVERIFY(editor->isVisible());
        QVERIFY(bus.messages.isEmpty());

        // a test run writes first; refused, it does not start
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetOutputEditConfig"), 0x80000003, QStringLiteral("busy"));
        // The test run writes the table first; when that write is refused, the run is not
        // requested and the editor stays idle.
        QTest::mouseClick(editor->TestRunButton(), Qt::LeftButton);
        QVERIFY(editor->IsTestIdle());
        QVERIFY(!bus.messages.contains(QString::number(YD_MSG_REQ_RUN_CURRENT_MODULE)));
        // With no failure queued, the second click writes the table and starts the run, and the
        // run request is the last bus message.
        QTest::mouseClick(editor->TestRunButton(), Qt::LeftButton);
        QVERIFY(!editor->IsTestIdle());
        // The camera now holds the one custom row written by the test run.
        QCOMPARE(CameraTable().dataItems.size(), 1);
        QCOMPARE(bus.messages.last(), QString::number(YD_MSG_REQ_RUN_CURRENT_MODULE));
    }

    void clearAsksAndCancelDiscards()
    {
        const FormatOutputData stored = StoredTable();
        QVERIFY(camera->SetOutputEditConfig(&stored));
        auto editor = Editor();
        // Message answer 0 declines the clear, so the stored row stays; answer 1 confirms it,
        // which empties the table and cuts the prompt down to its bare prefix.
        TVNCustomTest::PushMessageAnswer(0);
        editor->onBtnClearClicked();
        QCOMPARE(editor->Table()->model()->rowCount(), 1);
        TVNCustomTest::PushMessageAnswer(1);
        editor->onBtnClearClicked();
        QCOMPARE(editor->Table()->model()->rowCount(), 0);
        QCOMPARE(editor->PromptLabel()->text(), QStringLiteral("Result prompt:"));
        // Closing without OK writes nothing, so the camera keeps the table it had before the
        // clear.
        QTest::mouseClick(editor->CloseButton(), Qt::LeftButton);
        QCOMPARE(Dump(CameraTable()), Dump(StoredTable()));
    }

    void statusRowValues()
    {
        auto editor = Editor();
        // Triggering the status parameter adds it as the only row, so findChild below finds that
        // row's button widget.
        Leaf(editor->DataMenu(), QStringLiteral("SINGLE_param_status_string"))->trigger();
        // The exec answer fills the output-value dialog with a padded OK text and accepts it; the
        // table keeps the trimmed "PASS".
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<OutputValueEditDlg*>(w);
            dialog->OkEdit()->setText(QStringLiteral(" PASS "));
            dialog->NgEdit()->setText(QStringLiteral("FAIL"));
            dialog->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(editor->Table()->findChild<BtnWidget*>()->EditButton(), Qt::LeftButton);
        QCOMPARE(TableOf(*editor).dataItems.value(0).okText, QStringLiteral("PASS"));
        QCOMPARE(TableOf(*editor).dataItems.value(0).ngText, QStringLiteral("FAIL"));
    }

    void outputValueDialog_data()
    {
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("ng");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("okExpected");
        QTest::addColumn<QString>("ngExpected");
        // 40 ASCII characters take 40 bytes, and the "cut to 31 bytes" row expects only the first
        // 31 to remain.
        const QString longAscii(40, QLatin1Char('a'));
        // 10 three-byte characters and one more: the cut keeps whole characters only
        const QString wide = QString::fromUtf8("\xe6\xb5\x8b").repeated(11);
        QTest::newRow("trimmed") << " Good " << "Bad" << true << "Good" << "Bad";
        // Refused rows: an empty NG text or a blank OK text keeps the dialog's starting values ok0
        // and ng0.
        QTest::newRow("empty NG") << "Good" << "" << false << "ok0" << "ng0";
        QTest::newRow("blank OK") << "   " << "Bad" << false << "ok0" << "ng0";
        QTest::newRow("cut to 31 bytes") << longAscii << "Bad" << true << QString(31, QLatin1Char('a')) << "Bad";
        // Worked example: 11 characters of three bytes make 33 bytes; 10 whole characters make 30,
        // which fits in 31, while the 11th would need bytes 31 to 33, so it is dropped whole.
        QTest::newRow("whole characters") << wide << "x" << true << QString::fromUtf8("\xe6\xb5\x8b").repeated(10) << "x";
    }
    void outputValueDialog()
    {
        QFETCH(QString, ok);
        QFETCH(QString, ng);
        // ok0 and ng0 are the values GetValues returns when OK refuses the input.
        OutputValueEditDlg dialog(QStringLiteral("ok0"), QStringLiteral("ng0"));
        dialog.OkEdit()->setText(ok);
        dialog.NgEdit()->setText(ng);
        // The answer presses OK and then returns 0, so an exec result of 1 can only come from the
        // dialog's own OK accepting the values.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        const int result = dialog.exec();
        QFETCH(bool, accepted);
        QCOMPARE(result, accepted ? 1 : 0);
        // A message box appears exactly in the refused rows.
        QCOMPARE(MessageTexts().isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(dialog.NgEdit()->text(), ng); // kept as typed
        QString okOut, ngOut;
        dialog.GetValues(&okOut, &ngOut);
        QFETCH(QString, okExpected);
        QFETCH(QString, ngExpected);
        QCOMPARE(okOut, okExpected);
        QCOMPARE(ngOut, ngExpected);
    }

    void arrayDialog()
    {
        auto editor = Editor();
        QJsonObject tree;
        // The parameter tree and the module name map feed the array dialog's parameter menu, as
        // the editor's own add-array path would.
        QVERIFY(camera->GetOutputParamJson(QStringLiteral("FILTER_NULL"), 1, QStringLiteral("format"), &tree));
        QMap<QString, QStringList> names;
        camera->GetModuleNameMap(&names);

        AddArrayWidget dialog(editor.get());
        QVERIFY(dialog.SetParamMenuSource(tree, &names));
        QAction* count = Leaf(dialog.DataMenu(), QStringLiteral("(%0d)"));
        QAction* text = Leaf(dialog.DataMenu(), QStringLiteral("(%s)"));
        QVERIFY(count != nullptr && text != nullptr);
        // Parameters offered for an array element end in "[*]".
        QVERIFY(qvariant_cast<ACTION_DATA>(count->data()).strKeyPath.endsWith(QLatin1String("[*]")));

        // OK with no element is refused with a prompt.
        dialog.cOnOKClicked();
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Prompt: Data list can not be empty.")});
        count->trigger();
        text->trigger();
        count->trigger();
        // Keys follow the order of adding: count 0, text 1, count 2.
        QCOMPARE(dialog.ElementKeys(), (QList<int>{0, 1, 2}));
        // an int element has a width field showing 0; a string element has none
        const QList<FormatDataEdit*> widths = dialog.ElementList()->findChildren<FormatDataEdit*>();
        // Two width fields, one for each count element; the text element at key 1 has none.
        QCOMPARE(widths.size(), 2);
        QCOMPARE(widths.value(0)->text(), QStringLiteral("0"));
        QCOMPARE(widths.value(0)->toolTip(), QStringLiteral("Valid Input : [0-10]"));

        // typing 5 rewrites the element and its name field at once
        widths.value(0)->selectAll();
        QTest::keyClicks(widths.value(0), QStringLiteral("5"));
        QVERIFY(dialog.Element(0).path.contains(QLatin1String("(%5d)")));
        auto* name = widths.value(0)->parentWidget()->findChild<TVNCustomLineEdit*>(QStringLiteral("DataEditName"));
        // The name field's tooltip is rewritten together with the element's path.
        QVERIFY(name->toolTip().contains(QLatin1String("(%5d)")));

        // deleting key 1 keeps 0 and 2; the next element gets 3
        const QList<TVNCustomPushButton*> deletes = dialog.ElementList()->findChildren<TVNCustomPushButton*>();
        // Each delete button carries its element's key as text in cUserData, so "1" picks the text
        // element's button.
        for (TVNCustomPushButton* b : deletes)
            if (b->cUserData().toString() == QLatin1String("1"))
                QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(dialog.ElementKeys(), (QList<int>{0, 2}));
        // The list widget loses the deleted row as well.
        QCOMPARE(dialog.ElementList()->count(), 2);
        count->trigger();
        QCOMPARE(dialog.ElementKeys(), (QList<int>{0, 2, 3}));

        // a separator changed before OK reaches every element
        dialog.SeparatorCombo()->setCurrentText(QStringLiteral(","));
        // GetElements is read after the separator change, and every element it returns carries
        // ","; none was edited one by one.
        const QMap<int, FormatDataItem> elements = dialog.GetElements();
        for (const FormatDataItem& e : elements)
            QCOMPARE(e.separator, QStringLiteral(","));

        // an array without key 0 opens with an empty separator
        AddArrayWidget reopened(editor.get());
        FormatArrayItem noFirst;
        // The only element is stored under key 4.
        noFirst.elements.insert(4, elements.value(2));
        reopened.SetArray(noFirst);
        QCOMPARE(reopened.SeparatorCombo()->currentText(), QString());
        // After loading, the element stored under key 4 is listed under key 0.
        QCOMPARE(reopened.ElementKeys(), QList<int>{0});

        // without parameters the add button only warns
        TVNCustomTest::ClearMessages();
        // This dialog never received a menu source through SetParamMenuSource.
        AddArrayWidget empty(editor.get());
        QTest::mouseClick(empty.AddButton(), Qt::LeftButton);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Prompt: No output item.")});
    }

    void editedArrayKeepsRowWhenEmptied()
    {
        auto editor = Editor();
        FormatArrayItem array;
        FormatDataItem element;
        element.path = element.displayText = element.displayTextEng = QStringLiteral("<1 blob.count(%0d)>[*]");
        array.elements.insert(0, element);
        // AddItem with true and an array adds an array row at position 0 holding one count
        // element.
        editor->Table()->AddItem(true, &array);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<AddArrayWidget*>(w);
            // Every delete button in the element list is clicked, so the dialog is accepted with
            // no elements left.
            for (TVNCustomPushButton* b : dialog->ElementList()->findChildren<TVNCustomPushButton*>())
                QTest::mouseClick(b, Qt::LeftButton);
            return 1; // accepted with no element
        });
        // Editing row 0 and emptying it keeps the array row, now with an empty element map.
        editor->onViewEditClicked(0);
        QCOMPARE(TableOf(*editor).arrayItems.size(), 1);
        QVERIFY(TableOf(*editor).arrayItems.value(0).elements.isEmpty());

        // a new array accepted with no element adds nothing
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 1; });
        // Adding a new array that is accepted empty leaves the row count at 1.
        editor->onBtnDataArrayClicked();
        QCOMPARE(editor->Table()->model()->rowCount(), 1);
    }

    // The failure settings: the prompt, then the condition flag, the bound parameter, its key and
    // the strategy, each written in that order; a refused step stops there and keeps the dialog.
    void failureSettingsWriteSequence()
    {
        // Constructing the dialog reads the camera, and the condition row stays hidden until the
        // condition box is checked.
        NGSettingDlg dialog;
        QVERIFY(dialog.ConditionSupported());
        QVERIFY(dialog.ConditionRow()->isHidden());
        QCOMPARE(dialog.ParamEdit()->text(), QString());
        dialog.PromptCheck()->setChecked(true);
        QTest::keyClicks(dialog.PromptEdit(), QStringLiteral("NG!"));
        dialog.ConditionCheck()->setChecked(true); // reloads the key, the entries and the value
        QVERIFY(!dialog.ConditionRow()->isHidden());
        QCOMPARE(dialog.ParamEdit()->text(), QString()); // the stored "null" shows empty
        // At least two strategies are offered to choose from.
        QVERIFY(dialog.StrategyCombo()->count() >= 2);

        // no parameter chosen yet: refused before anything but the prompt is written, and said
        YdSimWorld::Instance().ClearCallLog(Serial());
        // Only the prompt step ran before the empty-condition check refused; the box names both
        // the refusal and what was already written.
        dialog.cOnOKClicked();
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Prompt: The output condition cannot be empty.\n"
                                                            "Written to the camera: the failure prompt.")});
        QCOMPARE(Calls(QStringLiteral("SetNGOutputConfig")).size(), 1);
        QVERIFY(Calls(QStringLiteral("SetBoolValue")).isEmpty());

        // Menu answer by text: OnShowMenu shows the parameter menu, and the queued answer picks
        // the first parameter in it.
        QAction* status = Leaves(dialog.ParamMenu()).value(0);
        QVERIFY(status != nullptr);
        TVNCustomTest::PushMenuAnswer(status->text());
        dialog.OnShowMenu();
        const QString key = qvariant_cast<ACTION_DATA>(status->data()).strKeyPath;
        // The key path is what gets stored, while the edit shows the parameter's English path.
        QCOMPARE(dialog.ParamKey(), key);
        QCOMPARE(dialog.ParamEdit()->text(), qvariant_cast<ACTION_DATA>(status->data()).strEnPath);
        // Strategy data 0 is read back below as nCurValue 0.
        dialog.StrategyCombo()->setCurrentIndex(dialog.StrategyCombo()->findData(0));

        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(Serial());
        // The third step, SetSubParam, is refused once: exec returns 0, one box is shown, the last
        // two steps are never sent, and the flag written in step two stays on the camera.
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("SetSubParam"), 0x80000004, QStringLiteral("Refused by the test"));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(MessageTexts().size(), 1);
        QVERIFY(MessageTexts().value(0).startsWith(QLatin1String("Prompt: ")));
        QVERIFY(Calls(QStringLiteral("SetStringValueRaw")).isEmpty());
        QVERIFY(Calls(QStringLiteral("SetEnumValue")).isEmpty());
        bool flag = false;
        QVERIFY(camera->GetBoolValue("FormatOutputConditionEnable", &flag, true));
        QVERIFY(flag); // the earlier steps stay written

        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        // No failure is queued this time, so OK accepts and the last five writes come in the fixed
        // order.
        QCOMPARE(dialog.exec(), 1);
        QStringList order;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial()))
            if (r.operation.startsWith(QLatin1String("Set")) && r.operation != QLatin1String("SetSchemeModified"))
                order << r.operation;
        QCOMPARE(order.mid(order.size() - 5), (QStringList{"SetNGOutputConfig", "SetBoolValue", "SetSubParam",
                                                           "SetStringValueRaw", "SetEnumValue"}));
        QString stored;
        // The bound parameter's key path is stored in SINGLE_format_sub_status.
        QVERIFY(camera->GetStringValue("SINGLE_format_sub_status", &stored, nullptr, true));
        QCOMPARE(stored, key);
        EnumValueInfo strategy;
        QVERIFY(camera->GetEnumValue("FormatOutputStrategy", &strategy, true));
        QCOMPARE(strategy.nCurValue, 0u);
        bool promptOn = false;
        QString prompt;
        QVERIFY(camera->GetNGOutputConfig(&promptOn, &prompt));
        QVERIFY(promptOn);
        QCOMPARE(prompt, QStringLiteral("NG!"));
    }

    // On a scheme without tools there is no status to choose, but the failure prompt is read,
    // shown and written, and OK closes the dialog.
    void failureSettingsWithoutTools()
    {
        // Recursion needs std::function because a lambda cannot name itself. Modules with IDs from
        // 10 to 199 are deleted after their submodules; a module outside that range is skipped
        // together with its submodules.
        std::function<void(const QList<MODULE_INFO>&)> removeTools = [&](const QList<MODULE_INFO>& modules) {
            for (const MODULE_INFO& m : modules) {
                if (m.nModuleID < 10 || m.nModuleID >= 200)
                    continue;
                removeTools(m.subModules);
                QVERIFY(camera->DeleteModule(m.nModuleID));
            }
        };
        removeTools(camera->GetModuleTree());
        // The prompt is written before the dialog opens, so the dialog shows it checked and with
        // the text KEEP.
        QVERIFY(camera->SetNGOutputConfig(true, QStringLiteral("KEEP")));
        NGSettingDlg dialog;
        QCOMPARE(dialog.PromptEdit()->text(), QStringLiteral("KEEP"));
        QVERIFY(dialog.PromptCheck()->isChecked());
        QVERIFY(dialog.ParamMenu()->actions().isEmpty());
        dialog.ConditionCheck()->setChecked(true);
        // With no tool left, the parameter field shows a placeholder in place of a choice.
        QVERIFY(!dialog.ParamEdit()->placeholderText().isEmpty());
        // the search button says why there is nothing to choose (it once did nothing), OK alone
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(dialog.ParamEdit()->cSearchButton(), Qt::LeftButton);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Prompt: Nothing can be linked to the condition: no tool gives a "
                                                            "module status.")});
        // The box has a single button.
        QCOMPARE(TVNCustomTest::Messages().first().buttons, 1);
        // With the condition off and a new prompt typed, OK accepts and writes "EMPTY".
        dialog.ConditionCheck()->setChecked(false);
        dialog.PromptEdit()->clear();
        QTest::keyClicks(dialog.PromptEdit(), QStringLiteral("EMPTY"));
        YdSimWorld::Instance().ClearCallLog(Serial());
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        QCOMPARE(dialog.exec(), 1);
        bool on = false;
        QString prompt;
        QVERIFY(camera->GetNGOutputConfig(&on, &prompt));
        QCOMPARE(prompt, QStringLiteral("EMPTY"));
    }

    void failureSettingsKeyWithDots()
    {
        NGSettingDlg dialog;
        dialog.ConditionCheck()->setChecked(true);
        // A parameter action built by hand whose key path mixes a leading number, a blank and
        // several dots, selected through OnMenuSelect as if picked from the menu.
        ACTION_DATA data;
        data.strChPath = data.strEnPath = QStringLiteral("group value");
        data.strKeyPath = QStringLiteral("3 blob.group.value");
        data.strType = QStringLiteral("string");
        QAction action(QStringLiteral("value"), nullptr);
        action.setData(QVariant::fromValue(data));
        dialog.OnMenuSelect(&action);
        YdSimWorld::Instance().ClearCallLog(Serial());
        dialog.cOnOKClicked();
        // Only the arguments are compared. Worked example: "3 blob.group.value" is written as the
        // separate arguments "3" and "group.value", so the text up to the first dot is dropped and
        // the later dot is kept.
        QCOMPARE(Calls(QStringLiteral("SetSubParam")).value(0).section(QLatin1String(" -> "), 0, 0),
                 QStringLiteral("1,2,SINGLE_format_sub_status,3,group.value"));
    }

    // Opened while the client waits for an earlier call to the camera, the settings read nothing
    // and say so;
    // OK after the camera answered writes nothing (it once wiped the failure prompt); Read Again
    // reads the camera, and OK then writes what was read.
    void failureSettingsOpenedWhileTheCameraIsLate_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("OK after the answer") << false;
        QTest::newRow("read again after the answer, then OK") << true;
    }
    void failureSettingsOpenedWhileTheCameraIsLate()
    {
        QFETCH(bool, readAgain);
        // KEEP is stored before the dialog opens, so the final read shows whether OK overwrote it.
        QVERIFY(camera->SetNGOutputConfig(true, QStringLiteral("KEEP")));
        LateCamera late(camera, Serial());
        std::unique_ptr<NGSettingDlg> opened;
        QString notice;
        bool promptEnabled = true;
        bool conditionEnabled = true;
        bool conditionHidden = false;
        // The dialog is built and sampled inside While, while the earlier call is still pending;
        // While returns false when it cannot hold the camera late.
        QVERIFY(late.While([&] {
            opened = std::make_unique<NGSettingDlg>();
            opened->show();
            notice = opened->ReadNotice()->Text();
            promptEnabled = opened->PromptEdit()->isEnabled();
            conditionEnabled = opened->ConditionCheck()->isEnabled();
            conditionHidden = opened->ConditionRow()->isHidden();
        }));
        // The dialog outlives While through the unique_ptr; by then the camera has answered.
        NGSettingDlg& dialog = *opened;
        QCOMPARE(notice, QStringLiteral("Not read from the camera: the failure prompt, the condition judge output. "
                                        "Nothing of it is written until it is read."));
        QVERIFY(!promptEnabled);
        QVERIFY(!conditionEnabled);
        QVERIFY(conditionHidden);   // no row of defaults for a condition not read
        if (readAgain) {
            QTest::mouseClick(dialog.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
            QVERIFY(dialog.ReadNotice()->Text().isEmpty());
            QCOMPARE(dialog.PromptEdit()->text(), QStringLiteral("KEEP"));
            QVERIFY(dialog.PromptCheck()->isChecked());
            QVERIFY(dialog.PromptEdit()->isEnabled());
        }
        // The log is cleared so that only OK's writes are counted.
        YdSimWorld::Instance().ClearCallLog(Serial());
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(MessageTexts().isEmpty());
        // Without Read Again, OK sends no prompt and no condition flag; after Read Again it writes
        // back the prompt as read, "true,KEEP".
        QCOMPARE(Calls(QStringLiteral("SetNGOutputConfig")),
                 readAgain ? QStringList{QStringLiteral("true,KEEP -> true")} : QStringList());
        QCOMPARE(Calls(QStringLiteral("SetBoolValue")).size(), readAgain ? 1 : 0);
        bool on = false;
        QString prompt;
        // The camera keeps KEEP in both rows.
        QVERIFY(camera->GetNGOutputConfig(&on, &prompt));
        QVERIFY(on);
        QCOMPARE(prompt, QStringLiteral("KEEP"));
    }

    void failureSettingsConditionOffOrUnsupported()
    {
        {
            // On a fresh camera, OK writes the prompt as off and empty, then the condition flag as
            // false, and nothing else.
            NGSettingDlg dialog;
            YdSimWorld::Instance().ClearCallLog(Serial());
            dialog.cOnOKClicked();
            QStringList writes;
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial()))
                if (r.operation.startsWith(QLatin1String("Set")) && r.operation != QLatin1String("SetSchemeModified"))
                    writes << r.operation + QLatin1Char(' ') + r.arguments;
            QCOMPARE(writes, (QStringList{"SetNGOutputConfig false,", "SetBoolValue FormatOutputConditionEnable,false"}));
            // a prompt of 16 characters or with a blank cannot be typed
            QTest::keyClicks(dialog.PromptEdit(), QStringLiteral("abc def"));
            // The blank is dropped while typing.
            QCOMPARE(dialog.PromptEdit()->text(), QStringLiteral("abcdef"));
            dialog.PromptEdit()->clear();
            QTest::keyClicks(dialog.PromptEdit(), QString(16, QLatin1Char('x')));
            // Sixteen characters are typed and fifteen remain.
            QCOMPARE(dialog.PromptEdit()->text().size(), 15);
        }
        {
            // the condition's parameters could not be read: OK writes the prompt it read, and
            // nothing of the condition
            QVERIFY(camera->SetNGOutputConfig(true, QStringLiteral("KEEP")));
            // GetModuleParamJson fails once while the dialog opens, so the condition's parameters
            // stay unread, while the prompt is still read as KEEP.
            YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("GetModuleParamJson"), 0x80000004, QStringLiteral("busy"));
            NGSettingDlg unread;
            QCOMPARE(unread.PromptEdit()->text(), QStringLiteral("KEEP"));
            YdSimWorld::Instance().ClearCallLog(Serial());
            unread.cOnOKClicked();
            QCOMPARE(Calls(QStringLiteral("SetNGOutputConfig")), QStringList{QStringLiteral("true,KEEP -> true")});
            QVERIFY(Calls(QStringLiteral("SetBoolValue")).isEmpty());
        }
        // A failed GetBoolValue on opening makes the condition unsupported: the dialog opens at
        // 525 by 250, and OK writes only the prompt, never the flag.
        YdSimWorld::Instance().FailNext(Serial(), QStringLiteral("GetBoolValue"), 0x80000004, QStringLiteral("absent"));
        NGSettingDlg dialog;
        QVERIFY(!dialog.ConditionSupported());
        QCOMPARE(dialog.size(), QSize(525, 250));
        YdSimWorld::Instance().ClearCallLog(Serial());
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            w->cOnOKClicked();
            return 0;
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(Calls(QStringLiteral("SetBoolValue")).isEmpty());
        QCOMPARE(Calls(QStringLiteral("SetNGOutputConfig")).size(), 1);
    }
};

QTEST_MAIN(TestOutputEditTool)
#include "tst_OutputEditTool.moc"
