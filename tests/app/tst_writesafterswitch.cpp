// Windows opened for camera 1's Bottle_Cap while the camera switches to Count_Parts by its inputs:
// the switch closes them before Count_Parts is shown, typing the switch ended is not written,
// and whatever such a window still does (an OK, a Delete, a field left) reaches nothing on the
// camera: one gate on the camera's control object checks every write against the scheme the
// window was opened for.

#include <QtTest>

#include <QDialog>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include "BranchCtrConditionEditWindow.h"
#include "CStepPushButton.h"
#include "CommunicationSettingDlg.h"
#include "IYdDeviceControl.h"
#include "IOSettings.h"
#include "IYdToolBoxInterface.h"
#include "NGSettingDlg.h"
#include "SchemeEditWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdAnswerTarget.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdEditStepWidget.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"
#include "helpers/ClientTestMain.h"
#include "helpers/SwitchChecks.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

using SwitchChecks::Warnings;
using SwitchChecks::LoadedScheme;
using SwitchChecks::StoredSchemes;

const QString kSerial = QStringLiteral("SIM0000001");
const QString kHeldBack = QStringLiteral("Nothing was written to the camera");

// The lines of writes made without a ticket, as the client logs them.
QStringList& FaultLines()
{
    static QStringList lines;
    return lines;
}
void NoteFaultLine(const QString& line) { FaultLines().append(line); }

// The held-back writes the gate told of: the camera, and the ticket's load count then.
QStringList& Refusals()
{
    static QStringList refusals;
    return refusals;
}
void NoteRefusal(const QString& key, const YdWriteTicket& ticket, const QString&)
{
    Refusals().append(QStringLiteral("%1 load %2%3")
                          .arg(key)
                          .arg(ticket.CountsTaken(key).load)
                          .arg(ticket.TakenAt(key) >= 0 ? QString() : QStringLiteral(", no time")));
}

QStringList Calls()
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
        out.append(r.operation);
    return out;
}

// Every box the user was shown, of any kind.
QStringList Boxes()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out.append(m.kind + QStringLiteral(": ") + m.text);
    return out;
}

} // namespace

// Work a click starts on a thread of its own; it signals its end, which the main window's side
// handles by writing.
class CompletionWorker : public QThread
{
    Q_OBJECT

public:
    void run() override { emit SigDone(QStringLiteral("NG!")); }

signals:
    void SigDone(const QString& text);
};

class CompletionReceiver : public QObject
{
    Q_OBJECT

public:
    CompletionReceiver(IYdDeviceControl* camera, QObject* parent) : QObject(parent), m_camera(camera) {}
    std::atomic<bool> done{false};
    std::atomic<bool> written{false};

public slots:
    void OnDone(const QString& text)
    {
        written = m_camera->SetNGOutputConfig(true, text);
        done = true;
    }

private:
    IYdDeviceControl* m_camera;
};

