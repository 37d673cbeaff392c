/*
 * Tests LogTableView and its LogUpdateThread. The reply parsers are called directly on a worker
 * that is never started, and their rows are read back through the store after UpdateWindow and
 * Publish. Camera queries run against simulated camera 1, and software queries against a log store
 * in a temporary folder filled through QebLogTest. The header clicks use a shown table. Further
 * tests cover passes that overlap, go stale or are emptied while the camera holds its answer, and
 * check that no late result reaches the list or its total.
 */
#include <QtTest/QtTest>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "HeldCall.h"
#include "ImgListView.h"
#include "ImgRecordStore.h"
#include "ImgUpdateThread.h"
#include "LogRecordStore.h"
#include "LogTableView.h"
#include "LogTableViewModel.h"
#include "LogUpdateThread.h"
#include "ClientLanguage.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "SimExportCamera.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomSortHeaderView.h"
#include "TVNCustomTest.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "TestWait.h"

namespace {
const char kSerial[] = "SIM0000001";

// Reads the display text of one column across all rows of the table's model.
QStringList Column(const LogTableView& table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        texts << table.model()->index(row, column).data().toString();
    return texts;
}

// A query over 1970 to 2100 with the given page, page size and type.
LOG_SEARCH_PARAMS Query(int page, int size, int type)
{
    LOG_SEARCH_PARAMS q;
    q.dtStart = QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    q.dtEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    q.nLogType = type;
    q.nPageNo = page;
    q.nPageSize = size;
    return q;
}
} // namespace

// The log table with its worker: reply parsing, queries against the simulated camera and the
// client's log store, ordering, tool tips and failures.
class TestLogTableView : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    QTemporaryDir m_dir;

