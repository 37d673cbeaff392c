/*
 * Tests the custom result logic editor against a fresh simulated camera for each case. Logic is
 * put on the camera through the device-control interface, the editor is opened on a wizard step
 * page and driven by clicks and queued menu answers, and the camera's logic is read back to see
 * what was written. The helpers in the anonymous namespace build logic items as three strings and
 * read or write the logic of the camera's module named logic. FailNext makes a single camera call
 * fail, which the cases use to check the read notice, the disabled OK button and an editor that
 * stays open after a refused write.
 */
#include <QtTest>

#include <QListWidget>
#include <QPointer>

#include "CustomLogicSettingWidget.h"
#include "IYdDeviceControl.h"
#include "OutputSimCalls.h"
#include "OutputTestSupport.h"
#include "SchemeSimFixture.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdReadNotice.h"
#include "ZRNInterface.h"

using namespace OutputSimCalls;

namespace {
// A logic item of the camera's loaded scheme: Chinese path, English path, key.
QStringList Item(IYdDeviceControl* camera, const QString& type, const QString& path)
{
    // FindModuleByType gives the id of the module of that type in the loaded scheme, and the third
    // string joins it with the type and path; for example id 5 with blob and Count gives "5
    // blob.Count".
    const int id = camera->FindModuleByType(type.toLatin1().constData());
    return {QStringLiteral("中文 %1.%2").arg(type, path), QStringLiteral("%1.%2").arg(type, path),
            QStringLiteral("%1 %2.%3").arg(id).arg(type, path)};
}

int LogicModule(IYdDeviceControl* camera)
{
    // Id of the module named logic, which both the read and the write of the custom logic address.
    return camera->GetModuleIdByName(QStringLiteral("logic")).nModuleID;
}

bool SetCameraLogic(IYdDeviceControl* camera, int type, QVector<QStringList> items)
{
    // Writes type and items straight to the camera, bypassing the editor, and returns whether the
    // camera accepted them.
    return camera->SetCustomLogicConfig(LogicModule(camera), &type, &items);
}

QPair<int, QVector<QStringList>> CameraLogic(IYdDeviceControl* camera)
{
    // On a failed read the result is type 0 with no items, since the locals start that way.
    int type = 0;
    QVector<QStringList> items;
    camera->GetCustomLogicConfig(LogicModule(camera), &type, &items);
    return qMakePair(type, items);
}

QString RowText(CustomLogicSettingWidget* w, int row)
{
    // Text of the line edit in a row's item widget, or an empty string when the row has no widget
    // or the widget has no edit.
    QWidget* rowWidget = w->RowList()->itemWidget(w->RowList()->item(row));
    auto* edit = rowWidget != nullptr ? rowWidget->findChild<TVNCustomLineEdit*>() : nullptr;
    return edit != nullptr ? edit->text() : QString();
}

// Adds the published value shown as text through the Add button and its menu.
void AddFromMenu(CustomLogicSettingWidget* w, const QString& text)
{
    // The menu answer is queued before the click, so the menu the Add button opens returns that
    // value.
    TVNCustomTest::PushMenuAnswer(text);
    QTest::mouseClick(w->AddButton(), Qt::LeftButton);
}
}

// The custom result logic editor against a simulated camera: read, edited as a person would,
// written on OK, and never written over a logic it could not read.
class tst_CustomLogicSettingWidget : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    // Owns the host window, which is reset in cleanup after the editor is deleted.
    std::unique_ptr<OutputHost> m_host;
    // A QPointer becomes null if the editor was already destroyed with its host, so cleanup can
    // delete through it in either case.
    QPointer<CustomLogicSettingWidget> m_editor;

    // Opened from a step page of a wizard, as the output step does.
    CustomLogicSettingWidget* Open()
    {
        // Each call builds a new host, destroying the previous one, and parents the editor to a
        // fresh step page that is shown.
        m_host.reset(new OutputHost);
        m_editor = new CustomLogicSettingWidget(m_host->Page());
        m_editor->show();
        return m_editor;
    }

