// The record store behind an image list: the window of the newest records, trimming, lookups.

#include <QtTest/QtTest>

#include "ImgRecordStore.h"

// Each test builds its own store, so no state carries over between cases; id lists are compared
// whole, so a failure prints the full sequence.
class TestImgRecordStore : public QObject
{
    Q_OBJECT

    static QList<int> Ids(const QList<IMAGE_RECORD*>& list)
    {
        QList<int> ids;
        // A null record becomes -1, so a null in the list fails the comparison instead of being
        // dereferenced.
        for (const IMAGE_RECORD* r : list)
            ids << (r ? r->nId : -1);
        return ids;
    }
    static QList<int> Range(int from, int to)
    {
        QList<int> ids;
        // Both ends are inclusive: Range(0, 2) gives 0, 1, 2.
        for (int i = from; i <= to; ++i)
            ids << i;
        return ids;
    }

private slots:
    void emptyStoreKeepsNoWindow()
    {
        ImgRecordStore store;
        // With no records, UpdateWindow reports false and nothing is filled.
        QVERIFY(!store.UpdateWindow(true));
        QCOMPARE(store.WindowCount(), 0);
        QVERIFY(store.FillList().isEmpty());
    }

    void windowOverTheNewestRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::newRow("a page") << 20 << 20 << 0;
        QTest::newRow("exactly the window") << 1000 << 1000 << 0;
        // Of 1500 records the window keeps the newest 1000, ids 500 to 1499, so first is records
        // minus 1000.
        QTest::newRow("more than the window") << 1500 << 1000 << 500;
    }
    void windowOverTheNewestRecords()
    {
        QFETCH(int, records);
        QFETCH(int, count);
        QFETCH(int, first);
        ImgRecordStore store;
        for (int i = 0; i < records; ++i)
            store.CreateRecord();
        QVERIFY(store.UpdateWindow(true));
        QCOMPARE(store.WindowCount(), count);
        QCOMPARE(Ids(store.FillList()), Range(first, records - 1));
        QVERIFY(!store.UpdateWindow(true)); // nothing new, nothing appended
        QCOMPARE(store.FillList().size(), count);
    }

    void laterRecordsExtendTheWindow()
    {
        ImgRecordStore store;
        for (int i = 0; i < 990; ++i)
            store.CreateRecord();
        store.UpdateWindow(true);
        for (int i = 0; i < 20; ++i)
            store.CreateRecord();
        QVERIFY(store.UpdateWindow(true));
        // 990 records plus 20 more make 1010; the window keeps the newest 1000, ids 10 to 1009.
        QCOMPARE(Ids(store.FillList()), Range(10, 1009));
    }

    // Each store counts on its own and starts again after a clear, so a page never shows gaps.
    void numbersArePerStoreAndRestartAfterClear()
    {
        ImgRecordStore a, b;
        a.CreateRecord();
        b.CreateRecord();
        // a already holds id 0, so its second record gets 1 whatever b has created.
        QCOMPARE(a.CreateRecord()->nId, 1);
        a.Clear();
        QCOMPARE(a.RecordCount(), 0);
        for (int i = 0; i < 3; ++i)
            a.CreateRecord();
        a.UpdateWindow(true);
        // Rows are read only after Publish; the three filled records show as rows 0 to 2.
        a.Publish();
        QCOMPARE(Ids(a.FillList()), Range(0, 2));
        QCOMPARE(a.RowCount(), 3);
        QCOMPARE(a.RecordAt(2)->nId, 2);
    }

    void trimKeepsTheNewest_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("left");
        QTest::newRow("at the limit") << 10000 << 10000;
        // At 10000 records nothing is trimmed; one more drops the count to 5000, keeping ids 5001
        // to 10000.
        QTest::newRow("one above") << 10001 << 5000;
    }
    void trimKeepsTheNewest()
    {
        QFETCH(int, records);
        QFETCH(int, left);
        ImgRecordStore store;
        for (int i = 0; i < records; ++i)
            store.CreateRecord();
        store.UpdateWindow(true);
        store.TrimRecords();
        QCOMPARE(store.RecordCount(), left);
        QVERIFY(store.RecordById(records - 1));
        // The id just below the kept range must be gone; at the limit that id is -1, which never
        // existed.
        QCOMPARE(store.RecordById(records - left - 1), nullptr);
        // Every record still in the window must still be found by its id after the trim.
        for (const IMAGE_RECORD* r : store.FillList())
            QCOMPARE(store.RecordById(r->nId), r);
    }

    void lookupsOutsideTheRows()
    {
        ImgRecordStore store;
        IMAGE_RECORD* shown = store.CreateRecord();
        IMAGE_RECORD* hidden = store.CreateRecord();
        store.UpdateWindow(true);
        store.Publish();
        QCOMPARE(store.RecordAt(-1), nullptr);
        QCOMPARE(store.RecordAt(store.RowCount()), nullptr);
        QCOMPARE(store.RowOf(shown), 0);
        // Despite its name, hidden is in the window too and takes row 1.
        QCOMPARE(store.RowOf(hidden), 1);
        ImgRecordStore other;
        // A record from another store gives -1, even though its id 0 matches a row here.
        QCOMPARE(store.RowOf(other.CreateRecord()), -1);
    }
};

QTEST_GUILESS_MAIN(TestImgRecordStore)
#include "tst_ImgRecordStore.moc"
