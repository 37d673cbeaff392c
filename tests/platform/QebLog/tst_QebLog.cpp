// The log layer: line formatting, the read-back store and its queries, concurrency, and the
// configured log file.
#include "QebLog.h"
#include "OwnFile.h"
#include "QebLogTest.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {
struct Reply
{
    int rc = -1;
    int total = -1;
    QJsonArray results;
    QByteArray raw;
};

Reply find(const char* begin, const char* end, const char* module, int level, int pageSize, int pageIndex,
           bool newestFirst = false)
{
    QEB_LOG_QUERY q{begin, end, module, level, pageSize, pageIndex};
    QEB_LOG_RESULT r{0, 0, nullptr};
    Reply out;
    out.rc = newestFirst ? QEB_LOG_DataBaseFindNewestFirst(&q, &r) : QEB_LOG_DataBaseFind(&q, &r);
    if (out.rc == 0 && r.szJson) {
        out.total = r.nTotalCount;
        out.raw = QByteArray(r.szJson);
        out.results = QJsonDocument::fromJson(out.raw).object().value("Results").toArray();
    }
    return out;
}

Reply findAll(const char* module = "QX-Kavrin", int level = 0, bool newestFirst = false)
{
    return find("1970-01-01 00:00:00", "2100-01-01 00:00:00", module, level, 0, -1, newestFirst);
}

QString lastMsg()
{
    const Reply r = findAll();
    return r.results.isEmpty() ? QString() : r.results.last().toObject().value("MSG").toString();
}

const QDateTime kBase(QDate(2026, 1, 1), QTime(10, 0, 0));
} // namespace

