// The editing wizard in the main window against a simulated camera: Edit opens it on the
// camera's scheme, a tool added in the tools step is on the camera, the output step shows the
// camera's output settings and opens its editors over the wizard, and Done saves the scheme and
// returns to the run page; what the output step and its editors show reads whole.

#include <QtTest>

#include <QDrag>
#include <QListWidget>
#include <QTimer>
#include <QScrollBar>
#include <QStackedWidget>

#include "CStepPushButton.h"
#include "CustomLogicSettingWidget.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "OutputBaseWidget.h"
#include "OutputInfoWidget.h"
#include "OutputMainWidget.h"
#include "CustomTableModel.h"
#include "CustomTableview.h"
#include "OutputEditTool.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"
#include "ZRNInterface.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/TextFit.h"
#include "helpers/SimCameras.h"

namespace {
// The writes the client made without a ticket (its fault listener).
QStringList& FaultLines()
{
    static QStringList lines;
    return lines;
}

// Pictures of the main window at two screen sizes into $QXK_SCREENSHOT_DIR when that is set
// (QXK_SCREENSHOT_LANG=CH: in Chinese); the window gets its size back afterwards.
void Screenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QSize before = window->size();
    for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        window->grab().save(QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(size.width()).arg(size.height()));
    }
    window->resize(before);
    QCoreApplication::processEvents();
}
} // namespace

