// The editing wizard against the simulated camera: which steps and buttons a role and its rights
// open, what each step switch asks of the camera and the run page, Done, the tools step's list,
// the output page slot and the caption.

#include <QtTest>

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTranslator>

#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "CStepPushButton.h"
#include "EditTestSupport.h"
#include "SchemeEditWidget.h"
#include "SchemeIndexDesWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"

using namespace EditTest;

namespace {

// Builds a string of four '1' or '0' characters from the enabled state of step buttons 0 to 3, in
// the same form as the buttons column of stepsPerRole.
QString Enabled(const SchemeEditWidget& w)
{
    QString s;
    for (int i = 0; i < 4; ++i)
        s += w.StepBar()->StepButton(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

class TestSchemeEditWidget : public QObject
{
    Q_OBJECT
    IYdDeviceControl* camera = nullptr;

private slots:
    // Start runs once and must succeed. Reset runs before each test and Logout after it, so every
    // test logs in again with its own role.
    void initTestCase() { QVERIFY(Start()); }
    void init() { TVNCustomTest::Reset(); }
    void cleanup() { Logout(); }

    // What StartEdit opens per role and rights, the step buttons and the two navigation buttons.
    void stepsPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("step");       // -1: nothing opened
        QTest::addColumn<QString>("buttons"); // step buttons enabled
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // Rights are comma-separated numbers, and 5 to 8 guard steps 0 to 3. So "6,8" opens step 1
        // with buttons 0101, while rights outside that range, such as 1 and 2, open nothing.
        QTest::newRow("administrator") << "Admin" << "" << 0 << "1111" << false << true;
        QTest::newRow("technician, all") << "Technician" << "5,6,7,8" << 0 << "1111" << false << true;
        QTest::newRow("technician, tools only") << "Technician" << "7" << 2 << "0010" << false << false;
        QTest::newRow("technician, base and output") << "Technician" << "6,8" << 1 << "0101" << false << true;
        QTest::newRow("technician, tools and output") << "Technician" << "1,7,8" << 2 << "0011" << false << true;
        QTest::newRow("technician, no edit right") << "Technician" << "1,2" << -1 << "" << false << false;
        QTest::newRow("operator") << "Operator" << "" << -1 << "" << false << false;
    }
    void stepsPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, rights);
        QFETCH(int, step);
        QFETCH(QString, buttons);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        camera = Login(role, rights);
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        // The modified flag is set first so the check after StartEdit shows that the call clears
        // it, including in rows where no step opens.
        camera->SetSchemeModified(true);
        BusRecorder bus;
        wizard.StartEdit(true);
        QVERIFY(!camera->IsSchemeModified());
        // When no step opens, StartEdit must have sent no run request.
        if (step < 0) {
            QVERIFY(bus.RunRequests().isEmpty());
            return;
        }
        QCOMPARE(wizard.CurrentStep(), step);
        QCOMPARE(wizard.StepBar()->CurrentStep(), step);
        QCOMPARE(Enabled(wizard), buttons);
        QCOMPARE(wizard.BackButton()->isEnabled(), previous);
        QCOMPARE(wizard.NextButton()->isEnabled(), next);
        // Visibility depends only on the step: Previous is hidden on step 0 and shown elsewhere,
        // even when it is disabled, as in the tools-only row.
        QCOMPARE(wizard.BackButton()->isVisible(), step != 0);
    }

    // Next through all steps: page, camera module, run request and the Next text; Done emits
    // SigRunScheme and stays; Previous goes back.
    void navigation()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        QSignalSpy run(&wizard, &SchemeEditWidget::SigRunScheme);
        BusRecorder bus;
        wizard.StartEdit(true);
        // Entering the camera step leaves "30:-1" as the last run request and selects camera
        // module 0.
        QCOMPARE(bus.RunRequests().last(), QStringLiteral("30:-1"));
        QCOMPARE(camera->GetCurrentModule(), 0);
        QVERIFY(wizard.IsCameraStep());

