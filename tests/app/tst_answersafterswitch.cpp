// Answers given after what they were asked about changed: the camera switches its scheme by its
// inputs (Bottle_Cap to Count_Parts) or goes while a question, picker or name dialog of the main
// window is up. The answer then reaches nothing on the camera, and the window says why.

#include <QtTest>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "CommunicationSettingDlg.h"
#include "ImgListView.h"
#include "IYdDeviceControl.h"
#include "YdBaseImageInterface.h"
#include "SchemeEditWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeSaveAsWidget.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceImgImportWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdEditStepWidget.h"
#include "YdSimCamera.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "CStepPushButton.h"
#include "TestWait.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/ClientTestMain.h"
#include "helpers/SwitchChecks.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

using SwitchChecks::Warnings;
using SwitchChecks::LoadedScheme;

// Serial under which the simulated world keeps camera 1; every call-log lookup and input change in
// this file goes through it.
const QString kSerial = QStringLiteral("SIM0000001");
// Exact text expected as the only warning in the rows whose change is "switch"; kGone below is the
// one expected when the camera is lost.
const QString kSwitched = QStringLiteral(
    "Nothing was done: the camera switched from the project Bottle_Cap to Count_Parts while the window was open.");
const QString kGone = QStringLiteral(
    "Nothing was done: the camera was disconnected or logged out while the window was open.");

// True if any call in the camera's log has this operation name. The log is cleared after each
// switch and before each unchanged answer, so a hit means the answer itself made the call.
bool Called(const QString& operation)
{
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
        if (r.operation == operation)
            return true;
    return false;
}

// The camera's current image: the last frame it sent to one of its logins.
bool CurrentImageTaken()
{
    // Without a camera of this serial there is no frame, so the wait in unchangedAnswerActs keeps
    // polling until its timeout.
    auto camera = YdSimWorld::Instance().CameraBySerial(kSerial);
    if (!camera)
        return false;
    for (const auto& session : camera->Sessions())
        if (!session->LastFrame().isEmpty())
            return true;
    return false;
}

} // namespace

