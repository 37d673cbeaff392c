#pragma once

#include <QTableView>

#include "TVNCustomQssHelper.h"
#include "YdControlTypes.h"

class LogRecordStore;
class LogTableViewModel;
class LogUpdateThread;

// Table of a log page: runs one query at a time in its worker and shows the page of entries,
// with a placeholder while empty. Clicking "Time" reverses the row order.
class LogTableView : public QTableView, public TVNCustomQssHelper
{
    Q_OBJECT
    Q_PROPERTY(QString LanguageString READ cLanguageString)

public:
    LogTableView(QWidget* parent, int nType);
    ~LogTableView() override;

    // Waits for a running pass, empties the table and starts the query.
    void SearchLog(const LOG_SEARCH_PARAMS* params);
    void AdjustColumnModes();

    LogTableViewModel* Model() const { return m_model; }
    LogRecordStore* Store() const { return m_store; }
    LogUpdateThread* Worker() const { return m_worker; }

signals:
    void SigLogTotalNumChanged(int nLogTotalNum);
    void SigLogUpdateError(QString strErr);
    // A search has ended, whatever its result (after SigLogUpdateError when it failed).
    void SigSearchEnded();

public slots:
    void onEndUpdateThread(int nThreadType, bool bResult, QString strError);
    void OnEndPass(quint64 pass, int nThreadType, bool bResult, QString strError);
    void onSortTableWidget(int nColumn, bool bAscending);
    void onClearLog();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitTable();
    void OnWorkerFinished();

    LogTableViewModel* m_model = nullptr;
    LogRecordStore* m_store = nullptr;
    LogUpdateThread* m_worker = nullptr;
    // An end said while its pass was still trimming the store: taken at the pass's end.
    struct EndLater
    {
        quint64 pass = 0;
        int type = 0;
        bool result = false;
        QString error;
    };
    bool m_endPending = false;
    EndLater m_endLater;
};
