#pragma once
#include <QImage>
#include <QVariant>
#include <QWidget>
#include "YdControlTypes.h"

// Run page. Stand-in: a plain panel of the run page's width with the operations the central
// window forwards to.
class SchemeRunWidget : public QWidget
{
    Q_OBJECT

public:
    enum { FixedWidth = 494 };
    explicit SchemeRunWidget(QWidget* parent = nullptr);

    void UpdateToolList(bool selectAgain);
    void UpdateRuntimeInfo();
    void UpdateSchemeName();
    void SyncRunStatus(bool resetCounters);
    void ApplyStartMode();
    void ResumeRun(const DEVICE_RUNTIME_INFO* info);
    void StopRunning();
    int LastRunMode() const { return m_lastRunMode; }

public slots:
    void OnRunMode(int RunMode, bool stateOnly, bool restartInfoTimer);
    void OnSigReset(bool resetCamera);

signals:
    void SigEditScheme();
    void SigImageUpdated(QImage image, QImage maskImage, QVariant vecResult);

private:
    int m_lastRunMode = -1;
};
