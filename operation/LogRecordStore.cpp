/*
 * Owns the LOG_RECORD objects of one table in a QMap keyed by consecutive ids from CreateRecord.
 * The worker side creates records, calls UpdateWindow to append the ids newly inside the newest
 * kWindowSize to the fill list, and calls TrimRecords to delete the oldest. The GUI side calls
 * Publish, which copies the fill list into the display list and sorts it; RowOf and RecordAt read
 * that display list. Clear deletes every record and restarts ids at 0.
 */
#include "LogRecordStore.h"

#include <QHash>

#include <algorithm>

LogRecordStore::~LogRecordStore()
{
    Clear();
}

LOG_RECORD* LogRecordStore::CreateRecord()
{
    auto* record = new LOG_RECORD;
    // Ids rise by one per record, and TrimRecords only removes from the lowest end, so the keys
    // stay contiguous and the window can be computed from key arithmetic.
    record->nId = m_nextId++;
    m_recordMap.insert(record->nId, record);
    return record;
}

bool LogRecordStore::UpdateWindow(bool bFill)
{
    const int n = m_recordMap.size();
    if (n == 0)
        return false;
    const int last = m_recordMap.lastKey();
    // With 2500 records (ids 0..2499), last is 2499, first 1500 and count 1000; with 300 records
    // (ids 0..299), first is 0 and count 300.
    const int first = n > kWindowSize ? last - (kWindowSize - 1) : m_recordMap.firstKey();
    const int count = last - first + 1;
    const int oldEnd = m_nWindowFirst + m_nWindowCount;
    const bool changed = first != m_nWindowFirst || count != m_nWindowCount;
    m_nWindowFirst = first;
    m_nWindowCount = count;
    if (changed && bFill) {
        // Only ids past the old window's end are appended: a window of 0..299 (oldEnd 300) growing
        // to 0..799 appends ids 300..799 and never appends one twice.
        for (int id = std::max(first, oldEnd); id < first + count; ++id) {
            // A missing id yields a null entry, which SortDisplay places as oldest.
            m_fillList.append(m_recordMap.value(id, nullptr));
            // Capped at kWindowSize entries by dropping the earliest appended.
            if (m_fillList.size() > kWindowSize)
                m_fillList.removeFirst();
        }
    }
    return changed;
}

void LogRecordStore::TrimRecords()
{
    // Nothing is trimmed until the count exceeds 110000. At 110001, for example, 5001 of the
    // lowest ids, which are the oldest records, are deleted, leaving 105000.
    if (m_recordMap.size() <= kTrimAbove)
        return;
    auto it = m_recordMap.begin();
    for (int drop = m_recordMap.size() - kTrimTo; drop > 0; --drop) {
        delete it.value();
        it = m_recordMap.erase(it);
    }
}

void LogRecordStore::Clear()
{
    m_nWindowFirst = 0;
    m_nWindowCount = 0;
    // The lists are emptied before the records are deleted so that neither keeps a pointer to a
    // freed record.
    m_displayList.clear();
    m_fillList.clear();
    qDeleteAll(m_recordMap);
    m_recordMap.clear();
    m_nextId = 0;
}

void LogRecordStore::Publish()
{
    // Assignment shares the fill list's data; the sort's writes detach the display list, so the
    // fill list keeps its append order.
    if (!m_displayList.isSharedWith(m_fillList))
        m_displayList = m_fillList;
    SortDisplay();
}

void LogRecordStore::SetAscending(bool bAscending)
{
    if (bAscending == m_bAscending)
        return;
    m_bAscending = bAscending;
    SortDisplay();
}

void LogRecordStore::SortDisplay()
{
    // By time, the camera's or the client's entry number within one second, then the store's number:
    // both number their entries by age, so within one second the number tells which came first.
    // Null entries (numbers without a record) sort as the oldest.
    struct Key
    {
        QString time;
        qlonglong number = -1;
        int id = -1;
    };
    // Each record's key is built once here rather than in every comparison; a record listed twice
    // is keyed once.
    QHash<const LOG_RECORD*, Key> keys;
    keys.reserve(m_displayList.size());
    for (const LOG_RECORD* r : qAsConst(m_displayList)) {
        if (r == nullptr || keys.contains(r))
            continue;
        bool ok = false;
        // A non-numeric index becomes -1, so it sorts before numbered entries of the same second.
        const qlonglong number = r->strIndex.toLongLong(&ok);
        keys.insert(r, Key{r->strTime, ok ? number : -1, r->nId});
    }
    const auto older = [&keys](const LOG_RECORD* a, const LOG_RECORD* b) {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        // Times are compared as text, which matches time order only for a fixed-width, year-first
        // format.
        if (ka.time != kb.time)
            return ka.time < kb.time;
        if (ka.number != kb.number)
            return ka.number < kb.number;
        return ka.id < kb.id;
    };
    // Descending swaps the comparison instead of reversing the result: of two entries in the same
    // second numbered 5 and 6, ascending shows 5 first and descending shows 6 first.
    if (m_bAscending)
        std::stable_sort(m_displayList.begin(), m_displayList.end(), older);
    else
        std::stable_sort(m_displayList.begin(), m_displayList.end(),
                         [&](const LOG_RECORD* a, const LOG_RECORD* b) { return older(b, a); });
}

int LogRecordStore::RowOf(const LOG_RECORD* record) const
{
    // A linear search; returns -1 when the record is not shown.
    for (int row = 0; row < m_displayList.size(); ++row)
        if (m_displayList.at(row) == record)
            return row;
    return -1;
}

LOG_RECORD* LogRecordStore::RecordAt(int row) const
{
    return row >= 0 && row < m_displayList.size() ? m_displayList.at(row) : nullptr;
}