private slots:
    // The level words are stored and exported as written; the table shows them in the client's
    // language.
    void levelShownInTheClientsLanguage()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath()); // where the client finds its translations
        // Switched back to English before comparing, so a failing comparison does not leave later
        // tests in the other language. An unknown level word is passed through unchanged.
        ClientLanguage::Switch(false);
        const QStringList chinese{LogTableViewModel::ShownLevel(QStringLiteral("Info")),
                                  LogTableViewModel::ShownLevel(QStringLiteral("Warning")),
                                  LogTableViewModel::ShownLevel(QStringLiteral("Track")),
                                  LogTableViewModel::ShownLevel(QStringLiteral("Something else"))};
        ClientLanguage::Switch(true);
        QCOMPARE(chinese, (QStringList{QStringLiteral("信息"), QStringLiteral("警告"), QStringLiteral("跟踪"),
                                       QStringLiteral("Something else")}));
        QCOMPARE(LogTableViewModel::ShownLevel(QStringLiteral("Info")), QStringLiteral("Info"));
    }
    // QtTest runs this before every test function, including levelShownInTheClientsLanguage
    // declared above it.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        const QByteArray db = m_dir.filePath("client.db").toUtf8();
        QEB_LOG_SetDatabaseFile(db.constData());
        m_camera = SimExportCamera::Login(1);
        if (!m_camera)
            QSKIP("the simulated cameras are not part of this build");
        YdUtilInteface::SetCurrentCameraIndex(1);
    }
    void cleanupTestCase() { SimExportCamera::LogoutAll(); }
    void init()
    {
        TVNCustomTest::Reset();
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    void deviceReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QList<int>>("totals");
        // One device entry whose nLogType is the given value, in whatever JSON type the row needs.
        const auto entry = [](const QJsonValue& type) {
            return QJsonObject{{"strLogIndex", "7"}, {"strLogDate", "2024-05-01 08:00:00"}, {"nLogType", type},
                               {"strLogInfo", "text"}};
        };
        const auto reply = [](const QJsonValue& total, const QJsonArray& list) {
            return QJsonDocument(QJsonObject{{"TotleNum", total}, {"stLogParamList", list}}).toJson();
        };
        // The type text decides the level: "1" gives Warning, "2" Error, "0", "" and "abc" give
        // Info, and "5" gives an empty level. One SigLogTotalNumChanged of 5 is sent.
        QTest::newRow("type texts") << reply("5", {entry("1"), entry("2"), entry("0"), entry(""), entry("abc"), entry("5")})
                                    << true << QStringList{"Warning", "Error", "Info", "Info", "Info", ""}
                                    << QList<int>{5};
        // A numeric nLogType is not read as a type, so the entry is Info.
        QTest::newRow("non-string type is Info") << reply("1", {entry(2)}) << true << QStringList{"Info"} << QList<int>{1};
        // A total of "0" yields no rows even though the list holds one entry, and the total 0 is
        // still reported.
        QTest::newRow("total 0 is empty") << reply("0", {entry("1")}) << true << QStringList() << QList<int>{0};
        // A numeric TotleNum fails the parse and reports no total.
        QTest::newRow("total as number") << reply(3, {entry("1")}) << false << QStringList() << QList<int>();
        // An empty list reports the total but fails the parse.
        QTest::newRow("empty list") << reply("3", {}) << false << QStringList() << QList<int>{3};
        // Entries that are not objects are skipped and the rest are still read.
        QTest::newRow("non-objects skipped") << reply("2", {QJsonValue(4), entry("1")}) << true << QStringList{"Warning"}
                                             << QList<int>{2};
        QTest::newRow("not json") << QByteArray("<log/>") << false << QStringList() << QList<int>();
        QTest::newRow("empty object") << QByteArray("{}") << false << QStringList() << QList<int>();
    }
    void deviceReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, parsed);
        QFETCH(QStringList, levels);
        QFETCH(QList<int>, totals);
        LogRecordStore store;
        LogUpdateThread worker(LOG_UPDATE_DEVICE, &store);
        QSignalSpy total(&worker, &LogUpdateThread::SigLogTotalNumChanged);
        // Called without starting the thread, so the result lands in the store synchronously.
        QCOMPARE(worker.ParseDeviceReply(reply), parsed);
        QList<int> seen;
        for (const QList<QVariant>& args : total)
            seen << args.at(0).toInt();
        QCOMPARE(seen, totals);
        // Records become rows only after UpdateWindow and Publish.
        store.UpdateWindow(true);
        store.Publish();
        QStringList got;
        for (int row = 0; row < store.RowCount(); ++row)
            got << store.RecordAt(row)->strLevel;
        QCOMPARE(got, levels);
        if (!levels.isEmpty()) {
            QCOMPARE(store.RecordAt(0)->strIndex, QStringLiteral("7"));
            QCOMPARE(store.RecordAt(0)->strContent, QStringLiteral("text"));
        }
    }

    void deviceReplyUnreadableIsKept()
    {
        // A reply the client cannot read is kept byte for byte for diagnosis, replacing the last one.
        const QString dump = ZRNInterface::userDataPath() + "/DeviceLog.json";
        LogRecordStore store;
        LogUpdateThread worker(LOG_UPDATE_DEVICE, &store);
        QVERIFY(!worker.ParseDeviceReply("first \x01 bad"));
        // The second unreadable reply replaces the first in the dump file. The explicit length
        // keeps the embedded NUL, so the dump must hold all 10 bytes.
        QVERIFY(!worker.ParseDeviceReply(QByteArray("second\0bad", 10)));
        QFile file(dump);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second\0bad", 10));
    }

    void clientReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("events");
        const auto reply = [](const QJsonArray& list) { return QJsonDocument(QJsonObject{{"Results", list}}).toJson(); };
        const auto row = [](const QString& msg) {
            return QJsonObject{{"TIME", "2026-01-01 00:00:00"}, {"LEVEL", "Alarm"}, {"MSG", msg}};
        };
        // The reply runs newest first and the entries are numbered by age: the last page of 42
        // holds numbers 2 and 1 (the store lists them in ascending order here).
        QTest::newRow("prefix cut at first comma")
            << reply({row("<12>\t<A::b>,one, two"), row("no comma")}) << 3 << 42 << true << QStringList{"1", "2"}
            << QStringList{"no comma", "one, two"};
        QTest::newRow("nothing matches: empty page") << reply({}) << 1 << 0 << true << QStringList() << QStringList();
        // "Results" that is not an array, text that is not JSON, and an empty reply all fail the
        // parse and leave no rows.
        QTest::newRow("results not an array") << QByteArray("{\"Results\":1}") << 1 << 0 << false << QStringList() << QStringList();
        QTest::newRow("not json") << QByteArray("[") << 1 << 0 << false << QStringList() << QStringList();
        QTest::newRow("empty text") << QByteArray() << 1 << 0 << false << QStringList() << QStringList();
    }
    void clientReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, page);
        QFETCH(int, total);
        QFETCH(bool, parsed);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, events);
        LogRecordStore store;
        LogUpdateThread worker(LOG_UPDATE_CLIENT, &store);
        const LOG_SEARCH_PARAMS q = Query(page, 20, 0);
        // Set before parsing because the page number feeds the numbering shown above.
        worker.SetSearchParams(&q);
        QCOMPARE(worker.ParseClientReply(reply, total), parsed);
        store.UpdateWindow(true);
        store.Publish();
        QStringList gotNumbers, gotEvents;
        for (int row = 0; row < store.RowCount(); ++row) {
            gotNumbers << store.RecordAt(row)->strIndex;
            gotEvents << store.RecordAt(row)->strContent;
        }
        QCOMPARE(gotNumbers, numbers);
        QCOMPARE(gotEvents, events);
    }

    void totalReportedWhenItChanges()
    {
        LogRecordStore store;
        LogUpdateThread worker(LOG_UPDATE_CLIENT, &store);
        QSignalSpy total(&worker, &LogUpdateThread::SigLogTotalNumChanged);
        const QByteArray empty = "{\"Results\":[]}";
        const QByteArray one = "{\"Results\":[{\"TIME\":\"t\",\"LEVEL\":\"Debug\",\"MSG\":\"m\"}]}";
        worker.ParseClientReply(one, 7);
        worker.ParseClientReply(one, 7);
        // An unchanged total of 7 is reported only once.
        QCOMPARE(total.count(), 1);
        // Nothing matching is announced on every pass, so the page can say so.
        worker.ParseClientReply(empty, 0);
        worker.ParseClientReply(empty, 0);
        // A total of 0 is reported on each of the two passes, bringing the count from 1 to 3.
        QCOMPARE(total.count(), 3);
    }

    void cameraPagesAndOrder()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 0, 0, 100000);
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        QSignalSpy total(&table, &LogTableView::SigLogTotalNumChanged);
        // Page 2 of 50 with type 3 over 100000 seeded entries; the reported total must cover all
        // of them.
        const LOG_SEARCH_PARAMS q = Query(2, 50, 3);
        table.SearchLog(&q);
        QTRY_COMPARE_WITH_TIMEOUT(table.model()->rowCount(), 50, 20000);
        QVERIFY(!total.isEmpty());
        QVERIFY(total.last().at(0).toInt() >= 100000);
        const QStringList ascending = Column(table, 0);

        // "Time" reverses the reply order, the other headers sort nothing; the order stays for later queries.
        auto* header = qobject_cast<TVNCustomSortHeaderView*>(table.horizontalHeader());
        QVERIFY(header);
        table.resize(800, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Clicks 5 pixels into a section, halfway down the header.
        const auto click = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        click(0);
        click(3);
        // Clicking "No." and "Event" leaves the order as the reply gave it.
        QCOMPARE(Column(table, 0), ascending);
        click(2);
        QStringList reversed = ascending;
        std::reverse(reversed.begin(), reversed.end());
        const QStringList first = Column(table, 0);
        // Whether the first click on "Time" reverses depends on the arrow the header starts with,
        // so a second click is made only when the order did not change.
        if (first == ascending)
            click(2);
        QCOMPARE(Column(table, 0), reversed);
        // A new query keeps the reversed order that was chosen before it.
        table.SearchLog(&q);
        QTRY_COMPARE_WITH_TIMEOUT(table.model()->rowCount(), 50, 20000);
        QCOMPARE(Column(table, 0), reversed);
        click(2);
        QCOMPARE(Column(table, 0), ascending);

        // Only "Event" has a tool tip, the whole text.
        const QModelIndex event = table.model()->index(0, 3);
        // Only the Event column has a tool tip, and it is the full cell text; Time gives none.
        QCOMPARE(event.data(Qt::ToolTipRole).toString(), event.data().toString());
        QVERIFY(!event.data().toString().isEmpty());
        QCOMPARE(table.model()->index(0, 2).data(Qt::ToolTipRole).toString(), QString());
        QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
        QCOMPARE(table.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Event"));
    }

    void secondQueryWaitsForFirst()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 0, 0, 100000);
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        const LOG_SEARCH_PARAMS first = Query(1, 100, 3);
        const LOG_SEARCH_PARAMS second = Query(3, 20, 3);
        table.SearchLog(&first);
        // The second query is issued while the first is still running; the table must end on its
        // 20 rows of page 3.
        table.SearchLog(&second);
        QTRY_COMPARE_WITH_TIMEOUT(table.model()->rowCount(), 20, 20000);
        // Let any late signal of the first pass arrive: the rows stay those of the second.
        QTRY_VERIFY(!table.Worker()->isRunning());
        // Delivers any queued signal of the first pass before the rows are counted again.
        QCoreApplication::processEvents();
        QCOMPARE(table.model()->rowCount(), 20);
        QCOMPARE(table.Worker()->SearchParams().nPageNo, 3);
    }

    // A list emptied while the camera holds its search (the camera log's table, an image list):
    // nothing waits for the camera, the list is empty and the GUI thread runs on; once the camera
    // answers, what the held search read comes neither into the list nor into its total, and the
    // store behind the list is emptied.
    void clearedWhileTheCameraHoldsTheSearch_data()
    {
        QTest::addColumn<bool>("log");
        QTest::newRow("camera log table") << true;
        QTest::newRow("image list") << false;
    }
    void clearedWhileTheCameraHoldsTheSearch()
    {
        QFETCH(bool, log);
        YdSimWorld::Instance().SeedStores(kSerial, 30, 0, 300);
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        // The image list is built alongside the table, so one body serves both rows; only the one
        // chosen by the row is searched and cleared.
        ImgListView images(nullptr, 0, 2);
        QAbstractItemModel* model = log ? table.model() : images.model();
        // Both workers are seen as YdRestartableThread, so the same running checks apply to
        // either.
        YdRestartableThread* worker = log ? static_cast<YdRestartableThread*>(table.Worker()) : images.Worker();
        QSignalSpy logTotals(&table, &LogTableView::SigLogTotalNumChanged);
        QSignalSpy imageTotals(&images, &ImgListView::SigImgTotalNumChanged);
        QSignalSpy& totals = log ? logTotals : imageTotals;
        const auto search = [&] {
            if (log) {
                const LOG_SEARCH_PARAMS q = Query(1, 20, 3);
                table.SearchLog(&q);
            } else {
                IMAGE_SEARCH_PARAMS q;
                q.nPageNo = 1;
                q.nPageSize = 20;
                images.SearchImg(&q);
            }
        };
        // A zero-delay timer fires only while the GUI thread runs its event loop, so a fired timer
        // shows that nothing is blocking that thread.
        const auto timerFires = [] {
            bool fired = false;
            QTimer::singleShot(0, [&fired] { fired = true; });
            return QXK_WAIT_FOR(fired, "a timer of the client fired", 10000);
        };
        search();
        // A first search completes normally, so there are 20 rows for the later clear to remove.
        QVERIFY(QXK_WAIT_FOR(!worker->isRunning() && model->rowCount() == 20, "the first search's rows", 30000));
        // From here the named camera call is held. The test waits until a search sits inside it,
        // and then lets it go with Back and Release.
        HeldCall call(log ? QStringLiteral("GetDeviceLogJson") : QStringLiteral("GetImageListJson"));
        search();
        QVERIFY(QXK_WAIT_FOR(worker->isRunning() && call.Waiting() > 0, "the search inside its held camera call", 30000));
        QVERIFY(timerFires());
        // Counted before the clear; the held search must add no total after it.
        const int totalsBefore = totals.size();
        if (log)
            table.onClearLog();
        else
            images.onClearImg();
        QVERIFY(timerFires());
        call.Back();
        QVERIFY2(!call.AnsweredLate(), "the client back while the camera held the search");
        QCOMPARE(model->rowCount(), 0);
        // The clear did not wait for the held search: the worker is still running after the list
        // was emptied.
        QVERIFY2(worker->isRunning(), "the held search still under way");
        call.Release();
        // Waits for the held search to end and for its loading window to close.
        QVERIFY(QXK_WAIT_FOR(!worker->isRunning() && !TVNCustomLoadingDialog::AnyLoading(),
                             "the held search's end and its loading window gone", 30000));
        // What it said on its way out has been taken.
        QVERIFY(timerFires());
        QCOMPARE(model->rowCount(), 0);
        // The late pass reported no total, and the store behind the list holds no record.
        QCOMPARE(totals.size(), totalsBefore);
        QCOMPARE(log ? table.Store()->RecordCount() : images.Store()->RecordCount(), 0);
    }

    // Both logs hand out their newest entry first: the table shows both newest first under the
    // arrow it starts with, and both oldest first after one click.
    void bothLogsInOneOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("camera") << int(LOG_UPDATE_DEVICE);
        QTest::newRow("software") << int(LOG_UPDATE_CLIENT);
    }
    void bothLogsInOneOrder()
    {
        QFETCH(int, kind);
        const QDateTime base(QDate(2032, 5, 1), QTime(8, 0));
        // Type 3 for the camera and 5 for the software log; the software entries get their own
        // period around base.
        LOG_SEARCH_PARAMS q = Query(1, 20, kind == LOG_UPDATE_DEVICE ? 3 : 5);
        if (kind == LOG_UPDATE_DEVICE) {
            YdSimWorld::Instance().SeedStores(kSerial, 0, 0, 200);
        } else {
            for (int i = 0; i < 12; ++i)
                QebLogTest::Insert(base.addSecs(i / 2), 5, QStringLiteral("QX-Kavrin"),
                                   QStringLiteral("<1>\t<T::f>,order %1").arg(i));
            QVERIFY2(QEB_LOG_Flush(10000) == 0, "the log store did not take the lines logged");
            q.dtStart = base;
            q.dtEnd = base.addSecs(60);
        }
        LogTableView table(nullptr, kind);
        table.resize(800, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.SearchLog(&q);
        QTRY_VERIFY_WITH_TIMEOUT(table.model()->rowCount() >= 12, 20000);
        // Times are compared as text. Within one second the larger number counts as newer. Each
        // step must be strictly in the expected order, so equal neighbours fail either way.
        const auto isNewestFirst = [&](bool newestFirst) {
            const QStringList times = Column(table, 2);
            const QStringList numbers = Column(table, 0);
            for (int row = 1; row < times.size(); ++row) {
                const bool sameSecond = times.at(row) == times.at(row - 1);
                const bool before = sameSecond ? numbers.at(row).toLongLong() < numbers.at(row - 1).toLongLong()
                                               : times.at(row) < times.at(row - 1);
                if (before != newestFirst)
                    return false;
            }
            return true;
        };
        auto* header = qobject_cast<TVNCustomSortHeaderView*>(table.horizontalHeader());
        QVERIFY(isNewestFirst(true));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QVERIFY(isNewestFirst(false));
    }

    // The end of a pass that arrives after a newer query started is stale: it neither waits for
    // the newer pass (the window would freeze for the whole query) nor publishes its rows.
    void staleEndDoesNotWaitForTheNewerQuery()
    {
        YdSimWorld::Instance().SeedStores(kSerial, 0, 0, 100000);
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        // A 50000-entry page keeps the pass running long enough to catch it. When it has already
        // ended, the attempt is repeated, up to five times.
        const LOG_SEARCH_PARAMS big = Query(1, 50000, 3);
        bool checked = false;
        for (int attempt = 0; attempt < 5 && !checked; ++attempt) {
            table.SearchLog(&big);
            LogUpdateThread* worker = table.Worker();
            // Read right after SearchLog, so pass − 1 names the earlier pass.
            const quint64 pass = worker->CurrentPass();
            if (!worker->isRunning())
                continue;
            // What the worker sends at the end of the earlier pass.
            emit worker->SigEndThread(LOG_UPDATE_DEVICE, true, QString());
            emit worker->SigEndPass(pass - 1, LOG_UPDATE_DEVICE, true, QString());
            // Sampled right after the stale end. If the worker still runs and no rows were
            // published, the table neither waited nor took the stale rows.
            const bool stillRunning = worker->isRunning();
            const int rows = table.model()->rowCount();
            QTRY_VERIFY_WITH_TIMEOUT(!worker->isRunning(), 60000);
            if (!stillRunning)
                continue;   // the pass ended meanwhile (or the table waited for it)
            checked = true;
            QCOMPARE(rows, 0);
        }
        QVERIFY2(checked, "the table waited for the newer pass on a stale end");
        // The real pass still ends and fills the table afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(table.model()->rowCount() > 0, 60000);
    }

    void cameraFailures_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<QString>("error");
        // the table's camera has no control object (logged out): nothing is asked of another
        QTest::newRow("no current camera")
            << 99 << false << "Nothing was done: the camera was disconnected or logged out while the window was open.";
        // Only the next GetDeviceLogJson reply of this camera is corrupted, which the table
        // reports as a parse failure.
        QTest::newRow("unreadable reply") << 1 << true << "Parsing device logs failed.";
    }
    void cameraFailures()
    {
        QFETCH(int, camera);
        QFETCH(bool, corrupt);
        QFETCH(QString, error);
        YdUtilInteface::SetCurrentCameraIndex(camera);
        if (corrupt)
            YdSimWorld::Instance().CorruptNextReply(kSerial, "GetDeviceLogJson");
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        QSignalSpy failed(&table, &LogTableView::SigLogUpdateError);
        const LOG_SEARCH_PARAMS q = Query(1, 20, 3);
        table.SearchLog(&q);
        // Exactly one error signal, with the expected text, and no rows.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(failed.at(0).at(0).toString(), error);
        QCOMPARE(table.model()->rowCount(), 0);
    }

    void cameraNothingMatches()
    {
        LogTableView table(nullptr, LOG_UPDATE_DEVICE);
        QSignalSpy total(&table, &LogTableView::SigLogTotalNumChanged);
        QSignalSpy failed(&table, &LogTableView::SigLogUpdateError);
        LOG_SEARCH_PARAMS q = Query(1, 20, 3);
        // Starting in 2099 leaves no seeded entry in the period, so the only total reported is 0.
        q.dtStart = QDateTime(QDate(2099, 1, 1), QTime(0, 0));
        table.SearchLog(&q);
        QTRY_COMPARE_WITH_TIMEOUT(total.count(), 1, 20000);
        QCOMPARE(total.at(0).at(0).toInt(), 0);
        QTRY_VERIFY(!table.Worker()->isRunning());
        // Lets any late signal arrive before checking that no error was raised.
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(table.model()->rowCount(), 0);
    }

    void clientLogPage()
    {
        const QDateTime base(QDate(2031, 3, 1), QTime(10, 0));
        // Thirty entries one second apart, with level 5 on each odd i: 15 matches (i = 1, 3, …,
        // 29) for the type-5 query.
        for (int i = 0; i < 30; ++i)
            QebLogTest::Insert(base.addSecs(i), i % 2 ? 5 : 3, QStringLiteral("QX-Kavrin"),
                               QStringLiteral("<1>\t<T::f>,entry %1, tail").arg(i));
        QVERIFY2(QEB_LOG_Flush(10000) == 0, "the log store did not take the lines logged");
        LogTableView table(nullptr, LOG_UPDATE_CLIENT);
        QSignalSpy total(&table, &LogTableView::SigLogTotalNumChanged);
        // Page 2 of size 10 over 15 matches holds five rows. Newest first, page 1 takes i = 29
        // down to 11, so page 2 starts at i = 9, numbered 5.
        LOG_SEARCH_PARAMS q = Query(2, 10, 5);
        q.dtStart = base;
        q.dtEnd = base.addSecs(60);
        table.SearchLog(&q);
        QTRY_COMPARE_WITH_TIMEOUT(table.model()->rowCount(), 5, 20000);
        QCOMPARE(total.last().at(0).toInt(), 15);
        // Newest first across the pages, like the camera's log: page 2 holds the oldest five.
        QCOMPARE(Column(table, 0), QStringList({"5", "4", "3", "2", "1"}));
        // The prefix ends at the first comma, so the text keeps "entry 9, tail".
        QVERIFY(Column(table, 3).first().startsWith(QLatin1String("entry 9,")));
        for (const QString& event : Column(table, 3))
            QVERIFY2(event.startsWith("entry ") && event.endsWith(", tail"), qPrintable(event));
    }

    void retranslatesHeaders()
    {
        LogTableView table(nullptr, LOG_UPDATE_CLIENT);
        QEvent change(QEvent::LanguageChange);
        // Sent directly, so the model rebuilds its headers without a language switch.
        QCoreApplication::sendEvent(&table, &change);
        QCOMPARE(table.model()->columnCount(), 4);
        QCOMPARE(table.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Time"));
        // Vertical headers count from one: row 4 is labelled "5".
        QCOMPARE(table.model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("5"));
    }
};

// QTEST_MAIN creates the QApplication that the table and its header need.
QTEST_MAIN(TestLogTableView)
#include "tst_LogTableView.moc"