class tst_WritesAfterSwitch : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    bool Open()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        m_camera = YdControlManager::Instance()->GetDevice(1);
        return m_window != nullptr && m_camera != nullptr
               && m_camera->SetSwitchConfig(
                   R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})");
    }
    // The camera switches by its inputs while the window is up; the call log holds what the
    // switch and everything after it sent.
    // `during` runs once the camera has announced the switch, as the switching window comes up
    // and takes the keyboard.
    bool SwitchByInputs(const std::function<void()>& during = nullptr, quint32 levels = 0x2,
                        const QString& scheme = QStringLiteral("Count_Parts"))
    {
        YdSimWorld::Instance().ClearCallLog(kSerial);
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        const QString key = m_camera->GetDeviceKey();
        const quint64 loads = YdAnswerTarget::CountsOf(key).load;
        YdSimWorld::Instance().SetInputLevels(kSerial, levels);
        if (during) {
            if (!QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "the camera's switch announced", 30000))
                return false;
            during();
        }
        return QXK_WAIT_FOR(TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg")) > hints
                                && m_window->CurrentSchemeName() == scheme,
                            "the camera's switch by its inputs shown by the window", 30000);
    }
    static void ClickOK(QWidget* window)
    {
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("cOKButton")), Qt::LeftButton);
    }
    static void Leave(QWidget* field)
    {
        // the keyboard taken away, as the switching window takes it
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(field, &out);
    }
    static QWidget* ToolEditor()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("YdToolEditor") && w->isVisible())
                return w;
        return nullptr;
    }
    YdToolBox::BaseToolInfo Branch() const
    {
        for (const YdToolBox::BaseToolInfo& t : YdUtilInteface::GetToolBoxInterface()->GetToolList(1))
            if (t.strToolType == QLatin1String("ifmodule"))
                return t;
        return YdToolBox::BaseToolInfo();
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        YdWriteTicket::SetFaultListener(&NoteFaultLine);
        YdWriteTicket::SetRefusalListener(&NoteRefusal);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        m_camera = nullptr;
        SimCameras::LogoutAll();
    }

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
            if (io == nullptr)
                return 0;
            QListWidget* list = io->PageList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(io->PageItem(IOSettings::PageProjectSwitch)).center());
            QSpinBox* spin = io->SyncTimeControl()->spinBox();
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(before.nCurValue == 300 ? 400 : 300));
            const bool switched = SwitchByInputs([spin] { Leave(spin); });
            QTest::keyClick(spin, Qt::Key_Return);
            QCoreApplication::processEvents();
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

    // Writes on the client's thread while it handles an event that neither a window, nor work an
    // action started, nor the client's own handling of a load or login speaks for: a queued call
    // and a timer's call nothing started. They are refused, logged as the client's fault, and the
    // user is told. The client's own handling of a login run from such an event writes.
    void writeWithoutTicket_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("refused");
        QTest::newRow("queued call") << "queued call" << true;
        QTest::newRow("the main window's timer") << "timer" << true;
        QTest::newRow("login handled from a queued call") << "login" << false;
    }
    void writeWithoutTicket()
    {
        QFETCH(QString, how);
        QFETCH(bool, refused);
        QVERIFY(Open());
        IYdDeviceControl* camera = m_camera;
        if (how == QLatin1String("login")) {
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(m_camera->SetSchemeModified(false));
        }
        TVNCustomTest::ClearMessages();
        FaultLines().clear();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        bool ran = false;
        bool written = false;
        int code = 0;
        const auto write = [&] {
            written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
            code = camera->GetLastErrorCode();
            ran = true;
        };
        if (how == QLatin1String("queued call"))
            QMetaObject::invokeMethod(qApp, write, Qt::QueuedConnection);
        else if (how == QLatin1String("timer"))
            QTimer::singleShot(0, m_window, write);
        else
            QMetaObject::invokeMethod(
                qApp, [&] {
                    m_window->OnSigLogin(1);
                    ran = true;
                },
                Qt::QueuedConnection);
        QVERIFY(QXK_WAIT_FOR(ran, "the call made", 30000));
        QCoreApplication::processEvents();
        if (refused) {
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                     "a write without a ticket reached the camera");
            QCOMPARE(code, YdGatedDeviceControl::kRefusedCode);
            QVERIFY2(FaultLines().size() == 1 && FaultLines().first().contains(QLatin1String("SetNGOutputConfig"))
                         && FaultLines().first().contains(QLatin1String("refused")),
                     qPrintable(FaultLines().join(QLatin1Char('\n'))));
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(YdWriteTicket::NoTicketRefusal()).size() == 1,
                                 "the user told that nothing was written", 30000));
        } else {
            QVERIFY2(Calls().contains(QStringLiteral("SetCommProtocolEnable")), qPrintable(Calls().join(QLatin1Char(' '))));
            QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
            QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
    }

    // A worker a click in the main window starts, whose end the window's side handles by
    // writing: the handling carries the click's ticket. After the camera switched it writes
    // nothing (the held-back box, no fault of the client); without a switch it writes.
    void workerCompletionCarriesTheClick_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("the camera switched before the end") << true;
        QTest::newRow("nothing changed") << false;
    }
    void workerCompletionCarriesTheClick()
    {
        QFETCH(bool, switched);
        QVERIFY(Open());
        auto* receiver = new CompletionReceiver(m_camera, m_window);
        auto* start = new QPushButton(QStringLiteral("Start"), m_window);
        std::unique_ptr<QPushButton> owned(start);
        start->setGeometry(600, 300, 80, 30);
        start->show();
        std::unique_ptr<CompletionWorker> worker(new CompletionWorker);
        YdWriteTicket::ConnectCompletion(worker.get(), &CompletionWorker::SigDone, receiver, &CompletionReceiver::OnDone);
        connect(start, &QPushButton::clicked, this, [&] { YdWriteTicket::CarryInto(worker.get()); });
        QTest::mouseClick(start, Qt::LeftButton);
        if (switched)
            QVERIFY(SwitchByInputs());
        TVNCustomTest::ClearMessages();
        FaultLines().clear();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        worker->start();
        QVERIFY(worker->wait(30000));
        QVERIFY(QXK_WAIT_FOR(receiver->done.load(), "the worker's end handled", 30000));
        QCoreApplication::processEvents();
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        if (switched) {
            QVERIFY2(!receiver->written.load() && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                     "SetNGOutputConfig reached Count_Parts");
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written",
                                 30000));
        } else {
            QVERIFY2(receiver->written.load() && Calls().contains(QStringLiteral("SetNGOutputConfig")),
                     qPrintable(Calls().join(QLatin1Char(' '))));
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
        delete receiver;
    }

    // A window opened without any change still writes, and is not closed by another camera.
    void unchangedWindowWrites()
    {
        QVERIFY(Open());
        auto* dialog = new NGSettingDlg(m_window);
        std::unique_ptr<NGSettingDlg> owned(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // another camera logs in and loads a scheme: nothing of camera 1 changed
        QVERIFY(SimCameras::Login(2, "Admin"));
        YdControlManager::Instance()->ConfirmSession(2);
        IYdDeviceControl* other = YdControlManager::Instance()->GetDevice(2);
        QVERIFY(other != nullptr && other->SwitchScheme("Count_Parts"));
        YdAnswerTarget::NoteSchemeLoad(other);
        QVERIFY(QXK_WAIT_FOR(other->GetCurrentSchemeName() == QLatin1String("Count_Parts"), "camera 2 on Count_Parts",
                             30000));
        QVERIFY(dialog->isVisible());
        dialog->PromptCheck()->setChecked(true);
        QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        ClickOK(dialog);
        QVERIFY(Calls().contains(QStringLiteral("SetNGOutputConfig")));
        QVERIFY2(Warnings().isEmpty(), qPrintable(Warnings().join(QLatin1Char('\n'))));
    }
};

QXK_CLIENT_TEST_MAIN(tst_WritesAfterSwitch)
#include "tst_writesafterswitch.moc"
