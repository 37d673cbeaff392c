#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

// One image of an image list. The thumbnail is a QImage so that the worker thread can make it;
// pixmaps are made on the GUI thread only.
struct IMAGE_RECORD
{
    int nId = -1;
    QString strIndex;
    QString strName;
    QString strDate;
    QString strType;
    QString strRunStatus;
    QImage thumbnail;
};

// Records behind one image list: the worker creates them and extends a window over the newest
// 1000; the GUI thread publishes that window as the rows to show. Each store numbers its own
// records from 0 (reset by Clear), so the window never holds gaps. Every call is thread-safe.
class ImgRecordStore
{
public:
    enum { kWindowMax = 1000, kTrimAbove = 10000, kTrimKeep = 5000 };

    ImgRecordStore() = default;
    ~ImgRecordStore();
    ImgRecordStore(const ImgRecordStore&) = delete;
    ImgRecordStore& operator=(const ImgRecordStore&) = delete;

    IMAGE_RECORD* CreateRecord();
    bool UpdateWindow(bool bFill);
    void TrimRecords();
    void Clear();
    void Publish();
    // No rows shown; the records stay for a pass that may still fill them.
    void Unpublish();
    int RowOf(const IMAGE_RECORD* record) const;
    IMAGE_RECORD* RecordAt(int row) const;
    int RowCount() const;
    int WindowCount() const;
    IMAGE_RECORD* RecordById(int nId) const;
    int RecordCount() const;
    QList<IMAGE_RECORD*> FillList() const;

private:
    // The worker fills while the GUI thread reads the published rows; the lock makes each
    // hand-over (records written, then the window, then Publish) an ordered one.
    mutable std::mutex m_lock;
    int m_nWindowFirst = 0;
    int m_nWindowCount = 0;
    QList<IMAGE_RECORD*> m_displayList;
    QList<IMAGE_RECORD*> m_fillList;
    QMap<int, IMAGE_RECORD*> m_recordMap;
    int m_nNextId = 0;
};
