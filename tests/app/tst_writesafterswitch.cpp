// Windows opened for camera 1's Bottle_Cap while the camera switches to Count_Parts by its inputs:
// the switch closes them before Count_Parts is shown, typing the switch ended is not written,
// and whatever such a window still does (an OK, a Delete, a field left) reaches nothing on the
// camera: one gate on the camera's control object checks every write against the scheme the
// window was opened for.

#include <QtTest>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>

#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "CameraSettings.h"
#include "YdAsyncOperateThread.h"
#include "YdFileAccessThread.h"
#include "CStepPushButton.h"
#include "CommunicationSettingDlg.h"
#include "CustomLogicSettingWidget.h"
#include "IYdDeviceControl.h"
#include "IOSettings.h"
#include "ImportTestImageThread.h"
#include "ModifyPassword.h"
#include "ZRNFirmwareUpdateThread.h"
#include "TVNCustomFolderSelectWidget.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "TVNPasswordLineEdit.h"
#include "IYdToolBoxInterface.h"
#include "NGSettingDlg.h"
#include "OutputBaseWidget.h"
#include "OutputMainWidget.h"
#include "OutputParamWidget.h"
#include "SchemeEditWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "SchemeRunWidget.h"
#include "SchemeSwitchCfgWidget.h"
#include "QHistogramGraphic.h"
#include "YfRenderWidget.h"
#include "TVNCustomSwitchButton.h"
#include "QPrevTitleBar.h"
#include "QImageManagerWidget.h"
#include "QImageListView.h"
#include "ToolExhibitWidget.h"
#include "ToolListWidget.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "helpers/IoSettingsCalls.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdAnswerTarget.h"
#include "YdBoundCamera.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdEditStepWidget.h"
#include "YdDeviceImgWidget.h"
#include "YdDeviceLogWidget.h"
#include "YdListenManager.h"
#include "YdRunningMgrWindow.h"
#include "ImgListView.h"
#include "ImgUpdateThread.h"
#include "LogTableView.h"
#include "LogUpdateThread.h"
#include "YdImgOperateThread.h"
#include "YdMessageDefine.h"
#include "YdLabelEdit.h"
#include "YdLineEditWithButton.h"
#include "YdListenManager.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "COneRenderRunInfoWidget.h"
#include "YdSimCamera.h"
#include "YdSimAsync.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"
#include "YfRenderWidget.h"
#include "helpers/ClientTestMain.h"
#include "helpers/ImageViewMouse.h"
#include "helpers/ManagerSwitch.h"
#include "helpers/SwitchChecks.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SimCameras.h"

namespace {

using SwitchChecks::Warnings;
using SwitchChecks::LoadedScheme;
using SwitchChecks::StoredSchemes;

const QString kSerial = QStringLiteral("SIM0000001");
const QString kHeldBack = QStringLiteral("Nothing was written to the camera");

using SwitchChecks::FaultLines;
using SwitchChecks::NoteFaultLine;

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

// Writes once from the handling of a run's end announced on the bus (the first run message of
// `key`): a write made there carries whatever ticket that handling carries.
class RunEndWriter : public IYdListen
{
public:
    RunEndWriter(IYdDeviceControl* camera, QByteArray key) : m_camera(camera), m_key(std::move(key))
    {
        YdListenManager::Instance()->AddListener(this, 2);
    }
    ~RunEndWriter() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void* param) override
    {
        if (handled || param == nullptr || QByteArray(static_cast<const char*>(param)) != m_key
            || (messageId != YD_MSG_CAMERA_RUN_CONTINUOUS && messageId != YD_MSG_CAMERA_RUN_STOPPED))
            return;
        handled = true;
        written = m_camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
    }
    bool handled = false;
    bool written = false;

private:
    IYdDeviceControl* m_camera;
    QByteArray m_key;
};

} // namespace

