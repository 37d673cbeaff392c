#pragma once

#include <QWidget>

#include "LogFilterBar.h"
#include "YdControlTypes.h"

class YdLogOperateThread;

// "Software Logs" page: lists the client's own log page by page, filtered by level and period,
// and exports the matching entries to a JSON file. Needs no camera.
class YdClientLogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdClientLogWidget(QWidget* parent = nullptr);
    ~YdClientLogWidget() override;

    void RefreshClientLog();

    const LogFilterBar& Bar() const { return m_bar; }
    YdLogOperateThread* OperateThread() const { return m_operateThread; }
    const LOG_SEARCH_PARAMS& Query() const { return m_query; }
    QString ExportPath() const { return m_exportPath; }

public slots:
    void OnCurrentPageChange(int nCurPage, int nPrePage);
    void OnPageNumberChange(int nPageNumber);
    void OnSearchBtnClicked();
    void OnExportBtnClicked();
    void OnSigLogTotalNumChanged(int nLogTotalNum);
    void OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError);
    void OnSigLogUpdateError(QString strError);
    void OnSearchEnded();
    void OnBtnExtendClicked();

private:
    bool InitUI();
    bool InitConnect();

    LogFilterBar m_bar;
    int m_pageSize = 20;
    int m_currentPage = 1;
    YdLogOperateThread* m_operateThread = nullptr;
    QString m_exportPath;
    LOG_SEARCH_PARAMS m_query;
};
