// Which windows a camera's load closes, in the main window driven as a person drives it: the
// camera switches its project by its inputs while one window is open. The windows that show or
// edit the loaded project close; the others stay, with what the user typed in them. And the work
// of Project Management that stores or removes projects without loading one (import, a failed
// import included, copy, delete, export) counts as no load: the window stays open and its list
// shows the outcome.

#include <QtTest>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

#include "IYdDeviceControl.h"
#include "RunInfoWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "SchemeRunWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "VextraClient.h"
#include "YdAnswerTarget.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdFileAccessProgressWidget.h"
#include "YdFileAccessThread.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "helpers/ClientTestMain.h"
#include "helpers/ManagerSwitch.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SimCameras.h"
#include "helpers/SwitchChecks.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");

// What one window showed across the switch.
struct Seen
{
    QString window;       // its class
    bool switched = false;
    bool stayed = false;  // still shown once the new project was
    QString typed;        // what the user typed shows in the field, as typed
    QString after;        // the field after the switch
};

// What the user entered in a window: text typed into its first field that takes it, else another
// entry chosen in its first list box. Reads it back as it stands now; empty when there was none.
class Entry
{
public:
    explicit Entry(QWidget* window)
    {
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly())
                continue;
            const QString before = field->text();
            QTest::mouseClick(field, Qt::LeftButton);
            field->end(false);
            QTest::keyClicks(field, QStringLiteral("12"));
            if (field->text() != before) {
                m_field = field;
                return;
            }
        }
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->count() < 2)
                continue;
            // as the keyboard picks it
            box->setFocus();
            QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
            m_box = box;
            return;
        }
    }
    QString Now() const
    {
        if (m_field)
            return QStringLiteral("typed: ") + m_field->text();
        if (m_box)
            return QStringLiteral("chosen: ") + m_box->currentText();
        return QString();
    }

private:
    QPointer<QLineEdit> m_field;
    QPointer<QComboBox> m_box;
};

// The file-transfer progress of Project Management, held until the transfer's end closed it.
void AnswerTransfer(SchemeManagerWidget* manager)
{
    TVNCustomTest::PushExecAnswer([manager](TVNCustomMainWindow* shown) {
        if (qobject_cast<YdFileAccessProgressWidget*>(shown) == nullptr) {
            QTest::qFail(qPrintable(QStringLiteral("the transfer's progress was expected, not %1")
                                        .arg(QLatin1String(shown->metaObject()->className()))),
                         __FILE__, __LINE__);
            return 0;
        }
        const QPointer<TVNCustomMainWindow> dialog(shown);
        const QPointer<YdFileAccessThread> worker = manager->findChild<YdFileAccessThread*>();
        QXK_WAIT_FOR((dialog.isNull() || !dialog->isVisible()) && (worker.isNull() || !worker->isRunning()),
                     "the end of the transfer under its progress window", 30000);
        return 0;
    });
}

QStringList Errors()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        if (m.kind == QLatin1String("error") || m.kind == QLatin1String("warning"))
            out.append(m.text + QLatin1Char(' ') + m.text2);
    return out;
}

} // namespace

