#pragma once

#include <QList>
#include <QMap>
#include <QString>

// One log entry of a table.
struct LOG_RECORD
{
    int nId = 0;
    QString strIndex;
    QString strLevel;
    QString strTime;
    QString strContent;
};

// The entries behind one log table. The table's worker creates records and extends the window of
// the newest 1000; the GUI thread publishes that window as the rows it shows. No lock: the worker
// only runs while the GUI thread leaves the store alone (see LogTableView::SearchLog).
class LogRecordStore
{
public:
    static constexpr int kWindowSize = 1000;
    static constexpr int kTrimAbove = 110000;
    static constexpr int kTrimTo = 105000;

    LogRecordStore() = default;
    ~LogRecordStore();
    LogRecordStore(const LogRecordStore&) = delete;
    LogRecordStore& operator=(const LogRecordStore&) = delete;

    // Numbers are the store's own, from 0 after every Clear, so the window has no gaps even when
    // several tables fill their stores at the same time.
    LOG_RECORD* CreateRecord();
    bool UpdateWindow(bool bFill);
    void TrimRecords();
    void Clear();
    void Publish();
    // No rows shown; the records stay for a pass that may still fill them (GUI thread).
    void Unpublish() { m_displayList.clear(); }
    void SetAscending(bool bAscending);
    bool IsAscending() const { return m_bAscending; }
    int RowOf(const LOG_RECORD* record) const;
    LOG_RECORD* RecordAt(int row) const;
    int RowCount() const { return m_displayList.size(); }

    int WindowFirst() const { return m_nWindowFirst; }
    int WindowCount() const { return m_nWindowCount; }
    const QList<LOG_RECORD*>& FillList() const { return m_fillList; }
    int RecordCount() const { return m_recordMap.size(); }

private:
    void SortDisplay();

    bool m_bAscending = true;
    int m_nWindowFirst = 0;
    int m_nWindowCount = 0;
    QList<LOG_RECORD*> m_displayList;
    QList<LOG_RECORD*> m_fillList;
    QMap<int, LOG_RECORD*> m_recordMap;
    int m_nextId = 0;
};
