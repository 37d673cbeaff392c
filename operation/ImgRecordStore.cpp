#include "ImgRecordStore.h"

ImgRecordStore::~ImgRecordStore()
{
    Clear();
}

IMAGE_RECORD* ImgRecordStore::CreateRecord()
{
    auto* record = new IMAGE_RECORD;
    record->nId = m_nNextId++;
    m_recordMap.insert(record->nId, record);
    return record;
}

bool ImgRecordStore::UpdateWindow(bool bFill)
{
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
            m_fillList.append(RecordById(id));
            if (m_fillList.size() > kWindowMax)
                m_fillList.removeFirst();
        }
    }
    return changed;
}

void ImgRecordStore::TrimRecords()
{
    if (m_recordMap.size() <= kTrimAbove)
        return;
    auto it = m_recordMap.begin();
    while (m_recordMap.size() > kTrimKeep && it != m_recordMap.end()) {
        delete it.value();
        it = m_recordMap.erase(it);
    }
}

void ImgRecordStore::Clear()
{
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
    m_displayList = m_fillList;
}

int ImgRecordStore::RowOf(const IMAGE_RECORD* record) const
{
    for (int i = 0; i < m_displayList.size(); ++i)
        if (m_displayList.at(i) == record)
            return i;
    return -1;
}

IMAGE_RECORD* ImgRecordStore::RecordAt(int row) const
{
    return row >= 0 && row < m_displayList.size() ? m_displayList.at(row) : nullptr;
}
