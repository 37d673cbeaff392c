/*
 * Drives SchemeManagerWidget from end to end against the simulated camera: refreshing its list
 * through its SchemeListRefreshThread, then switching, creating, copying, importing and exporting
 * projects through clicks or its slots. The dialogs these raise are answered from TVNCustomTest
 * queues, which must be filled before the action in the order the dialogs appear. AwaitClose
 * handles a progress window that should close by itself, and AnswerConfirm presses a button in the
 * save question. BusProbe records which bus messages the window sends, and HeldCall stalls a named
 * camera call. That lets a test check that the GUI thread keeps running, and that the window can
 * be deleted, while a worker waits on the camera.
 */
#include <QtTest>

#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <memory>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "ClientLanguage.h"
#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdControlManager.h"
#include "YdAsyncOperateThread.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdProgressWidget.h"
#include "YdSimWorld.h"
#include "YdWorkerStop.h"

using SchemeSimFixture::Name59;

namespace {

// Records the bus messages the window sends, in order.
class BusProbe : public IYdListen
{
public:
    // The constructor registers with the listen manager and the destructor removes it, so a
    // BusProbe on the stack records only the messages sent while it is in scope.
    BusProbe() { YdListenManager::Instance()->AddListener(this, 2); }
    ~BusProbe() override { YdListenManager::Instance()->RemoveListener(this); }
    // Keeps only the message id; the payload pointer is ignored.
    void notify(int messageId, void*) override { ids << messageId; }
    QList<int> ids;
};

// A progress dialog answered by waiting until the end of its operation closes it.
void AwaitClose()
{
    // Queued as the answer for the next dialog that is exec'd: instead of pressing anything, it
    // spins the event loop for up to 15 s until the dialog is destroyed or hidden, so the
    // operation behind the dialog runs to its end.
    TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
        // The QPointer turns null if the dialog is deleted during the wait, so the check never
        // reaches a freed window.
        QPointer<TVNCustomMainWindow> p(w);
        if (!QTest::qWaitFor([p] { return p.isNull() || !p->isVisible(); }, 15000))
            QTest::qFail("the progress dialog did not close", __FILE__, __LINE__);
        return -1;
    });
}

// A confirm-save dialog answered with one of its buttons (0 cancel, 1 leave, 2 save).
void AnswerConfirm(int button)
{
    TVNCustomTest::PushExecAnswer([button](TVNCustomMainWindow* w) {
        // The index selects from the dialog's custom buttons, in the order given in the comment
        // above.
        QTest::mouseClick(w->cCustomButtons().at(button), Qt::LeftButton);
        return -1;
    });
}

} // namespace

// The scheme manager against a simulated camera, clicked through as a person would.
class tst_SchemeManagerWidget : public QObject
{
    Q_OBJECT

private:
    IYdDeviceControl* m_camera = nullptr;

    // Done when every refresh asked for has run and its records reached the list.
    static bool refreshed(SchemeManagerWidget* w)
    {
        // When RefreshSchemeList returns false, false is passed on without waiting.
        if (!w->RefreshSchemeList())
            return false;
        // Polls IsBusy, which stays true until a refresh queued behind the running one has also
        // run, as refreshAskedWhileOneRunsRunsAfterIt shows.
        if (!QTest::qWaitFor([w] { return !w->RefreshThread()->IsBusy(); }, 15000)) {
            QTest::qFail("the scheme list refresh did not end", __FILE__, __LINE__);
            return false;
        }
        // Delivers the per-record signals the worker queued before it went idle.
        QCoreApplication::processEvents();
        return true;
    }

