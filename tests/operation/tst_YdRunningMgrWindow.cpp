/*
 * Drives the Operation Management dialog through Qt Test the way a user would: it clicks rows of
 * the page list, reads which widget the page stack shows, and checks the dialog's fixed size and
 * its texts after a retranslation. initTestCase logs in simulated camera 1 and runs one
 * inspection, and skips the whole suite when that login fails. init then puts every case back on
 * camera 1, model type 0 and English. The Data Export cases follow the page's check box and folder
 * selector through to the CSV file on disk, the settings file and the in-memory configuration.
 * They also check how write failures and lost results show in the page's error label.
 */
#include <QtTest/QtTest>
#include <QStackedWidget>
#include <QSettings>
#include <QToolButton>
#include <QTranslator>

#include "ChosenRowShade.h"
#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "SimExportCamera.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "YdClientLogWidget.h"
#include "YdDataExportWidget.h"
#include "YdDeviceLogWidget.h"
#include "YdDeviceTestImgWidget.h"
#include "YdRunningMgrWindow.h"
#include "ZRNInterface.h"

namespace {
// Marks every text of the dialog's context, to see the retranslation reach it.
class MarkingTranslator : public QTranslator
{
public:
    // Installing a translator triggers the language change only when it reports itself non-empty,
    // and this one loads no file, so the override makes the install take effect.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Only texts of the YdRunningMgrWindow context get the prefix, so "Camera Logs" becomes
        // "#Camera Logs"; any other context gets an empty string, which lets Qt fall back to the
        // source text.
        return QLatin1String(context) == QLatin1String("YdRunningMgrWindow") ? "#" + QString(source) : QString();
    }
};

// Collects the text of each row of the page list in row order; an empty list gives an empty
// QStringList.
QStringList Entries(const TVNCustomListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
} // namespace

