// The tools step against the simulated camera: Add, Copy, Delete and Clear All change the
// camera's scheme and the list alike, mark the scheme modified and keep the branch conditions in
// step; Copy and Delete follow the selection.

#include <QtTest>

#include "EditTestSupport.h"
#include "FormatOutputTypes.h"
#include "ModuleReaders.h"
#include "TVNCustomPushButton.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"

using namespace EditTest;

namespace {

QStringList ListTypes(const ToolItemListWidget* list)
{
    QStringList t;
    for (int r = 0; r < list->count(); ++r)
        t.append(list->CardAt(r)->GetToolType());
    return t;
}

} // namespace

class TestToolApplicate : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;
    std::unique_ptr<ToolApplicateWidget> page;

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    int Row(int toolId) const
    {
        for (int r = 0; r < page->List()->count(); ++r)
            if (page->List()->CardAt(r)->GetToolID() == toolId)
                return r;
        return -1;
    }
    void Select(int row) { page->List()->SelectItem(page->List()->item(row), true, false); }

private slots:
    void initTestCase() { QVERIFY(Start()); }
    void init()
    {
        TVNCustomTest::Reset();
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        page = std::make_unique<ToolApplicateWidget>();
        page->resize(420, 700);
        page->Refresh();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        camera->SetSchemeModified(false);
    }
    void cleanup()
    {
        page.reset();
        Logout();
    }

    // A new tool lands at the end of the camera's scheme and of the list, selected; only a
    // branch gets an (empty) condition entry.
    void add_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("branchEntry");
        QTest::newRow("blob") << "blob" << false;
        QTest::newRow("branch") << "ifmodule" << true;
    }
    void add()
    {
        QFETCH(QString, type);
        QFETCH(bool, branchEntry);
        const QStringList before = CameraToolTypes();
        const int entries = YdUtilInteface::GetBranchConditionMap()->size();
        ChooseTool(type);
        Click(page->AddButton());
        QCOMPARE(CameraToolTypes(), before + QStringList{type});
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        const int id = Box()->GetToolList(1).last().nToolID;
        QCOMPARE(page->List()->GetSelectedToolID(), id);
        QVERIFY(camera->IsSchemeModified());
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->contains(id), branchEntry);
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->size(), entries + (branchEntry ? 1 : 0));
        Box()->Close();

        // The camera's next frame carries a result of the new tool.
        const auto frameHasTool = [&] {
            SOLUTION_RESULT r;
            if (!camera->GetLastSolutionResult(&r))
                return false;
            for (const MODULE_RESULT& m : r.vecModuleResults)
                if (m.nModuleID == id)
                    return true;
            return false;
        };
        QVERIFY(!frameHasTool());
        QVERIFY(camera->RunOnce());
        QTRY_VERIFY_WITH_TIMEOUT(frameHasTool(), 20000);
    }

    void addCancelledChangesNothing()
    {
        const QStringList before = CameraToolTypes();
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 0; });
        Click(page->AddButton());
        QCOMPARE(CameraToolTypes(), before);
        QCOMPARE(page->List()->count(), before.size());
        QVERIFY(!camera->IsSchemeModified());
    }

    // The add mode of message 46 reaches the tool box; a null parameter keeps it.
    void addMode()
    {
        int mode = 0;
        YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_ADD_MODE, &mode);
        QCOMPARE(page->AddMode(), 0);
        YdListenManager::Instance()->Broadcast(YD_MSG_TOOL_ADD_MODE, nullptr);
        QCOMPARE(page->AddMode(), 0);
    }

    // Copy: only a selected top-level plain tool; the copy lands at the end, selected. A refused
    // copy shows the camera's reason and changes nothing.
    void copy()
    {
        QVERIFY(!page->CopyButton()->isEnabled());
        const int blob = ToolIdOfType(QStringLiteral("blob"));
        Select(Row(blob));
        QVERIFY(page->CopyButton()->isEnabled());
        QVERIFY(page->DeleteButton()->isEnabled());
        const QStringList before = CameraToolTypes();
        const QList<int> idsBefore = [] {
            QList<int> ids;
            for (const YdToolBox::BaseToolInfo& t : Box()->GetToolList(1))
                ids.append(t.nToolID);
            return ids;
        }();
        Click(page->CopyButton());
        // The camera puts a copy right after its original; the list shows the camera's order.
        QStringList expected = before;
        expected.insert(before.indexOf(QStringLiteral("blob")) + 1, QStringLiteral("blob"));
        QCOMPARE(CameraToolTypes(), expected);
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        const int copyId = Box()->GetToolList(1).at(before.indexOf(QStringLiteral("blob")) + 1).nToolID;
        QVERIFY(!idsBefore.contains(copyId));
        QCOMPARE(page->List()->GetSelectedToolID(), copyId);
        QVERIFY(camera->IsSchemeModified());

        camera->SetSchemeModified(false);
        Select(Row(blob));
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("CopyModule"), 0x90006004, QStringLiteral("No room for another tool."));
        Click(page->CopyButton());
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        QCOMPARE(CameraToolTypes().size(), before.size() + 1);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("error"));
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("No room for another tool."));
        QVERIFY(!camera->IsSchemeModified());
    }

    void copyOfABranchIsNotOffered()
    {
        Select(Row(ToolIdOfType(QStringLiteral("ifmodule"))));
        QVERIFY(!page->CopyButton()->isEnabled());
        QVERIFY(page->DeleteButton()->isEnabled());
    }

    // Showing the page again disables Copy and Delete although a card is still selected.
    void showingDisablesCopyAndDelete()
    {
        Select(Row(ToolIdOfType(QStringLiteral("blob"))));
        page->hide();
        page->show();
        QVERIFY(!page->CopyButton()->isEnabled());
        QVERIFY(!page->DeleteButton()->isEnabled());
    }

    // Deleting a tool removes it from the camera and the list, its own branch entry, and the
    // parameter of every branch that judged it, after the user said yes to losing that.
    void deleteKeepsConditionsInStep()
    {
        const int blob = ToolIdOfType(QStringLiteral("blob"));
        const int branch = ToolIdOfType(QStringLiteral("ifmodule"));
        BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
        (*map)[branch].strSubStatus = QStringLiteral("%1 Blob.Result.Count").arg(blob);
        (*map)[blob + 100].strSubStatus = QStringLiteral("%1 Other.Value").arg(blob * 10 + 7);
        Select(Row(blob));
        const QStringList before = CameraToolTypes();
        const QString question = QStringLiteral("Deleting Blob %2 empties what reads it:\n"
                                                "The condition of Branch %1 reads Blob %2.\n"
                                                "Delete it all the same?").arg(branch).arg(blob);
        TVNCustomTest::PushMessageAnswer(0);
        Click(page->DeleteButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("ask"));
        QCOMPARE(TVNCustomTest::Messages().first().text, question);
        QCOMPARE(CameraToolTypes(), before);
        QCOMPARE((*map)[branch].strSubStatus, QStringLiteral("%1 Blob.Result.Count").arg(blob));
        QVERIFY(!camera->IsSchemeModified());

        TVNCustomTest::PushMessageAnswer(1);
        Click(page->DeleteButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 2);
        QVERIFY(!CameraToolTypes().contains(QStringLiteral("blob")));
        QCOMPARE(CameraToolTypes().size(), before.size() - 1);
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        QVERIFY((*map)[branch].strSubStatus.isEmpty());
        QVERIFY(!(*map)[blob + 100].strSubStatus.isEmpty());
        QVERIFY(camera->IsSchemeModified());

        // The branch itself, with its sub-tools, and its entry: no condition reads them.
        Select(Row(branch));
        Click(page->DeleteButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 2);
        QVERIFY(!CameraToolTypes().contains(QStringLiteral("ifmodule")));
        QVERIFY(!map->contains(branch));
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
    }

    // Whatever reads the tool is named before it goes: a protocol's output data, a row of the
    // result output, a condition reading a tool inside a deleted branch. No keeps all of it on
    // the camera; yes empties exactly those (the output row goes).
    void deleteNamesEveryReader_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("lines");
        const QString code = QStringLiteral("Deleting Code Reading 12 empties what reads it:\n"
                                            "Output Data of TCP Server200 reads Code Reading 12.\n"
                                            "The result output row Code reads Code Reading 12.\n"
                                            "Delete it all the same?");
        QTest::newRow("code reading, no") << "coderecog" << 0 << code;
        QTest::newRow("code reading, yes") << "coderecog" << 1 << code;
        QTest::newRow("branch whose tool a condition reads")
            << "ifmodule" << 1
            << QStringLiteral("Deleting Branch 13 empties what reads it:\n"
                              "The condition of Branch 16 reads Intensity Measure 14.\n"
                              "Delete it all the same?");
    }
    void deleteNamesEveryReader()
    {
        QFETCH(QString, type);
        QFETCH(int, answer);
        QFETCH(QString, lines);
        const MODULE_INFO protocol = camera->CreateModule(QStringLiteral("tcpserver"), 0);
        QCOMPARE(protocol.nModuleID, 200);
        QVERIFY(camera->SetSubParam(1, 200, "TcpserverOutputData", 12, "Content"));
        FormatOutputData format;
        FormatDataItem row;
        row.path = QStringLiteral("<12 coderecog.Content%s>");
        row.displayText = row.displayTextEng = QStringLiteral("Code");
        format.dataItems.insert(0, row);
        // the user's own text reads nothing, however it starts
        FormatDataItem text;
        text.kind = 1;
        text.path = text.displayText = text.displayTextEng = QStringLiteral("12 boxes");
        format.dataItems.insert(1, text);
        QVERIFY(camera->SetOutputEditConfig(&format));
        const MODULE_INFO second = camera->CreateModuleIn(QStringLiteral("ifmodule"), -1, 0);
        QCOMPARE(second.nModuleID, 16);
        QVERIFY(camera->SetSubParam(1, 16, "SINGLE_if_sub_status", 14, "Mean"));
        QVERIFY(camera->SetSchemeModified(false));
        page->Refresh();
        const int id = ToolIdOfType(type);
        Select(Row(id));
        const QStringList before = CameraToolTypes();
        const QList<int> gone = ModuleReaders::Gone(camera, id);
        TVNCustomTest::PushMessageAnswer(answer);
        Click(page->DeleteButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, lines);
        // after yes the camera keeps nothing that reads what went
        QCOMPARE(ModuleReaders::Lines(camera, gone, true).isEmpty(), answer == 1);
        QJsonObject json;
        const bool kept = answer != 1;
        QCOMPARE(camera->GetModuleInfo(id).nModuleID == id, kept);
        if (type == QLatin1String("coderecog")) {
            QCOMPARE(camera->GetSubStatusJson(200, "TcpserverOutputData", 1, &json), kept);
            QCOMPARE(camera->IsSchemeModified(), !kept);
            FormatOutputData after;
            QVERIFY(camera->GetOutputEditConfig(&after));
            QStringList paths;
            for (const FormatDataItem& item : after.dataItems)
                paths.append(item.path);
            QCOMPARE(paths, kept ? (QStringList{row.path, text.path}) : QStringList{text.path});
        } else {
            QVERIFY(!camera->GetSubStatusJson(16, "SINGLE_if_sub_status", 1, &json));
        }
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        if (kept)
            QCOMPARE(CameraToolTypes(), before);
    }

    // Clear All asks first: anything but yes keeps everything.
    void clearAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << 0;
        QTest::newRow("yes") << 1;
    }
    void clearAll()
    {
        QFETCH(int, answer);
        const QStringList before = CameraToolTypes();
        (*YdUtilInteface::GetBranchConditionMap())[ToolIdOfType(QStringLiteral("ifmodule"))].nJudgeKind = 1;
        TVNCustomTest::PushMessageAnswer(answer);
        Click(page->ClearAllButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("ask"));
        QCOMPARE(TVNCustomTest::Messages().first().text, QStringLiteral("Is Clear All Tools"));
        const bool cleared = answer == 1;
        QCOMPARE(CameraToolTypes(), cleared ? QStringList() : before);
        QCOMPARE(page->List()->count(), cleared ? 0 : before.size());
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->isEmpty(), cleared);
        QCOMPARE(camera->IsSchemeModified(), cleared);
        QVERIFY(!page->CopyButton()->isEnabled());
    }
};

QTEST_MAIN(TestToolApplicate)
#include "tst_ToolApplicate.moc"
