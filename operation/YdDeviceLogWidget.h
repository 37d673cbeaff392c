#pragma once

#include "LogPageBase.h"

class YdAsyncOperateThread;
class YdProgressWidget;

// "Camera Logs" page: lists the current camera's log page by page, filtered by type and period,
// and exports it in two stages (the camera packs the log, then the file is written).
class YdDeviceLogWidget : public LogPageBase
{
    Q_OBJECT

public:
    explicit YdDeviceLogWidget(QWidget* parent = nullptr);
    ~YdDeviceLogWidget() override;

    void RefreshDeviceLog() { Refresh(); }

    YdAsyncOperateThread* AsyncThread() const { return m_asyncThread; }
    YdProgressWidget* ProgressDialog() const { return m_progress; }
    // The export's progress window again where it was closed while the camera prepares the log.
    void BringBackWork();

public slots:
    void OnExportBtnClicked() override;
    void OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError) override;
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

    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_asyncThread = nullptr;
};
