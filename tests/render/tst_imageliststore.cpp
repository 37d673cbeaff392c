// The item store of the test-image strip: rows, keys and the window the update worker fills.

#include <QtTest>

#include "QImageListViewData.h"
#include "QImageListViewItem.h"

namespace {

QStringList Names(const QImageListViewData& store)
{
    QStringList names;
    for (int i = 0; i < store.Count(); ++i)
        names.append(store.ItemAt(i)->name);
    return names;
}

// Items made as the update worker makes them: new keys, then one window update.
void Load(QImageListViewData* store, const QStringList& names)
{
    for (const QString& n : names)
        store->NewItem()->name = n;
    store->UpdateWindow(true);
    store->Sync();
}

} // namespace

class tst_ImageListStore : public QObject
{
    Q_OBJECT

private slots:
    void windowTakesNewItemsOnce()
    {
        QImageListViewData store;
        Load(&store, {"a", "b", "c"});
        QCOMPARE(Names(store), (QStringList{"a", "b", "c"}));
        QVERIFY(!store.UpdateWindow(true));
        store.NewItem()->name = "d";
        QVERIFY(store.UpdateWindow(true));
        store.Sync();
        QCOMPARE(Names(store), (QStringList{"a", "b", "c", "d"}));
    }

    void removeTakesTheShownRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QStringList{"b", "c", "d"};
        QTest::newRow("moved one") << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("outside") << 4 << QStringList{"a", "b", "c", "d"};
        QTest::newRow("negative") << -1 << QStringList{"a", "b", "c", "d"};
    }
    void removeTakesTheShownRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        QImageListViewData store;
        Load(&store, {"d", "a", "b", "c"});
        // "d" moves to the end: rows and key order differ from here on
        store.MoveItem(0, 3, store.ItemAt(0));
        QImageListViewItem* added = store.NewItem();
        added->name = "e";
        store.AppendItem(added);
        store.Sync();
        store.RemoveAt(4);
        QCOMPARE(Names(store), (QStringList{"a", "b", "c", "d"}));
        store.RemoveAt(row);
        QCOMPARE(Names(store), left);
        // what is left is still listed and owned: a reload window and a clear find every item
        store.Clear();
        QCOMPARE(store.Count(), 0);
    }

    void moveKeepsEveryItem()
    {
        QImageListViewData store;
        Load(&store, {"a", "b", "c", "d", "e"});
        store.MoveItem(2, 3, store.ItemAt(2));
        QCOMPARE(Names(store), (QStringList{"a", "b", "d", "c", "e"}));
        store.MoveItem(4, 0, store.ItemAt(4));
        QCOMPARE(Names(store), (QStringList{"e", "a", "b", "d", "c"}));
        // a stale item or row changes nothing
        store.MoveItem(1, 0, store.ItemAt(2));
        store.MoveItem(9, 0, store.ItemAt(0));
        QCOMPARE(Names(store), (QStringList{"e", "a", "b", "d", "c"}));
    }

    void oldestDropBeyondTheLimit()
    {
        QImageListViewData store;
        const int n = QImageListViewData::kMaxItems + 2;
        for (int i = 0; i < n; ++i)
            store.NewItem()->name = QString::number(i);
        store.UpdateWindow(true);
        store.TrimOldest();
        store.Sync();
        QCOMPARE(store.Count(), int(QImageListViewData::kMaxItems));
        QCOMPARE(store.ItemAt(0)->name, QStringLiteral("2"));
        QCOMPARE(store.ItemAt(store.Count() - 1)->name, QString::number(n - 1));
    }
};

QTEST_MAIN(tst_ImageListStore)
#include "tst_imageliststore.moc"
