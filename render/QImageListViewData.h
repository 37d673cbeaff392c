#pragma once

#include <QList>
#include <QMap>

#include <mutex>

class QImageListViewItem;

// Item store of the test-image strip, shared by the list view (GUI thread) and its update worker.
// The worker creates items and appends them to the source list; the GUI thread reads only the
// shown list, which changes by Sync or Clear. The map owns the items.
class QImageListViewData
{
public:
    enum { kMaxItems = 100000 };

    QImageListViewData() = default;
    ~QImageListViewData();
    QImageListViewData(const QImageListViewData&) = delete;
    QImageListViewData& operator=(const QImageListViewData&) = delete;

    // A new item with the next id, in the map but in no list yet (any thread).
    QImageListViewItem* NewItem();
    void AppendItem(QImageListViewItem* item);
    // Takes the map's new keys into the window; with append they join the source list.
    bool UpdateWindow(bool append);
    // Drops the oldest items beyond kMaxItems (deleted at the next Sync or Clear: the GUI may
    // still be painting them).
    void TrimOldest();

    // GUI thread only.
    // Copies of the items other shows, appended in their order and shown (other's worker may
    // still run: it never writes an item that is shown).
    void CopyShownFrom(const QImageListViewData& other);
    void Sync();
    void RemoveAt(int row);
    void MoveItem(int from, int to, QImageListViewItem* item);
    void Clear();
    QImageListViewItem* ItemAt(int row) const;
    int RowOf(const QImageListViewItem* item) const;
    int Count() const { return m_shown.size(); }
    int SourceCount() const;

private:
    void AppendLocked(QImageListViewItem* item);
    void DeleteRetired();

    mutable std::mutex m_mutex; // map, source list, window and retired items
    qint64 m_firstKey = 0;
    qint64 m_count = 0;
    QList<QImageListViewItem*> m_shown;
    QList<QImageListViewItem*> m_source;
    QMap<qint64, QImageListViewItem*> m_items;
    QList<QImageListViewItem*> m_retired;
};