private slots:
    void initTestCase()
    {
        if (!PrepareOutputCase())
            QSKIP("device-control plug-in not built");
    }
    void init()
    {
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        // A fresh camera per case keeps logic written by one case out of the next.
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        // The editor is deleted first, while its host still exists.
        delete m_editor.data();
        m_host.reset();
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    void roundTrip()
    {
        const QStringList count = Item(m_camera, "blob", "Count");
        const QStringList score = Item(m_camera, "patmatch", "Score");
        // Type 2 with two items, and the scheme marked unmodified, so the final check can show
        // that OK set the modified flag.
        QVERIFY(SetCameraLogic(m_camera, 2, {count, score}));
        QVERIFY(m_camera->SetSchemeModified(false));
        CustomLogicSettingWidget* w = Open();
        QCOMPARE(w->LogicType(), 2);
        QCOMPARE(w->RowList()->count(), 2);
        QCOMPARE(RowText(w, 1), score.at(1));
        // The chosen type button carries the orange main style and the other buttons the black sub
        // style.
        QCOMPARE(w->TypeButton(2)->cStyleSelector(), QString("OT_Btn_Orangle_Main"));
        QCOMPARE(w->TypeButton(4)->cStyleSelector(), QString("OT_Btn_Black_Sub"));

        // Adding Count and clicking type 4 move the orange style to button 4, but change only the
        // editor.
        AddFromMenu(w, "Count");
        QTest::mouseClick(w->TypeButton(4), Qt::LeftButton);
        QCOMPARE(w->TypeButton(4)->cStyleSelector(), QString("OT_Btn_Orangle_Main"));
        QCOMPARE(w->TypeButton(2)->cStyleSelector(), QString("OT_Btn_Black_Sub"));
        QCOMPARE(CameraLogic(m_camera).first, 2);   // nothing written before OK
        Screenshot(w, QStringLiteral("custom-logic"));

        // OK writes type 4 and three items in row order, shows no message and hides the editor;
        // the added row's key equals the one Item built, so the menu's module id agrees with
        // FindModuleByType.
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QVERIFY(!w->isVisible());
        const auto written = CameraLogic(m_camera);
        QCOMPARE(written.first, 4);
        QCOMPARE(written.second.size(), 3);
        QCOMPARE(written.second.at(0), count);
        QCOMPARE(written.second.at(1), score);
        QCOMPARE(written.second.at(2).at(2), count.at(2));   // the menu's key of blob.Count
        QVERIFY(m_camera->IsSchemeModified());
    }

    // The list grows by a row's height up to seven rows and scrolls after that; the 33rd value
    // is refused and nothing is added.
    void rowsUpToTheCap()
    {
        CustomLogicSettingWidget* w = Open();
        // An empty editor's list is 0 pixels high, and each row adds 44: seven rows give 7 × 44 =
        // 308, and rows 8 and 9 leave it at 308 while the list scrolls.
        QCOMPARE(w->RowList()->height(), 0);
        const QList<int> heights{44, 88, 132, 176, 220, 264, 308, 308, 308};
        for (int expected : heights) {
            AddFromMenu(w, "Count");
            QCOMPARE(w->RowList()->height(), expected);
        }
        // Filling up to 32 items with Score shows no message; the 33rd Add shows one Alarm message
        // and adds neither an item nor a row.
        while (w->LogicItems().size() < 32)
            AddFromMenu(w, "Score");
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        AddFromMenu(w, "Count");
        QCOMPARE(w->LogicItems().size(), 32);
        QCOMPARE(w->RowList()->count(), 32);
        QCOMPARE(MessageTexts(), QStringList{"The maximum number of data is 32!"});
        QCOMPARE(TVNCustomTest::Messages().first().title, QString("Alarm"));

        // A full list can still be written: type 1 and OK put all 32 items on the camera.
        QTest::mouseClick(w->TypeButton(1), Qt::LeftButton);
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        QCOMPARE(CameraLogic(m_camera).second.size(), 32);
    }

    void deletingTheMiddleRow()
    {
        const QStringList a = Item(m_camera, "blob", "Count");
        const QStringList b = Item(m_camera, "patmatch", "Score");
        const QStringList c = Item(m_camera, "blob", "Result.Count");
        QVERIFY(SetCameraLogic(m_camera, 3, {a, b, c}));
        CustomLogicSettingWidget* w = Open();
        QWidget* middle = w->RowList()->itemWidget(w->RowList()->item(1));
        // Each row widget has its own delete button; deleting row 1 leaves a and c, shrinks the
        // list to 2 × 44 = 88 and moves c up to row 1.
        QTest::mouseClick(middle->findChild<TVNCustomPushButton*>("btnDeleteLogicData"), Qt::LeftButton);
        QCOMPARE(w->RowList()->count(), 2);
        QCOMPARE(w->RowList()->height(), 88);
        QCOMPARE(RowText(w, 1), c.at(1));
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        // OK writes type 3 unchanged, with a and c in that order.
        QCOMPARE(CameraLogic(m_camera), qMakePair(3, QVector<QStringList>{a, c}));
    }

    // A logic that could not be read is never written over: the editor says so, OK stays off and
    // the camera keeps its logic; Read Again reads it.
    void unreadLogicIsNotWiped()
    {
        const QVector<QStringList> items{Item(m_camera, "blob", "Count")};
        QVERIFY(SetCameraLogic(m_camera, 1, items));
        // Only the next GetCustomLogicConfig fails, so the editor's first read fails and a later
        // read succeeds.
        FailNext(1, "GetCustomLogicConfig");
        CustomLogicSettingWidget* w = Open();
        QVERIFY(!w->LogicRead());
        QCOMPARE(w->RowList()->count(), 0);
        QCOMPARE(w->ReadNotice()->Text(),
                 QStringLiteral("Not read from the camera: the custom logic. Nothing of it is written until it is read."));
        QVERIFY(!w->OkButton()->isEnabled());
        // The call log is cleared so the check below sees only calls made after this point.
        Clear(1);
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        // With OK disabled, ApplySettings called directly also returns false, so the editor stays
        // open and the camera keeps its type 1 logic.
        QVERIFY(w->ApplySettings() == false);
        QVERIFY(w->isVisible());
        QVERIFY(Arguments(1, "SetCustomLogicConfig").isEmpty());
        QCOMPARE(CameraLogic(m_camera), qMakePair(1, items));

        // Read Again repeats the read, which now succeeds: the notice empties, the row appears and
        // OK is enabled.
        QTest::mouseClick(w->ReadNotice()->ReadAgainButton(), Qt::LeftButton);
        QVERIFY(w->LogicRead());
        QVERIFY(w->ReadNotice()->Text().isEmpty());
        QCOMPARE(w->RowList()->count(), 1);
        QVERIFY(w->OkButton()->isEnabled());
    }

    // Without the menu of values the logic is still read; Add then says there is nothing to add.
    void logicReadWithoutTheMenu()
    {
        const QVector<QStringList> items{Item(m_camera, "blob", "Count")};
        QVERIFY(SetCameraLogic(m_camera, 1, items));
        // Failing only GetOutputParamJson leaves the logic readable but the Add menu without
        // values, so Add shows "No measure item." and the editor keeps its single item.
        FailNext(1, "GetOutputParamJson");
        CustomLogicSettingWidget* w = Open();
        QVERIFY(w->LogicRead());
        QCOMPARE(w->RowList()->count(), 1);
        AddFromMenu(w, "Count");
        QCOMPARE(MessageTexts(), QStringList{"No measure item."});
        QCOMPARE(w->LogicItems().size(), 1);
    }

    void refusedWriteKeepsTheEditorOpen()
    {
        CustomLogicSettingWidget* w = Open();
        AddFromMenu(w, "Count");
        QTest::mouseClick(w->TypeButton(1), Qt::LeftButton);
        // A refused write shows the fixed message with the camera's text as its detail, and the
        // editor stays open with its row.
        FailNext(1, "SetCustomLogicConfig");
        QTest::mouseClick(w->OkButton(), Qt::LeftButton);
        QCOMPARE(MessageTexts(), QStringList{"Set logic data failed!"});
        QCOMPARE(TVNCustomTest::Messages().first().detail, QString("refused by the test"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->LogicItems().size(), 1);
    }

    // A test run writes the edited logic first; cancelling afterwards does not take it back.
    void testRunWritesTheLogic()
    {
        // Empty type-1 logic and an unmodified scheme, so any write and modified flag seen later
        // come from the test run.
        QVERIFY(SetCameraLogic(m_camera, 1, {}));
        QVERIFY(m_camera->SetSchemeModified(false));
        CustomLogicSettingWidget* w = Open();
        AddFromMenu(w, "Count");
        QTest::mouseClick(w->TypeButton(3), Qt::LeftButton);
        // Starting the run writes type 3 with one item at once and relabels the button Stop Run;
        // the second click stops the run before Close.
        QTest::mouseClick(w->TestRunButton(), Qt::LeftButton);
        QCOMPARE(w->TestRunButton()->text(), QString("Stop Run"));
        QCOMPARE(CameraLogic(m_camera).first, 3);
        QCOMPARE(CameraLogic(m_camera).second.size(), 1);
        QVERIFY(m_camera->IsSchemeModified());
        QTest::mouseClick(w->TestRunButton(), Qt::LeftButton);
        QTest::mouseClick(w->CloseButton(), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(CameraLogic(m_camera).first, 3);
    }

    // A language switch shows every row in the new language and rebuilds the menu.
    void languageSwitch()
    {
        const QStringList count = Item(m_camera, "blob", "Count");
        QVERIFY(SetCameraLogic(m_camera, 1, {count}));
        CustomLogicSettingWidget* w = Open();
        QCOMPARE(RowText(w, 0), count.at(1));
        Clear(1);
        // Switching to CH and sending LanguageChange straight to the editor shows row 0 with the
        // Chinese path, and the cleared call log shows the menu was fetched again exactly once.
        ZRNInterface::setLanguage(QStringLiteral("CH"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w, &change);
        QCOMPARE(RowText(w, 0), count.at(0));
        QCOMPARE(Arguments(1, "GetOutputParamJson").size(), 1);
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order, with init and
// cleanup around each case.
QTEST_MAIN(tst_CustomLogicSettingWidget)
#include "tst_CustomLogicSettingWidget.moc"