    static TVNCustomPushButton* cardButton(SchemeManagerWidget* w, const QString& scheme, const char* name)
    {
        SchemeExhibitWidget* card = w->SchemeList()->GetSchemeCard(scheme);
        // Null when there is no card with that name, or when the card has no button with that
        // object name.
        return card != nullptr ? card->findChild<TVNCustomPushButton*>(QLatin1String(name)) : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The skip check comes before the test mode is turned on.
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("device-control plug-in not built");
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
    }
    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    void listsTheCamerasSchemes()
    {
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        // Names come back sorted; a fresh camera has these three schemes, with Bottle_Cap loaded
        // and a base image read for it.
        QCOMPARE(w.GetSchemeNameList(), QStringList({"Bottle_Cap", "Count_Parts", "Label_Check"}));
        QCOMPARE(w.GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        QVERIFY(!w.SchemeList()->GetSchemeCard("Bottle_Cap")->GetSchemeInfo().imgBaseImage.isNull());
    }

    // A change made while a refresh runs, after it read the camera's list (the login's refresh
    // while a copy ends): the refresh asked for then runs after it, and the list shows the change.
    void refreshAskedWhileOneRunsRunsAfterIt()
    {
        SchemeManagerWidget w(-1, 0);
        // listRead tells the test that the first refresh has parsed the list; goOn lets that
        // refresh finish.
        QSemaphore listRead, goOn;
        std::atomic<int> ends{0};
        // Runs on the worker, after it parsed the list: the first refresh is held there.
        connect(w.RefreshThread(), &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, this,
                [&](const QString&) {
                    // fetch_add returns the old count, which is 0 only the first time, so only the
                    // first end is held and the later refresh passes straight through.
                    if (ends.fetch_add(1) == 0) {
                        listRead.release();
                        // The 30 s limit means a failing test cannot leave the worker blocked
                        // forever.
                        goOn.tryAcquire(1, 30000);
                    }
                },
                Qt::DirectConnection);
        QVERIFY(w.RefreshSchemeList());
        QVERIFY2(listRead.tryAcquire(1, 15000), "the first refresh did not read the list");
        QVERIFY(w.RefreshThread()->isRunning());
        // The deletion happens after the first refresh read the list, so only a later refresh can
        // show it.
        QVERIFY(m_camera->DeleteScheme(Name59("Label_Check").constData()));
        QVERIFY(w.RefreshSchemeList());
        QVERIFY(w.RefreshSchemeList());   // asked twice meanwhile: one more refresh
        goOn.release();
        QTRY_VERIFY2_WITH_TIMEOUT(!w.RefreshThread()->IsBusy(), "the refreshes did not end", 15000);
        QCoreApplication::processEvents();
        // Exactly two ends: the two requests made during the first refresh merged into one more,
        // and that refresh saw Label_Check gone.
        QCOMPARE(ends.load(), 2);
        QCOMPARE(w.GetSchemeNameList(), QStringList({"Bottle_Cap", "Count_Parts"}));
    }

    // Switching always asks first; the answer decides whether and after what the camera switches.
    void switchWithUnsavedScheme_data()
    {
        // button picks a button of the confirm dialog, as AnswerConfirm explains; saves is the
        // expected count of SigSaveScheme requests.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<int>("saves");
        QTest::newRow("cancel") << 0 << false << 0;
        QTest::newRow("switch without saving") << 1 << true << 0;
        QTest::newRow("save and switch") << 2 << true << 1;
    }
    void switchWithUnsavedScheme()
    {
        QFETCH(int, button);
        QFETCH(bool, switched);
        QFETCH(int, saves);
        // Marks the loaded scheme as modified before the window is built.
        QVERIFY(m_camera->SetSchemeModified(true));
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        int saveRequests = 0;
        // The main window's part: save the loaded scheme, then tell the bus.
        connect(&w, &SchemeManagerWidget::SigSaveScheme, this, [&](bool update) {
            // The save asked for before a switch comes with update set to false.
            QVERIFY(!update);
            ++saveRequests;
            QVERIFY(m_camera->SaveScheme(Name59("Bottle_Cap").constData(), nullptr));
            QVERIFY(SchemeSimFixture::WaitOperation(m_camera));
            YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SAVED);
        });
        QSignalSpy switchedSpy(&w, &SchemeManagerWidget::SigSwitchScheme);
        BusProbe bus;
        // Two answers queued in the order the dialogs appear: first the confirm dialog, then the
        // switch's progress window.
        AnswerConfirm(button);
        AwaitClose();
        QTest::mouseClick(cardButton(&w, "Label_Check", "switch"), Qt::LeftButton);

        QCOMPARE(TVNCustomTest::ExecLog().value(0), QStringLiteral("ConfirmSaveSchemeDlg"));
        QCOMPARE(saveRequests, saves);
        // A switch, with or without saving, leaves the camera unmodified; a cancel keeps the flag
        // set and the old scheme loaded.
        QCOMPARE(m_camera->IsSchemeModified(), !switched);
        QCOMPARE(m_camera->GetCurrentSchemeName(), switched ? QStringLiteral("Label_Check") : QStringLiteral("Bottle_Cap"));
        QCOMPARE(switchedSpy.count(), switched ? 1 : 0);
        if (switched) {
            QCOMPARE(TVNCustomTest::ExecLog().value(1), QStringLiteral("YdProgressWidget"));
            QCOMPARE(switchedSpy.first().first().toBool(), false);
            QVERIFY(bus.ids.contains(YD_MSG_SCHEME_SWITCH_STARTED));
            // After a switch starts the window is hidden, and nothing goes into the message log.
            QVERIFY(!w.isVisible());
            QVERIFY(TVNCustomTest::Messages().isEmpty());
        } else {
            QVERIFY(w.isVisible());
        }
    }

