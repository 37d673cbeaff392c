#include "SchemeRunWidget.h"

SchemeRunWidget::SchemeRunWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemeRunWidget"));
    setFixedWidth(FixedWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SchemeRunWidget{background-color:#181B20;}"));
}

void SchemeRunWidget::UpdateToolList(bool selectAgain) { Q_UNUSED(selectAgain); }
void SchemeRunWidget::UpdateRuntimeInfo() {}
void SchemeRunWidget::UpdateSchemeName() {}
void SchemeRunWidget::SyncRunStatus(bool resetCounters) { Q_UNUSED(resetCounters); }
void SchemeRunWidget::ApplyStartMode() {}
void SchemeRunWidget::ResumeRun(const DEVICE_RUNTIME_INFO* info) { Q_UNUSED(info); }
void SchemeRunWidget::StopRunning() {}

void SchemeRunWidget::OnRunMode(int RunMode, bool stateOnly, bool restartInfoTimer)
{
    Q_UNUSED(stateOnly);
    Q_UNUSED(restartInfoTimer);
    m_lastRunMode = RunMode;
}

void SchemeRunWidget::OnSigReset(bool resetCamera) { Q_UNUSED(resetCamera); }