// Each test opens a logged-in main window, queues a scripted answer for the box a button raises,
// clicks that button, and then reads the simulated camera's call log and the warnings the window
// showed.
class tst_AnswersAfterSwitch : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    // Device 1 from the manager, taken once the window has logged in; cleanup drops the pointer,
    // and LoseCamera makes the manager stop returning it.
    IYdDeviceControl* m_camera = nullptr;

    SchemeEditWidget* Wizard() const { return m_window->CentralWindow()->EditPage(); }

    // Succeeds only if the window opened, device 1 exists and the switch config was accepted. For
    // a step of zero or more, the wizard must also have reached that step. A negative step leaves
    // the main window as it is, for handlers that open their own dialog.
    bool OpenAtStep(int step)
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        m_camera = YdControlManager::Instance()->GetDevice(1);
        if (m_window == nullptr || m_camera == nullptr)
            return false;
        // Bottle_Cap by inputs 01, Count_Parts by 10
        if (!m_camera->SetSwitchConfig(
                R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"))
            return false;
        if (step < 0)
            return true;
        // The wizard is opened before its step bar is used, since Wizard() reads the edit page of
        // the central window.
        m_window->TurnToSchemeEditWidget(false);
        QTest::mouseClick(Wizard()->StepBar()->StepButton(step), Qt::LeftButton);
        // A click on a step the wizard refuses leaves CurrentStep elsewhere, which makes the test
        // fail at its QVERIFY.
        return Wizard()->CurrentStep() == step;
    }
    // While a box is up: the camera switches by its inputs and the window has shown it; what
    // the camera was asked before is forgotten, so that the log holds what the answer asks.
    bool SwitchByInputs()
    {
        // Hint dialogs shown before the switch are counted first, so the wait below needs a new
        // one and not one left from earlier.
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        // 0x2 is binary 10, the input pattern the switch config in OpenAtStep gives Count_Parts.
        YdSimWorld::Instance().SetInputLevels(kSerial, 0x2);
        // Both must hold within 30 s: a new hint dialog has run and the window names Count_Parts
        // as its current scheme.
        const bool shown = QXK_WAIT_FOR(TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg")) > hints
                                            && m_window->CurrentSchemeName() == QLatin1String("Count_Parts"),
                                        "the camera's switch to Count_Parts shown by the window", 30000);
        // Cleared only after the switch was shown, so the calls the switch itself made while
        // loading Count_Parts are not taken for a write by the answer.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        return shown;
    }
    bool LoseCamera()
    {
        // The wait succeeds once the manager no longer returns device 1, which is how the window
        // learns the camera logged out.
        YdSimWorld::Instance().Disconnect(kSerial);
        return QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(1) == nullptr, "the lost camera logged out", 30000);
    }
    // Any value other than "switch" loses the camera; the data rows use only "switch" and "gone".
    bool Change(const QString& change) { return change == QLatin1String("switch") ? SwitchByInputs() : LoseCamera(); }

    // Finds the tool card of the Tools page with this tool id by searching the page's list, or
    // returns nullptr when no card has it.
    ToolBasicItem* ToolCard(int toolId) const
    {
        for (ToolBasicItem* card : Wizard()->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (card->GetToolID() == toolId)
                return card;
        return nullptr;
    }
    QPushButton* BaseImageButton(const char* name) const
    {
        // The Base Image page may not exist yet; a missing page or button gives nullptr instead of
        // a crash in findChild.
        QWidget* page = YdUtilInteface::GetBaseImageInterface()->GetParamHandle();
        return page != nullptr ? page->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
    // Fills a project list the way the window does: a refresh thread emits one signal per scheme
    // and a final one with the current name. Returns whether the end came and 3 cards were listed
    // within 30 s.
    static bool Fill(SchemeListWidget* list)
    {
        SchemeListRefreshThread worker(-1);
        bool ended = false;
        // One lambda serves both the create and the update signal, because AddOrUpdateScheme takes
        // either.
        auto add = [list](const QVariant& v) { list->AddOrUpdateScheme(v.value<SCHEME_INFO>()); };
        QObject::connect(&worker, &SchemeListRefreshThread::SigCreateScheme, list, add);
        QObject::connect(&worker, &SchemeListRefreshThread::SigUpdateScheme, list, add);
        // The lambda holds ended by reference; the wait below polls it, and worker.wait keeps the
        // thread from outliving this frame while it runs.
        QObject::connect(&worker, &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, list,
                         [list, &ended](const QString& current) {
                             list->SetCurrentScheme(current);
                             ended = true;
                         });
        worker.start();
        const bool listed = QXK_WAIT_FOR(ended && list->count() == 3, "the project cards listed", 30000);
        worker.wait(30000);
        return listed;
    }

private slots:
    // Without the simulated cameras every test is skipped. The tool-box and base-image interfaces
    // must exist, since the Tools and Base Image handlers reach their pages through them.
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QVERIFY(YdUtilInteface::GetBaseImageInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    // The camera is reconnected first, so a "gone" row does not leave it disconnected for the next
    // row. The window is then deleted and every login ended.
    void cleanup()
    {
        YdSimWorld::Instance().Reconnect(kSerial);
        delete m_window;
        m_window = nullptr;
        m_camera = nullptr;
        SimCameras::LogoutAll();
    }

    // Each handler that asks and then writes to the camera, answered yes (or OK) after the camera
    // switched to Count_Parts or went: nothing of the answer reaches the camera, and a box says why.
    void answerReachesNothing_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("change");
        // The operation name looked up in the call log; the test passes only if it is absent.
        QTest::addColumn<QString>("write"); // the camera call the answer would make
        QTest::newRow("Tools step, Clear All") << "clear all" << "switch" << "DeleteModule";
        QTest::newRow("Tools step, Add (tool picker)") << "add tool" << "switch" << "CreateModuleIn";
        QTest::newRow("Tools step, Delete of a tool a branch reads") << "delete tool" << "switch" << "DeleteModule";
        QTest::newRow("Communication, Delete of a protocol a branch reads") << "delete protocol" << "switch"
                                                                             << "DeleteModule";
        QTest::newRow("Base Image step, Set Current Image") << "set current image" << "switch"
                                                            << "SetBaseImageFromCurrent";
        QTest::newRow("Base Image step, Import from Camera") << "import from camera" << "switch"
                                                             << "SetBaseImageFromAcquired";
        QTest::newRow("Project Management, Delete of the card switched to") << "delete project" << "switch"
                                                                             << "DeleteScheme";
        QTest::newRow("Save As, camera switched") << "save as" << "switch" << "SaveSchemeAs";
        QTest::newRow("Save As, camera gone") << "save as" << "gone" << "SaveSchemeAs";
    }
    void answerReachesNothing()
    {
        QFETCH(QString, handler);
        QFETCH(QString, change);
        QFETCH(QString, write);
        // Worked cases: "delete tool" ends with "tool" and gives 2; "set current image" contains
        // "image" and gives 1; "save as" gives 0; "delete protocol" matches nothing and gives -1.
        const int step = handler.endsWith(QLatin1String("tool")) || handler == QLatin1String("clear all") ? 2
                         : handler.contains(QLatin1String("image"))                                     ? 1
                         : handler == QLatin1String("save as")                                          ? 0
                                                                                                        : -1;
        QVERIFY(OpenAtStep(step));
        bool changed = false;
        // Makes the change while the question is still up, then answers 1, the yes or OK of the
        // box, so the handler goes on after the change.
        const auto answerAfterTheChange = [&](TVNCustomMainWindow*) {
            changed = Change(change);
            return 1;
        };
        // Owns the dialogs this test creates, so they are deleted when the function returns, even
        // when a QVERIFY returns early.
        std::unique_ptr<QWidget> dialog;
        if (handler == QLatin1String("clear all")) {
            TVNCustomTest::PushMessageResponder(answerAfterTheChange);
            QTest::mouseClick(Wizard()->ToolsPage()->findChild<QPushButton*>(QStringLiteral("btnToolClearAll")),
                              Qt::LeftButton);
        } else if (handler == QLatin1String("add tool")) {
            // Any other window run in the meantime gets 0. In the tool picker the row whose user
            // data is "blob" is selected before the change, and OK is pressed after it.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* types = w->findChild<QListWidget*>(QStringLiteral("lstToolTypes"));
                if (w->objectName() != QLatin1String("YdToolPicker") || types == nullptr)
                    return 0;
                for (int i = 0; i < types->count(); ++i)
                    if (types->item(i)->data(Qt::UserRole).toString() == QLatin1String("blob"))
                        types->setCurrentRow(i);
                changed = Change(change);
                w->cOnOKClicked();
                return 1;
            });
            QTest::mouseClick(Wizard()->ToolsPage()->findChild<QPushButton*>(QStringLiteral("btnToolAdd")),
                              Qt::LeftButton);
        } else if (handler == QLatin1String("delete tool")) {
            // the blob 10 is read by the branch 13: Delete asks; Count_Parts' 10 is another tool
            ToolBasicItem* card = ToolCard(10);
            QVERIFY(card != nullptr);
            // A click inside the card's corner selects it, which enables the Delete button checked
            // below.
            QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QPushButton* del = Wizard()->ToolsPage()->findChild<QPushButton*>(QStringLiteral("btnToolDelete"));
            QVERIFY(del->isEnabled());
            TVNCustomTest::PushMessageResponder(answerAfterTheChange);
            QTest::mouseClick(del, Qt::LeftButton);
        } else if (handler == QLatin1String("delete protocol")) {
            // protocol 200 in either scheme; Bottle_Cap's is read by its branch, so Delete asks
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            // Makes branch 13 read the new protocol 200, so Delete asks before removing it.
            QVERIFY(m_camera->SetSubParam(1, 13, "SINGLE_if_sub_status", 200, "ReceivedString"));
            QVERIFY(m_camera->SetSchemeModified(false));
            auto* communication = new CommunicationSettingDlg;
            dialog.reset(communication);
            auto* list = communication->findChild<QListWidget*>(QStringLiteral("lstProtocols"));
            // Two protocols are listed; row 1 is the second, the 200 just created.
            QCOMPARE(list->count(), 2);
            list->setCurrentRow(1);
            TVNCustomTest::PushMessageResponder(answerAfterTheChange);
            QTest::mouseClick(communication->findChild<QPushButton*>(QStringLiteral("btnDelete")), Qt::LeftButton);
        } else if (handler == QLatin1String("set current image")) {
            TVNCustomTest::PushMessageResponder(answerAfterTheChange);
            QTest::mouseClick(BaseImageButton("btnSetCurrent"), Qt::LeftButton);
        } else if (handler == QLatin1String("import from camera")) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                // QPointer, because losing the camera during Change may destroy the picker; it is
                // checked again before OK is pressed.
                const QPointer<YdDeviceImgImportWidget> picker = qobject_cast<YdDeviceImgImportWidget*>(w);
                if (picker.isNull())
                    return 0;
                YdDeviceImgWidget* page = picker->AcquiredPage();
                if (!QXK_WAIT_FOR(page->ListView()->GetAllImgNames().size() >= 1, "the saved images listed", 30000))
                    return 0;
                // Clicks the middle of the first image's row to select it, so OK has an image to
                // import.
                const QRect row = page->ListView()->visualRect(page->ListView()->model()->index(0, 0));
                QTest::mouseClick(page->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
                changed = Change(change);
                if (picker.isNull())
                    return 0;
                picker->cOnOKClicked();
                return 1;
            });
            QTest::mouseClick(BaseImageButton("btnFromCamera"), Qt::LeftButton);
        } else if (handler == QLatin1String("delete project")) {
            auto* list = new SchemeListWidget(-1, 0);
            dialog.reset(list);
            list->show();
            QVERIFY(Fill(list));
            list->UpdatePermissions();
            // The card of the project the camera switches to, so the answered Delete would hit the
            // scheme now loaded.
            SchemeExhibitWidget* card = list->GetSchemeCard(QStringLiteral("Count_Parts"));
            QVERIFY(card != nullptr);
            auto* del = card->findChild<TVNCustomPushButton*>(QStringLiteral("delete"));
            QVERIFY(del->isEnabled());
            TVNCustomTest::PushMessageResponder(answerAfterTheChange);
            QTest::mouseClick(del, Qt::LeftButton);
        } else if (handler == QLatin1String("save as")) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* naming = qobject_cast<SchemeSaveAsWidget*>(w);
                if (naming == nullptr)
                    return 0;
                naming->GetNameEdit()->setText(QStringLiteral("Bottle_Cap_2"));
                changed = Change(change);
                naming->cOnOKClicked();
                return 1;
            });
            QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("SaveSchemeAs")), Qt::LeftButton);
        }
        // Only true if Change ran inside the answer and its wait succeeded; otherwise the other
        // checks would test an unchanged camera.
        QVERIFY2(changed, "the camera changed while the question was up");
        QVERIFY2(!Called(write), qPrintable(write + QStringLiteral(" reached the camera")));
        // no progress window waits for work that never started
        QCOMPARE(TVNCustomTest::ExecLog().count(QStringLiteral("YdProgressWidget")), 0);
        QCOMPARE(TVNCustomTest::ExecLog().count(QStringLiteral("YdFileAccessProgressWidget")), 0);
        // Exactly one warning: the switch text or the loss text, according to the row.
        QCOMPARE(Warnings(), QStringList{change == QLatin1String("switch") ? kSwitched : kGone});
        if (change == QLatin1String("switch"))
            QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
    }

    // The same questions answered with nothing changed still act: the guard holds back only
    // answers whose camera, login or scheme changed.
    void unchangedAnswerActs_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("write");
        QTest::newRow("Tools step, Clear All") << "clear all" << "DeleteModule";
        QTest::newRow("Base Image step, Set Current Image") << "set current image" << "SetBaseImageFromCurrent";
        QTest::newRow("Save As") << "save as" << "SaveSchemeAs";
    }
    void unchangedAnswerActs()
    {
        QFETCH(QString, handler);
        QFETCH(QString, write);
        // Save As needs no wizard step (0), Clear All the Tools step (2), and Set Current Image
        // the Base Image step (1).
        const int step = handler == QLatin1String("save as") ? 0 : handler == QLatin1String("clear all") ? 2 : 1;
        QVERIFY(OpenAtStep(step));
        // A current image to set: a frame the camera sent since the login.
        if (handler == QLatin1String("set current image"))
            QVERIFY(QXK_WAIT_FOR(CurrentImageTaken(), "a frame of the camera since the login", 30000));
        // Cleared after the login and the frame wait, so Called below finds only calls the answer
        // made.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        if (handler == QLatin1String("clear all")) {
            // A plain yes with nothing changed while the box is up.
            TVNCustomTest::PushMessageAnswer(1);
            QTest::mouseClick(Wizard()->ToolsPage()->findChild<QPushButton*>(QStringLiteral("btnToolClearAll")),
                              Qt::LeftButton);
        } else if (handler == QLatin1String("set current image")) {
            TVNCustomTest::PushMessageAnswer(1);
            QTest::mouseClick(BaseImageButton("btnSetCurrent"), Qt::LeftButton);
        } else {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* naming = qobject_cast<SchemeSaveAsWidget*>(w);
                if (naming == nullptr)
                    return 0;
                naming->GetNameEdit()->setText(QStringLiteral("Bottle_Cap_2"));
                naming->cOnOKClicked();
                return 1;
            });
            // The save starts on the operation's worker, under its progress dialog.
            ProgressAnswer::Push();
            QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("SaveSchemeAs")), Qt::LeftButton);
        }
        QVERIFY2(Called(write), qPrintable(write + QStringLiteral(" never reached the camera")));
        // No warning at all, since camera, login and scheme stayed the same.
        QVERIFY2(Warnings().isEmpty(), qPrintable(QStringLiteral("warned: ") + Warnings().join(QStringLiteral("; "))));
        if (handler == QLatin1String("save as"))
            QCOMPARE(TVNCustomTest::ExecLog().count(QStringLiteral("YdProgressWidget")), 1);
    }
};

QXK_CLIENT_TEST_MAIN(tst_AnswersAfterSwitch)
#include "tst_answersafterswitch.moc"