class tst_WritesAfterSwitch : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    // Camera 1 current, camera 2 at hand: logged in now when the camera box is to make it current
    // (SecondMadeCurrent), else its login handled later makes it current.
    bool FirstCurrentBesideSecond(bool byLogin)
    {
        if (!byLogin) {
            if (!SimCameras::Login(2, "Admin"))
                return false;
            m_window->OnSigLogin(2);
            m_window->CameraCombo()->setCurrentIndex(m_window->CameraCombo()->findData(1));
        }
        return YdUtilInteface::GetCurrentCameraIndex() == 1;
    }
    // Camera 2 made current while what was opened for camera 1 is up: by its login handled, or by
    // the camera box.
    bool SecondMadeCurrent(bool byLogin)
    {
        if (byLogin) {
            if (!SimCameras::Login(2, "Admin"))
                return false;
            m_window->OnSigLogin(2);
        } else {
            m_window->CameraCombo()->setCurrentIndex(m_window->CameraCombo()->findData(2));
        }
        return YdUtilInteface::GetCurrentCameraIndex() == 2;
    }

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
    // `unheard`: `during` runs before the window has handled any of the camera's messages since
    // (the announcement is counted on the camera's message thread, so waiting for it without
    // handling events leaves the window as it was, however slow the machine).
    bool SwitchByInputs(const std::function<void()>& during = nullptr, quint32 levels = 0x2,
                        const QString& scheme = QStringLiteral("Count_Parts"), bool unheard = false)
    {
        YdSimWorld::Instance().ClearCallLog(kSerial);
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        const QString key = m_camera->GetDeviceKey();
        const quint64 loads = YdAnswerTarget::CountsOf(key).load;
        YdSimWorld::Instance().SetInputLevels(kSerial, levels);
        if (during && unheard) {
            QElapsedTimer waited;
            waited.start();
            while (YdAnswerTarget::CountsOf(key).load <= loads) {
                if (waited.hasExpired(30000)) {
                    qWarning("timed out waiting for the camera's switch announced");
                    return false;
                }
                QThread::msleep(2);
            }
            during();
        } else if (during) {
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
    // The edit page on its Output step, as read from the scheme loaded now, with the custom logic,
    // Save Image and Tool Results on.
    OutputMainWidget* OpenOutputStep()
    {
        bool on = true;
        if (!m_camera->SetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), 3)
            || !m_camera->SetModuleBoolParam(QStringLiteral("saveimage"), QStringLiteral("saveimage_enable"), &on)
            || !m_camera->SetModuleBoolParam(QStringLiteral("format"), QStringLiteral("FormatEnable"), &on)
            || !m_camera->SetSchemeModified(false))
            return nullptr;
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(3), Qt::LeftButton);
        auto* page = qobject_cast<OutputMainWidget*>(wizard->OutputPage());
        return page != nullptr && wizard->Pages()->currentWidget() == page && page->isVisible() ? page : nullptr;
    }
    // The first tool card dragged onto the card in `row` of the tools step.
    static void DropFirstCardOn(ToolItemListWidget* list, int row)
    {
        list->setCurrentRow(0);
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QMimeData data;
        data.setData(QLatin1String(ToolItemListWidget::kDragFormat), QByteArray(8, '\0'));
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QCoreApplication::sendEvent(list->viewport(), &drop);
    }
    // The Save Image page's format list.
    static QComboBox* FormatList(OutputBaseWidget* editor)
    {
        auto* saveImage = qobject_cast<OutputParamWidget*>(editor);
        if (saveImage == nullptr || saveImage->ParamPage() == nullptr)
            return nullptr;
        for (QComboBox* list : saveImage->ParamPage()->findChildren<QComboBox*>())
            if (list->findText(QStringLiteral("BMP")) >= 0 && list->findText(QStringLiteral("PNG")) >= 0)
                return list;
        return nullptr;
    }
    // A format other than the one shown, picked with the keyboard.
    static void PickFormat(QComboBox* list)
    {
        QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
    }
    YdToolBox::BaseToolInfo Branch() const
    {
        for (const YdToolBox::BaseToolInfo& t : YdUtilInteface::GetToolBoxInterface()->GetToolList(1))
            if (t.strToolType == QLatin1String("ifmodule"))
                return t;
        return YdToolBox::BaseToolInfo();
    }

    bool InManager(const std::function<void(SchemeManagerWidget*)>& inside)
    {
        return ManagerSwitch::In(m_window, inside);
    }
    static TVNCustomPushButton* CardButton(SchemeManagerWidget* manager, const QString& scheme, const char* name)
    {
        return ManagerSwitch::CardButton(manager, scheme, name);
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

    // A dialog of Bottle_Cap the client keeps: filled and confirmed, hidden, and shown again by a
    // click in the main window. After the camera switched to Count_Parts it closes as it shows
    // and its OK, given anyway, writes nothing; filled anew by its show path from what the camera
    // has (as Project Management's list is), or with nothing loaded meanwhile, it writes.
    void keptWindowShownAgain_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("refilled");
        QTest::newRow("shown again after the switch") << true << false;
        QTest::newRow("filled anew as it is shown again after the switch") << true << true;
        QTest::newRow("shown again, nothing loaded meanwhile") << false << false;
    }
    void keptWindowShownAgain()
    {
        QFETCH(bool, switched);
        QFETCH(bool, refilled);
        QVERIFY(Open());
        auto* dialog = new NGSettingDlg(m_window);
        std::unique_ptr<NGSettingDlg> owned(dialog);
        auto* button = new QPushButton(QStringLiteral("Failure prompt"), m_window);
        std::unique_ptr<QPushButton> ownedButton(button);
        button->setGeometry(600, 300, 120, 30);
        button->show();
        bool showAgain = false;
        connect(button, &QPushButton::clicked, dialog, [&] {
            if (showAgain && refilled)
                YdWindowTickets::Refilled(dialog);
            dialog->show();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->PromptCheck()->setChecked(true);
        QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
        ClickOK(dialog);
        QVERIFY(QXK_WAIT_FOR(!dialog->isVisible(), "the failure prompt hidden by its OK", 30000));
        QVERIFY(Calls().contains(QStringLiteral("SetNGOutputConfig")));
        if (switched)
            QVERIFY(SwitchByInputs());
        YdSimWorld::Instance().ClearCallLog(kSerial);
        TVNCustomTest::ClearMessages();
        showAgain = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        const bool stayed = dialog->isVisible();
        ClickOK(dialog);
        QCoreApplication::processEvents();
        const bool writes = !switched || refilled;
        QVERIFY2(Calls().contains(QStringLiteral("SetNGOutputConfig")) == writes,
                 writes ? "SetNGOutputConfig held back" : "SetNGOutputConfig reached Count_Parts");
        QVERIFY2(stayed == writes, writes ? "the failure prompt closed as it was shown again"
                                          : "the failure prompt of Bottle_Cap came back over Count_Parts");
        QCOMPARE(LoadedScheme(), switched ? QStringLiteral("Count_Parts") : QStringLiteral("Bottle_Cap"));
        if (writes) {
            QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!m_camera->IsSchemeModified());
            QVERIFY2(Boxes().size() <= 1 && Boxes().filter(kHeldBack).size() == Boxes().size(),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
    }

    // The branch condition hides itself for its position correction and comes back with what it
    // showed once that ends. The camera switches to Count_Parts by its inputs meanwhile, which
    // closes the position correction: the branch condition closes as it comes back, or, where
    // the run page showed first (a busy machine), does not come back at all; either way it is
    // closed and gone (never left open, hidden, over Count_Parts), and a name typed into it
    // anyway reaches nothing.
    void branchConditionBackAfterTheSwitch()
    {
        QVERIFY(Open());
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        const QList<ToolBranchItemWidget*> cards = wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
        QVERIFY(cards.size() == 1 && cards.first()->RootWidget() != nullptr);
        const int branch = cards.first()->GetToolID();
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        bool correctionClosed = false;
        int shown = 0;
        bool stayed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* dialog = qobject_cast<BranchCtrConditionEditWindow*>(w);
            if (dialog == nullptr)
                return 0;
            ++shown;
            if (!dialog->FixtureCheck()->isChecked())
                QTest::mouseClick(dialog->FixtureCheck(), Qt::LeftButton);
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* correction) {
                if (qobject_cast<BranchPosCorrectionWidget*>(correction) == nullptr)
                    return 0;
                YdSimWorld::Instance().ClearCallLog(kSerial);
                YdSimWorld::Instance().SetInputLevels(kSerial, 0x2);
                correctionClosed =
                    QXK_WAIT_FOR(!correction->isVisible(), "the position correction of Bottle_Cap closed", 30000);
                return 0;
            });
            // back once the position correction ended, as the branch card shows it
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* again) {
                auto* d = qobject_cast<BranchCtrConditionEditWindow*>(again);
                if (d == nullptr)
                    return 0;
                ++shown;
                QCoreApplication::processEvents();
                stayed = d->isVisible();
                d->NameEdit()->setFocus();
                QTest::keyClicks(d->NameEdit(), QStringLiteral("Cap branch"));
                QTest::keyClick(d->NameEdit(), Qt::Key_Return);
                QCoreApplication::processEvents();
                return 0;
            });
            QTest::mouseClick(dialog->FixtureEditButton(), Qt::LeftButton);
            return 0;
        });
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(cards.first()->RootWidget()->EditButton(), Qt::LeftButton);
        QVERIFY(correctionClosed);
        QVERIFY(QXK_WAIT_FOR(TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg")) > hints
                                 && m_window->CurrentSchemeName() == QLatin1String("Count_Parts"),
                             "the camera's switch by its inputs shown by the window", 30000));
        QVERIFY2(shown == 1 || shown == 2, qPrintable(QStringLiteral("shown %1 times").arg(shown)));
        auto branchConditionOpen = [] {
            for (QWidget* widget : QApplication::allWidgets())
                if (qobject_cast<BranchCtrConditionEditWindow*>(widget) != nullptr)
                    return true;
            return false;
        };
        QVERIFY2(QXK_WAIT_FOR(!branchConditionOpen(), "the branch condition of Bottle_Cap closed and gone", 30000),
                 "the branch condition of Bottle_Cap stayed open, hidden, over Count_Parts");
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY2(!stayed, "the branch condition of Bottle_Cap came back over Count_Parts");
        QVERIFY2(!Calls().contains(QStringLiteral("SetModuleCustomName")), "SetModuleCustomName reached Count_Parts");
        QVERIFY(m_camera->GetModuleInfo(branch).strReserved != QLatin1String("Cap branch"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().filter(kHeldBack).size() == Boxes().size(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // Project Management, kept by the main window, lists the camera's projects anew each time it is
    // shown: after a switch while it was hidden (by the camera's inputs, or the user's own in it)
    // it writes as a window opened then does. The loaded project, changed, is saved before its
    // copy.
    void projectManagementShownAgainAfterTheSwitch_data()
    {
        QTest::addColumn<bool>("byInputs");
        QTest::newRow("switch by the camera's inputs") << true;
        QTest::newRow("the user's own switch in it") << false;
    }
    void projectManagementShownAgainAfterTheSwitch()
    {
        QFETCH(bool, byInputs);
        QVERIFY(Open());
        const QString loaded = QStringLiteral("Count_Parts");
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            if (byInputs)
                return;
            // on without saving
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                QTest::mouseClick(w->cCustomButtons().at(1), Qt::LeftButton);
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, loaded, "switch"), Qt::LeftButton);
            QXK_WAIT_FOR(!manager->isVisible() && m_window->CurrentSchemeName() == loaded,
                         "Project Management's own switch shown", 30000);
        }));
        if (byInputs)
            QVERIFY(SwitchByInputs());
        QCOMPARE(m_window->CurrentSchemeName(), loaded);
        QVERIFY(m_camera->SetSchemeModified(true));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        TVNCustomTest::ClearMessages();
        bool stayed = false;
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            stayed = manager->isVisible();
            // save first, then the proposed name for the copy
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                QTest::mouseClick(w->cCustomButtons().at(2), Qt::LeftButton);
                return -1;
            });
            ProgressAnswer::Push();
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                if (auto* copy = qobject_cast<SchemeNameDialog*>(w))
                    copy->cOnOKClicked();
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, loaded, "copy"), Qt::LeftButton);
        }));
        QVERIFY2(stayed, "Project Management closed as it was shown again");
        QVERIFY2(Calls().contains(QStringLiteral("SaveScheme")), qPrintable(Calls().join(QLatin1Char(' '))));
        QVERIFY(!m_camera->IsSchemeModified());
        QVERIFY(StoredSchemes().contains(QStringLiteral("Count_Parts_Copy")));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // The edit page's steps and the editors the Output step lays over the wizard inside the main
    // window, filled for Bottle_Cap. What still reaches them once the camera switched to
    // Count_Parts, before the window shows the switch or after showing it hid them (a format
    // picked, an OK, an enable clicked, a tool card dropped), writes nothing into Count_Parts and
    // leaves it unchanged; the gate's box alone says why.
    void editPageOfTheOldScheme_data()
    {
        QTest::addColumn<QString>("part");   // an editor's module, or "step" for the step's page
        QTest::addColumn<bool>("shown");     // acted on once the window showed the switch
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("Save Image, a format picked before the switch is shown")
            << "saveimage" << false << QStringList{"SetEnumValue"};
        QTest::newRow("Save Image, a format picked after the switch hid it")
            << "saveimage" << true << QStringList{"SetEnumValue"};
        QTest::newRow("custom logic, a type and OK after the switch hid it")
            << "logic" << true << QStringList{"SetCustomLogicConfig", "SetSchemeModified"};
        QTest::newRow("the step's Tool Results switched off after the switch hid it")
            << "step" << true << QStringList{"SetModuleBoolParam"};
        QTest::newRow("tools step, a card dropped before the switch is shown")
            << "tools" << false << QStringList{"SetIntValue", "ExecuteCommand"};
        QTest::newRow("tools step, a card dropped after the switch hid it")
            << "tools" << true << QStringList{"SetIntValue", "ExecuteCommand"};
    }
    void editPageOfTheOldScheme()
    {
        QFETCH(QString, part);
        QFETCH(bool, shown);
        QFETCH(QStringList, writes);
        QVERIFY(Open());
        QVERIFY(m_camera->SetSchemeModified(false));
        const bool tools = part == QLatin1String("tools");
        OutputMainWidget* page = tools ? nullptr : OpenOutputStep();
        QVERIFY(tools || page != nullptr);
        QPointer<ToolItemListWidget> list;
        if (tools) {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            list = wizard->ToolsPage()->List();
            QVERIFY(list->isVisible() && list->count() >= 3);
        }
        TVNCustomTest::ClearMessages();
        std::function<void()> act;
        QPointer<OutputBaseWidget> opened;
        bool switched = false;
        QString showing; // what the window showed as the user acted before it showed the switch
        QStringList calls;
        const auto SwitchAndAct = [&] {
            if (shown) {
                switched = SwitchByInputs();
                YdSimWorld::Instance().ClearCallLog(kSerial);
            } else {
                switched = SwitchByInputs([&] {
                    YdSimWorld::Instance().ClearCallLog(kSerial);
                    showing = m_window->CurrentSchemeName();
                    act();
                    calls = Calls();
                });
            }
            if (shown && switched) {
                QVERIFY(QXK_WAIT_FOR(opened.isNull() || !opened->isVisible(), "the editor of Bottle_Cap gone", 30000));
                QVERIFY(tools ? list != nullptr && !list->isVisible() : !page->isVisible());
                act();
                calls = Calls();
            }
        };
        if (part == QLatin1String("step")) {
            act = [page] { QTest::mouseClick(page->ToolResultsCheck(), Qt::LeftButton); };
            SwitchAndAct();
        } else if (tools) {
            // the first card dragged onto the third
            act = [list] {
                if (list != nullptr)
                    DropFirstCardOn(list, 2);
            };
            SwitchAndAct();
        } else {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                opened = qobject_cast<OutputBaseWidget*>(w);
                if (opened == nullptr)
                    return 0;
                QPointer<OutputBaseWidget> editor = opened;
                if (part == QLatin1String("saveimage")) {
                    QPointer<QComboBox> formats = FormatList(editor);
                    if (formats == nullptr)
                        return 0;
                    act = [formats] {
                        if (formats)
                            PickFormat(formats);
                    };
                } else {
                    act = [editor] {
                        auto* logic = qobject_cast<CustomLogicSettingWidget*>(editor.data());
                        if (logic == nullptr)
                            return;
                        QTest::mouseClick(logic->TypeButton(4), Qt::LeftButton);
                        QTest::mouseClick(logic->OkButton(), Qt::LeftButton);
                    };
                }
                SwitchAndAct();
                return 0;
            });
            QTest::mouseClick(part == QLatin1String("logic") ? page->LogicEdit() : page->SaveImageEdit(), Qt::LeftButton);
            QVERIFY2(opened != nullptr || !act, "the module's editor opened");
            QVERIFY(act);
        }
        QVERIFY(switched);
        if (!shown)
            QCOMPARE(showing, QStringLiteral("Bottle_Cap"));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        for (const QString& write : writes)
            QVERIFY2(!calls.contains(write), qPrintable(write + QStringLiteral(" reached Count_Parts: ") + calls.join(' ')));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().filter(kHeldBack).size() == Boxes().size(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        if (shown)
            QVERIFY2(Boxes().size() == 1, qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    bool SwitchInManager(const QString& scheme) { return ManagerSwitch::To(m_window, scheme); }

    // The edit page filled again once the window showed what the camera has now (a switch by its
    // inputs, a project switched in Project Management, a login again) writes into it: the Output
    // step's enables and editors, a tool card dropped on the tools step.
    void editPageFilledAgainWrites_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a switch by the camera's inputs") << "inputs";
        QTest::newRow("a project switched in Project Management") << "manager";
        QTest::newRow("a login again") << "login";
    }
    void editPageFilledAgainWrites()
    {
        QFETCH(QString, change);
        QVERIFY(Open());
        QVERIFY(OpenOutputStep() != nullptr);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        if (change == QLatin1String("inputs")) {
            QVERIFY(SwitchByInputs());
        } else if (change == QLatin1String("manager")) {
            QVERIFY(SwitchInManager(QStringLiteral("Count_Parts")));
        } else {
            QVERIFY(m_camera->Logout());
            QVERIFY(SimCameras::Login(1, "Admin"));
            m_window->OnSigLogin(1);
        }
        OutputMainWidget* page = OpenOutputStep();
        QVERIFY(page != nullptr);
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        QTest::mouseClick(page->ToolResultsCheck(), Qt::LeftButton);
        QVERIFY2(Calls().contains(QStringLiteral("SetModuleBoolParam")), qPrintable(Calls().join(' ')));
        bool picked = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* editor = qobject_cast<OutputBaseWidget*>(w);
            QComboBox* formats = editor != nullptr ? FormatList(editor) : nullptr;
            if (formats == nullptr)
                return 0;
            PickFormat(formats);
            picked = true;
            QTest::mouseClick(editor->CloseButton(), Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(page->SaveImageEdit(), Qt::LeftButton);
        QVERIFY(picked);
        QVERIFY2(Calls().contains(QStringLiteral("SetEnumValue")), qPrintable(Calls().join(' ')));
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        ToolItemListWidget* list = wizard->ToolsPage()->List();
        QVERIFY(list->isVisible() && list->count() >= 2);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        DropFirstCardOn(list, 1);
        QVERIFY2(Calls().contains(QStringLiteral("ExecuteCommand")), qPrintable(Calls().join(' ')));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // A count card of Bottle_Cap's run page: its OK range dragged wider once the camera switched
    // to Count_Parts, before the window showed it, writes nothing, and the user is told the gate's
    // reason, never the camera's answer for a tool Count_Parts has of another kind under that
    // number, or none at all. The card built for Count_Parts once the window showed it writes
    // into Count_Parts; a measured value's range dragged with nothing switched reaches the camera.
    void runCardRangeDragged_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("when"); // "gap": dragged before the switch is shown
        QTest::newRow("Bottle_Cap's Blob 10, before the switch is shown") << "blob" << "gap";
        QTest::newRow("Bottle_Cap's Intensity Measure 14 (none in Count_Parts), before the switch is shown")
            << "intensitymeasure" << "gap";
        QTest::newRow("Intensity Measure 14, no switch: the camera takes the range") << "intensitymeasure" << "none";
        QTest::newRow("the card built for Count_Parts") << "blob" << "shown";
    }
    void runCardRangeDragged()
    {
        QFETCH(QString, tool);
        QFETCH(QString, when);
        const bool shown = when == QLatin1String("shown");
        QVERIFY(Open());
        SchemeRunWidget* run = m_window->CentralWindow()->RunPage();
        QTest::mouseClick(run->PlotButton(), Qt::LeftButton);
        const auto BlobCard = [run] {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == QLatin1String("blob") && card->isVisible())
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        // The count card once a run spread its counts over its plot, the run stopped.
        const auto CardOf = [run](const QString& type) {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == type)
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        const auto VisibleCardOf = [run](const QString& type) {
            for (ToolExhibitWidget* card : run->ToolList()->findChildren<ToolExhibitWidget*>())
                if (card->GetToolType() == type && card->isVisible() && card->Histogram()->isVisible())
                    return card;
            return static_cast<ToolExhibitWidget*>(nullptr);
        };
        const auto SpreadCard = [run, BlobCard, CardOf, tool](bool start) -> ToolExhibitWidget* {
            if (start)
                QTest::mouseClick(run->RunButton(), Qt::LeftButton);
            const auto spread = [BlobCard, CardOf, tool] {
                ToolExhibitWidget* blob = BlobCard();
                ToolExhibitWidget* card = CardOf(tool);
                return blob != nullptr && blob->Bins().size() >= 3 && blob->Histogram()->isVisible() && card != nullptr
                       && card->Bins().size() >= 3 && card->Histogram()->isVisible();
            };
            if (!QXK_WAIT_FOR(spread(), "the count card's plot spread by a run", 30000))
                return nullptr;
            QTest::mouseClick(run->RunButton(), Qt::LeftButton);
            if (!QXK_WAIT_FOR(YdUtilInteface::GetRunMode() == RUN_MODE_STOP, "the run stopped", 30000))
                return nullptr;
            QCoreApplication::processEvents();
            return BlobCard();
        };
        // the plot's upper end dragged at least one count higher, as a person drags it; the key
        // it was dropped on
        const auto Drag = [](ToolExhibitWidget* card) {
            QHistogramGraphic* plot = card->Histogram();
            const int high = card->JudgeType() == ToolExhibitWidget::JUDGE_TYPE_MEASURE ? qRound(card->FloatLimitHigh())
                                                                                       : card->IntLimitHigh();
            const int y = plot->height() / 2;
            int to = high + 1;
            while (plot->KeyToX(to) - plot->KeyToX(high) < 10 && to < high + 1000)
                ++to;
            const QPoint grab(qRound(plot->KeyToX(high)), y), drop(qRound(plot->KeyToX(to)), y);
            QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, grab);
            QMouseEvent move(QEvent::MouseMove, drop, plot->mapToGlobal(drop), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
            QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, drop);
            return to;
        };
        QStringList calls;
        TVNCustomTest::ClearMessages();
        if (shown) {
            QVERIFY(SwitchByInputs());
            // the switch started a run of Count_Parts
            ToolExhibitWidget* card = SpreadCard(false);
            QVERIFY(card != nullptr);
            YdSimWorld::Instance().ClearCallLog(kSerial);
            Drag(card);
            calls = Calls();
            QVERIFY2(calls.contains(QStringLiteral("SetIntValue")), qPrintable(calls.join(' ')));
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SpreadCard(true) != nullptr);
        // The card shows the run's last frame once the stop has laid the cards out again.
        // Intensity Measure 14 sits in Branch 13, which runs it only on frames whose blob is OK:
        // a last frame that did not run it leaves the card empty ("--", no plot), as every card
        // of a tool its frame did not run; Run Once, as a user would, until a frame runs it.
        QPointer<ToolExhibitWidget> card;
        const int toolId = CardOf(tool) != nullptr ? CardOf(tool)->GetToolID() : -1;
        QVERIFY(toolId >= 0);
        for (int frames = 0; card == nullptr; ++frames) {
            const SOLUTION_RESULT last = m_camera->GetLastFrameResult();
            bool ran = false;
            for (const MODULE_RESULT& m : last.vecModuleResults)
                ran = ran || (m.nModuleID == toolId && m.nSingleStatus != 2);
            if (ran) {
                QVERIFY(QXK_WAIT_FOR((card = VisibleCardOf(tool)) != nullptr,
                                     "the card's plot shown for the last frame, which ran the tool", 20000));
                continue;
            }
            QVERIFY(QXK_WAIT_FOR(CardOf(tool) != nullptr && CardOf(tool)->isVisible()
                                     && CardOf(tool)->ResultText() == QLatin1String("--")
                                     && CardOf(tool)->Histogram()->isHidden(),
                                 "the card emptied by the last frame, which did not run the tool", 20000));
            QVERIFY2(frames < 20, "20 frames in a row did not run the tool");
            QTest::mouseClick(run->RunOnceButton(), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(m_camera->GetLastFrameResult().nTotalNum > last.nTotalNum, "a frame of Run Once", 20000));
        }
        if (when == QLatin1String("none")) {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            const int to = Drag(card);
            QStringList writes;
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
                if (r.operation == QLatin1String("SetFloatValue"))
                    writes.append(r.arguments);
            QCOMPARE(writes, QStringList{QStringLiteral("IntensitymeasureMeasureLimitHigh,%1").arg(to)});
            QCOMPARE(qRound(card->FloatLimitHigh()), to);
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SwitchByInputs([&] {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            if (card != nullptr)
                Drag(card);
            calls = Calls();
        }, 0x2, QStringLiteral("Count_Parts"), true));
        QVERIFY2(!calls.contains(QStringLiteral("SetIntValue")) && !calls.contains(QStringLiteral("SetFloatValue")),
                 qPrintable(calls.join(' ')));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().size() == 1 && Boxes().first().contains(kHeldBack), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // Bottle_Cap's blob 10 in its editor, Draw pressed: a region drawn on the image view once the
    // camera switched to Count_Parts (which has a tool 10 of its own), before the window heard of
    // it, writes nothing, and the user is told the gate's reason. With nothing switched the
    // camera takes the region.
    void regionDrawnBeforeTheSwitchIsShown_data()
    {
        QTest::addColumn<bool>("switched");
        QTest::newRow("drawn before the switch is shown") << true;
        QTest::newRow("nothing switched") << false;
    }
    void regionDrawnBeforeTheSwitchIsShown()
    {
        QFETCH(bool, switched);
        QVERIFY(Open());
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        ToolBasicItem* card = nullptr;
        for (ToolBasicItem* c : wizard->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (c->GetToolID() == 10)
                card = c;
        QVERIFY(card != nullptr);
        QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(QXK_WAIT_FOR(ToolEditor() != nullptr, "the blob's editor open", 30000));
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        QVERIFY(QXK_WAIT_FOR(!view->CurrentImage().isNull(), "a picture on the image view", 30000));
        QWidget* page = YdUtilInteface::GetToolBoxInterface()->GetCurrentParamHandle();
        QWidget* row = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_BlobRoi")) : nullptr;
        QVERIFY(row != nullptr);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnDraw")), Qt::LeftButton);
        QStringList calls;
        TVNCustomTest::ClearMessages();
        const auto Draw = [&] {
            YdSimWorld::Instance().ClearCallLog(kSerial);
            ImageViewMouse::Drag(view->GetRenderWidget(), {0.2, 0.3}, {0.5, 0.7});
            calls = Calls();
        };
        if (!switched) {
            Draw();
            QVERIFY2(calls.contains(QStringLiteral("SetStringValue")), qPrintable(calls.join(' ')));
            QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(SwitchByInputs(Draw, 0x2, QStringLiteral("Count_Parts"), true));
        QVERIFY2(!calls.contains(QStringLiteral("SetStringValue")), qPrintable(calls.join(' ')));
        QCOMPARE(LoadedScheme(), QStringLiteral("Count_Parts"));
        QVERIFY(!m_camera->IsSchemeModified());
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().size() == 1 && Boxes().first().contains(kHeldBack), qPrintable(Boxes().join(QLatin1Char('\n'))));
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
            if (io == nullptr || !IoSettingsCalls::Ended(io))
                return 0;
            QListWidget* list = io->PageList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(io->PageItem(IOSettings::PageProjectSwitch)).center());
            IoSettingsCalls::Ended(io);
            QSpinBox* spin = io->SyncTimeControl()->spinBox();
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(before.nCurValue == 300 ? 400 : 300));
            const bool switched = SwitchByInputs([spin] { Leave(spin); });
            QTest::keyClick(spin, Qt::Key_Return);
            QCoreApplication::processEvents();
            // a write, had it gone, has reached the camera
            IoSettingsCalls::Ended(io);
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

    // The main window's Save, whose worker ends after the camera switched (the worker's questions
    // held in the camera meanwhile): the window's handling of the end (its failure box) carries the click's
    // ticket, so a write made there reaches nothing of Count_Parts (the held-back box, no fault
    // of the client). Without a switch it writes.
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
        m_window->TurnToSchemeEditWidget(true);
        QVERIFY(QXK_WAIT_FOR(m_window->CentralWindow()->IsEditPageShown(), "the edit page", 30000));
        auto* save = m_window->findChild<TVNCustomPushButton*>(QStringLiteral("SaveScheme"));
        QVERIFY(save != nullptr && save->isVisible());
        YdSimWorld& world = YdSimWorld::Instance();
        world.FailNext(kSerial, QStringLiteral("SaveScheme"), 0x80000001u, QStringLiteral("disk full"), YdSimFailure::AtEnd);
        // The save's worker asks nothing of the camera until released; the camera's save ends on
        // its own meanwhile.
        world.HoldCalls(QStringLiteral("GetAsyncProgress"), true);
        const auto release = qScopeGuard([&world] { world.HoldCalls(QStringLiteral("GetAsyncProgress"), false); });
        // The save's progress window: the camera switches while the save waits in it.
        bool moved = !switched;
        bool ended = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* progress) {
            const QPointer<TVNCustomMainWindow> shown(progress);
            if (switched) {
                // counted by the client as the camera announced it (the window shows it once the
                // save is over)
                const QString key = m_camera->GetDeviceKey();
                const quint64 loads = YdAnswerTarget::CountsOf(key).load;
                // a busy camera drops the trigger of a switch
                const std::shared_ptr<YdSimCamera> simulated = world.CameraBySerial(kSerial);
                const auto saving = [simulated] {
                    std::lock_guard<std::mutex> lock(simulated->mutex);
                    return YdSimAsync::Running(*simulated);
                };
                if (!QXK_WAIT_FOR(!saving(), "the camera's save over", 30000))
                    return 0;
                world.SetInputLevels(kSerial, 0x2);
                moved = QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "the camera's switch counted", 30000);
            }
            TVNCustomTest::ClearMessages();
            FaultLines().clear();
            world.ClearCallLog(kSerial);
            world.HoldCalls(QStringLiteral("GetAsyncProgress"), false);
            ended = QXK_WAIT_FOR(shown.isNull() || !shown->isVisible(), "the save's end", 30000);
            return 0;
        });
        // The failure box the window's handling of the end shows: a write from there.
        bool handled = false;
        bool written = false;
        IYdDeviceControl* camera = m_camera;
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            handled = true;
            written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
            return 1;
        });
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(moved, "the camera's switch while the save waited");
        QVERIFY(ended);
        QVERIFY2(QXK_WAIT_FOR(handled, "the failure box of the save's end", 30000), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QCoreApplication::processEvents();
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        if (switched) {
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")), "SetNGOutputConfig reached Count_Parts");
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written", 30000));
        } else {
            QVERIFY2(written && Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        }
    }

    // A monitor cell's save (Save and Switch in the cell's Project Management) and its Run, each
    // ended by its worker after the camera switched (the worker's call held in the camera
    // meanwhile): the cell's handling of the end (the save's failure box, the run's announcement)
    // carries the click's ticket, so a write made there reaches nothing of Count_Parts (the
    // held-back box, no fault of the client). Without a switch it writes.
    void monitorCompletionCarriesTheClick_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("switched");
        QTest::newRow("cell's save, the camera switched before the end") << "save" << true;
        QTest::newRow("cell's save, nothing changed") << "save" << false;
        QTest::newRow("cell's run, the camera switched before the end") << "run" << true;
        QTest::newRow("cell's run, nothing changed") << "run" << false;
    }
    void monitorCompletionCarriesTheClick()
    {
        QFETCH(QString, work);
        QFETCH(bool, switched);
        QVERIFY(Open());
        YdMultiClient* monitor = m_window->MultiClient();
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !m_window->isVisible() && !monitor->RunStateFuture().isRunning()
                                 && !TVNCustomLoadingDialog::isLoading(0),
                             "the monitor up", 20000));
        auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
        QVERIFY(cell != nullptr && cell->GetRunButton() != nullptr);
        YdSimWorld& world = YdSimWorld::Instance();
        IYdDeviceControl* camera = m_camera;
        const QString key = camera->GetDeviceKey();
        // The worker's call the camera holds: the save's progress questions, or the run's start
        // or stop.
        const QStringList held = work == QLatin1String("save")
                                     ? QStringList{QStringLiteral("GetAsyncProgress")}
                                     : QStringList{QStringLiteral("StartRun"), QStringLiteral("StopRunMode")};
        for (const QString& call : held)
            world.HoldCalls(call, true);
        const auto release = qScopeGuard([&world, held] {
            for (const QString& call : held)
                world.HoldCalls(call, false);
        });
        // The camera switches by its inputs while the work waits in it.
        bool moved = !switched;
        const auto switchNow = [&] {
            if (!switched)
                return;
            const quint64 loads = YdAnswerTarget::CountsOf(key).load;
            world.SetInputLevels(kSerial, 0x2);
            moved = QXK_WAIT_FOR(YdAnswerTarget::CountsOf(key).load > loads, "the camera's switch counted", 30000);
        };
        const auto clearLogs = [&world] {
            TVNCustomTest::ClearMessages();
            FaultLines().clear();
            world.ClearCallLog(kSerial);
        };
        bool handled = false;
        bool written = false;
        if (work == QLatin1String("save")) {
            world.FailNext(kSerial, QStringLiteral("SaveScheme"), 0x80000001u, QStringLiteral("disk full"),
                           YdSimFailure::AtEnd);
            bool ended = false;
            // The cell's Project Management: Switch on Label_Check's card, Save and Switch in the
            // question, and the save's progress window, in which the camera switches.
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* manager = qobject_cast<SchemeManagerWidget*>(w);
                if (manager == nullptr
                    || !QXK_WAIT_FOR(manager->GetSchemeNameList().contains(QStringLiteral("Label_Check"))
                                         && !manager->RefreshThread()->IsBusy(),
                                     "the cell's Project Management listing the projects", 15000))
                    return 0;
                QCoreApplication::processEvents();
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* confirm) {
                    QTest::mouseClick(confirm->cCustomButtons().at(2), Qt::LeftButton); // Save and Switch
                    return -1;
                });
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* progress) {
                    const QPointer<TVNCustomMainWindow> shown(progress);
                    // a busy camera drops the trigger of a switch
                    const std::shared_ptr<YdSimCamera> simulated = world.CameraBySerial(kSerial);
                    const auto saving = [simulated] {
                        std::lock_guard<std::mutex> lock(simulated->mutex);
                        return YdSimAsync::Running(*simulated);
                    };
                    if (!QXK_WAIT_FOR(!saving(), "the camera's save over", 30000))
                        return 0;
                    switchNow();
                    clearLogs();
                    world.HoldCalls(QStringLiteral("GetAsyncProgress"), false);
                    ended = QXK_WAIT_FOR(shown.isNull() || !shown->isVisible(), "the save's end", 30000);
                    return 0;
                });
                TVNCustomPushButton* button = CardButton(manager, QStringLiteral("Label_Check"), "switch");
                if (button != nullptr)
                    QTest::mouseClick(button, Qt::LeftButton);
                return 0;
            });
            // The failure box the cell's handling of the end shows: a write from there.
            TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
                handled = true;
                written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
                return 1;
            });
            QTest::mouseClick(cell->GetHeader()->SwitchButton(), Qt::LeftButton);
            QVERIFY(ended);
            QVERIFY2(QXK_WAIT_FOR(handled, "the failure box of the save's end", 30000),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        } else {
            RunEndWriter writer(camera, key.toLocal8Bit());
            QTest::mouseClick(cell->GetRunButton(), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(QStringLiteral("StartRun"))
                                         + world.HeldCallsWaiting(QStringLiteral("StopRunMode"))
                                     == 1,
                                 "the cell's run worker inside the camera's call", 30000));
            switchNow();
            clearLogs();
            for (const QString& call : held)
                world.HoldCalls(call, false);
            QVERIFY(QXK_WAIT_FOR(writer.handled, "the cell's handling of the run's end", 30000));
            handled = writer.handled;
            written = writer.written;
        }
        QVERIFY2(moved, "the camera's switch while the work waited");
        QCoreApplication::processEvents();
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        if (switched) {
            QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")), "SetNGOutputConfig reached Count_Parts");
            QVERIFY(QXK_WAIT_FOR(Warnings().filter(kHeldBack).size() == 1, "the user told why nothing was written", 30000));
        } else {
            QVERIFY2(written && Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        }
        QVERIFY(monitor->close());
        QVERIFY(QXK_WAIT_FOR(m_window->isVisible() && !monitor->isVisible() && !TVNCustomLoadingDialog::isLoading(0),
                             "the main window back from the monitor", 20000));
    }

    // Project Management opened for camera 1 while another camera becomes current (a row of the
    // camera box, a login handled meanwhile): it, its auto-switch settings and its work still show
    // and write camera 1 only.
    void projectManagementKeepsItsCamera_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("byLogin");
        QTest::newRow("Delete, the camera box") << "delete" << false;
        QTest::newRow("auto-switch OK, a login handled") << "auto-switch" << true;
    }
    void projectManagementKeepsItsCamera()
    {
        QFETCH(QString, write);
        QFETCH(bool, byLogin);
        const QString other = QStringLiteral("SIM0000002");
        QVERIFY(Open());
        FaultLines().clear();
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        const auto makeOtherCurrent = [&] {
            QVERIFY2(SecondMadeCurrent(byLogin), "camera 2 made current");
        };
        YdSimWorld::Instance().ClearCallLog(kSerial);
        YdSimWorld::Instance().ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        bool done = false;
        QVERIFY(InManager([&](SchemeManagerWidget* manager) {
            if (write == QLatin1String("delete")) {
                makeOtherCurrent();
                TVNCustomTest::PushMessageAnswer(1);
                QTest::mouseClick(CardButton(manager, QStringLiteral("Label_Check"), "delete"), Qt::LeftButton);
                done = QXK_WAIT_FOR(!manager->GetSchemeNameList().contains(QStringLiteral("Label_Check"))
                                        && !manager->RefreshThread()->IsBusy(),
                                    "Label_Check gone from the list", 15000);
                return;
            }
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* settings = qobject_cast<SchemeSwitchCfgWidget*>(w);
                if (settings == nullptr)
                    return 0;
                makeOtherCurrent();
                auto* mode = settings->findChild<QComboBox*>(QStringLiteral("SwitchMode"));
                mode->setCurrentIndex(mode->count() - 1);
                ClickOK(settings);
                done = true;
                return -1;
            });
            QTest::mouseClick(CardButton(manager, QStringLiteral("Bottle_Cap"), "trigger"), Qt::LeftButton);
        }));
        QVERIFY(done);
        if (write == QLatin1String("delete")) {
            QCOMPARE(StoredSchemes(), (QStringList{"Bottle_Cap", "Count_Parts"}));
            QCOMPARE(StoredSchemes(other), (QStringList{"Bottle_Cap", "Count_Parts", "Label_Check"}));
        } else {
            // The settings are written on a thread of their own after OK.
            QVERIFY2(QXK_WAIT_FOR(Calls().contains(QStringLiteral("SetEnumValue")), "the auto-switch settings written", 20000),
                     qPrintable(Calls().join(QLatin1Char(' '))));
        }
        QStringList otherCalls;
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(other))
            otherCalls.append(r.operation);
        QVERIFY2(!otherCalls.contains(QStringLiteral("SetEnumValue")) && !otherCalls.contains(QStringLiteral("DeleteScheme")),
                 qPrintable(otherCalls.join(QLatin1Char(' '))));
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // A window bound to camera 1 once camera 1 is gone: its writes (through either binding of it)
    // and what it asks of the tool box do nothing, and one box for the window says why; camera 1
    // back and gone again, the window says it once more.
    void goneCameraToldOncePerWindow()
    {
        QVERIFY(Open());
        QDialog dialog(m_window);
        auto* field = new QLineEdit(&dialog);
        const YdBoundCamera bound;
        const YdBoundCamera again(1);
        bound.Mark(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(YdWindowTickets::CameraOf(field), 1);
        const QStringList gone{QStringLiteral(
            "warning: Nothing was done: the camera was disconnected or logged out while the window was open.")};
        TVNCustomTest::ClearMessages();
        QVERIFY(m_camera->Logout());
        m_window->OnSigLogout(1);
        m_camera = nullptr;
        QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
        QVERIFY(bound.ForWrite(field) == nullptr);
        QVERIFY(again.ForWrite(&dialog) == nullptr);
        QVERIFY(!YdWindowTickets::ToolBoxServes(field));
        QCOMPARE(Boxes(), gone);
        QVERIFY(SimCameras::Login(1, "Admin"));
        m_window->OnSigLogin(1);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
        QVERIFY(again.ForWrite(field) == m_camera);
        QVERIFY(m_camera->Logout());
        m_window->OnSigLogout(1);
        m_camera = nullptr;
        QVERIFY(!YdWindowTickets::ToolBoxServes(field));
        QVERIFY(again.ForWrite(field) == nullptr);
        QCOMPARE(Boxes(), gone + gone);
    }

    // A window opened for camera 1 while camera 2 becomes current (a row of the camera box, a
    // login handled meanwhile): what the user then does in it (a field typed and left, a button,
    // a choice) is written to camera 1, the camera it shows, and nothing reaches camera 2. No box
    // refuses it and the client logs no fault. Camera 1 logged out meanwhile, a box says that
    // nothing was written, and nothing reaches camera 2 either.
    void windowKeepsToItsCamera_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("byLogin");
        QTest::addColumn<QString>("write"); // the camera call the act makes
        QTest::addColumn<QString>("feature"); // what its arguments name
        QTest::newRow("IO Settings, sync time typed, the camera box") << "io sync" << false << "SetIntValue"
                                                                     << "LineBackTime";
        QTest::newRow("IO Settings, Enable, a login handled") << "io enable" << true << "ExecuteCommand"
                                                             << "CommandTriConfirm";
        QTest::newRow("IO Settings, a line's mode picked, a login handled") << "io line" << true << "SetEnumValue"
                                                                           << "Line1Mode";
        QTest::newRow("Communication, a protocol switched off, the camera box") << "communication" << false
                                                                               << "SetCommProtocolEnable" << "";
        QTest::newRow("Output step, delay typed and left, a login handled") << "output delay" << true << "SetIntValue"
                                                                           << "OtScheduledTransTime";
        QTest::newRow("Tool Results' failure prompt, OK, the camera box") << "failure prompt" << false
                                                                         << "SetNGOutputConfig" << "NG!";
        QTest::newRow("IO Settings asked by Project Management, sync time typed, the camera box")
            << "io from project" << false << "SetIntValue" << "LineBackTime";
        QTest::newRow("IO Settings, sync time typed, its camera logged out") << "io sync, gone" << false
                                                                            << "SetIntValue" << "LineBackTime";
        QTest::newRow("Communication, a protocol switched off, its camera logged out")
            << "communication, gone" << false << "SetCommProtocolEnable" << "";
    }
    void windowKeepsToItsCamera()
    {
        QFETCH(QString, window);
        QFETCH(bool, byLogin);
        QFETCH(QString, write);
        QFETCH(QString, feature);
        const QString other = QStringLiteral("SIM0000002");
        const bool gone = window.endsWith(QLatin1String(", gone"));
        window.remove(QStringLiteral(", gone"));
        QVERIFY(Open());
        FaultLines().clear();
        if (window == QLatin1String("communication")) {
            // protocol 200, switched on
            QCOMPARE(m_camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
            QVERIFY(m_camera->SetCommProtocolEnable(200, "tcpserver_enable", true));
            QVERIFY(m_camera->SetSchemeModified(false));
        } else if (window == QLatin1String("output delay")) {
            QVERIFY(m_camera->SetBoolValue("OtScheduledTransEnable", true));
        }
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        bool otherCurrent = false;
        const auto makeOtherCurrent = [&] {
            otherCurrent = SecondMadeCurrent(byLogin);
            if (!otherCurrent)
                return;
            // what the login of camera 2 wrote there is its own (the protocols' states written
            // back); the field left by the page's hiding is written during it
            if (window != QLatin1String("output delay"))
                YdSimWorld::Instance().ClearCallLog(other);
            if (gone && m_camera->Logout()) {
                m_window->OnSigLogout(1);
                m_camera = nullptr;
                YdSimWorld::Instance().ClearCallLog(kSerial);
            }
        };
        const auto typeAValue = [](QSpinBox* spin, int value) {
            QTest::mouseClick(spin, Qt::LeftButton);
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(value));
        };
        YdSimWorld::Instance().ClearCallLog(kSerial);
        YdSimWorld::Instance().ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        bool acted = false;
        // IO Settings asked for by Project Management's auto-switch settings, camera 2 made
        // current while they are up: the sync time typed and confirmed there
        const auto typeSyncTime = [&](IOSettings* io) {
            if (io->CameraIndex() != 1 || io->CurrentPage() != IOSettings::PageProjectSwitch || !IoSettingsCalls::Ended(io))
                return;
            QSpinBox* spin = io->SyncTimeControl()->spinBox();
            typeAValue(spin, spin->value() == 300 ? 400 : 300);
            QTest::keyClick(spin, Qt::Key_Return);
            QCoreApplication::processEvents();
            IoSettingsCalls::Ended(io);
            acted = true;
        };
        if (window == QLatin1String("io from project")) {
            QVERIFY(InManager([&](SchemeManagerWidget* manager) {
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    auto* settings = qobject_cast<SchemeSwitchCfgWidget*>(w);
                    if (settings == nullptr)
                        return 0;
                    makeOtherCurrent();
                    auto* mode = settings->findChild<QComboBox*>(QStringLiteral("SwitchMode"));
                    auto* io = settings->findChild<QPushButton*>(QStringLiteral("SetSwitchLine"));
                    for (int i = 0; i < mode->count() && !io->isVisible(); ++i)
                        mode->setCurrentIndex(i);
                    QTest::mouseClick(io, Qt::LeftButton);
                    return 0;
                });
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    if (auto* io = qobject_cast<IOSettings*>(w))
                        typeSyncTime(io);
                    return 0;
                });
                QTest::mouseClick(CardButton(manager, QStringLiteral("Bottle_Cap"), "trigger"), Qt::LeftButton);
            }));
        } else if (window.startsWith(QLatin1String("io "))) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* io = qobject_cast<IOSettings*>(dialog);
                if (io == nullptr || !IoSettingsCalls::Ended(io))
                    return 0;
                QListWidget* list = io->PageList();
                const int page = window == QLatin1String("io line") ? IOSettings::PageIOAllocation
                                                                     : IOSettings::PageProjectSwitch;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(io->PageItem(page)).center());
                IoSettingsCalls::Ended(io);
                if (window == QLatin1String("io sync")) {
                    QSpinBox* spin = io->SyncTimeControl()->spinBox();
                    typeAValue(spin, spin->value() == 300 ? 400 : 300);
                    makeOtherCurrent();
                    QTest::keyClick(spin, Qt::Key_Return);
                    if (!IoSettingsCalls::Ended(io))
                        return 0;
                } else if (window == QLatin1String("io enable")) {
                    makeOtherCurrent();
                    QTest::mouseClick(io->EnableButton(), Qt::LeftButton);
                    if (!IoSettingsCalls::Ended(io))
                        return 0;
                } else {
                    auto* mode = io->findChild<QComboBox*>(QStringLiteral("cmbMode1"));
                    if (mode == nullptr)
                        return 0;
                    makeOtherCurrent();
                    QTest::keyClick(mode, mode->currentIndex() + 1 < mode->count() ? Qt::Key_Down : Qt::Key_Up);
                }
                QCoreApplication::processEvents();
                acted = true;
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        } else if (window == QLatin1String("communication")) {
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("chkProtocol200"));
                if (box == nullptr || !box->isChecked())
                    return 0;
                makeOtherCurrent();
                QTest::mouseClick(box, Qt::LeftButton);
                QCoreApplication::processEvents();
                acted = true;
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCommunication), Qt::LeftButton);
        } else if (window == QLatin1String("output delay")) {
            OutputMainWidget* page = OpenOutputStep();
            QVERIFY(page != nullptr);
            QSpinBox* spin = page->DelayControl()->spinBox();
            QVERIFY(spin->isEnabled());
            typeAValue(spin, spin->value() == 300 ? 400 : 300);
            YdSimWorld::Instance().ClearCallLog(kSerial);
            makeOtherCurrent();
            if (spin->isVisible())
                Leave(spin);
            QCoreApplication::processEvents();
            acted = true;
        } else if (window == QLatin1String("failure prompt")) {
            auto* dialog = new NGSettingDlg(m_window);
            std::unique_ptr<NGSettingDlg> owned(dialog);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->PromptCheck()->setChecked(true);
            QTest::keyClicks(dialog->PromptEdit(), QStringLiteral("NG!"));
            makeOtherCurrent();
            ClickOK(dialog);
            QCoreApplication::processEvents();
            acted = true;
        }
        QVERIFY2(acted, "the act in a window that shows camera 1");
        QVERIFY2(otherCurrent, "camera 2 made current while the window was up");
        const auto madeOn = [&](const QString& serial) {
            QStringList found;
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(serial))
                if (r.operation == write && r.arguments.contains(feature))
                    found.append(r.arguments + QStringLiteral(" -> ") + r.result);
            return found;
        };
        QVERIFY2(madeOn(other).isEmpty(), qPrintable(madeOn(other).join(QLatin1Char('\n'))));
        if (gone) {
            QVERIFY(YdControlManager::Instance()->GetDevice(1) == nullptr);
            QVERIFY2(madeOn(kSerial).isEmpty(), qPrintable(madeOn(kSerial).join(QLatin1Char('\n'))));
            QCOMPARE(Boxes(), QStringList{QStringLiteral("warning: Nothing was done: the camera was disconnected or "
                                                         "logged out while the window was open.")});
        } else {
            QVERIFY2(!madeOn(kSerial).isEmpty(), qPrintable(Calls().join(QLatin1Char(' '))));
            QVERIFY2(Boxes().filter(QStringLiteral("Nothing was")).isEmpty(),
                     qPrintable(Boxes().join(QLatin1Char('\n'))));
        }
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // Camera Settings' import of a settings file, clicked after the camera was logged in again:
    // its worker's write is held back and one box says why, not the handler's failure as well nor
    // the gate's again.
    void refusedImportSaysItOnce()
    {
        QVERIFY(Open());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString package = dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        QVERIFY(m_camera->ExportSettingsFile("QuickSetting", package));
        bool clicked = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* settings = qobject_cast<CameraSettings*>(w);
            if (settings == nullptr)
                return 0;
            auto* pages = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pages->visualItemRect(pages->item(2)).center());
            if (!m_camera->Logout() || !SimCameras::Login(1, "Admin"))
                return 0;
            YdSimWorld::Instance().ClearCallLog(kSerial);
            TVNCustomTest::ClearMessages();
            TVNCustomTest::PushFileAnswer(package);
            ProgressAnswer::Push();
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btnImportSettings")), Qt::LeftButton);
            clicked = QXK_WAIT_FOR(!settings->FileWorker()->isRunning() && !settings->AsyncWorker()->isRunning()
                                       && !Boxes().isEmpty(),
                                   "the import's workers ended and a box shown", 30000);
            // what the workers' ends still posted
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        QVERIFY(clicked);
        QVERIFY2(!Calls().contains(QStringLiteral("ImportSettingsFile")), qPrintable(Calls().join(QLatin1Char(' '))));
        QCOMPARE(Boxes(), QStringList{QStringLiteral("warning: Nothing was written to the camera: its login changed while "
                                                     "this window was open.")});
    }

    // A thumbnail of the test-image strip clicked on Bottle_Cap; the camera switches to
    // Count_Parts by its inputs before the click's run comes (a moment later): the run is the
    // click's, for Bottle_Cap, and nothing of it reaches Count_Parts.
    void testImageClickBeforeTheSwitch()
    {
        QVERIFY(Open());
        FaultLines().clear();
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        QImageManagerWidget* strip = view->GetImageManager();
        QImageListView* list = strip->ListView();
        QTest::mouseClick(view->GetTitleBar()->RenderModeSwitch()->cButton(1), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(strip->isVisible() && list->ImageCount() > 1, "the strip with its test images", 10000));
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        QVERIFY(strip->RunOnceTimer()->isActive());
        // the switch announced before the window handles anything more: the run comes after it
        QVERIFY(SwitchByInputs([] {}, 0x2, QStringLiteral("Count_Parts"), true));
        QVERIFY(QXK_WAIT_FOR(!strip->RunOnceTimer()->isActive(), "the click's run due", 10000));
        QCoreApplication::processEvents();
        const QStringList calls = Calls();
        QVERIFY2(!calls.contains(QStringLiteral("SetTestImgCurrentRunPos")) && !calls.contains(QStringLiteral("RunOnce")),
                 qPrintable(calls.join(QLatin1Char(' '))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
    }

    // What the user does in the main window that reaches a write outside the window's own
    // events: the action of a menu shown without a parent by the window's click, and a number
    // typed into a field that commits when its page is hidden (a spin box does). Both carry the
    // ticket of the user's act and are written; nothing is refused as the client's fault.
    void userActOutsideTheWindowsEvents_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("menu without a parent") << "menu";
        QTest::newRow("field committed as its page hides") << "field";
    }
    void userActOutsideTheWindowsEvents()
    {
        QFETCH(QString, act);
        QVERIFY(Open());
        FaultLines().clear();
        TVNCustomTest::ClearMessages();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        IYdDeviceControl* camera = m_camera;
        std::atomic<bool> written{false};
        auto* page = new QWidget(m_window);
        std::unique_ptr<QWidget> owned(page);
        page->setGeometry(500, 300, 300, 100);
        auto* start = new QPushButton(QStringLiteral("Start"), page);
        start->setGeometry(0, 0, 80, 30);
        // as Exit Edit: the click leaves the keyboard where it was
        start->setFocusPolicy(Qt::NoFocus);
        std::unique_ptr<QMenu> menu;
        QSpinBox* field = nullptr;
        if (act == QLatin1String("menu")) {
            menu = std::make_unique<QMenu>();
            QAction* action = menu->addAction(QStringLiteral("Prompt NG"));
            connect(action, &QAction::triggered, this,
                    [&] { written = camera->SetNGOutputConfig(true, QStringLiteral("NG!")); });
            connect(start, &QPushButton::clicked, this, [&] { menu->popup(start->mapToGlobal(QPoint(0, 30))); });
        } else {
            field = new QSpinBox(page);
            field->setGeometry(100, 0, 80, 30);
            field->setRange(0, 100);
            field->setKeyboardTracking(false);
            connect(field, qOverload<int>(&QSpinBox::valueChanged), this,
                    [&](int v) { written = camera->SetNGOutputConfig(true, QString::number(v)); });
            connect(start, &QPushButton::clicked, page, &QWidget::hide);
        }
        page->show();
        if (field != nullptr) {
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("42"));
            QVERIFY(!written.load());
        }
        QTest::mouseClick(start, Qt::LeftButton);
        if (menu != nullptr) {
            QVERIFY(QXK_WAIT_FOR(menu->isVisible(), "the menu open", 10000));
            QTest::mouseClick(menu.get(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(menu->actions().first()).center());
        }
        QVERIFY(QXK_WAIT_FOR(written.load(), "the value written", 10000));
        QVERIFY2(Calls().contains(QStringLiteral("SetNGOutputConfig")), qPrintable(Calls().join(QLatin1Char(' '))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        QVERIFY2(Boxes().isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
    }

    // A window or work started for camera 1 while another camera becomes current meanwhile (a row
    // of the camera box, a login handled): what it still asks of a camera reaches camera 1 only,
    // and nothing of it reaches camera 2.
    void windowsAndWorkKeepTheirCamera_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("byLogin");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Change Password's OK, the camera box")
            << "password" << false << QStringList{"CheckPassword", "ModifyPassword"};
        QTest::newRow("Change Password's OK, a login handled")
            << "password" << true << QStringList{"CheckPassword", "ModifyPassword"};
        QTest::newRow("position correction closed, the camera box")
            << "correction" << false << QStringList{"SetIntValue(ExternAlgoRunMode,0"};
        QTest::newRow("test-image import under way, a login handled")
            << "import" << true << QStringList{"GetDeviceTestImg"};
        QTest::newRow("Camera Settings' user ID saved, the camera box")
            << "user id" << false << QStringList{"SetUserId"};
        QTest::newRow("Camera Settings' firmware upgrade, a login handled")
            << "firmware" << true << QStringList{"GetIntValue(UpgradeTime", "StartUpgrade"};
        QTest::newRow("Operation Management's log search, the camera box")
            << "logs" << false << QStringList{"GetDeviceLogJson"};
        QTest::newRow("Operation Management's image delete, a login handled")
            << "images" << true << QStringList{"GetImageListJson", "DeleteDeviceImg"};
    }
    void windowsAndWorkKeepTheirCamera()
    {
        QFETCH(QString, act);
        QFETCH(bool, byLogin);
        QFETCH(QStringList, calls);
        const QString other = QStringLiteral("SIM0000002");
        YdSimWorld& world = YdSimWorld::Instance();
        QVERIFY(Open());
        FaultLines().clear();
        QVERIFY2(FirstCurrentBesideSecond(byLogin), "camera 1 current beside camera 2");
        bool switched = false;
        const auto makeOtherCurrent = [&] {
            QVERIFY2(SecondMadeCurrent(byLogin), "camera 2 made current");
            switched = true;
        };
        // Each call in the record as "Operation(arguments".
        const auto record = [&world](const QString& serial) {
            QStringList out;
            for (const YdSimWorld::CallRecord& r : world.CallLog(serial))
                out.append(r.operation + QLatin1Char('(') + r.arguments);
            return out;
        };
        const auto made = [](const QStringList& log, const QString& call) {
            return std::any_of(log.begin(), log.end(), [&call](const QString& line) { return line.startsWith(call); });
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<BranchPosCorrectionWidget> correction;
        world.ClearCallLog(kSerial);
        world.ClearCallLog(other);
        TVNCustomTest::ClearMessages();
        if (act == QLatin1String("password")) {
            // the camera refuses the change: its password stays what the other rows log in with
            world.FailNext(kSerial, QStringLiteral("ModifyPassword"), 0x80000001u, QStringLiteral("refused"));
            bool answered = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* dialog = qobject_cast<ModifyPassword*>(w);
                if (dialog == nullptr)
                    return 0;
                makeOtherCurrent();
                QTest::keyClicks(dialog->OldEdit(), QStringLiteral("admin123"));
                QTest::keyClicks(dialog->NewEdit(), QStringLiteral("Kavrin2026"));
                QTest::keyClicks(dialog->ConfirmEdit(), QStringLiteral("Kavrin2026"));
                ClickOK(dialog);
                // the check and the change are the dialog's work, under its loading window
                answered = QXK_WAIT_FOR(dialog->Work() == nullptr, "the password change's end", 20000);
                return 0;
            });
            m_window->FindMenuAction(VextraClient::ActChangePassword)->trigger();
            QVERIFY(answered);
        } else if (act == QLatin1String("correction")) {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            const QList<ToolBranchItemWidget*> cards =
                wizard->ToolsPage()->List()->findChildren<ToolBranchItemWidget*>();
            QVERIFY(cards.size() == 1);
            correction = std::make_unique<BranchPosCorrectionWidget>(cards.first()->GetToolID(), cards.first());
            correction->show();
            QVERIFY(QTest::qWaitForWindowExposed(correction.get()));
            world.ClearCallLog(kSerial);
            makeOtherCurrent();
            if (correction->isVisible())
                QTest::mouseClick(correction->findChild<QWidget*>(QStringLiteral("btnFixtureClose")), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(!correction->isVisible(), "the position correction closed", 10000));
        } else if (act == QLatin1String("user id")) {
            bool saved = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
                auto* settings = qobject_cast<CameraSettings*>(shown);
                if (settings == nullptr || !QXK_WAIT_FOR(!settings->Reading(), "Camera Settings' reads", 20000))
                    return 0;
                makeOtherCurrent();
                auto* field = settings->findChild<QLineEdit*>(QStringLiteral("edtUserId"));
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("Line7"));
                QTest::mouseClick(settings->findChild<QWidget*>(QStringLiteral("btnSave")), Qt::LeftButton);
                // Written on the dialog's worker.
                saved = QXK_WAIT_FOR(settings->WriteWork() == nullptr, "the user ID's write", 20000);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
            QVERIFY(saved);
        } else if (act == QLatin1String("firmware")) {
            const QString package = dir.filePath(QStringLiteral("upgrade.pkg"));
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("package") == 7);
            file.close();
            // the camera refuses the package: nothing restarts it
            world.FailNext(kSerial, QStringLiteral("StartUpgrade"), 0x80000001u, QStringLiteral("refused"));
            bool ended = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* settings) {
                if (qobject_cast<CameraSettings*>(settings) == nullptr)
                    return 0;
                TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                    auto* firmware = qobject_cast<ZRNFirmwareUpdateWidget*>(w);
                    if (firmware == nullptr)
                        return 0;
                    makeOtherCurrent();
                    firmware->FileField()->setText(package);
                    QTest::mouseClick(firmware->cOKButton(), Qt::LeftButton);
                    ended = QXK_WAIT_FOR(!firmware->Worker()->isRunning(), "the upgrade's end", 15000);
                    QCoreApplication::processEvents();
                    return 0;
                });
                auto* pages = settings->findChild<QListWidget*>(QStringLiteral("lstNavigation"));
                QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  pages->visualItemRect(pages->item(2)).center());
                QTest::mouseClick(settings->findChild<QWidget*>(QStringLiteral("btnFirmwareUpgrade")), Qt::LeftButton);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
            QVERIFY(ended);
        } else if (act == QLatin1String("logs") || act == QLatin1String("images")) {
            bool searched = false;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
                auto* manager = qobject_cast<YdRunningMgrWindow*>(w);
                if (manager == nullptr)
                    return 0;
                QWidget* page = act == QLatin1String("logs") ? static_cast<QWidget*>(manager->findChild<YdDeviceLogWidget*>())
                                                             : manager->findChild<YdDeviceImgWidget*>();
                if (page == nullptr)
                    return 0;
                QListWidget* list = manager->List();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(manager->Stack()->indexOf(page))).center());
                makeOtherCurrent();
                if (auto* logs = qobject_cast<YdDeviceLogWidget*>(page)) {
                    QTest::mouseClick(logs->Bar().searchButton, Qt::LeftButton);
                    searched = QXK_WAIT_FOR(!logs->Bar().table->Worker()->isRunning()
                                                && !(record(kSerial) + record(other))
                                                        .filter(QStringLiteral("GetDeviceLogJson"))
                                                        .isEmpty(),
                                            "the log search's end", 15000);
                    return 0;
                }
                auto* images = static_cast<YdDeviceImgWidget*>(page);
                QTest::mouseClick(images->SearchButton(), Qt::LeftButton);
                ImgListView* view = images->ListView();
                if (!QXK_WAIT_FOR(!view->Worker()->isRunning() && view->model()->rowCount() > 0,
                                  "the saved images listed", 15000))
                    return 0;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(view->model()->index(0, 0)).center());
                QTest::mouseClick(images->DeleteButton(), Qt::LeftButton);
                searched = QXK_WAIT_FOR(!(record(kSerial) + record(other)).filter(QStringLiteral("DeleteDeviceImg")).isEmpty(),
                                        "the image deleted", 15000);
                return 0;
            });
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton);
            QVERIFY(searched);
        } else {
            QImage picture(64, 48, QImage::Format_RGB888);
            picture.fill(Qt::gray);
            const QString path = dir.filePath(QStringLiteral("kept_camera.png"));
            QVERIFY(picture.save(path));
            ImportTestImageThread* import = m_window->CentralWindow()->RenderWidget()->GetImportThread();
            QVERIFY(import != nullptr);
            // the import waits inside the camera's upload while the other camera becomes current
            world.HoldCalls(QStringLiteral("UploadTestImage"), true);
            const auto release = qScopeGuard([&world] { world.HoldCalls(QStringLiteral("UploadTestImage"), false); });
            QStringList paths{path};
            YdListenManager::Instance()->Broadcast(YD_MSG_IMPORT_TEST_IMAGES_FROM_PC, &paths);
            QVERIFY(QXK_WAIT_FOR(world.HeldCallsWaiting(QStringLiteral("UploadTestImage")) > 0,
                                 "the import inside the camera's upload", 15000));
            makeOtherCurrent();
            world.HoldCalls(QStringLiteral("UploadTestImage"), false);
            QVERIFY(QXK_WAIT_FOR(!import->isRunning(), "the import's end", 15000));
            QCoreApplication::processEvents();
        }
        QVERIFY(switched);
        const QStringList own = record(kSerial);
        const QStringList others = record(other);
        for (const QString& call : calls) {
            QVERIFY2(made(own, call), qPrintable(call + QStringLiteral(" not made on camera 1: ") + own.join(QLatin1Char(' '))));
            QVERIFY2(!made(others, call), qPrintable(call + QStringLiteral(" reached camera 2: ") + others.join(QLatin1Char(' '))));
        }
        QVERIFY2(Boxes().filter(kHeldBack).isEmpty(), qPrintable(Boxes().join(QLatin1Char('\n'))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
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
