// Page turns of the log tables. For each page: the source's own answer (the camera's page query,
// the logging library's page query), the whole turn through LogTableView (query, worker, parse,
// publish), and the client's parse and publish alone. Prints medians and the ratios of the
// client's figures to the source's.
//
//   bench_logtable [page turns per source, default 100]

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "IYdDeviceControl.h"
#include "LogRecordStore.h"
#include "LogTableView.h"
#include "LogUpdateThread.h"
#include "QebLog.h"
#include "QebLogTest.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace {
// 100000 records at 100 per page make 1000 pages.
const int kRecords = 100000;
const int kPageSize = 100;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Returns 0 for an empty list instead of indexing it.
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall time of one call to `f`, in milliseconds.
double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Every entry: type 3 for the camera, level 0 for the client's log.
LOG_SEARCH_PARAMS Page(int page, int everything)
{
    LOG_SEARCH_PARAMS q;
    // Start and end lie far enough apart to enclose every seeded record.
    q.dtStart = QDateTime(QDate(1970, 1, 1), QTime(0, 0));
    q.dtEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    q.nLogType = everything;
    q.nPageNo = page;
    q.nPageSize = kPageSize;
    return q;
}

// One page turn through the table: returns when the page's rows are shown.
bool Turn(LogTableView* table, const LOG_SEARCH_PARAMS& q)
{
    // Pumps events in 1 ms slices until the model holds exactly `nPageSize` rows, for at most 30
    // s. The final test decides success, not the way the loop ended.
    table->SearchLog(&q);
    QElapsedTimer t;
    t.start();
    while (table->model()->rowCount() != q.nPageSize && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return table->model()->rowCount() == q.nPageSize;
}

void Report(const char* name, double source, double turn, double parse)
{
    // Both client figures are divided by the source time of the same page.
    std::printf("%-9s source %8.3f ms | whole turn %8.3f ms (x%.2f) | parse+publish %8.3f ms (x%.2f)\n", name,
                source, turn, turn / source, parse, parse / source);
}
} // namespace

int main(int argc, char** argv)
{
    // Set before the `QApplication` is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    const int pages = kRecords / kPageSize;

    // Camera log
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(1);
    if (!YdControlManager::Instance()->GetPlugin()) {
        std::fprintf(stderr, "the camera plug-in %s cannot be loaded\n", qPrintable(YdControlManager::Instance()->PluginBaseName()));
        return 1;
    }
    IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
    char user[16] = "Admin";
    if (!camera || !camera->Login(user, "admin123", false)) {
        std::fprintf(stderr, "cannot log in to the simulated camera\n");
        return 1;
    }
    YdUtilInteface::SetCurrentCameraIndex(1);
    // Of the three seeded counts only the last is non-zero; it gives the camera store kRecords
    // entries.
    YdSimWorld::Instance().SeedStores(QStringLiteral("SIM0000001"), 0, 0, kRecords);
    std::vector<double> source, turn, parse;
    LogTableView deviceTable(nullptr, LOG_UPDATE_DEVICE);
    // The store and the standalone parser measure parse and publish without the table's worker
    // thread.
    LogRecordStore store;
    LogUpdateThread parser(LOG_UPDATE_DEVICE, &store);
    for (int i = 0; i < turns; ++i) {
        // Pages step by 37 and wrap within 1..999, so consecutive turns hit distant pages. For
        // example, i = 27 gives 1 + 999 % 999 = 1.
        const LOG_SEARCH_PARAMS q = Page(1 + (i * 37) % (pages - 1), 3);
        char* text = nullptr;
        quint32 length = 0;
        source.push_back(Ms([&] { camera->GetDeviceLogJson(&q, &text, &length); }));
        const QByteArray reply(text, int(length));
        // Clearing the store first means each turn parses into an empty store, as a fresh page
        // would.
        parse.push_back(Ms([&] {
            store.Clear();
            parser.ParseDeviceReply(reply);
            store.UpdateWindow(true);
            store.Publish();
        }));
        bool ok = true;
        // The same page is then turned through the table, which runs its own query on top of the
        // timed source call.
        turn.push_back(Ms([&] { ok = Turn(&deviceTable, q); }));
        if (!ok) {
            std::fprintf(stderr, "camera page %d not shown\n", q.nPageNo);
            return 1;
        }
    }
    Report("camera", Median(source), Median(turn), Median(parse));

    // Software log
    QTemporaryDir dir;
    const QByteArray file = dir.filePath("bench.db").toUtf8();
    // The software log is filled the same way as the camera store: 100 ms apart, levels 1–5 in
    // turn.
    QEB_LOG_SetDatabaseFile(file.constData());
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRecords; ++i) {
        QebLogTest::Insert(base.addMSecs(qint64(i) * 100), i % 5 + 1, QStringLiteral("QX-Kavrin"),
                           QStringLiteral("<%1>\t<Bench::Fill>,stored line %2").arg(i % 900).arg(i));
        if (i % 10000 == 9999)
            QEB_LOG_Flush(60000);
    }
    // The final flush makes every row queryable before the first timed page.
    QEB_LOG_Flush(60000);
    source.clear();
    turn.clear();
    parse.clear();
    std::vector<double> freshThread;
    LogTableView clientTable(nullptr, LOG_UPDATE_CLIENT);
    // Shares the store with the camera parser; the store is cleared again on each turn.
    LogUpdateThread clientParser(LOG_UPDATE_CLIENT, &store);
    for (int i = 0; i < turns; ++i) {
        const LOG_SEARCH_PARAMS q = Page(1 + (i * 37) % (pages - 1), 0);
        // The table's window, written as the text form the library query takes.
        const QByteArray begin = q.dtStart.toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        const QByteArray end = q.dtEnd.toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        // The table's pages start at 1 and the library's at 0, hence `nPageNo - 1`.
        QEB_LOG_QUERY query{begin.constData(), end.constData(), "OTZRN", 0, kPageSize, q.nPageNo - 1};
        QEB_LOG_RESULT result{};
        source.push_back(Ms([&] { QEB_LOG_DataBaseFind(&query, &result); }));
        // The worker asks from a new thread on every turn: the library's answer there.
        QEB_LOG_RESULT fresh{};
        // Runs the same query on a thread made and joined each turn, so any cost of a thread's
        // first query is measured.
        freshThread.push_back(Ms([&] { std::thread([&] { QEB_LOG_DataBaseFind(&query, &fresh); }).join(); }));
        // A null `szJson` becomes an empty reply instead of being read.
        const QByteArray reply(result.szJson ? result.szJson : "");
        const int total = result.nTotalCount;
        parse.push_back(Ms([&] {
            store.Clear();
            // The parser gets the page's parameters before `ParseClientReply`, which also takes
            // the total count from the library's answer.
            clientParser.SetSearchParams(&q);
            clientParser.ParseClientReply(reply, total);
            store.UpdateWindow(true);
            store.Publish();
        }));
        bool ok = true;
        turn.push_back(Ms([&] { ok = Turn(&clientTable, q); }));
        if (!ok) {
            std::fprintf(stderr, "software page %d not shown\n", q.nPageNo);
            return 1;
        }
    }
    Report("software", Median(source), Median(turn), Median(parse));
    // The ratio compares a query from a new thread with the median asked from the main thread.
    std::printf("software  source asked from a new thread %8.3f ms (x%.2f)\n", Median(freshThread),
                Median(freshThread) / Median(source));
    // Logs out and removes index 1, the camera created at the start.
    camera->Logout();
    YdControlManager::Instance()->RemoveDevice(1);
    return 0;
}
