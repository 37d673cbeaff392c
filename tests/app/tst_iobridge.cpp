#include <QtTest>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomListWidget.h"

#include "CameraSettings.h"
#include "IOSettings.h"
#include "YdAsyncOperateThread.h"
#include "IYdDeviceControl.h"
#include "SchemeEditWidget.h"
#include "SchemeSwitchTableView.h"
#include "YdCentralWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdCamSettingInterface.h"
#include "YdIOSettingInterface.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"
#include "helpers/IoSettingsCalls.h"
#include "TestWait.h"

namespace {
qint64 IntOf(IYdDeviceControl* camera, const char* feature)
{
    IntValueInfo v;
    return camera->GetIntValue(feature, &v, true) ? v.nCurValue : -1;
}
quint32 EnumOf(IYdDeviceControl* camera, const char* feature)
{
    EnumValueInfo v;
    return camera->GetEnumValue(feature, &v, true) ? v.nCurValue : 0xFFFFFFFFu;
}

// What the Project Switch page shows: its rows as "pattern=scheme", the Enable result and the
// notice of assignments that are kept but not in effect ("" when hidden).
struct SwitchPage
{
    QStringList rows;
    QString result;
    QString inactive;
};

SwitchPage ReadSwitchPage(IOSettings* io)
{
    SwitchPage page;
    SchemeSwitchTableView* table = io->SwitchTable();
    for (int r = 0; r < table->rowCount(); ++r)
        page.rows.append(table->item(r, 0)->text() + QLatin1Char('=') + table->RowCombo(r)->currentText());
    page.result = io->EnableResultLabel()->text();
    page.inactive = io->InactiveNotice()->isHidden() ? QString() : io->InactiveNotice()->text();
    return page;
}

void ClickPage(IOSettings* io, int page)
{
    QListWidget* list = io->PageList();
    IoSettingsCalls::Ended(io);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(io->PageItem(page)).center());
    IoSettingsCalls::Ended(io);
}
} // namespace

