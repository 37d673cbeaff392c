#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "IYdDeviceControl.h"
#include "IYdListen.h"
#include <QStackedWidget>

#include "ClientLanguage.h"
#include "RunInfoWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeRunWidget.h"
#include "YdCentralWindow.h"
#include "YdListenManager.h"
#include "SchemeNameDialog.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "YdProgressWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {
QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    if (!camera->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    return names;
}

int CountCalls(const QString& operation)
{
    int n = 0;
    for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
        n += call.operation == operation ? 1 : 0;
    return n;
}

// Every argument the camera received, one "operation(arguments)" per call.
QStringList CallArguments()
{
    QStringList calls;
    for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
        calls.append(call.operation + QLatin1Char('(') + call.arguments + QLatin1Char(')'));
    return calls;
}

// Opens Project from the title bar; the responder runs inside the scheme manager.
void InSchemeManager(VextraClient* window, const std::function<void(SchemeManagerWidget*)>& act)
{
    TVNCustomTest::PushExecAnswer([act](TVNCustomMainWindow* shown) {
        if (auto* manager = qobject_cast<SchemeManagerWidget*>(shown))
            act(manager);
        return 0;
    });
    QTest::mouseClick(window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
}

// Answers a scheme name dialog: types the name and presses OK, or cancels (empty name).
void AnswerNameDialog(const QString& name)
{
    TVNCustomTest::PushExecAnswer([name](TVNCustomMainWindow* window) {
        auto* dialog = qobject_cast<SchemeNameDialog*>(window);
        if (dialog == nullptr || name.isEmpty())
            return 0;
        dialog->GetNameEdit()->clear();
        QTest::keyClicks(dialog->GetNameEdit(), name);
        dialog->cOnOKClicked();
        return 1;
    });
}

struct BusRecorder : IYdListen
{
    QList<int> ids;
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override { ids.append(messageId); }
};

// The progress dialog stays until the worker's end closes it, as its modal loop would.
void AnswerProgress()
{
    TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
        if (!QTest::qWaitFor([window] { return !window->isVisible(); }, 20000))
            QTest::qFail("the progress dialog did not close", __FILE__, __LINE__);
        return 0;
    });
}
} // namespace