    // A refused start tells the user with the camera's own reason, read where the call was made;
    // a refused switch still announced itself first. Nothing changed on the camera.
    void startRefused_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("text");
        QTest::newRow("switch") << "SwitchScheme" << "Switching project failed.";
        QTest::newRow("create") << "CreateScheme" << "Creating project failed.";
        QTest::newRow("copy") << "CopyScheme" << "Copying project failed.";
    }
    void startRefused()
    {
        QFETCH(QString, call);
        QFETCH(QString, text);
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        // The next call of that name on camera 1 fails with the given code and reason text.
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), call, 0x80000010, "Busy now");
        BusProbe bus;
        AwaitClose();
        if (call == QLatin1String("SwitchScheme"))
            w.StartSwitchScheme("Label_Check");
        else if (call == QLatin1String("CreateScheme"))
            w.OnCreateScheme();
        else
            w.OnSigCopyScheme("Count_Parts", "Count_Parts_Copy");
        // A refused switch sends only its started message on the bus; the other rows do not check
        // the bus.
        if (call == QLatin1String("SwitchScheme"))
            QCOMPARE(bus.ids, QList<int>{YD_MSG_SCHEME_SWITCH_STARTED});
        // Exactly one message, carrying the row's fixed text.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, text);
        QVERIFY2(TVNCustomTest::Messages().value(0).detail.contains(QLatin1String("Busy now")),
                 qPrintable(TVNCustomTest::Messages().value(0).detail));
        // The camera is unchanged: Bottle_Cap is still loaded and no copy was made.
        QCOMPARE(m_camera->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        QVERIFY(!SchemeSimFixture::CameraSchemes(1).contains("Count_Parts_Copy"));
    }

    // Only the loaded scheme asks before it is copied or exported.
    void confirmOnlyForLoadedScheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstDialog");
        QTest::newRow("copy loaded") << "Bottle_Cap" << "copy" << "ConfirmSaveSchemeDlg";
        QTest::newRow("copy other") << "Count_Parts" << "copy" << "SchemeCopyWidget";
        QTest::newRow("export loaded") << "Bottle_Cap" << "export" << "ConfirmSaveSchemeDlg";
        // Exporting a scheme that is not loaded execs no dialog first, so value(0) on the empty
        // log gives an empty string.
        QTest::newRow("export other") << "Count_Parts" << "export" << "";
    }
    void confirmOnlyForLoadedScheme()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, button);
        QFETCH(QString, firstDialog);
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        // qPrintable hands the row's QString to the helper, which takes a const char* name.
        QTest::mouseClick(cardButton(&w, scheme, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::ExecLog().value(0), firstDialog);
    }

    void copyCreatesTheScheme()
    {
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        QSignalSpy runInfo(&w, &SchemeManagerWidget::SigUpdateRunInfo);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* dialog) {
            dialog->cOnOKClicked(); // keeps the proposed "Count_Parts_Copy"
            return -1;
        });
        // Queued after the copy dialog's answer, for the copy's progress window.
        AwaitClose();
        QTest::mouseClick(cardButton(&w, "Count_Parts", "copy"), Qt::LeftButton);
        QVERIFY(SchemeSimFixture::CameraSchemes(1).contains("Count_Parts_Copy"));
        QTRY_VERIFY(w.SchemeList()->GetSchemeCard("Count_Parts_Copy") != nullptr);
        // The copy sends at least one run-info update.
        QVERIFY(runInfo.count() >= 1);
    }

    void importRefusesOtherSuffixes_data()
    {
        QTest::addColumn<QString>("path");
        // Only a lower-case .otsln suffix is accepted; the empty row queues no file answer, which
        // stands for a cancelled file dialog.
        QTest::newRow("upper case") << "/tmp/scheme.OTSLN";
        QTest::newRow("no dot") << "/tmp/schemeotsln";
        QTest::newRow("other") << "/tmp/scheme.zip";
        QTest::newRow("cancelled") << "";
    }
    void importRefusesOtherSuffixes()
    {
        QFETCH(QString, path);
        SchemeManagerWidget w(-1, 0);
        w.show();
        if (!path.isEmpty())
            TVNCustomTest::PushFileAnswer(path);
        // Empties camera 1's call log so that the check below sees only the calls caused by this
        // click.
        YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(1));
        QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
        // No dialog was exec'd, and the camera received no ImportSchemeFile call.
        QVERIFY(TVNCustomTest::ExecLog().isEmpty());
        for (const auto& call : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
            QVERIFY2(call.operation != QLatin1String("ImportSchemeFile"), qPrintable(call.operation));
    }

    void exportImportRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("Label_Check.otsln");
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();

        // The chosen export path and then the transfer window's answer, queued in the order they
        // are used.
        TVNCustomTest::PushFileAnswer(file);
        AwaitClose(); // transfer progress
        QTest::mouseClick(cardButton(&w, "Label_Check", "export"), Qt::LeftButton);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(w.GetExportPath(), file);
        QCOMPARE(TVNCustomTest::ExecLog(),
                 QStringList({"YdFileAccessProgressWidget", "TVNCustomSaveDoneHintDlg"}));

        // The scheme is removed on the camera directly, so the grid drops its card only after the
        // refresh below.
        QVERIFY(m_camera->DeleteScheme(Name59("Label_Check").constData()));
        QTRY_VERIFY(!SchemeSimFixture::CameraSchemes(1).contains("Label_Check"));
        QVERIFY(refreshed(&w));
        QVERIFY(w.SchemeList()->GetSchemeCard("Label_Check") == nullptr);

        // Reset empties the logs, so the log comparison below starts from nothing.
        TVNCustomTest::Reset();
        TVNCustomTest::PushFileAnswer(file);
        AwaitClose(); // transfer progress
        // An import shows two progress windows in turn: the file transfer, then the camera's
        // import.
        AwaitClose(); // the camera's import
        QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList({"YdFileAccessProgressWidget", "YdProgressWidget"}));
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QVERIFY(SchemeSimFixture::CameraSchemes(1).contains("Label_Check"));
        QTRY_VERIFY2_WITH_TIMEOUT(w.SchemeList()->GetSchemeCard("Label_Check") != nullptr,
                                  "the imported scheme's card", 15000);
    }

    void importOfDamagedFileIsReported()
    {
        QTemporaryDir dir;
        // The file holds bytes that are not a project.
        const QString file = dir.filePath("broken.otsln");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a scheme");
        f.close();
        SchemeManagerWidget w(-1, 0);
        w.show();
        TVNCustomTest::PushFileAnswer(file);
        AwaitClose();
        QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
        // Exactly one error with some text; its exact wording is checked in
        // fileFailuresInTheLanguage.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("error"));
        QVERIFY(!TVNCustomTest::Messages().first().text.isEmpty());
    }

    // Import and export failures in the interface's language: the window's fixed text, then the
    // camera's reason (with the system's for a file it could not write, in that language too).
    void fileFailuresInTheLanguage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        const QString notProject = QStringLiteral("Importing project file failed. File error: not a project file.");
        const QString damaged = QStringLiteral("Importing project file failed. The project file is damaged.");
        // detail is empty for the import faults; for the unwritable folder it contains %1, which
        // the test fills with the target path.
        QTest::newRow("text file") << "text file" << false << notProject << "";
        QTest::newRow("cut in half") << "cut in half" << false << damaged << "";
        QTest::newRow("unwritable folder") << "unwritable folder" << false << "Exporting failed."
                                           << "File error: cannot write %1: Not a directory.";
        QTest::newRow("text file, Chinese") << "text file" << true
                                            << QString::fromUtf8("导入方案文件失败。文件错误：不是方案文件。") << "";
        QTest::newRow("cut in half, Chinese") << "cut in half" << true
                                              << QString::fromUtf8("导入方案文件失败。方案文件已损坏。") << "";
        QTest::newRow("unwritable folder, Chinese") << "unwritable folder" << true << QString::fromUtf8("导出失败。")
                                                    << QString::fromUtf8("文件错误：无法写入 %1：不是文件夹。");
    }
    void fileFailuresInTheLanguage()
    {
        QFETCH(QString, fault);
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir::currentPath();
        QDir::setCurrent(QCoreApplication::applicationDirPath()); // where the client finds its translations
        // Switch(true) selects English, which the guard below restores, so !chinese picks the
        // row's language.
        ClientLanguage::Switch(!chinese);
        // qScopeGuard runs on every exit from the function, including the early returns of failed
        // checks, so the language and the working folder are always put back.
        auto english = qScopeGuard([folder] {
            ClientLanguage::Switch(true);
            QDir::setCurrent(folder);
        });
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        if (fault == QLatin1String("unwritable folder")) {
            // a folder the system refuses to write in: a file stands where it should be
            QFile blocker(dir.filePath("blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            const QString target = dir.filePath("blocker/Label_Check.otsln");
            // The same path is opened with QSaveFile first, to confirm that the system refuses it
            // with exactly the wording the row expects.
            QSaveFile probe(target);
            QVERIFY(!probe.open(QIODevice::WriteOnly));
            QCOMPARE(probe.errorString(), QStringLiteral("Not a directory"));
            // The target path replaces %1 in the expected detail.
            detail = detail.arg(target);
            TVNCustomTest::PushFileAnswer(target);
            AwaitClose(); // transfer progress
            QTest::mouseClick(cardButton(&w, "Label_Check", "export"), Qt::LeftButton);
        } else {
            const QString file = dir.filePath("broken.otsln");
            QByteArray bytes = "Some notes, not a project.\n";
            if (fault == QLatin1String("cut in half")) {
                // an exported project, its second half lost
                const QString whole = dir.filePath("whole.otsln");
                // Exported directly through the camera handle, not through the window, so the file
                // is a real project that can then be cut.
                QVERIFY(m_camera->ExportSchemeFile(Name59("Label_Check").constData(), whole, 0));
                QFile exported(whole);
                QVERIFY(exported.open(QIODevice::ReadOnly));
                bytes = exported.readAll();
                // Keeps the first half of the bytes: 1000 bytes become 500.
                bytes.truncate(bytes.size() / 2);
                // A cut project gets past the transfer to the camera's import, so two progress
                // windows appear; both take the same answer.
                AwaitClose(); // the camera's import, which fails
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            TVNCustomTest::PushFileAnswer(file);
            AwaitClose(); // transfer progress
            QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
        }
        // QTRY_COMPARE, because the message may come after the click has returned.
        QTRY_COMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().kind, QStringLiteral("error"));
        QCOMPARE(TVNCustomTest::Messages().first().text, text);
        QCOMPARE(TVNCustomTest::Messages().first().detail, detail);
    }

    void buttonsByRoleAndMode_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("admin") << 1 << 0 << true << true;
        QTest::newRow("operator") << 4 << 0 << true << false;
        // mode 1 hides Create and Import; role 4 shows them but disabled.
        QTest::newRow("multi-camera cell") << 1 << 1 << false << true;
    }
    void buttonsByRoleAndMode()
    {
        QFETCH(int, role);
        QFETCH(int, mode);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        SchemeSimFixture::LogoutAll();
        QVERIFY(SchemeSimFixture::Login(1, role) != nullptr);
        SchemeManagerWidget w(-1, mode);
        // Two signals are expected: one from show and one from hide.
        QSignalSpy visibleSpy(&w, &SchemeManagerWidget::SigWidgetVisible);
        w.show();
        QCOMPARE(w.CreateButton()->isVisible(), visible);
        QCOMPARE(w.ImportButton()->isVisible(), visible);
        QCOMPARE(w.CreateButton()->isEnabled(), enabled);
        w.hide();
        QCOMPARE(visibleSpy.count(), 2);
    }

    void loggedOutClosesAndClears()
    {
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        // The logged-out broadcast alone hides the window and empties its list, with no refresh.
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT);
        QVERIFY(!w.isVisible());
        QVERIFY(w.GetSchemeNameList().isEmpty());
    }

    // The window goes (a monitor cell closed, its camera logged out, the client's end) while the
    // camera holds the call of one of its workers: it goes at once, the worker goes on without it
    // and is deleted at its end, once the camera answers, touching nothing of the window.
    void goesWhileTheCameraHoldsItsWork_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("work"); // refresh, import, switch
        QTest::newRow("project list") << "GetSchemeList" << "refresh";
        QTest::newRow("import transfer") << "ImportSchemeFile" << "import";
        QTest::newRow("switch") << "GetAsyncProgress" << "switch";
    }
    void goesWhileTheCameraHoldsItsWork()
    {
        QFETCH(QString, call);
        QFETCH(QString, work);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("Held.otsln");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("held") == 4);
        }
        // The counter must be the same at the end of the test as it is here.
        const int unhandedBefore = YdWorkerStop::UnhandedWaits();
        // Made on the heap so it can be deleted halfway through the test while its worker is held.
        auto* w = new SchemeManagerWidget(1, 0);
        // Import and switch need a filled list first; in the refresh row, the held call is inside
        // the refresh itself.
        if (work != QLatin1String("refresh"))
            QVERIFY(refreshed(w));
        w->show();
        QPointer<QThread> worker;
        // Stalls the named camera call; Waiting counts the threads held inside it and Release lets
        // them go.
        HeldCall held(call);
        if (work == QLatin1String("refresh")) {
            worker = w->RefreshThread();
            QVERIFY(w->RefreshSchemeList());
        } else if (work == QLatin1String("import")) {
            // The import's transfer worker is found as a child of the window.
            worker = w->findChild<YdFileAccessThread*>();
            TVNCustomTest::PushFileAnswer(file);
            w->OnImportScheme();
        } else {
            worker = w->AsyncThread();
            w->StartSwitchScheme("Label_Check");
        }
        QVERIFY(QXK_WAIT_FOR(held.Waiting() > 0, "the worker inside the held call", 10000));

        // Times the delete: it must come back within 2 s even though the worker is held in the
        // camera call.
        QElapsedTimer took;
        took.start();
        delete w;
        held.Back();
        QVERIFY2(!held.AnsweredLate() && took.elapsed() < 2000,
                 qPrintable(QStringLiteral("the window's end waited %1 ms for the camera").arg(took.elapsed())));
        // After the window is gone, the worker still runs, now with the application object as its
        // parent.
        QVERIFY(!worker.isNull() && worker->isRunning() && worker->parent() == qApp);
        QVERIFY(!TVNCustomLoadingDialog::isLoading(0));

        // Once the held call is released the worker finishes and deletes itself, which clears the
        // QPointer.
        held.Release();
        QVERIFY(QXK_WAIT_FOR(worker.isNull(), "the handed-over worker deleted at its end", 15000));
        QCOMPARE(YdWorkerStop::UnhandedWaits(), unhandedBefore);
        QVERIFY(!TVNCustomLoadingDialog::isLoading(0));
    }

    // The camera holds the call that starts a project operation: the client stays alive (a GUI
    // timer keeps ticking) under the operation's progress window, which says what it waits for;
    // once the camera answers, the operation ends, its window goes and its result shows.
    void startCallHeldUnderItsWindow_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("result"); // the camera's scheme the operation makes or loads
        QTest::newRow("switch") << "SwitchScheme" << "Label_Check";
        QTest::newRow("create") << "CreateScheme" << "Untitled";
        QTest::newRow("copy") << "CopyScheme" << "Count_Parts_Copy";
    }
    void startCallHeldUnderItsWindow()
    {
        QFETCH(QString, call);
        QFETCH(QString, result);
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        int ticks = 0;
        QTimer timer;
        // A 20 ms timer on the GUI thread; ticks rising during the 200 ms wait show that the event
        // loop runs while the start call is held.
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        HeldCall held(call);
        bool seen = false;
        // Answers the operation's progress window: while the worker is held, checks that the
        // window is shown, working and titled, then releases the call and waits for the window to
        // go.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            QPointer<TVNCustomMainWindow> window(dialog);
            auto* progress = qobject_cast<YdProgressWidget*>(dialog);
            // For a dialog that is not a progress window, or when the call is never reached, it
            // returns at once and seen stays false.
            if (progress == nullptr || !QXK_WAIT_FOR(held.Waiting() > 0, "the worker inside the held start call", 10000))
                return -1;
            held.Back();
            const int before = ticks;
            QTest::qWait(200);
            seen = !held.AnsweredLate() && ticks > before && progress->isVisible() && progress->IsWorking()
                && !progress->TitleLabel()->text().isEmpty();
            held.Release();
            if (!QXK_WAIT_FOR(window.isNull() || !window->isVisible(), "the progress window gone with its work", 15000))
                seen = false;
            return -1;
        });
        if (call == QLatin1String("SwitchScheme")) {
            w.StartSwitchScheme(result);
            QCOMPARE(m_camera->GetCurrentSchemeName(), result);
        } else if (call == QLatin1String("CreateScheme")) {
            QTest::mouseClick(w.CreateButton(), Qt::LeftButton);
            QCOMPARE(m_camera->GetCurrentSchemeName(), result);
        } else {
            w.OnSigCopyScheme("Count_Parts", result);
            QVERIFY(SchemeSimFixture::CameraSchemes(1).contains(result));
            QTRY_VERIFY(w.SchemeList()->GetSchemeCard(result) != nullptr);
        }
        QVERIFY2(seen, "the held start call left no working, said progress window with a live GUI thread");
        QCOMPARE(TVNCustomTest::ExecLog().value(0), QStringLiteral("YdProgressWidget"));
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // The camera holds a call of a project export: the size read before the transfer, or the
    // transfer's progress (while the transfer itself is held, so that the window asks for it).
    // The GUI thread runs on under the transfer's window; once answered, the export ends, the
    // window goes and the file is there.
    void exportHeldUnderItsWindow_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("transfer"); // held too; empty: none
        QTest::newRow("size read") << "GetExportSchemeSize" << "";
        QTest::newRow("progress read") << "GetFileAccessProgress" << "ExportSchemeFile";
    }
    void exportHeldUnderItsWindow()
    {
        QFETCH(QString, call);
        QFETCH(QString, transfer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("Label_Check.otsln");
        SchemeManagerWidget w(-1, 0);
        QVERIFY(refreshed(&w));
        w.show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        // The transfer is held only when the row names one, and that hold is made before the read
        // hold; unique_ptr destroys it at the end of the test.
        std::unique_ptr<HeldCall> heldTransfer(transfer.isEmpty() ? nullptr : new HeldCall(transfer));
        HeldCall held(call);
        bool seen = false;
        TVNCustomTest::PushFileAnswer(file);
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            QPointer<TVNCustomMainWindow> window(dialog);
            if (!QXK_WAIT_FOR(held.Waiting() > 0, "a thread inside the held call", 10000))
                return -1;
            held.Back();
            const int before = ticks;
            QTest::qWait(200);
            seen = !held.AnsweredLate() && ticks > before && !window.isNull() && window->isVisible();
            if (heldTransfer != nullptr)
                heldTransfer->Release();
            // In the progress row the read stays held; the export has to finish without its
            // answer, until the Release after the click.
            if (transfer.isEmpty())
                held.Release();
            if (!QXK_WAIT_FOR(window.isNull() || !window->isVisible(), "the transfer's window gone with its work", 15000))
                seen = false;
            return -1;
        });
        QTest::mouseClick(cardButton(&w, "Label_Check", "export"), Qt::LeftButton);
        QVERIFY2(seen, "the held call left no window over a live GUI thread");
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList({"YdFileAccessProgressWidget", "TVNCustomSaveDoneHintDlg"}));
        held.Release();
        QTest::qWait(50); // the released progress read's answer comes to an ended transfer
    }

    void createLoadsNewScheme()
    {
        SchemeManagerWidget w(-1, 0);
        w.show();
        QSignalSpy created(&w, &SchemeManagerWidget::SigCreateScheme);
        // Answers the create's progress window.
        AwaitClose();
        QTest::mouseClick(w.CreateButton(), Qt::LeftButton);
        QCOMPARE(created.count(), 1);
        // Creating hides the window and loads the new Untitled scheme on the camera.
        QVERIFY(!w.isVisible());
        QCOMPARE(m_camera->GetCurrentSchemeName(), QStringLiteral("Untitled"));
    }

    // Creating or copying a project (any of them, loaded or not) first asks the run page to stop
    // (message 32), which starts its counts and picture again; a window kept to a camera that is
    // no longer the current one leaves the current camera's run page alone.
    void createAndCopyStopTheRunPage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("stillCurrent");
        // Six rows: each action once with the window's camera current, and once after logging in
        // camera 2 makes another camera current.
        for (const char* action : {"create", "copy the loaded project", "copy another project"}) {
            QTest::newRow(QByteArray(action) + ", its camera current") << action << true;
            QTest::newRow(QByteArray(action) + ", another camera current") << action << false;
        }
    }
    void createAndCopyStopTheRunPage()
    {
        QFETCH(QString, action);
        QFETCH(bool, stillCurrent);
        // The window is bound to camera index 1, so logging in camera 2 moves the current camera
        // away from it.
        SchemeManagerWidget w(1, 0);
        QVERIFY(refreshed(&w));
        if (!stillCurrent)
            QVERIFY(SchemeSimFixture::Login(2) != nullptr);
        // Made after the refresh, so only the messages of the action itself are counted.
        BusProbe bus;
        AwaitClose();
        if (action == QLatin1String("create"))
            w.OnCreateScheme();
        else if (action == QLatin1String("copy the loaded project"))
            w.OnSigCopyScheme("Bottle_Cap", "Bottle_Cap_Copy");
        else
            w.OnSigCopyScheme("Count_Parts", "Count_Parts_Copy");
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // The stop-run request is sent once when the window's camera is current, and not at all
        // otherwise.
        QCOMPARE(bus.ids.count(YD_MSG_REQ_STOP_RUN), stillCurrent ? 1 : 0);
        if (action == QLatin1String("create"))
            QCOMPARE(m_camera->GetCurrentSchemeName(), QStringLiteral("Untitled"));
        else
            QVERIFY(SchemeSimFixture::CameraSchemes(1).contains(action.endsWith(QLatin1String("loaded project"))
                                                                    ? QStringLiteral("Bottle_Cap_Copy")
                                                                    : QStringLiteral("Count_Parts_Copy")));
    }
};

QTEST_MAIN(tst_SchemeManagerWidget)
#include "tst_SchemeManagerWidget.moc"
