#pragma once

#include <QWidget>

#include "LogFilterBar.h"
#include "YdControlTypes.h"

class YdLogOperateThread;

// What the two log pages share: the filter bar and its table, paging, search, the total, errors
// of a query and the export worker. A page adds its log's types and how it exports.
class LogPageBase : public QWidget
{
    Q_OBJECT

public:
    const LogFilterBar& Bar() const { return m_bar; }
    YdLogOperateThread* OperateThread() const { return m_operateThread; }
    const LOG_SEARCH_PARAMS& Query() const { return m_query; }
    QString ExportPath() const { return m_exportPath; }

    // Queries the current page with the page size and the filters of the last Search.
    void Refresh();

public slots:
    void OnCurrentPageChange(int nCurPage, int nPrePage);
    void OnPageNumberChange(int nPageNumber);
    void OnSearchBtnClicked();
    void OnSigLogTotalNumChanged(int nLogTotalNum);
    void OnSigLogUpdateError(QString strError);
    void OnBtnExtendClicked();
    virtual void OnExportBtnClicked() = 0;
    virtual void OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError) = 0;

protected:
    // `logName` names the page in the client's log ("DeviceLog", "ClientLog").
    LogPageBase(const char* logName, QWidget* parent);
    // Hands the page's work the camera still holds (its own and its subclass's) over.
    ~LogPageBase() override;

    // The filter bar with a table of the given kind, and the export worker.
    bool BuildBar(int tableKind);
    // The bar, table, paging and worker connections both pages have.
    bool ConnectBar();
    // The export file the user picks, "<defaultName>.json" proposed; empty when cancelled.
    QString AskExportPath(const QString& defaultName);
    // Says where the exported file is.
    void ShowExportDone(const QString& text);

    LogFilterBar m_bar;
    int m_pageSize = 20;
    int m_currentPage = 1;
    YdLogOperateThread* m_operateThread = nullptr;
    QString m_exportPath;
    LOG_SEARCH_PARAMS m_query;

private:
    const char* m_logName;
};