        // These are the run requests expected for each Next into steps 1, 2 and 3. None of those
        // clicks may send "30:-1" again.
        const QStringList requests = {"29:1", "29:0", "29:0"};
        const int modules[] = {1, 1, 1}; // module -1 leaves the camera's selection alone
        for (int step = 1; step <= 3; ++step) {
            // Clearing the recorder before each click ties every checked request to that single
            // Next.
            bus.entries.clear();
            QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
            QCOMPARE(wizard.CurrentStep(), step);
            QVERIFY(!wizard.IsCameraStep());
            QVERIFY(bus.RunRequests().contains(requests.at(step - 1)));
            QVERIFY(!bus.RunRequests().contains(QStringLiteral("30:-1")));
            QCOMPARE(camera->GetCurrentModule(), modules[step - 1]);
            // The global module id is 1 only on step 1. Steps 2 and 3 report -1 while the camera
            // itself keeps module 1.
            QCOMPARE(YdUtilInteface::GetCurrentModuleID(), step == 1 ? 1 : -1);
        }
        QCOMPARE(wizard.Pages()->currentWidget()->objectName(), QStringLiteral("OutputEmptyPage"));
        QCOMPARE(wizard.NextButton()->text(), QStringLiteral("Done"));
        QCOMPARE(wizard.NextButton()->cStyleSelector(), QStringLiteral("OT_Btn_Orangle_Main"));
        // Two clicks on Done give two SigRunScheme emissions and leave the wizard on step 3.
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        QCOMPARE(run.count(), 2);
        QCOMPARE(wizard.CurrentStep(), 3);