// The IO lines of the current camera handed to the IO-setting plug-in's page, and what a person
// changes in that page written back to the simulated camera.
class tst_IOBridge : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    QWidget* Page() { return m_window->IOSettingPlugin()->GetWidget(); }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        m_window = new VextraClient;
        QVERIFY(m_window->Init());
        if (m_window->IOSettingPlugin() == nullptr)
            QSKIP("The IO-setting plug-in is not part of this build.");
        QVERIFY(SimCameras::Login(1, "Admin"));
        m_window->OnSigLogin(1);
        m_camera = YdControlManager::Instance()->GetDevice(1);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    void linesReadFromTheCamera()
    {
        QVERIFY(m_window->LoadIOSettingParams());
        const QList<IO_LINE_INFO>& lines = m_window->IOLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).strLineName, QString("LINE0"));
        QCOMPARE(lines.at(0).strModeText, QString("Input"));
        QCOMPARE(lines.at(0).mapModeOptions.size(), 3);
        QCOMPARE(lines.at(0).mapTriggerOptions.size(), 4);
        QCOMPARE(lines.at(0).strTriggerText, QString("Rising Edge"));
        QCOMPARE(lines.at(0).lstDebounceRange, (QStringList{"0", "5000", "10"}));
        QCOMPARE(lines.at(0).strDebounceText, QString("0"));
        // line 2 is an output: its input modes are switched off by their availability features
        QCOMPARE(lines.at(2).strModeText, QString("Output"));
        QCOMPARE(lines.at(2).mapModeOptions.values(), QStringList{"Output"});
        QCOMPARE(lines.at(2).strPolarityText, QString("NPN"));
        QVERIFY(lines.at(2).strDebounceText.isEmpty());

        auto* table = Page()->findChild<QTableWidget*>("tblIOLines");
        QVERIFY(table != nullptr);
        QCOMPARE(table->item(1, 0)->text(), QString("LINE1"));
        QCOMPARE(Page()->findChild<QComboBox*>("cmbPolarity")->currentText(), QString("NPN"));
    }

    void failedReadStopsTheLoad()
    {
        YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("GetIntValue"), 0x80000001u,
                                        QStringLiteral("gone"));
        QVERIFY(!m_window->LoadIOSettingParams());
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QString("Get IO SyncTime failed"));
        QCOMPARE(TVNCustomTest::Messages().first().title, QString("Prompt"));
    }

    // Choosing another mode writes it and reloads every line while the combo is still emitting.
    void modeChangeWritesAndReloads()
    {
        QVERIFY(m_window->LoadIOSettingParams());
        QPointer<QComboBox> mode = Page()->findChild<QComboBox*>("cmbMode0");
        QVERIFY(mode);
        QCOMPARE(mode->currentText(), QString("Input"));
        QTest::keyClick(mode, Qt::Key_Down);
        QVERIFY(mode);   // the widget that emitted is still there
        QCOMPARE(EnumOf(m_camera, "Line0Mode"), 1u);
        QCOMPARE(m_window->IOLines().at(0).strModeText, QString("Encoder Input"));
        QVERIFY(m_window->IOLines().at(0).strTriggerText.isEmpty());
        QCOMPARE(mode->currentText(), QString("Encoder Input"));
        QVERIFY(!Page()->findChild<QComboBox*>("cmbTrigger0")->isEnabled());
    }

    void debounceChangeWritesTheIntegerOnly()
    {
        QVERIFY(m_window->LoadIOSettingParams());
        auto* spin = Page()->findChild<QSpinBox*>("spnDebounce1");
        QVERIFY(spin != nullptr);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(IntOf(m_camera, "Line1DebouncerTime"), 10);
        // no reload: the lines still show what was read before
        QCOMPARE(m_window->IOLines().at(1).strDebounceText, QString("0"));
    }

    void writeKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<bool>("ok");
        QTest::newRow("enum") << 0 << "Line1TriggerActivation" << true;
        QTest::newRow("int") << 1 << "LineBackTime" << true;
        QTest::newRow("unknown kind") << 7 << "LineBackTime" << false;
        QTest::newRow("unknown feature") << 1 << "NoSuchFeature" << false;
    }
    void writeKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, feature);
        QFETCH(bool, ok);
        QCOMPARE(m_window->WriteIOSettingValue(kind, feature, 2), ok);
    }

    // The IO tool button opens the dialog with the plug-in's page; the page goes back afterwards.
    void dialogShowsTheLines()
    {
        if (qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH")) {
            ZRNInterface::setLanguage(QStringLiteral("CH"));
            YdUtilInteface::LoadTranslators();
        }
        m_window->show();
        bool shown = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* table = dialog->findChild<QTableWidget*>("tblIOLines");
            shown = table != nullptr && table->isVisible() && table->rowCount() == 3;
            const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
            auto* io = qobject_cast<IOSettings*>(dialog);
            if (!folder.isEmpty() && io != nullptr) {
                for (int page : {2, 1, 0}) {
                    QListWidget* list = io->PageList();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(io->PageItem(page)).center());
                    QCoreApplication::processEvents();
                    dialog->grab().save(folder + QStringLiteral("/io-settings-%1.png").arg(page));
                }
            }
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(Page()->parent() == nullptr);
        QVERIFY(Page()->isHidden());
    }

    // A line's mode chosen in the page the dialog hosts is written to the camera.
    void modeChangeInsideTheDialog()
    {
        m_window->show();
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* mode = dialog->findChild<QComboBox*>("cmbMode1");
            if (mode == nullptr || !mode->isVisible())
                return 0;
            QTest::keyClick(mode, Qt::Key_Down);   // "Input" -> "Encoder Input"
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        QCOMPARE(EnumOf(m_camera, "Line1Mode"), 1u);
        QVERIFY(m_window->LastIOSettings() == nullptr);
    }

    // A scheme given to "*01" and enabled; LINE1 made an output and an input again in the same
    // dialog. While LINE1 is an output the page does not claim the settings are in effect and
    // says the assignment is kept; with LINE1 an input again it is back and in effect.
    void switchAssignmentSurvivesALineLeavingTheInputs()
    {
        m_window->show();
        QList<SwitchPage> seen;
        QString camera;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* io = qobject_cast<IOSettings*>(dialog);
            if (io == nullptr)
                return 0;
            auto lineMode = [&](Qt::Key key) {
                ClickPage(io, IOSettings::PageIOAllocation);
                if (auto* mode = dialog->findChild<QComboBox*>("cmbMode1"))
                    QTest::keyClick(mode, key);   // End: "Output", Home: "Input"
                ClickPage(io, IOSettings::PageProjectSwitch);
                seen.append(ReadSwitchPage(io));
            };
            ClickPage(io, IOSettings::PageProjectSwitch);
            SchemeSwitchTableView* table = io->SwitchTable();
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 0)->text() == QLatin1String("*01"))
                    table->RowCombo(r)->setCurrentText(QStringLiteral("Label_Check"));
            QTest::mouseClick(io->EnableButton(), Qt::LeftButton);
            if (!IoSettingsCalls::Ended(io))
                return 0;
            seen.append(ReadSwitchPage(io));
            lineMode(Qt::Key_End);
            lineMode(Qt::Key_Home);
            QJsonObject reply;
            if (m_camera->GetSwitchConfigJson(&reply))
                for (const QJsonValue& v : reply.value("data").toArray())
                    if (v.toObject().value("SwitchLineCfg").toString() == QLatin1String("*01"))
                        camera = v.toObject().value("Name").toString();
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        QCOMPARE(seen.size(), 3);
        const QString inEffect = QStringLiteral("Project switch settings are in effect.");
        const QStringList restored{"*00=--", "*01=Label_Check", "*10=--", "*11=--"};
        QCOMPARE(seen.at(0).rows, restored);
        QCOMPARE(seen.at(0).result, inEffect);
        QCOMPARE(seen.at(0).inactive, QString());
        // LINE1 an output
        QCOMPARE(seen.at(1).rows, (QStringList{"**0=--", "**1=--"}));
        QCOMPARE(seen.at(1).result, QString());
        QVERIFY2(seen.at(1).inactive.contains(QStringLiteral("Label_Check\u00A0(*01)")), qPrintable(seen.at(1).inactive));
        // LINE1 an input again
        QCOMPARE(seen.at(2).rows, restored);
        QCOMPARE(seen.at(2).result, inEffect);
        QCOMPARE(seen.at(2).inactive, QString());
        QCOMPARE(camera, QStringLiteral("Label_Check"));
    }

    // LINE1 an encoder input, Bottle_Cap given "**1" and enabled, LINE1 an input again: the
    // pattern names LINE0 only, an input, so it stays in effect on a row of its own (the camera
    // switches by it) and no notice claims a line of it is not an input.
    void patternEnabledWhileALineIsNoInput()
    {
        m_window->show();
        QList<SwitchPage> seen;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* io = qobject_cast<IOSettings*>(dialog);
            if (io == nullptr)
                return 0;
            auto lineMode = [&](Qt::Key key) {
                ClickPage(io, IOSettings::PageIOAllocation);
                if (auto* mode = dialog->findChild<QComboBox*>("cmbMode1"))
                    QTest::keyClick(mode, key);   // Down: "Encoder Input", Home: "Input"
                ClickPage(io, IOSettings::PageProjectSwitch);
                seen.append(ReadSwitchPage(io));
            };
            lineMode(Qt::Key_Down);
            SchemeSwitchTableView* table = io->SwitchTable();
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 0)->text() == QLatin1String("**1"))
                    table->RowCombo(r)->setCurrentText(QStringLiteral("Bottle_Cap"));
            QTest::mouseClick(io->EnableButton(), Qt::LeftButton);
            if (!IoSettingsCalls::Ended(io))
                return 0;
            seen.append(ReadSwitchPage(io));
            lineMode(Qt::Key_Home);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnIOSettings), Qt::LeftButton);
        QCOMPARE(seen.size(), 3);
        const QString inEffect = QStringLiteral("Project switch settings are in effect.");
        // Bottle_Cap's own "*01" is kept, not in effect, while LINE1 is no input
        QCOMPARE(seen.at(0).rows, (QStringList{"**0=--", "**1=--"}));
        QVERIFY2(seen.at(0).inactive.contains(QStringLiteral("Bottle_Cap\u00A0(*01)")), qPrintable(seen.at(0).inactive));
        QCOMPARE(seen.at(1).rows, (QStringList{"**0=--", "**1=Bottle_Cap"}));
        QCOMPARE(seen.at(1).result, inEffect);
        QCOMPARE(seen.at(1).inactive, QString());
        QCOMPARE(seen.at(2).rows, (QStringList{"*00=--", "*01=--", "*10=--", "*11=--", "**1=Bottle_Cap"}));
        QCOMPARE(seen.at(2).result, inEffect);
        QCOMPARE(seen.at(2).inactive, QString());
        QCOMPARE(EnumOf(m_camera, "Line1Mode"), 0u);
    }

    // The edit page's output step asks for the output page, the scheme switch settings for the
    // switch table; the dialog opens on that page.
    void requestedPage_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("page");
        QTest::newRow("output step") << 2 << int(IOSettings::PageProjectOutput);
        QTest::newRow("scheme switch settings") << 1 << int(IOSettings::PageProjectSwitch);
    }
    void requestedPage()
    {
        QFETCH(int, request);
        QFETCH(int, page);
        int shown = -1;
        bool sectionVisible = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* io = qobject_cast<IOSettings*>(dialog);
            if (io != nullptr) {
                shown = io->CurrentPage();
                QWidget* section = page == IOSettings::PageProjectOutput ? io->OutputSection() : io->SwitchSection();
                sectionVisible = !section->isHidden();
            }
            return 0;
        });
        emit m_window->CentralWindow()->EditPage()->SigShowIOSettingsWidget(request);
        QCOMPARE(TVNCustomTest::ExecLog().count("IOSettings"), 1);
        QCOMPARE(shown, page);
        QVERIFY(sectionVisible);
        QVERIFY(Page()->parent() == nullptr);
    }

    // A settings package imported in Camera Settings brings its own IO lines: the page shows them.
    void importedSettingsReachTheIOPage()
    {
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        QVERIFY(m_camera->SetEnumValue("Line1Mode", 1));   // "Encoder Input" in the package
        QVERIFY(m_camera->ExportSettingsFile("QuickSetting", package));
        QVERIFY(m_camera->SetEnumValue("Line1Mode", 0));   // "Input" on the camera until the import
        m_window->show();
        bool imported = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* list = dialog->findChild<QListWidget*>("lstNavigation");
            if (list == nullptr)
                return 0;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
            TVNCustomTest::PushFileAnswer(package);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnImportSettings"), Qt::LeftButton);
            imported = QTest::qWaitFor(
                [] {
                    const auto messages = TVNCustomTest::Messages();
                    return !messages.isEmpty() && messages.last().text == QLatin1String("Importing setting file Successed.");
                },
                20000);
            // The camera's installing step runs on after the message.
            if (auto* settings = qobject_cast<CameraSettings*>(dialog))
                if (!QTest::qWaitFor([settings] { return !settings->AsyncWorker()->isRunning(); }, 20000))
                    QTest::qFail("the camera's installing step did not end", __FILE__, __LINE__);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnCameraSettings), Qt::LeftButton);
        QVERIFY(imported);
        QCOMPARE(EnumOf(m_camera, "Line1Mode"), 1u);
        QCOMPARE(m_window->IOLines().at(1).strModeText, QString("Encoder Input"));
        auto* mode = Page()->findChild<QComboBox*>("cmbMode1");
        QVERIFY(mode != nullptr);
        QCOMPARE(mode->currentText(), QString("Encoder Input"));
    }

    // The camera page's "I/O Settings" button asks the main window for the same dialog.
    void cameraPageOpensTheDialog()
    {
        YdCamSettingInterface* cameraPage = YdUtilInteface::GetCamSettingInterface();
        if (cameraPage == nullptr)
            QSKIP("The camera-setting plug-in is not part of this build.");
        auto* button = cameraPage->GetWidget()->findChild<QPushButton*>("btnIOSettings");
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(TVNCustomTest::ExecLog().contains("IOSettings"));
    }

    // The IO dialog opens around the plug-in's page; a Technician needs the camera-settings right.
    void roleGate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("Admin") << "Admin";
        QTest::newRow("Technician") << "Technician";
    }
    void roleGate()
    {
        QFETCH(QString, role);
        SimCameras::LogoutAll();
        QVERIFY(SimCameras::Login(2, role));
        m_window->OnSigLogin(2);
        const bool opens = role == QLatin1String("Admin")
                           || YdControlManager::Instance()->GetDevice(2)->GetPermissionList().split(',').contains("1");
        emit m_window->SigIOSetting();
        QCOMPARE(TVNCustomTest::ExecLog().contains("IOSettings"), opens);
        QCOMPARE(TVNCustomTest::Messages().size(), opens ? 0 : 1);
    }
};

QTEST_MAIN(tst_IOBridge)
#include "tst_iobridge.moc"
