/*
 * Owns every IMAGE_RECORD in an id-keyed map and keeps two pointer lists over it. The worker grows
 * the fill list through UpdateWindow. The GUI reads the display list, which only Publish,
 * Unpublish and Clear change. Each method holds the one mutex for its whole body.
 */
#include "ImgRecordStore.h"

ImgRecordStore::~ImgRecordStore()
{
    Clear();
}

IMAGE_RECORD* ImgRecordStore::CreateRecord()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* record = new IMAGE_RECORD;
    record->nId = m_nNextId++;
    m_recordMap.insert(record->nId, record);
    return record;
}

// The window is the newest ids, kWindowMax at most. Only ids past the old window's end join the
// fill list, whose oldest entries drop once it passes kWindowMax. E.g. with a window of 0–799 and
// now 1200 records, first is 200 and count 1000. Ids 800–1199 are appended, so a fill list holding
// 0–799 ends as 200–1199.
bool ImgRecordStore::UpdateWindow(bool bFill)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int n = m_recordMap.size();
    if (n == 0)
        return false;
    const int last = m_recordMap.lastKey();
    const int first = n > kWindowMax ? last - (kWindowMax - 1) : m_recordMap.firstKey();
    const int count = last - first + 1;
    const bool changed = first != m_nWindowFirst || count != m_nWindowCount;
    const int oldEnd = m_nWindowFirst + m_nWindowCount;
    m_nWindowFirst = first;
    m_nWindowCount = count;
    if (changed && bFill) {
        for (int id = qMax(first, oldEnd); id < first + count; ++id) {
            m_fillList.append(m_recordMap.value(id, nullptr));
            if (m_fillList.size() > kWindowMax)
                m_fillList.removeFirst();
        }
    }
    return changed;
}

// Once there are more than 10000 records, deletes from the lowest id until 5000 remain; the
// window's ids, being the newest, are among those kept.
void ImgRecordStore::TrimRecords()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_recordMap.size() <= kTrimAbove)
        return;
    auto it = m_recordMap.begin();
    while (m_recordMap.size() > kTrimKeep && it != m_recordMap.end()) {
        delete it.value();
        it = m_recordMap.erase(it);
    }
}

// The records themselves are deleted here, so views must drop their indexes first, as
// ImgListViewModel::ClearRecords does with its reset.
void ImgRecordStore::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nWindowFirst = 0;
    m_nWindowCount = 0;
    m_displayList.clear();
    m_fillList.clear();
    qDeleteAll(m_recordMap);
    m_recordMap.clear();
    m_nNextId = 0;
}

void ImgRecordStore::Publish()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_displayList = m_fillList;
}

void ImgRecordStore::Unpublish()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_displayList.clear();
}

int ImgRecordStore::RowOf(const IMAGE_RECORD* record) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = 0; i < m_displayList.size(); ++i)
        if (m_displayList.at(i) == record)
            return i;
    return -1;
}

IMAGE_RECORD* ImgRecordStore::RecordAt(int row) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return row >= 0 && row < m_displayList.size() ? m_displayList.at(row) : nullptr;
}

int ImgRecordStore::RowCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_displayList.size();
}

int ImgRecordStore::WindowCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nWindowCount;
}

IMAGE_RECORD* ImgRecordStore::RecordById(int nId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_recordMap.value(nId, nullptr);
}

int ImgRecordStore::RecordCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_recordMap.size();
}

QList<IMAGE_RECORD*> ImgRecordStore::FillList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fillList;
}