class tst_QebLog : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<QTemporaryDir> m_dir;

    // 100 client lines one second apart, levels 1..5 in turn, stored newest first, plus
    // lines of another module.
    void fillHundred()
    {
        for (int i = 99; i >= 0; --i)
            QebLogTest::Insert(kBase.addSecs(i), i % 5 + 1, "QX-Kavrin", QString("rec %1").arg(i));
        for (int i = 0; i < 3; ++i)
            QebLogTest::Insert(kBase.addSecs(i), 3, "Foo", QString("foo %1").arg(i));
        QCOMPARE(QEB_LOG_Flush(5000), 0);
    }

    // Store settings from a properties text.
    bool configure(const QByteArray& text)
    {
        QFile cfg(m_dir->filePath("store.properties"));
        if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate) || cfg.write(text) != text.size())
            return false;
        cfg.close();
        return QEB_LOG_SetConfigureFile(cfg.fileName().toUtf8().constData()) == 0;
    }

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("store.db").toUtf8().constData()), 0);
    }

    // A cap set by a test never reaches the next one, even when it failed half-way.
    void cleanup()
    {
        QVERIFY(configure("qeblog.db.maxRows=500000\n"));
    }

    void formatRewrite_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("I64d") << QByteArray("v=%I64d") << "v=-255";
        QTest::newRow("I64u") << QByteArray("v=%I64u") << "v=18446744073709551361";
        QTest::newRow("I64x") << QByteArray("v=%I64x") << "v=ffffffffffffff01";
        QTest::newRow("width and flags") << QByteArray("[%-6I64d]") << "[-255  ]";
        QTest::newRow("zero padded") << QByteArray("[%021I64d]") << "[-00000000000000000255]";
        QTest::newRow("escaped percent") << QByteArray("%%I64d %I64d") << "%I64d -255";
        QTest::newRow("plain lld") << QByteArray("%lld") << "-255";
        QTest::newRow("client prefix") << QByteArray("<%d>\t<%s>,n=%I64d") << "";
    }

    void formatRewrite()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, expected);
        if (format.startsWith("<%d>")) {
            QCOMPARE(QEB_LOG_Format(3, "QX-Kavrin", format.constData(), 123, "Cls::Fn", -255LL), 0);
            expected = "<123>\t<Cls::Fn>,n=-255";
        } else {
            QCOMPARE(QEB_LOG_Format(3, "QX-Kavrin", format.constData(), -255LL), 0);
        }
        QCOMPARE(lastMsg(), expected);
    }

    void longLinesAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("exactly 4 KiB") << QString(4096, 'a') << 4096;
        QTest::newRow("ASCII over") << QString(10000, 'a') << 4096;
        QTest::newRow("UTF-8 never split") << "a" + QString::fromUtf8("é").repeated(3000) << 4095;
    }

    void longLinesAreCut()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(QEB_LOG_Format(5, "QX-Kavrin", "%s", text.toUtf8().constData()), 0);
        const QString msg = lastMsg();
        QCOMPARE(msg.toUtf8().size(), bytes);
        QVERIFY(text.startsWith(msg));
    }

    void badArguments()
    {
        const char* fmt = nullptr;
        QCOMPARE(QEB_LOG_Format(3, "QX-Kavrin", fmt), int(QEB_LOG_E_PARAM));
        QCOMPARE(QEB_LOG_Format(3, nullptr, "x"), int(QEB_LOG_E_PARAM));
        QCOMPARE(QEB_LOG_DataBaseFind(nullptr, nullptr), int(QEB_LOG_E_PARAM));
    }

    void queryFilters_data()
    {
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        const QByteArray from = "2026-01-01 10:00:00", to = "2026-01-01 10:01:39";
        QTest::newRow("all, alias") << from << to << QByteArray("OTZRN") << 0 << 100 << "rec 0" << "rec 99";
        QTest::newRow("own module by name") << from << to << QByteArray("QX-Kavrin") << 0 << 100 << "rec 0" << "rec 99";
        QTest::newRow("other module") << from << to << QByteArray("Foo") << 0 << 3 << "foo 0" << "foo 2";
        QTest::newRow("unknown module") << from << to << QByteArray("Bar") << 0 << 0 << "" << "";
        QTest::newRow("alias is exact") << from << to << QByteArray("otzrn") << 0 << 0 << "" << "";
        QTest::newRow("both ends inclusive") << QByteArray("2026-01-01 10:00:10") << QByteArray("2026-01-01 10:00:19")
                                             << QByteArray("OTZRN") << 0 << 10 << "rec 10" << "rec 19";
        QTest::newRow("one second") << QByteArray("2026-01-01 10:00:42") << QByteArray("2026-01-01 10:00:42")
                                    << QByteArray("OTZRN") << 0 << 1 << "rec 42" << "rec 42";
        QTest::newRow("level Error only") << from << to << QByteArray("OTZRN") << 5 << 20 << "rec 4" << "rec 99";
        QTest::newRow("level Track only") << from << to << QByteArray("OTZRN") << 1 << 20 << "rec 0" << "rec 95";
        QTest::newRow("period and level") << QByteArray("2026-01-01 10:00:10") << QByteArray("2026-01-01 10:00:19")
                                          << QByteArray("OTZRN") << 3 << 2 << "rec 12" << "rec 17";
        QTest::newRow("empty period") << QByteArray("2026-01-02 00:00:00") << QByteArray("2026-01-03 00:00:00")
                                      << QByteArray("OTZRN") << 0 << 0 << "" << "";
    }

    void queryFilters()
    {
        QFETCH(QByteArray, begin);
        QFETCH(QByteArray, end);
        QFETCH(QByteArray, module);
        QFETCH(int, level);
        QFETCH(int, total);
        QFETCH(QString, first);
        QFETCH(QString, last);
        fillHundred();
        const Reply r = find(begin.constData(), end.constData(), module.constData(), level, 0, -1);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.total, total);
        QCOMPARE(r.results.size(), total);
        if (total == 0) {
            QCOMPARE(r.raw, QByteArray("{\"Results\":[]}"));
            return;
        }
        QCOMPARE(r.results.first().toObject().value("MSG").toString(), first);
        QCOMPARE(r.results.last().toObject().value("MSG").toString(), last);
        // Ascending time although stored newest first; level names as the page lists them.
        QString previous;
        for (const QJsonValue& v : r.results) {
            const QJsonObject o = v.toObject();
            QVERIFY(o.value("TIME").toString() >= previous);
            previous = o.value("TIME").toString();
            if (level)
                QCOMPARE(o.value("LEVEL").toString(),
                         QStringList({"Track", "Debug", "Information", "Alarm", "Error"}).at(level - 1));
        }
        // Each line carries its own time stamp: "rec N" / "foo N" was stamped base + N seconds.
        for (const QJsonValue& v : r.results) {
            const QJsonObject o = v.toObject();
            const int n = o.value("MSG").toString().section(' ', 1).toInt();
            QCOMPARE(o.value("TIME").toString(), kBase.addSecs(n).toString("yyyy-MM-dd HH:mm:ss.zzz"));
        }
    }

    void pages_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstRec");
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("page 3 of 20") << 20 << 2 << 20 << 40 << false;
        QTest::newRow("first page") << 20 << 0 << 20 << 0 << false;
        QTest::newRow("last partial page") << 30 << 3 << 10 << 90 << false;
        QTest::newRow("past the end") << 20 << 5 << 0 << -1 << false;
        QTest::newRow("one per page") << 1 << 99 << 1 << 99 << false;
        QTest::newRow("newest first, first page") << 20 << 0 << 20 << 99 << true;
        QTest::newRow("newest first, page 3 of 20") << 20 << 2 << 20 << 59 << true;
        QTest::newRow("newest first, last partial page") << 30 << 3 << 10 << 9 << true;
        QTest::newRow("newest first, past the end") << 20 << 5 << 0 << -1 << true;
    }

    void pages()
    {
        QFETCH(int, pageSize);
        QFETCH(int, pageIndex);
        QFETCH(int, count);
        QFETCH(int, firstRec);
        QFETCH(bool, newestFirst);
        fillHundred();
        const Reply r = find("1970-01-01 00:00:00", "2100-01-01 00:00:00", "OTZRN", 0, pageSize, pageIndex, newestFirst);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.total, 100);
        QCOMPARE(r.results.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(r.results.at(i).toObject().value("MSG").toString(),
                     QString("rec %1").arg(newestFirst ? firstRec - i : firstRec + i));
    }

    // Pages follow rows added between page turns, before and after the pages read so far, and
    // the oldest rows going: each page equals the same slice of the whole list.
    void pagesFollowChangesBetweenTurns()
    {
        fillHundred();
        // Oldest or newest first; each store change is first met by the order and filters read
        // just before it, whose page starts it may move.
        auto check = [](int level, int pageSize, bool newestFirst) {
            const Reply whole = findAll("OTZRN", level, newestFirst);
            for (int page = 0; page * pageSize < whole.total + pageSize; ++page) {
                const Reply r = find("1970-01-01 00:00:00", "2100-01-01 00:00:00", "OTZRN", level, pageSize, page, newestFirst);
                if (r.rc != 0 || r.total != whole.total)
                    return QString("page %1: rc %2 total %3 of %4").arg(page).arg(r.rc).arg(r.total).arg(whole.total);
                for (int i = 0; i < pageSize; ++i) {
                    const int at = page * pageSize + i;
                    const QJsonValue want = at < whole.results.size() ? whole.results.at(at) : QJsonValue();
                    const QJsonValue got = i < r.results.size() ? r.results.at(i) : QJsonValue();
                    if (want != got)
                        return QString("page %1 row %2 differs").arg(page).arg(i);
                }
            }
            return QString();
        };
        QCOMPARE(check(0, 20, false), QString());
        QCOMPARE(check(3, 7, false), QString());
        QCOMPARE(check(3, 7, true), QString());
        // Earlier than everything read, later than everything, and in the middle.
        QebLogTest::Insert(kBase.addSecs(-5), 3, "QX-Kavrin", "before all");
        QebLogTest::Insert(kBase.addSecs(500), 3, "QX-Kavrin", "after all");
        QebLogTest::Insert(kBase.addSecs(50), 3, "QX-Kavrin", "in the middle");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(check(3, 7, true), QString());
        QCOMPARE(check(0, 20, true), QString());
        QCOMPARE(check(3, 7, false), QString());
        QCOMPARE(check(0, 20, false), QString());
        QCOMPARE(findAll().total, 103);

        // The cap removes the oldest rows.
        QVERIFY(configure("qeblog.db.maxRows=500\n"));
        // The store trims once per 1,000 rows it writes: over 2,000 rows it has trimmed at least
        // once after the first rows were more than 500 behind.
        for (int i = 0; i < 2100; ++i)
            QebLogTest::Insert(kBase.addSecs(1000 + i), 3, "QX-Kavrin", QString("late %1").arg(i));
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(check(0, 20, false), QString());
        QCOMPARE(check(3, 7, false), QString());
        QCOMPARE(check(0, 20, true), QString());
        const Reply rest = findAll();
        QVERIFY2(rest.total < 2203, qPrintable(QString::number(rest.total)));
        QVERIFY(rest.results.first().toObject().value("MSG").toString().startsWith("late "));
    }

    // Every filter of the page has an index: its equalities first, then the time of the order.
    void filtersHaveAnIndex()
    {
        fillHundred();
        QCOMPARE(findAll().rc, 0);
        QStringList indexes;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema");
            db.setDatabaseName(m_dir->filePath("store.db"));
            QVERIFY(db.open());
            QSqlQuery list(db);
            QVERIFY(list.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'log'"));
            while (list.next()) {
                QSqlQuery info(db);
                QVERIFY(info.exec(QString("PRAGMA index_info(%1)").arg(list.value(0).toString())));
                QStringList columns;
                while (info.next())
                    columns << info.value(2).toString();
                indexes << columns.join(',');
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("schema");
        QVERIFY2(indexes.contains("module,ts"), qPrintable(indexes.join(" | ")));
        QVERIFY2(indexes.contains("module,level,ts"), qPrintable(indexes.join(" | ")));
    }

    // A process that logs before it has an application object (or never makes one) ends cleanly,
    // with its lines stored (after the application object is gone, only the files take lines).
    void loggingBeforeTheApplicationObject_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("no application object") << "";
        QTest::newRow("application object later") << "app";
    }

    void loggingBeforeTheApplicationObject()
    {
        QFETCH(QString, mode);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{m_dir->path()};
        if (!mode.isEmpty())
            args << mode;
        probe.start(QCoreApplication::applicationDirPath() + "/qeblog_earlyprobe", args);
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("early.db").toUtf8().constData()), 0);
        const Reply r = findAll("Probe");
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.total, 2);
        QCOMPARE(r.results.last().toObject().value("MSG").toString(),
                 QString(mode.isEmpty() ? "on the way out" : "with the application object"));
    }

    // Threads that queried still ending or blocked at exit, a store that never opens, and one
    // application object after another: the process ends cleanly and keeps what it could store.
    void exitOrders_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("threads that queried") << "threads" << QStringList{"queried from threads"};
        QTest::newRow("threads that queried, application object")
            << "threads-app" << QStringList{"queried from threads"};
        QTest::newRow("store that never opens") << "unopenable" << QStringList{};
        QTest::newRow("second application object")
            << "two-apps" << QStringList{"first application object", "second application object"};
    }

    void exitOrders()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, stored);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QCoreApplication::applicationDirPath() + "/qeblog_exitprobe", {m_dir->path(), mode});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        if (stored.isEmpty())
            return;
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("exit.db").toUtf8().constData()), 0);
        const Reply r = findAll("Probe");
        QCOMPARE(r.rc, 0);
        QStringList msgs;
        for (const QJsonValue& v : r.results)
            msgs << v.toObject().value("MSG").toString();
        QCOMPARE(msgs, stored);
    }

    void queryErrors_data()
    {
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pageIndex");
        QTest::newRow("time text") << QByteArray("2026/01/01 10:00") << QByteArray("OTZRN") << 0 << 20 << 0;
        QTest::newRow("date only") << QByteArray("2026-01-01") << QByteArray("OTZRN") << 0 << 20 << 0;
        QTest::newRow("null module") << QByteArray("2026-01-01 00:00:00") << QByteArray() << 0 << 20 << 0;
        QTest::newRow("level 6") << QByteArray("2026-01-01 00:00:00") << QByteArray("OTZRN") << 6 << 20 << 0;
        QTest::newRow("negative level") << QByteArray("2026-01-01 00:00:00") << QByteArray("OTZRN") << -1 << 20 << 0;
        QTest::newRow("negative page size") << QByteArray("2026-01-01 00:00:00") << QByteArray("OTZRN") << 0 << -1 << 0;
        QTest::newRow("page size 0, page 0") << QByteArray("2026-01-01 00:00:00") << QByteArray("OTZRN") << 0 << 0 << 0;
        QTest::newRow("negative page") << QByteArray("2026-01-01 00:00:00") << QByteArray("OTZRN") << 0 << 20 << -1;
    }

    void queryErrors()
    {
        QFETCH(QByteArray, begin);
        QFETCH(QByteArray, module);
        QFETCH(int, level);
        QFETCH(int, pageSize);
        QFETCH(int, pageIndex);
        const Reply r = find(begin.constData(), "2100-01-01 00:00:00", module.isNull() ? nullptr : module.constData(),
                             level, pageSize, pageIndex);
        QCOMPARE(r.rc, int(QEB_LOG_E_PARAM));
    }

    void unopenableStore()
    {
        // The store's folder is a plain file.
        QFile blocker(m_dir->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("file/store.db").toUtf8().constData()), 0);
        QCOMPARE(findAll().rc, int(QEB_LOG_E_STORE));
        QEB_LOG_Format(5, "QX-Kavrin", "lost in the store, kept in the file");
        QCOMPARE(QEB_LOG_Flush(5000), int(QEB_LOG_E_STORE));
        // Back to a good store: writing resumes.
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("good.db").toUtf8().constData()), 0);
        QEB_LOG_Format(5, "QX-Kavrin", "stored again");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(lastMsg(), QString("stored again"));
    }

    // A store that is no regular file (a named pipe, a device behind a link) is no store and no
    // damaged one: nothing waits on it, nothing is kept aside, it stays as it is, and it is noted
    // for the user.
    void storeThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("a link to /dev/zero") << "zero" << "Not a regular file but a link to /dev/zero";
    }
    void storeThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = m_dir->filePath("store-" + kind + ".db");
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", path));
        SysPort::OwnFile::TakeNotes();
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        QCOMPARE(QEB_LOG_SetDatabaseFile(path.toUtf8().constData()), 0);
        QEB_LOG_Format(5, "QX-Kavrin", "not in a pipe");
        QCOMPARE(QEB_LOG_Flush(5000), int(QEB_LOG_E_STORE));
        QCOMPARE(findAll().rc, int(QEB_LOG_E_STORE));
        QCOMPARE(QEB_LOG_TakeStoreRepairs(nullptr, 0), 0);
        QCOMPARE(QDir(m_dir->path()).entryList({"store-" + kind + ".db*"}, QDir::AllEntries | QDir::System),
                 QStringList{"store-" + kind + ".db"});
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "zero");
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, path);
        QCOMPARE(notes.first().reason, reason);
        // Back to a good store: writing resumes.
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("good.db").toUtf8().constData()), 0);
        QEB_LOG_Format(5, "QX-Kavrin", "stored again");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
    }

    // A store file that is no database (a crash of the disk, a copy cut short) is kept aside under
    // a name that says so and a fresh store is started; the lines after go to the fresh store, one
    // of them saying where the old ones are. Found by the writer or by a query first.
    void damagedStoreIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<bool>("queryFirst");
        QTest::newRow("garbage, writer first") << QByteArray(8192, 'x') << false;
        QTest::newRow("garbage, query first") << QByteArray(8192, 'x') << true;
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("header with damaged pages") << header + QByteArray(4080, '\xEE') << false;
    }
    void damagedStoreIsKeptAside()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, queryFirst);
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        const QString path = m_dir->filePath("damaged.db");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damage);
        }
        QCOMPARE(QEB_LOG_SetDatabaseFile(path.toUtf8().constData()), 0);
        if (queryFirst)
            QCOMPARE(findAll().rc, 0);
        QEB_LOG_Format(3, "QX-Kavrin", "after the damage");
        QCOMPARE(QEB_LOG_Flush(5000), 0);

        const QStringList kept = QDir(m_dir->path()).entryList({"damaged.db.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile copy(m_dir->filePath(kept.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damage);
        char name[512];
        QCOMPARE(QEB_LOG_TakeStoreRepairs(name, int(sizeof name)), 1);
        QCOMPARE(QString::fromUtf8(name), m_dir->filePath(kept.first()));
        QCOMPARE(QEB_LOG_TakeStoreRepairs(name, int(sizeof name)), 0);

        const Reply r = findAll();
        QCOMPARE(r.rc, 0);
        QStringList messages;
        for (const QJsonValue& row : r.results)
            messages << row.toObject().value("MSG").toString();
        QVERIFY2(messages.contains("after the damage"), qPrintable(messages.join(" | ")));
        // Nothing of a file that is no database can be read, nor told how much it held.
        const QString said = QString("The log store %1 was damaged; it is kept as %2 and a new store was started "
                                     "with the 0 entries that could still be read; the rest could not be read.")
                                 .arg(path, m_dir->filePath(kept.first()));
        QVERIFY2(std::any_of(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.endsWith(said); }),
                 qPrintable(messages.join(" | ")));
        // The next session finds a sound store and keeps nothing more aside.
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("store.db").toUtf8().constData()), 0);
        QCOMPARE(QEB_LOG_SetDatabaseFile(path.toUtf8().constData()), 0);
        QEB_LOG_Format(3, "QX-Kavrin", "next session");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(lastMsg(), QString("next session"));
        QCOMPARE(QEB_LOG_TakeStoreRepairs(nullptr, 0), 0);
    }

    // A store whose header is sound but one page of rows is broken (a bad sector, a write torn by a
    // power cut): no page of the Software Logs and no export may pass off a part of the rows as all
    // of them. Found by a query, or by the check of the pages when the store is first opened, the
    // file is kept aside and a fresh store started.
    void brokenPageIsNeverReadAsTheWhole_data()
    {
        QTest::addColumn<bool>("checkedAtOpen");
        QTest::newRow("a query meets the page") << false;
        QTest::newRow("the check at the first open") << true;
    }
    void brokenPageIsNeverReadAsTheWhole()
    {
        QFETCH(bool, checkedAtOpen);
        QEB_LOG_TakeStoreRepairs(nullptr, 0);
        const QString path = m_dir->filePath("paged.db");
        QCOMPARE(QEB_LOG_SetDatabaseFile(path.toUtf8().constData()), 0);
        const QString filler(200, QLatin1Char('.'));
        for (int i = 0; i < 130; ++i)
            QebLogTest::Insert(kBase.addSecs(i), 3, "QX-Kavrin", QString("row %1 %2").arg(i).arg(filler));
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(findAll().results.size(), 130);
        // Every connection to the file is closed: its rows are in the file itself.
        QCOMPARE(QEB_LOG_SetDatabaseFile(m_dir->filePath("store.db").toUtf8().constData()), 0);
        QEB_LOG_Format(3, "QX-Kavrin", "elsewhere");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        QCOMPARE(findAll().rc, 0);
        QVERIFY(!QFile::exists(path + "-wal") || QFileInfo(path + "-wal").size() == 0);

        // The cell pointers of a leaf page of rows in the middle of the file are overwritten.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
        QList<int> rowPages;
        for (int page = 1; page * pageSize < bytes.size(); ++page) {
            if (bytes.at(page * pageSize) == '\x0D')
                rowPages << page;
        }
        QVERIFY2(rowPages.size() >= 3, qPrintable(QString::number(rowPages.size())));
        const qint64 at = qint64(rowPages.at(rowPages.size() / 2)) * pageSize;
        QVERIFY(file.seek(at));
        QCOMPARE(file.write(QByteArray(64, '\xEE')), qint64(64));
        file.close();
        QByteArray damaged;
        {
            QFile again(path);
            QVERIFY(again.open(QIODevice::ReadOnly));
            damaged = again.readAll();
        }

        QString store = path;
        if (checkedAtOpen) {
            // A file this process never opened: its pages are checked before anything is read.
            store = m_dir->filePath("unchecked.db");
            QVERIFY(QFile::rename(path, store));
            QCOMPARE(QEB_LOG_SetDatabaseFile(store.toUtf8().constData()), 0);
            QEB_LOG_Format(3, "QX-Kavrin", "first line of this run");
            QCOMPARE(QEB_LOG_Flush(5000), 0);
        } else {
            QCOMPARE(QEB_LOG_SetDatabaseFile(store.toUtf8().constData()), 0);
            // Page by page, as the Software Logs page reads, then all at once, as an export reads.
            bool refused = false;
            for (int page = 0; page < 7 && !refused; ++page) {
                const Reply r = find("1970-01-01 00:00:00", "2100-01-01 00:00:00", "QX-Kavrin", 0, 20, page);
                refused = r.rc != 0;
                if (!refused)
                    QCOMPARE(r.results.size(), page < 6 ? 20 : 10);
            }
            QVERIFY(refused);
        }

        // SQLite's companion files of the store go aside with it under the same name.
        QStringList kept = QDir(m_dir->path()).entryList({QFileInfo(store).fileName() + ".damaged-*"}, QDir::Files);
        kept = kept.filter(QRegularExpression("\\d$"));
        QCOMPARE(kept.size(), 1);
        QFile copy(m_dir->filePath(kept.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        char name[512];
        long long carried = -1, lost = -1;
        QCOMPARE(QEB_LOG_TakeStoreRepairsCounted(name, int(sizeof name), &carried, &lost), 1);
        QCOMPARE(QString::fromUtf8(name), m_dir->filePath(kept.first()));
        // The rows of the intact pages went into the fresh store; those of the broken page are
        // counted as lost.
        QVERIFY2(carried >= 130 / 2 && lost > 0 && carried + lost == 130, qPrintable(QString("%1 + %2").arg(carried).arg(lost)));
        // The fresh store reads whole, holds the rows that could be read, and says where the old file is.
        QEB_LOG_Format(3, "QX-Kavrin", "after the repair");
        QCOMPARE(QEB_LOG_Flush(5000), 0);
        const Reply r = findAll();
        QCOMPARE(r.rc, 0);
        QStringList messages;
        QList<int> rows;
        for (const QJsonValue& row : r.results) {
            messages << row.toObject().value("MSG").toString();
            if (messages.last().startsWith("row "))
                rows << messages.last().section(' ', 1, 1).toInt();
        }
        QCOMPARE(rows.size(), int(carried));
        // What is missing is one run of rows: the broken page's.
        QCOMPARE(rows.first(), 0);
        QCOMPARE(rows.last(), 129);
        int gaps = 0;
        for (int i = 1; i < rows.size(); ++i)
            gaps += rows.at(i) != rows.at(i - 1) + 1;
        QCOMPARE(gaps, 1);
        QVERIFY2(messages.contains("after the repair"), qPrintable(messages.join(" | ")));
        const QString said = QString("it is kept as %1 and a new store was started with the %2 entries that could "
                                     "still be read; %3 could not be read.")
                                 .arg(m_dir->filePath(kept.first()))
                                 .arg(carried)
                                 .arg(lost);
        QVERIFY2(std::any_of(messages.cbegin(), messages.cend(), [&](const QString& m) { return m.endsWith(said); }),
                 qPrintable(messages.join(" | ")));
    }

    // Pages read at one size never answer for another size: page n of size s holds rows n*s on,
    // a page past the end is empty, whatever pages were read before.
    void pagesOfAnotherSize_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("oldest first") << false;
        QTest::newRow("newest first") << true;
    }
    void pagesOfAnotherSize()
    {
        QFETCH(bool, newestFirst);
        fillHundred();
        const char* from = "1970-01-01 00:00:00";
        const char* to = "2100-01-01 00:00:00";
        const auto msg = [&](int row) { return QString("rec %1").arg(newestFirst ? 99 - row : row); };
        for (int size : {20, 50, 30, 20, 7}) {
            for (int page = 0; page * size <= 100; ++page) {
                const Reply r = find(from, to, "OTZRN", 0, size, page, newestFirst);
                QCOMPARE(r.rc, 0);
                QCOMPARE(r.total, 100);
                const int rows = qBound(0, 100 - page * size, size);
                QCOMPARE(r.results.size(), rows);
                if (rows > 0) {
                    QCOMPARE(r.results.first().toObject().value("MSG").toString(), msg(page * size));
                    QCOMPARE(r.results.last().toObject().value("MSG").toString(), msg(page * size + rows - 1));
                }
            }
        }
    }

    // The pages of one search are the rows stored up to its mark: lines logged while paging (the
    // page turns log their own) come with the next mark, in the pages and in the whole answer.
    void rowsUpToAMark()
    {
        const long long empty = QEB_LOG_StoreMark();
        QCOMPARE(empty, 0LL);
        fillHundred();
        const long long mark = QEB_LOG_StoreMark();
        QVERIFY(mark > empty);
        const auto upTo = [](long long at, int pageSize, int page) {
            QEB_LOG_QUERY q{"1970-01-01 00:00:00", "2100-01-01 00:00:00", "OTZRN", 0, pageSize, page};
            QEB_LOG_RESULT r{0, 0, nullptr};
            Reply out;
            out.rc = QEB_LOG_DataBaseFindNewestFirstUpTo(&q, &r, at);
            if (out.rc == 0 && r.szJson) {
                out.total = r.nTotalCount;
                out.results = QJsonDocument::fromJson(QByteArray(r.szJson)).object().value("Results").toArray();
            }
            return out;
        };
        QStringList seen;
        for (int page = 0; page < 5; ++page) {
            // Newer lines at the top of the log, newest first.
            for (int i = 0; i < 7; ++i)
                QEB_LOG_Format(1, "QX-Kavrin", "<%d>\t<%s>,turning to page %d", __LINE__, "Test::page", page);
            const Reply r = upTo(mark, 20, page);
            QCOMPARE(r.rc, 0);
            QCOMPARE(r.total, 100);
            QCOMPARE(r.results.size(), 20);
            for (const QJsonValue& row : r.results)
                seen << row.toObject().value("MSG").toString();
        }
        QCOMPARE(seen.size(), 100);
        QCOMPARE(seen.first(), QString("rec 99"));
        QCOMPARE(seen.last(), QString("rec 0"));
        QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 100);
        QCOMPARE(upTo(mark, 0, -1).results.size(), 100);
        QCOMPARE(upTo(empty, 0, -1).total, 0);
        // The next mark takes them in; no mark, every row.
        QCOMPARE(upTo(QEB_LOG_StoreMark(), 20, 0).total, 135);
        QCOMPARE(upTo(-1, 0, -1).results.size(), 135);
    }

    void twoThreadsQueryAtOnce()
    {
        fillHundred();
        // Each thread reads its own pages; its reply must stay its own until its next call.
        auto worker = [](int pageSize) {
            for (int round = 0; round < 40; ++round) {
                const int page = round % (100 / pageSize);
                QEB_LOG_QUERY q{"1970-01-01 00:00:00", "2100-01-01 00:00:00", "OTZRN", 0, pageSize, page};
                QEB_LOG_RESULT r{0, 0, nullptr};
                if (QEB_LOG_DataBaseFind(&q, &r) != 0 || r.nTotalCount != 100)
                    return false;
                const QByteArray before(r.szJson);
                QThread::yieldCurrentThread();
                const QJsonArray a = QJsonDocument::fromJson(QByteArray(r.szJson)).object().value("Results").toArray();
                if (QByteArray(r.szJson) != before || a.size() != pageSize
                    || a.first().toObject().value("MSG").toString() != QString("rec %1").arg(page * pageSize))
                    return false;
            }
            return true;
        };
        // Plain threads: the thread checker follows their hand-over, not the pool's.
        bool a = false, b = false;
        std::thread ta([&] { a = worker(10); });
        std::thread tb([&] { b = worker(25); });
        ta.join();
        tb.join();
        QVERIFY(a);
        QVERIFY(b);
    }

    void nothingLostUnderConcurrentWriters()
    {
        const int threads = 4, lines = 1000;
        std::vector<std::thread> all;
        for (int t = 0; t < threads; ++t) {
            all.emplace_back([t] {
                for (int n = 0; n < lines; ++n)
                    QEB_LOG_Format(n % 5 + 1, "QX-Kavrin", "<%d>\t<%s>,t%d n%d", __LINE__, "Writer::run", t, n);
            });
        }
        for (std::thread& t : all)
            t.join();
        QCOMPARE(QEB_LOG_Flush(10000), 0);
        const Reply r = findAll();
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.total, threads * lines);
        QSet<QString> seen;
        for (const QJsonValue& v : r.results)
            seen.insert(v.toObject().value("MSG").toString().section(',', 1));
        QCOMPARE(seen.size(), threads * lines);
        QVERIFY(seen.contains("t3 n999"));
    }

    void oldestRowsGoBeyondTheCap()
    {
        QVERIFY(configure("# store only\nqeblog.db.level=1\nqeblog.db.maxRows=100\n"));
        for (int i = 0; i < 3000; ++i)
            QebLogTest::Insert(kBase.addSecs(i), 3, "QX-Kavrin", QString("rec %1").arg(i));
        QCOMPARE(QEB_LOG_Flush(10000), 0);
        const Reply r = findAll();
        QVERIFY2(r.total < 3000, qPrintable(QString::number(r.total)));
        QVERIFY(r.total >= 100);
        QCOMPARE(r.results.last().toObject().value("MSG").toString(), QString("rec 2999"));
        QVERIFY(r.results.first().toObject().value("MSG").toString() != QString("rec 0"));
    }

    void fullQueueDropsTheOldestAndSaysSo()
    {
        const int extra = 7;
        QebLogTest::SetWriterPaused(true);
        for (int i = 0; i < 20000 + extra; ++i)
            QebLogTest::Insert(kBase.addMSecs(i), 3, "QX-Kavrin", QString("rec %1").arg(i));
        QCOMPARE(QEB_LOG_Flush(50), int(QEB_LOG_E_TIMEOUT));
        QebLogTest::SetWriterPaused(false);
        QCOMPARE(QEB_LOG_Flush(10000), 0);

        const Reply r = findAll("OTZRN", 3);
        QCOMPARE(r.total, 20000);
        QCOMPARE(r.results.first().toObject().value("MSG").toString(), QString("rec %1").arg(extra));
        QCOMPARE(r.results.last().toObject().value("MSG").toString(), QString("rec %1").arg(20000 + extra - 1));
        const Reply alarm = findAll("OTZRN", 4);
        QCOMPARE(alarm.total, 1);
        QCOMPARE(alarm.results.first().toObject().value("MSG").toString(), QString("%1 log records dropped").arg(extra));
    }

    void configuredTemplateWritesTheLogFile()
    {
        // Not configured yet in this process: nothing but the store.
        const QString logFile = m_dir->filePath("Log/QX-Kavrin.log");
        QFile tmpl(QCoreApplication::applicationDirPath() + "/plugins/log4cxx.properties.backup");
        QVERIFY2(tmpl.open(QIODevice::ReadOnly), "template copied beside the program");
        QString text = QString::fromUtf8(tmpl.readAll());
        QVERIFY(text.contains("$CurrentUserDataPath"));
        text.replace("$CurrentUserDataPath", m_dir->filePath("Log"));
        text.replace("qeblog.db.level=1", "qeblog.db.level=3");
        // A configuration text beyond ASCII reaches log4cxx as written.
        text.replace("ConversionPattern=", QString::fromUtf8("ConversionPattern=\xe6\x97\xa5\xe5\xbf\x97 "));
        QVERIFY(QDir().mkpath(m_dir->filePath("Log")));
        QFile cfg(m_dir->filePath("Log/log4cxx.properties"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(text.toUtf8());
        cfg.close();

        QCOMPARE(QEB_LOG_SetConfigureFile(cfg.fileName().toUtf8().constData()), 0);
        const QString line = QString::fromUtf8("héllo 相机 %1").arg(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(QEB_LOG_Format(3, "QX-Kavrin", "<%d>\t<%s>,%s", 42, "Test::Run", line.toUtf8().constData()), 0);
        QCOMPARE(QEB_LOG_Format(2, "QX-Kavrin", "below the store level"), 0);
        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(log.readAll());
        QVERIFY2(written.contains("[INFO ]") && written.contains("QX-Kavrin - <42>\t<Test::Run>," + line),
                 qPrintable(written));
        QVERIFY(written.contains("[DEBUG] [")); // the file takes DEBUG and up
        QVERIFY2(written.startsWith(QString::fromUtf8("\xe6\x97\xa5\xe5\xbf\x97 ")), qPrintable(written.left(40)));
        QCOMPARE(lastMsg(), "<42>\t<Test::Run>," + line); // level 2 not stored under qeblog.db.level=3

        // Configure again with the store taking every level.
        text.replace("qeblog.db.level=3", "qeblog.db.level=1");
        QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(text.toUtf8());
        cfg.close();
        QCOMPARE(QEB_LOG_SetConfigureFile(cfg.fileName().toUtf8().constData()), 0);
        QEB_LOG_Format(1, "QX-Kavrin", "track stored");
        QCOMPARE(lastMsg(), QString("track stored"));

        QCOMPARE(QEB_LOG_SetConfigureFile(m_dir->filePath("missing.properties").toUtf8().constData()),
                 int(QEB_LOG_E_CONFIG));
    }
};

QTEST_GUILESS_MAIN(tst_QebLog)
#include "tst_QebLog.moc"