        // Previous from the last step reopens the tools page and restores the Next text and style.
        QTest::mouseClick(wizard.BackButton(), Qt::LeftButton);
        QCOMPARE(wizard.CurrentStep(), 2);
        QCOMPARE(wizard.Pages()->currentWidget(), static_cast<QWidget*>(wizard.ToolsPage()));
        QCOMPARE(wizard.NextButton()->text(), QStringLiteral("Next"));
        QCOMPARE(wizard.NextButton()->cStyleSelector(), QStringLiteral("OT_Btn_Next_Selector"));
    }

    // The camera step's line about a failed write follows the camera: once the step is entered
    // again it shows what the camera holds, and the line goes. (A write the camera answers late is
    // waited for: app_tst_heldcalls.)
    void cameraStepFollowsTheCameraWhenEnteredAgain()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface();
        QVERIFY(camSetting != nullptr);
        camSetting->SetDevice(camera);
        SchemeEditWidget wizard;
        wizard.show();
        wizard.StartEdit(true);
        QVERIFY(wizard.IsCameraStep());
        QWidget* page = camSetting->GetParamHandle();
        QVERIFY(page != nullptr);
        auto* row = page->findChild<QWidget*>(QStringLiteral("row_ExposureTime"));
        auto* spin = row != nullptr ? row->findChild<QAbstractSpinBox*>(QStringLiteral("edit")) : nullptr;
        auto* status = page->findChild<QLabel*>(QStringLiteral("lblStatus"));
        QVERIFY(spin != nullptr && status != nullptr);
        IntValueInfo exposure;
        QVERIFY(camera->GetIntValue("ExposureTime", &exposure, true));
        const qint64 before = exposure.nCurValue;
        // The typed value must differ from the current one, or a refused write could not be told
        // apart from an accepted one.
        QVERIFY(before != 20000);
        // the write of 20000 refused by the camera
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("SetIntValue"), 0x90006006, QStringLiteral("Value refused."));
        spin->setFocus();
        // Ctrl+A selects the spin box text so the typed digits replace it, and Return commits the
        // value, which starts the write.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, QStringLiteral("20000"));
        QTest::keyClick(spin, Qt::Key_Return);
        // The refused write shows the status line, and the camera keeps its old exposure.
        QVERIFY(status->isVisibleTo(page));
        QVERIFY(camera->GetIntValue("ExposureTime", &exposure, true));
        QCOMPARE(exposure.nCurValue, before);
        // Leaving with Next and coming back with Previous re-enters the camera step. That must
        // hide the line and reload the camera's value into the spin box.
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.BackButton(), Qt::LeftButton);
        QVERIFY(wizard.IsCameraStep());
        QVERIFY2(!status->isVisibleTo(page), qPrintable(status->text()));
        // Commas are removed so a value shown with group separators compares as an integer with
        // the camera's value.
        QCOMPARE(spin->text().remove(QLatin1Char(',')).toLongLong(), before);
        // Detaches the camera from the shared settings interface before cleanup logs out.
        camSetting->SetDevice(nullptr);
    }

    // A step button opens its step; clicking the open step's button again does nothing.
    void stepButtons()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        wizard.StartEdit(true);
        // Opening step 2 with its button moves the selection mark from button 0 to button 2.
        QTest::mouseClick(wizard.StepBar()->StepButton(2), Qt::LeftButton);
        QCOMPARE(wizard.CurrentStep(), 2);
        QVERIFY(wizard.StepBar()->StepButton(2)->IsSelected());
        QVERIFY(!wizard.StepBar()->StepButton(0)->IsSelected());
        QSignalSpy changed(wizard.StepBar(), &YdEditStepWidget::SigListOptionsChanged);
        BusRecorder bus;
        // Clicking the step that is already open must emit no SigListOptionsChanged and put
        // nothing on the bus.
        QTest::mouseClick(wizard.StepBar()->StepButton(2), Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        QVERIFY(bus.entries.isEmpty());
        QVERIFY(!wizard.grab().isNull()); // the bar's buttons paint their own pictures
    }

    // The tools step lists the camera's scheme at each entry to the edit page.
    void toolsStepListsTheScheme()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        wizard.StartEdit(true);
        ToolItemListWidget* list = wizard.ToolsPage()->List();
        // The list holds one card per entry that CameraToolTypes reports, and the scheme must not
        // be empty.
        QCOMPARE(list->count(), CameraToolTypes().size());
        QVERIFY(list->count() > 0);
        const int removed = Box()->GetToolList(1).first().nToolID;
        // After the first tool of module 1 is deleted, a second StartEdit must rebuild the list.
        // The count follows the smaller scheme, and no card keeps the removed id.
        Box()->DeleteTool(removed, true);
        wizard.StartEdit(true);
        QCOMPARE(list->count(), CameraToolTypes().size());
        for (int r = 0; r < list->count(); ++r)
            QVERIFY(list->CardAt(r)->GetToolID() != removed);
    }

    // Until an output page is set the step shows an empty page; a set page opens with the step
    // and is told each time.
    void outputPageSlot()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        wizard.StartEdit(true);
        // Setting the step on the bar switches the wizard's page, so the bar alone drives the step
        // change here.
        wizard.StepBar()->SetCurrentStep(3);
        QWidget* empty = wizard.Pages()->currentWidget();
        QVERIFY(empty != nullptr);
        QCOMPARE(empty->objectName(), QStringLiteral("OutputEmptyPage"));
        auto* page = new QWidget;
        int opened = 0;
        // Setting the page while step 3 is open shows it at once. The callback counts openings and
        // must have run at least once after step 3 is left and entered again.
        wizard.SetOutputPage(page, [&opened] { ++opened; });
        QCOMPARE(wizard.Pages()->currentWidget(), page);
        wizard.StepBar()->SetCurrentStep(2);
        wizard.StepBar()->SetCurrentStep(3);
        QCOMPARE(wizard.Pages()->currentWidget(), page);
        QVERIFY(opened >= 1);
    }

    // A language change turns the caption, the step texts and Next into the new language; Next
    // reads Done only on the last step.
    void languageChange()
    {
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        SchemeEditWidget wizard;
        wizard.show();
        wizard.StartEdit(true);
        QTranslator chinese;
        QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translation/Client_zh_CN.qm")));
        // Installing a translator posts a LanguageChange event. processEvents delivers it so the
        // texts are translated again before the checks.
        QCoreApplication::installTranslator(&chinese);
        QCoreApplication::processEvents();
        const QString number = wizard.Caption()->NumberLabel()->text();
        // The number label is rich text: both the Chinese step word and the styled number 1 must
        // appear in its markup.
        QVERIFY2(number.contains(QStringLiteral(">第<")) && number.contains(QStringLiteral("color:#447FE2; font-size:18px;font-family:Microsoft YaHei\">1<")),
                 qPrintable(number));
        QCOMPARE(wizard.NextButton()->text(), QStringLiteral("下一步"));
        QCOMPARE(wizard.StepBar()->StepButton(2)->text(), QStringLiteral("工具"));
        wizard.StepBar()->SetCurrentStep(3);
        // Removing and reinstalling the translator while on step 3 sends a fresh language change.
        // Next must then take its translated Done text and keep the Done style.
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::installTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(wizard.NextButton()->text(), QStringLiteral("完成"));
        QCOMPARE(wizard.NextButton()->cStyleSelector(), QStringLiteral("OT_Btn_Orangle_Main"));
        // Without the translator the texts return to English, and Next still reads Done because
        // the wizard is on step 3.
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::processEvents();
        QCOMPARE(wizard.NextButton()->text(), QStringLiteral("Done"));
        QVERIFY(wizard.Caption()->NumberLabel()->text().contains(QStringLiteral(">Step <")));
    }

    void caption_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("hint");
        QTest::newRow("camera") << 0 << "1" << "Set trigger method and adjust imaging parameters.";
        QTest::newRow("output") << 3 << "4" << "Set project output parameters.";
        // A step outside 0..3 still shows its number plus one, here 10, but with an empty hint.
        QTest::newRow("outside") << 9 << "10" << "";
    }
    void caption()
    {
        QFETCH(int, step);
        QFETCH(QString, number);
        QFETCH(QString, hint);
        SchemeIndexDesWidget caption;
        caption.SetStep(step);
        const QString text = caption.NumberLabel()->text();
        QVERIFY2(text.contains(QStringLiteral("color:#447FE2; font-size:18px;font-family:Microsoft YaHei\">%1<").arg(number)),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral(">Step <")));
        // The hint is matched between tag brackets, so the empty-hint row checks for an empty
        // element.
        QVERIFY(caption.HintLabel()->text().contains(QStringLiteral(">%1<").arg(hint)));
    }

    // QXK_SCREENSHOT_DIR: pictures of the wizard's steps beside a stand-in of the image view, and
    // of the branch dialogs (QXK_SCREENSHOT_CHINESE=1: in Chinese).
    void pictures()
    {
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        // Pictures are written only when the directory variable is set; otherwise the test is
        // skipped.
        if (shots.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QTranslator chinese;
        // Chinese is used only when the variable is set and the translation file loads; otherwise
        // the pictures stay in English.
        if (qEnvironmentVariableIsSet("QXK_SCREENSHOT_CHINESE")
            && chinese.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm")) {
            QCoreApplication::installTranslator(&chinese);
            TVNCustom::setLanguage(TVNCustom::LanguageChinese);
        }
        camera = Login(QStringLiteral("Admin"));
        QVERIFY(camera != nullptr);
        YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface();
        YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface();
        // Each interface is attached only if YdUtilInteface supplies it, and the same check guards
        // the reset at the end.
        if (camSetting != nullptr)
            camSetting->SetDevice(camera);
        if (baseImage != nullptr)
            baseImage->SetDevice(camera);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* wizard = new SchemeEditWidget(&window);
        row->addWidget(wizard);
        // A dark widget with stretch 1 fills the room beside the wizard in place of the image
        // view.
        auto* view = new QWidget(&window);
        view->setStyleSheet(QStringLiteral("background:#101215"));
        row->addWidget(view, 1);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window.setGeometry(screen);
        window.show();
        // Grabbing waits until the window is exposed, so the saved pictures show a painted window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        wizard->StartEdit(true);
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        for (int step = 0; step < 4; ++step) {
            wizard->StepBar()->SetCurrentStep(step);
            // The pause lets each step's page lay out and paint before it is saved under its step
            // number and the screen size.
            QTest::qWait(200);
            window.grab().save(QStringLiteral("%1/wizard_step%2_%3.png").arg(shots).arg(step + 1).arg(size));
        }
        wizard->StepBar()->SetCurrentStep(2);
        // Selecting the first card of the tools list gives a picture of the selected state.
        wizard->ToolsPage()->List()->SelectItem(wizard->ToolsPage()->List()->item(0), false, false);
        QTest::qWait(100);
        window.grab().save(QStringLiteral("%1/wizard_tools_selected_%2.png").arg(shots, size));
        for (const YdToolBox::BaseToolInfo& t : Box()->GetToolList(1)) {
            // Only tools of type ifmodule get the branch condition and fixture pictures.
            if (t.strToolType != QLatin1String("ifmodule"))
                continue;
            // The tool becomes the camera's current module, and its fixture flag is set to 1
            // before the dialogs open.
            camera->SetCurrentModule(t.nToolID);
            camera->SetIntValue("IfmodulePriFixtureEnable", 1);
            BranchCtrConditionEditWindow dialog(t, &window);
            dialog.show();
            QTest::qWait(200);
            dialog.grab().save(QStringLiteral("%1/branch_condition.png").arg(shots));
            dialog.hide();
            BranchPosCorrectionWidget fixture(t.nToolID, wizard);
            fixture.show();
            QTest::qWait(300);
            window.grab().save(QStringLiteral("%1/fixture_%2.png").arg(shots, size));
            fixture.grab().save(QStringLiteral("%1/fixture_dialog_%2.png").arg(shots, size));
            fixture.close();
        }
        // The language and both interfaces are set back, so later tests start in English with no
        // device attached.
        QCoreApplication::removeTranslator(&chinese);
        TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
        if (camSetting != nullptr) {
            camSetting->Reset();
            camSetting->SetDevice(nullptr);
        }
        if (baseImage != nullptr) {
            baseImage->Reset();
            baseImage->SetDevice(nullptr);
        }
    }
};

// QTEST_MAIN creates a full application because the tests show, click and grab widgets.
QTEST_MAIN(TestSchemeEditWidget)
#include "tst_SchemeEditWidget.moc"
