#pragma once

#include "LogPageBase.h"

// "Software Logs" page: lists the client's own log page by page, filtered by level and period,
// and exports the matching entries to a JSON file. Needs no camera.
class YdClientLogWidget : public LogPageBase
{
    Q_OBJECT

public:
    explicit YdClientLogWidget(QWidget* parent = nullptr);
    ~YdClientLogWidget() override;

    void RefreshClientLog() { Refresh(); }

    // Says where a damaged store was kept, once per repair: the store replaces a damaged file as it
    // meets it, and the user learns where the old lines are.
    static void ShowStoreRepairs(QWidget* parent);

public slots:
    void OnExportBtnClicked() override;
    void OnSigLogOperateThreadEnd(int nThreadType, bool bResult, QString strError) override;
    void OnSearchEnded();

private:
    bool InitUI();
};