// The Operation Management dialog and its Data Export page, as a person uses them, against the
// simulated cameras.
class TestRunningMgrWindow : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;

    static void ClickRow(TVNCustomListWidget* list, int row)
    {
        // Clicking the centre of the row's rectangle in the viewport lets the list's own mouse
        // handling choose the row, as a real click would; the list must already be laid out for
        // the rectangle to be meaningful.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        m_camera = SimExportCamera::Login(1);
        // A null login means the simulated cameras cannot be used, so every case is skipped;
        // otherwise one inspection must succeed before any case runs.
        if (!m_camera)
            QSKIP("the simulated cameras are not part of this build");
        QVERIFY(SimExportCamera::InspectOnce(m_camera, 1));
    }
    // Logs out all simulated cameras once, after the last case.
    void cleanupTestCase() { SimExportCamera::LogoutAll(); }
    // Every case starts from the same state, because earlier cases change the language, the model
    // type and the current camera: the kit's test state reset, camera 1 current, model type 0
    // (five pages) and English texts.
    void init()
    {
        TVNCustomTest::Reset();
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetCurrentDeviceModelType(0);
        ZRNInterface::setLanguage("ENG");
    }

    // Model types 0 and 1 expect all five pages, opening on the camera log page; types 2 and 3
    // expect three pages without camera logs and acquired images, opening on the software log
    // page.
    void entriesFollowModelType_data()
    {
        QTest::addColumn<int>("modelType");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shownPage");
        // Each entry text carries five leading spaces, and the rows are compared with them
        // exactly.
        const QString sp = "     ";
        const QStringList all{sp + "Camera Logs", sp + "Software Logs", sp + "Acquired Image",
                              sp + "Imported Image", sp + "Data Export"};
        const QStringList three{sp + "Software Logs", sp + "Imported Image", sp + "Data Export"};
        QTest::newRow("model 0") << 0 << all << "YdDeviceLogWidget";
        QTest::newRow("model 1") << 1 << all << "YdDeviceLogWidget";
        QTest::newRow("model 2") << 2 << three << "YdClientLogWidget";
        QTest::newRow("model 3") << 3 << three << "YdClientLogWidget";
    }
    // Checks that the list rows, the number of stacked pages and the first shown page follow the
    // model type, then that clicking rows switches the stack.
    void entriesFollowModelType()
    {
        QFETCH(int, modelType);
        QFETCH(QStringList, entries);
        QFETCH(QString, shownPage);
        YdUtilInteface::SetCurrentDeviceModelType(modelType);
        YdRunningMgrWindow dialog;
        dialog.show();
        QCOMPARE(Entries(dialog.List()), entries);
        QCOMPARE(dialog.List()->currentRow(), 0);
        QCOMPARE(dialog.Stack()->count(), entries.size());
        // className is a C string, so the expected name is turned into Latin-1 bytes; QCOMPARE on
        // two C strings compares their characters, not the pointers.
        QCOMPARE(dialog.Stack()->currentWidget()->metaObject()->className(), shownPage.toLatin1().constData());

        // Row 1 is the software logs or the imported images; the last row is always the export.
        ClickRow(dialog.List(), 1);
        // With five rows, row 1 is the software log page; with three rows it is the imported image
        // page.
        QCOMPARE(dialog.Stack()->currentWidget()->metaObject()->className(),
                 entries.size() == 5 ? "YdClientLogWidget" : "YdDeviceTestImgWidget");
        ClickRow(dialog.List(), entries.size() - 1);
        QCOMPARE(dialog.Stack()->currentWidget(), static_cast<QWidget*>(dialog.DataExportPage()));
    }

    // The chosen page stays shaded in the page list while the keyboard is in a field of the page.
    void chosenPageStaysShaded()
    {
        YdRunningMgrWindow dialog;
        dialog.show();
        // The dialog must be exposed before focus and painting work, and the shading check depends
        // on both.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(dialog.List(), 1);
        // Takes the first visible, enabled child of the shown page that accepts focus;
        // findChildren searches recursively, so this may be a nested control.
        QWidget* field = nullptr;
        for (QWidget* candidate : dialog.Stack()->currentWidget()->findChildren<QWidget*>())
            if (field == nullptr && candidate->isVisible() && candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus)
                field = candidate;
        QVERIFY2(field != nullptr, "a control on the page");
        // An empty result means the row is shaded as expected; any other text is used as the
        // failure message.
        const QString fault = ChosenRowShade::Fault(dialog.List(), field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void sizeFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // English expects a fixed 1045 by 640 dialog, Chinese a fixed 985 by 640.
        QTest::newRow("English") << "ENG" << 1045;
        QTest::newRow("Chinese") << "CH" << 985;
    }
    void sizeFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // The language is set before construction because the size is checked straight after it,
        // without showing the dialog; equal minimum and maximum sizes mean the dialog cannot be
        // resized.
        ZRNInterface::setLanguage(language);
        YdRunningMgrWindow dialog;
        QCOMPARE(dialog.minimumSize(), QSize(width, 640));
        QCOMPARE(dialog.maximumSize(), QSize(width, 640));
    }

    void logoutClosesDialog()
    {
        YdRunningMgrWindow dialog;
        dialog.show();
        QVERIFY(dialog.isVisible());
        // A stopped run leaves the dialog open, and only the logout of the current camera closes
        // it; checking right after each Broadcast relies on the dialog acting before Broadcast
        // returns.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED, nullptr);
        QVERIFY(dialog.isVisible());
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
        QVERIFY(!dialog.isVisible());
    }

    void languageChangeRetranslates()
    {
        YdRunningMgrWindow dialog;
        MarkingTranslator translator;
        qApp->installTranslator(&translator);   // sends the language change to every widget
        // The language change may arrive as a posted event, so posted events are delivered before
        // the texts are read.
        QCoreApplication::sendPostedEvents();
        // The texts are captured while the marking translator is installed, and it is removed
        // before any comparison, so a failing QCOMPARE cannot leave it installed for later cases.
        const QStringList texts = Entries(dialog.List());
        const QString title = dialog.cTitleBar()->cTitleText();
        qApp->removeTranslator(&translator);
        QCoreApplication::sendPostedEvents();
        // Marked texts prove the list and the title were retranslated; after removal, the plain
        // English texts must come back.
        QCOMPARE(texts.first(), QString("     #Camera Logs"));
        QCOMPARE(texts.last(), QString("     #Data Export"));
        QCOMPARE(title, QString("#Operation Management"));
        QCOMPARE(dialog.cTitleBar()->cTitleText(), QString("Operation Management"));
        QCOMPARE(Entries(dialog.List()).last(), QString("     Data Export"));
    }

    // Without a current camera the export page is empty and stores nothing.
    void exportPageWithoutCamera()
    {
        // Index -1 means there is no current camera; the page is then built with no children, no
        // check box and no export process.
        YdUtilInteface::SetCurrentCameraIndex(-1);
        YdDataExportWidget page;
        QVERIFY(!page.ExportCheckBox());
        QVERIFY(!page.Process());
        QVERIFY(page.findChildren<QWidget*>().isEmpty());
    }

    // First opening, choosing a folder, ticking, unticking and opening again.
    void exportPageDrivesTheExport()
    {
        // The key names the camera's subfolder inside the chosen folder and its entry in the
        // stored export settings.
        const QString key = m_camera->GetDeviceKey();
        QTemporaryDir chosen;
        {
            YdRunningMgrWindow dialog;
            dialog.show();
            YdDataExportWidget* page = dialog.DataExportPage();
            QVERIFY(!page->ExportCheckBox()->isChecked());
            // Before any choice, the folder defaults to RunResult under the user data path, the
            // check box is off and the selector is usable.
            QCOMPARE(page->FolderSelector()->text(), ZRNInterface::userDataPath() + "/RunResult");
            QVERIFY(page->FolderSelector()->isEnabled());

            ClickRow(dialog.List(), dialog.List()->count() - 1);
            // The answer is queued before the click, so the folder dialog opened by the search
            // button returns the temporary folder without user input.
            TVNCustomTest::PushFileAnswer(chosen.path());
            QTest::mouseClick(page->FolderSelector()->cSearchButton(), Qt::LeftButton);
            QCOMPARE(page->FolderSelector()->text(), chosen.path());
            // Ticking starts the export: the selector locks, and 0.csv is created under the key's
            // subfolder holding only the header line and reported as the process's current file.
            QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
            QVERIFY(page->ExportCheckBox()->isChecked());
            QVERIFY(!page->FolderSelector()->isEnabled());
            // For example, folder /tmp/x and key K give /tmp/x/K/0.csv.
            const QString first = QDir(chosen.path()).filePath(key + "/0.csv");
            QFile csv(first);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QCOMPARE(csv.readAll(), QDataExportProcess::HeaderLine());
            QCOMPARE(page->Process()->CurrentFileName(), first);
            // In the settings file at once, not only when the client ends in order.
            const QLocalCfg::DataExportMap onDisk = QLocalCfg::ParseDataExportInfo(
                QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("DataExport/Info").toString());
            QCOMPARE(onDisk.value(key).nState, 2);
            QCOMPARE(onDisk.value(key).strFolder, chosen.path());
        }
        // After the first dialog is destroyed, the in-memory configuration holds the same state 2
        // and folder.
        const DATA_EXPORT_INFO stored = QLocalCfg::GetInstance()->GetDataExportInfo()->value(key);
        QCOMPARE(stored.nState, 2);
        QCOMPARE(stored.strFolder, chosen.path());
        {
            // A second dialog takes up the stored setting at construction, before it is shown: the
            // box ticked and the chosen folder in the selector.
            YdRunningMgrWindow dialog;
            YdDataExportWidget* page = dialog.DataExportPage();
            QVERIFY(page->ExportCheckBox()->isChecked());
            QCOMPARE(page->FolderSelector()->text(), chosen.path());
            dialog.show();
            ClickRow(dialog.List(), dialog.List()->count() - 1);
            // Unticking unlocks the selector and leaves the process without a current file but
            // keeps the folder; after this dialog goes, the stored state is 0.
            QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
            QVERIFY(page->FolderSelector()->isEnabled());
            QVERIFY(page->Process()->CurrentFileName().isEmpty());
            QCOMPARE(page->FolderSelector()->text(), chosen.path());
        }
        QCOMPARE(QLocalCfg::GetInstance()->GetDataExportInfo()->value(key).nState, 0);
    }

    // A file that cannot be written shows on the page, not only in the log.
    void exportPageShowsWriteFailure()
    {
        // Every write to /dev/full fails with no space left, so a 0.csv linked to it makes the
        // export's first write fail; systems without it skip the case.
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        const QString key = m_camera->GetDeviceKey();
        QTemporaryDir chosen;
        // The key's subfolder is made first, so the symbolic link can sit at the exact path the
        // export opens.
        QDir().mkpath(QDir(chosen.path()).filePath(key));
        QVERIFY(QFile::link("/dev/full", QDir(chosen.path()).filePath(key + "/0.csv")));
        YdRunningMgrWindow dialog;
        dialog.show();
        YdDataExportWidget* page = dialog.DataExportPage();
        ClickRow(dialog.List(), dialog.List()->count() - 1);
        // The folder is set on the selector directly, without the file dialog.
        page->FolderSelector()->setText(chosen.path());
        QVERIFY(page->ErrorLabel()->isHidden());
        // Ticking with the failing file shows the error label with the write-failure prefix;
        // unticking hides it again.
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
        QVERIFY(page->ErrorLabel()->isVisible());
        QVERIFY(page->ErrorLabel()->text().startsWith("Writing the run data failed: "));
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
        QVERIFY(page->ErrorLabel()->isHidden());

        // A folder that works again: ticking the box clears the message.
        QTemporaryDir good;
        // The same tick on a writable folder creates 0.csv and keeps the label hidden; the final
        // untick stops this export before the case ends.
        page->FolderSelector()->setText(good.path());
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
        QVERIFY(page->ErrorLabel()->isHidden());
        QVERIFY(QFileInfo::exists(QDir(good.path()).filePath(key + "/0.csv")));
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
    }

    // Results lost while the disk was full are told on the page, also once writing works again.
    void exportPageTellsOfLostResults()
    {
        const QString key = m_camera->GetDeviceKey();
        QTemporaryDir folder;
        YdRunningMgrWindow dialog;
        dialog.resize(1366, 768);
        dialog.show();
        YdDataExportWidget* page = dialog.DataExportPage();
        ClickRow(dialog.List(), dialog.List()->count() - 1);
        page->FolderSelector()->setText(folder.path());
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
        const QString csv = QDir(folder.path()).filePath(key + "/0.csv");
        // The limit is the file's current size, which is only the header, plus 10 bytes; with a
        // 40-byte header the limit is 50. The two runs sent next both fail on it, and the limit is
        // lifted again with -1.
        QDataExportProcess::SetFileSizeLimitForTest(QFileInfo(csv).size() + 10);
        for (int i = 0; i < 2; ++i)
            SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, key);
        QDataExportProcess::SetFileSizeLimitForTest(-1);
        QVERIFY(page->ErrorLabel()->isVisible());
        // The message joins the failure reason with a count of lost results, here 2 from the two
        // failed runs.
        QCOMPARE(page->ErrorLabel()->text(), QString("Writing the run data failed: File too large.\n"
                                                     "2 result(s) could not be written and are missing from the file."));
        // Screenshots are saved only when QXK_SCREENSHOT_DIR is set; otherwise the case only
        // checks the texts.
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            QVERIFY(dialog.grab().save(shots + "/export_failing_en.png"));

        // The run sent after the limit is lifted is written, so the first line changes to the
        // recovery text while the count of 2 lost results stays.
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, key);
        QVERIFY(page->ErrorLabel()->isVisible());
        QCOMPARE(page->ErrorLabel()->text(), QString("Writing the run data works again.\n"
                                                     "2 result(s) could not be written and are missing from the file."));
        if (!shots.isEmpty())
            QVERIFY(dialog.grab().save(shots + "/export_resumed_en.png"));
        QTranslator chinese;
        // The Chinese check runs only when the compiled translation loads from the translation
        // folder beside the executable; QTRY_COMPARE waits because the retranslation can arrive
        // through posted events.
        if (chinese.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm")) {
            QCoreApplication::installTranslator(&chinese);
            QTRY_COMPARE(page->ErrorLabel()->text(), QString::fromUtf8("运行数据又可以写入了。\n"
                                                                   "有 2 条结果未能写入，文件中缺少这些结果。"));
            if (!shots.isEmpty())
                QVERIFY(dialog.grab().save(shots + "/export_resumed_zh.png"));
            QCoreApplication::removeTranslator(&chinese);
        }
        // Unticking stops the export and hides the message together with its count.
        QTest::mouseClick(page->ExportCheckBox(), Qt::LeftButton);
        QVERIFY(page->ErrorLabel()->isHidden());
    }

    // A login applies the stored setting without the page: the export is on at once.
    void loginTakesUpStoredSetting()
    {
        // Stores state 2 with a temporary folder under a new key, then starts the export for that
        // key with no page at all; a process must then exist with that state and folder and have
        // created SIMNEWKEY/0.csv.
        QTemporaryDir folder;
        DATA_EXPORT_INFO info;
        info.nState = 2;
        info.strFolder = folder.path();
        QLocalCfg::GetInstance()->SetDataExportInfo("SIMNEWKEY", info);
        YdDataExportWidget::InitDataExportProc("SIMNEWKEY");
        QDataExportProcess* process = QDataExportProcess::Find("SIMNEWKEY");
        QVERIFY(process);
        QCOMPARE(process->GetExportState(), 2);
        QCOMPARE(process->GetFolder(), folder.path());
        QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath("SIMNEWKEY/0.csv")));
        // State 0 stops this export before the temporary folder is removed.
        process->SetExportState(0);

        // A key with no stored setting gets no process.
        YdDataExportWidget::InitDataExportProc("SIMUNKNOWN");
        QVERIFY(!QDataExportProcess::Find("SIMUNKNOWN"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in
// declaration order, with init before each case and the _data rows feeding their case.
QTEST_MAIN(TestRunningMgrWindow)
#include "tst_YdRunningMgrWindow.moc"
