#pragma once

#include <QWidget>

#include "LogFilterBar.h"
#include "YdControlTypes.h"

class YdAsyncOperateThread;
class YdLogOperateThread;
class YdProgressWidget;

// "Camera Logs" page: lists the current camera's log page by page, filtered by type and period,
// and exports it in two stages (the camera packs the log, then the file is written).
class YdDeviceLogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdDeviceLogWidget(QWidget* parent = nullptr);
    ~YdDeviceLogWidget() override;

    void RefreshDeviceLog();

    const LogFilterBar& Bar() const { return m_bar; }
    YdLogOperateThread* OperateThread() const { return m_operateThread; }
    YdAsyncOperateThread* AsyncThread() const { return m_asyncThread; }
    YdProgressWidget* ProgressDialog() const { return m_progress; }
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
    void OnBtnExtendClicked();
    void OnSigAsyncProgress(qlonglong nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUI();
    bool InitConnect();
    void InitPageSizes();
    void InitLogTypes();
    void ShowExportFailure(const QString& reason);

    LogFilterBar m_bar;
    int m_pageSize = 20;
    int m_currentPage = 1;
    YdLogOperateThread* m_operateThread = nullptr;
    QString m_exportPath;
    LOG_SEARCH_PARAMS m_query;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_asyncThread = nullptr;
};