// Saving, saving as and renaming the current scheme from the edit page's title bar against a
// simulated camera, with the asynchronous operation worker and the progress dialog.
class tst_SchemeSave : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    TVNCustomPushButton* Button(const char* name) { return m_window->findChild<TVNCustomPushButton*>(name); }

    // Renames in the title bar as a person does: Rename, type, Return.
    void TypeNewName(const QString& name)
    {
        QTest::mouseClick(Button("RenameScheme"), Qt::LeftButton);
        YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
        editor->selectAll();
        editor->insert(name);   // as an input method would; key clicks carry ASCII only
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        m_window->TurnToSchemeEditWidget(false);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), QString("Bottle_Cap"));
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        if (ZRNInterface::language() != QLatin1String("ENG"))
            ClientLanguage::Switch(true);
    }

    void saveUnderTheShownName()
    {
        YdUtilInteface::SetCurrentSchemeModified(true);
        AnswerProgress();
        QTest::mouseClick(Button("SaveScheme"), Qt::LeftButton);
        QCOMPARE(CountCalls("SaveScheme"), 1);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"YdProgressWidget"});
        QCOMPARE(m_window->CurrentSchemeName(), QString("Bottle_Cap"));
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // An untitled scheme is named first; a cancelled naming dialog saves nothing and is no success.
    void saveUntitled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("named") << "Fresh_1" << true;
        QTest::newRow("cancelled") << QString() << false;
    }
    void saveUntitled()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        // a new scheme on the camera, shown on the edit page
        QVERIFY(m_camera->CreateScheme());
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Untitled"), 10000);
        m_window->TurnToSchemeEditWidget(true);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), QString("Untitled"));
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        AnswerNameDialog(name);
        if (saved)
            AnswerProgress();
        // asked over the bus as the confirm-save dialogs do: only a real save answers "saved"
        BusRecorder bus;
        bool updateList = true;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_SAVE_SCHEME, &updateList);
        QCOMPARE(bus.ids.contains(YD_MSG_SCHEME_SAVED), saved);
        QCOMPARE(CountCalls("SaveScheme"), saved ? 1 : 0);
        QCOMPARE(CameraSchemes(m_camera).contains(name), saved);
        if (saved)
            QCOMPARE(m_window->SchemeNameEdit()->GetText(), name);
    }

    // In Chinese a new scheme reads "未命名" wherever it is shown and follows a language switch;
    // for the camera it stays "Untitled": Save still asks for a name, and the shown name is
    // refused as a name like "Untitled" is.
    void untitledInTheClientsLanguage()
    {
        const QString chinese = QString::fromUtf8("未命名");
        const QString refused = QString::fromUtf8("方案名称不能为“未命名”（Untitled）");
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        // Project > Create, as a person does
        InSchemeManager(m_window, [](SchemeManagerWidget* manager) {
            AnswerProgress();
            QTest::mouseClick(manager->CreateButton(), Qt::LeftButton);
        });
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Untitled"), 10000);
        YdLabelEdit* title = m_window->SchemeNameEdit();
        QTRY_COMPARE_WITH_TIMEOUT(title->GetText(), chinese, 10000);
        QCOMPARE(title->Label()->text(), chinese);
        QCOMPARE(m_window->CurrentSchemeName(), QString("Untitled"));
        QVERIFY(!Button("SaveSchemeAs")->isEnabled());

        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        RunInfoWidget* runInfo = m_window->CentralWindow()->RunPage()->RunInfo();
        QTRY_COMPARE_WITH_TIMEOUT(runInfo->SchemeNameText(), chinese, 10000);
        QString card;
        const auto readCard = [&card](SchemeManagerWidget* manager) {
            SchemeListWidget* list = manager->SchemeList();
            if (!QTest::qWaitFor([list] { return list->GetSchemeCard("Untitled") != nullptr; }, 10000))
                QTest::qFail("the scheme card did not appear", __FILE__, __LINE__);
            if (SchemeExhibitWidget* shown = list->GetSchemeCard("Untitled"))
                card = shown->findChild<TVNCustomLabel*>("name")->text();
        };
        InSchemeManager(m_window, readCard);
        QCOMPARE(card, chinese);

        // live, both ways
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, false));
        QTRY_COMPARE(runInfo->SchemeNameText(), QString("Untitled"));
        QCOMPARE(title->GetText(), QString("Untitled"));
        InSchemeManager(m_window, readCard);
        QCOMPARE(card, QString("Untitled"));
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        QTRY_COMPARE(runInfo->SchemeNameText(), chinese);
        QCOMPARE(title->GetText(), chinese);

        // Save names it first: the dialog offers the shown name and refuses it unchanged
        m_window->TurnToSchemeEditWidget(false);
        QCOMPARE(title->GetText(), chinese);
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        TVNCustomTest::ClearMessages();
        QString offered;
        TVNCustomTest::PushExecAnswer([&offered](TVNCustomMainWindow* window) {
            auto* dialog = qobject_cast<SchemeNameDialog*>(window);
            if (dialog == nullptr)
                return 0;
            offered = dialog->GetSchemeName();
            dialog->cOnOKClicked();
            dialog->GetNameEdit()->clear();
            QTest::keyClicks(dialog->GetNameEdit(), "Fresh_1");
            dialog->cOnOKClicked();
            return 1;
        });
        AnswerProgress();
        QTest::mouseClick(Button("SaveScheme"), Qt::LeftButton);
        QCOMPARE(offered, chinese);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, refused);
        QCOMPARE(CountCalls("SaveScheme"), 1);
        QVERIFY(CallArguments().contains("SaveScheme(Fresh_1)"));
        QCOMPARE(m_camera->GetCurrentSchemeName(), QString("Fresh_1"));
        QCOMPARE(title->GetText(), QString("Fresh_1"));
        QVERIFY(Button("SaveSchemeAs")->isEnabled());

        // a saved scheme cannot be renamed to the shown name either
        TVNCustomTest::ClearMessages();
        TypeNewName(chinese);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, refused);
        QCOMPARE(CountCalls("RenameScheme"), 0);
        QCOMPARE(title->GetText(), QString("Fresh_1"));
        // the shown name never reached the camera
        QVERIFY2(CallArguments().filter(chinese).isEmpty(), qPrintable(CallArguments().join('\n')));
    }

    void saveWithoutCameraIsNoSuccess()
    {
        YdUtilInteface::SetCurrentCameraIndex(-1);
        QVERIFY(!m_window->SaveScheme(true));
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    void saveFailureKeepsTheSchemeModified()
    {
        YdUtilInteface::SetCurrentSchemeModified(true);
        YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SaveScheme"), 0x80000001u,
                                        QStringLiteral("disk full"));
        QVERIFY(!m_window->SaveSchemeFromEditor(true));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QString("Saving project failed."));
        QVERIFY(m_camera->IsSchemeModified());
    }

    // Exit Edit: unmodified leaves at once; modified asks which way: leave without saving,
    // save and leave (only after the save), or stay. A failed save stays too.
    void exitEdit_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("not modified") << false << -1 << false << true;
        QTest::newRow("modified, leave") << true << 1 << false << true;
        QTest::newRow("modified, save") << true << 2 << false << true;
        QTest::newRow("modified, save refused") << true << 2 << true << false;
        QTest::newRow("modified, cancel") << true << 0 << false << false;
    }
    void exitEdit()
    {
        QFETCH(bool, modified);
        QFETCH(int, button);
        QFETCH(bool, saveFails);
        QFETCH(bool, leaves);
        m_camera->SetSchemeModified(modified);
        if (button >= 0)
            TVNCustomTest::PushExecAnswer([button](TVNCustomMainWindow* window) {
                emit window->cSigButtonClick(button);
                return -1;
            });
        if (button == 2 && saveFails)
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SaveScheme"), 0x90006001, QStringLiteral("Disk full."));
        else if (button == 2 || button == 1)
            AnswerProgress();   // the save, or loading the saved scheme again
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        YdCentralWindow* central = m_window->CentralWindow();
        QCOMPARE(central->PageStack()->currentWidget() == static_cast<QWidget*>(central->RunPage()), leaves);
        const QStringList asked = modified ? QStringList{"ConfirmSaveSchemeDlg"} : QStringList();
        QCOMPARE(TVNCustomTest::ExecLog().mid(0, asked.size()), asked);
        if (!saveFails)
            QCOMPARE(CountCalls("SaveScheme"), button == 2 ? 1 : 0);
        QCOMPARE(m_camera->IsSchemeModified(), modified && !leaves);
    }

    // Leaving the editing without saving puts the camera and the pages back on the saved scheme,
    // whatever was changed: the tools' order, a branch's condition, a limit, a tool's name.
    void leaveWithoutSavingRestoresTheSavedScheme_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("order") << "order";
        QTest::newRow("condition") << "condition";
        QTest::newRow("limit") << "limit";
        QTest::newRow("name") << "name";
        QTest::newRow("all of them") << "order condition limit name";
    }
    void leaveWithoutSavingRestoresTheSavedScheme()
    {
        QFETCH(QString, edit);
        // blob 10, patmatch 11, coderecog 12, branch 13 judging blob's count with two tools
        auto scheme = [this] {
            QStringList parts;
            for (const MODULE_INFO& m : m_camera->GetModuleTree()) {
                parts.append(QString::number(m.nModuleID) + QLatin1Char(':') + m.strReserved);
                for (const MODULE_INFO& sub : m.subModules)
                    parts.append(QString::number(sub.nModuleID) + QLatin1Char(':') + sub.strReserved);
            }
            QJsonObject o;
            parts.append(m_camera->GetSubStatusJson(13, "SINGLE_if_sub_status", 1, &o)
                             ? QString::number(o.value("data").toObject().value("PubModuleID").toInt())
                             : QStringLiteral("none"));
            EnumValueInfo judge;
            IntValueInfo low, high;
            parts.append(m_camera->SetCurrentModule(13) && m_camera->GetEnumValue("IfmoduleIfJudgeCondition", &judge)
                             ? QString::number(judge.nCurValue) : QStringLiteral("?"));
            parts.append(m_camera->SetCurrentModule(10) && m_camera->GetIntValue("BlobNumberLimitLow", &low)
                                 && m_camera->GetIntValue("BlobNumberLimitHigh", &high)
                             ? QStringLiteral("%1-%2").arg(low.nCurValue).arg(high.nCurValue) : QStringLiteral("?"));
            return parts.join(QLatin1Char(' '));
        };
        const QString saved = scheme();
        if (edit.contains("order")) {
            QVERIFY(m_camera->SetCurrentModule(11));
            QVERIFY(m_camera->SetIntValue("OtAdjustModuleSeq", 2));
            QVERIFY(m_camera->ExecuteCommand("CommandAdjustModule"));
        }
        if (edit.contains("condition")) {
            QVERIFY(m_camera->SetCurrentModule(13));
            QVERIFY(m_camera->SetEnumValue("IfmoduleIfJudgeCondition", 0));
        }
        if (edit.contains("limit")) {
            QVERIFY(m_camera->SetCurrentModule(10));
            QVERIFY(m_camera->SetIntValue("BlobNumberLimitHigh", 20));
        }
        if (edit.contains("name")) {
            char name[64] = "Cap seal";
            QVERIFY(m_camera->SetModuleCustomName(11, name));
        }
        YdUtilInteface::SetCurrentSchemeModified(true);
        QVERIFY(scheme() != saved);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* window) {
            emit window->cSigButtonClick(1);   // Exit Edit: leave without saving
            return -1;
        });
        AnswerProgress();
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        YdCentralWindow* central = m_window->CentralWindow();
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(central->RunPage()));
        QCOMPARE(TVNCustomTest::ExecLog(), (QStringList{"ConfirmSaveSchemeDlg", "YdProgressWidget"}));
        QCOMPARE(scheme(), saved);
        QVERIFY(!m_camera->IsSchemeModified());
        QCOMPARE(CountCalls("SaveScheme"), 0);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // The pages follow: the run page's tools in the saved order, the branch's condition.
        QStringList shown;
        if (auto* list = qobject_cast<ToolItemListWidget*>(central->RunPage()->ToolItemList()))
            for (int r = 0; r < list->count(); ++r)
                shown.append(QString::number(list->CardAt(r)->GetToolID()));
        QCOMPARE(shown.join(' '), QStringLiteral("10 11 12 13"));
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(13).strSubStatus.section(' ', 0, 0), QStringLiteral("10"));
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("new name") << "Bottle_Cap_2" << "Saved.";
        QTest::newRow("cancelled") << QString() << QString();
    }
    void saveAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        AnswerNameDialog(name);
        if (!name.isEmpty())
            AnswerProgress();
        QTest::mouseClick(Button("SaveSchemeAs"), Qt::LeftButton);
        QCOMPARE(CountCalls("SaveSchemeAs"), name.isEmpty() ? 0 : 1);
        if (name.isEmpty()) {
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QVERIFY(CameraSchemes(m_camera).contains(name));
        QCOMPARE(m_window->CurrentSchemeName(), m_camera->GetCurrentSchemeName());
        QCOMPARE(TVNCustomTest::Messages().last().text, message);
    }

    // A name with room for it reads whole in the title bar after Save As and after a rename, in
    // both languages and at every window size; only a name wider than the label's room elides.
    void newNameReadsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool chinese : {false, true})
                for (bool rename : {false, true})
                    QTest::addRow("%dx%d %s %s", size.width(), size.height(), chinese ? "zh" : "en",
                                  rename ? "rename" : "save as")
                        << size << chinese << rename << QStringLiteral("Bottle_Cap_B");
        QTest::newRow("too wide for the label") << QSize(1366, 768) << false << false
                                                << QStringLiteral("Bottle_Cap_With_A_Name_Far_Too_Long_To_Show");
    }
    void newNameReadsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(bool, chinese);
        QFETCH(bool, rename);
        QFETCH(QString, name);
        m_window->setGeometry(QRect(QPoint(0, 0), size));
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        if (rename) {
            AnswerProgress();
            TypeNewName(name);
        } else {
            AnswerNameDialog(name);
            AnswerProgress();
            QTest::mouseClick(Button("SaveSchemeAs"), Qt::LeftButton);
        }
        QCOMPARE(m_camera->GetCurrentSchemeName(), name);
        YdLabelEdit* title = m_window->SchemeNameEdit();
        QCOMPARE(title->GetText(), name);
        QVERIFY(title->isVisible());
        const QFontMetrics metrics = title->Label()->fontMetrics();
        if (metrics.horizontalAdvance(name) > YdLabelEdit::kMaxTextWidth) {
            QVERIFY(title->Label()->text() != name);
            QCOMPARE(title->width(), YdLabelEdit::kMaxTextWidth);
            return;
        }
        QCOMPARE(title->Label()->text(), name);
        QVERIFY(metrics.horizontalAdvance(name) <= title->Label()->width());
        // and all of it on the title bar, beside the Rename button
        const auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(m_window, QPoint(0, 0)), w->size()); };
        QTRY_VERIFY(!inWindow(title).intersects(inWindow(Button("RenameScheme"))));
        QVERIFY(m_window->rect().contains(inWindow(title)));
    }

    // The pencil gives the name field the keyboard with the name selected: what is typed
    // replaces it and OK renames the scheme on the camera. OK on the name as it was, or on an
    // emptied field, says so.
    // The field ends the same with OK and with Return, whatever it holds; left otherwise (the
    // keyboard taken elsewhere, as when the window is minimized) it ends without a word.
    void renameFieldTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("end");   // "OK", "Return" or "leave"
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed, OK") << "Cap_Line_3" << "OK" << "Cap_Line_3" << QString();
        QTest::newRow("typed, Return") << "Cap_Line_3" << "Return" << "Cap_Line_3" << QString();
        QTest::newRow("nothing typed, OK") << "" << "OK" << "Bottle_Cap" << "The project name is unchanged.";
        QTest::newRow("nothing typed, Return") << "" << "Return" << "Bottle_Cap" << "The project name is unchanged.";
        QTest::newRow("nothing typed, left") << "" << "leave" << "Bottle_Cap" << QString();
        QTest::newRow("emptied, OK") << "<Backspace>" << "OK" << "Bottle_Cap" << "Project name can't be empty";
        QTest::newRow("emptied, Return") << "<Backspace>" << "Return" << "Bottle_Cap" << "Project name can't be empty";
        QTest::newRow("emptied, left") << "<Backspace>" << "leave" << "Bottle_Cap" << QString();
    }
    void renameFieldTakesTheKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Button("RenameScheme"), Qt::LeftButton);
        YdLineEditWithButton* editor = m_window->SchemeNameEdit()->Editor();
        QVERIFY(editor->isVisible());
        QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(editor));
        QCOMPARE(editor->selectedText(), QStringLiteral("Bottle_Cap"));
        if (typed == QLatin1String("<Backspace>"))
            QTest::keyClick(m_window->focusWidget(), Qt::Key_Backspace);
        else if (!typed.isEmpty())
            QTest::keyClicks(m_window->focusWidget(), typed);
        if (expected != QLatin1String("Bottle_Cap"))
            AnswerProgress();
        if (end == QLatin1String("OK"))
            QTest::mouseClick(editor->RightButton(), Qt::LeftButton);
        else if (end == QLatin1String("Return"))
            QTest::keyClick(editor, Qt::Key_Return);
        else {
            // the window losing the keyboard, as when it is minimized
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(editor, &out);
        }
        QCOMPARE(CountCalls("RenameScheme"), expected != QLatin1String("Bottle_Cap") ? 1 : 0);
        QCOMPARE(TVNCustomTest::Messages().isEmpty() ? QString() : TVNCustomTest::Messages().first().text, message);
        QCOMPARE(m_camera->GetCurrentSchemeName(), expected);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), expected);
        QVERIFY(!editor->isVisible());
        QVERIFY(!Button("RenameScheme")->isHidden());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        // the editor takes 58 characters: ideographs (3 bytes each) make a name too long in bytes
        const QString fits = QString(19, QChar(0x76D6)) + QLatin1Char('n');
        QTest::newRow("new name") << "Cap_Line_2" << true << QString();
        QTest::newRow("58 bytes") << fits << true << QString();
        QTest::newRow("59 bytes") << fits + "n" << false << "Project name size is larger than 58";
        QTest::newRow("same name") << "Bottle_Cap" << false << "The project name is unchanged.";
        QTest::newRow("Untitled") << "Untitled" << false << "Project name can't be named as Untitled";
    }
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        if (sent)
            AnswerProgress();
        TypeNewName(name);
        QCOMPARE(CountCalls("RenameScheme"), sent ? 1 : 0);
        QCOMPARE(TVNCustomTest::Messages().isEmpty() ? QString() : TVNCustomTest::Messages().first().text, message);
        const QString expected = sent ? name : QStringLiteral("Bottle_Cap");
        QCOMPARE(m_window->CurrentSchemeName(), expected);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), expected);
        QCOMPARE(m_camera->GetCurrentSchemeName(), expected);
        QVERIFY(!Button("RenameScheme")->isHidden());
    }
};

QTEST_MAIN(tst_SchemeSave)
#include "tst_schemesave.moc"
