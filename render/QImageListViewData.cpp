/*
 * Keeps the strip's items in three stages: an id-keyed map that owns every item, a source list
 * that the worker appends to under the mutex, and a shown list that the GUI thread reads without
 * locking. Sync copies the source list into the shown list and then frees items retired by
 * TrimOldest or MoveItem, so an item leaves the shown list before it is deleted. UpdateWindow
 * tracks the current run of map keys and can append the keys past the previous window to the
 * source list. Clear and the destructor delete every item still in the map or the retired list.
 */
#include "QImageListViewData.h"

#include <QSet>

#include <atomic>

#include "QImageListViewItem.h"

namespace {
// Starts at -1 so the first pre-incremented id is 0; being shared by every store, ids never repeat
// across stores.
std::atomic<qint64> g_nextId{-1};
}

QImageListViewData::~QImageListViewData()
{
    Clear();
}

QImageListViewItem* QImageListViewData::NewItem()
{
    auto* item = new QImageListViewItem;
    // The atomic increment alone keeps ids distinct, so it can run before the lock; ids rise, so
    // map order is creation order.
    item->id = ++g_nextId;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.insert(item->id, item);
    return item;
}

// Caller must hold m_mutex. The front item dropped by the cap stays in the map and is not deleted
// here.
void QImageListViewData::AppendLocked(QImageListViewItem* item)
{
    m_source.append(item);
    if (m_source.size() > kMaxItems)
        m_source.removeFirst();
}

void QImageListViewData::AppendItem(QImageListViewItem* item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AppendLocked(item);
}

bool QImageListViewData::UpdateWindow(bool append)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_items.isEmpty())
        return false;
    const qint64 largest = m_items.lastKey();
    // With keys 0..100004 (100005 items), first is 100004 - 99999 = 5 and count 100000; with keys
    // 7, 8 and 9, first is 7 and count 3.
    const qint64 first = m_items.size() > kMaxItems ? largest - (kMaxItems - 1) : m_items.firstKey();
    const qint64 count = largest - first + 1;
    // Appending starts at qMax(first, oldEnd) so keys already taken in are not appended twice: old
    // window 0..9 and new keys up to 14 append 10..14.
    const qint64 oldEnd = m_firstKey + m_count;
    const bool changed = first != m_firstKey || count != m_count;
    m_firstKey = first;
    m_count = count;
    if (changed && append)
        for (auto it = m_items.lowerBound(qMax(first, oldEnd)); it != m_items.end(); ++it)
            AppendLocked(it.value());
    return changed;
}

void QImageListViewData::TrimOldest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Items leave the map and source list but stay in the shown list until the next Sync, which is
    // why they are only retired here.
    while (m_items.size() > kMaxItems) {
        QImageListViewItem* item = m_items.take(m_items.firstKey());
        m_source.removeOne(item);
        m_retired.append(item);
    }
}

void QImageListViewData::DeleteRetired()
{
    // Runs with m_mutex already held by Sync or Clear.
    qDeleteAll(m_retired);
    m_retired.clear();
}

void QImageListViewData::CopyShownFrom(const QImageListViewData& other)
{
    // Each copy gets a fresh id; the pixmap cache, closeHover and dropMarker are not copied.
    for (const QImageListViewItem* shown : other.m_shown) {
        QImageListViewItem* item = NewItem();
        item->indexText = shown->indexText;
        item->name = shown->name;
        item->dateText = shown->dateText;
        item->typeText = shown->typeText;
        item->state = shown->state;
        item->thumbnail = shown->thumbnail;
        AppendItem(item);
    }
    Sync();
}

void QImageListViewData::Sync()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // After this copy retired items are in neither list, so deleting them leaves no shown row
    // pointing at freed memory.
    m_shown = m_source;
    DeleteRetired();
}

void QImageListViewData::RemoveAt(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    // The shown row's own item goes, found by pointer: the map's order can differ from the rows.
    QImageListViewItem* item = m_shown.takeAt(row);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The window shrinks by one but never below 0; m_firstKey is left as it is.
    m_count = qMax<qint64>(0, m_count - 1);
    m_source.removeOne(item);
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it.value() == item) {
            m_items.erase(it);
            break;
        }
    }
    // By now the item is out of the shown list, the source list and the map.
    delete item;
}

void QImageListViewData::MoveItem(int from, int to, QImageListViewItem* item)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (item == nullptr || from < 0 || from >= m_source.size() || m_source.at(from) != item)
            return;
        m_source.removeAt(from);
        // The bound is taken after the removal: with 5 items, from 1 and to 9, the list has 4 left
        // and the item lands at index 4, the end.
        m_source.insert(qBound(0, to, m_source.size()), item);
        // Map items no longer in the source list, such as ones dropped by the kMaxItems cap, are
        // retired rather than deleted while they may still be shown.
        const QSet<QImageListViewItem*> kept(m_source.begin(), m_source.end());
        for (QImageListViewItem* other : qAsConst(m_items))
            if (!kept.contains(other))
                m_retired.append(other);
        m_items.clear();
        // Rekeys the map 0..n-1 in row order, so the window becomes 0..n-1.
        for (int i = 0; i < m_source.size(); ++i)
            m_items.insert(i, m_source.at(i));
        m_firstKey = 0;
        m_count = m_source.size();
    }
    // Called after the inner scope ends because Sync locks the same non-recursive mutex.
    Sync();
}

void QImageListViewData::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firstKey = 0;
    m_count = 0;
    m_shown.clear();
    m_source.clear();
    qDeleteAll(m_items);
    m_items.clear();
    DeleteRetired();
}

QImageListViewItem* QImageListViewData::ItemAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row) : nullptr;
}

int QImageListViewData::RowOf(const QImageListViewItem* item) const
{
    // indexOf needs a non-const pointer; the result is -1 for an item that is not shown.
    return m_shown.indexOf(const_cast<QImageListViewItem*>(item));
}

int QImageListViewData::SourceCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source.size();
}
