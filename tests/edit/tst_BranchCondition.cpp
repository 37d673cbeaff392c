// The branch-condition dialog and the position-correction dialog against the simulated camera:
// what the dialog shows per camera feature, the condition chosen and written, refused writes
// leaving the camera's value in the dialog, the custom name, and a position-correction run
// started, stopped and closed (also by the run page being shown).

#include <QtTest>

#include <QAction>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include "ActionData.h"
#include "BranchBaseImgInstance.h"
#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "SchemeEditWidget.h"
#include "EditTestSupport.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolItemListWidget.h"

using namespace EditTest;

namespace {

// The first leaf of a parameter menu (a parameter that can be judged).
QAction* FirstLeaf(const QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr) {
            if (QAction* leaf = FirstLeaf(a->menu()))
                return leaf;
        } else if (a->data().canConvert<ACTION_DATA>() && !a->data().value<ACTION_DATA>().strKeyPath.isEmpty()) {
            return a;
        }
    }
    return nullptr;
}

void Activate(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void TypeAndEnter(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestBranchCondition : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;
    YdToolBox::BaseToolInfo branch;

    qint64 CameraInt(const char* feature)
    {
        camera->SetCurrentModule(branch.nToolID);
        IntValueInfo v;
        return camera->GetIntValue(feature, &v) ? v.nCurValue : -1;
    }
    QString CameraString(const char* feature)
    {
        camera->SetCurrentModule(branch.nToolID);
        QString s;
        camera->GetStringValue(feature, &s);
        return s;
    }
    quint32 CameraCondition()
    {
        camera->SetCurrentModule(branch.nToolID);
        EnumValueInfo v;
        return camera->GetEnumValue("IfmoduleIfJudgeCondition", &v) ? v.nCurValue : 99;
    }
    std::unique_ptr<BranchCtrConditionEditWindow> Dialog()
    {
        auto d = std::make_unique<BranchCtrConditionEditWindow>(branch);
        d->show();
        return d;
    }
    // An editing wizard as the main window holds it, shown; null when it is not exposed.
    static SchemeEditWidget* ShowWizard(TVNCustomMainWindow* window, const QSize& size)
    {
        auto* wizard = new SchemeEditWidget;
        window->cSetCentralWidget(wizard);
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window) ? wizard : nullptr;
    }
    // Chooses the first parameter of the menu through the parameter field's search button.
    QAction* ChooseFirstParameter(BranchCtrConditionEditWindow* d)
    {
        QAction* leaf = FirstLeaf(d->ParamMenu());
        if (leaf == nullptr)
            return nullptr;
        TVNCustomTest::PushMenuAnswer(leaf->text());
        QTest::mouseClick(d->ParamEdit()->cSearchButton(), Qt::LeftButton);
        return d->ParamMenu()->findAction(leaf->text());
    }

private slots:
    void initTestCase() { QVERIFY(Start()); }
    void init()
    {
        TVNCustomTest::Reset();
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        branch = YdToolBox::BaseToolInfo();
        for (const YdToolBox::BaseToolInfo& t : Box()->GetToolList(1))
            if (t.strToolType == QLatin1String("ifmodule"))
                branch = t;
        QVERIFY(branch.nToolID > 0);
        YdUtilInteface::GetBranchConditionMap()->insert(branch.nToolID, BRANCH_CONDITION_INFO());
        camera->SetSchemeModified(false);
    }
    void cleanup() { Logout(); }

    // The rows and size follow the camera's features: the condition type adds 60 px, the
    // fixture rows need their feature; without the type the dialog is 600 wide.
    void layoutPerFeatures_data()
    {
        QTest::addColumn<int>("missing"); // 0 none, 1 fixture, 2 fixture and type
        QTest::addColumn<QSize>("size");
        QTest::newRow("all features") << 0 << QSize(650, 455);
        QTest::newRow("no fixture") << 1 << QSize(650, 375);
        QTest::newRow("no fixture, no type") << 2 << QSize(600, 315);
    }
    void layoutPerFeatures()
    {
        QFETCH(int, missing);
        QFETCH(QSize, size);
        // The dialog reads the fixture switch first, then the condition type.
        for (int i = 0; i < missing; ++i)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("GetIntValue"), 0x9000600B, QStringLiteral("No such feature."));
        auto d = Dialog();
        QVERIFY(d->IsInitialised());
        QCOMPARE(d->size(), size);
        QCOMPARE(d->FixtureCheck()->isVisible(), missing == 0);
        QCOMPARE(d->TypeCombo()->isVisible(), missing < 2);
        QVERIFY(d->ResultCombo()->isVisible());
        QVERIFY(!d->CompareEdit()->isVisible());
        QCOMPARE(d->NameEdit()->text(), branch.strNameEN);
        QVERIFY(!d->ParamMenu()->isEmpty());
    }

    // A branch that has no parameter bound yet (the camera holds "null") shows an empty field,
    // and every expected result fits its combo box beside the drop-down arrow.
    void unboundBranchAndResultNames()
    {
        const MODULE_INFO added = camera->CreateModule(QStringLiteral("ifmodule"), 0);
        QVERIFY(added.nModuleID > 0);
        for (const YdToolBox::BaseToolInfo& t : Box()->GetToolList(1))
            if (t.nToolID == added.nModuleID)
                branch = t;
        QCOMPARE(branch.nToolID, added.nModuleID);
        QCOMPARE(CameraString("SINGLE_if_sub_status"), QStringLiteral("null"));
        auto d = Dialog();
        QCOMPARE(d->ParamEdit()->text(), QString());
        QVERIFY(!d->ParamEdit()->placeholderText().isEmpty());
        QComboBox* combo = d->ResultCombo();
        QVERIFY(combo->count() >= 2);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(),
                     qPrintable(QStringLiteral("\"%1\" in %2 px").arg(combo->itemText(i)).arg(field.width())));
    }

    void withoutCameraNothingIsBuilt()
    {
        YdUtilInteface::SetCurrentCameraIndex(-1);
        auto d = std::make_unique<BranchCtrConditionEditWindow>(branch);
        QVERIFY(!d->IsInitialised());
        QVERIFY(d->NameEdit() == nullptr);
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    // A parameter chosen from the menu is bound on the camera and kept in the client's map.
    void conditionChosenAndWritten()
    {
        auto d = Dialog();
        QSignalSpy updated(d.get(), &BranchCtrConditionEditWindow::SigUpdateBranchCondition);
        QAction* leaf = ChooseFirstParameter(d.get());
        QVERIFY(leaf != nullptr);
        const ACTION_DATA data = leaf->data().value<ACTION_DATA>();
        QCOMPARE(CameraString("SINGLE_if_sub_status"), data.strKeyPath);
        QCOMPARE(d->ParamEdit()->text(), data.strEnPath);
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(branch.nToolID).strSubStatus, data.strKeyPath);
        QCOMPARE(updated.count(), 1);
        QVERIFY(camera->IsSchemeModified());

        // A dialog opened later shows the bound parameter.
        d.reset();
        auto again = Dialog();
        QCOMPARE(again->ParamEdit()->text(), data.strEnPath);
    }

    // The expected result is written at once; a refused write puts the camera's value back and
    // counts as no change.
    void resultWritten_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void resultWritten()
    {
        QFETCH(bool, refused);
        auto d = Dialog();
        const quint32 before = CameraCondition();
        const int other = d->ResultCombo()->findData(before == 1 ? 0u : 1u);
        QVERIFY(other >= 0);
        QSignalSpy updated(d.get(), &BranchCtrConditionEditWindow::SigUpdateBranchCondition);
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetEnumValue"), 0x90006006, QStringLiteral("Value refused."));
        Activate(d->ResultCombo(), other);
        const quint32 expected = refused ? before : (before == 1 ? 0u : 1u);
        QCOMPARE(CameraCondition(), expected);
        QCOMPARE(d->ResultCombo()->currentData().toUInt(), expected);
        QCOMPARE(updated.count(), refused ? 0 : 1);
        QCOMPARE(camera->IsSchemeModified(), !refused);
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(branch.nToolID).stCondition.nCurValue, expected);
        QCOMPARE(TVNCustomTest::Messages().size(), refused ? 1 : 0);
    }

    // The custom name goes to the camera and the card; a refused name stays the old one; an
    // empty name shows the module's own name. The name left as it was (the field left, the
    // dialog closed) changes nothing: nothing is written and the project stays unmodified.
    void customName_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the name shown, typed again
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new name") << "Cap present" << false << "Cap present" << "Cap present";
        QTest::newRow("refused") << "Cap present" << true << "" << "";
        QTest::newRow("cut to 63 bytes") << QString(70, QLatin1Char('x')) << false << QString(63, QLatin1Char('x'))
                                         << QString(63, QLatin1Char('x'));
        QTest::newRow("left as it was") << "" << false << "" << "";
    }
    void customName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (shown.isEmpty())
            shown = branch.strNameEN;
        const bool unchanged = typed.isEmpty();
        if (unchanged)
            typed = shown;
        auto d = Dialog();
        QSignalSpy named(d.get(), &BranchCtrConditionEditWindow::SigNameChanged);
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetModuleCustomName"), 0x90006006, QStringLiteral("Name refused."));
        TypeAndEnter(d->NameEdit(), typed);
        QCOMPARE(camera->GetModuleInfo(branch.nToolID).strReserved, stored);
        QCOMPARE(d->NameEdit()->text(), shown);
        QCOMPARE(named.count(), refused || unchanged ? 0 : 1);
        if (!refused && !unchanged)
            QCOMPARE(named.first().first().toString(), stored);
        QCOMPARE(TVNCustomTest::Messages().size(), refused ? 1 : 0);
        QCOMPARE(camera->IsSchemeModified(), !refused && !unchanged);
    }

    void clearedNameShowsTheModuleName()
    {
        char name[64] = "Old name";
        QVERIFY(camera->SetModuleCustomName(branch.nToolID, name));
        branch.strCustomName = QStringLiteral("Old name");
        auto d = Dialog();
        QSignalSpy named(d.get(), &BranchCtrConditionEditWindow::SigNameChanged);
        TypeAndEnter(d->NameEdit(), QString());
        QCOMPARE(camera->GetModuleInfo(branch.nToolID).strReserved, QString());
        QCOMPARE(d->NameEdit()->text(), branch.strNameEN);
        QCOMPARE(named.count(), 1);
    }

    // Switching the type alone leaves the camera's type; choosing a parameter writes it. A
    // refused type write shows the camera's type again and binds nothing.
    void conditionType_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void conditionType()
    {
        QFETCH(bool, refused);
        // The string form judges a received text: the scheme needs a protocol for the menu.
        Box()->Reset();
        QVERIFY(camera->CreateModule("tcpserver", 0).nModuleID >= 0);
        auto d = Dialog();
        Activate(d->TypeCombo(), 1);
        QVERIFY(d->CompareEdit()->isVisible());
        QVERIFY(!d->ResultCombo()->isVisible());
        QCOMPARE(CameraInt("IfmoduleIfJudgeIntOrString"), 0);
        QCOMPARE(d->UiJudgeKind(), 1);
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetIntValue"), 0x90006006, QStringLiteral("Busy."));
        const QString boundBefore = CameraString("SINGLE_if_sub_status");
        QAction* leaf = ChooseFirstParameter(d.get());
        QVERIFY(leaf != nullptr);
        QCOMPARE(CameraInt("IfmoduleIfJudgeIntOrString"), refused ? 0 : 1);
        QCOMPARE(d->JudgeKind(), refused ? 0 : 1);
        QCOMPARE(d->TypeCombo()->currentIndex(), refused ? 0 : 1);
        QCOMPARE(d->CompareEdit()->isVisible(), !refused);
        if (refused)
            QCOMPARE(CameraString("SINGLE_if_sub_status"), boundBefore);
        else
            QCOMPARE(CameraString("SINGLE_if_sub_status"), leaf->data().value<ACTION_DATA>().strKeyPath);
    }

    // The If field's search button with nothing to choose from says why, in a notice with OK
    // alone, as Code Reading's Select... does; it once did nothing. A camera that did not answer
    // gives its answer.
    void searchWithNothingToChooseSaysWhy_data()
    {
        QTest::addColumn<QString>("scheme"); // "first": the branch runs first; "no protocol"; "failing"
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("detail");
        QTest::newRow("module status, no tool before the branch")
            << "first" << 0 << "Nothing can be linked to If: no tool that runs before Branch %1 gives a module status."
            << "";
        QTest::newRow("communication string, no protocol")
            << "no protocol" << 1 << "Nothing can be linked to If: no protocol of the project receives a string." << "";
        QTest::newRow("the camera does not answer")
            << "failing" << 0 << "What the condition may read could not be read." << "Busy.";
    }
    void searchWithNothingToChooseSaysWhy()
    {
        QFETCH(QString, scheme);
        QFETCH(int, kind);
        QFETCH(QString, said);
        QFETCH(QString, detail);
        if (scheme == QLatin1String("first")) {
            const MODULE_INFO added = camera->CreateModule(QStringLiteral("ifmodule"), 0);
            QVERIFY(added.nModuleID > 0);
            for (const YdToolBox::BaseToolInfo& t : Box()->GetToolList(1))
                if (t.nToolID == added.nModuleID)
                    branch = t;
            QCOMPARE(branch.nToolID, added.nModuleID);
            // to the top of the scheme: no tool runs before it
            const int rows = Box()->GetToolList(1).size();
            QVERIFY(camera->SetCurrentModule(branch.nToolID) && camera->SetIntValue("OtAdjustModuleSeq", 1 - rows)
                    && camera->ExecuteCommand("CommandAdjustModule"));
            QCOMPARE(Box()->GetToolList(1).first().nToolID, branch.nToolID);
        } else if (scheme == QLatin1String("failing")) {
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("GetModuleParamJson"), 0x90006006, detail);
        }
        auto d = Dialog();
        if (kind != 0)
            Activate(d->TypeCombo(), kind);
        QVERIFY(d->ParamMenu()->isEmpty());
        const QString bound = CameraString("SINGLE_if_sub_status");
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(d->ParamEdit()->cSearchButton(), Qt::LeftButton);
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, said.contains(QLatin1String("%1")) ? said.arg(branch.nToolID) : said);
        QCOMPARE(shown.first().buttons, 1);
        QCOMPARE(shown.first().detail, detail);
        QCOMPARE(CameraString("SINGLE_if_sub_status"), bound);
    }

    // The compare string: limited to the camera's length; a refused one shows the old text.
    void compareString_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void compareString()
    {
        QFETCH(bool, refused);
        QVERIFY(camera->SetCurrentModule(branch.nToolID));
        QVERIFY(camera->SetIntValue("IfmoduleIfJudgeIntOrString", 1));
        QVERIFY(camera->SetStringValue("IfmoduleIfJudgeCompareString", QStringLiteral("OLD")));
        auto d = Dialog();
        QCOMPARE(d->CompareEdit()->text(), QStringLiteral("OLD"));
        QCOMPARE(d->CompareEdit()->maxLength(), 63);
        QCOMPARE(d->CompareEdit()->toolTip(), QStringLiteral("Max. Length: 63"));
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetStringValue"), 0x90006006, QStringLiteral("Refused."));
        TypeAndEnter(d->CompareEdit(), QStringLiteral("  NEW "));
        const QString expected = refused ? QStringLiteral("OLD") : QStringLiteral("NEW");
        QCOMPARE(CameraString("IfmoduleIfJudgeCompareString"), expected);
        QCOMPARE(d->CompareEdit()->text(), refused ? expected : QStringLiteral("  NEW "));
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(branch.nToolID).strCompareString, expected);
    }

    // The fixture switch: written at once; refused, it flips back and tells why.
    void fixtureSwitch_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void fixtureSwitch()
    {
        QFETCH(bool, refused);
        auto d = Dialog();
        QVERIFY(!d->FixtureEditButton()->isVisible());
        if (refused)
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetIntValue"), 0x90006006, QStringLiteral("No base image."));
        d->FixtureCheck()->click();
        QCOMPARE(CameraInt("IfmodulePriFixtureEnable"), refused ? 0 : 1);
        QCOMPARE(d->FixtureCheck()->isChecked(), !refused);
        QCOMPARE(d->FixtureEditButton()->isVisible(), !refused);
        QCOMPARE(TVNCustomTest::Messages().size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("No base image."));
    }

    // Edit opens the position-correction dialog: the camera runs the branch's image, Test runs
    // the branch alone and Stop returns to the base image; closing ends the run and the page's
    // handle is gone with the dialog.
    void positionCorrectionRunAndStop()
    {
        QVERIFY(camera->SetCurrentModule(branch.nToolID));
        QVERIFY(camera->SetIntValue("IfmodulePriFixtureEnable", 1));
        auto d = Dialog();
        QVERIFY(d->FixtureEditButton()->isVisible());
        BranchBaseImgInstance* instance = BranchBaseImgInstance::GetInstance();
        QVERIFY(instance != nullptr);
        BusRecorder bus;
        bool checked = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* fixture = qobject_cast<BranchPosCorrectionWidget*>(w);
            if (fixture == nullptr)
                return 0;
            [&] {
                QCOMPARE(CameraInt("ExternAlgoRunMode"), 1);
                QCOMPARE(instance->GetParamHandle(), fixture->ParamPage());
                QVERIFY(bus.RunRequests().contains(QStringLiteral("29:1")));
                QVERIFY(fixture->IsIdle());
                QTest::mouseClick(fixture->TestButton(), Qt::LeftButton);
                QVERIFY(!fixture->IsIdle());
                QCOMPARE(fixture->TestButton()->text(), QStringLiteral("Stop"));
                QCOMPARE(bus.Count(YD_MSG_REQ_RUN_CURRENT_MODULE), 1);
                QCOMPARE(YdUtilInteface::GetCurrentModuleID(), branch.nToolID);
                if (fixture->ParamPage() != nullptr)
                    QVERIFY(!fixture->ParamPage()->isEnabled());
                bus.entries.clear();
                QTest::mouseClick(fixture->TestButton(), Qt::LeftButton);
                QVERIFY(fixture->IsIdle());
                QCOMPARE(fixture->TestButton()->text(), QStringLiteral("Test"));
                QCOMPARE(bus.RunRequests(), QStringList{QStringLiteral("29:-1")});
                QTest::mouseClick(fixture->TestButton(), Qt::LeftButton); // testing again when closed
                bus.entries.clear();
                QTest::mouseClick(fixture->CloseButton(), Qt::LeftButton);
                checked = true;
            }();
            return 0;
        });
        QTest::mouseClick(d->FixtureEditButton(), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{QStringLiteral("BranchPosCorrectionWidget")});
        QCOMPARE(CameraInt("ExternAlgoRunMode"), 0);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
        QCOMPARE(bus.RunRequests(), QStringList{QStringLiteral("29:1")});
        QVERIFY(d->ShowAgainRequested());
        QVERIFY(!d->isVisible());
        QCOMPARE(instance->GetParamHandle(), static_cast<QWidget*>(nullptr));
        QVERIFY(instance->OpenDialog() == nullptr);
    }

    // The run page shown while both dialogs are open closes them, the branch dialog after 100 ms
    // without asking to come back.
    void runPageClosesBothDialogs()
    {
        QVERIFY(camera->SetCurrentModule(branch.nToolID));
        QVERIFY(camera->SetIntValue("IfmodulePriFixtureEnable", 1));
        auto d = Dialog();
        bool fixtureClosed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            YdListenManager::Instance()->Broadcast(YD_MSG_RUN_PAGE_SHOWN, nullptr);
            fixtureClosed = !w->isVisible();
            return 0;
        });
        QTest::mouseClick(d->FixtureEditButton(), Qt::LeftButton);
        QVERIFY(fixtureClosed);
        QCOMPARE(CameraInt("ExternAlgoRunMode"), 0);
        d->show(); // as the branch card runs it again
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
        QVERIFY(!d->ShowAgainRequested());
    }

    void drawKinds_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("kind");
        const int table[][2] = {{3, 1}, {4, 2}, {5, 3}, {10, 7}, {11, 4}, {12, 8}, {13, 6}, {15, 5}, {6, 0}, {0, 0}};
        for (const auto& row : table)
            QTest::addRow("event %d", row[0]) << row[0] << row[1];
    }
    void drawKinds()
    {
        QFETCH(int, event);
        QFETCH(int, kind);
        QCOMPARE(BranchPosCorrectionWidget::DrawKindOfEvent(event), kind);
    }

    // The dialog lies over the editing page it was opened from, in the page's window, and
    // follows the page's size; closing it ends the branch's run mode.
    void fixtureDialogCoversItsPage()
    {
        TVNCustomMainWindow window;
        SchemeEditWidget* wizard = ShowWizard(&window, QSize(800, 700));
        QVERIFY(wizard != nullptr);
        auto* inner = new QWidget(wizard);
        BranchPosCorrectionWidget fixture(branch.nToolID, inner);
        QCOMPARE(fixture.Anchor(), static_cast<QWidget*>(wizard));
        QCOMPARE(fixture.parentWidget(), static_cast<QWidget*>(&window));
        fixture.show();
        QCOMPARE(fixture.geometry(), QRect(wizard->mapToGlobal(QPoint(0, 0)), wizard->size()));
        window.resize(800, 500);
        QTRY_COMPARE(fixture.geometry(), QRect(wizard->mapToGlobal(QPoint(0, 0)), wizard->size()));
        QCOMPARE(CameraInt("ExternAlgoRunMode"), 1);
        fixture.close();
        QCOMPARE(CameraInt("ExternAlgoRunMode"), 0);
    }

    // The fixture page at the wizard's width: no sideways scrolling, every button whole on the
    // page, and the branch's condition and fixture switch left to the branch dialog (no raw
    // 0/1 fields).
    void fixturePageFitsTheWizard()
    {
        TVNCustomMainWindow window;
        SchemeEditWidget* wizard = ShowWizard(&window, QSize(900, 700));
        QVERIFY(wizard != nullptr);
        QCOMPARE(wizard->width(), 494);
        auto* inner = new QWidget(wizard);
        BranchPosCorrectionWidget fixture(branch.nToolID, inner);
        fixture.show();
        auto* page = qobject_cast<QScrollArea*>(fixture.ParamPage());
        QVERIFY(page != nullptr);
        QTRY_VERIFY(page->viewport()->width() > 0);
        QCoreApplication::processEvents();
        for (const char* condition : {"IfmoduleIfJudgeIntOrString", "IfmodulePriFixtureEnable", "IfmoduleIfJudgeCondition",
                                      "SINGLE_if_sub_status", "IfmoduleIfJudgeCompareString"})
            QVERIFY2(page->findChild<QWidget*>(QStringLiteral("row_") + QLatin1String(condition)) == nullptr, condition);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("row_IfmoduleFixtureRoi")) != nullptr);
        QVERIFY(!page->horizontalScrollBar()->isVisible());
        const QRect view = page->viewport()->rect();
        int buttons = 0;
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(page))
                continue;
            ++buttons;
            const QRect r(b->mapTo(page->viewport(), QPoint()), b->size());
            QVERIFY2(view.left() <= r.left() && r.right() <= view.right(),
                     qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(b->text()).arg(r.left()).arg(r.right()).arg(view.width())));
        }
        QVERIFY(buttons >= 4);
        fixture.close();
    }

    // The branch card's edit button runs the dialog; a new name reaches the card's header.
    void branchCardRunsTheDialog()
    {
        ToolItemListWidget list(false);
        list.resize(400, 700);
        list.UpdateToolList(false);
        list.show();
        ToolBranchItemWidget* card = nullptr;
        for (int r = 0; r < list.count(); ++r)
            if (auto* b = qobject_cast<ToolBranchItemWidget*>(list.CardAt(r)))
                card = b;
        QVERIFY(card != nullptr && card->RootWidget() != nullptr);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* d = qobject_cast<BranchCtrConditionEditWindow*>(w);
            if (d != nullptr)
                TypeAndEnter(d->NameEdit(), QStringLiteral("Cap branch"));
            return 0;
        });
        QTest::mouseClick(card->RootWidget()->EditButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{QStringLiteral("BranchCtrConditionEditWindow")});
        QVERIFY(card->RootWidget()->NameLabel()->text().startsWith(QStringLiteral("Cap branch")));
        QCOMPARE(camera->GetModuleInfo(branch.nToolID).strReserved, QStringLiteral("Cap branch"));
        // the dialog has ended: no tool is chosen any more
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
    }
};

QTEST_MAIN(TestBranchCondition)
#include "tst_BranchCondition.moc"
