/*
 * Drives the camera-log and software-log pages through clicks and checks what they report.
 * initTestCase points the client's log store at a database in a temporary folder. It also logs in
 * simulated camera 1 and seeds its stores with 500 entries, and skips every test when that camera
 * is unavailable. Before each export click, PushFileAnswer supplies the file the export writes.
 * Afterwards the tests read back Messages and ExecLog to see what was reported and which dialogs
 * ran. Searches and exports run on worker threads, so each check waits with a QTRY macro. Pages
 * are kept alive until their threads have stopped.
 */
#include <QtTest/QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "LogTableView.h"
#include "OwnFile.h"
#include "LogUpdateThread.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "SimExportCamera.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdAsyncOperateThread.h"
#include "YdClientLogWidget.h"
#include "YdDeviceLogWidget.h"
#include "YdLogOperateThread.h"
#include "YdRunningMgrWindow.h"
#include "YdSimWorld.h"
#include <QStackedWidget>
#include "TVNCustomListWidget.h"

namespace {
// The simulated camera whose stores are seeded and whose next call is made to fail in
// cameraExportFailures.
const char kSerial[] = "SIM0000001";
// The period of a search made with the calendar folded. cameraSearchAndPaging checks that the
// query carries exactly these bounds.
const QDateTime kFirst(QDate(1970, 1, 1), QTime(0, 0));
const QDateTime kLast(QDate(2100, 1, 1), QTime(0, 0));

// Turns each recorded message into "kind: text", for example "information: No data.", which is the
// form every expected string in this file uses.
QStringList MessageTexts()
{
    QStringList texts;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        texts << m.kind + ": " + m.text;
    return texts;
}

// Needs an exact match on one whole message, so a message with extra text around the expected one
// does not count.
bool Shown(const QString& kindAndText)
{
    return MessageTexts().contains(kindAndText);
}

// Class names of the windows shown while it lives.
class ShownWindows : public QObject
{
public:
    // Filters every object's events in the application for as long as it lives. Destroying it
    // removes the filter again.
    ShownWindows() { qApp->installEventFilter(this); }
    QStringList names;

protected:
    // Records top-level widgets only, by class name. Returning false lets the Show event still
    // reach the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }
};

// An unreadable file yields "<missing>" rather than empty bytes, so comparing it with the camera's
// export fails visibly.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// The camera-log and software-log pages as a person uses them, against the simulated camera and
// the client's own log.
class TestLogPages : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    // Holds client.db and the export targets; it is removed together with the test object.
    QTemporaryDir m_dir;

private slots:
    // TVNCustomTest is enabled before any page exists, so no message of any test escapes the
    // record. A QSKIP here skips the whole class.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        const QByteArray db = m_dir.filePath("client.db").toUtf8();
        QEB_LOG_SetDatabaseFile(db.constData());
        m_camera = SimExportCamera::Login(1);
        if (!m_camera)
            QSKIP("the simulated cameras are not part of this build");
        // The 500 entries seeded here are what cameraExportIsWhatTheCameraHolds expects to find at
        // least of.
        YdSimWorld::Instance().SeedStores(kSerial, 0, 0, 500);
    }
    void cleanupTestCase() { SimExportCamera::LogoutAll(); }
    // Clears the messages of the previous test. It also restores camera 1, because
    // cameraWithoutCurrentCamera selects index 99.
    void init()
    {
        TVNCustomTest::Reset();
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetCurrentDeviceModelType(0);
    }

    void cameraSearchAndPaging()
    {
        YdDeviceLogWidget page;
        const LogFilterBar& bar = page.Bar();
        // A fresh camera page offers four types, starts at "All" and hides paging until a search
        // has returned rows.
        QCOMPARE(bar.typeCombo->count(), 4);
        QCOMPARE(bar.typeCombo->currentText(), QStringLiteral("All"));
        QVERIFY(bar.pagingCtrl->isHidden());

        // A search with the calendar folded sends the full period, type 3 and pages of 20.
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        QCOMPARE(page.Query().dtStart, kFirst);
        QCOMPARE(page.Query().dtEnd, kLast);
        QCOMPARE(page.Query().nLogType, 3);
        QCOMPARE(page.Query().nPageSize, 20);
        QTRY_COMPARE_WITH_TIMEOUT(bar.table->model()->rowCount(), 20, 20000);
        QVERIFY(!bar.pagingCtrl->isHidden());

        // Paging keeps the type of the last Search.
        bar.typeCombo->setCurrentIndex(1);
        // The combo was changed to index 1, yet Next still asks for type 3: paging reuses the last
        // searched query and only moves nPageNo to 2.
        QTest::mouseClick(bar.pagingCtrl->NextButton(), Qt::LeftButton);
        QCOMPARE(page.Query().nPageNo, 2);
        QCOMPARE(page.Query().nLogType, 3);
        QTRY_COMPARE_WITH_TIMEOUT(bar.table->model()->rowCount(), 20, 20000);

        // Extended: the calendar's period; Extend twice ignores it again.
        QTest::mouseClick(bar.extendButton, Qt::LeftButton);
        QVERIFY(bar.calendar->isVisibleTo(&page));
        QCOMPARE(bar.extendButton->text(), QStringLiteral("Pick up"));
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        // Once extended, the search takes the calendar's start and the combo's current type, here
        // 1.
        QCOMPARE(page.Query().dtStart, bar.calendar->cGetStartDateTime());
        QCOMPARE(page.Query().nLogType, 1);
        QTest::mouseClick(bar.extendButton, Qt::LeftButton);
        QVERIFY(!bar.calendar->isVisibleTo(&page));
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        QCOMPARE(page.Query().dtStart, kFirst);
        // Waits for the worker, so the page is not destroyed while its thread still runs.
        QTRY_VERIFY(!bar.table->Worker()->isRunning());
    }

    void cameraWithoutCurrentCamera()
    {
        // No camera is logged in as index 99, so the type combo stays empty and the search sends
        // type 0.
        YdUtilInteface::SetCurrentCameraIndex(99);
        YdDeviceLogWidget page;
        const LogFilterBar& bar = page.Bar();
        QCOMPARE(bar.typeCombo->count(), 0);
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        QCOMPARE(page.Query().nLogType, 0);
        // the page's camera has no control object (logged out): nothing is asked of another
        QTRY_VERIFY_WITH_TIMEOUT(
            Shown("error: Nothing was done: the camera was disconnected or logged out while the window was open."), 20000);
    }

    void cameraExportIsWhatTheCameraHolds()
    {
        YdDeviceLogWidget page;
        const QString path = m_dir.filePath("device_log.json");
        // Queued before the click, so the save dialog opened by the export receives this path.
        TVNCustomTest::PushFileAnswer(path);
        // Created before the click, so it sees every window the export shows.
        ShownWindows shown;
        QTest::mouseClick(page.Bar().exportButton, Qt::LeftButton);
        // The export counts as finished once the save-done hint dialog has been executed; 30 s
        // allows for the camera's packing.
        QTRY_VERIFY_WITH_TIMEOUT(TVNCustomTest::ExecLog().contains("TVNCustomSaveDoneHintDlg"), 30000);
        // the camera's progress only: no file-transfer progress for the file written here
        QVERIFY2(!shown.names.contains("YdFileAccessProgressWidget"), qPrintable(shown.names.join(", ")));
        char* data = nullptr;
        quint32 length = 0;
        // Asks the camera for its export directly and requires the saved file to be byte-for-byte
        // the same.
        QVERIFY(m_camera->ExportDeviceLog(&data, &length));
        QCOMPARE(ReadAll(path), QByteArray(data, int(length)));
        QVERIFY(QJsonDocument::fromJson(ReadAll(path)).object().value("Logs").toArray().size() >= 500);
        QVERIFY(TVNCustomTest::ExecLog().contains("YdProgressWidget"));
    }

    // "sync" makes the camera refuse the PrepareDeviceLogExport call itself. "operation" lets the
    // call start and fail later, and that row accepts any non-empty error text. The empty row
    // leaves the camera alone and sends the file into a folder that does not exist.
    void cameraExportFailures_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("message");
        QTest::newRow("camera refuses to pack") << "sync" << true << "error: Exporting device logs failed: packing refused.";
        QTest::newRow("packing fails") << "operation" << true << "";
        QTest::newRow("file cannot be written") << "" << false
                                                << "error: Exporting device logs failed: "
                                                       + QString::fromLocal8Bit(std::strerror(ENOENT)) + ".";
    }
    void cameraExportFailures()
    {
        QFETCH(QString, where);
        QFETCH(bool, writable);
        QFETCH(QString, message);
        // Only the next PrepareDeviceLogExport call on this camera fails, so the rows do not
        // affect one another.
        if (!where.isEmpty())
            YdSimWorld::Instance().FailNext(kSerial, "PrepareDeviceLogExport", 0xA000A006u, "packing refused",
                                            where == "sync" ? YdSimFailure::Sync : YdSimFailure::InOperation);
        YdDeviceLogWidget page;
        const QString path = writable ? m_dir.filePath("failed.json") : m_dir.filePath("no/such/folder/failed.json");
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(page.Bar().exportButton, Qt::LeftButton);
        // Every failed stage says so; the async stage with the camera's own text.
        QTRY_VERIFY_WITH_TIMEOUT(!TVNCustomTest::Messages().isEmpty(), 30000);
        // The first message is the one checked: the stage that failed first.
        const TVNCustomTest::MessageRecord shown = TVNCustomTest::Messages().first();
        QCOMPARE(shown.kind, QStringLiteral("error"));
        if (!message.isEmpty())
            QCOMPARE(shown.kind + ": " + shown.text, message);
        else
            QVERIFY(!shown.text.isEmpty());
        // No stage may leave a partial file at the chosen path.
        QVERIFY(!QFile::exists(path));
        // Both export threads must stop before the page goes out of scope.
        QTRY_VERIFY(!page.OperateThread()->isRunning() && !page.AsyncThread()->isRunning());
    }

    // Sixty entries one second apart. Level 5 goes to every i divisible by 3 (0, 3, …, 57), which
    // is 20 entries, so the index-5 search below finds exactly 20.
    void softwareSearch()
    {
        const QDateTime base(QDate(2032, 6, 1), QTime(9, 0));
        for (int i = 0; i < 60; ++i)
            QebLogTest::Insert(base.addSecs(i), i % 3 ? 3 : 5, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<T::f>,software %1").arg(i));
        // Waits up to 10 s until the logged lines are in the store; without this the search could
        // run before they are written.
        QVERIFY2(QEB_LOG_Flush(10000) == 0, "the log store did not take the lines logged");
        YdClientLogWidget page;
        const LogFilterBar& bar = page.Bar();
        // The software page offers six types and starts with the one whose data is 0.
        QCOMPARE(bar.typeCombo->count(), 6);
        QCOMPARE(bar.typeCombo->currentData().toInt(), 0);

        QTest::mouseClick(bar.extendButton, Qt::LeftButton);
        bar.calendar->cSetStartDateTime(base);
        bar.calendar->cSetEndDateTime(base.addSecs(59));
        bar.typeCombo->setCurrentIndex(5);
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar.table->model()->rowCount(), 20, 20000);
        QCOMPARE(bar.pagingCtrl->totalCount(), 20);
        QCOMPARE(bar.table->model()->index(0, 1).data().toString(), QStringLiteral("Error"));

        // Nothing matching: an empty table and "No data.", not a failure.
        bar.calendar->cSetStartDateTime(base.addYears(-10));
        bar.calendar->cSetEndDateTime(base.addYears(-10).addSecs(1));
        QTest::mouseClick(bar.searchButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Shown("information: No data."), 20000);
        QCOMPARE(bar.table->model()->rowCount(), 0);
        QVERIFY(bar.pagingCtrl->isHidden());
        // An empty result is information, not an error: no recorded message may mention "error".
        QVERIFY(!MessageTexts().join('\n').contains("error"));
    }

    // A damaged store is kept aside and replaced; the page lists the new lines and says where
    // the old ones are, instead of "Getting software logs failed." in every session.
    void softwareDamagedStore()
    {
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        const QString path = m_dir.filePath("damaged.db");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 16384 copies of one byte, so the file is no readable database and none of its
            // entries can be read.
            f.write(QByteArray(16384, '\x5A'));
        }
        // Pointing the log at the damaged file still succeeds (returns 0); the damage shows only
        // when the file is read.
        QCOMPARE(QEB_LOG_SetDatabaseFile(path.toUtf8().constData()), 0);
        YdClientLogWidget page;
        page.resize(1100, 640);
        page.show();
        QTest::mouseClick(page.Bar().searchButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!TVNCustomTest::Messages().isEmpty() && !page.Bar().table->Worker()->isRunning(), 20000);
        // The damaged file has been moved aside under a "damaged.db.damaged-" name, exactly once.
        const QStringList kept = QDir(m_dir.path()).entryList({"damaged.db.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(Shown("warning: The software log store was damaged and none of its entries could be read. A new "
                       "store was started. The damaged file is kept as " + m_dir.filePath(kept.first()) + "."),
                 qPrintable(MessageTexts().join('\n')));
        QVERIFY2(!MessageTexts().join('\n').contains("error:"), qPrintable(MessageTexts().join('\n')));
        // The next search finds the line that tells of the repair, and says nothing more.
        TVNCustomTest::Reset();
        QTest::mouseClick(page.Bar().searchButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.Bar().table->model()->rowCount() > 0 && !page.Bar().table->Worker()->isRunning(), 20000);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // Puts the log back on client.db, so later tests search the normal store.
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir.filePath("client.db").toUtf8().constData()), 0);
    }

    void softwareExport()
    {
        // Twelve entries, with level 4 on each odd i, which is six of them. The index-4 export
        // below must hold exactly those six rows, each with LEVEL "Alarm".
        const QDateTime base(QDate(2033, 2, 1), QTime(8, 0));
        for (int i = 0; i < 12; ++i)
            QebLogTest::Insert(base.addSecs(i), i % 2 ? 4 : 2, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<T::f>,export %1").arg(i));
        QVERIFY2(QEB_LOG_Flush(10000) == 0, "the log store did not take the lines logged");
        YdClientLogWidget page;
        const LogFilterBar& bar = page.Bar();
        QTest::mouseClick(bar.extendButton, Qt::LeftButton);
        bar.calendar->cSetStartDateTime(base);
        bar.calendar->cSetEndDateTime(base.addSecs(30));
        bar.typeCombo->setCurrentIndex(4);
        const QString path = m_dir.filePath("client_log.json");
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(TVNCustomTest::ExecLog().contains("TVNCustomSaveDoneHintDlg"), 20000);
        const QJsonArray rows = QJsonDocument::fromJson(ReadAll(path)).object().value("Results").toArray();
        QCOMPARE(rows.size(), 6);
        for (const QJsonValue& row : rows)
            QCOMPARE(row.toObject().value("LEVEL").toString(), QStringLiteral("Alarm"));

        // A folder that cannot be written: the failure message and no file.
        const QString bad = m_dir.filePath("missing/client_log.json");
        TVNCustomTest::PushFileAnswer(bad);
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Shown("error: Exporting software logs failed: " + QString::fromLocal8Bit(std::strerror(ENOENT)) + "."), 20000);
        QVERIFY(!QFile::exists(bad));
    }

    // A file picked for an export in a folder others may write (not sticky) is held to the rule
    // for folders the user chose: another user's link in its place is refused and said, and the
    // file it names gets nothing. Whose the link is comes through the rule's seam.
    void exportThroughAnotherUsersLinkRefused_data()
    {
        // One row per page kind; each expects its own "failed" prefix before the shared link
        // message.
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("failed");
        QTest::newRow("camera logs") << true << "Exporting device logs failed";
        QTest::newRow("software logs") << false << "Exporting software logs failed";
    }
    void exportThroughAnotherUsersLinkRefused()
    {
        QFETCH(bool, camera);
        QFETCH(QString, failed);
        QTemporaryDir shared;
        QTemporaryDir theirs;
        QVERIFY(shared.isValid() && theirs.isValid());
        // Mode 0777 without the sticky bit makes the shared folder writable by others, which is
        // the case the rule applies to.
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        const QString link = shared.filePath("log.json");
        // The link in the shared folder names a file in the other folder that does not exist yet,
        // so any write through it would show up there.
        QVERIFY(QFile::link(theirs.filePath("log.json"), link));
        // The seam reports owner 4242 for the link path only and the real owner for every other
        // path, so the link counts as another user's without a second account.
        SysPort::OwnFile::SetOwnerSeam([link](const QString& path, unsigned owner) { return path == link ? 4242u : owner; });
        // Resets the seam when the test returns, including an early return from a failed check, so
        // later tests see real owners.
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        // Held as QWidget so one variable serves both kinds. The static_casts below rely on the
        // camera flag matching the type created.
        std::unique_ptr<QWidget> page;
        if (camera)
            page.reset(new YdDeviceLogWidget);
        else
            page.reset(new YdClientLogWidget);
        const LogFilterBar& bar = camera ? static_cast<YdDeviceLogWidget*>(page.get())->Bar()
                                         : static_cast<YdClientLogWidget*>(page.get())->Bar();
        TVNCustomTest::PushFileAnswer(link);
        QTest::mouseClick(bar.exportButton, Qt::LeftButton);
        const QString said = "error: " + failed + ": The link " + link + " is another user's, which is not followed.";
        QTRY_VERIFY2_WITH_TIMEOUT(Shown(said), qPrintable(MessageTexts().join('\n')), 30000);
        // The folder the link points into stays empty, so nothing was written through the link.
        QCOMPARE(QDir(theirs.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The link itself is left in place, not replaced by a regular file.
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // The two pages inside the dialog, listed, extended, and empty; with QXK_SCREENSHOT_DIR set
    // their pictures are written there.
    void pagesInTheDialog()
    {
        YdRunningMgrWindow dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Pictures are taken only when the variable is set; otherwise shoot does nothing.
        const QString shots = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        const auto shoot = [&](const QString& name) {
            if (!shots.isEmpty())
                QVERIFY(dialog.grab().save(shots + "/" + name + ".png"));
        };
        for (const char* name : {"camera", "software"}) {
            const QString entry = qstrcmp(name, "camera") == 0 ? "Camera Logs" : "Software Logs";
            // Matched on the end of the text, and exactly one entry must match for each page.
            const QList<QListWidgetItem*> items = dialog.List()->findItems(entry, Qt::MatchEndsWith);
            QCOMPARE(items.size(), 1);
            // Clicks the centre of the entry's rectangle on the viewport, selecting it as a user
            // would.
            QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              dialog.List()->visualItemRect(items.first()).center());
            QWidget* current = dialog.Stack()->currentWidget();
            QVERIFY(qobject_cast<YdDeviceLogWidget*>(current) || qobject_cast<YdClientLogWidget*>(current));
            auto* cam = qobject_cast<YdDeviceLogWidget*>(current);
            // The page is either kind, and both expose the same LogFilterBar.
            const LogFilterBar& bar = cam ? cam->Bar() : qobject_cast<YdClientLogWidget*>(current)->Bar();
            shoot(QString(name) + "_empty");
            QTest::mouseClick(bar.extendButton, Qt::LeftButton);
            QTest::mouseClick(bar.searchButton, Qt::LeftButton);
            // Either rows or a message ends the wait, because an empty store answers with a
            // message instead of rows.
            QTRY_VERIFY_WITH_TIMEOUT(bar.table->model()->rowCount() > 0 || !TVNCustomTest::Messages().isEmpty(), 20000);
            QVERIFY(bar.table->isVisible());
            shoot(QString(name) + "_listed");
            // A second click folds the calendar again before the next page is opened.
            QTest::mouseClick(bar.extendButton, Qt::LeftButton);
        }
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestLogPages)
#include "tst_LogPages.moc"
