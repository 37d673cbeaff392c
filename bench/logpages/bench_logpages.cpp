// Page turns of the software log: 100,000 stored lines, four threads logging all the while.
// Each page is fetched through QEB_LOG_DataBaseFind (count, page, JSON) and, right after, by a
// bare indexed SQLite query of the same rows on a connection kept open; both are printed side
// by side with the ratio, plus the absolute figures.
//
//   bench_logpages [rows, default 100000] [lines per second per writer, default 1000]

#include "QebLog.h"
#include "QebLogTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

// Latency summary in milliseconds for one case and one query path.
struct Stats
{
    double median, p95, max;
};

// Takes its argument by value and sorts it. Median is `v[n/2]`; p95 is `v[min(n-1, n*95/100)]`, so
// with 60 samples it is index 57, the 58th smallest. `v` must not be empty.
Stats summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

// One window shared by the library query and the bare query.
const char* const kBegin = "2026-01-01 00:00:00";
const char* const kEnd = "2026-12-31 23:59:59";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Rows are clamped to at least 1000 and the per-writer rate to at least 1 line/s.
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int rate = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;

    QTemporaryDir dir;
    const QByteArray file = dir.filePath("bench.db").toUtf8();
    // Set before the fill, so the stored lines, the writers and both queries all use the temporary
    // file.
    QEB_LOG_SetDatabaseFile(file.constData());

    // The stored lines, one every 100 ms from the start of the year, levels 1-5 in turn.
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    // Rows are 100 ms apart and levels cycle 1–5. Each level therefore holds exactly rows/5 lines,
    // which the page count below relies on.
    for (int i = 0; i < rows; ++i) {
        QebLogTest::Insert(base.addMSecs(qint64(i) * 100), i % 5 + 1, QStringLiteral("QX-Kavrin"),
                           QStringLiteral("<%1>\t<Bench::Fill>,stored line %2").arg(i % 900).arg(i));
        // Flushes after rows 9999, 19999, … and once more at the end; only the last flush's result
        // is checked.
        if (i % 10000 == 9999)
            QEB_LOG_Flush(60000);
    }
    if (QEB_LOG_Flush(60000) != QEB_LOG_OK) {
        std::fprintf(stderr, "filling the store failed\n");
        return 1;
    }

    std::atomic<bool> stop{false};
    std::atomic<long> written{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            // Sleeps until an absolute schedule, so a late line does not shift all later ones.
            // With rate 1000 the step is 1000 µs.
            const auto step = std::chrono::microseconds(1000000 / rate);
            auto next = std::chrono::steady_clock::now();
            for (long n = 0; !stop; ++n) {
                QEB_LOG_Format(n % 5 + 1, "QX-Kavrin", "<%d>\t<%s>,writer %d line %ld", __LINE__, "Bench::Writer", w, n);
                ++written;
                next += step;
                std::this_thread::sleep_until(next);
            }
        });
    }
    // Gives the writers time to start before any page is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A named connection, so it does not collide with a default connection. It stays open for
    // every case and turn.
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(QString::fromUtf8(file));
    if (!bare.open()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }

    std::printf("log page turns: %d stored lines, 4 writers x %d lines/s\n", rows, rate);
    std::printf("%-34s %10s %10s %10s   %10s %10s %10s   %7s\n", "", "find med", "p95", "max", "bare med", "p95", "max",
                "ratio");

    std::mt19937 random(7);
    bool goalMet = true;
    struct Case
    {
        const char* name;
        int level;
        int pageSize;
        bool jump;
    };
    const Case cases[] = {{"all levels, 100/page, next page", 0, 100, false},
                          {"level 3, 100/page, next page", 3, 100, false},
                          {"all levels, 50/page, random page", 0, 50, true},
                          {"level 5, 20/page, random page", 5, 20, true}};
    for (const Case& c : cases) {
        QString sql = QStringLiteral("SELECT ts, level, msg FROM log WHERE module = ? AND ts >= ? AND ts <= ?");
        if (c.level > 0)
            sql += QStringLiteral(" AND level = ?");
        // Ordering by `ts` and then `id` fixes the row order when timestamps tie, so OFFSET paging
        // is repeatable.
        sql += QStringLiteral(" ORDER BY ts, id LIMIT ? OFFSET ?");
        QSqlQuery q(bare);
        q.setForwardOnly(true);
        // Prepared once per case; each turn only rebinds the values.
        q.prepare(sql);

        // Without a level filter every row matches. With one, rows/5 match, e.g. 100000/5 = 20000
        // rows at 20 per page give 1000 pages.
        const int matching = c.level > 0 ? rows / 5 : rows;
        const int pages = matching / c.pageSize;
        std::vector<double> find, raw;
        for (int turn = 0; turn < 60; ++turn) {
            // Sequential cases read pages 0–59. Random cases draw from a generator seeded with 7,
            // so each run visits the same pages.
            const int page = c.jump ? int(random() % unsigned(pages)) : turn;
            // A level of 0 asks for every level, matching the bare query, which adds no level
            // condition then. Pages are zero-based.
            QEB_LOG_QUERY query{kBegin, kEnd, "OTZRN", c.level, c.pageSize, page};
            QEB_LOG_RESULT result{0, 0, nullptr};
            QElapsedTimer t;
            if (qEnvironmentVariableIsSet("BENCH_FLUSH_FIRST"))
                QEB_LOG_Flush(1000);
            t.start();
            const int rc = QEB_LOG_DataBaseFind(&query, &result);
            find.push_back(t.nsecsElapsed() / 1e6);
            if (rc != QEB_LOG_OK) {
                std::fprintf(stderr, "query failed: %#x\n", unsigned(rc));
                return 1;
            }

            t.restart();
            int n = 0;
            q.addBindValue(QStringLiteral("QX-Kavrin"));
            q.addBindValue(QString::fromLatin1(kBegin));
            // Stored timestamps carry milliseconds. Without `.999`, a row at the last second plus
            // 500 ms would sort after the bound and be left out.
            q.addBindValue(QString::fromLatin1(kEnd) + QStringLiteral(".999"));
            if (c.level > 0)
                q.addBindValue(c.level);
            q.addBindValue(c.pageSize);
            // The offset is page × page size, e.g. page 7 at 50/page skips 350 rows.
            q.addBindValue(qint64(page) * c.pageSize);
            q.exec();
            while (q.next())
                ++n;
            // Releases the result set so the prepared statement can run again with new bindings.
            q.finish();
            raw.push_back(t.nsecsElapsed() / 1e6);
            // A short page is reported but does not stop the run.
            if (n != c.pageSize)
                std::fprintf(stderr, "bare query returned %d rows\n", n);
        }
        const Stats f = summarize(find), r = summarize(raw);
        // The goal holds only if every single library query, in every case, took at most 50 ms.
        goalMet = goalMet && f.max <= 50.0;
        std::printf("%-34s %8.2fms %8.2fms %8.2fms   %8.2fms %8.2fms %8.2fms   %6.1fx\n", c.name, f.median, f.p95, f.max,
                    r.median, r.p95, r.max, f.median / std::max(r.median, 0.001));
    }
    // Writers are stopped and joined before the connection closes and before the final count is
    // read.
    stop = true;
    for (std::thread& w : writers)
        w.join();
    bare.close();
    std::printf("lines logged meanwhile: %ld; every page turn within 50 ms: %s\n", written.load(), goalMet ? "yes" : "no");
    return 0;
}
