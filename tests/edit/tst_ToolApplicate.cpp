// The tools step against the simulated camera: Add, Copy, Delete and Clear All change the
// camera's scheme and the list alike, mark the scheme modified and keep the branch conditions in
// step; Copy and Delete follow the selection.

#include <QTranslator>
#include <QtTest>

#include "EditTestSupport.h"
#include "FormatOutputTypes.h"
#include "ModuleReaders.h"
#include "TVNCustomMainWindow.h"
#include "YdCameraWait.h"
#include "TVNCustomPushButton.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolBranchItemWidget.h"
#include "ToolItemListWidget.h"
#include "ToolItemWidget.h"
#include "YdControlPluginInterface.h"

using namespace EditTest;

namespace {

// The ids of the tools of the list, a branch's tools after it.
QList<int> ListIds(const ToolItemListWidget* list)
{
    QList<int> ids;
    for (int r = 0; r < list->count(); ++r) {
        ids.append(list->CardAt(r)->GetToolID());
        if (auto* branch = qobject_cast<ToolBranchItemWidget*>(list->CardAt(r)))
            for (int c = 0; c < branch->SubToolCount(); ++c)
                ids.append(branch->SubCard(c)->GetToolID());
    }
    return ids;
}

// The same of the camera's scheme.
QList<int> CameraIds(IYdDeviceControl* camera)
{
    QList<int> ids;
    for (const MODULE_INFO& m : camera->GetModuleTree()) {
        if (m.nModuleID < 10 || m.nModuleID >= 200)
            continue;
        ids.append(m.nModuleID);
        for (const MODULE_INFO& sub : m.subModules)
            ids.append(sub.nModuleID);
    }
    return ids;
}

// Deletes a tool of camera 1 as another client would, unseen by this one.
bool DeleteElsewhere(int toolId)
{
    IYdDeviceControl* other = nullptr;
    YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
    if (!plugin->CreateDeviceControl(&other, 1) || other == nullptr)
        return false;
    const bool deleted = other->Login("Admin", "admin123", false) && other->DeleteModule(toolId);
    other->Logout();
    plugin->DestroyDeviceControl(other);
    return deleted;
}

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
        // Return keeps the tool: Cancel is the default, and the button drawn as the default.
        QString drawnDefault, otherButton;
        bool cancelIsDefault = false;
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow* box) -> int {
            cancelIsDefault = QTest::qWaitFor([box] { return box->cCancelButton()->isDefault(); }, 5000)
                              && !box->cOKButton()->isDefault();
            drawnDefault = box->cCancelButton()->property("styleSelector").toString();
            otherButton = box->cOKButton()->property("styleSelector").toString();
            QTest::keyClick(box, Qt::Key_Return);
            return -1;
        });
        Click(page->DeleteButton());
        QVERIFY(cancelIsDefault);
        QCOMPARE(drawnDefault, QStringLiteral("OT_Btn_Orangle_Main"));
        QCOMPARE(otherButton, QStringLiteral("OT_Btn_White_Sub"));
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
                                            "Row 1 of Tool Results, Code, reads Code Reading 12.\n"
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

    // Every kind of reader, one at a time, deleted through the page: the question names it as its
    // page shows it, No keeps it on the camera, Yes leaves nothing on the camera that reads the
    // module (a parameter reads "null"). The links (the IO output value, the picture name, the
    // match text) and the Tool Results' condition were once deleted in silence or left dangling.
    void deleteNamesEveryKindOfReader_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("source");    // type of the tool deleted
        QTest::addColumn<QString>("feature");   // the reader's parameter ("" = a row or an item)
        QTest::addColumn<QString>("line");
        QTest::newRow("branch condition") << "condition" << "blob" << "M13.SINGLE_if_sub_status"
                                          << "The condition of Branch 13 reads Blob 10.";
        QTest::newRow("Tool Results condition") << "format condition" << "blob" << "M2.SINGLE_format_sub_status"
                                                << "Condition Judge Output of Tool Results reads Blob 10.";
        QTest::newRow("protocol output data") << "protocol" << "coderecog" << "M200.TcpserverOutputData"
                                              << "Output Data of TCP Server200 reads Code Reading 12.";
        QTest::newRow("IO output value, IO settings") << "io text" << "patmatch" << "M4.IomoduleOutputValue"
                                                      << "Output Value of IO Output reads Pattern Match 11.";
        QTest::newRow("IO output value, output step") << "io bound" << "patmatch" << "M4.IomoduleOutputValue"
                                                      << "Output Value of IO Output reads Pattern Match 11.";
        QTest::newRow("picture name") << "save image" << "coderecog" << "M5.SaveimageNameSource"
                                      << "Picture Name From of Save Image reads Code Reading 12.";
        QTest::newRow("match text") << "match text" << "patmatch" << "M12.CodeRecogMatchString"
                                    << "Match Text of Code Reading 12 reads Pattern Match 11.";
        QTest::newRow("Tool Results row") << "row" << "patmatch" << ""
                                          << "Row 1 of Tool Results, <11 Pattern Match.Score(%0d)>[0], reads Pattern Match 11.";
        QTest::newRow("Tool Results array element")
            << "array" << "patmatch" << "" << "Row 2 of Tool Results, <11 Pattern Match.Score(%0d)>[0], reads Pattern Match 11.";
        QTest::newRow("custom logic item") << "logic" << "blob" << ""
                                           << "The custom logic's item 10 Blob.Count reads Blob 10.";
        QTest::newRow("tool inside the deleted branch") << "inner condition" << "ifmodule" << "M16.SINGLE_if_sub_status"
                                                        << "The condition of Branch 16 reads Intensity Measure 14.";
    }
    void deleteNamesEveryKindOfReader()
    {
        QFETCH(QString, reader);
        QFETCH(QString, source);
        QFETCH(QString, feature);
        QFETCH(QString, line);
        const int id = ToolIdOfType(source);
        QVERIFY(id >= 10);
        const QByteArray qualified = feature.toUtf8();
        const QString name = feature.mid(feature.indexOf('.') + 1);
        auto bind = [&](int module, const char* path) {
            const QString key = QStringLiteral("%1 %2.%3").arg(id).arg(source, QLatin1String(path));
            return camera->SetSubParam(1, module, qualified.constData(), id, path)
                && camera->SetStringValueRaw(qualified.constData(), key.toUtf8().constData());
        };
        FormatDataItem score;
        score.path = QStringLiteral("<11 patmatch.Score(%0d)>[0]");
        score.displayText = score.displayTextEng = QStringLiteral("<11 Pattern Match.Score(%0d)>[0]");
        FormatDataItem text;
        text.kind = 1;
        text.path = text.displayText = text.displayTextEng = QStringLiteral("Part");
        FormatOutputData format;
        QVector<QStringList> items;
        int logicType = 1;
        if (reader == QLatin1String("format condition")) {
            QVERIFY(bind(2, "Result.Count"));
        } else if (reader == QLatin1String("protocol")) {
            QCOMPARE(camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(bind(200, "Content"));
        } else if (reader == QLatin1String("io text")) {
            // as the IO settings write it: text, no binding
            QVERIFY(camera->SetStringValueRaw(qualified.constData(), "11 patmatch.Score"));
        } else if (reader == QLatin1String("io bound")) {
            QVERIFY(bind(4, "Score"));
        } else if (reader == QLatin1String("save image")) {
            QVERIFY(bind(5, "Content"));
        } else if (reader == QLatin1String("match text")) {
            QVERIFY(bind(12, "SINGLE_param_status_string"));
        } else if (reader == QLatin1String("row")) {
            format.dataItems.insert(0, score);
            format.dataItems.insert(1, text);
        } else if (reader == QLatin1String("array")) {
            format.dataItems.insert(0, text);
            FormatArrayItem array;
            array.elements.insert(0, score);
            format.arrayItems.insert(1, array);
        } else if (reader == QLatin1String("logic")) {
            items.append(QStringList{QStringLiteral("10 Blob.Count"), QStringLiteral("10 Blob.Count"), QStringLiteral("10 blob.Count")});
            QVERIFY(camera->SetCustomLogicConfig(3, &logicType, &items));
        } else if (reader == QLatin1String("inner condition")) {
            QCOMPARE(camera->CreateModuleIn(QStringLiteral("ifmodule"), -1, 0).nModuleID, 16);
            QVERIFY(camera->SetSubParam(1, 16, "SINGLE_if_sub_status", 14, "Mean"));
        }
        if (!format.dataItems.isEmpty())
            QVERIFY(camera->SetOutputEditConfig(&format));
        // the built-in condition reads the blob: it is named only in its own row
        if (reader != QLatin1String("condition") && source == QLatin1String("blob"))
            QVERIFY(camera->SetSubParam(1, 13, "SINGLE_if_sub_status", 11, "Score"));
        QVERIFY(camera->SetSchemeModified(false));
        page->Refresh();
        QString before;
        if (!feature.isEmpty())
            QVERIFY(camera->GetStringValue(qualified.constData(), &before));

        for (int answer : {0, 1}) {
            TVNCustomTest::ClearMessages();
            Select(Row(id));
            const QList<int> gone = ModuleReaders::Gone(camera, id);
            TVNCustomTest::PushMessageAnswer(answer);
            Click(page->DeleteButton());
            QCOMPARE(TVNCustomTest::Messages().size(), 1);
            QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("ask"));
            const QString question = TVNCustomTest::Messages().first().text;
            QVERIFY2(question.split('\n').contains(line), qPrintable(question));
            QCOMPARE(question.split('\n').size(), 3);
            const bool kept = answer == 0;
            QCOMPARE(camera->GetModuleInfo(id).nModuleID == id, kept);
            QCOMPARE(ModuleReaders::Lines(camera, gone, true).isEmpty(), !kept);
            QCOMPARE(camera->IsSchemeModified(), !kept);
            QString after;
            if (!feature.isEmpty()) {
                QVERIFY(camera->GetStringValue(qualified.constData(), &after));
                QCOMPARE(after, kept ? before : QStringLiteral("null"));
                QJsonObject json;
                if (!kept)
                    QVERIFY(!camera->GetSubStatusJson(feature.mid(1, feature.indexOf('.') - 1).toInt(),
                                                      name.toUtf8().constData(), 1, &json));
            }
            FormatOutputData rows;
            QVERIFY(camera->GetOutputEditConfig(&rows));
            QCOMPARE(rows.dataItems.size() + rows.arrayItems.size(),
                     kept || format.dataItems.isEmpty() ? format.dataItems.size() + format.arrayItems.size() : 1);
            QVector<QStringList> logic;
            QVERIFY(camera->GetCustomLogicConfig(3, &logicType, &logic));
            QCOMPARE(logic.size(), kept ? items.size() : 0);
        }
    }

    // A match text is the user's own unless it names an output of a tool: one typed as "11 pcs"
    // once counted as a reader of tool 11 that Yes would empty, and stayed. Only a text naming an
    // output is named in the question and emptied; any other stays as typed.
    void deleteNamesOnlyATextThatNamesAnOutput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("a count") << "11 pcs" << false;
        QTest::newRow("a dotted word") << "11 pcs.box" << false;
        QTest::newRow("the tool's type, no such output") << "11 patmatch.Width" << false;
        QTest::newRow("another tool's type") << "11 blob.Count" << false;
        QTest::newRow("an output of the tool") << "11 patmatch.Score" << true;
        QTest::newRow("an output in a group") << "11 patmatch.Result.Angle" << true;
    }
    void deleteNamesOnlyATextThatNamesAnOutput()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        const int id = ToolIdOfType(QStringLiteral("patmatch"));
        QCOMPARE(id, 11);
        QVERIFY(camera->SetStringValueRaw("M12.CodeRecogMatchString", text.toUtf8().constData()));
        QVERIFY(camera->SetSchemeModified(false));
        page->Refresh();
        Select(Row(id));
        TVNCustomTest::PushMessageAnswer(1);
        Click(page->DeleteButton());
        QVERIFY(camera->GetModuleInfo(id).nModuleID != id);
        QStringList asked;
        for (const auto& message : TVNCustomTest::Messages())
            asked.append(message.text);
        const QStringList question{QStringLiteral("Deleting Pattern Match 11 empties what reads it:\n"
                                                  "Match Text of Code Reading 12 reads Pattern Match 11.\n"
                                                  "Delete it all the same?")};
        QCOMPARE(asked, reads ? question : QStringList());
        QString after;
        QVERIFY(camera->GetStringValue("M12.CodeRecogMatchString", &after));
        QCOMPARE(after, reads ? QStringLiteral("null") : text);
    }

    // A camera that answers a query with an error still gets a question: what it did answer, the
    // client's own record of the branch conditions, and what it did not answer for. Once a failed
    // query was skipped, and a camera that could not list its modules lost the tool in silence.
    void deleteSaysWhatTheCameraDidNotAnswer_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("named");   // parts of the question
        const QString condition = QStringLiteral("\nThe condition of Branch 13 reads Blob 10.\n");
        const QString unread = QStringLiteral("\nThe camera did not answer whether these read it: ");
        QTest::newRow("the parameters of every module")
            << QStringList{"GetModuleParamDesc"}
            << QStringList{condition, unread, "IO Output, Save Image, Pattern Match 11, Code Reading 12, Branch 13, "
                                              "Intensity Measure 14, Edge Presence 15 (Injected failure).\n"};
        QTest::newRow("every reference, the condition from the client's record")
            << QStringList{"GetSubStatusJson", "GetStringValue"}
            << QStringList{condition, unread + "Condition Judge Output of Tool Results, Output Value of IO Output, "
                                               "Picture Name From of Save Image, Match Text of Code Reading 12 "
                                               "(Injected failure).\n"};
        QTest::newRow("the Tool Results and the custom logic")
            << QStringList{"GetOutputEditConfig", "GetCustomLogicConfig"}
            << QStringList{condition, unread + "the rows of Tool Results, the custom logic (Injected failure).\n"};
        QTest::newRow("the list of modules")
            << QStringList{"GetModuleTree"}
            << QStringList{"Deleting Blob 10 empties what reads it:" + condition,
                           "\nThe camera did not list the modules of the project (Injected failure): only the branch "
                           "conditions the client knows of are named.\n"};
    }
    void deleteSaysWhatTheCameraDidNotAnswer()
    {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, named);
        const int blob = ToolIdOfType(QStringLiteral("blob"));
        QCOMPARE(blob, 10);
        (*YdUtilInteface::GetBranchConditionMap())[13].strSubStatus = QStringLiteral("10 blob.Count");
        Select(Row(blob));
        const QStringList before = CameraToolTypes();
        // the camera answers these with an error until told otherwise
        for (const QString& operation : failing)
            for (int i = 0; i < 50; ++i)
                YdSimWorld::Instance().FailNext(kSerial, operation, 0x90006010, QStringLiteral("Injected failure."));
        TVNCustomTest::PushMessageAnswer(0);
        Click(page->DeleteButton());
        YdSimWorld::Instance().ClearFailures(kSerial);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        const QString question = TVNCustomTest::Messages().first().text;
        for (const QString& part : named)
            QVERIFY2(question.contains(part), qPrintable(question));
        QCOMPARE(CameraToolTypes(), before);
        QVERIFY(!camera->IsSchemeModified());
    }

    // In Chinese the question names the readers as the Chinese pages do: the modules' and the
    // parameters' Chinese names, a row by its Chinese text.
    void deleteQuestionInChinese()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translation/Client_zh_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        TVNCustom::setLanguage(TVNCustom::LanguageChinese);
        QVERIFY(camera->SetSubParam(1, 5, "M5.SaveimageNameSource", 12, "Content"));
        FormatOutputData format;
        FormatDataItem row;
        row.path = QStringLiteral("<12 coderecog.Content%s>");
        row.displayText = QStringLiteral("<12 读码.内容(%s)>[0]");
        row.displayTextEng = QStringLiteral("<12 Code Reading.Content(%s)>[0]");
        format.dataItems.insert(0, row);
        QVERIFY(camera->SetOutputEditConfig(&format));
        QMap<QString, QStringList> names;
        QVERIFY(camera->GetModuleNameMap(&names));
        const QString code = names.value(QStringLiteral("coderecog")).value(1) + QStringLiteral(" 12");
        Select(Row(12));
        TVNCustomTest::PushMessageAnswer(0);
        Click(page->DeleteButton());
        TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
        QCoreApplication::removeTranslator(&chinese);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("删除 %1 将清空读取它的以下内容：\n"
                                "保存图像 的图片名称来源读取 %1。\n"
                                "工具结果第 1 行（<12 读码.内容(%s)>[0]）读取 %1。\n"
                                "仍要删除吗？").arg(code));
    }

    // Clear All asks first, naming what outside the tools reads them: anything but yes keeps
    // everything; yes empties it too.
    void clearAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("picture");   // the picture name reads a tool
        QTest::newRow("no") << 0 << false;
        QTest::newRow("yes") << 1 << false;
        QTest::newRow("picture name, no") << 0 << true;
        QTest::newRow("picture name, yes") << 1 << true;
    }
    void clearAll()
    {
        QFETCH(int, answer);
        QFETCH(bool, picture);
        if (picture) {
            QVERIFY(camera->SetSubParam(1, 5, "M5.SaveimageNameSource", 12, "Content"));
            QVERIFY(camera->SetStringValueRaw("M5.SaveimageNameSource", "12 coderecog.Content"));
            QVERIFY(camera->SetSchemeModified(false));
        }
        const QStringList before = CameraToolTypes();
        (*YdUtilInteface::GetBranchConditionMap())[ToolIdOfType(QStringLiteral("ifmodule"))].nJudgeKind = 1;
        TVNCustomTest::PushMessageAnswer(answer);
        Click(page->ClearAllButton());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("ask"));
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 picture ? QStringLiteral("Clear all tools?\nThis also empties:\n"
                                          "Picture Name From of Save Image reads Code Reading 12.")
                         : QStringLiteral("Clear all tools?"));
        const bool cleared = answer == 1;
        QString name;
        QVERIFY(camera->GetStringValue("M5.SaveimageNameSource", &name));
        QCOMPARE(name, picture && !cleared ? QStringLiteral("12 coderecog.Content") : QStringLiteral("null"));
        QCOMPARE(CameraToolTypes(), cleared ? QStringList() : before);
        QCOMPARE(page->List()->count(), cleared ? 0 : before.size());
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->isEmpty(), cleared);
        QCOMPARE(camera->IsSchemeModified(), cleared);
        QVERIFY(!page->CopyButton()->isEnabled());
    }

    // A deletion of several tools (a branch with its tools, Clear All) stops at the first the
    // camera does not delete: the list then shows what the camera holds, and the box says which
    // were deleted, which the camera did not delete and why, and which were not deleted.
    void deletionStoppedPartWay_data()
    {
        QTest::addColumn<bool>("clearAll");
        QTest::addColumn<bool>("gone");   // the failing tool was deleted elsewhere; else refused at once
        QTest::newRow("branch, its first tool refused") << false << false;
        QTest::newRow("branch, a tool gone meanwhile") << false << true;
        QTest::newRow("clear all, the first refused") << true << false;
        QTest::newRow("clear all, a tool gone meanwhile") << true << true;
    }
    void deletionStoppedPartWay()
    {
        QFETCH(bool, clearAll);
        QFETCH(bool, gone);
        const int branchId = ToolIdOfType(QStringLiteral("ifmodule"));
        QVERIFY(branchId > 0);
        // two tools in the branch: its cards are deleted from the last up
        const MODULE_INFO inner1 = camera->CreateModuleIn(QStringLiteral("blob"), branchId, 0);
        const MODULE_INFO inner2 = camera->CreateModuleIn(QStringLiteral("blob"), branchId, 1);
        QVERIFY(inner1.nModuleID > 0 && inner2.nModuleID > 0);
        page->Refresh();
        auto* branch = qobject_cast<ToolBranchItemWidget*>(page->List()->CardAt(Row(branchId)));
        QVERIFY(branch != nullptr && branch->SubToolCount() >= 2);
        // the names as the cards show them, in the order the deletion takes them
        QStringList order;
        int failing = -1;
        if (clearAll) {
            for (int r = 0; r < page->List()->count(); ++r) {
                ToolBasicItem* card = page->List()->CardAt(r);
                if (auto* b = qobject_cast<ToolBranchItemWidget*>(card))
                    for (int c = b->SubToolCount() - 1; c >= 0; --c)
                        order << b->SubCard(c)->ShownName();
                order << card->ShownName();
            }
            failing = gone ? 2 : 0;
        } else {
            for (int c = branch->SubToolCount() - 1; c >= 0; --c)
                order << branch->SubCard(c)->ShownName();
            order << branch->ShownName();
            failing = gone ? 1 : 0;
        }
        (*YdUtilInteface::GetBranchConditionMap())[branchId].nJudgeKind = 1;
        QString reason = QStringLiteral("Injected failure.");
        if (gone) {
            // the tool the deletion reaches at that step is no longer on the camera
            int id = -1;
            for (int r = 0; r < page->List()->count() && id < 0; ++r) {
                ToolBasicItem* card = page->List()->CardAt(r);
                auto* b = qobject_cast<ToolBranchItemWidget*>(card);
                if (b != nullptr)
                    for (int c = b->SubToolCount() - 1; c >= 0; --c)
                        if (b->SubCard(c)->ShownName() == order.at(failing))
                            id = b->SubCard(c)->GetToolID();
                if (card->ShownName() == order.at(failing))
                    id = card->GetToolID();
            }
            QVERIFY(id > 0);
            QVERIFY(DeleteElsewhere(id));
            reason.clear();   // the tool box finds it gone before asking the camera
        } else {
            YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("DeleteModule"), 0x90006010u, reason);
        }
        TVNCustomTest::PushMessageAnswer(1);
        if (clearAll) {
            Click(page->ClearAllButton());
        } else {
            Select(Row(branchId));
            Click(page->DeleteButton());
        }
        // What the list shows is what the camera holds.
        QCOMPARE(ListIds(page->List()), CameraIds(camera));
        QStringList said;
        if (failing > 0)
            said << QStringLiteral("Deleted on the camera: %1.").arg(order.mid(0, failing).join(QStringLiteral(", ")));
        said << (QStringLiteral("The camera did not delete %1.").arg(order.at(failing))
                 + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
        if (failing + 1 < order.size())
            said << QStringLiteral("Not deleted: %1.").arg(order.mid(failing + 1).join(QStringLiteral(", ")));
        QCOMPARE(TVNCustomTest::Messages().last().text, said.join(QLatin1Char('\n')));
        // The branch stays, with its condition, while a tool of it stays.
        QVERIFY(CameraToolTypes().contains(QStringLiteral("ifmodule")));
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(branchId).nJudgeKind, 1);
    }

    // Clear All while the camera holds its first deletion: the client waits for the camera's answer
    // (it once cut the wait short and said the deletion was not known), every tool is deleted, and
    // the list is what the camera holds.
    void clearAllWaitsForALateCamera()
    {
        const QString hold = QStringLiteral("DeleteModule@") + kSerial;
        bool waited = false;
        QTimer inside;
        inside.setInterval(20);
        connect(&inside, &QTimer::timeout, [&] {
            if (!YdCameraWait::Waits(camera->GetDeviceKey()) || YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("DeleteModule")) < 1)
                return;
            waited = true;
            inside.stop();
            YdSimWorld::Instance().HoldCalls(hold, false);
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&] { YdSimWorld::Instance().HoldCalls(hold, false); });
        YdSimWorld::Instance().HoldCalls(hold, true);
        inside.start();
        guard.start(20000);
        TVNCustomTest::PushMessageAnswer(1);
        Click(page->ClearAllButton());
        YdSimWorld::Instance().HoldCalls(hold, false);
        QVERIFY2(waited, "the client waited for the held deletion");
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            QVERIFY2(!m.text.contains(QLatin1String("did not answer")), qPrintable(m.text));
        QCOMPARE(ListTypes(page->List()), CameraToolTypes());
        QCOMPARE(CameraToolTypes(), QStringList());
    }
};

QTEST_MAIN(TestToolApplicate)
#include "tst_ToolApplicate.moc"
