#pragma once

// The main window logged in to camera 1 on Bottle_Cap, whose inputs switch it to Count_Parts, and
// what the tests of the writes made after such a switch look at: the camera's calls, the boxes
// shown, the gate's refusals and the client's fault lines (tst_writesafterswitch,
// tst_writesofwork).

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

class WritesAfterSwitchFixture : public QObject
{
protected:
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


    // What every program of these tests sets up once: false when the simulated cameras are not
    // part of this build.
    static bool StartFixture()
    {
        if (!SimCameras::StartClientTest())
            return false;
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        YdWriteTicket::SetFaultListener(&NoteFaultLine);
        YdWriteTicket::SetRefusalListener(&NoteRefusal);
        return true;
    }
    // After each row: the main window gone, every camera logged out.
    void EndRow()
    {
        delete m_window;
        m_window = nullptr;
        m_camera = nullptr;
        SimCameras::LogoutAll();
    }
};