class tst_EditWizard : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    QStringList Calls(const QString& operation) const
    {
        QStringList out;
        const QString serial = YdSimWorld::Instance().CameraByIndex(1)->serial;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(serial))
            if (r.operation == operation)
                out << r.arguments;
        return out;
    }

    // The edit page on its output step, the camera set to the custom logic with every output on.
    OutputMainWidget* OpenOutputStep()
    {
        bool on = true;
        if (!m_camera->SetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), 3)
            || !m_camera->SetModuleBoolParam(QStringLiteral("saveimage"), QStringLiteral("saveimage_enable"), &on)
            || !m_camera->SetModuleBoolParam(QStringLiteral("format"), QStringLiteral("FormatEnable"), &on))
            return nullptr;
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(3), Qt::LeftButton);
        auto* page = qobject_cast<OutputMainWidget*>(wizard->OutputPage());
        return page != nullptr && wizard->Pages()->currentWidget() == page ? page : nullptr;
    }

    QStringList CameraTools() const
    {
        QStringList t;
        for (const YdToolBox::BaseToolInfo& tool : YdUtilInteface::GetToolBoxInterface()->GetToolList(1))
            t.append(tool.strToolType);
        return t;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    void init()
    {
        if (qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH")) {
            ZRNInterface::setLanguage(QStringLiteral("CH"));
            YdUtilInteface::LoadTranslators();
        }
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Step 4 is the output step, read from the camera each time it opens.
    void outputStepShowsTheCamera()
    {
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        QCOMPARE(page->LogicCombo()->currentData().toInt(), 3);
        QVERIFY(!page->LogicEdit()->isHidden());
        QVERIFY(page->ToolResultsCheck()->isChecked());
        QVERIFY(page->SaveImageCheck()->isChecked());
        QVERIFY(!page->IOEdit()->isHidden());
        Screenshot(m_window, QStringLiteral("output-step"));

        // a change made on the camera meanwhile shows the next time the step opens
        bool off = false;
        QVERIFY(m_camera->SetModuleBoolParam(QStringLiteral("format"), QStringLiteral("FormatEnable"), &off));
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QTest::mouseClick(wizard->StepBar()->StepButton(3), Qt::LeftButton);
        QVERIFY(!page->ToolResultsCheck()->isChecked());
        QVERIFY(page->ToolResultsEdit()->isHidden());
    }

    // Each Edit of the step lays its module's editor over the wizard; OK writes and closes, Close
    // of the save-image page (written as it is edited) just closes.
    void outputEditors_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("write");
        QTest::newRow("custom logic") << "logic" << "CustomLogicSettingWidget" << "SetCustomLogicConfig";
        QTest::newRow("save image") << "saveimage" << "OutputParamWidget" << "";
        QTest::newRow("tool results") << "format" << "OutputEditTool" << "SetOutputEditConfig";
    }
    void outputEditors()
    {
        QFETCH(QString, module);
        QFETCH(QString, editorClass);
        QFETCH(QString, write);
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        const QRect overWizard(m_window->mapFromGlobal(wizard->mapToGlobal(QPoint())), wizard->size());
        QString opened, title;
        QRect geometry;
        QWidget* parent = nullptr;
        bool visibleAfterOk = true;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputBaseWidget*>(w);
            if (editor == nullptr)
                return 0;
            opened = QString::fromLatin1(editor->metaObject()->className());
            title = editor->Title();
            geometry = editor->geometry();
            parent = editor->parentWidget();
            Screenshot(m_window, QStringLiteral("output-editor-") + module);
            if (auto* logic = qobject_cast<CustomLogicSettingWidget*>(editor))
                QTest::mouseClick(logic->TypeButton(4), Qt::LeftButton);
            if (editor->OkButton()->isHidden())
                QTest::mouseClick(editor->CloseButton(), Qt::LeftButton);
            else
                QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
            visibleAfterOk = editor->isVisible();
            return 0;
        });
        const QMap<QString, TVNCustomPushButton*> edits{{"logic", page->LogicEdit()},
                                                       {"saveimage", page->SaveImageEdit()},
                                                       {"format", page->ToolResultsEdit()}};
        YdSimWorld::Instance().ClearCallLog(YdSimWorld::Instance().CameraByIndex(1)->serial);
        QTest::mouseClick(edits.value(module), Qt::LeftButton);
        QCOMPARE(opened, editorClass);
        QVERIFY(!title.isEmpty());
        QCOMPARE(parent, static_cast<QWidget*>(m_window));
        QCOMPARE(geometry, overWizard);
        QVERIFY(!visibleAfterOk);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        if (!write.isEmpty())
            QCOMPARE(Calls(write).size(), 1);
        if (module == QLatin1String("logic")) {
            int type = 0;
            QVector<QStringList> items;
            const int id = m_camera->GetModuleIdByName(QStringLiteral("logic")).nModuleID;
            QVERIFY(m_camera->GetCustomLogicConfig(id, &type, &items));
            QCOMPARE(type, 4);
        }
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{editorClass});
    }

    // Tool Results > Add, once for each named result of the first tool, then OK.
    static void AddToolResultRows(OutputMainWidget* page, std::initializer_list<const char*> results)
    {
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            if (auto* format = qobject_cast<OutputEditTool*>(w)) {
                for (const char* result : results) {
                    TVNCustomTest::PushMenuAnswer(QString::fromLatin1(result));
                    QTest::mouseClick(format->AddButton(), Qt::LeftButton);
                }
                QTest::mouseClick(format->OkButton(), Qt::LeftButton);
            }
            return 0;
        });
        QTest::mouseClick(page->ToolResultsEdit(), Qt::LeftButton);
    }

    // The output step and each of its editors, in both languages: every entry of a combo box,
    // every table header and every cell text reads whole (rows named "<10 Intensity Measure..."
    // are told apart by the whole name).
    void outputTextsReadWhole_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void outputTextsReadWhole()
    {
        QFETCH(bool, chinese);
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        // rows of tool results, named by their tools, on the camera
        AddToolResultRows(page, {"Count", "Result", "Score"});
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        const auto back = qScopeGuard([this] { MainWindowSim::SwitchLanguage(m_window, false); });
        QCoreApplication::processEvents();
        auto checkTexts = [](QWidget* shown, const QString& where, int* tables) {
            for (QComboBox* combo : shown->findChildren<QComboBox*>())
                if (combo->isVisibleTo(shown))
                    QVERIFY2(TextFit::ComboCut(combo).isEmpty(), qPrintable(where + ": " + TextFit::ComboCut(combo)));
            for (QTableView* table : shown->findChildren<QTableView*>()) {
                if (!table->isVisibleTo(shown))
                    continue;
                ++*tables;
                QVERIFY2(TextFit::TableCut(table).isEmpty(), qPrintable(where + ": " + TextFit::TableCut(table)));
            }
        };
        int tables = 0;
        checkTexts(page, QStringLiteral("output step"), &tables);
        QStringList opened;
        int rows = 0;
        for (TVNCustomPushButton* edit : {page->LogicEdit(), page->SaveImageEdit(), page->ToolResultsEdit()}) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                opened << QString::fromLatin1(w->metaObject()->className());
                if (auto* format = qobject_cast<OutputEditTool*>(w))
                    rows = format->Table()->model()->rowCount();
                QCoreApplication::processEvents();
                checkTexts(w, opened.last(), &tables);
                return 0;
            });
            QTest::mouseClick(edit, Qt::LeftButton);
        }
        QCOMPARE(opened, (QStringList{"CustomLogicSettingWidget", "OutputParamWidget", "OutputEditTool"}));
        QVERIFY2(rows >= 2, "tool result rows to read");
        QVERIFY(tables >= 1);
    }

    // Tool Results with rows of long data names, in both languages: the separator fields and the
    // row buttons stay in view beside them, without a horizontal scroll bar; the names read whole
    // (wrapped in their rows, anywhere in a word longer than the cell).
    void toolResultsKeepTheirControlsInView_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void toolResultsKeepTheirControlsInView()
    {
        QFETCH(bool, chinese);
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        AddToolResultRows(page, {"Count", "Mean", "Score"});
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, chinese));
        const auto back = qScopeGuard([this] { MainWindowSim::SwitchLanguage(m_window, false); });
        int rows = 0;
        QStringList outOfView;
        QString cut;
        bool scrollBar = true;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* format = qobject_cast<OutputEditTool*>(w);
            if (format == nullptr)
                return 0;
            QCoreApplication::processEvents();
            CustomTableview* table = format->Table();
            rows = table->model()->rowCount();
            scrollBar = table->horizontalScrollBar()->isVisible();
            cut = TextFit::TableCut(table);
            const QRect view = table->viewport()->rect();
            for (int row = 0; row < rows; ++row)
                for (int column : {int(CustomTableModel::ColumnSeparator), int(CustomTableModel::ColumnEdit)}) {
                    QWidget* control = table->indexWidget(table->model()->index(row, column));
                    if (control == nullptr)
                        continue;
                    const QRect at(control->mapTo(table->viewport(), QPoint(0, 0)), control->size());
                    // rows below the fold are scrolled to, up and down
                    if (at.left() < view.left() || at.right() > view.right())
                        outOfView << QStringLiteral("row %1 column %2 at %3,%4 %5x%6 in %7 px")
                                         .arg(row + 1).arg(column).arg(at.x()).arg(at.y()).arg(at.width())
                                         .arg(at.height()).arg(view.width());
                }
            return 0;
        });
        QTest::mouseClick(page->ToolResultsEdit(), Qt::LeftButton);
        QCOMPARE(rows, 3);
        QVERIFY2(!scrollBar, "a horizontal scroll bar under the table");
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join(QStringLiteral("; "))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // Tool Results, "+ Add" > Custom: the new row takes what is typed next, without a click on
    // it first; OK writes it to the camera.
    void customRowTakesTheTypingAtOnce()
    {
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        int rows = -1;
        FormatOutputData typed;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputEditTool*>(w);
            if (editor == nullptr)
                return 0;
            rows = editor->Table()->model()->rowCount();
            TVNCustomTest::PushMenuAnswer(3);   // Custom
            QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
            QWidget* focus = editor->focusWidget();
            if (focus != nullptr)
                QTest::keyClicks(focus, QStringLiteral("LOT7"));
            editor->Table()->GetOutputData(typed);
            QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(page->ToolResultsEdit(), Qt::LeftButton);
        QVERIFY(rows >= 0);
        QCOMPARE(typed.dataItems.size() + typed.arrayItems.size(), rows + 1);
        const FormatDataItem added = typed.dataItems.value(rows);
        QCOMPARE(int(added.kind), 1);
        QCOMPARE(added.path, QStringLiteral("LOT7"));
        FormatOutputData stored;
        QVERIFY(m_camera->GetOutputEditConfig(&stored));
        QCOMPARE(stored.dataItems.value(rows).path, QStringLiteral("LOT7"));
    }

    // The step's I/O Edit opens the IO settings on their output page.
    void outputStepOpensTheIoSettings()
    {
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        int shown = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            if (auto* io = qobject_cast<IOSettings*>(w))
                shown = io->CurrentPage();
            return 0;
        });
        QTest::mouseClick(page->IOEdit(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::ExecLog().count("IOSettings"), 1);
        QCOMPARE(shown, int(IOSettings::PageProjectOutput));
    }

    void addToolAndFinish()
    {
        m_window->TurnToSchemeEditWidget(false);
        YdCentralWindow* central = m_window->CentralWindow();
        SchemeEditWidget* wizard = central->EditPage();
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(wizard));
        QVERIFY(wizard->IsCameraStep());
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        QCOMPARE(list->count(), CameraTools().size());

        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), 2);
        const QStringList before = CameraTools();
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            auto* types = w->findChild<QListWidget*>(QStringLiteral("lstToolTypes"));
            if (types == nullptr)
                return 0;
            for (int i = 0; i < types->count(); ++i)
                if (types->item(i)->data(Qt::UserRole).toString() == QLatin1String("blob"))
                    types->setCurrentRow(i);
            w->cOnOKClicked();
            return 1;
        });
        QTest::mouseClick(wizard->ToolsPage()->AddButton(), Qt::LeftButton);
        QCOMPARE(CameraTools(), before + QStringList{QStringLiteral("blob")});
        QCOMPARE(list->count(), before.size() + 1);
        QVERIFY(m_camera->IsSchemeModified());

        QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), 3);
        // Done: saved under the progress dialog, then the run page.
        ProgressAnswer::Push();
        QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
        QCOMPARE(central->PageStack()->currentWidget(), static_cast<QWidget*>(central->RunPage()));
        QVERIFY(!m_camera->IsSchemeModified());
        QCOMPARE(CameraTools(), before + QStringList{QStringLiteral("blob")});
    }

    // A tool card dragged in the tools step, as a person drags it (pressed, moved past the drag
    // distance, let go with Escape): the drag's start is the user's act. Starting it on a card
    // that is not the chosen one chooses that card and runs the project on the base image, which
    // starts the camera's counts again; that reaches the camera as the user's, not as a write of
    // no window. A drag of the chosen card changes nothing.
    void draggingACardIsTheUsersAct_data()
    {
        QTest::addColumn<bool>("chosenBefore");
        QTest::newRow("a card not chosen") << false;
        QTest::newRow("the chosen card") << true;
    }
    void draggingACardIsTheUsersAct()
    {
        QFETCH(bool, chosenBefore);
        YdWriteTicket::SetFaultListener([](const QString& line) { FaultLines().append(line); });
        FaultLines().clear();
        const auto noListener = qScopeGuard([] { YdWriteTicket::SetFaultListener(nullptr); });
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        QVERIFY(list->count() >= 2);
        QWidget* viewport = list->viewport();
        const int row = 1;
        const QRect cell = list->visualItemRect(list->item(row));
        const QPoint pressed = cell.topLeft() + QPoint(40, 20);
        if (chosenBefore) {
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pressed);
            QTRY_COMPARE(YdUtilInteface::GetCurrentModuleID(), list->CardAt(row)->GetToolID());
        }
        QVERIFY(YdUtilInteface::GetCurrentModuleID() != list->CardAt(row)->GetToolID() || chosenBefore);
        // the base image's run stopped meanwhile, as another window asks (the counts then at 0)
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_STOP_RUN);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        YdSimWorld::Instance().ClearCallLog(YdSimWorld::Instance().CameraByIndex(1)->serial);
        TVNCustomTest::ClearMessages();

        // the drag ends with Escape once it runs (a drag of its own loop)
        bool dragged = false;
        QTimer escape;
        escape.setInterval(5);
        QObject::connect(&escape, &QTimer::timeout, list, [&] {
            if (list->findChild<QDrag*>() == nullptr)
                return;
            dragged = true;
            escape.stop();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(list->windowHandle(), &key);
        });
        escape.start();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pressed);
        const QPoint moved = pressed + QPoint(0, 3 * QApplication::startDragDistance());
        QCursor::setPos(viewport->mapToGlobal(moved));
        // the view takes the first move for the beginning of a drag, the next one starts it
        for (const QPoint& at : {pressed + QPoint(0, 1), moved}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pressed);
        escape.stop();
        QVERIFY(dragged || list->findChildren<QDrag*>().size() > 0);
        QTRY_VERIFY2(list->findChildren<QDrag*>().isEmpty(), "the ended drag freed");

        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), list->CardAt(row)->GetToolID());
        QCOMPARE(FaultLines(), QStringList());
        QCOMPARE(Calls("ResetRunCounters").size(), chosenBefore ? 0 : 1);
        QCoreApplication::processEvents();   // a refusal's box is queued
        QStringList boxes;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            boxes.append(m.text);
        QCOMPARE(boxes, QStringList());
    }
};

QXK_CLIENT_TEST_MAIN(tst_EditWizard)
#include "tst_editwizard.moc"
