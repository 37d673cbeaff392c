/*
 * Tests LogRecordStore without any thread or view. CreateRecord gives records consecutive ids that
 * belong to each store and start at 0. UpdateWindow(true) moves a window over the newest 1000
 * records and returns whether anything new came in. FillList yields the window's records in id
 * order. RowCount and RecordAt see nothing until Publish copies the window into rows, in the order
 * set by SetAscending, which survives Clear. TrimRecords drops old records beyond a limit but
 * keeps the window.
 */
#include <QtTest/QtTest>

#include "LogRecordStore.h"

namespace {
// A null record becomes -1, so a hole in the list shows up in the comparison.
QList<int> Ids(const QList<LOG_RECORD*>& list)
{
    QList<int> ids;
    for (const LOG_RECORD* r : list)
        ids << (r ? r->nId : -1);
    return ids;
}

QList<int> Range(int first, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

void Create(LogRecordStore* store, int n)
{
    for (int i = 0; i < n; ++i)
        store->CreateRecord();
}
} // namespace

// The window of the newest 1000 records, its incremental filling, trimming and the display order.
class TestLogRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreKeepsWindow()
    {
        LogRecordStore store;
        // False: there was nothing new, and the window stays at 0 records.
        QVERIFY(!store.UpdateWindow(true));
        QCOMPARE(store.WindowFirst(), 0);
        QCOMPARE(store.WindowCount(), 0);
        QVERIFY(store.FillList().isEmpty());
    }

    void windowGrowsIncrementally()
    {
        LogRecordStore store;
        Create(&store, 5);
        QVERIFY(store.UpdateWindow(true));
        QCOMPARE(store.WindowFirst(), 0);
        QCOMPARE(store.WindowCount(), 5);
        QCOMPARE(Ids(store.FillList()), Range(0, 5));
        // A second update without new records reports no change and leaves the list at 5.
        QVERIFY(!store.UpdateWindow(true));
        QCOMPARE(store.FillList().size(), 5);

        Create(&store, 3);
        QVERIFY(store.UpdateWindow(true));
        QCOMPARE(Ids(store.FillList()), Range(0, 8));
    }

    void windowKeepsNewestThousand()
    {
        LogRecordStore store;
        Create(&store, 1500);
        QVERIFY(store.UpdateWindow(true));
        // 1500 records leave the window on the newest 1000, ids 500 to 1499.
        QCOMPARE(store.WindowFirst(), 500);
        QCOMPARE(store.WindowCount(), 1000);
        QCOMPARE(Ids(store.FillList()), Range(500, 1000));

        // Growing past the window slides it; only the new numbers are appended.
        Create(&store, 10);
        QVERIFY(store.UpdateWindow(true));
        // Ten more slide the window to ids 510 to 1509.
        QCOMPARE(Ids(store.FillList()), Range(510, 1000));
    }

    void clearRestartsNumbering()
    {
        LogRecordStore store;
        Create(&store, 7);
        store.UpdateWindow(true);
        store.Publish();
        store.Clear();
        QCOMPARE(store.RowCount(), 0);
        QCOMPARE(store.RecordCount(), 0);
        QCOMPARE(store.WindowCount(), 0);
        // Numbers are the store's own: another store filling meanwhile leaves no gaps here.
        LogRecordStore other;
        Create(&other, 3);
        // Numbering restarts at 0 after Clear, even though another store created records in
        // between.
        QCOMPARE(store.CreateRecord()->nId, 0);
        store.UpdateWindow(true);
        QCOMPARE(Ids(store.FillList()), QList<int>{0});
    }

    void trim_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("kept");
        // 110000 records are left alone. One more trims the store to 105000, the newest ones.
        QTest::newRow("110000 stay") << 110000 << 110000;
        QTest::newRow("110001 down to 105000") << 110001 << 105000;
    }
    void trim()
    {
        QFETCH(int, records);
        QFETCH(int, kept);
        LogRecordStore store;
        Create(&store, records);
        store.UpdateWindow(true);
        store.TrimRecords();
        QCOMPARE(store.RecordCount(), kept);
        // The window's records survive; the published rows stay valid.
        store.Publish();
        QCOMPARE(store.RowCount(), 1000);
        // With 110001 records the window starts at id 109001 and ends at 110000, and trimming
        // keeps all of them.
        QCOMPARE(store.RecordAt(0)->nId, records - 1000);
        QCOMPARE(store.RecordAt(999)->nId, records - 1);
    }

    void publishAndSort()
    {
        LogRecordStore store;
        Create(&store, 4);
        store.UpdateWindow(true);
        store.SetAscending(false);
        // Setting the order publishes nothing; rows appear only after Publish.
        QCOMPARE(store.RowCount(), 0);
        store.Publish();
        QCOMPARE(store.RecordAt(0)->nId, 3);
        QCOMPARE(store.RecordAt(3)->nId, 0);
        store.SetAscending(true);
        QCOMPARE(store.RecordAt(0)->nId, 0);
        LOG_RECORD* second = store.RecordAt(1);
        QCOMPARE(store.RowOf(second), 1);
        QCOMPARE(store.RowOf(nullptr), -1);
        // Rows outside 0 to RowCount-1 yield null rather than a record.
        QVERIFY(!store.RecordAt(-1));
        QVERIFY(!store.RecordAt(store.RowCount()));
        // The order survives a clear and applies to the next publish.
        store.SetAscending(false);
        store.Clear();
        Create(&store, 2);
        store.UpdateWindow(true);
        store.Publish();
        QCOMPARE(store.RecordAt(0)->nId, 1);
    }
};

// No widgets here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLogRecordStore)
#include "tst_LogRecordStore.moc"