class tst_SchemeWindowsAtLoad : public QObject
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
    // The camera switches to Count_Parts by its inputs; true once the main window shows it. The
    // camera announced the switch before it ended, and the client closes the old project's
    // windows when it hears of it: by the end every such window is closed.
    bool SwitchByInputs()
    {
        const int hints = TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg"));
        const quint64 loads = YdAnswerTarget::CountsOf(m_camera->GetDeviceKey()).load;
        YdSimWorld::Instance().SetInputLevels(kSerial, 0x2);
        // Behind the monitor the main window says nothing of it: the client counted the load.
        YdMultiClient* monitor = m_window->MultiClient();
        if (monitor != nullptr && monitor->isVisible())
            return QXK_WAIT_FOR(YdAnswerTarget::CountsOf(m_camera->GetDeviceKey()).load > loads
                                    && m_camera->GetCurrentSchemeName() == QLatin1String("Count_Parts"),
                                "the camera's switch by its inputs counted by the client", 30000);
        return QXK_WAIT_FOR(TVNCustomTest::ExecLog().count(QStringLiteral("TVNCustomSaveDoneHintDlg")) > hints
                                && m_window->CurrentSchemeName() == QLatin1String("Count_Parts")
                                && YdAnswerTarget::CountsOf(m_camera->GetDeviceKey()).load > loads,
                            "the camera's switch by its inputs shown by the main window", 30000);
    }
    // Opens the window as a person does, types into it, and switches the camera while it is open.
    Seen OpenAndSwitch(const QString& window)
    {
        Seen seen;
        TVNCustomTest::PushExecAnswer([this, &seen](TVNCustomMainWindow* shown) {
            seen.window = QLatin1String(shown->metaObject()->className());
            const QPointer<TVNCustomMainWindow> open(shown);
            if (!QTest::qWaitForWindowExposed(shown))
                return 0;
            if (auto* login = qobject_cast<YdLoginWindow*>(shown)) {
                // another camera picked: its login fields take the user's typing
                YdDeviceTree* tree = login->DeviceOptWidget()->DeviceTree();
                for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
                    if (tree->isCameraItem(*it) && (*it)->data(0, YdDeviceTree::RoleIndex).toInt() != 1) {
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
                        break;
                    }
                QCoreApplication::processEvents();
            }
            const Entry entry(shown);
            seen.typed = entry.Now();
            seen.switched = SwitchByInputs();
            QCoreApplication::processEvents();
            seen.stayed = !open.isNull() && open->isVisible();
            seen.after = entry.Now();
            return 0;
        });
        if (window == QLatin1String("Operation Management"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton);
        else if (window == QLatin1String("Camera Settings"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        else if (window == QLatin1String("login window"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraManagement), Qt::LeftButton);
        else if (window == QLatin1String("Communication"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCommunication), Qt::LeftButton);
        else if (window == QLatin1String("IO Settings"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        else if (window == QLatin1String("Project Management"))
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
        else if (window == QLatin1String("Result Display"))
            QTest::mouseClick(m_window->CentralWindow()->RunPage()->ResultDisplayButton(), Qt::LeftButton);
        else if (window == QLatin1String("System Settings"))
            m_window->FindMenuAction(VextraClient::ActSystemSettings)->trigger();
        else if (window == QLatin1String("About"))
            m_window->FindMenuAction(VextraClient::ActAbout)->trigger();
        else if (window == QLatin1String("Role Management"))
            m_window->FindMenuAction(VextraClient::ActRoleManagement)->trigger();
        else if (window == QLatin1String("Change Password"))
            m_window->FindMenuAction(VextraClient::ActChangePassword)->trigger();
        else if (window == QLatin1String("Firmware Upgrade"))
            OpenFromCameraSettings(QStringLiteral("btnFirmwareUpgrade"));
        else if (window == QLatin1String("Camera Management"))
            OpenFromTheMonitor();
        return seen;
    }
    // Camera Settings > More Settings, and the window its button brings up over it (the switch
    // comes in that one, as OpenAndSwitch's answer takes the next window shown).
    void OpenFromCameraSettings(const QString& button)
    {
        TVNCustomTest::ExecResponder inner;
        QVERIFY(TVNCustomTest::TakeExecAnswer(&inner));
        TVNCustomTest::PushExecAnswer([button, inner](TVNCustomMainWindow* settings) {
            TVNCustomTest::PushExecAnswer(inner);
            if (QTest::qWaitForWindowExposed(settings))
                if (auto* more = settings->findChild<QAbstractButton*>(button))
                    more->click();
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
    }
    // The monitor, and its Camera Management.
    void OpenFromTheMonitor()
    {
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = m_window->MultiClient();
        QVERIFY2(QXK_WAIT_FOR(monitor != nullptr && monitor->isVisible(), "the monitor", 30000), "the monitor");
        QTest::mouseClick(monitor->CameraManagementButton(), Qt::LeftButton);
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
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    void cleanup()
    {
        if (m_window != nullptr && m_window->MultiClient() != nullptr && m_window->MultiClient()->isVisible()) {
            m_window->MultiClient()->close();
            QXK_WAIT_FOR(m_window->isVisible(), "the main window back from the monitor", 30000);
        }
        TVNCustomTest::Reset();
        delete m_window;
        m_window = nullptr;
        m_camera = nullptr;
        SimCameras::LogoutAll();
    }

    void windowsAtASwitchByInputs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("typing"); // the window has a field the user types in
        // of the camera as a whole, or of none
        QTest::newRow("Operation Management") << "Operation Management" << "YdRunningMgrWindow" << false << true;
        QTest::newRow("Camera Settings") << "Camera Settings" << "CameraSettings" << false << true;
        QTest::newRow("System Settings") << "System Settings" << "SystemSettingDlg" << false << true;
        QTest::newRow("Role Management") << "Role Management" << "RoleManageDlg" << false << true;
        QTest::newRow("About") << "About" << "QAboutDlg" << false << false;
        QTest::newRow("login window") << "login window" << "YdLoginWindow" << false << true;
        QTest::newRow("Change Password") << "Change Password" << "ModifyPassword" << false << true;
        QTest::newRow("Firmware Upgrade") << "Firmware Upgrade" << "ZRNFirmwareUpdateWidget" << false << false;
        QTest::newRow("the monitor's Camera Management") << "Camera Management" << "YdMultiCameraManger" << false << false;
        // of the loaded project
        QTest::newRow("Communication") << "Communication" << "CommunicationSettingDlg" << true << false;
        QTest::newRow("IO Settings") << "IO Settings" << "IOSettings" << true << false;
        QTest::newRow("Result Display") << "Result Display" << "CfgResultShowDialog" << true << false;
        QTest::newRow("Project Management") << "Project Management" << "SchemeManagerWidget" << true << false;
    }
    void windowsAtASwitchByInputs()
    {
        QFETCH(QString, window);
        QFETCH(QString, kind);
        QFETCH(bool, closes);
        QFETCH(bool, typing);
        QVERIFY(Open());
        const Seen seen = OpenAndSwitch(window);
        QCOMPARE(seen.window, kind);
        QVERIFY(seen.switched);
        QCOMPARE(SwitchChecks::LoadedScheme(), QStringLiteral("Count_Parts"));
        if (closes) {
            QVERIFY2(!seen.stayed, qPrintable(window + QStringLiteral(" of Bottle_Cap stayed over Count_Parts")));
            return;
        }
        QVERIFY2(seen.stayed, qPrintable(window + QStringLiteral(" closed at a switch of project")));
        if (typing) {
            QVERIFY2(!seen.typed.isEmpty(), "a field to type in");
            QCOMPARE(seen.after, seen.typed);
        }
    }

    // Work of Project Management that loads nothing: the window stays open throughout, its list
    // shows what the camera now stores, and no load was counted (the main window's editors and
    // the windows of the loaded project go on).
    void projectManagementWorkLoadsNothing_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("error"); // the box the user is shown, empty for none
        const QStringList three{"Bottle_Cap", "Count_Parts", "Label_Check"};
        QTest::newRow("import") << "import" << QStringList{"Bottle_Cap", "Count_Parts", "Label_Check", "Label_Check_1"}
                                << QString();
        QTest::newRow("import of a file that is no project")
            << "import none" << three << "Importing project file failed.";
        QTest::newRow("import of a damaged project") << "import damaged" << three << "Importing project file failed.";
        QTest::newRow("copy") << "copy" << QStringList{"Bottle_Cap", "Count_Parts", "Count_Parts_Copy", "Label_Check"}
                              << QString();
        QTest::newRow("delete") << "delete" << QStringList{"Bottle_Cap", "Count_Parts"} << QString();
        QTest::newRow("export") << "export" << three << QString();
    }
    void projectManagementWorkLoadsNothing()
    {
        QFETCH(QString, work);
        QFETCH(QStringList, listed);
        QFETCH(QString, error);
        QVERIFY(Open());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("project.otsln"));
        if (work == QLatin1String("import")) {
            const quint32 size = m_camera->GetExportSchemeSize("Label_Check");
            QVERIFY(size > 0 && m_camera->ExportSchemeFile("Label_Check", file, size));
        } else if (work.startsWith(QLatin1String("import "))) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(work == QLatin1String("import none") ? QByteArray("no project at all") : QByteArray("YDSIMSLN1\n garbage"));
        }
        const QString key = m_camera->GetDeviceKey();
        const quint64 loads = YdAnswerTarget::CountsOf(key).load;
        TVNCustomTest::ClearMessages();
        bool stayed = false;
        int hidden = 0;
        QStringList shown;
        const bool ran = InManager([&](SchemeManagerWidget* manager) {
            const QMetaObject::Connection watch =
                connect(manager, &SchemeManagerWidget::SigWidgetVisible, this, [&hidden](bool visible) {
                    if (!visible)
                        ++hidden;
                });
            if (work.startsWith(QLatin1String("import"))) {
                TVNCustomTest::PushFileAnswer(file);
                AnswerTransfer(manager);
                if (work != QLatin1String("import none"))
                    ProgressAnswer::Push();
                QTest::mouseClick(manager->ImportButton(), Qt::LeftButton);
            } else if (work == QLatin1String("copy")) {
                TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                    auto* dialog = qobject_cast<SchemeNameDialog*>(w);
                    if (dialog != nullptr)
                        dialog->cOnOKClicked(); // the proposed "Count_Parts_Copy"
                    return -1;
                });
                ProgressAnswer::Push();
                QTest::mouseClick(CardButton(manager, QStringLiteral("Count_Parts"), "copy"), Qt::LeftButton);
            } else if (work == QLatin1String("delete")) {
                TVNCustomTest::PushMessageAnswer(1);
                TVNCustomPushButton* del = CardButton(manager, QStringLiteral("Label_Check"), "delete");
                QTest::mouseClick(del, Qt::LeftButton);
            } else if (work == QLatin1String("export")) {
                TVNCustomTest::PushFileAnswer(file);
                AnswerTransfer(manager);
                QTest::mouseClick(CardButton(manager, QStringLiteral("Count_Parts"), "export"), Qt::LeftButton);
            }
            QXK_WAIT_FOR(manager->GetSchemeNameList() == listed && !manager->RefreshThread()->IsBusy()
                             && !manager->AsyncThread()->isRunning() && (!error.isEmpty() || Errors().isEmpty()),
                         "Project Management listing " + listed.join(QStringLiteral(", ")), 30000);
            // the list's own refresh after the work, and anything it queued
            QCoreApplication::processEvents();
            shown = manager->GetSchemeNameList();
            stayed = manager->isVisible();
            disconnect(watch);
        });
        QVERIFY(ran);
        QVERIFY2(stayed && hidden == 0, "Project Management closed by its own work");
        QVERIFY2(shown == listed, qPrintable(shown.join(QLatin1Char(' ')) + QLatin1Char('\n') + Errors().join(QLatin1Char('\n'))));
        QStringList stored = listed;
        stored.sort();
        QCOMPARE(SwitchChecks::StoredSchemes(), stored);
        QCOMPARE(YdAnswerTarget::CountsOf(key).load, loads);
        QCOMPARE(SwitchChecks::LoadedScheme(), QStringLiteral("Bottle_Cap"));
        if (error.isEmpty()) {
            QVERIFY2(Errors().isEmpty(), qPrintable(Errors().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(Errors().size(), 1);
            QVERIFY2(Errors().first().startsWith(error), qPrintable(Errors().first()));
        }
        if (work == QLatin1String("export"))
            QVERIFY(QFile(file).size() > 0);
    }
};

QXK_CLIENT_TEST_MAIN(tst_SchemeWindowsAtLoad)
#include "tst_schemewindowsatload.moc"
